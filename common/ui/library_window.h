#pragma once
// «Biblioteca…»: the planner's library beside a main screen, one list per kind, a search field and
// the chosen entry's values; «Aplica» fills the group as accepting its dialog with those values does.
// Entries are renamed, duplicated and deleted there (each written at once and undoable while the
// window is open), exported and imported. «Desa a la biblioteca…» of a restriction dialog names the
// group's values as a new entry or replaces an entry's values. The library is read when the window
// opens, never at start-up.
#include "job.h"
#include "job_library.h"
#include "library_edit.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace torn::ui {

class MainScreen;

// Where the windows keep the library: the user's, unless a test sets another.
QString libraryPath();
void setLibraryPath(const QString &path);

// The name a person gives an entry; empty when they cancel. Tests answer it.
using NameHandler = std::function<QString(QWidget *parent, const QString &title, const QString &current)>;
void setNameHandler(NameHandler handler);

// A question before a change that cannot be taken back outside the window (a deletion, a replacement):
// true when the person confirms with the `confirm` button. Tests answer it.
using QuestionHandler = std::function<bool(QWidget *parent, const QString &text, const QString &confirm)>;
void setQuestionHandler(QuestionHandler handler);

// Where «Desa a la biblioteca…» puts the values when the kind has entries: an empty text for a new
// entry, an entry's identifier to replace its values, nothing when the person cancels.
using TargetHandler =
    std::function<std::optional<QString>(QWidget *parent, const std::vector<const library::Entry *> &entries)>;
void setTargetHandler(TargetHandler handler);

// An import whose entry has other content here than in the file: which to keep, or no import at all.
enum class ConflictAnswer { keepHere, takeImported, cancel };
using ConflictHandler = std::function<ConflictAnswer(QWidget *parent, const library::Entry &here,
                                                     const library::Entry &imported, const QString &text)>;
void setConflictHandler(ConflictHandler handler);

// Puts the entry's values on the main screen: its restrictions through their dialog's acceptance, the
// rest straight into their fields; the job notes where they came from, and counts as changed.
void applyEntry(MainScreen &main, const library::Entry &entry);

// «Biblioteca…» (Ctrl+L) and, on a restriction dialog, «Desa a la biblioteca…», in `window`'s context
// menu; `kind` is the dialog's group, none on the main screen.
void addLibraryActions(QWidget *window, MainScreen &main, std::optional<library::Kind> kind);

// On opening a job whose entries have changed in the library or are not in it: what differs, old and
// new, and what the plan would become. Keeping the job's values is the default; nothing is saved.
enum class NoticeAnswer { keep, take, import };
struct Notice {
    QString text;
    bool canTake = false;   // some group has other values in the library now
    bool canImport = false; // some group's entry is not in this library
};
using NoticeHandler = std::function<NoticeAnswer(QWidget *parent, const Notice &notice)>;
void setNoticeHandler(NoticeHandler handler);
void noticeOnOpening(MainScreen &main, const jobs::Job &job);

class LibraryWindow : public QWidget {
public:
    LibraryWindow(MainScreen &main, std::optional<library::Kind> kind);

    // Reads the library again; a file that cannot be read is said in the window, which stays usable.
    void reload();
    const library::Library &library() const { return m_library; }
    // The entry chosen in the list now shown, if any.
    const library::Entry *current() const;
    bool applyCurrent();

    // The edits, as the list's context menu and keys reach them; each asks what it must and says
    // why it refuses in a message box.
    void renameCurrent();
    void duplicateCurrent();
    void deleteSelected();
    void undo();
    void redo();
    // The entries chosen in the list now shown (all of its kind when `all`) to a file; a file into
    // the library.
    void exportEntries(bool all);
    void importFile();

private:
    // Fills the lists from the library, keeping each list's chosen entry, or choosing `select`.
    void fill(const QString &select = QString());
    void showCurrent();
    std::vector<const library::Entry *> selected() const;
    // Runs an edit through the history; the lists then show the library as written.
    bool perform(const QString &what, const std::function<QString(library::Library &)> &change,
                 const QString &select = QString());
    void written(const library::Library &library, const QString &select);
    void updateActions();

    MainScreen &m_main;
    library::Library m_library;
    LibraryHistory m_history;
    QLineEdit *m_search;
    QTabWidget *m_tabs;
    QListWidget *m_lists[4];
    QPlainTextEdit *m_values;
    QLabel *m_problem;
    QLabel *m_empty;
    QLabel *m_said;
    QPushButton *m_apply;
    QPushButton *m_export;
    QAction *m_rename, *m_duplicate, *m_delete, *m_undo, *m_redo, *m_exportChosen, *m_exportAll;
};

} // namespace torn::ui
