#include "facing_calculation.h"
#include "grooving_calculation.h"
#include "plan_record.h"
#include "planner.h"
#include "recording.h"
#include "step_state.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace torn;
using torn::testing::FakeFields;

namespace {

using Texts = std::map<std::string, std::string>;

enum class Program { sulcam, planor };

// The worked example of each program (the same inputs as the planner and facing tests).
Texts startTexts(Program program)
{
    if (program == Program::sulcam)
        return {{"x14", "180"},   {"x17", "0.8"},  {"x21", "10"},     {"x22", "20"},  {"x15", "0.016"},
                {"x18", "0.1"},   {"x16", "210000"}, {"x19", "28"},   {"x20", "3"},   {"x24", "220"},
                {"x23", "1000"},  {"x1", "100000"}, {"x2", "0,2"},    {"x3", "100000"}, {"x4", "1E-10"},
                {"x8", "5"},      {"x9", "0,3"}};
    return {{"x14", "180"}, {"x17", "0.8"}, {"x15", "0.016"}, {"x18", "0.1"}, {"x16", "210000"},
            {"x19", "28"},  {"x22", "220"}, {"x20", "10"},    {"x21", "1000"}, {"x2", "0,2"},
            {"x4", "0,00001"}, {"x8", "5"}, {"x9", "0,3"}};
}

// One CÀLCUL on a fresh state, as the command line and the plan sheet see it.
PlanRecord planned(Program program, const Texts &overrides, bool doubleClamping = false)
{
    CalcState state;
    FakeFields fields;
    for (auto &[k, v] : startTexts(program))
        fields.texts[k] = v;
    for (auto &[k, v] : overrides)
        fields.texts[k] = v;
    fields.options = {{"x25", !doubleClamping}, {"x26", doubleClamping}};
    PlanCollector collector;
    if (program == Program::sulcam)
        grooving::calcular(state, fields, collector, collector);
    else
        facing::calcular(state, fields, collector, collector);
    return collector.take();
}

const Variant &variantOf(Program program) { return program == Program::sulcam ? kGrooving : kFacing; }

struct Value {
    const char *control, *text, *why;
};

struct PlanCase {
    const char *tag;
    Program program;
    Texts overrides;
    Screen screen;
    std::vector<Value> values; // the values this case is about; the others are checked in general below
    bool doubleClamping = false;
};

const char *const kTool = "amplada de l'eina", *const kRa = "rugositat Ra", *const kRest = "resta de la profunditat";
const char *const kAkmax = "akmax (eina)", *const kFkmax = "fkmax (eina)", *const kAtmin = "atmin (tecnològiques)";

const std::vector<PlanCase> &planCases()
{
    static const std::vector<PlanCase> cases = {
        {"worked example: first pass at adesb clamped to aamax, antepenultimate the rest, table row and column",
         Program::sulcam, {}, Screen::rescil3,
         {{"rescil3pas0", "3,00000", kTool},
          {"rescil3ava0", "0,08000", kRa},
          {"rescil3pas1", "5,00000", kAkmax},
          {"rescil3ava1", "0,30000", kFkmax},
          {"rescil3pas2", "2,09819", kRest},
          {"rescil3ava2", "0,30000", kFkmax},
          {"rescil3pas3", "2,50181", kRest},
          {"rescil3ava3", "0,10000", "taula (fila 2,5 mm, columna 0,1 mm/rev)"},
          {"rescil3pas4", "0,40000", "taula (fila 2,5 mm, columna 0,1 mm/rev) + aamin"},
          {"rescil3ava4", "0,08000", kRa}}},
        {"groove as long as the tool: one entry", Program::sulcam, {{"x22", "3"}}, Screen::rescil1,
         {{"rescil1pas", "3,00", kTool}, {"rescil1ava", "0,08000", kRa}}},
        {"single entry shows the roughness feed though the finishing force lowered it",
         Program::sulcam, {{"x23", "10"}, {"x21", "0,3"}}, Screen::rescil1,
         {{"rescil1pas", "3,00", kTool}, {"rescil1ava", "0,08000", kRa}}},
        {"two kinds of passes from pas6", Program::sulcam, {{"x21", "2"}}, Screen::rescil2,
         {{"rescil2pas1", "1,61000", kRest},
          {"rescil2pas2", "0,39000", "taula (fila 2 mm, columna 0,2 mm/rev) + aamin"},
          {"rescil2ava1", "0,20000", "taula (fila 2 mm, columna 0,2 mm/rev)"}}},
        {"penultimate pass raised to aamin leaves the rest to the finishing pass", Program::sulcam,
         {{"x17", "0,8"}, {"x18", "1"}, {"x21", "0,5"}, {"x23", "100"}, {"x4", "0,01"}, {"x8", "3,3"}, {"x9", "0,5"}},
         Screen::rescil2,
         {{"rescil2pas1", "0,20000", kAtmin},
          {"rescil2pas2", "0,30000", kRest},
          {"rescil2ava1", "0,10000", "taula (fila 0,5 mm, columna 0,1 mm/rev)"}}},
        {"penultimate feed capped at famax", Program::sulcam,
         {{"x17", "1,6"}, {"x18", "1"}, {"x2", "0,05"}, {"x21", "3"}, {"x8", "3,3"}, {"x9", "0,2"}}, Screen::rescil2,
         {{"rescil2ava1", "0,20000", kFkmax}, {"rescil2ava0", "0,16000", kRa}}},
        {"no table cell: the earlier allowance and a feed of 0, allowed by a negative famin", Program::sulcam,
         {{"x2", "0,3118"}, {"x21", "1,1"}, {"x4", "-1"}, {"x7", "-1"}}, Screen::rescil2,
         {{"rescil2pas2", "0,31180", "cap cel·la de la taula: sobreespessor anterior + aamin"},
          {"rescil2ava1", "0,00000", "cap cel·la de la taula: avanç 0"}}},
        {"several first passes deeper than adesb: pas13 on three kinds", Program::sulcam, {{"x18", "0,01"}},
         Screen::rescil41,
         {{"rescil41num", "2", "passades de fins a 1,33·adesb"},
          {"rescil41pas1", "3,54909", "resta de la profunditat en parts iguals"},
          {"rescil41ava1", "0,26329", "força de desbast (adesb a famax)"},
          {"rescil41pas2", "2,50181", kRest},
          {"rescil41pas3", "0,40000", "taula (fila 2,5 mm, columna 0,1 mm/rev) + aamin"}}},
        {"pas12 finds no first pass and hands over: first-pass feed capped at famax", Program::sulcam,
         {{"x21", "6"}}, Screen::rescil41,
         {{"rescil41pas1", "3,09819", "resta de la profunditat en parts iguals"}, {"rescil41ava1", "0,30000", kFkmax}}},
        {"finishing feed lowered by the finishing deflection, penultimate feed by the roughing one", Program::sulcam,
         {{"x23", "10"}, {"x21", "2"}}, Screen::rescil41,
         {{"rescil41ava0", "0,01938", "força admissible d'acabat"},
          {"rescil41ava3", "0,01938", "força admissible d'acabat"},
          {"rescil41ava2", "0,16679", "força admissible de desbast"},
          {"rescil41pas3", "0,33000", "taula (fila 0,5 mm, columna 0,2 mm/rev) + aamin"}}},
        {"pas12 with two first passes", Program::sulcam, {{"x21", "17"}, {"x22", "30"}}, Screen::rescil3,
         {{"rescil3num", "2", "passades d'adesb que hi caben"},
          {"rescil3pas1", "5,00000", kAkmax},
          {"rescil3pas2", "4,09819", kRest}}},
        {"pas12 redistributes the antepenultimate shortfall over the first passes", Program::sulcam,
         {{"x17", "3,2"}, {"x18", "0,001"}, {"x21", "2,5"}, {"x4", "0,01"}, {"x8", "3,3"}, {"x9", "0,5"}},
         Screen::rescil3,
         {{"rescil3num", "2", "passades d'adesb que hi caben"},
          {"rescil3pas1", "0,20048", "redistribuïda per respectar aamin"},
          {"rescil3pas2", "0,20000", kAtmin},
          {"rescil3ava1", "0,50000", kFkmax}}},
        {"pas13 at aamax: first-pass feed from the roughing force, antepenultimate capped", Program::sulcam,
         {{"x18", "0,01"}, {"x8", "3,3"}}, Screen::rescil3,
         {{"rescil3num", "2", "passades d'aamax que hi caben"},
          {"rescil3pas1", "3,30000", kAkmax},
          {"rescil3ava1", "0,29012", "força de desbast (adesb a famax)"},
          {"rescil3pas2", "0,49819", kRest},
          {"rescil3ava2", "0,30000", kFkmax}}},
        {"pas13 at aamax redistributes; a margin under 0,08 fixes the allowance and the feed", Program::sulcam,
         {{"x18", "0,03"}, {"x2", "0,35"}, {"x21", "3,5"}, {"x23", "10000"}, {"x4", "0,05"}, {"x8", "0,5"}},
         Screen::rescil3,
         {{"rescil3num", "5", "passades d'aamax que hi caben"},
          {"rescil3pas1", "0,44964", "redistribuïda per respectar aamin"},
          {"rescil3pas2", "0,35000", kAtmin},
          {"rescil3pas4", "0,43000", "marge sota 0,08 mm: 0,08 mm + aamin"},
          {"rescil3ava3", "0,10000", "marge sota 0,08 mm: 0,1 mm/rev"}}},
        {"double clamping: the same reasons, other forces", Program::sulcam, {}, Screen::rescil3,
         {{"rescil3pas1", "5,00000", kAkmax}, {"rescil3pas2", "2,09819", kRest}}, true},
        {"planor: one pass takes the whole thickness", Program::planor, {{"x20", "0,3"}}, Screen::rescil1,
         {{"rescil1pas", "0,30000", "gruix a mecanitzar"}, {"rescil1ava", "0,08000", kRa}}},
        {"planor: one pass at the feed lowered by the finishing force", Program::planor,
         {{"x20", "0,3"}, {"x21", "10"}}, Screen::rescil1,
         {{"rescil1ava", "0,01938", "força admissible d'acabat"}}},
        {"planor: two kinds", Program::planor, {{"x20", "2"}}, Screen::rescil2,
         {{"rescil2pas1", "1,61000", kRest}, {"rescil2ava2", "0,08000", kRa}}},
        {"planor: three kinds", Program::planor, {{"x18", "0,01"}}, Screen::rescil41,
         {{"rescil41pas1", "3,54909", "resta de la profunditat en parts iguals"},
          {"rescil41ava1", "0,26329", "força de desbast (adesb a famax)"}}},
        {"planor: worked example, four kinds", Program::planor, {}, Screen::rescil3,
         {{"rescil3pas1", "5,00000", kAkmax}, {"rescil3ava3", "0,10000", "taula (fila 2,5 mm, columna 0,1 mm/rev)"}}},
    };
    return cases;
}

TEST(Reasons, EachValueNamesWhatSetIt)
{
    for (const PlanCase &c : planCases()) {
        const PlanRecord r = planned(c.program, c.overrides, c.doubleClamping);
        ASSERT_EQ(r.outcome, Outcome::plan) << c.tag << ": " << r.message << r.diagnostic;
        ASSERT_EQ(r.screen, c.screen) << c.tag;
        for (const Value &v : c.values) {
            const CaptionRecord *caption = r.caption(v.control);
            ASSERT_NE(caption, nullptr) << c.tag << ": " << v.control;
            EXPECT_EQ(caption->text, v.text) << c.tag << ": " << v.control;
            EXPECT_EQ(caption->why, v.why) << c.tag << ": " << v.control;
        }
    }
}

TEST(Reasons, EveryValueOnAShownScreenHasAReasonAndAValueAtABoundNamesThatBoundsSource)
{
    for (const PlanCase &c : planCases()) {
        const PlanRecord r = planned(c.program, c.overrides, c.doubleClamping);
        for (const CaptionRecord &caption : r.captions) {
            const bool count = caption.control.ends_with("num");
            if (!caption.value && !count) {
                EXPECT_EQ(caption.why, "") << c.tag << ": " << caption.control; // "Primera passada"
                continue;
            }
            EXPECT_FALSE(caption.why.empty()) << c.tag << ": " << caption.control;
            // A reason that is a bound's source belongs to a value equal to that bound.
            for (const char *name : {"famax", "fsmax", "aamin"}) {
                const BoundRecord *b = r.bound(name);
                ASSERT_NE(b, nullptr) << c.tag << ": " << name;
                if (caption.value && caption.why == b->source) {
                    EXPECT_EQ(*caption.value, b->value) << c.tag << ": " << caption.control << " is not " << name;
                }
            }
        }
    }
}

struct BoundCase {
    const char *tag;
    Program program;
    Texts overrides;
    bool doubleClamping;
    std::vector<std::pair<const char *, const char *>> sources; // bound, source
};

TEST(Reasons, BoundsCarryTheirSources)
{
    const BoundCase cases[] = {
        {"worked example: the tightest of each group, an empty machine minimum, adesb clamped",
         Program::sulcam,
         {},
         false,
         {{"aamax", "akmax (eina)"},
          {"aamin", "atmin (tecnològiques)"},
          {"famax", "fkmax (eina)"},
          {"famin", "fvmin (màquina) buida, per defecte 1E-06"},
          {"asmax", "rugositat Ra i duresa BHN"},
          {"fsmax", "rugositat Ra"},
          {"Facabat_max", "deflexió d'acabat, embridament simple"},
          {"Fdesbast_max", "deflexió de desbast, embridament simple"},
          {"adesb", "akmax (eina)"}}},
        {"double clamping", Program::sulcam, {}, true,
         {{"Facabat_max", "deflexió d'acabat, embridament doble"},
          {"Fdesbast_max", "deflexió de desbast, embridament doble"}}},
        {"dialog's no-bound values win where nothing tighter was given; a tie keeps the first", Program::sulcam,
         {{"x8", ""}, {"x9", ""}, {"x7", "1E-10"}}, false,
         {{"aamax", "atmax (tecnològiques) sense cota, 100000"},
          {"famax", "ftmax (tecnològiques) sense cota, 100000"},
          {"famin", "ftmin (tecnològiques) sense cota, 1E-10"},
          {"adesb", "força admissible de desbast"}}},
        {"a machine and an other restriction win", Program::sulcam, {{"x5", "4"}, {"x6", "0,25"}, {"x12", "0,2"}},
         false,
         {{"aamax", "avmax (màquina)"}, {"aamin", "avmin (màquina)"}, {"famax", "fumax (altres)"}}},
        {"finishing feed lowered by the finishing force", Program::sulcam, {{"x23", "10"}, {"x21", "2"}}, false,
         {{"fsmax", "força admissible d'acabat"}, {"adesb", "força admissible de desbast"}}},
        {"single entry: the roughness feed again", Program::sulcam, {{"x23", "10"}, {"x22", "3"}}, false,
         {{"fsmax", "rugositat Ra"}}},
        {"a typed value equal to the empty field's default is still a typed value", Program::sulcam,
         {{"x5", "1000000"}, {"x1", "1000000"}, {"x8", "1000000"}, {"x10", ""}}, false,
         {{"aamax", "atmax (tecnològiques)"}}},
        {"planor's dialogs write no no-bound value: a typed 100000 is just typed", Program::planor,
         {{"x1", "100000"}, {"x8", ""}}, false,
         {{"aamax", "atmax (tecnològiques)"}}},
        {"planor: empty lower feed bounds take the reading's default; no clamping", Program::planor,
         {{"x4", ""}, {"x13", "0,00001"}}, false,
         {{"famin", "ftmin (tecnològiques) buida, per defecte 1E-06"},
          {"Facabat_max", "deflexió d'acabat"},
          {"Fdesbast_max", "deflexió de desbast"}}},
    };
    for (const BoundCase &c : cases) {
        const PlanRecord r = planned(c.program, c.overrides, c.doubleClamping);
        for (auto [name, source] : c.sources) {
            const BoundRecord *b = r.bound(name);
            ASSERT_NE(b, nullptr) << c.tag << ": " << name;
            EXPECT_EQ(b->source, source) << c.tag << ": " << name;
        }
    }
}

TEST(Reasons, BoundsHoldTheValuesTheChainUsed)
{
    // Recorded again where they change: the lowered fsmax and the clamped adesb replace the first ones.
    const PlanRecord lowered = planned(Program::sulcam, {{"x23", "10"}, {"x21", "2"}});
    const CaptionRecord *finishing = lowered.caption("rescil41ava3");
    ASSERT_NE(finishing, nullptr);
    EXPECT_EQ(lowered.bound("fsmax")->value, *finishing->value);
    const PlanRecord worked = planned(Program::sulcam, {});
    EXPECT_EQ(worked.bound("adesb")->value, 5);
    EXPECT_EQ(worked.bound("aamax")->value, 5);
    EXPECT_EQ(worked.bound("famin")->value, 0.000001);
    const std::vector<std::string> names = {"aamax", "aamin", "famax", "famin", "asmax",
                                            "fsmax", "Facabat_max", "Fdesbast_max", "adesb"};
    ASSERT_EQ(worked.bounds.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(worked.bounds[i].name, names[i]);
    EXPECT_NEAR(worked.bound("Facabat_max")->value, 3 * 210000 * 1000 * 0.016 / (28.0 * 28 * 28), 1e-9);
    // A single entry never computes the part's limits: no stale asmax from an earlier click.
    EXPECT_EQ(planned(Program::sulcam, {{"x22", "3"}}).bound("asmax"), nullptr);
}

struct ConflictCase {
    const char *tag;
    Program program;
    Texts overrides;
    const char *diagnostic;
    std::vector<std::string> conflicts;
};

TEST(Reasons, DiagnosticsNameTheBoundsInConflictAndByHowMuch)
{
    const ConflictCase cases[] = {
        {"groove shallower than aamin", Program::sulcam, {{"x2", "11"}}, "Q1d",
         {"aamin 11 [atmin (tecnològiques)] > profunditat de ranura 10, diferència 1"}},
        {"thickness thinner than aamin", Program::planor, {{"x2", "11"}}, "Q1d",
         {"aamin 11 [atmin (tecnològiques)] > gruix a mecanitzar 10, diferència 1"}},
        {"q1a: finishing feed on the minimum", Program::sulcam, {{"x4", "0,08000000000000002"}}, "q1a",
         {"famin 0,08 [ftmin (tecnològiques)] = fsmax 0,08 [rugositat Ra], diferència 0"}},
        {"q1a: finishing depth below the minimum depth", Program::sulcam, {{"x2", "0,5"}}, "q1a",
         {"aamin 0,5 [atmin (tecnològiques)] > asmax 0,401811 [rugositat Ra i duresa BHN], diferència 0,0981889"}},
        {"q1a: feed and depth above their maxima at once", Program::sulcam, {{"x9", "0,05"}, {"x8", "0,3"}}, "q1a",
         {"fsmax 0,08 [rugositat Ra] > famax 0,05 [fkmax (eina)], diferència 0,03",
          "asmax 0,401811 [rugositat Ra i duresa BHN] > aamax 0,3 [akmax (eina)], diferència 0,101811"}},
        {"q1b: finishing feed lowered below famin", Program::sulcam, {{"x23", "10"}, {"x4", "0,05"}}, "q1b",
         {"famin 0,05 [ftmin (tecnològiques)] > fsmax 0,0193816 [força admissible d'acabat], diferència 0,0306184"}},
        {"q1b: penultimate feed on famax", Program::sulcam,
         {{"x17", "3,2"}, {"x2", "0,05"}, {"x21", "9"}, {"x23", "10000"}, {"x4", "0,01"}, {"x8", "8"}, {"x9", "0,5"}},
         "q1b",
         {"avanç de la penúltima passada 0,5 [taula (fila 8 mm, columna 0,5 mm/rev)] = famax 0,5 [fkmax (eina)], "
          "diferència 0"}},
        {"q1b: no table cell leaves the penultimate feed 0, below famin", Program::sulcam,
         {{"x2", "0,3118"}, {"x21", "1,1"}}, "q1b",
         {"famin 1E-06 [fvmin (màquina) buida, per defecte 1E-06] > avanç de la penúltima passada 0 [cap cel·la de "
          "la taula: avanç 0], diferència 1E-06"}},
        {"q1c: too deep for one pass, too shallow for two", Program::sulcam, {{"x21", "0,6"}, {"x2", "0,35"}}, "q1c",
         {"2·aamin 0,7 [atmin (tecnològiques)] > profunditat de ranura 0,6, diferència 0,1",
          "profunditat de ranura 0,6 > asmax 0,401811 [rugositat Ra i duresa BHN], diferència 0,198189"}},
        {"q1f: antepenultimate pass below aamin with no first pass", Program::sulcam, {{"x21", "3"}}, "q1f",
         {"aamin 0,2 [atmin (tecnològiques)] > avantpenúltima passada 0,0981889 [resta de la profunditat], "
          "diferència 0,101811"}},
        {"q1g: roughing depth below aamin", Program::sulcam, {{"x18", "0,0005"}}, "q1g",
         {"aamin 0,2 [atmin (tecnològiques)] > adesb 0,160906 [força admissible de desbast], diferència 0,0390938"}},
    };
    for (const ConflictCase &c : cases) {
        const PlanRecord r = planned(c.program, c.overrides);
        ASSERT_EQ(r.outcome, Outcome::diagnostic) << c.tag << ": " << r.message;
        EXPECT_EQ(r.diagnostic, c.diagnostic) << c.tag;
        EXPECT_EQ(r.conflicts, c.conflicts) << c.tag;
    }
}

TEST(Reasons, TheAsmaxOfQ1cCarriesItsReason)
{
    const PlanRecord r = planned(Program::sulcam, {{"x21", "0,6"}, {"x2", "0,35"}});
    const CaptionRecord *asmax = r.caption("textq1c");
    ASSERT_NE(asmax, nullptr);
    EXPECT_EQ(asmax->text, "0,402");
    EXPECT_EQ(asmax->why, "rugositat Ra i duresa BHN");
}

// Steps driven on a prepared state, for the diagnostics no inputs reach; limits() has not run, so the
// bounds are named by their symbols alone.
struct StepReasons : ::testing::Test {
    CalcState s = torn::testing::stepState();
    PlanCollector collector;
    Planner planner{s, kGrooving, collector};
};

TEST_F(StepReasons, FinishingPassBelowAamin)
{
    s.pas = 12;
    s.resta = 0.05;
    s.marge = 0.05;
    planner.pas11();
    const PlanRecord r = collector.take();
    EXPECT_EQ(r.diagnostic, "q1e");
    EXPECT_EQ(r.conflicts,
              std::vector<std::string>{"aamin 0,2 > passada d'acabat 0,1 [resta de la profunditat], diferència 0,1"});
}

TEST_F(StepReasons, MissingFirstPassAtTheMaximumDepth)
{
    s.aamax = 1;
    s.aprim = 1;
    s.aamin = 0.5;
    s.asmax = 0.4;
    s.apen = 0.3;
    s.pranura = 1.0;
    planner.pas13();
    const PlanRecord r = collector.take();
    EXPECT_EQ(r.diagnostic, "q1f");
    EXPECT_EQ(r.conflicts, std::vector<std::string>{
                               "aamin 0,5 > avantpenúltima passada 0,3 [resta de la profunditat], diferència 0,2"});
}

TEST(PassRows, RowsFollowTheScreenWithCountsAndReasons)
{
    struct Row {
        const char *kind, *label;
        int count;
        const char *depth, *depthWhy, *feed;
    };
    struct Case {
        const char *tag;
        Program program;
        Texts overrides;
        std::vector<Row> rows;
    } cases[] = {
        {"worked example",
         Program::sulcam,
         {},
         {{"entrada", "Entrada d'eina", 1, "3,00000", kTool, "0,08000"},
          {"primeres", "Primera passada", 1, "5,00000", kAkmax, "0,30000"},
          {"avantpenultima", "Avantpenúltima passada", 1, "2,09819", kRest, "0,30000"},
          {"penultima", "Penúltima passada", 1, "2,50181", kRest, "0,10000"},
          {"acabat", "Passada d'acabat", 1, "0,40000", "taula (fila 2,5 mm, columna 0,1 mm/rev) + aamin",
           "0,08000"}}},
        {"two first passes counted",
         Program::sulcam,
         {{"x18", "0,01"}},
         {{"entrada", "Entrada d'eina", 1, "3,00000", kTool, "0,08000"},
          {"primeres", "primeres passades", 2, "3,54909", "resta de la profunditat en parts iguals", "0,26329"},
          {"penultima", "Penúltima passada", 1, "2,50181", kRest, "0,10000"},
          {"acabat", "Passada d'acabat", 1, "0,40000", "taula (fila 2,5 mm, columna 0,1 mm/rev) + aamin",
           "0,08000"}}},
        {"sulcam's single entry", Program::sulcam, {{"x22", "3"}},
         {{"entrada", "Entrada d'eina", 1, "3,00", kTool, "0,08000"}}},
        {"planor's single pass", Program::planor, {{"x20", "0,3"}},
         {{"acabat", "Passada d'acabat", 1, "0,30000", "gruix a mecanitzar", "0,08000"}}},
        {"planor: two kinds, no tool row",
         Program::planor,
         {{"x20", "2"}},
         {{"penultima", "Penúltima passada", 1, "1,61000", kRest, "0,20000"},
          {"acabat", "Passada d'acabat", 1, "0,39000", "taula (fila 2 mm, columna 0,2 mm/rev) + aamin", "0,08000"}}},
        {"a diagnostic has no rows", Program::sulcam, {{"x2", "11"}}, {}},
    };
    for (const Case &c : cases) {
        const PlanRecord r = planned(c.program, c.overrides);
        const std::vector<PassRow> rows = passRows(r, variantOf(c.program));
        ASSERT_EQ(rows.size(), c.rows.size()) << c.tag;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const Row &want = c.rows[i];
            EXPECT_EQ(rows[i].kind, want.kind) << c.tag << " " << i;
            EXPECT_EQ(rows[i].label, want.label) << c.tag << " " << i;
            EXPECT_EQ(rows[i].count, want.count) << c.tag << " " << i;
            ASSERT_TRUE(rows[i].depth && rows[i].feed) << c.tag << " " << i;
            EXPECT_EQ(rows[i].depth->text, want.depth) << c.tag << " " << i;
            EXPECT_EQ(rows[i].depth->why, want.depthWhy) << c.tag << " " << i;
            EXPECT_EQ(rows[i].feed->text, want.feed) << c.tag << " " << i;
        }
    }
}

TEST(PassRows, CaptionsAreListedInTheOrderTheyWereFirstWritten)
{
    // pas12 makes the first-pass cells visible before it writes the tool entry.
    const PlanRecord r = planned(Program::sulcam, {});
    std::vector<std::string> order;
    for (const CaptionRecord &c : r.captions)
        order.push_back(c.control);
    EXPECT_EQ(order, (std::vector<std::string>{"Label8", "rescil3pas0", "rescil3pas1", "rescil3pas2", "rescil3ava0",
                                               "rescil3ava1", "rescil3ava2", "rescil3pas3", "rescil3pas4",
                                               "rescil3ava3", "rescil3ava4"}));
}

} // namespace
