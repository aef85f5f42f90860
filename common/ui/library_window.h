#pragma once
// «Biblioteca…»: the planner's library beside a main screen, one list per kind, a search field and
// the chosen entry's values; «Aplica» fills the group as accepting its dialog with those values does.
// «Desa a la biblioteca…» of a restriction dialog names the group's values as a new entry. The library
// is read when the window opens, never at start-up.
#include "job.h"
#include "job_library.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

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

private:
    void fill();
    void showCurrent();

    MainScreen &m_main;
    library::Library m_library;
    QLineEdit *m_search;
    QTabWidget *m_tabs;
    QListWidget *m_lists[4];
    QPlainTextEdit *m_values;
    QLabel *m_problem;
    QPushButton *m_apply;
};

} // namespace torn::ui
