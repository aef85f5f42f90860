/*
 * Runs whole calculations, and two single Planner steps, with a PlanCollector in place of the
 * screens, and checks the PlanRecord that comes out: reasons of values, sources, fields and rows
 * of bounds, conflicts behind diagnostics, pass rows and warnings. planned() is the common path:
 * start texts, overrides, one click on a fresh state, one record. Reasons are checked both as
 * Catalan phrases and as data (cause, bounds, input fields), so wording and dependency tracking
 * can fail separately. The expected numbers follow from the worked examples, so changing those
 * changes the tables here.
 */
#include "facing_calculation.h"
#include "grooving_calculation.h"
#include "plan_record.h"
#include "planner.h"
#include "recording.h"
#include "step_state.h"
#include "worked_example.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace torn;
using torn::testing::FakeFields;

namespace {

using Texts = std::map<std::string, std::string>;

// sulcam selects the grooving calculation and planor the facing one. Field numbers are not shared
// throughout: x20 is the tool width in sulcam but the thickness to remove in planor, and planor's
// forces read x21 and x22 where sulcam's read x23 and x24.
enum class Program { sulcam, planor };

// The worked example of each program, the fixture the planner and facing tests share.
Texts startTexts(Program program)
{
    return program == Program::sulcam ? torn::testing::groovingWorkedExample() : torn::testing::facingWorkedExample();
}

// One CÀLCUL on a fresh state, as the command line and the plan sheet see it.
PlanRecord planned(Program program, const Texts &overrides, bool doubleClamping = false)
{
    // A new state per call keeps limits and allowances of an earlier plan out of the record, so
    // the cases can run in any order.
    CalcState state;
    FakeFields fields;
    for (auto &[k, v] : startTexts(program))
        fields.texts[k] = v;
    // The overrides come after the start texts so that they win; a field that a case does not name
    // keeps its worked-example value.
    for (auto &[k, v] : overrides)
        fields.texts[k] = v;
    fields.options = {{"x25", !doubleClamping}, {"x26", doubleClamping}};
    // The collector is passed both as the messages and as the screens, so one record tells how the
    // calculation ended: with a plan, a diagnostic or a message.
    PlanCollector collector;
    if (program == Program::sulcam)
        grooving::calcular(state, fields, collector, collector);
    else
        facing::calcular(state, fields, collector, collector);
    return collector.take();
}

const Variant &variantOf(Program program) { return program == Program::sulcam ? kGrooving : kFacing; }

// One expected caption. Text and reason are compared literally, so a change of wording, spacing or
// number of digits in a reason has to be made here as well.
struct Value {
    const char *control, *text, *why;
};

// A case lists only the captions it is about. doubleClamping stands last with a default so that
// the brace lists can leave it out; planned() turns it into the options x25 and x26.
struct PlanCase {
    const char *tag;
    Program program;
    Texts overrides;
    Screen screen;
    std::vector<Value> values; // the values this case is about; the others are checked in general below
    bool doubleClamping = false;
};


// Redistribution is the least obvious route in these cases. With 2.59819 mm to fill and aamax 0.5,
// five passes fit and leave 0.09819, under aamin 0.35. The missing 0.25181 is taken evenly from
// the five, 0.05036 each, so they become 0.44964. The pas12 case does the same with adesb 0.21939:
// two fit in 0.600967 and each gives up 0.0189061. The reason quotes the share of one pass, not
// the whole lack.
const std::vector<PlanCase> &planCases()
{
    // Built once, on the first call, and handed out by reference to both tests that use it. A case
    // added here is therefore also put through the general check of every caption on its screen.
    static const std::vector<PlanCase> cases = {
        {"worked example: first pass at adesb clamped to aamax, antepenultimate the rest, table row and column",
         Program::sulcam, {}, Screen::rescil3,
         {{"rescil3pas0", "3,00000", "amplada de l'eina 3 mm"},
          {"rescil3ava0", "0,08000", "rugositat Ra 0,8 µm: 0,1·Ra"},
          {"rescil3pas1", "5,00000", "akmax (eina)"},
          {"rescil3ava1", "0,30000", "fkmax (eina)"},
          {"rescil3pas2", "2,09819", "resta: profunditat de ranura 10 mm − 1 × 5 mm de primeres passades − apen "
            "2,5 mm − asmax 0,401811 mm"},
          {"rescil3ava2", "0,30000", "fkmax (eina)"},
          {"rescil3pas3", "2,50181", "apen 2,5 mm (taula de sobreespessors, fila 2,5 mm: la més fonda amb un "
            "sobreespessor dins el marge 0,201811 mm) + marge que l'acabat no fa "
            "servir 0,00181113 mm"},
          {"rescil3ava3", "0,10000", "taula de sobreespessors (fila 2,5 mm, columna 0,1 mm/rev) per al marge "
            "0,201811 mm"},
          {"rescil3pas4", "0,40000", "sobreespessor 0,2 mm de la taula de sobreespessors (fila 2,5 mm, columna "
            "0,1 mm/rev) + aamin 0,2 mm"},
          {"rescil3ava4", "0,08000", "rugositat Ra 0,8 µm: 0,1·Ra"}}},
        {"groove as long as the tool: one entry", Program::sulcam, {{"x22", "3"}}, Screen::rescil1,
         {{"rescil1pas", "3,00", "amplada de l'eina 3 mm; una sola entrada: la ranura, de 3 mm, és tan llarga "
            "com l'eina és ampla"},
          {"rescil1ava", "0,08000", "rugositat Ra 0,8 µm: 0,1·Ra"}}},
        {"single entry shows the roughness feed though the finishing force lowered it",
         Program::sulcam, {{"x23", "10"}, {"x21", "0,3"}}, Screen::rescil1,
         {{"rescil1pas", "3,00", "amplada de l'eina 3 mm; una sola entrada: la profunditat de ranura 0,3 mm no "
            "passa d'asmax 0,401811 mm"},
          {"rescil1ava", "0,08000", "rugositat Ra 0,8 µm: 0,1·Ra"}}},
        {"two kinds of passes from pas6", Program::sulcam, {{"x21", "2"}}, Screen::rescil2,
         {{"rescil2pas1", "1,61000", "profunditat de ranura 2 mm − passada d'acabat 0,39 mm (sobreespessor 0,19 "
            "mm de la taula de sobreespessors (fila 2 mm, columna 0,2 mm/rev) + aamin "
            "0,2 mm)"},
          {"rescil2pas2", "0,39000", "sobreespessor 0,19 mm de la taula de sobreespessors (fila 2 mm, columna "
            "0,2 mm/rev) + aamin 0,2 mm"},
          {"rescil2ava1", "0,20000", "taula de sobreespessors (fila 2 mm, columna 0,2 mm/rev) per al marge "
            "0,201811 mm"}}},
        {"penultimate pass raised to aamin leaves the rest to the finishing pass", Program::sulcam,
         {{"x17", "0,8"}, {"x18", "1"}, {"x21", "0,5"}, {"x23", "100"}, {"x4", "0,01"}, {"x8", "3,3"}, {"x9", "0,5"}},
         Screen::rescil2,
         {{"rescil2pas1", "0,20000", "atmin (tecnològiques)"},
          {"rescil2pas2", "0,30000", "el que resta amb la penúltima passada pujada a aamin 0,2 mm"},
          {"rescil2ava1", "0,10000", "taula de sobreespessors (fila 0,5 mm, columna 0,1 mm/rev) per al marge "
            "0,1 mm"}}},
        {"penultimate feed capped at famax", Program::sulcam,
         {{"x17", "1,6"}, {"x18", "1"}, {"x2", "0,05"}, {"x21", "3"}, {"x8", "3,3"}, {"x9", "0,2"}}, Screen::rescil2,
         {{"rescil2ava1", "0,20000", "fkmax (eina)"}, {"rescil2ava0", "0,16000", "rugositat Ra 1,6 µm: 0,1·Ra"}}},
        {"no table cell: the earlier allowance and a feed of 0, allowed by a negative famin", Program::sulcam,
         {{"x2", "0,3118"}, {"x21", "1,1"}, {"x4", "-1"}, {"x7", "-1"}}, Screen::rescil2,
         {{"rescil2pas2", "0,31180", "sobreespessor anterior 0 mm: cap cel·la de la fila 1 mm de la taula de "
            "sobreespessors cap dins el marge 0,0900111 mm + aamin 0,3118 mm"},
          {"rescil2ava1", "0,00000", "cap cel·la de la fila 1 mm de la taula de sobreespessors cap dins el "
            "marge 0,0900111 mm: avanç 0"}}},
        {"several first passes deeper than adesb: pas13 on three kinds", Program::sulcam, {{"x18", "0,01"}},
         Screen::rescil41,
         {{"rescil41num", "2", "passades per sota de 1,33·adesb = 4,28011 mm per a 7,09819 mm"},
          {"rescil41pas1", "3,54909", "7,09819 mm en 2 parts iguals, per sota de 1,33·adesb = 4,28011 mm; adesb "
            "3,21812 mm (força admissible de desbast: Fdesbast_max 286,99 N per la "
            "deflexió de desbast 0,01 mm)"},
          {"rescil41ava1", "0,26329", "força admissible de desbast: Fdesbast_max 286,99 N per la deflexió de "
            "desbast 0,01 mm"},
          {"rescil41pas2", "2,50181", "apen 2,5 mm (taula de sobreespessors, fila 2,5 mm: la més fonda amb un "
            "sobreespessor dins el marge 0,201811 mm) + marge que l'acabat no fa "
            "servir 0,00181113 mm"},
          {"rescil41pas3", "0,40000", "sobreespessor 0,2 mm de la taula de sobreespessors (fila 2,5 mm, columna "
            "0,1 mm/rev) + aamin 0,2 mm"}}},
        {"pas12 finds no first pass and hands over: first-pass feed capped at famax", Program::sulcam,
         {{"x21", "6"}}, Screen::rescil41,
         {{"rescil41pas1", "3,09819", "3,09819 mm en una sola passada, per sota de 1,33·adesb = 6,65 mm; adesb "
            "5 mm (akmax (eina))"},
          {"rescil41ava1", "0,30000", "fkmax (eina)"}}},
        {"finishing feed lowered by the finishing deflection, penultimate feed by the roughing one", Program::sulcam,
         {{"x23", "10"}, {"x21", "2"}}, Screen::rescil41,
         {{"rescil41ava0", "0,01938", "força admissible d'acabat: Facabat_max 4,59184 N per la deflexió "
            "d'acabat 0,016 mm, a asmax 0,401811 mm"},
          {"rescil41ava3", "0,01938", "força admissible d'acabat: Facabat_max 4,59184 N per la deflexió "
            "d'acabat 0,016 mm, a asmax 0,401811 mm"},
          {"rescil41ava2", "0,16679", "força admissible de desbast: Fdesbast_max 28,699 N per la deflexió de "
            "desbast 0,1 mm"},
          {"rescil41pas3", "0,33000", "sobreespessor 0,13 mm de la taula de sobreespessors (fila 0,5 mm, "
            "columna 0,2 mm/rev) + aamin 0,2 mm"}}},
        {"pas12 with two first passes", Program::sulcam, {{"x21", "17"}, {"x22", "30"}}, Screen::rescil3,
         {{"rescil3num", "2", "passades d'adesb 5 mm que caben en 14,0982 mm"},
          {"rescil3pas1", "5,00000", "akmax (eina)"},
          {"rescil3pas2", "4,09819", "resta: profunditat de ranura 17 mm − 2 × 5 mm de primeres passades − apen "
            "2,5 mm − asmax 0,401811 mm"}}},
        {"pas12 redistributes the antepenultimate shortfall over the first passes", Program::sulcam,
         {{"x17", "3,2"}, {"x18", "0,001"}, {"x21", "2,5"}, {"x4", "0,01"}, {"x8", "3,3"}, {"x9", "0,5"}},
         Screen::rescil3,
         {{"rescil3num", "2", "passades d'adesb 0,21939 mm que caben en 0,600967 mm"},
          {"rescil3pas1", "0,20048", "adesb 0,21939 mm menys 0,0189061 mm perquè l'avantpenúltima passada "
            "arribi a aamin 0,2 mm"},
          {"rescil3pas2", "0,20000", "atmin (tecnològiques)"},
          {"rescil3ava1", "0,50000", "fkmax (eina)"}}},
        {"pas13 at aamax: first-pass feed from the roughing force, antepenultimate capped", Program::sulcam,
         {{"x18", "0,01"}, {"x8", "3,3"}}, Screen::rescil3,
         {{"rescil3num", "2", "passades d'aamax 3,3 mm que caben en 7,09819 mm"},
          {"rescil3pas1", "3,30000", "akmax (eina)"},
          {"rescil3ava1", "0,29012", "força admissible de desbast: Fdesbast_max 286,99 N per la deflexió de "
            "desbast 0,01 mm"},
          {"rescil3pas2", "0,49819", "resta: profunditat de ranura 10 mm − 2 × 3,3 mm de primeres passades − "
            "apen 2,5 mm − asmax 0,401811 mm"},
          {"rescil3ava2", "0,30000", "fkmax (eina)"}}},
        {"pas13 at aamax redistributes; a margin under 0,08 fixes the allowance and the feed", Program::sulcam,
         {{"x18", "0,03"}, {"x2", "0,35"}, {"x21", "3,5"}, {"x23", "10000"}, {"x4", "0,05"}, {"x8", "0,5"}},
         Screen::rescil3,
         {{"rescil3num", "5", "passades d'aamax 0,5 mm que caben en 2,59819 mm"},
          {"rescil3pas1", "0,44964", "aamax 0,5 mm menys 0,0503622 mm perquè l'avantpenúltima passada arribi a "
            "aamin 0,35 mm"},
          {"rescil3pas2", "0,35000", "atmin (tecnològiques)"},
          {"rescil3pas4", "0,43000", "sobreespessor 0,08 mm pel marge 0,0518111 mm, sota 0,08 mm + aamin 0,35 mm"},
          {"rescil3ava3", "0,10000", "marge 0,0518111 mm, sota 0,08 mm: 0,1 mm/rev"}}},
        {"double clamping: the same reasons, other forces", Program::sulcam, {}, Screen::rescil3,
         {{"rescil3pas1", "5,00000", "akmax (eina)"},
          {"rescil3pas2", "2,09819", "resta: profunditat de ranura 10 mm − 1 × 5 mm de primeres passades − apen 2,5 mm − asmax 0,401811 mm"}}, true},
        {"planor: one pass takes the whole thickness", Program::planor, {{"x20", "0,3"}}, Screen::rescil1,
         {{"rescil1pas", "0,30000", "gruix a mecanitzar 0,3 mm, que no passa d'asmax 0,401811 mm: una sola "
            "passada"},
          {"rescil1ava", "0,08000", "rugositat Ra 0,8 µm: 0,1·Ra"}}},
        {"planor: one pass at the feed lowered by the finishing force", Program::planor,
         {{"x20", "0,3"}, {"x21", "10"}}, Screen::rescil1,
         {{"rescil1ava", "0,01938", "força admissible d'acabat: Facabat_max 4,59184 N per la deflexió d'acabat "
            "0,016 mm, a asmax 0,401811 mm"}}},
        {"planor: two kinds", Program::planor, {{"x20", "2"}}, Screen::rescil2,
         {{"rescil2pas1", "1,61000", "gruix a mecanitzar 2 mm − passada d'acabat 0,39 mm (sobreespessor 0,19 mm "
            "de la taula de sobreespessors (fila 2 mm, columna 0,2 mm/rev) + aamin 0,2 "
            "mm)"},
          {"rescil2ava2", "0,08000", "rugositat Ra 0,8 µm: 0,1·Ra"}}},
        {"planor: three kinds", Program::planor, {{"x18", "0,01"}}, Screen::rescil41,
         {{"rescil41pas1", "3,54909", "7,09819 mm en 2 parts iguals, per sota de 1,33·adesb = 4,28011 mm; adesb "
            "3,21812 mm (força admissible de desbast: Fdesbast_max 286,99 N per la "
            "deflexió de desbast 0,01 mm)"},
          {"rescil41ava1", "0,26329", "força admissible de desbast: Fdesbast_max 286,99 N per la deflexió de "
            "desbast 0,01 mm"}}},
        {"planor: worked example, four kinds", Program::planor, {}, Screen::rescil3,
         {{"rescil3pas1", "5,00000", "akmax (eina)"},
          {"rescil3ava3", "0,10000", "taula de sobreespessors (fila 2,5 mm, columna 0,1 mm/rev) per al marge 0,201811 mm"}}},
    };
    return cases;
}

// Captions have fixed decimals, while numbers inside a reason have up to six significant digits,
// so the same depth appears as 2,50181 in one place and as 2,5 plus 0,00181113 in the other. The
// margin 0,201811 in many reasons is asmax less aamin, 0.401811 − 0.2.
TEST(Reasons, EachValueNamesWhatSetIt)
{
    for (const PlanCase &c : planCases()) {
        const PlanRecord r = planned(c.program, c.overrides, c.doubleClamping);
        // Without a plan the captions below would be missing, so the test stops here and prints
        // the message or diagnostic that came instead.
        ASSERT_EQ(r.outcome, Outcome::plan) << c.tag << ": " << r.message << r.diagnostic;
        ASSERT_EQ(r.screen, c.screen) << c.tag;
        for (const Value &v : c.values) {
            const CaptionRecord *caption = r.caption(v.control);
            // Checked before use, because a misspelt control, or one the plan never wrote, gives a
            // null pointer.
            ASSERT_NE(caption, nullptr) << c.tag << ": " << v.control;
            EXPECT_EQ(caption->text, v.text) << c.tag << ": " << v.control;
            EXPECT_EQ(caption->why, v.why) << c.tag << ": " << v.control;
        }
    }
}

// Applies two general rules to the captions the cases do not list: a value has a reason, and a
// reason that merely repeats the source of a bound stands at a value equal to that bound. The
// second catches a feed capped at famax that is explained by something else's source, or the
// reverse.
TEST(Reasons, EveryValueOnAShownScreenHasAReasonAndAValueAtABoundNamesThatBoundsSource)
{
    for (const PlanCase &c : planCases()) {
        const PlanRecord r = planned(c.program, c.overrides, c.doubleClamping);
        for (const CaptionRecord &caption : r.captions) {
            // A count is recognised by the ending of its control name and needs a reason even when
            // it carries no numeric value. Other captions without a value are labels and must have
            // none.
            const bool count = caption.control.ends_with("num");
            if (!caption.value && !count) {
                EXPECT_EQ(caption.why, "") << c.tag << ": " << caption.control; // "Primera passada"
                continue;
            }
            EXPECT_FALSE(caption.why.empty()) << c.tag << ": " << caption.control;
            // A reason that is a bound's source belongs to a value equal to that bound.
            for (const char *name : {"famax", "fsmax", "aamin"}) {
                // These three bounds are recorded for single entries too, so the lookup must
                // succeed in every case. asmax could not stand in this list, because a groove as
                // long as the tool ends before it is computed.
                const BoundRecord *b = r.bound(name);
                ASSERT_NE(b, nullptr) << c.tag << ": " << name;
                if (caption.value && caption.why == b->source) {
                    // Compares the unrounded doubles, not the displayed texts, so a value that
                    // only rounds to the bound does not pass.
                    EXPECT_EQ(*caption.value, b->value) << c.tag << ": " << caption.control << " is not " << name;
                }
            }
        }
    }
}

// sources lists just the bounds a case is about; others in the record go unchecked. Bounds are
// looked up by name, so the order of the pairs has no meaning.
struct BoundCase {
    const char *tag;
    Program program;
    Texts overrides;
    bool doubleClamping;
    std::vector<std::pair<const char *, const char *>> sources; // bound, source
};

// A source names the restriction that gave the tightest value, and joins several with = when they
// tie. An empty field counts with its reading default, 1000000 or 1E-06, and is marked as empty,
// while a typed 1000000 is named like any other typed value. In sulcam 100000 and 1E-10 are the
// values its dialogs write for no bound, so they get a wording of their own; in planor a typed
// 100000 is an ordinary bound.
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
          {"asmax", "rugositat Ra 0,8 µm i duresa BHN 180: 32·Ra/BHN^0,8"},
          {"fsmax", "rugositat Ra 0,8 µm: 0,1·Ra"},
          {"Facabat_max", "deflexió d'acabat 0,016 mm, embridament simple"},
          {"Fdesbast_max", "deflexió de desbast 0,1 mm, embridament simple"},
          {"adesb", "akmax (eina)"}}},
        {"double clamping", Program::sulcam, {}, true,
         {{"Facabat_max", "deflexió d'acabat 0,016 mm, embridament doble"},
          {"Fdesbast_max", "deflexió de desbast 0,1 mm, embridament doble"}}},
        {"dialog's no-bound values win where nothing tighter was given; a tie names every restriction that attains the bound", Program::sulcam,
         {{"x8", ""}, {"x9", ""}, {"x7", "1E-10"}}, false,
         {{"aamax", "atmax (tecnològiques) sense cota, 100000"},
          {"famax", "ftmax (tecnològiques) sense cota, 100000"},
          {"famin", "ftmin (tecnològiques) sense cota, 1E-10 = fvmin (màquina) sense cota, 1E-10"},
          {"adesb", "força admissible de desbast: Fdesbast_max 2869,9 N per la deflexió de desbast 0,1 mm"}}},
        {"a machine and an other restriction win", Program::sulcam, {{"x5", "4"}, {"x6", "0,25"}, {"x12", "0,2"}},
         false,
         {{"aamax", "avmax (màquina)"}, {"aamin", "avmin (màquina)"}, {"famax", "fumax (altres)"}}},
        {"finishing feed lowered by the finishing force", Program::sulcam, {{"x23", "10"}, {"x21", "2"}}, false,
         {{"fsmax", "força admissible d'acabat: Facabat_max 4,59184 N per la deflexió d'acabat 0,016 mm, a asmax 0,401811 mm"},
          {"adesb", "força admissible de desbast: Fdesbast_max 28,699 N per la deflexió de desbast 0,1 mm"}}},
        {"single entry: the roughness feed again", Program::sulcam, {{"x23", "10"}, {"x22", "3"}}, false,
         {{"fsmax", "rugositat Ra 0,8 µm: 0,1·Ra"}}},
        {"a typed value equal to the empty field's default is still a typed value", Program::sulcam,
         {{"x5", "1000000"}, {"x1", "1000000"}, {"x8", "1000000"}, {"x10", ""}}, false,
         {{"aamax", "atmax (tecnològiques) = avmax (màquina) = akmax (eina) = aumax (altres) buida, per defecte 1000000"}}},
        {"planor's dialogs write no no-bound value: a typed 100000 is just typed", Program::planor,
         {{"x1", "100000"}, {"x8", ""}}, false,
         {{"aamax", "atmax (tecnològiques)"}}},
        {"planor: empty lower feed bounds take the reading's default; no clamping", Program::planor,
         {{"x4", ""}, {"x13", "0,00001"}}, false,
         {{"famin", "ftmin (tecnològiques) buida, per defecte 1E-06 = fvmin (màquina) buida, per defecte 1E-06"},
          {"Facabat_max", "deflexió d'acabat 0,016 mm"},
          {"Fdesbast_max", "deflexió de desbast 0,1 mm"}}},
    };
    // adesb shows how a source can be inherited. In the worked example the roughing force would
    // allow more than 5 mm, so adesb is capped and takes over aamax's source, akmax. Once x8 is
    // empty, nothing caps it and the roughing force is named with its 2869,9 N.
    for (const BoundCase &c : cases) {
        const PlanRecord r = planned(c.program, c.overrides, c.doubleClamping);
        for (auto [name, source] : c.sources) {
            const BoundRecord *b = r.bound(name);
            ASSERT_NE(b, nullptr) << c.tag << ": " << name;
            EXPECT_EQ(b->source, source) << c.tag << ": " << name;
        }
    }
}

