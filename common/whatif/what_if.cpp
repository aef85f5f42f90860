#include "what_if.h"

#include "notation.h"
#include "search_grid.h"
#include "restrictions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>

namespace torn::whatif {

namespace {

// How far a value may move: a thousandfold either way.
constexpr double kRange = 1000;
using namespace detail;

enum class Reading { restriction, part };

struct Candidate {
    std::string field, name;
    Reading reading;
    std::string text; // now
    double value;     // now
    double upperCap;  // physical upper limit of the value (the tool no wider than the groove is long)
    bool isMaximum;   // a restriction's maximum: tightening lowers it
    bool eNotation;   // the job writes it in E notation: so do its suggestions
};

using Effect = std::function<bool(const Shape &)>;

class Search {
public:
    Search(const ProgramInfo &program, const JobTexts &job, const Candidate &c, const PlanRecord &current)
        : m_program(program), m_job(job), m_c(c), m_now(shapeOf(current, *program.variant))
    {
    }

    PlanRecord plan(const std::string &text)
    {
        m_job.fields[m_c.field] = text;
        return planJob(m_program, m_job);
    }
    Shape shape(const std::string &text) { return shapeOf(plan(text), *m_program.variant); }
    // The plan at `value` written with 15 significant digits, as the scan's probes are; each point once.
    const Shape &at(double value)
    {
        auto it = m_probes.find(value);
        if (it == m_probes.end())
            it = m_probes.emplace(value, shape(W(value))).first;
        return it->second;
    }

    // The grid value g nearest to now in `direction` with effect(g) and not effect(one unit nearer),
    // or nothing within the range. `limit` bounds the scan (a nearer answer already found elsewhere).
    std::optional<Grid> threshold(int direction, const Effect &effect, double limit)
    {
        const double v0 = m_c.value;
        const double end = direction > 0 ? std::min({v0 * limit, m_c.upperCap, kHighest})
                                         : std::max(v0 / limit, kLowest);
        if (!(direction > 0 ? end > v0 : end < v0))
            return std::nullopt;
        // The first scan point with the effect, and the one before it.
        double miss = v0, hit = 0;
        std::function<bool(double, const Shape &, double, const Shape &)> refine =
            [&](double a, const Shape &sa, double b, const Shape &sb) {
                // Under one shape a count moves one way: only a change of shape, or a count that
                // reaches the effect, can hide the effect between two points.
                const bool hides = sa.digest != sb.digest || (sa.passes != sb.passes && effect(sb));
                if (hides && std::max(a / b, b / a) > kFine) {
                    const double m = a * std::sqrt(b / a);
                    if (m != a && m != b) {
                        const Shape sm = at(m);
                        return refine(a, sa, m, sm) || refine(m, sm, b, sb);
                    }
                }
                if (!effect(sb))
                    return false;
                miss = a;
                hit = b;
                return true;
            };
        bool found = false;
        Shape before = m_now;
        for (double v = v0; !found && v != end;) {
            const double next = direction > 0 ? std::min(v * kCoarse, end) : std::max(v / kCoarse, end);
            const Shape here = at(next);
            found = refine(v, before, next, here);
            v = next;
            before = here;
        }
        if (!found)
            return std::nullopt;
        for (int i = 0; i < kBisections && std::max(hit / miss, miss / hit) > kBracket; ++i) {
            const double mid = miss * std::sqrt(hit / miss);
            if (mid == hit || mid == miss)
                break;
            (effect(at(mid)) ? hit : miss) = mid;
        }
        // The rounded edge, then a short walk on the grid to the exact one.
        Grid g = direction > 0 ? Grid::above(hit) : Grid::below(hit);
        bool holds = false;
        for (int i = 0; i < kWalk && !holds; ++i) {
            holds = effect(shape(text(g)));
            if (!holds)
                g = g.step(direction);
        }
        if (!holds)
            return std::nullopt;
        for (int i = 0; i < kWalk; ++i) {
            const Grid nearer = g.step(-direction);
            const double nv = nearer.value();
            if (direction > 0 ? nv <= v0 : nv >= v0)
                return g;
            if (!effect(shape(text(nearer))))
                return g;
            g = nearer;
        }
        // Every step nearer still had the effect: the edge could not be pinned down.
        return std::nullopt;
    }

