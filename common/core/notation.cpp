/*
 * Converts between numbers and the text of the screens, with a comma for decimals and full stops
 * as grouping marks. normalise() rewrites a text as a plain C numeral, R() has from_chars evaluate
 * it, and N() and entryRule() build on R(), so the grammar lives in one place. In the other
 * direction W() prints up to 15 significant digits, while format() rounds those digits in decimal
 * through roundDecimal(). to_chars and from_chars ignore the locale, so the system's settings
 * cannot change the result.
 */
#include "notation.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace torn {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Parses the accepted grammar and builds a plain C-style numeral ("-123.45e6") for from_chars.
std::optional<std::string> normalise(std::string_view t, long long *decimalMagnitude)
{
    std::size_t i = 0, n = t.size();
    while (i < n && t[i] == ' ')
        ++i;
    while (n > i && t[n - 1] == ' ')
        --n;
    std::string out;
    // from_chars takes no leading plus, so a plus is skipped while a minus is copied.
    if (i < n && (t[i] == '+' || t[i] == '-')) {
        if (t[i] == '-')
            out.push_back('-');
        ++i;
    }
    bool anyDigit = false, comma = false;
    long long intDigits = 0;   // significant digits before the comma
    long long leadingZerosAfterComma = 0;
    bool seenNonZero = false;
    // Traced with "1.234,5": the full stop is dropped and the comma becomes a point, which gives
    // "1234.5" with intDigits 4. Leading zeros are copied but not counted, so "007" has intDigits
    // 1.
    for (; i < n; ++i) {
        char c = t[i];
        if (isDigit(c)) {
            anyDigit = true;
            out.push_back(c);
            if (!comma) {
                if (c != '0' || seenNonZero) {
                    seenNonZero = true;
                    ++intDigits;
                }
            } else if (!seenNonZero) {
                if (c == '0')
                    ++leadingZerosAfterComma;
                else
                    seenNonZero = true;
            }
        } else if (c == '.') {
            continue; // grouping mark
        } else if (c == ',') {
            if (comma)
                return std::nullopt;
            comma = true;
            out.push_back('.');
        } else {
            break;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    long long exponent = 0;
    if (i < n && (t[i] == 'E' || t[i] == 'e')) {
        ++i;
        bool neg = false;
        if (i < n && (t[i] == '+' || t[i] == '-')) {
            neg = t[i] == '-';
            ++i;
        }
        if (i >= n || !isDigit(t[i]))
            return std::nullopt;
        std::string expDigits;
        for (; i < n && isDigit(t[i]); ++i)
            if (t[i] != '0' || !expDigits.empty()) // leading zeros say nothing about the size
                expDigits.push_back(t[i]);
        // Saturate: anything this large is out of range either way.
        exponent = expDigits.size() > 9 ? 1000000000LL : expDigits.empty() ? 0 : std::atoll(expDigits.c_str());
        if (neg)
            exponent = -exponent;
        out.push_back('e');
        out += std::to_string(exponent);
    }
    if (i != n)
        return std::nullopt;
    // Unless the exponent was saturated, a non-zero number has 10^(m-1) <= |x| < 10^m for its
    // magnitude m: "123" gives 3 and "0,001e2" gives -2 + 2 = 0. It tells R() which side a number
    // fell off when from_chars reports it out of range.
    if (decimalMagnitude)
        *decimalMagnitude = seenNonZero ? (intDigits > 0 ? intDigits : -leadingZerosAfterComma) + exponent
                                        : std::numeric_limits<long long>::min();
    return out;
}

} // namespace

std::optional<double> R(std::string_view text)
{
    long long magnitude = 0;
    auto numeral = normalise(text, &magnitude);
    if (!numeral)
        return std::nullopt;
    double value = 0;
    const char *first = numeral->data();
    const char *last = first + numeral->size();
    bool negative = *first == '-';
    auto [ptr, ec] = std::from_chars(first, last, value);
    // from_chars reports overflow and underflow with the same code and leaves value untouched. The
    // magnitude separates them: "1E400" has 401 and is refused, "1E-400" has -399 and becomes zero
    // with the sign of the text.
    if (ec == std::errc::result_out_of_range) {
        // Too small is zero; too large is not a number the system can hold.
        if (magnitude > 0)
            return std::nullopt;
        return negative ? -0.0 : 0.0;
    }
    if (ec != std::errc() || ptr != last || !std::isfinite(value))
        return std::nullopt;
    return value;
}

bool N(std::string_view text) { return R(text).has_value(); }

std::string W(double x)
{
    // Catches -0.0 too, which to_chars would print with a sign.
    if (x == 0)
        return "0";
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, 15);
    std::string s(buf, res.ptr);
    for (char &c : s) {
        if (c == '.')
            c = ',';
        else if (c == 'e')
            c = 'E';
    }
    return s;
}

