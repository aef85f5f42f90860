// Inputs the fuzz targets found, each the smallest that shows its fault.
#include "notation.h"

#include <gtest/gtest.h>

#include <optional>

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

} // namespace
