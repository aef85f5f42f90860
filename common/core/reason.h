#pragma once
// What set a value of the plan, as data: the kind of cause, the global bounds and the input fields
// behind it, and the numbers its phrase quotes. The step that decides a value fills its reason in the
// statement that writes the value; `phrase()` is the one place that words a reason (and where a
// translation would plug in). Readers take meaning from these fields, never from the phrase.
#include "ports.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace torn {

// The global bounds of a calculation, in the order they are computed.
enum class Bound : std::uint8_t { none, aamax, aamin, famax, famin, asmax, fsmax, Facabat_max, Fdesbast_max, adesb };
inline constexpr int kBoundCount = 10; // `none` included, so that a Bound indexes an array directly

const char *boundName(Bound bound); // "aamax"; "" for none
// What a bound limits: a depth of cut, a feed or a force.
enum class BoundDimension : std::uint8_t { none, depth, feed, force };
BoundDimension boundDimension(Bound bound);
const char *boundUnit(Bound bound); // "mm" for a depth, "mm/rev" for a feed, "N" for a force; "" for none

// A row of the plan, as the result screens list it: the tool's entry, the first (roughing) passes, the
// antepenultimate, penultimate and finishing passes. Planor's single pass is a finishing pass.
enum class PlanRow : std::uint8_t { none, entry, first, antepenultimate, penultimate, finishing };
// What of a row a value is: its depth of cut, its feed, or its number of passes.
enum class Quantity : std::uint8_t { none, depth, feed, count };

const char *planRowName(PlanRow row);     // "entrada", "primeres", "avantpenultima", "penultima", "acabat"
const char *quantityName(Quantity q);     // "depth", "feed", "count"
// The row as the screens and the sheet label it ("Entrada d'eina"; "Primera passada" for one first pass).
const char *planRowLabel(PlanRow row, int count = 2);
// The row in a sentence ("l'entrada d'eina", "les primeres passades").
const char *planRowWords(PlanRow row, int count = 2);
// A plan's size in words: "4 passades", "1 passada"; 0, a groove cut by the tool's entry alone:
// "una sola entrada d'eina".
std::string passesPhrase(int passes);

// The control that shows `quantity` of `row` on `screen` ("rescil3pas1"), or nullptr when the screen
// has none. The one table that ties the plan's meaning to each screen's controls.
const char *controlFor(Screen screen, PlanRow row, Quantity quantity);
// The row's number on the plan sheet: 0 the tool's entry, then the passes in cutting order from 1
// (so also the digit of its controls on rescil2, rescil41 and rescil3). -1 for no row.
int sheetRowNumber(Screen screen, PlanRow row);

// The kind of cause. A value that stands at a global bound carries that bound's own cause, with
// `Reason::at` naming the bound.
enum class Cause : std::uint8_t {
    none,
    restrictions,       // aamax/aamin/famax/famin: the restrictions that attain it (a tie lists them all)
    roughness,          // fsmax from the roughness: detail 0 → 0,1·Ra (Ra ≤ 3,2), 1 → 0,18·Ra^0,5
    roughnessHardness,  // asmax = 32·Ra/BHN^0,8
    deflection,         // Facabat_max, Fdesbast_max; detail Deflection
    finishingForce,     // fsmax lowered so that a pass asmax deep stays within Facabat_max
    roughingForce,      // adesb, or a feed lowered so that its pass stays within Fdesbast_max
    toolWidth,          // the tool's entry: the tool width
    singleEntry,        // grooving's single entry, the groove as long as the tool is wide
    singlePass,         // one pass or entry: detail SinglePass
    allowanceCell,      // the penultimate feed: a cell of the allowance table (`row`, `column`)
    smallMargin,        // the penultimate feed 0,1 for a margin under 0,08 mm
    noCell,             // the penultimate feed 0: no cell of the row fits the margin
    finishingAllowance, // the finishing pass: allowance + aamin; detail Allowance
    finishingRest,      // the finishing pass: what the penultimate pass, raised to aamin, leaves
    penultimate,        // apen + the margin the finishing pass leaves; detail Apen
    penultimateRest,    // the depth to machine less the finishing pass; detail Allowance
    antepenultimateRest,// the depth left under the first passes, apen and asmax
    evenShare,          // rescil41's first passes: the depth shared in equal parts under 1,33·adesb
    redistributed,      // first passes shortened from `from` so that the antepenultimate reaches aamin
    passesFit,          // a count: passes of `from` (adesb or aamax) that fit, or detail 1: of at most 1,33·adesb
};

