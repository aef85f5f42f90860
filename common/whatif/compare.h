#pragma once
// Two plans of one program side by side: the inputs that differ, then the rows aligned by kind (the
// tool's entry, the first passes, the antepenultimate, the penultimate, the finishing pass) with depth,
// feed and count on both sides and the change, and the total passes. Read from the two records alone.
#include "plan_record.h"
#include "program.h"

#include <optional>
#include <string>
#include <vector>

namespace torn::whatif {

// One input whose texts differ, as the calculation reads it (0,5 and 0.5 do not differ).
struct InputDifference {
    std::string field; // "x8", or "clamping"
    std::string name;  // "akmax", "Ra", "embridament"
    std::string label; // the cell's name on the main screen ("Profunditat de passada màxima"); the
                       // clamping's "Embridament"
    std::string unit;  // "mm", …
    std::string a, b;  // the texts on each side, start-up texts where a job leaves the field out
};

// One quantity of a row on both sides; a side without the row has none.
struct ComparedValue {
    std::optional<double> a, b;
    std::string textA, textB; // the captions as the result screens show them
    // b − a where both sides have the value.
    std::optional<double> change() const
    {
        return a && b ? std::optional<double>(*b - *a) : std::nullopt;
    }
};

struct ComparedRow {
    PlanRow kind = PlanRow::none;
    std::string label;  // as the screen names the row on the side that has it (A's when both do)
    bool inA = false, inB = false;
    int numberA = -1, numberB = -1; // as the plan sheet numbers the row, -1 on a side without it
    ComparedValue depth, feed;
    std::optional<int> countA, countB;
};

enum class Side { none, a, b, both };

struct Comparison {
    // A side that is not a plan: which one, and what it is. A comparison is drawn only between plans.
    Side notPlan = Side::none;
    Outcome outcomeA = Outcome::error, outcomeB = Outcome::error;
    std::optional<Diagnostic> diagnosticA, diagnosticB;
    std::string errorText; // one Catalan sentence when a side is not a plan

    std::vector<InputDifference> inputs; // in the main screen's order, the clamping after its fields
    std::vector<ComparedRow> rows;       // entry, first passes, antepenultimate, penultimate, finishing
    int passesA = 0, passesB = 0;        // the tool's entry not counted

    bool ok() const { return notPlan == Side::none; }
};

// The side-by-side of two jobs of `program` and the records their CÀLCUL gave. `nameA`/`nameB` name the
// sides in the error sentence ("A", or the files' names).
Comparison compare(const ProgramInfo &program, const JobTexts &jobA, const PlanRecord &a, const JobTexts &jobB,
                   const PlanRecord &b, const std::string &nameA = "A", const std::string &nameB = "B");

} // namespace torn::whatif
