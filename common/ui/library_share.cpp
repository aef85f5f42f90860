// Sharing from the library window: entries exported to a file, a file imported into the library by
// identifier. A conflicting edit of an entry is asked about entry by entry, never settled silently.
#include "library_window.h"

#include "library_ask.h"

#include "main_screen.h"
#include "messagebox.h"

#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>

namespace torn::ui {

namespace {

// One handler for the whole program, created on first use and returned by reference so that
// setConflictHandler can assign to it. While it is empty, askConflict shows its message box.
ConflictHandler &conflictHandler()
{
    static ConflictHandler handler;
    return handler;
}

const QString kFilter = QStringLiteral("Biblioteques (*.json)");

// Only 1 takes the singular: 1 gives "1 entrada", while 0 and 3 give "0 entrades" and "3
// entrades".
QString count(qsizetype n, const char *one, const char *many)
{
    return QString::number(n) + QLatin1Char(' ') + QString::fromUtf8(n == 1 ? one : many);
}

// What differs between the entry here and the file's, as a person compares them.
QString differences(const library::Entry &here, const library::Entry &imported)
{
    // The value here is on the left of each arrow and the file's on the right. Note and dialog
    // texts are only named, not quoted; the origin and the date of change are not mentioned at
    // all.
    QStringList said;
    if (here.name != imported.name)
        said << QStringLiteral("el nom «%1» → «%2»").arg(here.name, imported.name);
    for (const library::ValueChange &c : library::valueChanges(here.kind, here.values, imported.values))
        said << changeText(c.symbol, c.before, c.after);
    if (here.note != imported.note)
        said << QStringLiteral("la nota");
    if (here.programs != imported.programs)
        said << QStringLiteral("els programes %1 → %2")
                    .arg(here.programs.join(QStringLiteral(", ")), imported.programs.join(QStringLiteral(", ")));
    if (here.dialog != imported.dialog)
        said << QStringLiteral("els textos del diàleg");
    return said.join(QStringLiteral(", "));
}

ConflictAnswer askConflict(QWidget *parent, const library::Entry &here, const library::Entry &imported)
{
    const QString text = QStringLiteral("L'entrada «%1» és a la biblioteca i al fitxer amb un altre contingut (aquí → al "
                                        "fitxer: %2). Quina es conserva?")
                             .arg(here.name, differences(here, imported));
    // The handler gets the same text the box would show, so a test can check the wording as well
    // as choose the answer.
    if (conflictHandler())
        return conflictHandler()(parent, here, imported, text);
    QMessageBox box(QMessageBox::Question, QStringLiteral("Importa a la biblioteca"), text, QMessageBox::NoButton, parent);
    QPushButton *keep = box.addButton(QStringLiteral("La d'aquí"), QMessageBox::RejectRole);
    QPushButton *take = box.addButton(QStringLiteral("La del fitxer"), QMessageBox::AcceptRole);
    QPushButton *cancel = box.addButton(QStringLiteral("Anul·la la importació"), QMessageBox::DestructiveRole);
    box.setDefaultButton(keep);
    // Enter keeps the entry here, while Escape or closing the box abandons the whole import;
    // neither can replace an entry by accident.
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == take)
        return ConflictAnswer::takeImported;
    return box.clickedButton() == keep ? ConflictAnswer::keepHere : ConflictAnswer::cancel;
}

} // namespace

void setConflictHandler(ConflictHandler handler) { conflictHandler() = std::move(handler); }

void LibraryWindow::exportEntries(bool all)
{
    // Holds copies, so clearing their origin further down leaves the window's own entries as they
    // are.
    library::Library chosen;
    // The tab's index is used directly as the kind, so the tabs must stand in the order of
    // library::Kind's values.
    const auto kind = static_cast<library::Kind>(m_tabs->currentIndex());
    if (all) {
        // "All" means the current tab's kind, and of that only the entries that serve this
        // program.
        for (const library::Entry &e : m_library.entries)
            if (e.kind == kind && e.serves(m_main.program()))
                chosen.entries.push_back(e);
    } else {
        for (const library::Entry *e : selected())
            chosen.entries.push_back(*e);
    }
    if (chosen.entries.empty())
        return;
    // An export is a file for another planner: where the entry came from here is no fact of theirs.
    for (library::Entry &e : chosen.entries)
        e.origin.clear();
    // Shared files live among the person's own, not in the folder of the library they came from.
    const QString path = chooseFile(this, {FileChoice::Save, QStringLiteral("Exporta de la biblioteca"),
                                           QDir::homePath(), QStringLiteral("json"), kFilter});
    if (path.isEmpty())
        return;
    QString error;
    if (!library::exportLibrary(path, chosen, libraryPath(), &error)) {
        showMessage(this, QStringLiteral("Biblioteca"), error);
        return;
    }
    // Both texts are put in by a single arg call, so a file name that itself contains "%1" is not
    // filled in again.
    m_said->setText(QStringLiteral("S'han exportat %1 a %2.")
                        .arg(count(qsizetype(chosen.entries.size()), "entrada", "entrades"),
                             QStringLiteral("«%1»").arg(QFileInfo(path).fileName())));
    m_said->show();
}