const char *causeName(Cause cause); // "restrictions", "table_cell", … for the command line's data

namespace detail {
enum Deflection : std::uint8_t { finishingSimple, finishingDouble, roughingSimple, roughingDouble, finishing, roughing };
enum SinglePass : std::uint8_t { depthNotAboveAsmax, depthTwiceAamin, thicknessNotAboveAsmax, thicknessTwiceAamin };
enum Allowance : std::uint8_t { tableCell, marginUnder008, earlierAllowance };
enum Apen : std::uint8_t { apenTable, apenWideMargin, apenNarrowMargin, apenRoughing, apenAamax };
enum Count : std::uint8_t { ofBound, ofRoughingShare };
} // namespace detail

// Bit n-1 of a field mask stands for the main-screen field xn.
inline constexpr std::uint32_t fieldBit(int n) { return n > 0 ? std::uint32_t(1) << (n - 1) : 0; }
inline constexpr std::uint16_t boundBit(Bound b) { return b == Bound::none ? 0 : std::uint16_t(1u << int(b)); }

struct Reason {
    Cause cause = Cause::none;
    std::uint8_t detail = 0;       // which rule of the cause held (the enums of `detail`)
    Bound at = Bound::none;        // the global bound the value stands at
    Bound from = Bound::none;      // redistributed or counted passes: the bound they come from
    std::int8_t row = 0;           // allowance table row (1 … 15) of allowanceCell and tableCell allowances
    std::int8_t column = 0;        // allowance table column (1 … 10)
    bool thickness = false;        // the depth to machine is planor's thickness, not a groove depth
    std::uint16_t bounds = 0;      // every global bound behind the value (boundBit), `at` and `from` included
    std::uint16_t restrictions = 0;// restrictions: the fields xn (bit n-1) that attain the bound
    std::uint16_t emptied = 0;     // of those, the fields read empty, at the reading's default
    std::uint16_t unbounded = 0;   // of those, the fields holding a restriction dialog's no-bound value
    std::uint32_t fields = 0;      // every input field behind the value (fieldBit), restrictions included
    double numbers[5] = {};        // what the phrase quotes: written and read in reason.cpp only

    bool involves(Bound b) const { return (bounds & boundBit(b)) != 0; }
    bool hasField(int n) const { return (fields & fieldBit(n)) != 0; }
};

