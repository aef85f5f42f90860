/*
 * Drives the grooving calculation through fake fields, messages and screens, and checks which
 * screen a click ends on, what it writes there and the state it leaves. The Grooving tests start
 * from the worked example, override some input texts, call calcular and read the recorders. The
 * Steps tests prepare a CalcState and call one Planner step directly. State, texts and screens
 * outlive a click within one fixture, so table loops build a fresh GroovingScreen per case, while
 * the persistence tests click several times on the same one. Inputs take a decimal stop or comma;
 * outputs have a comma.
 */
#include "allowance.h"
#include "grooving_calculation.h"
#include "input.h"
#include "planner.h"
#include "recording.h"
#include "step_state.h"
#include "worked_example.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <map>

using namespace torn;
using torn::testing::FakeFields;
using torn::testing::FakeMessages;
using torn::testing::FakeScreens;

namespace {

using Texts = std::map<std::string, std::string>;

// The grooving main screen at start-up, with the restrictions and inertia of the worked example:
// Tecnologiques accepted with only atmin 0.2, Eina with akmax 5 and fkmax 0.3, I = 1000.
struct GroovingScreen {
    CalcState state;
    FakeFields fields;
    FakeMessages messages;
    FakeScreens screens;

    GroovingScreen()
    {
        for (auto &[k, v] : torn::testing::groovingWorkedExample())
            fields.texts[k] = v;
        // x25 is the option chosen at start-up. One of the two must be true: with both false the
        // click ends on kClamping, and swapping them selects the double-clamping force formula.
        fields.options = {{"x25", true}, {"x26", false}};
    }
    // Replaces only the listed fields; the others keep what the constructor, an earlier set() or a
    // click left in them. Emptying a field therefore needs an explicit empty text.
    void set(const Texts &overrides)
    {
        for (auto &[k, v] : overrides)
            fields.texts[k] = v;
    }
    // Runs one click without resetting anything first, which the tests that click more than once
    // rely on.
    void calc() { grooving::calcular(state, fields, messages, screens); }
    std::string cap(Screen s, const char *c) { return screens.caption(s, c); }
    // The only screen shown by the last click, or nothing.
    std::vector<Screen> shown() const { return screens.shownScreens; }
    // A control passes when it is visible exactly if it is the wanted one, compared by content and
    // not by pointer. The name must be spelled as in the list, with the capital of Q1d, since an
    // unlisted name would pass when everything is hidden. It can't serve for q1c, which shows four
    // of these controls together.
    bool onlyVisibleDiagnostic(const char *name)
    {
        for (const char *d : {"q1a", "q1b", "q1c", "Q1d", "q1e", "q1f", "q1g", "textq1c", "label1q1c", "Label2q1c"})
            if (screens.visible(Screen::Formres1, d) != (std::string_view(d) == name))
                return false;
        return true;
    }
};

// googletest builds a new fixture object for each TEST_F, so every test here starts from the
// worked example. GroovingScreen stays a plain struct so that loops can create more of them inside
// one test.
struct Grooving : ::testing::Test, GroovingScreen {};

// asmax = 32·0.8/180^0.8 = 0.4018 and the allowance table gives apen 2.5, which leaves 10 − 2.5 −
// 0.4018 = 7.098 mm. At most 1.33·5 = 6.65 per pass makes nprim 2 and aprim 3.549. The plan shown
// uses whole passes of 5 mm instead: one fits and 2.098 is left for the antepenultimate pass. The
// depths add up again: 5 + 2.09819 + 2.50181 + 0.4 = 10.
TEST_F(Grooving, WorkedExampleEndsOnFourKindsOfPassesWithOneFirstPass)
{
    calc();
    ASSERT_TRUE(messages.shown.empty());
    ASSERT_EQ(shown(), std::vector<Screen>{Screen::rescil3});
    EXPECT_NEAR(state.asmax, 0.40, 0.005);
    EXPECT_DOUBLE_EQ(state.fsmax, 0.08);
    EXPECT_EQ(state.adesb, 5);
    EXPECT_EQ(state.apen, 2.5);
    EXPECT_EQ(state.nprim, 2);
    EXPECT_NEAR(state.aprim, 3.55, 0.005);
    const Screen r = Screen::rescil3;
    EXPECT_EQ(cap(r, "rescil3pas1"), "5,00000");
    EXPECT_EQ(cap(r, "rescil3ava1"), "0,30000");
    EXPECT_EQ(cap(r, "rescil3pas2"), "2,09819");
    EXPECT_EQ(cap(r, "rescil3ava2"), "0,30000");
    EXPECT_EQ(cap(r, "rescil3pas3"), "2,50181");
    EXPECT_EQ(cap(r, "rescil3ava3"), "0,10000");
    EXPECT_EQ(cap(r, "rescil3pas4"), "0,40000");
    EXPECT_EQ(cap(r, "rescil3ava4"), "0,08000");
    EXPECT_EQ(cap(r, "rescil3pas0"), "3,00000");
    EXPECT_EQ(cap(r, "rescil3ava0"), "0,08000");
    EXPECT_EQ(cap(r, "Label8"), "Primera passada");
    // The displayed count is not nprim, which is 2 here. A count of 1 is written but hidden, and
    // the label turns singular and moves left into the free place.
    EXPECT_EQ(cap(r, "rescil3num"), "1");
    EXPECT_FALSE(screens.visible(r, "rescil3num"));
    EXPECT_EQ(screens.at(r, "Label8").left, 2415);
    // The default texts with a full stop are rewritten with a decimal comma.
    EXPECT_EQ(fields.texts["x15"], "0,016");
    EXPECT_EQ(fields.texts["x17"], "0,8");
    EXPECT_EQ(fields.texts["x18"], "0,1");
}

struct MessageCase {
    const char *tag;
    Texts overrides;
    const char *message;
    const char *field; // the field the message is about, "" for none
};

// Several cases hold two bad fields to fix the order of the checks: a missing depth bound is
// reported before a bad hardness, and x14 before x15. The empty screen log shows that no control
// was touched before the click stopped.
TEST_F(Grooving, InputChecksStopAtTheFirstBadFieldWithItsMessage)
{
    const char *const hardness = msg::kHardness;
    // Zero is refused by value in x14, x19 and x24, so 0.0, 0,0 and 00 fail here. In x15, x18 and
    // x21 the text 0.0 gets past these checks and ends in the arithmetic messages tested further
    // down.
    const MessageCase cases[] = {
        {"no upper depth bound, even with bad part fields",
         {{"x1", ""}, {"x8", ""}, {"x14", "abc"}},
         msg::kNoUpperDepth, ""},
        {"no lower depth bound", {{"x2", ""}}, msg::kNoLowerDepth, ""},
        {"no upper feed bound", {{"x3", ""}, {"x9", ""}}, msg::kNoUpperFeed, ""},
        {"no lower feed bound", {{"x4", ""}}, msg::kNoLowerFeed, ""},
        {"the text 0 in hardness", {{"x14", "0"}}, hardness, "x14"},
        {"hardness of zero written otherwise", {{"x14", "0.0"}}, hardness, "x14"},
        {"negative hardness", {{"x14", "-180"}}, hardness, "x14"},
        {"hardness checked before deflection", {{"x14", "1.2.3"}, {"x15", "x"}}, hardness, "x14"},
        {"finishing deflection", {{"x15", ""}}, msg::kFinishingDeflection, "x15"},
        {"Young's modulus", {{"x16", "2..1"}}, msg::kYoung, "x16"},
        {"roughness", {{"x17", "abc"}}, msg::kRoughness, "x17"},
        {"roughing deflection", {{"x18", "0"}}, msg::kRoughingDeflection, "x18"},
        {"distance names the radius", {{"x19", "a"}}, msg::kRadius, "x19"},
        {"zero distance", {{"x19", "0,0"}}, msg::kRadius, "x19"},
        {"tool width", {{"x20", "0"}}, msg::kToolWidth, "x20"},
        {"groove depth 0", {{"x21", "0"}}, msg::kGrooveDepth, "x21"},
        {"groove length with two points", {{"x22", "1.5.2"}}, msg::kGrooveLength, "x22"},
        {"inertia never computed", {{"x23", ""}}, msg::kInertia, "x23"},
        {"cutting force", {{"x24", "-"}}, msg::kCuttingForce, "x24"},
        {"zero cutting force", {{"x24", "00"}}, msg::kCuttingForce, "x24"},
        {"groove shorter than the tool", {{"x22", "2.9"}}, msg::kLengthBelowWidth, "x22"},
        {"restriction text no dialog writes", {{"x5", "abc"}},
         "Siusplau, introdueixi un valor vàlid a la casella corresponent a avmax", "x5"},
    };
    for (const MessageCase &c : cases) {
        GroovingScreen fresh;
        fresh.set(c.overrides);
        fresh.calc();
        ASSERT_EQ(fresh.messages.shown.size(), 1u) << c.tag;
        EXPECT_EQ(fresh.messages.shown[0], c.message) << c.tag;
        EXPECT_EQ(fresh.messages.fields[0], c.field) << c.tag;
        EXPECT_TRUE(fresh.screens.log.empty()) << c.tag;
    }
}

TEST_F(Grooving, NoClampingChosenAsksForOne)
{
    fields.options = {{"x25", false}, {"x26", false}};
    calc();
    EXPECT_EQ(messages.shown, std::vector<std::string>{msg::kClamping});
    EXPECT_EQ(messages.fields, std::vector<std::string>{"x25"}); // the start-up option
}

// Each field is converted, rewritten and stored before the next one is read. The failure at x17
// therefore leaves x14 to x16 stored, while the rejected text stays as typed.
TEST_F(Grooving, FieldsConvertedBeforeAFailureKeepTheirTextsAndValues)
{
    set({{"x14", "12.5"}, {"x17", "abc"}});
    calc();
    EXPECT_EQ(messages.shown, std::vector<std::string>{msg::kRoughness});
    EXPECT_EQ(fields.texts["x14"], "12,5");
    EXPECT_EQ(fields.texts["x15"], "0,016");
    EXPECT_EQ(state.BHN, 12.5);
    EXPECT_EQ(state.E, 210000);
    EXPECT_EQ(fields.texts["x17"], "abc");
}

// An empty maximum reads as 1000000 and an empty minimum as 0.000001, so both lose against
// ordinary bounds when the tightest is taken. aamin is still atmin's 0.2, while famin ends on the
// default because no larger feed minimum is given.
TEST_F(Grooving, EmptyRestrictionFieldsTakeTheReadingDefaults)
{
    calc();
    EXPECT_EQ(state.avmax, 1000000);
    EXPECT_EQ(state.avmin, 0.000001);
    EXPECT_EQ(state.fumax, 1000000);
    EXPECT_EQ(state.fvmin, 0.000001);
    EXPECT_EQ(state.aamin, 0.2);
    EXPECT_EQ(state.famin, 0.000001);
}

struct DiagnosticCase {
    const char *tag;
    Texts overrides;
    const char *diagnostic;
    int left, top;
};

// With x18 at 0,0005 adesb falls to about 0.161, below aamin 0.2. With x21 at 3 the rest is 3 −
// 2.5 − 0.4018 = 0.098 and there is no first pass to take depth from. With x23 at 10 the finishing
// force lowers the feed to about 0.019, under famin 0.05. The position tells which check fired:
// q1b stands at top 2115 here and at 2715 in a Steps test.
TEST_F(Grooving, LimitDiagnosticsShowOneTextAtItsPlace)
{
    const DiagnosticCase cases[] = {
        {"groove shallower than aamin", {{"x2", "11"}}, "Q1d", 2730, 2835},
        {"finishing feed on the minimum (0.1 x 0.8 in double)", {{"x4", "0,08000000000000002"}}, "q1a", 2205, 3150},
        {"finishing feed above the minimum", {{"x4", "0,09"}}, "q1a", 2205, 3150},
        {"roughness feed above the maximum", {{"x9", "0,05"}}, "q1a", 2205, 3150},
        {"finishing feed lowered below famin", {{"x23", "10"}, {"x4", "0,05"}}, "q1b", 1943, 2115},
        {"roughing depth below aamin", {{"x18", "0,0005"}}, "q1g", 2205, 2100},
        {"antepenultimate pass below aamin with no first pass", {{"x21", "3"}}, "q1f", 2205, 2100},
    };
    for (const DiagnosticCase &c : cases) {
        GroovingScreen f;
        f.set(c.overrides);
        f.calc();
        // The streamed message is evaluated only when the assertion fails, and then shown has at
        // least one element, so the index is valid.
        ASSERT_TRUE(f.messages.shown.empty()) << c.tag << ": " << f.messages.shown[0];
        ASSERT_EQ(f.shown(), std::vector<Screen>{Screen::Formres1}) << c.tag;
        EXPECT_TRUE(f.onlyVisibleDiagnostic(c.diagnostic)) << c.tag;
        EXPECT_EQ(f.screens.at(Screen::Formres1, c.diagnostic).left, c.left) << c.tag;
        EXPECT_EQ(f.screens.at(Screen::Formres1, c.diagnostic).top, c.top) << c.tag;
    }
}

TEST_F(Grooving, RoughnessDepthExactlyOnTheMaximumIsOutOfRange)
{
    // The exact double of asmax, written with every digit it needs.
    const double asmax = 32 * 0.8 / std::pow(180.0, 0.8);
    char buf[40];
    // to_chars gives the shortest text that reads back as the same double and adds no terminating
    // zero, hence the string built from the end pointer. A rounded text would put aamax beside
    // asmax and miss the equality under test.
    auto end = std::to_chars(buf, buf + sizeof buf, asmax).ptr;
    std::string text(buf, end);
    text[text.find('.')] = ',';
    set({{"x8", text}});
    calc();
    EXPECT_EQ(state.aamax, state.asmax);
    EXPECT_EQ(shown(), std::vector<Screen>{Screen::Formres1});
    EXPECT_TRUE(onlyVisibleDiagnostic("q1a"));
}

// 0.6 mm is deeper than asmax 0.4018, too much for one pass, and less than 2·0.35 = 0.7, too
// little for two passes of at least aamin. At exactly twice aamin the result is a single entry
// instead, as the next test shows.
TEST_F(Grooving, NeitherOnePassNorSeveralShowsTheAsmaxRow)
{
    set({{"x21", "0,6"}, {"x2", "0,35"}});
    calc();
    ASSERT_EQ(shown(), std::vector<Screen>{Screen::Formres1});
    EXPECT_EQ(cap(Screen::Formres1, "textq1c"), "0,402");
    for (const char *c : {"q1c", "textq1c", "label1q1c", "Label2q1c"})
        EXPECT_TRUE(screens.visible(Screen::Formres1, c)) << c;
    for (const char *c : {"q1a", "q1b", "Q1d", "q1e", "q1f", "q1g"})
        EXPECT_FALSE(screens.visible(Screen::Formres1, c)) << c;
    EXPECT_EQ(screens.at(Screen::Formres1, "q1c").left, 2205);
    EXPECT_EQ(screens.at(Screen::Formres1, "q1c").top, 1680);
    EXPECT_EQ(screens.at(Screen::Formres1, "Label2q1c").left, 4403);
    // A later diagnostic hides the asmax row again.
    set({{"x21", "10"}, {"x2", "11"}});
    calc();
    EXPECT_TRUE(onlyVisibleDiagnostic("Q1d"));
}

// The length is compared with the tool before the depth limits, so aamin 20 does not stop the
// first case. The width shows two or three decimals: 3 gives 3,00, and 1.0005, whose double lies
// just below the half, still rounds to 1,001. Ra 3.2 is on the linear side, 0.1·3.2 = 0.32, while
// Ra 4 gives 0.36, which is 0.18 times its root.
TEST_F(Grooving, SingleEntryResults)
{
    struct Case {
        const char *tag;
        Texts overrides;
        const char *width, *feed;
    } cases[] = {
        {"groove as long as the tool, even below aamin", {{"x22", "3"}, {"x2", "20"}}, "3,00", "0,08000"},
        {"groove not deeper than asmax", {{"x21", "0,3"}}, "3,00", "0,08000"},
        {"groove exactly twice aamin", {{"x21", "0,6"}, {"x2", "0,3"}}, "3,00", "0,08000"},
        {"tool width typed just below the half", {{"x20", "1.0005"}, {"x22", "1,0005"}}, "1,001", "0,08000"},
        {"rough surface uses the square root", {{"x17", "4"}, {"x22", "3"}}, "3,00", "0,36000"},
        {"roughness on the threshold", {{"x17", "3,2"}, {"x22", "3"}}, "3,00", "0,32000"},
    };
    for (const Case &c : cases) {
        GroovingScreen f;
        f.set(c.overrides);
        f.calc();
        ASSERT_EQ(f.shown(), std::vector<Screen>{Screen::rescil1}) << c.tag;
        EXPECT_EQ(f.cap(Screen::rescil1, "rescil1pas"), c.width) << c.tag;
        EXPECT_EQ(f.cap(Screen::rescil1, "rescil1ava"), c.feed) << c.tag;
    }
}

TEST_F(Grooving, SingleEntryShowsTheRoughnessFeedNotTheLoweredOne)
{
    set({{"x23", "10"}, {"x22", "3"}});
    calc();
    EXPECT_EQ(cap(Screen::rescil1, "rescil1ava"), "0,08000");
    // The same inputs with a longer groove lower the finishing feed first.
    set({{"x22", "20"}, {"x21", "2"}});
    calc();
    EXPECT_LT(state.fsmax, 0.08);
}

TEST_F(Grooving, TwoKindsOfPasses)
{
    set({{"x21", "2"}});
    calc();
    ASSERT_EQ(shown(), std::vector<Screen>{Screen::rescil2});
    EXPECT_EQ(cap(Screen::rescil2, "rescil2pas0"), "3,00000");
    // Row of 2 mm, allowance 0.19 at the feed 0.2: X = 0.19 + aamin, Y = P - X.
    EXPECT_EQ(cap(Screen::rescil2, "rescil2pas1"), "1,61000");
    EXPECT_EQ(cap(Screen::rescil2, "rescil2pas2"), "0,39000");
    EXPECT_EQ(cap(Screen::rescil2, "rescil2ava1"), "0,20000");
    EXPECT_EQ(cap(Screen::rescil2, "rescil2ava2"), "0,08000");
    EXPECT_EQ(cap(Screen::rescil2, "rescil2ava0"), "0,08000");
    // pas keeps the number of the step that led to the result: 6 for two kinds of passes, 12 or 13
    // for the routes with first passes.
    EXPECT_EQ(state.pas, 6);
}

TEST_F(Grooving, ThreeKindsOfPassesWithSeveralFirstPasses)
{
    set({{"x18", "0,01"}});
    calc();
    ASSERT_EQ(shown(), std::vector<Screen>{Screen::rescil41});
    EXPECT_EQ(state.nprim, 2);
    EXPECT_EQ(cap(Screen::rescil41, "rescil41num"), "2");
    EXPECT_TRUE(screens.visible(Screen::rescil41, "rescil41num"));
    EXPECT_EQ(cap(Screen::rescil41, "Label8"), "primeres passades");
    EXPECT_EQ(screens.at(Screen::rescil41, "Label8").left, 2625);
    EXPECT_EQ(cap(Screen::rescil41, "rescil41pas1"), format(state.aprim, Pattern::Fixed5));
    EXPECT_EQ(state.pas, 13);
}

// 6 − 2.5 − 0.4018 = 3.098 mm holds no whole pass of 5, so pas12 counts 0 and pas13 takes the rest
// in one pass. Writes found on a screen are thus no proof that it was shown.
TEST_F(Grooving, ThreeKindsOfPassesAfterPas12FindsNoFirstPass)
{
    set({{"x21", "6"}});
    calc();
    ASSERT_EQ(shown(), std::vector<Screen>{Screen::rescil41});
    EXPECT_EQ(cap(Screen::rescil41, "Label8"), "Primera passada");
    EXPECT_FALSE(screens.visible(Screen::rescil41, "rescil41num"));
    EXPECT_EQ(screens.at(Screen::rescil41, "Label8").left, 2205);
    // pas12 wrote its count and hid its first-pass cells on the four-pass screen on the way.
    EXPECT_EQ(cap(Screen::rescil3, "rescil3num"), "0");
    EXPECT_FALSE(screens.visible(Screen::rescil3, "rescil3pas1"));
}

TEST_F(Grooving, FourKindsOfPassesWithSeveralFirstPassesFromPas12)
{
    set({{"x21", "17"}, {"x22", "30"}});
    calc();
    ASSERT_EQ(shown(), std::vector<Screen>{Screen::rescil3});
    EXPECT_EQ(state.pas, 12);
    EXPECT_EQ(cap(Screen::rescil3, "rescil3num"), "2");
    EXPECT_EQ(cap(Screen::rescil3, "Label8"), "primeres passades");
    EXPECT_TRUE(screens.visible(Screen::rescil3, "rescil3num"));
    EXPECT_EQ(screens.at(Screen::rescil3, "Label8").left, 2835);
    EXPECT_EQ(cap(Screen::rescil3, "rescil3pas1"), "5,00000");
}

TEST_F(Grooving, FourKindsOfPassesAtTheMaximumDepthFromPas13)
{
    set({{"x18", "0,01"}, {"x8", "3,3"}});
    calc();
    ASSERT_EQ(shown(), std::vector<Screen>{Screen::rescil3});
    EXPECT_EQ(state.pas, 13);
    EXPECT_GE(state.aprim, state.aamax);
    EXPECT_EQ(cap(Screen::rescil3, "rescil3num"), "2");
    EXPECT_EQ(cap(Screen::rescil3, "rescil3pas1"), "3,30000");
    EXPECT_EQ(cap(Screen::rescil3, "rescil3ava2"), "0,30000"); // capped at famax
    const double f1 = std::pow(state.adesb / 3.3, 1 / 0.75) * 0.3;
    EXPECT_EQ(cap(Screen::rescil3, "rescil3ava1"), format(f1, Pattern::Fixed5));
}

TEST_F(Grooving, DoubleClampingUsesItsOwnForceFormula)
{
    fields.options = {{"x25", false}, {"x26", true}};
    calc();
    EXPECT_EQ(state.embridament, "doble");
    const double t = 28 / 28.1;
    EXPECT_NEAR(state.angle, std::acos(t) * 360 / 6.283185308, 1e-6);
    EXPECT_EQ(state.angle, std::nearbyint(state.angle * 1e6) / 1e6);
    EXPECT_DOUBLE_EQ(state.Fdesbast_max, (state.angle / 10) * (state.angle / 10) * 210000 * 1000);
    EXPECT_EQ(shown().size(), 1u);
}

TEST_F(Grooving, ValuesPersistBetweenClicks)
{
    calc();
    const double asmax = state.asmax;
    const std::string pas3 = cap(Screen::rescil3, "rescil3pas3");
    // Two plans in a row on different screens leave the first screen's captions alone.
    set({{"x21", "2"}});
    calc();
    EXPECT_EQ(cap(Screen::rescil3, "rescil3pas3"), pas3);
    // A click stopped by a message keeps the state of the previous click.
    set({{"x17", "x"}});
    calc();
    EXPECT_EQ(state.asmax, asmax);
    EXPECT_EQ(state.pas, 6);
    EXPECT_EQ(messages.shown.back(), msg::kRoughness);
}

// Steps driven directly on a prepared state, for edges that are hard to reach through inputs.
struct Steps : ::testing::Test {
    CalcState s = torn::testing::stepState();
    FakeScreens screens;
    // Declared last because it is built from s and screens, and members are initialised in order
    // of declaration. It works on s itself, so tests may change s after construction.
    Planner planner{s, kGrooving, screens};
};

TEST_F(Steps, PenultimateDepthFromTheAllowanceTable)
{
    struct Case {
        double marge, adesb, apen;
    } cases[] = {
        {4.5, 100, 11}, {4.4, 100, 11}, {0.1, 100, 1}, {0.35, 100, 3}, {0.2, 100, 2.5}, {0.08 + 1e-9, 100, 1},
        {0.35, 1, 1.33}, {1.0, 100, 7},
    };
    s.aamax = 100;
    for (const Case &c : cases) {
        s.marge = c.marge;
        s.adesb = c.adesb;
        s.pranura = 0; // resta < apen: the chain goes on to pas11
        s.asmax = 0;
        planner.pas4();
        EXPECT_DOUBLE_EQ(s.apen, c.apen) << c.marge;
    }
}

TEST_F(Steps, AnExactQuotientGivesOneFirstPassMore)
{
    s.asmax = 0.4;
    s.apen = 2.5;
    s.adesb = 1;
    s.pranura = 0.4 + 2.5 + 1.33 * 2;
    s.marge = 0.2;
    planner.pas7();
    EXPECT_EQ(s.nprim, 3);
}

// A margin under 0.08 fixes the allowance at 0.08. The last two passes share 0.05 + 0.05 + 0.2 =
// 0.3 mm; raising the penultimate one to aamin 0.2 leaves 0.1 for the finishing pass, which is too
// little.
TEST_F(Steps, FinishingPassBelowAaminIsDiagnosed)
{
    s.pas = 12;
    s.resta = 0.05;
    s.marge = 0.05;
    planner.pas11();
    EXPECT_EQ(s.ataula, 0.08);
    EXPECT_EQ(screens.shownScreens, std::vector<Screen>{Screen::Formres1});
    EXPECT_TRUE(screens.visible(Screen::Formres1, "q1e"));
    EXPECT_EQ(screens.at(Screen::Formres1, "q1e").left, 2205);
    EXPECT_EQ(screens.at(Screen::Formres1, "q1e").top, 2100);
}

// A feed equal to famax is diagnosed, while one above it is replaced by famax. The table's single
// precision decides between them: 0.5 is exact there, 0.1 comes out slightly larger. Table feeds
// in double would turn the second half into a diagnostic too.
TEST_F(Steps, PenultimateFeedOnTheMaximumIsDiagnosedAboveItIsCapped)
{
    // Row of 2.5 mm, allowance 0.45 at the feed 0.5, exact in single precision.
    s.pas = 6;
    s.pranura = 3.5;
    s.resta = 2.5;
    s.marge = 0.45;
    s.famax = 0.5;
    // So large a deflection lifts the roughing force out of the way, and the table feed alone
    // meets famax.
    s.fletxa_desbast = 100;
    planner.pas11();
    EXPECT_EQ(screens.shownScreens, std::vector<Screen>{Screen::Formres1});
    EXPECT_TRUE(screens.visible(Screen::Formres1, "q1b"));
    EXPECT_EQ(screens.at(Screen::Formres1, "q1b").top, 2715);
    // The feed 0.1 in single precision lies just above 0.1: the maximum is shown.
    FakeScreens other;
    Planner p2{s, kGrooving, other};
    s.marge = 0.2;
    s.famax = 0.1;
    p2.pas11();
    EXPECT_EQ(other.caption(Screen::rescil2, "rescil2ava1"), "0,10000");
    EXPECT_EQ(other.shownScreens, std::vector<Screen>{Screen::rescil2});
}

// ataula is not cleared before the lookup, so with every allowance of the row above the margin 1
// the earlier value stays in use.
TEST_F(Steps, AllowanceKeepsItsValueWhenNoCellQualifies)
{
    s.ataula = 0.77;
    s.pas = 6;
    s.pranura = 20;
    s.resta = 11; // row 15, whose smallest allowance is 2
    s.marge = 1;
    planner.pas11();
    EXPECT_EQ(s.ataula, 0.77);
}

// 1 − 0.4 − 0.3 leaves 0.3 mm: no pass of aamax 1 fits, and 0.3 is below aamin 0.5 with no first
// pass to take the lack from.
TEST_F(Steps, MissingFirstPassAtTheMaximumDepthIsDiagnosedLikePas12)
{
    s.aamax = 1;
    s.aprim = 1;
    s.aamin = 0.5;
    s.asmax = 0.4;
    s.apen = 0.3;
    s.pranura = 1.0;
    planner.pas13();
    EXPECT_EQ(screens.shownScreens, std::vector<Screen>{Screen::Formres1});
    EXPECT_TRUE(screens.visible(Screen::Formres1, "q1f"));
    EXPECT_EQ(screens.at(Screen::Formres1, "q1f").left, 2205);
    EXPECT_EQ(screens.at(Screen::Formres1, "q1f").top, 2100);
}

// These texts pass the input checks, but a formula has no usable value: a negative feed under a
// fractional power, a zero force, some 150000 first passes, or 1E300·1E300. The minima of −1 keep
// a limit diagnostic from ending the click earlier.
TEST_F(Grooving, UndefinedArithmeticEndsTheClickWithAPlainMessage)
{
    const MessageCase cases[] = {
        {"negative finishing feed under a power",
         {{"x17", "-0,8"}, {"x2", "-1"}, {"x4", "-1"}, {"x7", "-1"}, {"x6", "-1"}},
         impossible::kFinishingFeed, ""},
        {"roughing depth of zero", {{"x18", "0.0"}, {"x2", "-1"}, {"x6", "-1"}}, impossible::kRoughingDepth, ""},
        {"first passes beyond the count's range", {{"x21", "1000000"}, {"x22", "2000000"}}, impossible::kPassCount, ""},
        {"forces beyond the range of a double", {{"x16", "1E300"}, {"x23", "1E300"}}, impossible::kForce, ""},
    };
    for (const MessageCase &c : cases) {
        GroovingScreen f;
        f.set(c.overrides);
        f.calc();
        ASSERT_EQ(f.messages.shown.size(), 1u) << c.tag;
        EXPECT_EQ(f.messages.shown[0], c.message) << c.tag;
        EXPECT_EQ(f.messages.fields[0], c.field) << c.tag; // the arithmetic names no field
        EXPECT_TRUE(f.shown().empty()) << c.tag;
    }
}

// The cosine is distance/(distance + deflection). A deflection of −28 makes the divisor zero, −1
// gives 28/27, which is above 1 and has no arc cosine, and 0.0 gives an angle of 0. The groove
// depth is a divisor too.
TEST_F(Grooving, UndefinedDoubleClampingFormulaEndsTheClickWithAPlainMessage)
{
    const MessageCase cases[] = {
        {"distance plus deflection zero", {{"x15", "-28"}}, impossible::kDoubleClamping, ""},
        {"deflection of zero", {{"x15", "0.0"}}, impossible::kDoubleClamping, ""},
        {"negative deflection", {{"x15", "-1"}}, impossible::kDoubleClamping, ""},
        {"groove depth of zero", {{"x21", "0.0"}, {"x2", "-1"}, {"x6", "-1"}}, impossible::kDoubleClamping, ""},
    };
    for (const MessageCase &c : cases) {
        GroovingScreen f;
        f.fields.options = {{"x25", false}, {"x26", true}};
        f.set(c.overrides);
        f.calc();
        ASSERT_EQ(f.messages.shown.size(), 1u) << c.tag;
        EXPECT_EQ(f.messages.shown[0], c.message) << c.tag;
        EXPECT_EQ(f.messages.fields[0], c.field) << c.tag; // the arithmetic names no field
        EXPECT_TRUE(f.shown().empty()) << c.tag;
    }
}

} // namespace