// A bound recorded a second time must replace its first entry and not stand beside it, which the
// check of the list's size further down would notice. The lowered feed is compared with the
// caption of the finishing pass, so record and screen cannot drift apart.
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
    // The list is in the order in which the bounds are first recorded: the four restriction
    // bounds, the limits from the roughness, the two forces and then adesb, which depends on the
    // roughing force and on aamax.
    const std::vector<std::string> names = {"aamax", "aamin", "famax", "famin", "asmax",
                                            "fsmax", "Facabat_max", "Fdesbast_max", "adesb"};
    ASSERT_EQ(worked.bounds.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(worked.bounds[i].name, names[i]);
    // With single clamping the force is 3·E·I·deflection/distance³, here about 459.18 N. The
    // 4,59184 N in the texts of other cases is the same formula with the inertia 10 instead of
    // 1000.
    EXPECT_NEAR(worked.bound("Facabat_max")->value, 3 * 210000 * 1000 * 0.016 / (28.0 * 28 * 28), 1e-9);
    // A single entry never computes the part's limits: no stale asmax from an earlier click.
    EXPECT_EQ(planned(Program::sulcam, {{"x22", "3"}}).bound("asmax"), nullptr);
}

// conflicts holds the complete expected list, in order, for the diagnostic of the case. Each entry
// names the larger side first, then the smaller one, each with its reason where it has one, and
// the difference.
struct ConflictCase {
    const char *tag;
    Program program;
    Texts overrides;
    const char *diagnostic;
    std::vector<std::string> conflicts;
};

