#pragma once
// Dialogs whose own fields a job keeps under "dialogs", so that reopening them shows what produced
// a main-screen value. The dialogs are created on first use: until then their texts wait here.
#include "job.h"

#include <functional>

class QWidget;

namespace torn::ui {

class JobDialogs {
public:
    virtual ~JobDialogs() = default;
    // Adds the dialogs' texts to a job collected from the screen.
    virtual void collectJob(torn::jobs::Job &job) const = 0;
    // Opening (whole): dialogs the job leaves out return to their start-up texts. Importing: only what
    // the job holds changes. The main screen's fields already hold the job's texts.
    virtual void applyJob(const torn::jobs::Job &job, bool whole) = 0;
    // Called with every dialog window as it is created, so that its fields can be watched.
    virtual void setWatcher(std::function<void(QWidget *window)> watcher) = 0;
};

} // namespace torn::ui
