#pragma once
// The worked example, typed once: the main screen at start-up with an inertia of 1000 mm⁴, and the
// restriction dialogs Tecnologiques and Eina accepted with only atmin 0,2, akmax 5 and fkmax 0,3 filled
// in. sulcam's dialogs write 100000 / 1E-10 into the fields left empty; planor's leave them empty, and
// its example types ftmin 0,00001 so that famin stays negligible there too.
#include <map>
#include <string>

namespace torn::testing {

using WorkedTexts = std::map<std::string, std::string>;

// sulcam: a groove 10 mm deep and 20 mm long, cut with a 3 mm tool.
inline WorkedTexts groovingWorkedExample()
{
    return {{"x14", "180"},   {"x17", "0.8"},    {"x21", "10"},   {"x22", "20"},     {"x15", "0.016"},
            {"x18", "0.1"},   {"x16", "210000"}, {"x19", "28"},   {"x20", "3"},      {"x24", "220"},
            {"x23", "1000"},  {"x1", "100000"},  {"x2", "0,2"},   {"x3", "100000"},  {"x4", "1E-10"},
            {"x8", "5"},      {"x9", "0,3"}};
}

// planor: a thickness of 10 mm.
inline WorkedTexts facingWorkedExample()
{
    return {{"x14", "180"}, {"x17", "0.8"}, {"x15", "0.016"}, {"x18", "0.1"},     {"x16", "210000"},
            {"x19", "28"},  {"x22", "220"}, {"x20", "10"},    {"x21", "1000"},    {"x2", "0,2"},
            {"x4", "0,00001"}, {"x8", "5"}, {"x9", "0,3"}};
}

} // namespace torn::testing
