#pragma once
// The plan sheet in the windows: the main screen keeps what each CÀLCUL showed, and every result screen
// and the error screen copy it (Ctrl+C), print it (Ctrl+P) and save it as PDF from their context menu.
#include "plan_record.h"
#include "print_entry.h"
#include "ports.h"
#include "program.h"
#include "sheet.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace torn::ui {

// Both ports of a CÀLCUL, passed on to the windows and to a collector at once.
class SheetTee : public ScreensPort, public MessagePort {
public:
    SheetTee(ScreensPort &screens, MessagePort &messages) : m_screens(screens), m_messages(messages) {}

    void writeCaption(Screen s, std::string_view c, const std::string &t) override;
    void setControlVisible(Screen s, std::string_view c, bool v) override;
    void moveControl(Screen s, std::string_view c, int l, int t) override;
    void setControlLeft(Screen s, std::string_view c, int l) override;
    void showScreen(Screen s) override;
    void writePlanValue(Screen s, std::string_view c, const PlanValue &value) override;
    void writePassCount(Screen s, std::string_view c, int count, const Reason &reason, const std::string &why) override;
    void recordBound(Bound bound, double value, const Reason &reason, const std::string &source) override;
    void recordDiagnostic(Diagnostic diagnostic) override;
    void recordConflict(const std::string &phrase) override;
    void recordWarning(const std::string &sentence) override;
    void showMessage(const std::string &text, std::string_view field) override;
    void fieldRead(std::string_view field, double value) override { m_collector.fieldRead(field, value); }

    PlanRecord takeRecord() { return m_collector.take(); }

private:
    ScreensPort &m_screens;
    MessagePort &m_messages;
    PlanCollector m_collector;
};

// Keeps what a CÀLCUL showed as the sheet of the screen it showed, with the texts it read, the
// main screen's file name and the time.
void keepSheet(QWidget *mainScreen, const ProgramInfo *program, const JobTexts &texts, const PlanRecord &record);
// The sheet of the screen `screenName` as its last CÀLCUL left it, named as the main screen names its
// job now while the main screen shows the sheet's texts; none before a CÀLCUL.
std::optional<sheet::SheetJob> keptSheet(QWidget *mainScreen, const QString &screenName);

// The sheet with what the user's library holds now of each entry its job named at its CÀLCUL (read
// here, the first time a sheet needs it); a job that named none is returned as it is.
std::optional<sheet::SheetJob> withLibrary(std::optional<sheet::SheetJob> job, QWidget *mainScreen,
                                           const QString &screenName);

// Puts the sheet on the clipboard: text/plain and the plan table as text/tab-separated-values.
void copySheet(const sheet::SheetJob &job);

// What Ctrl+P calls: the printing module's entry by default, loaded the first time a person prints;
// a program or a test that links printing gives its own. Null restores the module.
void setSheetPrinter(print::Entry printer);

// Adds "Copia" (Ctrl+C), "Imprimeix…" (Ctrl+P) and "Desa com a PDF…" to a result or error screen, as
// shortcuts and as the window's context menu; they act on the sheet kept for that screen.
void addSheetActions(QWidget *screenWindow, QWidget *mainScreen);

} // namespace torn::ui
