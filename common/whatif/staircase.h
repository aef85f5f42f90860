#pragma once
// The staircase of one input: the number of passes of the plan as that input slides over a range, the
// rest of the job held. Every edge is a value on the grid of three significant digits found by planning
// that very text: at the edge the new step holds, one unit of the third digit before it the old one.
// The search is the what-if's (the same grid, probes and refinement), so the what-if's own values for
// the input are ends of steps here. Plain C++ over the core; the pictures and the command line read it.
#include "plan_record.h"
#include "program.h"

#include <optional>
#include <string>
#include <vector>

namespace torn::whatif {

// One step: the values of three significant digits from `from` to `to`, both planned, give the same
// outcome, passes, screen and diagnostic; the value one unit below `from` gives the step before.
struct StaircaseStep {
    double from = 0, to = 0;
    std::string fromText, toText; // in the program's notation, as the what-if writes a value
    // Where the next step starts (this step's `to` for the last one): the steps laid end to end cover
    // the range with no gap, which is what a picture draws.
    double next = 0;
    Outcome outcome = Outcome::error;
    std::optional<int> passes;           // none where there is no plan
    std::string screen;                  // "rescil3", "Formres1"; empty when no screen is shown
    std::optional<Diagnostic> diagnostic; // where the plan is a diagnostic
    std::string diagnosticName;          // "q1c": the diagnostic's short name, empty without one
    std::string message;                 // where the value ends in a message: its text
};

enum class StaircaseError {
    none,
    notAnInput,    // the field is none of the program's inputs
    notConsidered, // an input, but not one the what-if moves
    badRange,      // empty, reversed, or zero or negative on a log scale
    noPlan,        // the job ends in a message (or cannot be planned) rather than a plan or a diagnostic
    tooManySteps,  // a range asked for by hand holds more steps than the search's bound of plans
};

struct Staircase {
    StaircaseError error = StaircaseError::none;
    std::string errorText; // one Catalan sentence when there is an error

    std::string field; // "x8", or "clamping"
    std::string name;  // "akmax", "Ra", "embridament"
    std::string unit;  // "mm", "mm/rev", "" …
    // The job's value now; for the clamping 0 ("simple") or 1 ("doble").
    double current = 0;
    std::string currentText;
    int currentStep = -1; // the step that holds the current value, -1 when it lies outside the range
    double lo = 0, hi = 0;
    std::string loText, hiText;
    bool logScale = true;
    // The clamping is a choice of two: two steps, "simple" (0) and "doble" (1), no scale.
    bool choice = false;
    // Why the range is not ÷10 … ×10 around the value, in Catalan; empty when it is.
    std::string note;
    std::vector<StaircaseStep> steps; // ascending and contiguous
    int plans = 0;                    // plans the search took, the job's own not counted

    bool ok() const { return error == StaircaseError::none; }
};

// A range asked for by hand: the two ends as texts in the program's notation ("0,5", "5E+01"), taken
// outward to three significant digits.
struct StaircaseRange {
    std::string lo, hi;
};

// Whether `field` ("x8", "akmax", "clamping", "embridament") names an input of `program` whose staircase
// can be drawn; its field name ("x8", "clamping") when it does, the error and its sentence otherwise.
struct FieldChoice {
    std::string field;
    StaircaseError error = StaircaseError::none;
    std::string errorText;
};
FieldChoice staircaseField(const ProgramInfo &program, const std::string &field);

// Checks a range asked for by hand before any job: an empty string when it may be used, else why not.
std::string rangeRefusal(const StaircaseRange &range);

// The staircase of `field` for `job`, whose CÀLCUL gave `current`. Over ÷10 … ×10 of the value now on a
// log scale, or over `range` when given; an input that is empty or 0 (or left with no bound by the
// dialogs) is drawn on a linear range around its default, and `note` says so. Ends after a bounded
// number of plans for any texts.
Staircase staircase(const ProgramInfo &program, const JobTexts &job, const PlanRecord &current,
                    const std::string &field, const std::optional<StaircaseRange> &range = std::nullopt);

// The fields whose staircase can be drawn for `program`, in the main screen's order (the clamping
// last): what a list to pick from offers.
std::vector<std::string> staircaseFields(const ProgramInfo &program);
// The restrictions whose bound sets a row of the plan, each once, in the main screen's order: the
// staircases a plan sheet shows.
std::vector<std::string> rowSettingFields(const ProgramInfo &program, const PlanRecord &record);

} // namespace torn::whatif
