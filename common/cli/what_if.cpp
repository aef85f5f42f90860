#include "what_if.h"

#include "notation.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <set>

namespace torn::whatif {

namespace {

// How far a value may move: a thousandfold either way. The coarse scan doubles or halves the value;
// the bisection then narrows the bracket until three significant digits can tell its ends apart.
constexpr double kRange = 1000;
constexpr double kScanStep = 2;
constexpr double kBracket = 1 + 2e-4;
// Steps of one unit of the third digit a rounded value may take to reach the exact edge.
constexpr int kWalk = 12;

// A value on the grid of three significant digits: n · 10^e with 100 <= n <= 999.
struct Grid {
    int n = 100;
    int e = 0;

    static Grid below(double x) // the largest grid value <= x (x > 0)
    {
        int e = int(std::floor(std::log10(x))) - 2;
        double n = std::floor(x / std::pow(10.0, e) + 1e-9);
        Grid g{int(n), e};
        g.normalise();
        return g;
    }
    static Grid above(double x) // the smallest grid value >= x
    {
        int e = int(std::floor(std::log10(x))) - 2;
        double n = std::ceil(x / std::pow(10.0, e) - 1e-9);
        Grid g{int(n), e};
        g.normalise();
        return g;
    }
    void normalise()
    {
        while (n > 999) { // 1000 · 10^e is 100 · 10^(e+1)
            n = (n + 9) / 10;
            ++e;
        }
        while (n < 100) {
            n *= 10;
            --e;
        }
    }
    Grid step(int direction) const // one unit of the third digit up (+1) or down (−1)
    {
        Grid g{n + direction, e};
        if (g.n > 999)
            g = {100, e + 1};
        else if (g.n < 100)
            g = {999, e - 1};
        return g;
    }
    // The text in the program's notation: decimal comma, no trailing zeros after it.
    std::string text() const
    {
        std::string digits = std::to_string(n);
        if (e >= 0)
            return digits + std::string(std::size_t(e), '0');
        std::string whole, fraction;
        const int point = int(digits.size()) + e; // digits before the comma
        if (point > 0) {
            whole = digits.substr(0, std::size_t(point));
            fraction = digits.substr(std::size_t(point));
        } else {
            whole = "0";
            fraction = std::string(std::size_t(-point), '0') + digits;
        }
        while (!fraction.empty() && fraction.back() == '0')
            fraction.pop_back();
        return fraction.empty() ? whole : whole + "," + fraction;
    }
};

enum class Reading { restriction, part };

struct Candidate {
    std::string field, name;
    Reading reading;
    std::string text; // now
    double value;     // now
    double upperCap;  // physical upper limit of the value (the tool no wider than the groove is long)
    bool isMaximum;   // a restriction's maximum: tightening lowers it
};

struct Probe {
    PlanRecord record;
    int passes = 0;
};

class Search {
public:
    Search(const ProgramInfo &program, const JobTexts &job, const Candidate &c)
        : m_program(program), m_job(job), m_c(c)
    {
    }

    Probe plan(const std::string &text)
    {
        m_job.fields[m_c.field] = text;
        Probe p{planJob(m_program, m_job), 0};
        p.passes = passCount(p.record, *m_program.variant);
        return p;
    }
    // The plan at `value` written with 15 significant digits, as the bisection's probes are.
    Probe planValue(double value) { return plan(W(value)); }