// The sign tells a crossed limit from a touched one: equality is out of range for the finishing
// feed against famin and for the penultimate feed against famax, and then the difference is 0. q1c
// has two entries because the depth 0.6 is caught between them, under 2·0.35 = 0.7 and over asmax
// 0.401811. q1a lists feed and depth when both are out at once, and not just the first found.
TEST(Reasons, DiagnosticsNameTheBoundsInConflictAndByHowMuch)
{
    const ConflictCase cases[] = {
        {"groove shallower than aamin", Program::sulcam, {{"x2", "11"}}, "Q1d",
         {"aamin 11 [atmin (tecnològiques)] > profunditat de ranura 10, diferència 1"}},
        {"thickness thinner than aamin", Program::planor, {{"x2", "11"}}, "Q1d",
         {"aamin 11 [atmin (tecnològiques)] > gruix a mecanitzar 10, diferència 1"}},
        {"q1a: finishing feed on the minimum", Program::sulcam, {{"x4", "0,08000000000000002"}}, "q1a",
         {"famin 0,08 [ftmin (tecnològiques)] = fsmax 0,08 [rugositat Ra 0,8 µm: 0,1·Ra], diferència 0"}},
        {"q1a: finishing depth below the minimum depth", Program::sulcam, {{"x2", "0,5"}}, "q1a",
         {"aamin 0,5 [atmin (tecnològiques)] > asmax 0,401811 [rugositat Ra 0,8 µm i duresa BHN 180: 32·Ra/BHN^0,8], diferència 0,0981889"}},
        {"q1a: feed and depth above their maxima at once", Program::sulcam, {{"x9", "0,05"}, {"x8", "0,3"}}, "q1a",
         {"fsmax 0,08 [rugositat Ra 0,8 µm: 0,1·Ra] > famax 0,05 [fkmax (eina)], diferència 0,03",
          "asmax 0,401811 [rugositat Ra 0,8 µm i duresa BHN 180: 32·Ra/BHN^0,8] > aamax 0,3 [akmax (eina)], diferència 0,101811"}},
        {"q1b: finishing feed lowered below famin", Program::sulcam, {{"x23", "10"}, {"x4", "0,05"}}, "q1b",
         {"famin 0,05 [ftmin (tecnològiques)] > fsmax 0,0193816 [força admissible d'acabat: Facabat_max 4,59184 N per la deflexió d'acabat 0,016 mm, "
          "a asmax 0,401811 mm], diferència 0,0306184"}},
        {"q1b: penultimate feed on famax", Program::sulcam,
         {{"x17", "3,2"}, {"x2", "0,05"}, {"x21", "9"}, {"x23", "10000"}, {"x4", "0,01"}, {"x8", "8"}, {"x9", "0,5"}},
         "q1b",
         {"avanç de la penúltima passada 0,5 [taula de sobreespessors (fila 8 mm, columna 0,5 mm/rev) per al marge "
          "1,55724 mm] = famax 0,5 [fkmax (eina)], "
          "diferència 0"}},
        {"q1b: no table cell leaves the penultimate feed 0, below famin", Program::sulcam,
         {{"x2", "0,3118"}, {"x21", "1,1"}}, "q1b",
         {"famin 1E-06 [fvmin (màquina) buida, per defecte 1E-06] > avanç de la penúltima passada 0 [cap cel·la de "
          "la fila 1 mm de la taula de sobreespessors cap dins el marge 0,0900111 mm: avanç 0], diferència 1E-06"}},
        {"q1c: too deep for one pass, too shallow for two", Program::sulcam, {{"x21", "0,6"}, {"x2", "0,35"}}, "q1c",
         {"2·aamin 0,7 [atmin (tecnològiques)] > profunditat de ranura 0,6, diferència 0,1",
          "profunditat de ranura 0,6 > asmax 0,401811 [rugositat Ra 0,8 µm i duresa BHN 180: 32·Ra/BHN^0,8], diferència 0,198189"}},
        {"q1f: antepenultimate pass below aamin with no first pass", Program::sulcam, {{"x21", "3"}}, "q1f",
         {"aamin 0,2 [atmin (tecnològiques)] > avantpenúltima passada 0,0981889 [resta: profunditat de ranura 3 mm − apen 2,5 mm − "
          "asmax 0,401811 mm], diferència 0,101811"}},
        {"q1g: roughing depth below aamin", Program::sulcam, {{"x18", "0,0005"}}, "q1g",
         {"aamin 0,2 [atmin (tecnològiques)] > adesb 0,160906 [força admissible de desbast: Fdesbast_max 14,3495 N per la deflexió de "
          "desbast 0,0005 mm], diferència 0,0390938"}},
    };
    // In the q1b case on famax, Ra 3.2 makes asmax four times that of the worked example,
    // 1.607244. Less aamin 0.05 this gives the margin 1.55724, wide enough for the column of 0.5
    // mm/rev, which is exactly the typed famax. The other q1b case is the opposite: its margin
    // 0.0900111 holds no cell of the row, so the feed is 0 and falls below famin 1E-06.
    for (const ConflictCase &c : cases) {
        const PlanRecord r = planned(c.program, c.overrides);
        ASSERT_EQ(r.outcome, Outcome::diagnostic) << c.tag << ": " << r.message;
        EXPECT_EQ(r.diagnostic, c.diagnostic) << c.tag;
        // Whole lists are compared, so an extra conflict fails the case just as a missing one
        // does.
        EXPECT_EQ(r.conflicts, c.conflicts) << c.tag;
    }
}