    std::string text(const Grid &g) const { return g.text(m_c.eNotation); }

private:
    const ProgramInfo &m_program;
    JobTexts m_job;
    const Candidate &m_c;
    Shape m_now;
    std::map<double, Shape> m_probes; // shared by the searches of one value
};

std::string textOf(const ProgramInfo &program, const JobTexts &job, const std::string &field)
{
    if (auto it = job.fields.find(field); it != job.fields.end())
        return it->second;
    const FieldInfo *f = program.field(field);
    return f ? f->startup : "";
}

bool inENotation(const std::string &text) { return text.find_first_of("Ee") != std::string::npos; }

std::vector<Candidate> candidates(const ProgramInfo &program, const JobTexts &job)
{
    std::vector<Candidate> out;
    const double inf = std::numeric_limits<double>::infinity();
    // The restrictions that take part in a global bound, each with its direction.
    for (const RestrictionInfo &r : boundRestrictions()) {
        const std::string text = textOf(program, job, r.name);
        if (!program.field(r.name) || text.empty())
            continue; // no bound to move
        const std::optional<double> v = R(text);
        // What grooving's dialogs write for a bound left empty is no bound either.
        if (!v || !(*v >= kLowest && *v <= kHighest) ||
            (program.variant->dialogsWriteNoBound && *v == noBoundValue(r)))
            continue;
        out.push_back({r.name, r.symbol, Reading::restriction, text, *v, inf, r.upper, inENotation(text)});
    }
    // The required roughness, both admissible deflections, the overhang and the tool's width.
    for (const FieldInfo &f : program.fields) {
        const std::string_view symbol = f.symbol;
        if (!isMovedPartInput(symbol))
            continue;
        const std::string text = textOf(program, job, f.name);
        const Entry entry = entryRule(text, EntryMode::Required);
        if (entry.kind != Entry::Accepted || !(entry.value >= kLowest && entry.value <= kHighest))
            continue;
        double cap = inf;
        if (symbol == "amplada") {
            // A tool wider than the groove is long is refused; as wide, it enters once.
            const Entry l = entryRule(textOf(program, job, fieldName(program.variant->lengthField)),
                                      EntryMode::Required);
            if (l.kind != Entry::Accepted || !(l.value > 0))
                continue;
            cap = l.value;
        }
        const std::string now = entry.rewritten.value_or(text);
        out.push_back({f.name, f.symbol, Reading::part, now, entry.value, cap, false, inENotation(now)});
    }
    return out;
}

void sortByChange(std::vector<Suggestion> &list)
{
    std::stable_sort(list.begin(), list.end(), [](const Suggestion &a, const Suggestion &b) {
        return a.wholeGroove != b.wholeGroove ? b.wholeGroove : a.change < b.change;
    });
}

// Rows of `at` whose depth, or whose feed, is not the one of the same row of `now`.
void countMoves(const PlanRecord &now, const PlanRecord &at, const Variant &variant, Suggestion &s)
{
    const std::vector<PassRow> before = passRows(now, variant);
    auto differs = [](const CaptionRecord *a, const CaptionRecord *b) {
        return (a && a->value) != (b && b->value) || (a && a->value && *a->value != *b->value);
    };
    for (const PassRow &row : passRows(at, variant)) {
        const PassRow *old = nullptr;
        for (const PassRow &r : before)
            if (r.kind == row.kind)
                old = &r;
        s.depthsMoved += !old || differs(old->depth, row.depth);
        s.feedsMoved += !old || differs(old->feed, row.feed);
    }
}

Suggestion suggestion(const ProgramInfo &program, const Candidate &c, const std::string &to,
                      const PlanRecord &at)
{
    Suggestion s{c.field, c.name, c.text, to, passCount(at, *program.variant),
                 at.screen ? screenName(*at.screen) : std::string(), std::abs(std::log(*R(to) / c.value))};
    s.wholeGroove = c.field != "clamping" && c.upperCap == *R(to);
    return s;
}

// The nearest of the two directions' answers for an effect, or nothing.
std::optional<Suggestion> nearest(const ProgramInfo &program, Search &search, const Candidate &c,
                                  const Effect &effect)
{
    std::optional<Suggestion> best;
    double limit = kRange;
    for (int direction : {+1, -1}) {
        if (auto g = search.threshold(direction, effect, limit)) {
            const std::string to = search.text(*g);
            Suggestion s = suggestion(program, c, to, search.plan(to));
            if (!best || s.change < best->change) {
                limit = std::exp(s.change) * 1.0001;
                best = std::move(s);
            }
        }
    }
    return best;
}

} // namespace

int passCount(const PlanRecord &record, const Variant &variant)
{
    return torn::passCount(passRows(record, variant));
}

Answers whatIf(const ProgramInfo &program, const JobTexts &job, const PlanRecord &current)
{
    Answers a;
    if (current.outcome != Outcome::plan && current.outcome != Outcome::diagnostic)
        return a;
    a.plan = current.outcome == Outcome::plan;
    const int now = passCount(current, *program.variant);
    // The restrictions whose bound sets a row of the plan, each once.
    std::set<std::string> binding;
    for (const BoundRecord &b : current.bounds)
        if (!b.rows.empty())
            binding.insert(b.fields.begin(), b.fields.end());

    for (const Candidate &c : candidates(program, job)) {
        Search search(program, job, c, current);
        if (!a.plan) {
            if (auto s = nearest(program, search, c, [](const Shape &p) { return p.outcome == Outcome::plan; }))
                a.feasible.push_back(std::move(*s));
            continue;
        }
        auto fewer = [now](const Shape &p) { return p.outcome == Outcome::plan && p.passes < now; };
        if (auto s = nearest(program, search, c, fewer))
            a.savePass.push_back(std::move(*s));
        if (c.reading != Reading::restriction || !binding.count(c.field))
            continue;
        auto changed = [now](const Shape &p) { return p.outcome != Outcome::plan || p.passes != now; };
        const int tightening = c.isMaximum ? -1 : +1;
        const std::optional<Grid> t = search.threshold(tightening, changed, kRange);
        if (!t)
            continue;
        // The last value on the grid at which the count still holds, planned as that text.
        const Grid edge = t->step(-tightening);
        const double ev = edge.value();
        if (tightening > 0 ? ev < c.value : ev > c.value)
            continue;
        const std::string to = search.text(edge);
        const PlanRecord at = search.plan(to);
        if (changed(shapeOf(at, *program.variant)))
            continue;
        Suggestion s = suggestion(program, c, to, at);
        countMoves(current, at, *program.variant, s);
        a.slack.push_back(std::move(s));
    }

    if (program.hasClamping) {
        // The clamping has one other choice; it helps or it does not.
        JobTexts other = job;
        const bool doble = job.clamping == "doble";
        other.clamping = doble ? "simple" : "doble";
        const PlanRecord r = planJob(program, other);
        const int passes = passCount(r, *program.variant);
        Suggestion s{"clamping", "embridament", doble ? "doble" : "simple", other.clamping, passes,
                     r.screen ? screenName(*r.screen) : std::string(), std::numeric_limits<double>::infinity()};
        if (a.plan && r.outcome == Outcome::plan && passes < now)
            a.savePass.push_back(s);
        else if (!a.plan && r.outcome == Outcome::plan)
            a.feasible.push_back(s);
    }
    sortByChange(a.savePass);
    sortByChange(a.slack);
    sortByChange(a.feasible);
    return a;
}

std::string planPhrase(int n) { return (n == 0 ? "un pla d'" : "un pla de ") + passesPhrase(n); }

std::string valueName(const ProgramInfo &program, const Suggestion &s)
{
    const FieldInfo *f = s.field == "clamping" ? nullptr : program.field(s.field);
    if (!f || f->group == FieldGroup::Part)
        return s.name;
    return s.name + " (" + groupWords(f->group) + ")";
}

bool hasMargin(const Suggestion &s) { return R(s.to) != R(s.from); }

std::string slackPhrase(const Suggestion &s)
{
    std::string out = s.passes == 1 ? std::string("es manté 1 passada")
                                    : "es mantenen les " + passesPhrase(s.passes);
    if (s.depthsMoved == 0 && s.feedsMoved == 0)
        return out + (s.passes == 1 ? ", amb la mateixa profunditat i el mateix avanç"
                                    : ", amb les mateixes profunditats i avanços");
    auto count = [](int n, const char *one, const char *many) {
        return std::to_string(n) + " " + (n == 1 ? one : many);
    };
    std::string moved;
    if (s.depthsMoved > 0)
        moved = count(s.depthsMoved, "profunditat", "profunditats");
    if (s.feedsMoved > 0)
        moved += (moved.empty() ? "" : " i ") + count(s.feedsMoved, "avanç", "avanços");
    return out + (s.depthsMoved + s.feedsMoved == 1 ? "; canvia " : "; canvien ") + moved;
}

namespace {

enum class List { savePass, slack, feasible };

std::string itemText(const ProgramInfo &program, const Suggestion &s, List kind)
{
    const FieldInfo *f = s.field == "clamping" ? nullptr : program.field(s.field);
    const std::string unit = f && *f->unit ? std::string(" ") + f->unit : std::string();
    const std::string who = valueName(program, s);
    if (kind == List::slack) {
        // A job that stands on the edge itself has no margin: saying «fins a 7,1 (ara 7,1)» would
        // read as room to tighten.
        if (!hasMargin(s))
            return who + ": cap marge (ara " + s.from + unit + "); " + kNoMargin;
        return who + ": fins a " + s.to + unit + " (ara " + s.from + ") " + slackPhrase(s);
    }
    const std::string change = who + ": de " + s.from + " a " + s.to + unit;
    if (kind == List::feasible)
        return change + " → " + planPhrase(s.passes);
    return change + " → " + passesPhrase(s.passes);
}

TextList list(const ProgramInfo &program, const char *title, const std::vector<Suggestion> &items, List kind,
              std::size_t limit)
{
    TextList l{title, {}};
    for (std::size_t i = 0; i < items.size() && i < limit; ++i)
        l.items.push_back(itemText(program, items[i], kind));
    if (items.empty())
        l.items.push_back(kind == List::slack ? "no s'ha trobat cap marge" : "cap canvi d'una sola dada no hi ajuda");
    return l;
}

} // namespace

std::vector<TextList> textLists(const ProgramInfo &program, const Answers &a, std::size_t limit)
{
    if (!a.plan)
        return {list(program, "Per tenir un pla", a.feasible, List::feasible, limit)};
    return {list(program, "Per estalviar una passada", a.savePass, List::savePass, limit),
            list(program, "Marge abans que canviï el nombre de passades", a.slack, List::slack, limit)};
}

std::string textBlock(const ProgramInfo &program, const Answers &a)
{
    std::string out = "\nQUÈ CALDRIA\n";
    for (const TextList &l : textLists(program, a, std::numeric_limits<std::size_t>::max())) {
        out += "  " + l.title + ":\n";
        for (const std::string &item : l.items)
            out += "    " + item + "\n";
    }
    return out;
}

} // namespace torn::whatif
