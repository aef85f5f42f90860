/*
 * Builds the side-by-side of two jobs from their texts and finished records; nothing is planned
 * here. The outcomes are judged first, and a side that is no plan gets an error sentence, but the
 * work goes on, so the differing inputs are still listed. The inputs are then compared by what
 * they mean, not how they are typed. Last, each side's rows are dropped into shared slots by kind,
 * which lines them up even where one plan has rows the other lacks.
 */
#include "compare.h"

#include "notation.h"

#include <array>
#include <utility>

namespace torn::whatif {

namespace {

std::string jobText(const ProgramInfo &program, const JobTexts &job, const std::string &field)
{
    // A field present in the job wins even when its text is empty; only an absent one falls back
    // to the start-up text.
    if (auto it = job.fields.find(field); it != job.fields.end())
        return it->second;
    const FieldInfo *f = program.field(field);
    return f ? f->startup : "";
}

// Two texts the calculation reads alike: the same text, or the same number however written.
bool sameValue(const std::string &a, const std::string &b)
{
    if (a == b)
        return true;
    // "0,5" and "0.5" both read as 0.5 and match. A text that is not accepted can match only
    // through the exact comparison above.
    const Entry ea = entryRule(a, EntryMode::Optional), eb = entryRule(b, EntryMode::Optional);
    return ea.kind == Entry::Accepted && eb.kind == Entry::Accepted && ea.value == eb.value;
}

// What a side that is no plan ends in, as a sentence's end.
std::string endsIn(const PlanRecord &r)
{
    if (r.outcome == Outcome::diagnostic)
        return "en un diagnòstic (" + r.diagnostic + ")";
    // Covers every outcome but a diagnostic, so call this only for a side that is not a plan.
    return "en un missatge";
}

} // namespace

Comparison compare(const ProgramInfo &program, const JobTexts &jobA, const PlanRecord &a, const JobTexts &jobB,
                   const PlanRecord &b, const std::string &nameA, const std::string &nameB)
{
    Comparison c;
    c.outcomeA = a.outcome;
    c.outcomeB = b.outcome;
    c.diagnosticA = a.diagnosticKind;
    c.diagnosticB = b.diagnosticKind;
    const bool planA = a.outcome == Outcome::plan, planB = b.outcome == Outcome::plan;
    if (!planA && !planB) {
        c.notPlan = Side::both;
        c.errorText = a.outcome == b.outcome && a.diagnostic == b.diagnostic
                          ? "les dues feines acaben " + endsIn(a) + ", i només es comparen plans."
                          : "la feina " + nameA + " acaba " + endsIn(a) + " i la " + nameB + " " + endsIn(b) +
                                ", i només es comparen plans.";
    } else if (!planA || !planB) {
        c.notPlan = planA ? Side::b : Side::a;
        c.errorText = "la feina " + (planA ? nameB : nameA) + " acaba " + endsIn(planA ? b : a) +
                      ", i només es comparen plans.";
    }

    for (const FieldInfo &f : program.fields) {
        const std::string ta = jobText(program, jobA, f.name), tb = jobText(program, jobB, f.name);
        if (!sameValue(ta, tb))
            c.inputs.push_back({f.name, f.symbol, f.label, f.unit, ta, tb});
    }
    if (program.hasClamping) {
        // An unset clamping counts as "simple", so leaving it out and choosing it do not differ.
        const std::string ca = jobA.clamping.empty() ? "simple" : jobA.clamping;
        const std::string cb = jobB.clamping.empty() ? "simple" : jobB.clamping;
        if (ca != cb)
            c.inputs.push_back({"clamping", "embridament", "Embridament", "", ca, cb});
    }

    const std::vector<PassRow> rowsA = passRows(a, *program.variant), rowsB = passRows(b, *program.variant);
    c.passesA = passCount(rowsA);
    c.passesB = passCount(rowsB);
    // One slot per kind, in the plan's order: entry, first, antepenultimate, penultimate, finishing.
    std::array<ComparedRow, std::size_t(PlanRow::finishing) + 1> slots{};
    // The kind is the index, so it must lie between 0 and finishing. A is filled first, so its
    // label stays; a second row of one kind on the same side would overwrite the number and count.
    auto fill = [&slots](const std::vector<PassRow> &rows, bool sideA) {
        for (const PassRow &r : rows) {
            ComparedRow &row = slots[std::size_t(r.kind)];
            row.kind = r.kind;
            if (row.label.empty())
                row.label = r.label;
            (sideA ? row.inA : row.inB) = true;
            (sideA ? row.numberA : row.numberB) = r.number;
            (sideA ? row.countA : row.countB) = r.count;
            // A missing caption leaves that side's value unset, and change() then gives none; with
            // 2 on A and 1.5 on B it gives -0.5.
            for (auto [value, caption] : {std::pair{&row.depth, r.depth}, std::pair{&row.feed, r.feed}})
                if (caption) {
                    (sideA ? value->a : value->b) = caption->value;
                    (sideA ? value->textA : value->textB) = caption->text;
                }
        }
    };
    fill(rowsA, true);
    fill(rowsB, false);
    for (ComparedRow &row : slots)
        if (row.inA || row.inB)
            c.rows.push_back(std::move(row));
    return c;
}

} // namespace torn::whatif