// textq1c is the one number a q1c screen displays. It has three decimals, yet its reason must be
// that of the bound asmax itself.
TEST(Reasons, TheAsmaxOfQ1cCarriesItsReason)
{
    const PlanRecord r = planned(Program::sulcam, {{"x21", "0,6"}, {"x2", "0,35"}});
    const CaptionRecord *asmax = r.caption("textq1c");
    ASSERT_NE(asmax, nullptr);
    EXPECT_EQ(asmax->text, "0,402");
    EXPECT_EQ(asmax->why, "rugositat Ra 0,8 µm i duresa BHN 180: 32·Ra/BHN^0,8");
}

// Steps driven on a prepared state, for the diagnostics no inputs reach; limits() has not run, so the
// bounds are named by their symbols alone.
struct StepReasons : ::testing::Test {
    CalcState s = torn::testing::stepState();
    PlanCollector collector;
    // Must stay after s and collector, from which it is built. Each test calls one step and then
    // takes the record, once.
    Planner planner{s, kGrooving, collector};
};

// The last two passes share 0.05 + 0.05 + 0.2 = 0.3 mm. The penultimate one, 0.05 + 0.05 − 0.08 =
// 0.02, is raised to aamin 0.2, and the finishing pass keeps 0.1. That is why its reason speaks of
// what is left and not of the allowance 0.08.
TEST_F(StepReasons, FinishingPassBelowAamin)
{
    s.pas = 12;
    s.resta = 0.05;
    s.marge = 0.05;
    planner.pas11();
    const PlanRecord r = collector.take();
    EXPECT_EQ(r.diagnostic, "q1e");
    EXPECT_EQ(r.conflicts,
              std::vector<std::string>{"aamin 0,2 > passada d'acabat 0,1 [el que resta amb la penúltima passada pujada a "
                                       "aamin 0,2 mm], diferència 0,1"});
}

