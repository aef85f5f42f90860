#pragma once
// Jobs in the main screen: open, save, save as and import through shortcuts and the window's context
// menu, the caption with the job's name and modified marker, and the question before typed work is
// lost. The work counts as changed when the job it would save differs from the one opened or saved
// last, or from the start-up state before there is one: typing a text and back again is no change.
#include "job.h"
#include "job_dialogs.h"

#include <QObject>
#include <QString>

#include <map>
#include <vector>

class QAction;
class QWidget;

namespace torn::ui {

class JobActions : public QObject {
    Q_OBJECT
public:
    // `caption`: the main screen's title ("SULCAM"), kept in every caption.
    JobActions(QWidget *mainScreen, const ProgramInfo &program, const QString &caption);

    // Dialogs whose texts a job keeps; their fields are watched for changes from now on.
    void addDialogs(JobDialogs &dialogs);
    // Watches the main screen's fields and options for changes, from the start-up state it holds now;
    // call once every control exists.
    void watchMainScreen();

    // With a file dialog, as the shortcuts and the context menu do.
    void open();
    bool save();
    bool saveAs();
    void import();

    // Without a file dialog; a bad file changes nothing and shows one message.
    bool openJob(const QString &path);
    bool importJob(const QString &path);
    bool saveJob(const QString &path);

    // "Desa aquestes restriccions…" of a restriction dialog: asks for a name and saves the preset.
    void savePreset(QWidget *dialog, const torn::jobs::Job &preset);

    // Closing the main screen: true when it may close (unchanged, saved, or the person chose not to save).
    bool mayClose();

    // CÀLCUL rewrites typed full stops as decimal commas: the same values, no change a person made. A
    // text it rewrites counts as rewritten in the saved job too.
    template <class Work>
    void withoutMarking(Work &&work)
    {
        const torn::jobs::Job before = collect();
        const bool was = m_applying;
        m_applying = true;
        work();
        m_applying = was;
        rebase(before);
    }

    torn::jobs::Job collect() const;
    void apply(const torn::jobs::Job &job, bool whole);

    // The group's values came from this library entry: the job notes it, and counts as changed.
    void noteLibrary(const QString &group, const torn::jobs::LibraryRef &ref);

    QString filePath() const { return m_path; }
    bool isModified() const { return m_modified; }
    QAction *action(const char *name) const;

private:
    void createActions();
    void watch(QWidget *window);
    // Compares the screen with the saved job and shows the result in the caption.
    void refresh();
    void rebase(const torn::jobs::Job &before);
    // The job now on the screen is the one in `path` (opened or just saved).
    void setJobPath(const QString &path);
    // Asks before changed work is lost; false when the person cancels.
    bool keepChanges(const QString &question);
    QString suffix() const;
    QString filter() const;
    QString startPath() const;

    QWidget *m_main;
    const ProgramInfo &m_program;
    QString m_caption;
    std::vector<JobDialogs *> m_dialogs;
    QString m_path;        // the job opened or saved last; empty before the first
    torn::jobs::Job m_saved;
    std::map<QString, torn::jobs::LibraryRef> m_library; // the job's notes of the library's entries
    bool m_modified = false;
    bool m_applying = false;
};

} // namespace torn::ui