void LibraryWindow::importFile()
{
    const QString path = chooseFile(this, {FileChoice::Open, QStringLiteral("Importa a la biblioteca"),
                                           QDir::homePath(), QStringLiteral("json"), kFilter});
    if (path.isEmpty())
        return;
    // The file is read in full before any question, so an unreadable one ends the import with a
    // single message.
    const library::ReadResult incoming = library::readLibraryFile(path);
    if (!incoming.library) {
        showMessage(this, QStringLiteral("Biblioteca"), incoming.error);
        return;
    }
    const library::ReadResult here = library::readLibraryFile(libraryPath());
    // A library that does not exist yet is no error: it holds nothing to conflict with, and the
    // questions are skipped. One that exists but cannot be read stops the import.
    if (!here.library && !here.missing) {
        showMessage(this, QStringLiteral("Biblioteca"), here.error);
        return;
    }
    // Each conflict is asked before anything is written; what the other program changes meanwhile is
    // merged under the lock, and a conflict that appears only then keeps the entry as it is here.
    QStringList taken;
    if (here.library)
        for (const library::Entry &in : incoming.library->entries)
            if (const library::Entry *mine = here.library->find(in.id); mine && !library::sameContent(*mine, in)) {
                // Asked only when the identifier is in both and the content differs; new and
                // identical entries pass without a question.
                const ConflictAnswer answer = askConflict(this, *mine, in);
                // Cancelling at any question also drops the answers already given, since nothing
                // has been written yet.
                if (answer == ConflictAnswer::cancel)
                    return;
                if (answer == ConflictAnswer::takeImported)
                    taken << in.id;
            }
    // Splits the file by the answers. With A new, B identical, C taken and D kept, `take` holds C
    // and `rest` holds A, B and D.
    library::Library take, rest;
    for (const library::Entry &in : incoming.library->entries)
        (taken.contains(in.id) ? take : rest).entries.push_back(in);
    const QString origin = QFileInfo(path).fileName();
    library::ImportReport report;
    // Both merges run inside one change, so they are written together and a single undo takes back
    // the whole import.
    if (!perform(QStringLiteral("la importació de «%1»").arg(origin), [&](library::Library &l) {
            // The last argument decides a conflict: false keeps the entry here, true takes the
            // file's. Swapping the two would overwrite entries the person chose to keep.
            report = library::merge(l, rest, origin, false);
            const library::ImportReport more = library::merge(l, take, origin, true);
            // Each merge reports only its own part, so the counts are added up and the names of
            // kept entries joined before the summary is written.
            report.added += more.added;
            report.same += more.same;
            report.namesakes += more.namesakes;
            report.taken += more.taken;
            report.kept << more.kept;
            return QString();
        }))
        return;
    // The summary grows by one clause for each count that is not zero. With 2 added, 1 the same
    // and 1 taken it reads "De «x.json» s'han afegit 2 entrades (1 ja hi era), i 1 que hi era amb
    // un altre contingut s'ha pres del fitxer."
    QString said = report.added
                       ? QStringLiteral("De «%1» s'han afegit %2").arg(origin, count(report.added, "entrada", "entrades"))
                       : QStringLiteral("De «%1» no s'ha afegit res").arg(origin);
    if (report.same)
        said += QStringLiteral(" (%1)").arg(count(report.same, "ja hi era", "ja hi eren"));
    if (report.namesakes)
        said += QStringLiteral(", %1 amb el nom d'una altra entrada, marcada amb l'origen").arg(report.namesakes);
    if (report.taken)
        said += QStringLiteral(", i %1 amb un altre contingut %2 del fitxer")
                    .arg(count(report.taken, "que hi era", "que hi eren"),
                         report.taken == 1 ? QStringLiteral("s'ha pres") : QStringLiteral("s'han pres"));
    // Kept entries are listed by what the merge reported, not by the answers, so one whose
    // conflict arose only under the lock is named too.
    if (!report.kept.isEmpty())
        said += QStringLiteral(", i s'han conservat com eren: %1").arg(report.kept.join(QStringLiteral(", ")));
    m_said->setText(said + QLatin1Char('.'));
    m_said->show();
}

} // namespace torn::ui