// The rest 1 − 0.3 − 0.4 = 0.3 is less than one pass of aamax 1, so the count is 0 and the reason
// leaves out the term for the first passes. Compare the worked example, where 1 × 5 mm is
// subtracted.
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
                               "aamin 0,5 > avantpenúltima passada 0,3 [resta: profunditat de ranura 1 mm − apen "
                               "0,3 mm − asmax 0,4 mm], diferència 0,2"});
}

// Rows are the passes in machining order, put together from single captions of the screen that was
// shown. Only sulcam's entry of the tool has the number 0; the passes count from 1 in both
// programs, so planor, which has no such entry, starts at 1.
TEST(PassRows, RowsFollowTheScreenWithNumbersCountsAndReasons)
{
    // count is how many equal passes the row stands for, so numbering goes by rows and not by
    // passes: after 2 first passes the penultimate row is still number 2. depth and feed are the
    // displayed texts, which is why a single entry reads 3,00 and the others have five decimals.
    struct Row {
        const char *kind, *label;
        int number, count;
        const char *depth;
        // The cause is the category of the reason, checked apart from its wording. Single results
        // have two of them: singleEntry when the groove is as long as the tool is wide, singlePass
        // when the depth decides.
        Cause depthCause;
        const char *feed;
        bool countWhy; // the row carries its count's reason
    };
    struct Case {
        const char *tag;
        Program program;
        Texts overrides;
        std::vector<Row> rows;
    } cases[] = {
        {"worked example: one first pass, its count hidden but its reason kept",
         Program::sulcam,
         {},
         {{"entrada", "Entrada d'eina", 0, 1, "3,00000", Cause::toolWidth, "0,08000", false},
          {"primeres", "Primera passada", 1, 1, "5,00000", Cause::restrictions, "0,30000", true},
          {"avantpenultima", "Avantpenúltima passada", 2, 1, "2,09819", Cause::antepenultimateRest, "0,30000", false},
          {"penultima", "Penúltima passada", 3, 1, "2,50181", Cause::penultimate, "0,10000", false},
          {"acabat", "Passada d'acabat", 4, 1, "0,40000", Cause::finishingAllowance, "0,08000", false}}},
        {"two first passes counted",
         Program::sulcam,
         {{"x18", "0,01"}},
         {{"entrada", "Entrada d'eina", 0, 1, "3,00000", Cause::toolWidth, "0,08000", false},
          {"primeres", "primeres passades", 1, 2, "3,54909", Cause::evenShare, "0,26329", true},
          {"penultima", "Penúltima passada", 2, 1, "2,50181", Cause::penultimate, "0,10000", false},
          {"acabat", "Passada d'acabat", 3, 1, "0,40000", Cause::finishingAllowance, "0,08000", false}}},
        {"sulcam's single entry", Program::sulcam, {{"x22", "3"}},
         {{"entrada", "Entrada d'eina", 0, 1, "3,00", Cause::singleEntry, "0,08000", false}}},
        {"planor's single pass", Program::planor, {{"x20", "0,3"}},
         {{"acabat", "Passada d'acabat", 1, 1, "0,30000", Cause::singlePass, "0,08000", false}}},
        {"planor: two kinds, no tool row, numbered from 1",
         Program::planor,
         {{"x20", "2"}},
         {{"penultima", "Penúltima passada", 1, 1, "1,61000", Cause::penultimateRest, "0,20000", false},
          {"acabat", "Passada d'acabat", 2, 1, "0,39000", Cause::finishingAllowance, "0,08000", false}}},
        {"a diagnostic has no rows", Program::sulcam, {{"x2", "11"}}, {}},
    };
    // The last case gives no rows at all: a diagnostic must yield an empty list and not a partly
    // filled one.
    for (const Case &c : cases) {
        const PlanRecord r = planned(c.program, c.overrides);
        const std::vector<PassRow> rows = passRows(r, variantOf(c.program));
        // Fatal, because the loop indexes both lists with the same i.
        ASSERT_EQ(rows.size(), c.rows.size()) << c.tag;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const Row &want = c.rows[i];
            EXPECT_STREQ(planRowName(rows[i].kind), want.kind) << c.tag << " " << i;
            EXPECT_EQ(rows[i].label, want.label) << c.tag << " " << i;
            EXPECT_EQ(rows[i].number, want.number) << c.tag << " " << i;
            EXPECT_EQ(rows[i].count, want.count) << c.tag << " " << i;
            // Both pointers are read below, so a row without a depth or a feed has to stop the
            // test here.
            ASSERT_TRUE(rows[i].depth && rows[i].feed) << c.tag << " " << i;
            EXPECT_EQ(rows[i].depth->text, want.depth) << c.tag << " " << i;
            EXPECT_EQ(rows[i].depth->reason.cause, want.depthCause) << c.tag << " " << i;
            EXPECT_EQ(rows[i].feed->text, want.feed) << c.tag << " " << i;
            EXPECT_EQ(rows[i].countCaption != nullptr, want.countWhy) << c.tag << " " << i;
            // Only the row of first passes carries a count with a reason. It is kept even for a
            // single pass, whose number the screen hides, because the depths that follow depend on
            // how many passes fitted.
            if (rows[i].countCaption) {
                EXPECT_EQ(rows[i].countCaption->reason.cause, Cause::passesFit) << c.tag;
                EXPECT_FALSE(rows[i].countCaption->why.empty()) << c.tag;
            }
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
    // rescil3num is missing on purpose: the count of 1 is hidden, so it is no caption of the plan
    // and is reached through firstPassesCount instead. Label8 comes first because pas12 sets the
    // first-pass cells before the rest of the screen is filled in.
    EXPECT_EQ(order, (std::vector<std::string>{"Label8", "rescil3pas0", "rescil3pas1", "rescil3pas2", "rescil3ava0",
                                               "rescil3ava1", "rescil3ava2", "rescil3pas3", "rescil3pas4",
                                               "rescil3ava3", "rescil3ava4"}));
}

} // namespace

namespace {

// Lists the bounds a reason depends on, in the order of the enumeration, so that the expected
// vectors can be compared directly and must be written in that order.
std::vector<Bound> boundsOf(const Reason &r)
{
    std::vector<Bound> out;
    // Starts at 1 and thereby skips the value 0, so a reason that involves no bound gives an empty
    // list.
    for (int b = 1; b < kBoundCount; ++b)
        if (r.involves(Bound(b)))
            out.push_back(Bound(b));
    return out;
}

// Turns the field set of a reason into plain numbers: 8 stands for x8. The comparison is by
// position, so the expected lists are in ascending order.
std::vector<int> fieldsOf(const Reason &r)
{
    std::vector<int> out;
    forEachField(r.fields, [&](int n) { out.push_back(n); });
    return out;
}

using B = Bound;

// One value of a plan, addressed by its meaning, row and quantity, instead of by control name. A
// null text or why means that this part is not checked, which the cases about dependencies use.
struct DataCase {
    const char *tag;
    Program program;
    Texts overrides;
    PlanRow row;
    Quantity quantity;
    const char *text;
    Cause cause;
    // The one bound the value lies on, or none when it is computed from several. It need not be
    // the whole story: the first pass of the worked example lies on adesb, but adesb was capped at
    // aamax, so both appear in bounds.
    Bound at;
    std::vector<Bound> bounds; // exactly the bounds behind the value, in the order of Bound
    std::vector<int> fields;   // exactly the input fields behind it
    const char *why;           // the phrase, when the case is about it
};

} // namespace

