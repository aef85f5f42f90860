/*
 * Drives facing::calcular through fake fields, message boxes and screens, and checks what one
 * click would show or store. Each test overrides some texts of the worked example, calculates,
 * then reads the recorded messages, the screens or the state. The fakes accumulate across
 * calculations and the fields keep rewritten texts, so table-driven tests build a new FacingScreen
 * for each case.
 */
#include "facing_calculation.h"
#include "input.h"
#include "planner.h"
#include "recording.h"
#include "worked_example.h"

#include <gtest/gtest.h>

#include <map>

using namespace torn;
using torn::testing::FakeFields;
using torn::testing::FakeMessages;
using torn::testing::FakeScreens;

namespace {

using Texts = std::map<std::string, std::string>;

// planor's main screen at start-up, with a thickness, an inertia and the restrictions
// atmin 0.2, ftmin 0.00001, akmax 5, fkmax 0.3 as the facing dialogs write them (empty fields stay empty).
struct FacingScreen {
    CalcState state;
    FakeFields fields;
    FakeMessages messages;
    FakeScreens screens;

    FacingScreen()
    {
        for (auto &[k, v] : torn::testing::facingWorkedExample())
            fields.texts[k] = v;
    }
    // Replaces or adds only the given keys; the rest keep their current text. An empty string
    // stays a present but empty field.
    void set(const Texts &overrides)
    {
        for (auto &[k, v] : overrides)
            fields.texts[k] = v;
    }
    void calc() { facing::calcular(state, fields, messages, screens); }
};

// Inheriting FacingScreen gives each test its own freshly filled screen, with members usable by
// plain name.
struct Facing : ::testing::Test, FacingScreen {};

TEST_F(Facing, InitialTextsAskFirstForAnUpperDepthBound)
{
    FacingScreen start;
    // Assigning the whole map drops the worked example's restrictions, thickness and inertia, so
    // no upper depth bound is left.
    start.fields.texts = {{"x14", "180"}, {"x17", "0.8"}, {"x15", "0.016"}, {"x18", "0.1"},
                          {"x16", "210000"}, {"x19", "28"}, {"x22", "220"}};
    start.calc();
    EXPECT_EQ(start.messages.shown, std::vector<std::string>{msg::kNoUpperDepth});
    // Still has its full stop: the click stopped before this field was rewritten to "0,016", as
    // happens in a complete calculation.
    EXPECT_EQ(start.fields.texts["x15"], "0.016");
}

// Cases with two bad fields fix the order: with x15 and x22 both wrong, only x15 is reported. The
// spellings 0, 0.0, 00 and 0,0 are spread over the fields because the entry rule treats the bare
// "0" differently from the other zeros.
TEST_F(Facing, InputChecksInTheirOrder)
{
    struct Case {
        const char *tag;
        Texts overrides;
        const char *message;
        const char *field;
    } cases[] = {
        {"finishing deflection before cutting force", {{"x15", "a"}, {"x22", "b"}}, msg::kFinishingDeflection, "x15"},
        {"cutting force names Cp", {{"x22", "0"}}, msg::kCuttingForceCp, "x22"},
        {"zero cutting force", {{"x22", "0.0"}}, msg::kCuttingForceCp, "x22"},
        {"hardness of zero", {{"x14", "0,0"}}, msg::kHardness, "x14"},
        {"zero distance", {{"x19", "00"}}, msg::kRadius, "x19"},
        {"no thickness yet", {{"x20", ""}}, msg::kThickness, "x20"},
        {"no inertia yet", {{"x21", ""}}, msg::kInertia, "x21"},
        {"thickness before inertia", {{"x20", ""}, {"x21", ""}}, msg::kThickness, "x20"},
    };
    for (const Case &c : cases) {
        FacingScreen f;
        f.set(c.overrides);
        f.calc();
        // Must be an ASSERT, since the next lines index element 0.
        ASSERT_EQ(f.messages.shown.size(), 1u) << c.tag;
        EXPECT_EQ(f.messages.shown[0], c.message) << c.tag;
        EXPECT_EQ(f.messages.fields[0], c.field) << c.tag;
        // A refused input must leave the result screens untouched, not merely unshown.
        EXPECT_TRUE(f.screens.log.empty()) << c.tag;
    }
}

TEST_F(Facing, FirstCalculationRewritesTheDefaultTexts)
{
    calc();
    EXPECT_EQ(fields.texts["x15"], "0,016");
    EXPECT_EQ(fields.texts["x17"], "0,8");
    EXPECT_EQ(fields.texts["x18"], "0,1");
    EXPECT_EQ(state.gruix, 10);
}

// The bound is inclusive: 0,2 equals atmin and gives a single pass, while 0,19999 ends in
// diagnostic Q1d. Both clicks share one fixture, so the second result is read with back().
TEST_F(Facing, ThicknessOnTheMinimumDepthIsAccepted)
{
    set({{"x20", "0,2"}});
    calc();
    EXPECT_EQ(screens.shownScreens, std::vector<Screen>{Screen::rescil1});
    set({{"x20", "0,19999"}});
    calc();
    EXPECT_EQ(screens.shownScreens.back(), Screen::Formres1);
    EXPECT_TRUE(screens.visible(Screen::Formres1, "Q1d"));
}

TEST_F(Facing, FinishingFeedFromTheRoughness)
{
    for (auto [ra, fsmax] : {std::pair{"3,2", 0.32}, std::pair{"4", 0.36}}) {
        FacingScreen f;
        f.set({{"x17", ra}, {"x20", "0,25"}});
        f.calc();
        // Read from the state, not a caption, so rounding to five decimals can't hide a
        // difference.
        EXPECT_DOUBLE_EQ(f.state.fsmax, fsmax) << ra;
    }
}

// An inertia of 10 makes the part flexible enough to push the feed under 0.08. The expected
// caption is formatted from state.fsmax, so the test ties the two together without fixing the
// exact feed.
TEST_F(Facing, SinglePassShowsTheThicknessAndTheLoweredFeed)
{
    set({{"x20", "0,3"}, {"x21", "10"}});
    calc();
    ASSERT_EQ(screens.shownScreens, std::vector<Screen>{Screen::rescil1});
    EXPECT_LT(state.fsmax, 0.08);
    EXPECT_EQ(screens.caption(Screen::rescil1, "rescil1pas"), "0,30000");
    EXPECT_EQ(screens.caption(Screen::rescil1, "rescil1ava"), format(state.fsmax, Pattern::Fixed5));
}

// With thickness 10, changing x18 from 0.1 to 0,01 moves the result from rescil3 to rescil41, so
// three cases reach three layouts.
TEST_F(Facing, NoToolEntryRowOnAnyResultScreen)
{
    struct Case {
        const char *thickness, *deflection;
        Screen screen;
    } cases[] = {
        {"2", "0.1", Screen::rescil2},
        {"10", "0,01", Screen::rescil41},
        {"10", "0.1", Screen::rescil3},
    };
    for (const Case &c : cases) {
        FacingScreen f;
        f.set({{"x20", c.thickness}, {"x18", c.deflection}});
        f.calc();
        ASSERT_EQ(f.screens.shownScreens, std::vector<Screen>{c.screen}) << screenName(c.screen);
        // Searches the log instead of visibility, so any recorded mention of row 0 fails.
        for (const std::string &entry : f.screens.log)
            EXPECT_EQ(entry.find("pas0"), std::string::npos) << entry;
        for (const std::string &entry : f.screens.log)
            EXPECT_EQ(entry.find("ava0"), std::string::npos) << entry;
    }
}

// The four passes add up to the thickness: 5,00000 + 2,09819 + 2,50181 + 0,40000 = 10. A change to
// one caption must be balanced by another.
TEST_F(Facing, WorkedExampleOnTheFacingScreens)
{
    calc();
    ASSERT_EQ(screens.shownScreens, std::vector<Screen>{Screen::rescil3});
    EXPECT_EQ(screens.caption(Screen::rescil3, "rescil3pas1"), "5,00000");
    EXPECT_EQ(screens.caption(Screen::rescil3, "rescil3pas2"), "2,09819");
    EXPECT_EQ(screens.caption(Screen::rescil3, "rescil3pas3"), "2,50181");
    EXPECT_EQ(screens.caption(Screen::rescil3, "rescil3pas4"), "0,40000");
    EXPECT_EQ(screens.caption(Screen::rescil3, "Label8"), "Primera passada");
}

} // namespace
