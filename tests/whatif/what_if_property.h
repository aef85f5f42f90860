#pragma once
// The what-if's property, checked from outside its search: random jobs of either program over many
// orders of magnitude, and a check that plans the values between the job's and each suggestion on a
// grid of its own (1 % steps, offset from any step the search takes). Shared by the what-if tests and
// `what_if_bench --property`, which runs it over thousands of jobs.
#include "notation.h"
#include "restrictions.h"
#include "what_if.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace torn::whatif::property {

// A number as a planner might type it: three significant digits, decimal comma, E notation where the
// C library's general form chooses it ("1,5E-05").
inline std::string typed(double x)
{
    char buf[32];
    std::string s(buf, std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, 3).ptr);
    for (char &c : s)
        c = c == '.' ? ',' : c == 'e' ? 'E' : c;
    return s;
}

// A random job: each restriction set or left empty (grooving's dialogs' no-bound values sometimes),
// the part's values log-uniform over their working ranges, and now and then a tiny or huge value.
inline JobTexts randomJob(const ProgramInfo &program, std::mt19937 &rng)
{
    std::uniform_real_distribution<double> unit(0, 1);
    auto logUniform = [&](double lo, double hi) { return std::pow(10.0, lo + (hi - lo) * unit(rng)); };
    static const char *const extremes[] = {"1E-300", "1E-105", "1E-10", "0,000001", "1E+20", "1E+300"};
    auto value = [&](double lo, double hi) -> std::string {
        if (unit(rng) < 0.04)
            return extremes[std::uniform_int_distribution<std::size_t>(0, std::size(extremes) - 1)(rng)];
        return typed(logUniform(lo, hi));
    };
    const bool grooving = program.hasClamping;
    JobTexts job;
    const bool sentinels = grooving && unit(rng) < 0.5;
    for (const RestrictionInfo &r : kRestrictionTable) {
        const bool maximum = r.upper;
        if (unit(rng) < 0.55) {
            job.fields[r.name] = sentinels ? (maximum ? "100000" : "1E-10") : "";
            continue;
        }
        job.fields[r.name] = r.limits == Limited::depth ? value(maximum ? -0.5 : -2, maximum ? 1.3 : 0)
                                                        : value(maximum ? -1.7 : -3, maximum ? 0 : -1);
    }
    job.fields["x14"] = value(1.8, 2.7);
    job.fields["x15"] = value(-3, -0.5);
    job.fields["x16"] = unit(rng) < 0.7 ? "210000" : value(4.5, 5.5);
    job.fields["x17"] = value(-1, 1.2);
    job.fields["x18"] = value(-2.5, 0);
    job.fields["x19"] = value(0.5, 2.5);
    if (grooving) {
        const double width = logUniform(0, 1.3);
        job.fields["x20"] = typed(width);
        job.fields["x21"] = value(-0.5, 1.5);
        job.fields["x22"] = unit(rng) < 0.1 ? typed(width) : typed(width * (1 + 9 * unit(rng)));
        job.fields["x23"] = value(2, 5);
        job.fields["x24"] = unit(rng) < 0.7 ? "220" : value(2, 2.6);
        job.clamping = unit(rng) < 0.5 ? "simple" : "doble";
    } else {
        job.fields["x20"] = value(-0.5, 1.3);
        job.fields["x21"] = value(2, 5);
        job.fields["x22"] = unit(rng) < 0.7 ? "220" : value(2, 2.6);
    }
    return job;
}

struct Report {
    int suggestions = 0;                // suggestions checked
    int narrow = 0;                     // intervals narrower than 1 % stepped over, which is allowed
    std::vector<std::string> faults;    // one line each
};

class Checker {
public:
    Checker(const ProgramInfo &program, const JobTexts &job, const PlanRecord &now)
        : m_program(program), m_job(job), m_now(passCount(now, *program.variant))
    {
    }

    void check(const Answers &a, Report &report)
    {
        for (const Suggestion &s : a.savePass)
            suggestion(s, Kind::savePass, report);
        for (const Suggestion &s : a.slack)
            suggestion(s, Kind::slack, report);
        for (const Suggestion &s : a.feasible)
            suggestion(s, Kind::feasible, report);
        // Every value a search covers and that has the effect over 1 % or more must be offered.
        for (const std::string &field : searched()) {
            const auto &list = a.plan ? a.savePass : a.feasible;
            if (std::none_of(list.begin(), list.end(), [&](const Suggestion &s) { return s.field == field; }))
                missing(field, a.plan ? Kind::savePass : Kind::feasible, report);
        }
    }

private:
    enum class Kind { savePass, slack, feasible };
    static constexpr double kStep = 1.01;
    static constexpr double kOffset = 1.0037; // off the search's own points