// Bounds and fields cover all that led to the value, not just the last operation. In 2.09819 = 10
// − 5 − 2.5 − 0.401811, field 21 is the depth, 8 gives the 5 through aamax, 14 and 17 give asmax,
// and 2 gives aamin, which sets the margin that chose apen. x18 is absent because the cap, and not
// the roughing force, decided adesb.
TEST(ReasonData, EachValueCarriesItsCauseBoundsAndFields)
{
    using R = PlanRow;
    using Q = Quantity;
    // With akmax 2, aamax limits apen to 2 although the table offers 2.5. Its row gives the
    // allowance 0.19, the margin 0.201811 leaves 0.0118111 over, and the penultimate pass becomes
    // 2.01181. For the force's first feed, adesb goes with famax^−0.75 and the feed is
    // famax·(adesb/depth)^(1/0.75), so famax drops out and neither it nor x9 may be listed.
    const DataCase cases[] = {
        {"worked example: the entry is the tool", Program::sulcam, {}, R::entry, Q::depth, "3,00000", Cause::toolWidth,
         B::none, {}, {20}, "amplada de l'eina 3 mm"},
        {"worked example: the first pass at adesb, capped at aamax", Program::sulcam, {}, R::first, Q::depth, "5,00000",
         Cause::restrictions, B::adesb, {B::aamax, B::adesb}, {8}, "akmax (eina)"},
        {"worked example: the first feed at famax", Program::sulcam, {}, R::first, Q::feed, "0,30000",
         Cause::restrictions, B::famax, {B::famax}, {9}, "fkmax (eina)"},
        {"worked example: the antepenultimate is what the others leave", Program::sulcam, {}, R::antepenultimate,
         Q::depth, "2,09819", Cause::antepenultimateRest, B::none, {B::aamax, B::aamin, B::asmax, B::adesb},
         {2, 8, 14, 17, 21},
         "resta: profunditat de ranura 10 mm − 1 × 5 mm de primeres passades − apen 2,5 mm − asmax 0,401811 mm"},
        {"worked example: the penultimate is apen from the table and the unused margin", Program::sulcam, {},
         R::penultimate, Q::depth, "2,50181", Cause::penultimate, B::none, {B::aamin, B::asmax}, {2, 14, 17},
         "apen 2,5 mm (taula de sobreespessors, fila 2,5 mm: la més fonda amb un sobreespessor dins el marge "
         "0,201811 mm) + marge que l'acabat no fa servir 0,00181113 mm"},
        {"worked example: the penultimate feed from the allowance table", Program::sulcam, {}, R::penultimate,
         Q::feed, "0,10000", Cause::allowanceCell, B::none, {B::aamin, B::asmax}, {2, 14, 17},
         "taula de sobreespessors (fila 2,5 mm, columna 0,1 mm/rev) per al marge 0,201811 mm"},
        {"worked example: the finishing pass is the allowance and aamin", Program::sulcam, {}, R::finishing,
         Q::depth, "0,40000", Cause::finishingAllowance, B::none, {B::aamin, B::asmax}, {2, 14, 17},
         "sobreespessor 0,2 mm de la taula de sobreespessors (fila 2,5 mm, columna 0,1 mm/rev) + aamin 0,2 mm"},
        {"worked example: the finishing feed from the roughness", Program::sulcam, {}, R::finishing, Q::feed,
         "0,08000", Cause::roughness, B::fsmax, {B::fsmax}, {17}, "rugositat Ra 0,8 µm: 0,1·Ra"},
        {"worked example: one first pass of adesb fits", Program::sulcam, {}, R::first, Q::count, "1",
         Cause::passesFit, B::none, {B::aamax, B::aamin, B::asmax, B::adesb}, {2, 8, 14, 17, 21},
         "passades d'adesb 5 mm que caben en 7,09819 mm"},
        {"akmax 2: apen is aamax, deeper with the margin the finishing pass leaves", Program::sulcam, {{"x8", "2"}},
         R::penultimate, Q::depth, "2,01181", Cause::penultimate, B::none, {B::aamax, B::aamin, B::asmax},
         {2, 8, 14, 17}, "apen 2 mm (aamax 2 mm (akmax (eina))) + marge que l'acabat no fa servir 0,0118111 mm"},
        {"a tie names every restriction that attains the bound", Program::sulcam, {{"x1", "5"}}, R::first, Q::depth,
         "5,00000", Cause::restrictions, B::adesb, {B::aamax, B::adesb}, {1, 8},
         "atmax (tecnològiques) = akmax (eina)"},
        {"rescil41: the first passes share the depth below 1,33·adesb, set by the roughing deflection",
         Program::sulcam, {{"x18", "0,01"}}, R::first, Q::depth, "3,54909", Cause::evenShare, B::none,
         {B::aamin, B::famax, B::asmax, B::Fdesbast_max, B::adesb}, {2, 9, 14, 16, 17, 18, 19, 21, 23, 24}, nullptr},
        {"rescil41: the first feed is the roughing force's, famax cancels", Program::sulcam, {{"x18", "0,01"}},
         R::first, Q::feed, "0,26329", Cause::roughingForce, B::none, {B::Fdesbast_max}, {16, 18, 19, 23, 24},
         nullptr},
        {"apen from 1,33·adesb", Program::sulcam, {{"x18", "0,005"}}, R::penultimate, Q::depth, nullptr,
         Cause::penultimate, B::none, {B::aamin, B::famax, B::asmax, B::Fdesbast_max, B::adesb},
         {2, 9, 14, 16, 17, 18, 19, 23, 24}, nullptr},
        {"rescil3 at aamax: a redistributed pass names the bound it came from and moves with what the "
         "antepenultimate pass lacked (the groove depth, asmax, apen)", Program::sulcam,
         {{"x18", "0,03"}, {"x2", "0,35"}, {"x21", "3,5"}, {"x23", "10000"}, {"x4", "0,05"}, {"x8", "0,5"}}, R::first,
         Q::depth, "0,44964", Cause::redistributed, B::none, {B::aamax, B::aamin, B::asmax}, {2, 8, 14, 17, 21},
         "aamax 0,5 mm menys 0,0503622 mm perquè l'avantpenúltima passada arribi a aamin 0,35 mm"},
        {"rescil2: the penultimate is the depth less the finishing allowance and aamin", Program::sulcam,
         {{"x21", "2"}}, R::penultimate, Q::depth, "1,61000", Cause::penultimateRest, B::none, {B::aamin, B::asmax},
         {2, 14, 17, 21},
         "profunditat de ranura 2 mm − passada d'acabat 0,39 mm (sobreespessor 0,19 mm de la taula de "
         "sobreespessors (fila 2 mm, columna 0,2 mm/rev) + aamin 0,2 mm)"},
        {"sulcam's single entry: the groove is as long as the tool is wide", Program::sulcam, {{"x22", "3"}},
         R::entry, Q::depth, "3,00", Cause::singleEntry, B::none, {}, {20, 22},
         "amplada de l'eina 3 mm; una sola entrada: la ranura, de 3 mm, és tan llarga com l'eina és ampla"},
        {"sulcam's single entry: the groove no deeper than asmax", Program::sulcam, {{"x21", "0,3"}}, R::entry,
         Q::depth, "3,00", Cause::singlePass, B::none, {B::asmax}, {14, 17, 20, 21},
         "amplada de l'eina 3 mm; una sola entrada: la profunditat de ranura 0,3 mm no passa d'asmax 0,401811 mm"},
        {"sulcam's single entry: the groove exactly twice aamin", Program::sulcam, {{"x21", "0,7"}, {"x2", "0,35"}},
         R::entry, Q::depth, "3,00", Cause::singlePass, B::none, {B::aamin}, {2, 20, 21},
         "amplada de l'eina 3 mm; una sola entrada: la profunditat de ranura 0,7 mm és exactament 2·aamin"},
        {"planor's single pass: the thickness no more than asmax", Program::planor, {{"x20", "0,3"}}, R::finishing,
         Q::depth, "0,30000", Cause::singlePass, B::none, {B::asmax}, {14, 17, 20},
         "gruix a mecanitzar 0,3 mm, que no passa d'asmax 0,401811 mm: una sola passada"},
        {"the finishing feed lowered by the finishing deflection", Program::sulcam, {{"x23", "10"}, {"x21", "2"}},
         R::finishing, Q::feed, "0,01938", Cause::finishingForce, B::fsmax, {B::asmax, B::fsmax, B::Facabat_max},
         {14, 15, 16, 17, 19, 23, 24}, nullptr},
        {"the penultimate feed lowered by the roughing deflection", Program::sulcam, {{"x23", "10"}, {"x21", "2"}},
         R::penultimate, Q::feed, "0,16679", Cause::roughingForce, B::none, {B::Fdesbast_max}, {16, 18, 19, 23, 24},
         nullptr},
        {"planor's bounds take planor's fields", Program::planor, {{"x18", "0,01"}}, R::first, Q::feed, "0,26329",
         Cause::roughingForce, B::none, {B::Fdesbast_max}, {16, 18, 19, 21, 22}, nullptr},
    };
    for (const DataCase &c : cases) {
        const PlanRecord r = planned(c.program, c.overrides);
        ASSERT_EQ(r.outcome, Outcome::plan) << c.tag << ": " << r.message << r.diagnostic;
        // The count of the first passes is taken from its own member when present, because a count
        // of 1 is hidden and then not found among the captions. The pointer leads into r, which
        // lives until the end of this round of the loop.
        const CaptionRecord *v = c.quantity == Quantity::count && r.firstPassesCount ? &*r.firstPassesCount
                                                                                   : r.caption(c.row, c.quantity);
        ASSERT_NE(v, nullptr) << c.tag;
        if (c.text) {
            EXPECT_EQ(v->text, c.text) << c.tag;
        }
        EXPECT_EQ(v->row, c.row) << c.tag;
        EXPECT_EQ(v->quantity, c.quantity) << c.tag;
        // Names are compared instead of enumerators so that a failure prints readable text, and
        // through std::string so that contents and not pointers are compared.
        EXPECT_EQ(causeName(v->reason.cause), std::string(causeName(c.cause))) << c.tag;
        EXPECT_EQ(boundName(v->reason.at), std::string(boundName(c.at))) << c.tag;
        EXPECT_EQ(boundsOf(v->reason), c.bounds) << c.tag;
        // An exact comparison: a field too many is as wrong as one missing, since it would claim
        // that changing this input moves the value.
        EXPECT_EQ(fieldsOf(v->reason), c.fields) << c.tag;
        if (c.why) {
            EXPECT_EQ(v->why, c.why) << c.tag;
        }
        // The control is the one the core table names for the meaning.
        EXPECT_EQ(v->control, controlFor(*r.screen, c.row, c.quantity)) << c.tag;
    }
}

