#pragma once
// planor's two-step entry of the thickness to machine: raw length, then finished length.
#include "job_dialogs.h"

#include <QString>

class QWidget;

namespace torn::ui {

class ThicknessStep;

class ThicknessDialogs : public JobDialogs {
public:
    explicit ThicknessDialogs(QWidget *mainScreen);
    ~ThicknessDialogs() override;
    ThicknessDialogs(const ThicknessDialogs &) = delete;
    ThicknessDialogs &operator=(const ThicknessDialogs &) = delete;

    void open();             // Command7 of planor's main screen: clear both Text1, show Gruix1, hide main
    QWidget *gruix1() const; // nullptr before first use
    QWidget *gruix2() const; // nullptr before first use

    // The raw and finished lengths a job keeps: the texts that gave the thickness on the main screen.
    // Opening the steps clears both fields, and only a thickness written changes these.
    QString rawLength() const { return m_raw; }
    QString finishedLength() const { return m_finished; }
    void setLengths(const QString &raw, const QString &finished);

    void collectJob(torn::jobs::Job &job) const override;
    void applyJob(const torn::jobs::Job &job, bool whole) override;
    void setWatcher(std::function<void(QWidget *window)> watcher) override;

private:
    void acceptRaw();      // Command1 of Gruix1
    void acceptFinished(); // Command1 of Gruix2
    ThicknessStep *createGruix1();
    ThicknessStep *createGruix2();

    QWidget *m_main;
    ThicknessStep *m_gruix1 = nullptr;
    ThicknessStep *m_gruix2 = nullptr;
    QString m_raw, m_finished;
    std::function<void(QWidget *)> m_watcher;
};

} // namespace torn::ui
