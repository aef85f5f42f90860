#include "compare.h"

#include "notation.h"

namespace torn::whatif {

namespace {

std::string jobText(const ProgramInfo &program, const JobTexts &job, const std::string &field)
{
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
    const Entry ea = entryRule(a, EntryMode::Optional), eb = entryRule(b, EntryMode::Optional);
    return ea.kind == Entry::Accepted && eb.kind == Entry::Accepted && ea.value == eb.value;
}

// What a side that is no plan ends in, as a sentence's end.
std::string endsIn(const PlanRecord &r)
{
    if (r.outcome == Outcome::diagnostic)
        return "en un diagnòstic (" + r.diagnostic + ")";
    return "en un missatge";
}

const PassRow *rowOf(const std::vector<PassRow> &rows, PlanRow kind)
{
    for (const PassRow &r : rows)
        if (r.kind == kind)
            return &r;
    return nullptr;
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
        const std::string ca = jobA.clamping.empty() ? "simple" : jobA.clamping;
        const std::string cb = jobB.clamping.empty() ? "simple" : jobB.clamping;
        if (ca != cb)
            c.inputs.push_back({"clamping", "embridament", "Embridament", "", ca, cb});
    }

    const std::vector<PassRow> rowsA = passRows(a, *program.variant), rowsB = passRows(b, *program.variant);
    c.passesA = passCount(rowsA);
    c.passesB = passCount(rowsB);
    for (PlanRow kind : {PlanRow::entry, PlanRow::first, PlanRow::antepenultimate, PlanRow::penultimate,
                         PlanRow::finishing}) {
        const PassRow *ra = rowOf(rowsA, kind), *rb = rowOf(rowsB, kind);
        if (!ra && !rb)
            continue;
        ComparedRow row;
        row.kind = kind;
        row.label = (ra ? ra : rb)->label;
        row.inA = ra;
        row.inB = rb;
        auto take = [](ComparedValue &v, const CaptionRecord *ca, const CaptionRecord *cb) {
            if (ca) {
                v.a = ca->value;
                v.textA = ca->text;
            }
            if (cb) {
                v.b = cb->value;
                v.textB = cb->text;
            }
        };
        if (ra) {
            row.numberA = ra->number;
            row.countA = ra->count;
        }
        if (rb) {
            row.numberB = rb->number;
            row.countB = rb->count;
        }
        take(row.depth, ra ? ra->depth : nullptr, rb ? rb->depth : nullptr);
        take(row.feed, ra ? ra->feed : nullptr, rb ? rb->feed : nullptr);
        c.rows.push_back(std::move(row));
    }
    return c;
}

} // namespace torn::whatif