// The worked example lists adesb with x8 alone, because the cap at aamax decided it. With x18 at
// 0,01 the roughing force decides, so x9, x16, x18, x19, x23 and x24 take over, and aamax, though
// still recorded, sets no row. The lowered fsmax gathers the fields of asmax and of the finishing
// force besides its own.
TEST(ReasonData, BoundsListTheFieldsThatSetThemAndTheRowsTheySet)
{
    // rows holds the numbers that passRows gives, 0 being sulcam's entry. An empty list is a claim
    // as well: the bound is recorded but no value of the plan comes from it, as with famin.
    struct Want {
        const char *name;
        std::vector<std::string> fields;
        std::vector<int> rows;
    };
    struct Case {
        const char *tag;
        Program program;
        Texts overrides;
        bool doubleClamping;
        std::vector<Want> bounds;
    } cases[] = {
        {"worked example",
         Program::sulcam,
         {},
         false,
         {{"aamax", {"x8"}, {1, 2}},
          {"aamin", {"x2"}, {1, 2, 3, 4}},
          {"famax", {"x9"}, {1, 2}},
          {"famin", {"x7"}, {}},
          {"asmax", {"x14", "x17"}, {1, 2, 3, 4}},
          {"fsmax", {"x17"}, {0, 4}},
          {"Facabat_max", {"x15", "x16", "x19", "x23"}, {}},
          {"Fdesbast_max", {"x16", "x18", "x19", "x23"}, {}},
          {"adesb", {"x8"}, {1, 2}}}},
        {"double clamping reads the groove depth", Program::sulcam, {}, true,
         {{"Facabat_max", {"x15", "x16", "x19", "x21", "x23"}, {}}}},
        {"a tie lists every field that attains the bound, an empty one at its default included", Program::sulcam,
         {{"x5", "1000000"}, {"x1", "1000000"}, {"x8", "1000000"}, {"x10", ""}}, false,
         {{"aamax", {"x1", "x5", "x8", "x10"}, {}}}},
        {"the roughing deflection sets the first feeds and, through adesb, the first depths", Program::sulcam,
         {{"x18", "0,01"}}, false,
         {{"Fdesbast_max", {"x16", "x18", "x19", "x23"}, {1}},
          {"famax", {"x9"}, {1}},
          {"adesb", {"x9", "x16", "x18", "x19", "x23", "x24"}, {1}},
          {"aamax", {"x8"}, {}}}},
        {"the finishing deflection sets the lowered finishing feed", Program::sulcam, {{"x23", "10"}, {"x21", "2"}},
         false,
         {{"Facabat_max", {"x15", "x16", "x19", "x23"}, {0, 3}},
          {"fsmax", {"x14", "x15", "x16", "x17", "x19", "x23", "x24"}, {0, 3}}}},
        {"planor numbers its rows from 1", Program::planor, {}, false,
         {{"fsmax", {"x17"}, {4}}, {"aamax", {"x8"}, {1, 2}}}},
    };
    for (const Case &c : cases) {
        const PlanRecord r = planned(c.program, c.overrides, c.doubleClamping);
        ASSERT_EQ(r.outcome, Outcome::plan) << c.tag;
        // Only the worked example lists all the bounds, so only there can the sizes be compared;
        // the other cases name a selection. The tag is compared as a std::string because two char
        // pointers would be compared by address.
        if (c.tag == std::string("worked example")) {
            ASSERT_EQ(r.bounds.size(), c.bounds.size()) << c.tag;
        }
        for (const Want &w : c.bounds) {
            const BoundRecord *b = r.bound(w.name);
            ASSERT_NE(b, nullptr) << c.tag << ": " << w.name;
            // Makes sure that the enumerator stored in the record and the name used for the lookup
            // belong to the same bound.
            EXPECT_EQ(boundName(b->bound), std::string(w.name)) << c.tag;
            EXPECT_EQ(b->fields, w.fields) << c.tag << ": " << w.name;
            EXPECT_EQ(b->rows, w.rows) << c.tag << ": " << w.name;
        }
    }
}

// The rows a bound sets come from the reasons every value of the row carries, its hidden count included:
// each case is a formula of the branch taken that reads the bound.
TEST(ReasonData, ABoundSetsTheRowsWhoseValuesItsFormulasReach)
{
    struct Want {
        const char *name;
        std::vector<int> rows;
    };
    // At depth 8 one pass of 5 fits in 5.098 mm and leaves 0.098. The lacking 0.1018 comes off
    // that pass, which ends at 4.898 and so depends on asmax, while row 2 is then plain aamin and
    // does not. In the last case the penultimate pass is raised to 0.3 and the finishing pass is
    // 0.62 − 0.3 = 0.32, so asmax reaches neither.
    struct Case {
        const char *tag;
        Texts overrides;
        std::vector<Want> bounds;
    } cases[] = {
        {"a single first pass: its hidden count, what fits in 10 − apen − asmax, reads asmax and aamin",
         {},
         {{"asmax", {1, 2, 3, 4}}, {"aamin", {1, 2, 3, 4}}}},
        {"a redistributed single first pass is shortened by what the antepenultimate pass lacks, asmax in it",
         {{"x21", "8"}},
         {{"asmax", {1, 3, 4}}, {"aamax", {1}}}},
        {"apen = aamax chooses the allowance row of the finishing pass (0,39 mm, not 0,4)",
         {{"x8", "1,9"}},
         {{"aamax", {1, 3, 4}}}},
        {"apen from the table tied with aamax: both give it", {{"x8", "2,5"}}, {{"aamax", {1, 2, 3, 4}}}},
        {"apen = 1,33·adesb: adesb and what set it reach the finishing pass too",
         {{"x18", "0,005"}},
         {{"adesb", {1, 2, 3}}, {"famax", {1, 2, 3}}, {"Fdesbast_max", {1, 2, 3}}}},
        {"rescil2 with the penultimate pass raised to aamin: the finishing pass is the depth less aamin",
         {{"x21", "0,62"}, {"x2", "0,3"}},
         {{"asmax", {}}, {"aamin", {1, 2}}}},
    };
    // The apen cases work through the allowance row. With x8 at 1,9 the row for 1.9 mm gives 0.19
    // where the row for 2.5 mm gives 0.2, so aamax changes the finishing pass too. With x18 at
    // 0,005 adesb halves from 3.218 to 1.609, and 1.33·1.609 = 2.14 undercuts the table's 2.5, so
    // whatever set adesb reaches all three rows.
    for (const Case &c : cases) {
        const PlanRecord r = planned(Program::sulcam, c.overrides);
        ASSERT_EQ(r.outcome, Outcome::plan) << c.tag;
        for (const Want &w : c.bounds) {
            const BoundRecord *b = r.bound(w.name);
            ASSERT_NE(b, nullptr) << c.tag << ": " << w.name;
            EXPECT_EQ(b->rows, w.rows) << c.tag << ": " << w.name;
        }
    }
}

