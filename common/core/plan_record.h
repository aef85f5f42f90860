#pragma once
// What one CÀLCUL showed, as a plain record: the screen, the captions a person reads on it, what set
// each value, the global bounds and their sources, or the message. Filled through the very ports the
// windows implement, so the command line, the plan sheet and the tests read what the windows show.
#include "ports.h"
#include "reason.h"
#include "variant.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace torn {

enum class Outcome { plan, diagnostic, message, error };

const char *outcomeName(Outcome outcome); // "plan", "diagnostic", "message", "error"

struct CaptionRecord {
    std::string control;         // "rescil3pas1", "rescil3num", "Label8", "textq1c"
    std::string text;            // the caption exactly as the screen shows it
    std::optional<double> value; // the exact value behind a number caption
    std::string why;             // what set the value, as a phrase; empty for captions that are no value
    // The value's meaning on the plan and its reason as data; none for captions that are no value.
    PlanRow row = PlanRow::none;
    Quantity quantity = Quantity::none;
    Reason reason;
};

struct BoundRecord {
    std::string name; // "aamax"
    double value;
    std::string source; // what set it, as a phrase
    // The input fields whose values set the bound ("x8"); in a tie every field that attains the value,
    // an empty one standing at its default included. Empty for a bound no field sets.
    std::vector<std::string> fields;
    // The plan's rows this bound sets, numbered as on the plan sheet (0 the tool's entry), ascending.
    std::vector<int> rows;
    Bound bound = Bound::none;
    Reason reason; // what set it, as data
};

struct PlanRecord {
    Outcome outcome = Outcome::error;
    std::optional<Screen> screen;        // the screen shown, if any
    std::vector<CaptionRecord> captions; // the shown screen's dynamic labels visible at the end, in writing order
    std::vector<BoundRecord> bounds;     // in the order first recorded
    std::vector<std::string> conflicts;  // a diagnostic's conflicting bounds
    std::string diagnostic;              // "q1a" … "q1g" on Formres1, the name of diagnosticKind
    std::optional<Diagnostic> diagnosticKind;
    std::string message;                 // the message box's text; for an error, what is wrong with the job
    std::string field;                   // the field the message is about, if any
    std::vector<std::string> warnings;   // Catalan sentences for the planner; empty when there are none
    // The numbers the calculation read, by field ("x22"), in reading order: what it planned with.
    std::vector<std::pair<std::string, double>> inputs;
    std::optional<double> input(std::string_view field) const;
    // The first passes' count as the calculation wrote it, with its reason, also when its label is
    // hidden (a single first pass); empty on a screen without first passes.
    std::optional<CaptionRecord> firstPassesCount;
    int firstPasses = 0; // that count as a number; 0 without first passes

    // The value of a bound the shown screen displays on its own (asmax on the error screen's q1c).
    const CaptionRecord *shownBound(Bound bound) const;

    const CaptionRecord *caption(std::string_view control) const;
    const CaptionRecord *caption(PlanRow row, Quantity quantity) const;
    const BoundRecord *bound(std::string_view name) const;
    const BoundRecord *bound(Bound bound) const;
};

// The value that governs a plan: the depth of its first pass other than the tool's entry, or of the
// single entry when there is no other. nullptr for any other outcome.
const CaptionRecord *governingValue(const PlanRecord &record);

// One row of the plan's table, in the order the result screen lists them.
struct PassRow {
    PlanRow kind;      // named by planRowName() for data: "entrada", "primeres", …
    std::string label; // as the screen names the row: "Entrada d'eina", "primeres passades", … (planRowLabel)
    int count = 1;     // passes of this kind
    const CaptionRecord *depth = nullptr; // into the record the rows were taken from
    const CaptionRecord *feed = nullptr;
    const CaptionRecord *countCaption = nullptr; // the first passes' count, shown or hidden (firstPassesCount)
    int number = 0; // as the plan sheet numbers it: 0 the tool's entry
};

// The rows of a plan; empty for any other outcome. The rows point into `record`.
std::vector<PassRow> passRows(const PlanRecord &record, const Variant &variant);
// The passes of a plan: every row's count, the tool's entry not counted (it is no pass).
int passCount(const std::vector<PassRow> &rows);

// A ScreensPort and MessagePort that draws nothing and remembers what a person would see.
// One collector serves one calculation, as on a fresh start-up state.
class PlanCollector : public ScreensPort, public MessagePort {
public:
    void writeCaption(Screen screen, std::string_view control, const std::string &text) override;
    void setControlVisible(Screen screen, std::string_view control, bool visible) override;
    void moveControl(Screen, std::string_view, int, int) override {}
    void setControlLeft(Screen, std::string_view, int) override {}
    void showScreen(Screen screen) override;
    void writePlanValue(Screen screen, std::string_view control, const PlanValue &value) override;
    void writePassCount(Screen screen, std::string_view control, int count, const Reason &reason,
                        const std::string &why) override;
    void recordBound(Bound bound, double value, const Reason &reason, const std::string &source) override;
    void recordDiagnostic(Diagnostic diagnostic) override;
    void recordConflict(const std::string &phrase) override;
    void recordWarning(const std::string &sentence) override;

    void showMessage(const std::string &text, std::string_view field) override;
    void fieldRead(std::string_view field, double value) override;

    // The record of everything collected, its texts moved out: the collector is spent.
    PlanRecord take();

private:
    struct Control {
        Screen screen;
        std::string name;
        std::string text;
        bool written = false;
        bool visible = true; // a fresh screen shows its dynamic labels until told otherwise
        std::optional<double> value;
        std::string why;
        int order = 0;
        int count = 0;
        PlanRow row = PlanRow::none;
        Quantity quantity = Quantity::none;
        Reason reason;
    };
    Control &at(Screen screen, std::string_view control);
    Control &written(Screen screen, std::string_view control, const std::string &text);

    // A click writes a few dozen controls: a flat list searched in order beats a tree's allocations.
    std::vector<Control> m_controls;
    int m_next = 0;
    std::optional<Screen> m_shown;
    std::optional<Diagnostic> m_diagnostic;
    std::vector<BoundRecord> m_bounds;
    std::vector<std::string> m_conflicts;
    std::vector<std::string> m_warnings;
    std::optional<std::string> m_message;
    std::string m_field;
    std::vector<std::pair<std::string, double>> m_inputs;
};

} // namespace torn
