#pragma once
// Catalan number notation: comma as decimal separator, full stop as grouping mark.
#include <optional>
#include <string>
#include <string_view>

namespace torn {

// R: the double a text denotes; nullopt when the text is not a number (N false).
std::optional<double> R(std::string_view text);
// N: numeric test, true exactly when R succeeds.
bool N(std::string_view text);
// W: display form, 15 significant digits in the style of %.15G with a decimal comma.
std::string W(double x);

// Result formats of the result screens.
enum class Pattern {
    Fixed5,     // "#0.00000"
    Fixed5Opt6, // "#0.00000#"
    Fixed2Opt3, // "#0.00#"
    Fixed3,     // "#0.000"
};
std::string format(double x, Pattern pattern);
// A count written as a whole number, no leading space.
std::string formatCount(int n);

enum class EntryMode { Optional, Required };

struct Entry {
    enum Kind { Accepted, Empty, Rejected };
    Kind kind = Rejected;
    double value = 0;
    std::optional<std::string> rewritten; // new text of the field, when the rule rewrites it
};

// The number-entry rule applied to a field's text exactly as the field holds it.
Entry entryRule(std::string_view text, EntryMode mode);

// Longest text the rule can count with its 16-bit positions.
inline constexpr std::size_t kMaxEntryLength = 32767;

} // namespace torn
