// Number notation against arbitrary text: reading, numeric test, writing, the entry rule and
// the result formats must agree with one another and never produce nan, inf or a crash.
#include "notation.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

using namespace torn;

namespace {

[[noreturn]] void fail(const char *what, std::string_view text)
{
    std::fprintf(stderr, "notation_fuzz: %s\ninput (%zu chars): %.*s\n", what, text.size(),
                 static_cast<int>(text.size() > 200 ? 200 : text.size()), text.data());
    std::abort();
}

void check(bool ok, const char *what, std::string_view text)
{
    if (!ok)
        fail(what, text);
}

bool digit(char c) { return c >= '0' && c <= '9'; }

// The grammar of the notation, written independently of the reader: blanks, sign, digits with
// grouping stops and at most one decimal comma, an optional exponent, blanks. Returns the value
// through the C library (strtod, C locale), or nullopt when the text is not a number or its
// value does not fit in a double.
std::optional<double> reference(std::string_view t)
{
    std::size_t i = 0, n = t.size();
    while (i < n && t[i] == ' ')
        ++i;
    while (n > i && t[n - 1] == ' ')
        --n;
    std::string c;
    if (i < n && (t[i] == '+' || t[i] == '-'))
        c.push_back(t[i++]);
    bool anyDigit = false, comma = false;
    for (; i < n && (digit(t[i]) || t[i] == '.' || t[i] == ','); ++i) {
        if (t[i] == '.')
            continue;
        if (t[i] == ',') {
            if (comma)
                return std::nullopt;
            comma = true;
            c.push_back('.');
        } else {
            anyDigit = true;
            c.push_back(t[i]);
        }
    }
    if (!anyDigit)
        return std::nullopt;
    if (i < n && (t[i] == 'e' || t[i] == 'E')) {
        c.push_back('e');
        ++i;
        if (i < n && (t[i] == '+' || t[i] == '-'))
            c.push_back(t[i++]);
        if (i >= n || !digit(t[i]))
            return std::nullopt;
        for (; i < n && digit(t[i]); ++i)
            c.push_back(t[i]);
    }
    if (i != n)
        return std::nullopt;
    errno = 0;
    char *end = nullptr;
    double v = std::strtod(c.c_str(), &end);
    if (end != c.c_str() + c.size())
        return std::nullopt;
    if (!std::isfinite(v))
        return std::nullopt;
    return v;
}

// x rounded to 15 significant digits, as the C library rounds it; nullopt when that overflows.
std::optional<double> round15(double x)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", x);
    double r = std::strtod(buf, nullptr);
    if (!std::isfinite(r))
        return std::nullopt;
    return r;
}

bool sameDouble(double a, double b) { return a == b && std::signbit(a) == std::signbit(b); }

// "-?(0|[1-9][0-9]*),d{fixed}d?" with the optional last decimal only when it is not zero.
bool wellFormed(const std::string &s, int fixed, bool optional)
{
    std::size_t i = 0;
    if (i < s.size() && s[i] == '-')
        ++i;
    std::size_t intStart = i;
    while (i < s.size() && digit(s[i]))
        ++i;
    std::size_t intLen = i - intStart;
    if (intLen == 0 || (intLen > 1 && s[intStart] == '0'))
        return false;
    if (i >= s.size() || s[i] != ',')
        return false;
    ++i;
    std::size_t frac = s.size() - i;
    for (std::size_t j = i; j < s.size(); ++j)
        if (!digit(s[j]))
            return false;
    if (frac == static_cast<std::size_t>(fixed))
        return true;
    return optional && frac == static_cast<std::size_t>(fixed) + 1 && s.back() != '0';
}

void checkFormat(double x, std::string_view origin)
{
    struct P {
        Pattern p;
        int fixed;
        bool optional;
    };
    static const P patterns[] = {{Pattern::Fixed5, 5, false},
                                 {Pattern::Fixed5Opt6, 5, true},
                                 {Pattern::Fixed2Opt3, 2, true},
                                 {Pattern::Fixed3, 3, false}};
    for (const P &p : patterns) {
        std::string s = format(x, p.p);
        check(wellFormed(s, p.fixed, p.optional), ("format: malformed " + s).c_str(), origin);
        // A minus sign exactly in front of a negative value, also one that rounds to zero; a negative
        // zero is no negative value.
        check((s[0] == '-') == (x < 0), "format: sign", origin);
        auto back = R(s);
        // Near the top of the range the 15 digits shown can exceed the largest double.
        check(back.has_value() || !round15(x), "format: unreadable", origin);
        if (!back)
            continue;
        int decimals = p.optional ? p.fixed + 1 : p.fixed;
        double tolerance = 0.5 * std::pow(10.0, -decimals) * (1 + 1e-9) + std::fabs(x) * 1e-14;
        check(std::fabs(*back - x) <= tolerance, ("format: value off " + s).c_str(), origin);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);

    const std::optional<double> r = R(text);
    check(N(text) == r.has_value(), "N and R disagree", text);
    if (r)
        check(std::isfinite(*r), "R gave a non-finite value", text);

    const std::optional<double> ref = reference(text);
    check(r.has_value() == ref.has_value(), r ? "R accepts a text the grammar refuses"
                                              : "R refuses a number of the grammar",
          text);
    if (r)
        check(sameDouble(*r, *ref), "R differs from the correctly rounded value", text);

    if (r) {
        const std::string w = W(*r);
        const std::optional<double> back = R(w);
        const std::optional<double> expected = round15(*r);
        if (expected) {
            check(back.has_value(), "R(W(x)) refused", text);
            check(*back == *expected, ("R(W(x)) is not x to 15 digits: " + w).c_str(), text);
        }
        checkFormat(*r, text);
    }

    for (EntryMode mode : {EntryMode::Optional, EntryMode::Required}) {
        const Entry e = entryRule(text, mode);
        if (e.kind == Entry::Empty)
            check(mode == EntryMode::Optional && text.empty(), "entry rule: empty outside optional mode", text);
        if (e.kind != Entry::Accepted)
            continue;
        check(text.size() <= kMaxEntryLength, "entry rule: accepted an overlong text", text);
        check(r.has_value() && text != "0", "entry rule: accepted a text that is not a number", text);
        check(std::isfinite(e.value), "entry rule: non-finite value", text);
        if (e.rewritten) {
            auto again = R(*e.rewritten);
            check(again && std::isfinite(*again), "entry rule: rewritten text unreadable", text);
        }
    }

    // The same bytes as a double: format and W of every finite double, subnormals included.
    if (size >= sizeof(double)) {
        double x;
        std::memcpy(&x, data, sizeof x);
        if (std::isfinite(x)) {
            checkFormat(x, text.substr(0, sizeof x));
            const std::optional<double> expected = round15(x);
            const std::optional<double> back = R(W(x));
            if (expected)
                check(back && *back == *expected, "R(W(x)) is not x to 15 digits (raw double)", text);
        }
    }
    return 0;
}