    PlanRecord plan(const std::string &field, const std::string &text)
    {
        JobTexts j = m_job;
        j.fields[field] = text;
        return planJob(m_program, j);
    }
    bool effect(const PlanRecord &r, Kind kind) const
    {
        const int n = passCount(r, *m_program.variant);
        switch (kind) {
        case Kind::savePass: return r.outcome == Outcome::plan && n < m_now;
        case Kind::slack: return r.outcome == Outcome::plan && n == m_now;
        case Kind::feasible: return r.outcome == Outcome::plan;
        }
        return false;
    }
    bool effectAt(const std::string &field, double v, Kind kind) { return effect(plan(field, W(v)), kind); }
    // Whether `want` holds on an interval around v at least 1 % wide (probed every 0,1 %).
    bool wide(const std::string &field, double v, Kind kind, bool want)
    {
        double lo = v, hi = v;
        for (int i = 0; i < 12 && effectAt(field, lo / 1.001, kind) == want; ++i)
            lo /= 1.001;
        for (int i = 0; i < 12 && effectAt(field, hi * 1.001, kind) == want; ++i)
            hi *= 1.001;
        return hi / lo >= kStep;
    }
    // Points from v0 towards `end` (exclusive), 1 % apart, offset from the search's.
    static std::vector<double> between(double v0, double end)
    {
        std::vector<double> out;
        const double r = end > v0 ? kStep : 1 / kStep;
        for (double v = v0 * (end > v0 ? kOffset : 1 / kOffset); end > v0 ? v < end : v > end; v *= r)
            out.push_back(v);
        return out;
    }
    // The value one unit of the third significant digit from v towards `towards` (v itself past it).
    static double unitNearer(double v, double towards)
    {
        const double unit = std::pow(10.0, std::floor(std::log10(v) + 1e-12) - 2);
        const double n = std::round(v / unit) + (towards > v ? 1 : -1);
        const double out = *R(W(n * unit));
        return towards > v ? std::min(out, towards) : std::max(out, towards);
    }
    void fault(Report &report, const std::string &what) { report.faults.push_back(m_program.name + (": " + what)); }

    void suggestion(const Suggestion &s, Kind kind, Report &report)
    {
        ++report.suggestions;
        const std::string label = s.field + " " + s.from + " → " + s.to;
        if (s.field == "clamping") {
            JobTexts j = m_job;
            j.clamping = s.to;
            if (!effect(planJob(m_program, j), kind))
                fault(report, label + ": the other clamping does not have the effect");
            return;
        }
        const double v0 = *R(s.from), vt = *R(s.to);
        const PlanRecord at = plan(s.field, s.to);
        if (!effect(at, kind) || passCount(at, *m_program.variant) != s.passes)
            fault(report, label + ": planned as its text, it does not do what it says");
        if (kind == Kind::slack) {
            // Every value between the job's and the slack value keeps the count.
            for (double v : between(v0, vt))
                if (!effectAt(s.field, v, kind)) {
                    if (wide(s.field, v, kind, false))
                        fault(report, label + ": the count changes at " + W(v));
                    else
                        ++report.narrow;
                    break;
                }
            return;
        }
        // Nothing nearer has the effect, in either direction, down to the value one unit of the third
        // significant digit nearer than the suggestion (what lies between the two has no text of three
        // digits).
        const double d = std::max(vt / v0, v0 / vt);
        const double nearer = unitNearer(vt, v0);
        if (nearer != v0 && effectAt(s.field, nearer, kind))
            fault(report, label + ": " + W(nearer) + " is nearer and works");
        for (double end : {nearer, vt > v0 ? v0 / d : v0 * d})
            for (double v : between(v0, end))
                if (effectAt(s.field, v, kind)) {
                    if (wide(s.field, v, kind, true))
                        fault(report, label + ": " + W(v) + " is nearer and works");
                    else
                        ++report.narrow;
                    return;
                }
    }

    // The fields the what-if searches for this job.
    std::vector<std::string> searched() const
    {
        std::vector<std::string> out;
        for (const char *field : {"x1", "x2", "x3", "x4", "x5", "x6", "x7", "x8", "x9", "x10", "x12"}) {
            const auto it = m_job.fields.find(field);
            const std::optional<double> v = it == m_job.fields.end() ? std::nullopt : R(it->second);
            if (v && *v >= 1e-300 && *v <= 1e300 && *v != kNoUpperBound && *v != kNoLowerBound)
                out.push_back(field);
        }
        for (const FieldInfo &f : m_program.fields) {
            const std::string_view symbol = f.symbol;
            if (symbol == "Ra" || symbol == "δfinish" || symbol == "δrough" || symbol == "L" || symbol == "amplada")
                if (const Entry e = entryRule(text(f.name), EntryMode::Required);
                    e.kind == Entry::Accepted && e.value >= 1e-300 && e.value <= 1e300)
                    out.push_back(f.name);
        }
        return out;
    }
    std::string text(const std::string &field) const
    {
        const auto it = m_job.fields.find(field);
        return it != m_job.fields.end() ? it->second : m_program.field(field)->startup;
    }

    void missing(const std::string &field, Kind kind, Report &report)
    {
        const double v0 = entryRule(text(field), EntryMode::Required).value;
        double cap = 1e300;
        if (field == "x20" && m_program.hasClamping) {
            cap = entryRule(text("x22"), EntryMode::Required).value;
            if (cap > v0 && effectAt(field, cap, kind))
                fault(report, field + " " + text(field) + ": " + W(cap) + " (as wide as the groove) works, not offered");
        }
        for (double end : {std::min(v0 * 1000, cap), std::max(v0 / 1000, 1e-300)})
            for (double v : between(v0, end))
                if (effectAt(field, v, kind)) {
                    if (wide(field, v, kind, true))
                        fault(report, field + " " + text(field) + ": " + W(v) + " works, not offered");
                    else
                        ++report.narrow;
                    break;
                }
    }

    const ProgramInfo &m_program;
    JobTexts m_job;
    int m_now;
};

} // namespace torn::whatif::property
