#pragma once
// The worked example, typed once: the main screen at start-up with an inertia of 1000 mm⁴, and the
// restriction dialogs Tecnologiques and Eina accepted with only atmin 0,2, akmax 5 and fkmax 0,3 filled
// in. sulcam's dialogs write 100000 / 1E-10 into the fields left empty; planor's leave them empty, and
// its example types ftmin 0,00001 so that famin stays negligible there too.
#include <map>
#include <string>

namespace torn::testing {

using WorkedTexts = std::map<std::string, std::string>;

// What sulcam's restriction dialogs write for the example: Tecnologiques with only atmin, Eina with
// akmax and fkmax, and 100000 / 1E-10 in the fields left empty.
inline WorkedTexts groovingWorkedRestrictions()
{
    return {{"x1", "100000"}, {"x2", "0,2"}, {"x3", "100000"}, {"x4", "1E-10"}, {"x8", "5"}, {"x9", "0,3"}};
}

// What a person typed for sulcam's example: the restrictions and the inertia; the rest is start-up text.
inline WorkedTexts groovingWorkedTyped()
{
    WorkedTexts t = groovingWorkedRestrictions();
    t.emplace("x23", "1000");
    return t;
}

// sulcam: a groove 10 mm deep and 20 mm long, cut with a 3 mm tool; every field written out.
inline WorkedTexts groovingWorkedExample()
{
    WorkedTexts t{{"x14", "180"},   {"x17", "0.8"}, {"x21", "10"}, {"x22", "20"}, {"x15", "0.016"},
                  {"x18", "0.1"},   {"x16", "210000"}, {"x19", "28"}, {"x20", "3"}, {"x24", "220"}};
    t.merge(groovingWorkedTyped());
    return t;
}

// What a person typed for planor's example: the restrictions, the thickness and the inertia.
inline WorkedTexts facingWorkedTyped()
{
    return {{"x2", "0,2"}, {"x4", "0,00001"}, {"x8", "5"}, {"x9", "0,3"}, {"x20", "10"}, {"x21", "1000"}};
}

// planor: a thickness of 10 mm; every field written out.
inline WorkedTexts facingWorkedExample()
{
    WorkedTexts t{{"x14", "180"}, {"x17", "0.8"}, {"x15", "0.016"}, {"x18", "0.1"},
                  {"x16", "210000"}, {"x19", "28"}, {"x22", "220"}};
    t.merge(facingWorkedTyped());
    return t;
}

} // namespace torn::testing