// The akmax of 100 in the first plan is far above what the roughing force allows, so adesb comes
// out uncapped. Typing that number back as akmax makes the cap and the force meet at one double.
TEST(ReasonData, AdesbExactlyAtAamaxListsAamaxsField)
{
    // adesb as the roughing force gives it, typed back as akmax with every digit it needs.
    const PlanRecord unbound = planned(Program::sulcam, {{"x8", "100"}});
    const BoundRecord *free = unbound.bound("adesb");
    ASSERT_NE(free, nullptr);
    char text[40];
    // Seventeen significant digits are enough for a double to read back unchanged. Fewer could
    // leave akmax slightly beside adesb, and the tie would be gone.
    std::snprintf(text, sizeof text, "%.17g", free->value);
    std::string akmax = text;
    std::replace(akmax.begin(), akmax.end(), '.', ',');
    const PlanRecord r = planned(Program::sulcam, {{"x8", akmax}});
    ASSERT_EQ(r.outcome, Outcome::plan) << akmax;
    // Checks the premise before the claim: without exact equality the expectations below would
    // test an ordinary cap.
    ASSERT_EQ(r.bound("adesb")->value, r.bound("aamax")->value) << akmax;
    const std::vector<std::string> &fields = r.bound("adesb")->fields;
    // At equality both limits attain the value, so the fields of both must be listed: x8 for the
    // cap and x18 for the roughing force. This is the same rule as for tied restrictions.
    EXPECT_NE(std::find(fields.begin(), fields.end(), "x8"), fields.end()) << akmax;
    EXPECT_NE(std::find(fields.begin(), fields.end(), "x18"), fields.end()) << akmax;
}

// aumin and fumin take no part in aamin and famin, so typing one gives a first warning that says
// so and then one for each row's depth or feed that is smaller. With fumin 0.2 the entry,
// penultimate and finishing feeds are named, but not the first passes at 0.3. The value 1E-10
// stands for no bound in sulcam and gives no warning.
TEST(ReasonData, WarningsNameWhatActsOtherwiseThanItSeemsAndByHowMuch)
{
    // warnings is the full list in order. A value beyond a maximum is told with its excess: 0.92
    // against aamax 0.9 gives 0.02, and apen 1.9 with the unused margin 0.0118111 gives 1.91181.
    struct Case {
        const char *tag;
        Program program;
        Texts overrides;
        std::vector<std::string> warnings;
    } cases[] = {
        {"none for the worked example", Program::sulcam, {}, {}},
        {"the dialog's no-bound values are no typed minimum", Program::sulcam, {{"x11", "1E-10"}, {"x13", "1E-10"}},
         {}},
        {"a typed aumin above the finishing depth", Program::sulcam, {{"x11", "0,5"}},
         {"aumin (altres) 0,5 mm no entra en cap límit: la profunditat de passada mínima aamin només la fixen atmin "
          "i avmin.",
          "La profunditat de la passada d'acabat, 0,4 mm, és més petita que aumin (altres) 0,5 mm."}},
        {"a typed fumin above every feed but the first passes'", Program::sulcam, {{"x13", "0,2"}},
         {"fumin (altres) 0,2 mm/rev no entra en cap límit: la velocitat d'avanç mínima famin només la fixen ftmin i "
          "fvmin.",
          "L'avanç de l'entrada d'eina, 0,08 mm/rev, és més petit que fumin (altres) 0,2 mm/rev.",
          "L'avanç de la penúltima passada, 0,1 mm/rev, és més petit que fumin (altres) 0,2 mm/rev.",
          "L'avanç de la passada d'acabat, 0,08 mm/rev, és més petit que fumin (altres) 0,2 mm/rev."}},
        {"a typed aumin below every pass warns only that it limits nothing", Program::planor, {{"x11", "0,1"}},
         {"aumin (altres) 0,1 mm no entra en cap límit: la profunditat de passada mínima aamin només la fixen atmin "
          "i avmin."}},
        {"several first passes below a typed aumin", Program::planor, {{"x11", "4"}, {"x18", "0,01"}},
         {"aumin (altres) 4 mm no entra en cap límit: la profunditat de passada mínima aamin només la fixen atmin i "
          "avmin.",
          "La profunditat de les primeres passades, 3,54909 mm, és més petita que aumin (altres) 4 mm.",
          "La profunditat de la penúltima passada, 2,50181 mm, és més petita que aumin (altres) 4 mm.",
          "La profunditat de la passada d'acabat, 0,4 mm, és més petita que aumin (altres) 4 mm."}},
        {"a diagnostic still says the minimum limits nothing", Program::sulcam, {{"x11", "0,5"}, {"x2", "11"}},
         {"aumin (altres) 0,5 mm no entra en cap límit: la profunditat de passada mínima aamin només la fixen atmin "
          "i avmin."}},
        {"apen at aamax plus the margin the finishing pass leaves goes deeper than aamax", Program::sulcam,
         {{"x8", "1,9"}},
         {"La penúltima passada, 1,91181 mm, és més fonda que aamax 1,9 mm: la supera en 0,0118111 mm, perquè a apen "
          "1,9 mm s'hi afegeix el marge que l'acabat no fa servir, 0,0118111 mm."}},
        {"the same in planor", Program::planor, {{"x8", "1,9"}},
         {"La penúltima passada, 1,91181 mm, és més fonda que aamax 1,9 mm: la supera en 0,0118111 mm, perquè a apen "
          "1,9 mm s'hi afegeix el marge que l'acabat no fa servir, 0,0118111 mm."}},
        {"a penultimate pass that is the depth's rest, deeper than aamax", Program::sulcam,
         {{"x8", "0,9"}, {"x21", "1,29"}},
         {"La penúltima passada, 0,92 mm, és més fonda que aamax 0,9 mm: la supera en 0,02 mm."}},
        {"apen below aamax leaves no warning", Program::sulcam, {{"x8", "2,6"}}, {}},
        {"the single entry fed at the roughness's feed above famax", Program::sulcam, {{"x22", "3"}, {"x9", "0,05"}},
         {"L'avanç de l'entrada d'eina, 0,08 mm/rev, és més gran que famax 0,05 mm/rev: el supera en 0,03 mm/rev."}},
        {"an entry fed exactly at famax is within it", Program::sulcam, {{"x22", "3"}, {"x9", "0,08"}}, {}},
    };
    // In the last case the feed 0.1·0.8 is, as a double, a hair above the typed 0.08, yet no
    // warning is expected. With akmax 2,6 the penultimate pass 2.50181 stays below aamax, so
    // adding the margin alone is no reason to warn either.
    for (const Case &c : cases) {
        const PlanRecord r = planned(c.program, c.overrides);
        EXPECT_EQ(r.warnings, c.warnings) << c.tag;
    }
}

// The governing value is the depth of the first passes where there are any, otherwise that of the
// penultimate pass, as the plan of two kinds shows, or the width of a single entry.
TEST(ReasonData, TheGoverningValueIsTheFirstPassOrTheSingleEntry)
{
    // The temporary record lives until the end of the whole comparison, long enough to read
    // through the returned pointer. The pointer must not be stored beyond that; the plan below is
    // kept in a variable.
    EXPECT_EQ(governingValue(planned(Program::sulcam, {}))->control, "rescil3pas1");
    EXPECT_EQ(governingValue(planned(Program::sulcam, {{"x21", "2"}}))->control, "rescil2pas1");
    const PlanRecord single = planned(Program::sulcam, {{"x22", "3"}});
    EXPECT_EQ(governingValue(single)->reason.cause, Cause::singleEntry);
    // A diagnostic has no pass to name, so callers must expect a null pointer.
    EXPECT_EQ(governingValue(planned(Program::sulcam, {{"x2", "11"}})), nullptr);
}
