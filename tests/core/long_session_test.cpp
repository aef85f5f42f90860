// A long working session: thousands of CÀLCUL clicks in one process on the same main screen,
// the same computation state and the same result screens, going through every kind of outcome.
#include "facing_calculation.h"
#include "grooving_calculation.h"
#include "input.h"
#include "planner.h"
#include "recording.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace torn;
using torn::testing::FakeFields;
using torn::testing::FakeMessages;
using torn::testing::FakeScreens;

namespace {

enum class Program { Grooving, Facing };

struct Scenario {
    const char *tag;
    std::vector<const char *> restrictions; // x1 … x13 as the dialogs write them
    std::vector<const char *> part;         // the other fields, in the program's order
    const char *option;                     // grooving: "x25", "x26" or "" (none)
    bool message;                           // true: a message box; false: a screen
    const char *expected;                   // the message's first words, or the screen / diagnostic
};

// Restrictions of the worked example: Tecnologiques and Eina accepted, the others never used.
const std::vector<const char *> kWorked = {"100000", "0,2", "100000", "1E-10", "", "", "", "5", "0,3", "", "", "", ""};
const std::vector<const char *> kNone(13, "");
const std::vector<const char *> kTight = {"5", "1", "0,3", "0,01", "", "", "", "", "", "", "", "", ""};
const std::vector<const char *> kMedium = {"5", "0,2", "0,3", "0,01", "", "", "", "", "", "", "", "", ""};
const std::vector<const char *> kSlowFeed = {"5", "0,2", "0,05", "0,01", "", "", "", "", "", "", "", "", ""};
const std::vector<const char *> kShallowMax = {"2", "0,2", "0,3", "0,01", "", "", "", "", "", "", "", "", ""};
const std::vector<const char *> kThickMin = {"5", "0,3", "0,3", "0,01", "", "", "", "", "", "", "", "", ""};
const std::vector<const char *> kNegativeMin = {"5", "-2", "0,3", "-1", "", "-3", "", "", "", "", "", "", ""};

// x14 … x24 of the grooving screen: hardness, deflections, E, Ra, L, width, depth, length, I, Cp.
std::vector<const char *> groove(const char *depth, const char *length = "20", const char *finishDeflection = "0.016",
                                 const char *hardness = "180")
{
    return {hardness, finishDeflection, "210000", "0.8", "0.1", "28", "3", depth, length, "1000", "220"};
}

// x14 … x22 of the facing screen: the same material fields, thickness, I, Cp.
std::vector<const char *> face(const char *thickness, const char *finishDeflection = "0.016",
                               const char *hardness = "180")
{
    return {hardness, finishDeflection, "210000", "0.8", "0.1", "28", thickness, "1000", "220"};
}

const std::vector<Scenario> kGroovingScenarios = {
    {"worked example", kWorked, groove("10"), "x25", false, "rescil3"},
    {"no restriction", kNone, groove("10"), "x25", true, msg::kNoUpperDepth},
    {"no clamping", kWorked, groove("10"), "", true, msg::kClamping},
    {"groove shorter than tool", kWorked, groove("10", "2.9"), "x25", true, msg::kLengthBelowWidth},
    {"hardness zero", kWorked, groove("10", "20", "0.016", "0"), "x25", true, msg::kHardness},
    {"single entry", kWorked, groove("10", "3"), "x25", false, "rescil1"},
    {"shallow groove", kTight, groove("0.5"), "x25", false, "Q1d"},
    {"roughness feed above famax", kSlowFeed, groove("10"), "x25", false, "q1a"},
    {"between one and two passes", kThickMin, groove("0,5"), "x25", false, "q1c"},
    {"two passes", kMedium, groove("2"), "x25", false, "rescil2"},
    {"deep groove", kShallowMax, groove("40"), "x25", false, "rescil3"},
    {"negative minima", kNegativeMin, groove("10"), "x25", false, "rescil41"},
    {"negative deflection", kNegativeMin, groove("10", "20", "-.016"), "x25", true, impossible::kForce},
    {"double clamping", kWorked, groove("10"), "x26", false, "rescil3"},
};

const std::vector<Scenario> kFacingScenarios = {
    {"worked example", kWorked, face("10"), "", false, "rescil3"},
    {"no restriction", kNone, face("10"), "", true, msg::kNoUpperDepth},
    {"no thickness", kWorked, face(""), "", true, msg::kThickness},
    {"hardness zero", kWorked, face("10", "0.016", "0"), "", true, msg::kHardness},
    {"single pass", kWorked, face("0,3"), "", false, "rescil1"},
    {"thin part", kTight, face("0,5"), "", false, "Q1d"},
    {"roughness feed above famax", kSlowFeed, face("10"), "", false, "q1a"},
    {"between one and two passes", kThickMin, face("0,5"), "", false, "q1c"},
    {"two passes", kMedium, face("2"), "", false, "rescil2"},
    {"thick part", kShallowMax, face("40"), "", false, "rescil3"},
    {"negative minima", kNegativeMin, face("10"), "", false, "rescil41"},
    {"negative deflection", kNegativeMin, face("10", "-.016"), "", true, impossible::kForce},
};

struct Session {
    explicit Session(Program p) : program(p) {}
    Program program;
    FakeFields fields;
    FakeMessages messages;
    FakeScreens screens;
    CalcState state;

