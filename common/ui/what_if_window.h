#pragma once
// «Què caldria canviar…» of the result and error screens: a window listing, for the job their last
// CÀLCUL planned, the nearest change of each input that saves a pass, the room of the restrictions that
// set a row, or the change that makes a diagnostic plannable. Applying a line writes it into the main
// screen as the restriction dialog's acceptance would; the planner then presses CÀLCUL. A line applies
// only while the main screen still holds the job it was worked out for.
#include "sheet.h"
#include "what_if.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QTableWidget;
class QPushButton;

namespace torn::ui {

class PictureView;

class WhatIfWindow : public QWidget {
public:
    // `texts`: the job as the CÀLCUL that made `record` read it.
    WhatIfWindow(QWidget *mainScreen, const ProgramInfo &program, const JobTexts &texts, const PlanRecord &record);

    QTableWidget *table() const { return m_table; }
    // The chosen line's input as a staircase, and the plan its value would give beside the plan now.
    PictureView *staircase() const { return m_staircase; }
    PictureView *sideBySide() const { return m_sideBySide; }
    // Writes the chosen line into the main screen, marks the job changed and closes this window; nothing
    // while the main screen holds another job.
    void applySelected();
    // Whether the main screen still holds the job these lines answer.
    bool applicable() const { return m_applicable; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void fill();
    // Draws the chosen line's staircase and side-by-side; nothing is applied.
    void showChosen();
    // Compares the main screen's job with the one answered, and says so when they differ.
    void checkJob();

    QPointer<QWidget> m_main;
    const ProgramInfo &m_program;
    JobTexts m_texts;
    PlanRecord m_record;
    whatif::Answers m_answers;
    bool m_applicable = true;
    QLabel *m_otherJob;
    int m_now = 0; // the plan's passes
    std::vector<const whatif::Suggestion *> m_rows; // the table's rows
    QTableWidget *m_table;
    QPushButton *m_apply;
    PictureView *m_staircase;
    PictureView *m_sideBySide;
};

// The sheet with its «QUÈ CALDRIA» block: the three nearest changes of each list.
std::optional<sheet::SheetJob> withWhatIf(std::optional<sheet::SheetJob> job);

// Adds «Què caldria canviar…» (Ctrl+K) to a result or error screen's shortcuts and context menu. It opens
// the window over the job whose sheet the screen keeps; before any CÀLCUL it does nothing.
void addWhatIfAction(QWidget *screenWindow, QWidget *mainScreen);

// Writes one suggestion into the main screen: a restriction as its dialog's acceptance writes it (the
// dialog's own field, the summary field's text and colour), a part field's text, or the clamping option.
void applySuggestion(QWidget *mainScreen, const ProgramInfo &program, const whatif::Suggestion &s);

} // namespace torn::ui