    // The grid value g nearest to now in `direction` with pred(g) and not pred(one unit nearer), or
    // nothing within the range. `limit` bounds the scan (a nearer answer already found elsewhere).
    std::optional<std::pair<Grid, Probe>> threshold(int direction, const std::function<bool(const Probe &)> &pred,
                                                     double limit)
    {
        const double v0 = m_c.value;
        const double end = std::min(direction > 0 ? std::min(v0 * limit, m_c.upperCap) : v0 / limit,
                                    std::numeric_limits<double>::max());
        if (direction > 0 ? end <= v0 : end >= v0)
            return std::nullopt;
        double miss = v0, hit = 0;
        bool found = false;
        for (double v = v0;;) {
            v = direction > 0 ? std::min(v * kScanStep, end) : std::max(v / kScanStep, end);
            if (pred(planValue(v))) {
                hit = v;
                found = true;
                break;
            }
            miss = v;
            if (v == end)
                break;
        }
        if (!found)
            return std::nullopt;
        while (std::max(hit / miss, miss / hit) > kBracket) {
            const double mid = std::sqrt(hit * miss);
            if (mid == hit || mid == miss)
                break;
            (pred(planValue(mid)) ? hit : miss) = mid;
        }
        // The rounded edge, then a short walk on the grid to the exact one.
        Grid g = direction > 0 ? Grid::above(hit) : Grid::below(hit);
        std::optional<Probe> at;
        for (int i = 0; i < kWalk && !at; ++i) {
            Probe p = plan(g.text());
            if (pred(p))
                at = std::move(p);
            else
                g = g.step(direction);
        }
        if (!at)
            return std::nullopt;
        for (int i = 0; i < kWalk; ++i) {
            const Grid nearer = g.step(-direction);
            const double nv = *R(nearer.text());
            if (direction > 0 ? nv <= v0 : nv >= v0)
                return std::make_pair(g, std::move(*at));
            Probe p = plan(nearer.text());
            if (!pred(p))
                return std::make_pair(g, std::move(*at));
            g = nearer;
            at = std::move(p);
        }
        // Every step nearer still had the effect: the edge could not be pinned down.
        return std::nullopt;
    }

private:
    const ProgramInfo &m_program;
    JobTexts m_job;
    const Candidate &m_c;
};

std::string textOf(const ProgramInfo &program, const JobTexts &job, const std::string &field)
{
    if (auto it = job.fields.find(field); it != job.fields.end())
        return it->second;
    const FieldInfo *f = program.field(field);
    return f ? f->startup : "";
}

std::vector<Candidate> candidates(const ProgramInfo &program, const JobTexts &job)
{
    std::vector<Candidate> out;
    const double inf = std::numeric_limits<double>::infinity();
    // The restrictions that take part in a limit; aumin (x11) and fumin (x13) take part in none.
    for (const char *field : {"x1", "x2", "x3", "x4", "x5", "x6", "x7", "x8", "x9", "x10", "x12"}) {
        const FieldInfo *f = program.field(field);
        const std::string text = textOf(program, job, field);
        if (!f || text.empty())
            continue; // no bound to move
        const std::optional<double> v = R(text);
        const std::string_view symbol = f->symbol;
        const bool isMaximum = symbol.size() > 3 && symbol.substr(symbol.size() - 3) == "max";
        // What grooving's dialogs write for a bound left empty is no bound either.
        if (!v || !(*v > 0) ||
            (program.variant->dialogsWriteNoBound && *v == (isMaximum ? kNoUpperBound : kNoLowerBound)))
            continue;
        out.push_back({field, f->symbol, Reading::restriction, text, *v, inf, isMaximum});
    }
    // The required roughness, both admissible deflections, the overhang and the tool's width.
    for (const FieldInfo &f : program.fields) {
        const std::string_view symbol = f.symbol;
        if (symbol != "Ra" && symbol != "δfinish" && symbol != "δrough" && symbol != "L" && symbol != "amplada")
            continue;
        const std::string text = textOf(program, job, f.name);
        const Entry entry = entryRule(text, EntryMode::Required);
        if (entry.kind != Entry::Accepted || !(entry.value > 0))
            continue;
        double cap = inf;
        if (symbol == "amplada") {
            // A tool wider than the groove is long is refused; as wide, it enters once.
            const Entry l = entryRule(textOf(program, job, "x22"), EntryMode::Required);
            if (l.kind != Entry::Accepted || !(l.value > 0))
                continue;
            cap = l.value;
        }
        out.push_back({f.name, f.symbol, Reading::part, entry.rewritten.value_or(text), entry.value, cap, false});
    }
    return out;
}

void sortByChange(std::vector<Suggestion> &list)
{
    std::stable_sort(list.begin(), list.end(),
                     [](const Suggestion &a, const Suggestion &b) { return a.change < b.change; });
}

Suggestion suggestion(const Candidate &c, const Grid &g, const Probe &p)
{
    const std::string to = g.text();
    return {c.field, c.name, c.text, to, p.passes,
            p.record.screen ? screenName(*p.record.screen) : std::string(), std::abs(std::log(*R(to) / c.value))};
}

// The nearest of the two directions' answers for an effect, or nothing.
std::optional<Suggestion> nearest(const ProgramInfo &program, const JobTexts &job, const Candidate &c,
                                  const std::function<bool(const Probe &)> &pred)
{
    Search search(program, job, c);
    std::optional<Suggestion> best;
    double limit = kRange;
    for (int direction : {+1, -1}) {
        if (auto t = search.threshold(direction, pred, limit)) {
            Suggestion s = suggestion(c, t->first, t->second);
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
    int n = 0;
    for (const PassRow &row : passRows(record, variant))
        if (row.kind != PlanRow::entry)
            n += row.count;
    return n;
}

Answers whatIf(const ProgramInfo &program, const JobTexts &job, const PlanRecord &current)
{
    Answers a;
    if (current.outcome != Outcome::plan && current.outcome != Outcome::diagnostic)
        return a;
    a.plan = current.outcome == Outcome::plan;
    const int now = passCount(current, *program.variant);
    const std::vector<Candidate> all = candidates(program, job);

    if (a.plan) {
        auto fewer = [now](const Probe &p) { return p.record.outcome == Outcome::plan && p.passes < now; };
        for (const Candidate &c : all)
            if (auto s = nearest(program, job, c, fewer))
                a.savePass.push_back(std::move(*s));
        // The restrictions whose bound sets a row of the plan, each once.
        std::set<std::string> binding;
        for (const BoundRecord &b : current.bounds)
            if (!b.rows.empty())
                binding.insert(b.fields.begin(), b.fields.end());
        auto changed = [now](const Probe &p) { return p.record.outcome != Outcome::plan || p.passes != now; };
        for (const Candidate &c : all) {
            if (c.reading != Reading::restriction || !binding.count(c.field))
                continue;
            const int tightening = c.isMaximum ? -1 : +1;
            Search search(program, job, c);
            auto t = search.threshold(tightening, changed, kRange);
            if (!t)
                continue;
            // The last value on the grid at which the count still holds, planned as that text.
            const Grid edge = t->first.step(-tightening);
            const double ev = *R(edge.text());
            if (tightening > 0 ? ev < c.value : ev > c.value)
                continue;
            Probe p = search.plan(edge.text());
            if (changed(p))
                continue;
            a.slack.push_back(suggestion(c, edge, p));
        }
    } else {
        auto plans = [](const Probe &p) { return p.record.outcome == Outcome::plan; };
        for (const Candidate &c : all)
            if (auto s = nearest(program, job, c, plans))
                a.feasible.push_back(std::move(*s));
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

std::string passesPhrase(int n)
{
    if (n == 0)
        return "una sola entrada de l'eina";
    return std::to_string(n) + (n == 1 ? " passada" : " passades");
}

std::string planPhrase(int n) { return (n == 0 ? "un pla d'" : "un pla de ") + passesPhrase(n); }

namespace {

std::string passesText(int n) { return passesPhrase(n); }

enum class List { savePass, slack, feasible };

std::string itemText(const ProgramInfo &program, const Suggestion &s, List kind)
{
    const FieldInfo *f = program.field(s.field);
    const std::string unit = f && *f->unit ? std::string(" ") + f->unit : std::string();
    const std::string who = f ? s.name + " (" + s.field + ")" : s.name;
    const std::string change = who + ": de " + s.from + " a " + s.to + unit;
    if (kind == List::slack)
        return who + ": fins a " + s.to + unit + " (ara " + s.from + ") " +
               (s.passes == 1 ? std::string("es manté 1 passada") : "es mantenen les " + passesText(s.passes));
    if (kind == List::feasible)
        return change + " → " + planPhrase(s.passes);
    return change + " → " + passesText(s.passes);
}

TextList list(const ProgramInfo &program, const char *title, const std::vector<Suggestion> &items, List kind,
              std::size_t limit)
{
    TextList l{title, {}};
    for (std::size_t i = 0; i < items.size() && i < limit; ++i)
        l.items.push_back(itemText(program, items[i], kind));
    if (items.empty())
        l.items.push_back(kind == List::slack ? "no s'ha trobat cap marge"
                                                            : "cap canvi d'una sola dada no hi ajuda");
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

std::vector<std::pair<QString, QStringList>> sheetLists(const ProgramInfo &program, const Answers &a)
{
    std::vector<std::pair<QString, QStringList>> out;
    for (const TextList &l : textLists(program, a, std::numeric_limits<std::size_t>::max())) {
        QStringList items;
        for (const std::string &item : l.items)
            items << QString::fromStdString(item);
        out.emplace_back(QString::fromStdString(l.title), items);
    }
    return out;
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
