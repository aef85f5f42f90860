#pragma once
// Jobs in the main screen: open, save, save as and import through shortcuts and the window's context
// menu, the caption with the job's name and modified marker, and the question before unsaved changes
// are lost. Nothing on the screen changes until a job is opened or saved.
#include "job.h"
#include "job_dialogs.h"

#include <QObject>
#include <QString>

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
    // Watches the main screen's fields and options for changes; call once every control exists.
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

    // Closing the main screen: true when it may close (saved, or the person chose not to save).
    bool mayClose();

    // CÀLCUL rewrites typed full stops as decimal commas: the same values, no change a person made.
    template <class Work>
    void withoutMarking(Work &&work)
    {
        const bool was = m_applying;
        m_applying = true;
        work();
        m_applying = was;
    }

    torn::jobs::Job collect() const;
    void apply(const torn::jobs::Job &job, bool whole);

    QString filePath() const { return m_path; }
    bool isModified() const { return m_modified; }
    QAction *action(const char *name) const;

private:
    void createActions();
    void watch(QWidget *window);
    void markModified();
    void setJobPath(const QString &path);
    // Asks before unsaved changes to the job are lost; false when the person cancels.
    bool keepChanges(const QString &question);
    QString suffix() const;
    QString filter() const;
    QString startPath() const;

    QWidget *m_main;
    const ProgramInfo &m_program;
    QString m_caption;
    std::vector<JobDialogs *> m_dialogs;
    QString m_path;        // the job opened or saved last; empty before the first
    bool m_modified = false;
    bool m_applying = false;
};

} // namespace torn::ui