    void enter(const Scenario &s)
    {
        static const char *const groovingFields[] = {"x14", "x15", "x16", "x17", "x18", "x19",
                                                     "x20", "x21", "x22", "x23", "x24"};
        static const char *const facingFields[] = {"x14", "x15", "x16", "x17", "x18", "x19", "x20", "x21", "x22"};
        for (std::size_t i = 0; i < s.restrictions.size(); ++i)
            fields.texts[torn::testing::restrictionField(static_cast<int>(i) + 1)] = s.restrictions[i];
        const char *const *names = program == Program::Grooving ? groovingFields : facingFields;
        for (std::size_t i = 0; i < s.part.size(); ++i)
            fields.texts[names[i]] = s.part[i];
        fields.options["x25"] = std::string(s.option) == "x25";
        fields.options["x26"] = std::string(s.option) == "x26";
    }

    void click()
    {
        if (program == Program::Grooving)
            grooving::calcular(state, fields, messages, screens);
        else
            facing::calcular(state, fields, messages, screens);
    }

    // What one click showed: the message, the result screen or the visible diagnostic.
    std::string outcome(std::size_t messagesBefore, std::size_t screensBefore)
    {
        const std::size_t newMessages = messages.shown.size() - messagesBefore;
        const std::size_t newScreens = screens.shownScreens.size() - screensBefore;
        if (newMessages + newScreens != 1)
            return "outcomes: " + std::to_string(newMessages + newScreens);
        if (newMessages)
            return messages.shown.back();
        const Screen shown = screens.shownScreens.back();
        if (shown != Screen::Formres1)
            return screenName(shown);
        std::string visible;
        for (const char *d : {"q1a", "q1b", "q1c", "Q1d", "q1e", "q1f", "q1g"})
            if (screens.visible(Screen::Formres1, d))
                visible += visible.empty() ? d : std::string("+") + d;
        return visible;
    }
};

void runSession(Program program, const std::vector<Scenario> &scenarios, int clicks)
{
    Session session(program);
    std::minstd_rand pick(20240601); // a fixed order, the same on every run
    std::vector<int> seen(scenarios.size());
    for (int i = 0; i < clicks; ++i) {
        // The last click is the worked example, whose screen is checked below.
        const std::size_t k = i == clicks - 1 ? 0 : pick() % scenarios.size();
        const Scenario &s = scenarios[k];
        ++seen[k];
        session.enter(s);
        const std::size_t m = session.messages.shown.size(), sc = session.screens.shownScreens.size();
        session.click();
        ASSERT_EQ(session.outcome(m, sc), s.expected) << "click " << i << ": " << s.tag;
    }
    for (std::size_t k = 0; k < scenarios.size(); ++k)
        EXPECT_GT(seen[k], 0) << scenarios[k].tag << " never ran";

    // The last click alone, on fresh screens and a fresh state, writes what the session must show now.
    const std::size_t lastLog = session.screens.log.size();
    session.enter(scenarios[0]);
    session.click();
    ASSERT_EQ(session.screens.shownScreens.back(), Screen::rescil3);
    Session fresh(program);
    fresh.enter(scenarios[0]);
    fresh.click();
    ASSERT_EQ(fresh.screens.shownScreens, std::vector<Screen>{Screen::rescil3});
    // Every control of the result screen that the session ever touched was set by the last click.
    std::size_t compared = 0;
    for (const auto &[name, control] : session.screens.controls) {
        if (name.rfind("rescil3.", 0) != 0)
            continue;
        auto it = fresh.screens.controls.find(name);
        ASSERT_NE(it, fresh.screens.controls.end()) << name << " left over from an earlier click";
        EXPECT_EQ(control.caption, it->second.caption) << name;
        EXPECT_EQ(control.visible, it->second.visible) << name;
        EXPECT_EQ(control.left, it->second.left) << name;
        ++compared;
    }
    EXPECT_GE(compared, 8u);
    EXPECT_GT(session.screens.log.size(), lastLog);
    EXPECT_EQ(session.screens.caption(Screen::rescil3, "Label8"), "Primera passada");
}

TEST(LongSession, GroovingThousandsOfClicksEndOnTheLastPlan)
{
    runSession(Program::Grooving, kGroovingScenarios, 3000);
}

TEST(LongSession, FacingThousandsOfClicksEndOnTheLastPlan)
{
    runSession(Program::Facing, kFacingScenarios, 3000);
}

} // namespace