// One constructor per cause: each fills the cause, its rule and the numbers its phrase quotes, by
// name; the slots of `numbers` are ordered in reason.cpp only. The bounds and fields behind the value
// are the caller's to add (it knows what set each bound in this click).
namespace because {
Reason restrictions(double bound, std::uint16_t fields, std::uint16_t emptied, std::uint16_t unbounded);
// fsmax from the roughness alone: 0,1·Ra up to Ra 3,2, 0,18·Ra^0,5 above.
Reason roughness(double Ra);
Reason roughnessHardness(double Ra, double BHN);
Reason deflection(detail::Deflection kind, double deflection);
struct FinishingForce {
    double Facabat_max, asmax, deflection;
};
Reason finishingForce(const FinishingForce &);
struct RoughingForce {
    double Fdesbast_max, deflection;
};
Reason roughingForce(const RoughingForce &);
Reason toolWidth(double width);
struct SingleEntry {
    double length, width;
};
Reason singleEntry(const SingleEntry &);
struct SinglePass {
    detail::SinglePass kind;
    double depth, limit; // limit: asmax, or 2·aamin
    double width;        // grooving's tool width; 0 for facing
};
Reason singlePass(const SinglePass &);
struct PenultimateFeed {
    Cause cause; // allowanceCell, smallMargin or noCell
    int row, column;
    double margin;
};
Reason penultimateFeed(const PenultimateFeed &);
struct FinishingAllowance {
    detail::Allowance kind;
    int row, column;
    double allowance, aamin, margin;
};
Reason finishingAllowance(const FinishingAllowance &);
Reason finishingRest(double aamin);
struct Penultimate {
    detail::Apen kind;
    bool thickness;
    int row;
    double margin; // the margin asmax − aamin that chose the table's row
    double adesb;  // apenRoughing: the adesb of 1,33·adesb
};
Reason penultimate(const Penultimate &);
// apen is known once pas4 ends, the margin the finishing pass leaves to it only in pas11.
void setApen(Reason &penultimate, double apen);
void setUnusedMargin(Reason &penultimate, double unused);
struct PenultimateRest {
    const Reason &finishing; // the finishing pass's finishingAllowance
    bool thickness;
    double depth, finishingDepth;
};
Reason penultimateRest(const PenultimateRest &);
struct AntepenultimateRest {
    bool thickness;
    double depth;
    int passes;        // the first passes before it
    double passDepth;  // each first pass's depth
    double apen, asmax;
};
Reason antepenultimateRest(const AntepenultimateRest &);
struct EvenShare {
    bool thickness;
    double depth;
    int passes;
    double limit; // 1,33·adesb
    double adesb;
};
Reason evenShare(const EvenShare &);
struct Redistributed {
    Bound from;
    double value, shortening, aamin;
};
Reason redistributed(const Redistributed &);
struct PassesFit {
    Bound from; // adesb or aamax; none: passes of at most 1,33·adesb
    double depth, pass;
};
Reason passesFit(const PassesFit &);
} // namespace because

// The Catalan phrase of a reason. `boundReasons`, indexed by Bound, gives the causes of the bounds a
// phrase quotes with their source (apen from 1,33·adesb or aamax, the share of rescil41); nullptr
// names them by their symbols only.
std::string phrase(const Reason &reason, const Reason *boundReasons);

// One side of a relation a diagnostic found broken: a bound or a depth, its value and what set it.
struct ConflictSide {
    std::string name;
    double value;
    std::string source; // empty for an input such as the depth to machine
};
// "aamin 0,2 [atmin (tecnològiques)] > avantpenúltima passada 0,1 […], diferència 0,1".
std::string conflictPhrase(const ConflictSide &low, const ConflictSide &high);
// The depth to machine as a diagnostic names it.
const char *depthToMachineName(bool thickness);

// The planner's warnings, one Catalan sentence each.
namespace warning {
// aumin (depth) or fumin (feed) typed, though it enters no bound.
std::string unusedMinimum(Quantity quantity, double value);
// A depth or feed of a row under aumin / fumin.
std::string belowMinimum(PlanRow row, int count, Quantity quantity, double value, double minimum);
// The penultimate pass deeper than aamax. `apen` and `unused` say what it is made of (apen and the
// margin the finishing pass leaves); a NaN apen for a penultimate pass that is the depth's rest.
std::string penultimateAboveAamax(double depth, double aamax, double apen, double unused);
// The tool's entry fed faster than famax.
std::string entryFeedAboveFamax(double feed, double famax);
} // namespace warning

// A number as the phrases quote it: six significant digits, enough to tell bounds apart, in the
// notation of the fields ("0,401811").
std::string phraseNumber(double x);

// Appends the names of a field mask ("x1", "x8"), ascending.
template <class Out> void forEachField(std::uint32_t fields, Out &&out)
{
    for (int n = 1; n <= 32; ++n)
        if (fields & fieldBit(n))
            out(n);
}

} // namespace torn
