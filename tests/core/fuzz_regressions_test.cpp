// Inputs the fuzz targets found, each the smallest that shows its fault.
#include "facing_calculation.h"
#include "grooving_calculation.h"
#include "notation.h"
#include "planner.h"
#include "recording.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace torn;

namespace {

struct ReadCase {
    const char *text;
    std::optional<double> value;
};

// Leading zeros of an exponent are not significant: they must not make a small exponent
// look like an overflowing one.
TEST(FuzzRegressions, ExponentWithLeadingZerosReadsAsItsValue)
{
    const ReadCase cases[] = {
        {"+12E+00000000003", 12000},
        {"1E00000000001", 10},
        {"5E-00000000000001", 0.5},
        {"1E0000000000", 1},
        {"1E00000000000400", std::nullopt}, // still too large once the zeros are gone
        {"1E10000000000", std::nullopt},
    };
    for (const ReadCase &c : cases) {
        EXPECT_EQ(R(c.text), c.value) << c.text;
        EXPECT_EQ(N(c.text), c.value.has_value()) << c.text;
    }
}

// Minimum depths of cut of -1E20 (the dialogs let negative bounds through) swamp the last two
// passes: the plan showed a penultimate pass of 1E20 mm and a finishing pass of -1E20 mm for a
// depth of 2 mm. A plan whose passes do not add up to the depth to machine is not shown.
TEST(FuzzRegressions, HugeNegativeMinimaGiveTheRangeMessageNotAPlanThatDoesNotAddUp)
{
    const char *restrictions[] = {"5", "-1E+20", "0,3", "-1", "", "-1E+20", "-1"};
    for (bool grooving : {true, false}) {
        torn::testing::FakeFields fields;
        torn::testing::FakeMessages messages;
        torn::testing::FakeScreens screens;
        CalcState state;
        for (int i = 0; i < 7; ++i)
            fields.texts[torn::testing::restrictionField(static_cast<int>(i) + 1)] = restrictions[i];
        for (auto [field, text] : {std::pair{"x14", "180"}, {"x15", "0,016"}, {"x16", "210000"}, {"x17", "0,8"},
                                   {"x18", "0,1"}, {"x19", "28"}})
            fields.texts[field] = text;
        if (grooving) {
            fields.texts.insert({{"x20", "3"}, {"x21", "2"}, {"x22", "20"}, {"x23", "1000"}, {"x24", "220"}});
            fields.options["x25"] = true;
            torn::grooving::calcular(state, fields, messages, screens);
        } else {
            fields.texts.insert({{"x20", "2"}, {"x21", "1000"}, {"x22", "220"}});
            torn::facing::calcular(state, fields, messages, screens);
        }
        EXPECT_EQ(messages.shown, std::vector<std::string>{impossible::kRange}) << (grooving ? "sulcam" : "planor");
        EXPECT_TRUE(screens.shownScreens.empty()) << (grooving ? "sulcam" : "planor");
    }
}

} // namespace
