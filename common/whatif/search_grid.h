#pragma once
// The grid and the digest the what-if and the staircase search with, so that both find an edge at the
// very same value. Internal to the what-if library.
#include "plan_record.h"
#include "restrictions.h"
#include "variant.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <string>
#include <utility>
#include <vector>

namespace torn::whatif::detail {

// The scan moves by kCoarse; where the plans at two neighbouring points differ in shape (outcome,
// screen, rows, what set each value and bound, the order of the bounds), or where a count between
// them could reach the effect, it plans the points between until neighbours are within kFine: no
// interval wider than about 1 % on which an effect holds is stepped over. The bisection then narrows
// the bracket until three significant digits can tell its ends apart. Every loop has its bound, so
// a search ends after a bounded number of plans whatever the texts.
constexpr double kCoarse = 2;
constexpr double kFine = 1.01;
constexpr double kBracket = 1 + 2e-4;
constexpr int kBisections = 64;
// Steps of one unit of the third digit a rounded value may take to reach the exact edge.
constexpr int kWalk = 12;
// The values the search moves through: three significant digits stay exact and every power of ten
// stays a normal double here; a value outside has no room to search and no suggestion.
constexpr double kLowest = 1e-300, kHighest = 1e300;
// A decimal form longer than this is written in E notation ("7,32E-99").
constexpr std::size_t kLongDecimal = 12;

// A value on the grid of three significant digits: n · 10^e with 100 <= n <= 999. Built from the
// double's own decimal digits, never by dividing by a power of ten, which underflows near zero.
struct Grid {
    int n = 100;
    int e = 0;

    double value() const
    {
        const std::string s = std::to_string(n) + "e" + std::to_string(e);
        double v = 0;
        std::from_chars(s.data(), s.data() + s.size(), v);
        return v;
    }
    static Grid nearest(double x) // x > 0, finite
    {
        char buf[32];
        const auto end = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 2).ptr;
        // "d.dde±X…"
        Grid g{(buf[0] - '0') * 100 + (buf[2] - '0') * 10 + (buf[3] - '0'), 0};
        std::from_chars(buf[5] == '+' ? buf + 6 : buf + 5, end, g.e);
        g.e -= 2;
        return g;
    }
    static Grid below(double x) // the largest grid value <= x
    {
        Grid g = nearest(x);
        if (g.value() > x)
            g = g.step(-1);
        return g;
    }
    static Grid above(double x) // the smallest grid value >= x
    {
        Grid g = nearest(x);
        if (g.value() < x)
            g = g.step(+1);
        return g;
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
    // The text in the program's notation: decimal comma, no trailing zeros after it; in E notation
    // when asked or when the decimal form would be long.
    std::string text(bool eNotation) const
    {
        const std::string digits = std::to_string(n);
        std::string decimal;
        if (e >= 0) {
            decimal = digits + std::string(std::size_t(e), '0');
        } else {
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
            decimal = fraction.empty() ? whole : whole + "," + fraction;
        }
        if (!eNotation && decimal.size() <= kLongDecimal)
            return decimal;
        // As the windows write a computed value: "1E-05", "7,32E-99", "1,5E+20".
        std::string mantissa = digits.substr(0, 1) + "," + digits.substr(1);
        while (mantissa.back() == '0')
            mantissa.pop_back();
        if (mantissa.back() == ',')
            mantissa.pop_back();
        const int exponent = e + 2;
        const std::string magnitude = std::to_string(std::abs(exponent));
        return mantissa + "E" + (exponent < 0 ? "-" : "+") + (magnitude.size() < 2 ? "0" : "") + magnitude;
    }
};

// What the searches ask of a plan, and a digest of its shape: two plans of one shape took the same
// steps, so an effect that differs between two points shows as a change of shape between them.
struct Shape {
    Outcome outcome = Outcome::error;
    int passes = 0;
    std::uint64_t digest = 0;
};

class Digest {
public:
    void add(std::uint64_t x)
    {
        m_h ^= x + 0x9e3779b97f4a7c15ull + (m_h << 6) + (m_h >> 2);
        m_h *= 0xff51afd7ed558ccdull;
    }
    void add(const std::string &s)
    {
        add(s.size());
        for (unsigned char c : s)
            add(c);
    }
    void add(const Reason &r)
    {
        add(std::uint64_t(r.cause) | std::uint64_t(r.detail) << 8 | std::uint64_t(r.at) << 16 |
            std::uint64_t(r.from) << 24 | std::uint64_t(r.thickness) << 32 |
            std::uint64_t(std::uint8_t(r.row)) << 40 | std::uint64_t(std::uint8_t(r.column)) << 48);
        add(std::uint64_t(r.bounds) | std::uint64_t(r.restrictions) << 16 | std::uint64_t(r.fields) << 32);
    }
    std::uint64_t value() const { return m_h; }

private:
    std::uint64_t m_h = 0;
};

inline Shape shapeOf(const PlanRecord &r, const Variant &variant)
{
    Shape s{r.outcome, 0, 0};
    Digest d;
    d.add(std::uint64_t(r.outcome) << 8 | (r.screen ? std::uint64_t(*r.screen) + 1 : 0));
    d.add(r.diagnostic);
    d.add(r.field);
    d.add(r.conflicts.size());
    const std::vector<PassRow> rows = passRows(r, variant);
    for (const PassRow &row : rows)
        d.add(std::uint64_t(row.kind));
    s.passes = torn::passCount(rows);
    for (const CaptionRecord &c : r.captions)
        if (c.row != PlanRow::none) {
            d.add(std::uint64_t(c.row) << 8 | std::uint64_t(c.quantity));
            d.add(c.reason);
        }
    // The order of the bounds of each unit, the depth to machine among the depths: a diagnostic is a
    // relation between them broken, and another relation broken shows as another order.
    std::vector<std::pair<double, int>> order[3];
    for (const BoundRecord &b : r.bounds) {
        d.add(std::uint64_t(b.bound));
        d.add(b.reason);
        const BoundDimension dimension = boundDimension(b.bound);
        order[dimension == BoundDimension::depth ? 0 : dimension == BoundDimension::feed ? 1 : 2].emplace_back(
            b.value, int(b.bound));
    }
    if (const std::optional<double> depth = r.input(fieldName(variant.depthField)))
        order[0].emplace_back(*depth, kBoundCount);
    for (auto &values : order) {
        std::sort(values.begin(), values.end());
        for (std::size_t i = 0; i < values.size(); ++i)
            d.add(std::uint64_t(values[i].second) << 1 |
                  (i + 1 < values.size() && values[i].first == values[i + 1].first));
    }
    s.digest = d.value();
    return s;
}

// The part's inputs the what-if moves besides the restrictions: the required roughness, both admissible
// deflections, the overhang and the tool's width.
inline bool isMovedPartInput(std::string_view symbol)
{
    return symbol == "Ra" || symbol == "δfinish" || symbol == "δrough" || symbol == "L" || symbol == "amplada";
}

} // namespace torn::whatif::detail