namespace {

// Decimal digits of |x| in its 15-significant-digit form, rounded half away from zero
// to `decimals` places. Returns the integer and fraction digit strings.
void roundDecimal(double x, int decimals, std::string &intPart, std::string &fracPart)
{
    // x must be finite, because the text is split at its exponent, which "inf" and "nan" lack.
    // Rounding starts from 15 decimal digits instead of the binary value, so 1.0005 at three
    // decimals has the digits 1000|5 and goes up to 1.001.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific, 14);
    std::string s(buf, res.ptr); // d.dddddddddddddde±XX
    auto epos = s.find('e');
    std::string mant = s.substr(0, 1) + s.substr(2, epos - 2);
    int exp10 = std::atoi(s.c_str() + epos + 1);
    // digits: value = 0.mant * 10^(exp10+1); position of the decimal point after (exp10+1) digits
    int pointPos = exp10 + 1;
    std::string digits;
    // A value below 1 gets its zeros written out: 0.08 has exp10 -2, so two zeros go before the
    // mantissa and the point sits after the first. That zero also takes up a carry, as 0.9996 at
    // three decimals turns 0999 into 1000.
    if (pointPos <= 0) {
        digits = std::string(static_cast<std::size_t>(-pointPos) + 1, '0') + mant; // leading "0" + zeros
        pointPos = 1;
    } else {
        digits = mant;
        if (static_cast<int>(digits.size()) < pointPos)
            digits.append(static_cast<std::size_t>(pointPos) - digits.size(), '0');
    }
    int keep = pointPos + decimals;
    if (static_cast<int>(digits.size()) < keep)
        digits.append(static_cast<std::size_t>(keep) - digits.size(), '0');
    bool roundUp = static_cast<int>(digits.size()) > keep && digits[static_cast<std::size_t>(keep)] >= '5';
    digits.resize(static_cast<std::size_t>(keep));
    if (roundUp) {
        int i = keep - 1;
        for (; i >= 0; --i) {
            if (digits[static_cast<std::size_t>(i)] == '9') {
                digits[static_cast<std::size_t>(i)] = '0';
            } else {
                ++digits[static_cast<std::size_t>(i)];
                break;
            }
        }
        // The carry ran past the first digit, so the number grows by one place: 9.9996 at three
        // decimals turns 9999 into 0000, then 10000 with the point after two digits.
        if (i < 0) {
            digits.insert(digits.begin(), '1');
            ++pointPos;
        }
    }
    intPart = digits.substr(0, static_cast<std::size_t>(pointPos));
    fracPart = digits.substr(static_cast<std::size_t>(pointPos));
    std::size_t nz = intPart.find_first_not_of('0');
    intPart = nz == std::string::npos ? "0" : intPart.substr(nz);
}

} // namespace

std::string format(double x, Pattern pattern)
{
    int decimals = 5;
    bool optionalLast = false;
    switch (pattern) {
    case Pattern::Fixed5: decimals = 5; break;
    case Pattern::Fixed5Opt6: decimals = 6; optionalLast = true; break;
    case Pattern::Fixed2Opt3: decimals = 3; optionalLast = true; break;
    case Pattern::Fixed3: decimals = 3; break;
    }
    std::string ip, fp;
    roundDecimal(x, decimals, ip, fp);
    if (optionalLast && fp.back() == '0')
        fp.pop_back();
    // A negative value keeps its sign even where it rounds to zero; a negative zero has none.
    std::string out = x < 0 ? "-" : "";
    return out + ip + "," + fp;
}

std::string formatCount(int n) { return std::to_string(n); }

Entry entryRule(std::string_view t, EntryMode mode)
{
    Entry e;
    if (t.size() > kMaxEntryLength)
        return e;
    auto r = R(t);
    if (!r) {
        if (mode == EntryMode::Optional && t.empty())
            e.kind = Entry::Empty;
        return e;
    }
    // Compares the text, not the value: "0" is refused while "0,0" passes with value 0.
    if (t == "0")
        return e;
    auto p1 = t.find('.');
    if (p1 == std::string_view::npos) {
        e.kind = Entry::Accepted;
        e.value = *r;
        return e;
    }
    // A single full stop acts as a decimal point, although R() dropped it: "1.5" reads as 15, is
    // divided by 10^1 and rewritten as "1,5". With a second one the text is rejected.
    if (t.find('.', p1 + 1) != std::string_view::npos)
        return e;
    // Every character after the full stop counts as a decimal place.
    double scale = std::pow(10.0, static_cast<double>(t.size() - (p1 + 1)));
    if (!std::isfinite(scale))
        return e;
    e.kind = Entry::Accepted;
    e.value = *r / scale;
    e.rewritten = W(e.value);
    return e;
}

} // namespace torn
