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
// Brackets that a third step splits off while narrowing: at most this many per staircase.
constexpr int kMaxBrackets = 400;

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
    // A scan point, written with 15 significant digits as the what-if writes its probes.
    const Probe &at(double v) { return text(W(v)); }
    const Probe &at(const Grid &g) { return text(g.text(m_eNotation)); }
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
// bound it takes part in as the other restrictions set it now (a minimum with none: the maximum of
// its kind), or 1.
double defaultCentre(const FieldInfo &f, const PlanRecord &current)
{
    const Entry startup = entryRule(f.startup, EntryMode::Required);
    if (startup.kind == Entry::Accepted && startup.value >= kLowest && startup.value <= kHighest)
        return startup.value;
    if (const RestrictionInfo *r = boundRestriction(f.name)) {
        auto usable = [](const BoundRecord *b) {
            return b && b->value >= 1e-4 && b->value <= 1e4 && b->value != kNoUpperBound && b->value != kNoLowerBound;
        };
        const BoundRecord *own = current.bound(r->bound);
        if (usable(own))
            return own->value;
        const Bound other = r->bound == Bound::aamin   ? Bound::aamax
                            : r->bound == Bound::aamax ? Bound::aamin
                            : r->bound == Bound::famin ? Bound::famax
                                                       : Bound::famin;
        if (const BoundRecord *b = current.bound(other); usable(b))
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
    std::optional<double> value;
    if (restriction) {
        value = R(text);
        if (value && program.variant->dialogsWriteNoBound && *value == noBoundValue(*restriction))
            value.reset(); // the dialogs' «no bound»: no value of its own
    } else {
        const Entry e = entryRule(text, EntryMode::Required);
        if (e.kind == Entry::Accepted) {
            value = e.value;
            text = e.rewritten.value_or(text);
        }
    }
    s.currentText = text;
    const bool own = value && *value >= kLowest && *value <= kHighest;
    s.current = value.value_or(0);

    Prober probe(program, job, f.name);
    probe.setENotation(text.find_first_of("Ee") != std::string::npos);
    std::vector<double> scan; // the points scanned before refinement
    if (range) {
        s.lo = *R(range->lo);
        s.hi = *R(range->hi);
        s.loText = range->lo;
        s.hiText = range->hi;
    } else if (own) {
        const Grid lo = Grid::below(std::max(*value / kSpan, kLowest));
        const Grid hi = Grid::above(std::min(*value * kSpan, kHighest));
        s.lo = lo.value();
        s.hi = hi.value();
        s.loText = probe.eNotation() ? lo.text(true) : lo.text(false);
        s.hiText = hi.text(probe.eNotation());
    } else {
        // No value to centre a log scale on: a linear one around the default.
        const double centre = defaultCentre(f, current);
        const Grid hi = Grid::above(2 * centre);
        const Grid lo = Grid::above(hi.value() / 50);
        s.lo = lo.value();
        s.hi = hi.value();
        s.loText = lo.text(false);
        s.hiText = hi.text(false);
        s.logScale = false;
        const std::string shown = text.empty() ? std::string("és buit") : std::string("és ") + text;
        s.note = f.symbol + (" " + shown) + ": l'escala és lineal, de " + s.loText + " a " + s.hiText +
                 (*f.unit ? std::string(" ") + f.unit : std::string()) + ", al voltant de " + W(centre) + ".";
        for (int i = 0; i <= kLinearPoints; ++i)
            scan.push_back(s.lo + (s.hi - s.lo) * i / kLinearPoints);
    }
    if (!range && own) {
        // The what-if's own scan points: it doubles and halves the value now, and so does this search,
        // so that an edge the what-if finds is one this search finds.
        for (double v = *value; v <= s.hi; v *= kCoarse)
            scan.push_back(v);
        for (double v = *value / kCoarse; v >= s.lo; v /= kCoarse)
            scan.push_back(v);
    } else if (s.logScale) {
        for (double v = s.lo; v < s.hi; v *= kCoarse)
            scan.push_back(v);
    }
    scan.push_back(s.lo);
    scan.push_back(s.hi);
    std::sort(scan.begin(), scan.end());
    scan.erase(std::unique(scan.begin(), scan.end()), scan.end());
    scan.erase(std::remove_if(scan.begin(), scan.end(), [&](double v) { return v < s.lo || v > s.hi; }), scan.end());

    // Where neighbours differ, refine to kFine as the what-if does; brackets of two steps within kFine.
    std::vector<std::pair<double, double>> brackets;
    auto probeAt = [&](double v) -> const Probe & {
        if (v == s.lo)
            return probe.text(s.loText);
        if (v == s.hi)
            return probe.text(s.hiText);
        return probe.at(v);
    };
    std::function<void(double, double)> refine = [&](double a, double b) {
        const Probe pa = probeAt(a), pb = probeAt(b);
        const bool differ = pa.shape.digest != pb.shape.digest || !(pa.key == pb.key);
        if (!differ)
            return;
        if (b / a > kFine) {
            const double m = a * std::sqrt(b / a);
            if (m != a && m != b) {
                refine(a, m);
                refine(m, b);
                return;
            }
        }
        if (!(pa.key == pb.key))
            brackets.emplace_back(a, b);
    };
    for (std::size_t i = 0; i + 1 < scan.size(); ++i)
        refine(scan[i], scan[i + 1]);

    // Each bracket narrowed to kBracket, then its edge pinned on the grid: the value that has the
    // new step and one unit before it the old one.
    std::set<double> edges;
    for (std::size_t i = 0; i < brackets.size() && i < std::size_t(kMaxBrackets); ++i) {
        auto [a, b] = brackets[i];
        const Key old = probeAt(a).key;
        for (int n = 0; n < kBisections && b / a > kBracket; ++n) {
            const double mid = a * std::sqrt(b / a);
            if (mid == a || mid == b)
                break;
            const Key k = probeAt(mid).key;
            if (k == old) {
                a = mid;
            } else {
                if (!(k == probeAt(b).key))
                    brackets.emplace_back(mid, b); // a third step beyond: its own edge
                b = mid;
            }
        }
        Grid g = Grid::above(b);
        bool holds = false;
        for (int n = 0; n < kWalk && !holds; ++n) {
            holds = !(probe.at(g).key == old);
            if (!holds)
                g = g.step(+1);
        }
        if (!holds)
            continue;
        for (int n = 0; n < kWalk; ++n) {
            const Grid nearer = g.step(-1);
            if (nearer.value() <= s.lo || probe.at(nearer).key == old)
                break;
            g = nearer;
        }
        if (g.value() > s.lo && g.value() <= s.hi && !(probe.at(g.step(-1)).key == probe.at(g).key))
            edges.insert(g.value());
    }

    // The steps: from the range's start and from each edge; neighbours of one key are one step.
    auto gridText = [&](double v) { return Grid::nearest(v).text(probe.eNotation()); };
    std::vector<double> starts{s.lo};
    starts.insert(starts.end(), edges.begin(), edges.end());
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const double from = starts[i];
        const std::string fromText = i == 0 ? s.loText : gridText(from);
        const Probe &p = probe.text(fromText);
        if (!s.steps.empty()) {
            const StaircaseStep &last = s.steps.back();
            const bool same = last.outcome == p.key.outcome && last.passes.value_or(0) == p.key.passes &&
                              last.screen == (p.key.screen >= 0 ? screenName(Screen(p.key.screen)) : "") &&
                              (last.diagnostic ? int(*last.diagnostic) : -1) == p.key.diagnostic;
            if (same)
                continue;
        }
        StaircaseStep step;
        step.from = from;
        step.fromText = fromText;
        fillStep(step, p);
        s.steps.push_back(std::move(step));
    }
    for (std::size_t i = 0; i < s.steps.size(); ++i) {
        StaircaseStep &step = s.steps[i];
        if (i + 1 < s.steps.size()) {
            step.next = s.steps[i + 1].from;
            const Grid before = Grid::nearest(step.next).step(-1);
            step.to = std::max(before.value(), step.from);
            step.toText = step.to == step.from ? step.fromText : before.text(probe.eNotation());
        } else {
            step.next = step.to = s.hi;
            step.toText = s.hiText;
        }
    }
    if (own && s.current >= s.lo && s.current <= s.hi)
        for (std::size_t i = 0; i < s.steps.size(); ++i)
            if (s.steps[i].from <= s.current && (s.current < s.steps[i].next || i + 1 == s.steps.size()))
                s.currentStep = int(i);
    s.plans = probe.plans();
    return s;
}

} // namespace torn::whatif
