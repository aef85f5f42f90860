/*
 * Fixes how numbers are read from typed text and written back with a decimal comma. entryRule
 * judges a field and may hand back a rewritten text; R and N read a text directly, and W and
 * format write one. The full stop is the trap: entryRule takes "2.5" as 2.5 and rewrites it to
 * "2,5", while R drops the stop and reads 25. Most checks are tables of exact texts, so a changed
 * digit, sign or separator shows up.
 */
#include "notation.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace torn;

namespace {

struct RuleCase {
    const char *tag;
    const char *text;
    EntryMode mode;
    Entry::Kind kind;
    // Compared only for accepted entries; the 0 in rejected and empty rows is a filler.
    double value;
    const char *rewritten; // nullptr: text not changed
};

const auto Req = EntryMode::Required;
const auto Opt = EntryMode::Optional;

// Zero depends on the spelling: the bare text "0" is rejected, yet "0.0", "00" and "0,0" are
// accepted with value 0. Only texts with a full stop are rewritten, and the rewriting also
// normalises them: "1.10" becomes "1,1" and ".5" becomes "0,5". In optional mode only a truly
// empty text counts as empty; a blank is rejected.
TEST(Notation, EntryRuleAcceptsRewritesOrRejects)
{
    const RuleCase cases[] = {
        {"full stop becomes a comma", "2.5", Req, Entry::Accepted, 2.5, "2,5"},
        {"comma text is kept", "2,5", Req, Entry::Accepted, 2.5, nullptr},
        {"trailing zero dropped", "1.10", Req, Entry::Accepted, 1.1, "1,1"},
        {"trailing full stop", "5.", Req, Entry::Accepted, 5, "5"},
        {"leading full stop", ".5", Req, Entry::Accepted, 0.5, "0,5"},
        {"negative passes", "-3", Req, Entry::Accepted, -3, nullptr},
        {"the text 0 is rejected", "0", Req, Entry::Rejected, 0, nullptr},
        {"0.0 is zero", "0.0", Req, Entry::Accepted, 0, "0"},
        {"00 is zero", "00", Req, Entry::Accepted, 0, nullptr},
        {"0,0 is zero", "0,0", Req, Entry::Accepted, 0, nullptr},
        {"second full stop", "1.2.3", Req, Entry::Rejected, 0, nullptr},
        {"not a number", "abc", Req, Entry::Rejected, 0, nullptr},
        {"empty required", "", Req, Entry::Rejected, 0, nullptr},
        {"empty optional", "", Opt, Entry::Empty, 0, nullptr},
        {"blank optional is not empty", " ", Opt, Entry::Rejected, 0, nullptr},
        {"blanks and sign", "  +12,5 ", Req, Entry::Accepted, 12.5, nullptr},
        {"exponent", "1,5E3", Req, Entry::Accepted, 1500, nullptr},
        {"written no-bound value", "1E-10", Req, Entry::Accepted, 1e-10, nullptr},
        {"beyond a double", "1E400", Req, Entry::Rejected, 0, nullptr},
        {"below the smallest double is zero", "1E-400", Req, Entry::Accepted, 0, nullptr},
        {"two commas", "1,2,3", Req, Entry::Rejected, 0, nullptr},
        {"twelve and a half", "12.5", Req, Entry::Accepted, 12.5, "12,5"},
        {"typical deflection", "0.016", Req, Entry::Accepted, 0.016, "0,016"},
    };
    for (const RuleCase &c : cases) {
        Entry e = entryRule(c.text, c.mode);
        // Stops the table at the first wrong kind, as the value and rewritten text mean nothing
        // after that.
        ASSERT_EQ(e.kind, c.kind) << c.tag;
        if (c.kind == Entry::Accepted) {
            EXPECT_EQ(e.value, c.value) << c.tag;
        }
        if (c.rewritten) {
            // value_or prints a readable marker if no rewriting took place, where dereferencing an
            // empty optional would be undefined.
            EXPECT_EQ(e.rewritten.value_or("<unchanged>"), c.rewritten) << c.tag;
        } else {
            EXPECT_FALSE(e.rewritten.has_value()) << c.tag;
        }
    }
}

TEST(Notation, ScalingThatOverflowsIsRejected)
{
    // The digits read as 1, and a full stop followed by 400 places asks for a scale of 1E400.
    std::string t = "." + std::string(399, '0') + "1";
    // R ignores the full stop, leaving 399 zeros and a 1, so the digits alone are harmless and the
    // rejection below comes from the scaling.
    ASSERT_EQ(R(t), 1);
    EXPECT_EQ(entryRule(t, EntryMode::Required).kind, Entry::Rejected);
    // 299 zeros and a 1 make 300 places; 1E300 still fits in a double, so this one is accepted.
    std::string shortEnough = "." + std::string(299, '0') + "1";
    Entry e = entryRule(shortEnough, EntryMode::Required);
    ASSERT_EQ(e.kind, Entry::Accepted);
    // Compared exactly with the quotient, since the literal 1e-300 need not be the same double.
    EXPECT_EQ(e.value, 1 / 1e300);
    EXPECT_EQ(e.rewritten, "1E-300");
}

TEST(Notation, TextsLongerThanTheRuleCanCountAreRejected)
{
    std::string t(32768, '1');
    // Zeros, because 32767 ones would exceed a double and be refused for their size instead of
    // their length.
    EXPECT_TRUE(N(std::string(32767, '0')));
    EXPECT_EQ(entryRule(t, EntryMode::Required).kind, Entry::Rejected);
}

// The EXPECT_FALSE lines test that no value came back, not that it is zero. "." has no digit, "E5"
// no mantissa, "5E" no exponent digits, and "1 2" has a blank inside the number.
TEST(Notation, FullStopsAreGroupingMarksForR)
{
    EXPECT_EQ(R("2.5"), 25);
    EXPECT_EQ(R("2,5"), 2.5);
    EXPECT_EQ(R("1.000.000"), 1000000);
    EXPECT_FALSE(R("."));
    EXPECT_FALSE(R("E5"));
    EXPECT_FALSE(R("5E"));
    EXPECT_FALSE(R("1 2"));
}

// Fifteen digits count both sides of the comma: 6666,66666666667 has four before and eleven after.
// 1e15 would need sixteen, so it switches to an exponent. Negative zero loses its sign.
TEST(Notation, WriteFifteenSignificantDigits)
{
    EXPECT_EQ(W(100000), "100000");
    EXPECT_EQ(W(1e-10), "1E-10");
    EXPECT_EQ(W(1e15), "1E+15");
    EXPECT_EQ(W(2.5), "2,5");
    EXPECT_EQ(W(-0.0), "0");
    EXPECT_EQ(W(1.0 / 3), "0,333333333333333");
    EXPECT_EQ(W(20.0 * 20 * 20 * 10 * (1.0 / 12)), "6666,66666666667");
    // Compares texts, not doubles: fifteen digits don't always identify a double, but writing the
    // value read back must give the same text again. The list reaches towards both ends of the
    // double range.
    for (double x : {0.016, 1e-10, 123456.789, -2.5e300, 5e-324, 1.5e308}) {
        auto back = R(W(x));
        ASSERT_TRUE(back) << x;
        EXPECT_EQ(W(*back), W(x)) << x;
    }
}

struct FormatCase {
    double value;
    Pattern pattern;
    const char *text;
};

// Halves round away from zero: 2.000005 gives 2,00001. The Opt patterns add their last decimal
// only when it is not zero after rounding, so 0.08 gives 0,08000 but 0.0800005 gives 0,080001. A
// negative value that rounds to zero keeps its minus sign, while -0.0 has none. Carries run
// through the whole number, as 99999.9999996 shows, and 1e20 is written out without an exponent.
TEST(Notation, ResultFormats)
{
    const FormatCase cases[] = {
        {2.000005, Pattern::Fixed5, "2,00001"},  {1.234565, Pattern::Fixed5, "1,23457"},
        {5, Pattern::Fixed5, "5,00000"},         {0.3, Pattern::Fixed5, "0,30000"},
        {-2.5, Pattern::Fixed5, "-2,50000"},     {-0.000001, Pattern::Fixed5, "-0,00000"},
        {-1e-7, Pattern::Fixed5, "-0,00000"},    {-0.0, Pattern::Fixed5, "0,00000"},
        {-4e-7, Pattern::Fixed5Opt6, "-0,00000"}, {-0.0004, Pattern::Fixed2Opt3, "-0,00"},
        {-0.0004, Pattern::Fixed3, "-0,000"},    {-5e-324, Pattern::Fixed3, "-0,000"},
        {0.08, Pattern::Fixed5Opt6, "0,08000"},  {0.0800005, Pattern::Fixed5Opt6, "0,080001"},
        {0.1234564, Pattern::Fixed5Opt6, "0,123456"}, {3, Pattern::Fixed2Opt3, "3,00"},
        {1.0005, Pattern::Fixed2Opt3, "1,001"},  {1.25, Pattern::Fixed2Opt3, "1,25"},
        {0.4048, Pattern::Fixed3, "0,405"},      {99999.9999996, Pattern::Fixed5, "100000,00000"},
        {1e20, Pattern::Fixed3, "100000000000000000000,000"}, {0.0004, Pattern::Fixed3, "0,000"},
    };
    for (const FormatCase &c : cases)
        EXPECT_EQ(format(c.value, c.pattern), c.text) << c.value;
}

} // namespace
