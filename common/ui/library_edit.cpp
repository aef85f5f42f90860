#include "library_edit.h"

#include <QSet>

namespace torn::ui {

namespace {

// Whether the entry on disk is as `expected` (none: not there), whatever its date.
bool isAs(const library::Entry *there, const std::optional<library::Entry> &expected)
{
    return expected ? there && library::sameContent(*there, *expected) : there == nullptr;
}

// Puts each step's `from` side back to its `to` side, unless some entry is no longer as the step left it.
bool replay(const QString &path, const LibraryEdit &edit, bool forward, library::Library *written, QString *error)
{
    return library::update(
        path,
        [&](library::Library &l) {
            library::Changes changes;
            for (const LibraryEdit::Step &s : edit.steps) {
                const std::optional<library::Entry> &from = forward ? s.before : s.after;
                const std::optional<library::Entry> &to = forward ? s.after : s.before;
                const QString id = from ? from->id : to->id;
                const library::Entry *there = l.find(id);
                if (isAs(there, to))
                    continue; // already so: nothing to put back
                if (!isAs(there, from))
                    return QStringLiteral("l'entrada «%1» ha canviat des d'aleshores (potser en l'altre programa), "
                                          "i no s'ha %2 %3")
                        .arg(there ? there->name : from->name, forward ? QStringLiteral("refet") : QStringLiteral("desfet"),
                             edit.what);
                if (to)
                    changes.put.push_back(*to);
                else
                    changes.removed << id;
            }
            library::apply(l, changes);
            return QString();
        },
        written, error);
}

} // namespace

bool LibraryHistory::perform(const QString &path, const QString &what,
                             const std::function<QString(library::Library &)> &change, library::Library *written,
                             QString *error)
{
    LibraryEdit edit{what, {}};
    const bool ok = library::update(
        path,
        [&](library::Library &l) {
            const library::Library before = l;
            if (const QString refused = change(l); !refused.isEmpty())
                return refused;
            for (const library::Entry &e : l.entries)
                if (const QString wrong = library::entryFault(e); !wrong.isEmpty())
                    return QStringLiteral("l'entrada «%1» %2, i la biblioteca no s'ha tocat").arg(e.name, wrong);
            // What changed, by identifier, from the library as read to the library as it will be written.
            QSet<QString> seen;
            for (const library::Entry &e : before.entries) {
                seen.insert(e.id);
                const library::Entry *now = l.find(e.id);
                if (!now || !(*now == e))
                    edit.steps.push_back({e, now ? std::optional(*now) : std::nullopt});
            }
            for (const library::Entry &e : l.entries)
                if (!seen.contains(e.id))
                    edit.steps.push_back({std::nullopt, e});
            return QString();
        },
        written, error);
    if (!ok || edit.steps.empty())
        return ok;
    // A new edit ends what could be redone.
    m_edits.resize(m_done);
    m_edits.push_back(std::move(edit));
    m_done = m_edits.size();
    return true;
}

bool LibraryHistory::undo(const QString &path, library::Library *written, QString *error)
{
    if (!canUndo() || !replay(path, m_edits[m_done - 1], false, written, error))
        return false;
    --m_done;
    return true;
}

bool LibraryHistory::redo(const QString &path, library::Library *written, QString *error)
{
    if (!canRedo() || !replay(path, m_edits[m_done], true, written, error))
        return false;
    ++m_done;
    return true;
}

} // namespace torn::ui
