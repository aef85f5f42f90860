#include "staircase.h"

#include "notation.h"
#include "restrictions.h"
#include "search_grid.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <tuple>

namespace torn::whatif {

namespace {

using namespace detail;

constexpr const char *kClamping = "clamping";
// The default range: a tenfold either way of the value now.
constexpr double kSpan = 10;
// A linear range is scanned at this many equal intervals before it is refined like a log one.
constexpr int kLinearPoints = 24;
// Over the default range a staircase has at most some 1 800 values of three digits to plan; a range
// asked for by hand may have far more steps than anyone can read, and the search stops past this.
constexpr int kMaxPlans = 6000;

// The grid of three significant digits as consecutive numbers: 900 values a decade.
long long index(const Grid &g) { return (long long)g.e * 900 + (g.n - 100); }
Grid grid(long long i)
{
    long long e = i >= 0 ? i / 900 : -((-i + 899) / 900);
    return Grid{int(i - e * 900 + 100), int(e)};
}

std::string jobText(const ProgramInfo &program, const JobTexts &job, const std::string &field)
{
    if (auto it = job.fields.find(field); it != job.fields.end())
        return it->second;
    const FieldInfo *f = program.field(field);
    return f ? f->startup : "";
}

const RestrictionInfo *boundRestriction(std::string_view field)
{
    for (const RestrictionInfo &r : boundRestrictions())
        if (field == r.name)
            return &r;
    return nullptr;
}

bool considered(const FieldInfo &f) { return boundRestriction(f.name) || isMovedPartInput(f.symbol); }

// What a step is: two values of one step give the same outcome, passes, screen and diagnostic.
struct Key {
    Outcome outcome = Outcome::error;
    int passes = 0;
    int screen = -1;
    int diagnostic = -1;
    bool operator==(const Key &) const = default;
};

struct Probe {
    Shape shape;
    Key key;
    std::string message;
};

class Prober {
public:
    Prober(const ProgramInfo &program, const JobTexts &job, std::string field)
        : m_program(program), m_job(job), m_field(std::move(field))
    {
    }
    const Probe &text(const std::string &text)
    {
        auto it = m_probes.find(text);
        if (it != m_probes.end())
            return it->second;
        m_job.fields[m_field] = text;
        const PlanRecord r = planJob(m_program, m_job);
        ++m_plans;
        Probe p{shapeOf(r, *m_program.variant), {}, {}};
        p.key.outcome = r.outcome;
        p.key.passes = r.outcome == Outcome::plan ? p.shape.passes : 0;
        p.key.screen = r.screen ? int(*r.screen) : -1;
        p.key.diagnostic = r.diagnosticKind ? int(*r.diagnosticKind) : -1;
        if (r.outcome == Outcome::message || r.outcome == Outcome::error)
            p.message = r.message;
        return m_probes.emplace(text, std::move(p)).first->second;
    }
    const Probe &at(const Grid &g) { return text(g.text(m_eNotation)); }
    // The whole record at one text, planned afresh (and counted).
    PlanRecord record(const std::string &text)
    {
        m_job.fields[m_field] = text;
        ++m_plans;
        return planJob(m_program, m_job);
    }
    std::string text(const Grid &g) const { return g.text(m_eNotation); }
    void setENotation(bool on) { m_eNotation = on; }
    bool eNotation() const { return m_eNotation; }
    int plans() const { return m_plans; }

private:
    const ProgramInfo &m_program;
    JobTexts m_job;
    std::string m_field;
    std::map<std::string, Probe> m_probes;
    int m_plans = 0;
    bool m_eNotation = false;
};

Staircase failure(Staircase s, StaircaseError error, std::string text)
{
    s.error = error;
    s.errorText = std::move(text);
    s.steps.clear();
    return s;
}

void fillStep(StaircaseStep &step, const Probe &p)
{
    step.outcome = p.key.outcome;
    if (p.key.outcome == Outcome::plan)
        step.passes = p.key.passes;
    if (p.key.screen >= 0)
        step.screen = screenName(Screen(p.key.screen));
    if (p.key.diagnostic >= 0) {
        step.diagnostic = Diagnostic(p.key.diagnostic);
        step.diagnosticName = diagnosticName(*step.diagnostic);
    }
    step.message = p.message;
}

// The clamping: two steps, the choice now marked.
Staircase clampingStaircase(const ProgramInfo &program, const JobTexts &job, Staircase s)
{
    s.choice = true;
    s.logScale = false;
    const bool doble = job.clamping == "doble";
    s.current = doble ? 1 : 0;
    s.currentText = doble ? "doble" : "simple";
    s.lo = 0;
    s.hi = 1;
    s.loText = "simple";
    s.hiText = "doble";
    s.currentStep = doble ? 1 : 0;
    for (const char *choice : {"simple", "doble"}) {
        JobTexts j = job;
        j.clamping = choice;
        const PlanRecord r = planJob(program, j);
        ++s.plans;
        StaircaseStep step;
        step.from = step.to = step.next = choice[0] == 'd' ? 1 : 0;
        step.fromText = step.toText = choice;
        Probe p{shapeOf(r, *program.variant), {}, {}};
        p.key.outcome = r.outcome;
        p.key.passes = p.shape.passes;
        p.key.screen = r.screen ? int(*r.screen) : -1;
        p.key.diagnostic = r.diagnosticKind ? int(*r.diagnosticKind) : -1;
        if (r.outcome == Outcome::message || r.outcome == Outcome::error)
            p.message = r.message;
        fillStep(step, p);
        s.steps.push_back(std::move(step));
    }
    return s;
}

// Where an input with no value of its own is centred: its start-up value, or for a restriction the
// bound it takes part in as the other restrictions set it with this one left empty (a minimum with
// none: the maximum of its kind), or 1. `empty` is the plan of the job with the field left empty.
double defaultCentre(const FieldInfo &f, const PlanRecord &empty)
{
    const Entry startup = entryRule(f.startup, EntryMode::Required);
    if (startup.kind == Entry::Accepted && startup.value >= kLowest && startup.value <= kHighest)
        return startup.value;
    if (const RestrictionInfo *r = boundRestriction(f.name)) {
        auto usable = [](const BoundRecord *b) {
            return b && b->value >= 1e-4 && b->value <= 1e4 && b->value != kNoUpperBound && b->value != kNoLowerBound;
        };
        const BoundRecord *own = empty.bound(r->bound);
        if (usable(own))
            return own->value;
        const Bound other = r->bound == Bound::aamin   ? Bound::aamax
                            : r->bound == Bound::aamax ? Bound::aamin
                            : r->bound == Bound::famin ? Bound::famax
                                                       : Bound::famin;
        if (const BoundRecord *b = empty.bound(other); usable(b))
            return b->value;
    }
    return 1;
}

} // namespace

std::vector<std::string> staircaseFields(const ProgramInfo &program)
{
    std::vector<std::string> out;
    for (const FieldInfo &f : program.fields)
        if (considered(f))
            out.push_back(f.name);
    if (program.hasClamping)
        out.push_back(kClamping);
    return out;
}

std::vector<std::string> rowSettingFields(const ProgramInfo &program, const PlanRecord &record)
{
    std::set<std::string> binding;
    for (const BoundRecord &b : record.bounds)
        if (!b.rows.empty())
            binding.insert(b.fields.begin(), b.fields.end());
    std::vector<std::string> out;
    for (const FieldInfo &f : program.fields)
        if (binding.count(f.name) && boundRestriction(f.name))
            out.push_back(f.name);
    return out;
}

FieldChoice staircaseField(const ProgramInfo &program, const std::string &name)
{
    if (name == kClamping || name == "embridament") {
        if (program.hasClamping)
            return {kClamping, StaircaseError::none, {}};
        return {{}, StaircaseError::notAnInput, "«" + name + "» no és cap dada de " + program.name + "."};
    }
    const FieldInfo *found = program.field(name);
    for (const FieldInfo &f : program.fields)
        if (!found && name == f.symbol)
            found = &f;
    if (!found)
        return {{}, StaircaseError::notAnInput, "«" + name + "» no és cap dada de " + program.name + "."};
    if (!considered(*found))
        return {{},
                StaircaseError::notConsidered,
                std::string("«") + found->symbol + "» no és cap de les dades que es consideren en què caldria canviar "
                                                   "(les restriccions que fan un límit, Ra, δfinish, δrough, L, "
                                                   "l'amplada de l'eina i l'embridament)."};
    return {found->name, StaircaseError::none, {}};
}

std::string rangeRefusal(const StaircaseRange &range)
{
    const std::optional<double> lo = R(range.lo), hi = R(range.hi);
    if (!lo || !hi || !std::isfinite(*lo) || !std::isfinite(*hi))
        return "l'interval «" + range.lo + ":" + range.hi + "» no és correcte: han de ser dos nombres, com 0,5:50.";
    if (*lo <= 0 || *hi <= 0)
        return "l'interval «" + range.lo + ":" + range.hi +
               "» té un extrem zero o negatiu, i l'escala de passades és logarítmica.";
    if (*lo >= *hi)
        return "l'interval «" + range.lo + ":" + range.hi + "» és buit o al revés: el primer extrem ha de ser menor.";
    if (*lo < kLowest || *hi > kHighest)
        return "l'interval «" + range.lo + ":" + range.hi + "» surt dels valors que es poden cercar (1E-300 a 1E+300).";
    return {};
}

Staircase staircase(const ProgramInfo &program, const JobTexts &job, const PlanRecord &current,
                    const std::string &name, const std::optional<StaircaseRange> &range)
{
    Staircase s;
    const FieldChoice choice = staircaseField(program, name);
    if (choice.error != StaircaseError::none)
        return failure(std::move(s), choice.error, choice.errorText);
    s.field = choice.field;
    if (current.outcome != Outcome::plan && current.outcome != Outcome::diagnostic)
        return failure(std::move(s), StaircaseError::noPlan,
                       "la feina acaba en un missatge, no en un pla ni en un diagnòstic, i no té escala de passades.");
    if (s.field == kClamping) {
        s.name = "embridament";
        return clampingStaircase(program, job, std::move(s));
    }
    if (range)
        if (std::string why = rangeRefusal(*range); !why.empty())
            return failure(std::move(s), StaircaseError::badRange, std::move(why));

    const FieldInfo &f = *program.field(s.field);
    s.name = f.symbol;
    s.unit = f.unit;
    const RestrictionInfo *restriction = boundRestriction(f.name);
    std::string text = jobText(program, job, f.name);
    // The value now, when the field holds one the search can move.
    bool has = false;
    double value = 0;
    if (restriction) {
        const std::optional<double> v = R(text);
        // The dialogs' «no bound» is no value of its own.
        has = v && !(program.variant->dialogsWriteNoBound && *v == noBoundValue(*restriction));
        value = v.value_or(0);
    } else {
        const Entry e = entryRule(text, EntryMode::Required);
        has = e.kind == Entry::Accepted;
        value = e.value;
        if (has)
            text = e.rewritten.value_or(text);
    }
    s.currentText = text;
    const bool own = has && value >= kLowest && value <= kHighest;
    s.current = value;

    Prober probe(program, job, f.name);
    probe.setENotation(text.find_first_of("Ee") != std::string::npos);
    // The range's ends on the grid of three significant digits, outward: every value the search
    // plans is a text of three digits, so each edge is pinned exactly.
    Grid lo, hi;
    std::vector<double> scan; // values whose grid points start the search
    if (range) {
        lo = Grid::below(*R(range->lo));
        hi = Grid::above(*R(range->hi));
    } else if (own) {
        lo = Grid::below(std::max(s.current / kSpan, kLowest));
        hi = Grid::above(std::min(s.current * kSpan, kHighest));
    } else {
        // No value to centre a log scale on: a linear one around the default.
        const double centre = defaultCentre(f, probe.record(""));
        hi = Grid::above(2 * centre);
        lo = Grid::above(hi.value() / 50);
        s.logScale = false;
        for (int i = 0; i <= kLinearPoints; ++i)
            scan.push_back(lo.value() + (hi.value() - lo.value()) * i / kLinearPoints);
        const std::string why = text.empty() ? " és buit"
                                : has && value == 0 ? " és 0"
                                : restriction && !has && R(text) ? " no fixa cap límit (" + text + ")"
                                                       : " és " + text;
        s.note = f.symbol + why + ": l'escala és lineal, de " +
                 lo.text(false) + " a " + hi.text(false) + (*f.unit ? std::string(" ") + f.unit : std::string()) +
                 ", al voltant de " + W(centre) + ".";
    }
    s.lo = lo.value();
    s.hi = hi.value();
    s.loText = probe.text(lo);
    s.hiText = probe.text(hi);
    if (own && !range) {
        // The what-if's own scan points: it doubles and halves the value now, and so does this search.
        for (double v = s.current; v <= s.hi; v *= kCoarse)
            scan.push_back(v);
        for (double v = s.current / kCoarse; v >= s.lo; v /= kCoarse)
            scan.push_back(v);
    } else if (s.logScale) {
        for (double v = s.lo; v < s.hi; v *= kCoarse)
            scan.push_back(v);
    }
    const long long first = index(lo), last = index(hi);
    std::vector<long long> points{first, last};
    for (double v : scan)
        points.push_back(std::clamp(index(Grid::nearest(v)), first, last));
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());

