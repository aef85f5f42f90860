#pragma once
// The library window's edits: each is written at once onto the library as it is on disk (re-read under
// the lock and merged by identifier, so that the other program loses nothing), and can be undone and
// redone while the window is open. An undo is itself such a write, and is refused when the other
// program has changed one of the entries since: it never puts back less than is there.
#include "library.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace torn::ui {

// One step of the history: each entry it touched, as it was and as it became (none: not there).
struct LibraryEdit {
    QString what; // "reanomenar «ranurador»": said in the undo action's tooltip and in its refusals
    struct Step {
        std::optional<library::Entry> before, after;
    };
    std::vector<Step> steps;
};

class LibraryHistory {
public:
    // Runs `change` on the library as read under the lock (it returns why it refuses, or nothing) and
    // records what it did as one step. On success `written` holds the library as written.
    bool perform(const QString &path, const QString &what, const std::function<QString(library::Library &)> &change,
                 library::Library *written, QString *error);
    bool undo(const QString &path, library::Library *written, QString *error);
    bool redo(const QString &path, library::Library *written, QString *error);

    bool canUndo() const { return m_done > 0; }
    bool canRedo() const { return m_done < m_edits.size(); }
    QString undoText() const { return canUndo() ? m_edits[m_done - 1].what : QString(); }
    QString redoText() const { return canRedo() ? m_edits[m_done].what : QString(); }

private:
    std::vector<LibraryEdit> m_edits;
    std::size_t m_done = 0;
};

} // namespace torn::ui
