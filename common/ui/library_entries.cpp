// The library window's edits of its entries: rename, duplicate, delete, undo and redo, each written at
// once through the history and shown as written.
#include "library_window.h"

#include "library_ask.h"
#include "messagebox.h"

#include <QListWidget>
#include <QTabWidget>

namespace torn::ui {

// Takes the library exactly as the last write left it on disk, the other program's changes
// included. The window's copy is overwritten here, so an entry pointer taken before this call must
// not be used after it.
void LibraryWindow::written(const library::Library &library, const QString &select)
{
    m_library = library;
    m_problem->clear();
    m_problem->hide();
    fill(select);
}

// The common path of the edits: the history runs `change` on the library as re-read under the
// lock, and the window shows the result. False means the edit was refused or could not be written,
// and the person has already been told, so callers simply return. A change that alters nothing
// still succeeds and refreshes the window, but leaves nothing to undo.
bool LibraryWindow::perform(const QString &what, const std::function<QString(library::Library &)> &change,
                            const QString &select)
{
    library::Library now;
    QString error;
    if (!m_history.perform(libraryPath(), what, change, &now, &error)) {
        showMessage(this, QStringLiteral("Biblioteca"), error);
        return false;
    }
    written(now, select);
    return true;
}

namespace {

// Another entry of the kind with the name: a second name in a list is a trap, not a choice.
QString namesakeFault(const library::Library &l, const library::Entry &e, const QString &name)
{
    // The entry's own identifier is skipped, so it never clashes with itself. The same name in
    // another kind's list is allowed.
    for (const library::Entry &other : l.entries)
        if (other.kind == e.kind && other.id != e.id && other.name == name)
            return QStringLiteral("ja hi ha una altra entrada amb el nom «%1» a la llista «%2»")
                .arg(name, library::kindTitle(e.kind));
    return {};
}

} // namespace

void LibraryWindow::renameCurrent()
{
    const library::Entry *e = current();
    if (!e)
        return;
    // Copied because the change works on the library read from disk, where the entry has to be
    // found again by its identifier.
    const QString id = e->id, old = e->name;
    const QString name = askName(this, QStringLiteral("Reanomena l'entrada"), old);
    if (name.isEmpty() || name == old)
        return;
    perform(QStringLiteral("el canvi de nom de «%1»").arg(old),
            [&](library::Library &l) {
                library::Entry *there = l.find(id);
                if (!there)
                    return QStringLiteral("l'entrada «%1» ja no hi és (potser l'ha suprimida l'altre programa)").arg(old);
                // Checked inside the change, so that a name the other program has just added
                // counts too. A text returned here stops the write and becomes the message.
                if (const QString clash = namesakeFault(l, *there, name); !clash.isEmpty())
                    return clash;
                there->name = name;
                // The mark of a namesake from a file has done its work once the entry has its own name.
                there->origin.clear();
                there->changed = library::now();
                return QString();
            },
            id);
}

void LibraryWindow::duplicateCurrent()
{
    const library::Entry *e = current();
    if (!e)
        return;
    library::Entry copy = *e;
    // With a new identifier the history sees an added entry, so undoing removes the copy and
    // leaves the original alone.
    copy.id = library::newId();
    copy.origin.clear();
    perform(QStringLiteral("la còpia de «%1»").arg(e->name),
            [&](library::Library &l) {
                QString name = QStringLiteral("%1 (còpia)").arg(copy.name);
                // Tries names until one is free: with «broca (còpia)» and «broca (còpia 2)» both
                // there, n = 2 is taken and n = 3 gives «broca (còpia 3)».
                for (int n = 2; !namesakeFault(l, copy, name).isEmpty(); ++n)
                    name = QStringLiteral("%1 (còpia %2)").arg(copy.name).arg(n);
                copy.name = name;
                copy.changed = library::now();
                l.entries.push_back(copy);
                return QString();
            },
            copy.id);
}

void LibraryWindow::deleteSelected()
{
    const std::vector<const library::Entry *> chosen = selected();
    if (chosen.empty())
        return;
    // Identifiers drive the deletion; names serve only the question and the undo text.
    QStringList ids, names;
    for (const library::Entry *e : chosen) {
        ids << e->id;
        names << QStringLiteral("«%1»").arg(e->name);
    }
    const QString which = chosen.size() == 1 ? QStringLiteral("l'entrada %1").arg(names[0])
                                             : QStringLiteral("%1 entrades (%2)").arg(chosen.size()).arg(names.join(QStringLiteral(", ")));
    if (!confirm(this,
                 QStringLiteral("Voleu suprimir de la biblioteca %1? Les feines que %2 fan servir conserven els seus "
                                "valors; es pot desfer mentre la finestra és oberta.")
                     .arg(which, chosen.size() == 1 ? QStringLiteral("la") : QStringLiteral("les")),
                 QStringLiteral("Suprimeix")))
        return;
    perform(QStringLiteral("la supressió de %1").arg(names.join(QStringLiteral(", "))), [&](library::Library &l) {
        // An entry the other program deleted meanwhile is gone as the person wants.
        std::erase_if(l.entries, [&](const library::Entry &e) { return ids.contains(e.id); });
        return QString();
    });
}

void LibraryWindow::undo()
{
    library::Library now;
    QString error;
    // With nothing to undo the history returns false without setting an error, which would
    // otherwise show an empty message.
    if (!m_history.canUndo())
        return;
    // A refused undo leaves the history where it was, so the same step can be tried again.
    if (!m_history.undo(libraryPath(), &now, &error)) {
        showMessage(this, QStringLiteral("Biblioteca"), error);
        return;
    }
    written(now, QString());
}

void LibraryWindow::redo()
{
    library::Library now;
    QString error;
    // Any new edit that changes something drops the steps still to be redone, so this is often
    // false after an undo followed by an edit.
    if (!m_history.canRedo())
        return;
    if (!m_history.redo(libraryPath(), &now, &error)) {
        showMessage(this, QStringLiteral("Biblioteca"), error);
        return;
    }
    written(now, QString());
}


} // namespace torn::ui