    // Between two points whose steps differ, halve down to neighbours on the grid: the later one is an
    // edge. Where the plans differ in shape but not in step, halve down to kFine as the what-if does.
    std::vector<long long> edges;
    bool exhausted = false;
    std::function<void(long long, long long)> split = [&](long long i, long long j) {
        if (exhausted)
            return;
        if (probe.plans() > kMaxPlans) {
            exhausted = true;
            return;
        }
        const Probe &pi = probe.at(grid(i));
        const Probe &pj = probe.at(grid(j));
        const bool sameStep = pi.key == pj.key;
        if (j - i <= 1) {
            if (!sameStep)
                edges.push_back(j);
            return;
        }
        if (sameStep && (pi.shape.digest == pj.shape.digest || grid(j).value() / grid(i).value() <= kFine))
            return;
        const long long m = i + (j - i) / 2;
        split(i, m);
        split(m, j);
    };
    for (std::size_t k = 0; k + 1 < points.size(); ++k)
        split(points[k], points[k + 1]);
    if (exhausted)
        return failure(std::move(s), StaircaseError::tooManySteps,
                       "l'escala de " + std::string(f.symbol) + " té massa esglaons en aquest interval per cercar-los "
                       "tots; demaneu-ne un de més estret.");

    // The steps: from the range's start and from each edge.
    std::vector<long long> starts{first};
    starts.insert(starts.end(), edges.begin(), edges.end());
    for (std::size_t k = 0; k < starts.size(); ++k) {
        StaircaseStep step;
        const Grid g = grid(starts[k]);
        step.from = g.value();
        step.fromText = probe.text(g);
        const bool lastStep = k + 1 == starts.size();
        const Grid end = lastStep ? hi : grid(starts[k + 1] - 1);
        step.to = end.value();
        step.toText = probe.text(end);
        step.next = lastStep ? step.to : grid(starts[k + 1]).value();
        fillStep(step, probe.at(g));
        s.steps.push_back(std::move(step));
    }
    if (own && s.current >= s.lo && s.current <= s.hi)
        for (std::size_t k = 0; k < s.steps.size(); ++k)
            if (s.steps[k].from <= s.current && (s.current < s.steps[k].next || k + 1 == s.steps.size()))
                s.currentStep = int(k);
    s.plans = probe.plans();
    return s;
}

} // namespace torn::whatif
