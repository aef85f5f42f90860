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
const char *boundUnit(Bound bound); // "mm" for a depth, "mm/rev" for a feed, "N" for a force; "" for none

// A row of the plan, as the result screens list it: the tool's entry, the first (roughing) passes, the
// antepenultimate, penultimate and finishing passes. Planor's single pass is a finishing pass.
enum class PlanRow : std::uint8_t { none, entry, first, antepenultimate, penultimate, finishing };
// What of a row a value is: its depth of cut, its feed, or its number of passes.
enum class Quantity : std::uint8_t { none, depth, feed, count };

const char *planRowName(PlanRow row);     // "entrada", "primeres", "avantpenultima", "penultima", "acabat"
const char *quantityName(Quantity q);     // "depth", "feed", "count"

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
    roughness,          // fsmax from the roughness: detail 0 → 0,1·Ra (Ra ≤ 3,2), 1 → 0,18·Ra^0,5; [0] Ra
    roughnessHardness,  // asmax = 32·Ra/BHN^0,8; [0] Ra, [1] BHN
    deflection,         // Facabat_max, Fdesbast_max; detail Deflection; [0] the deflection
    finishingForce,     // fsmax lowered so that a pass asmax deep stays within Facabat_max; [0] Facabat_max,
                        // [1] asmax, [2] the finishing deflection
    roughingForce,      // adesb, or a feed lowered so that its pass stays within Fdesbast_max; [0] Fdesbast_max,
                        // [1] the roughing deflection
    toolWidth,          // the tool's entry: the tool width; [0] amplada
    singleEntry,        // grooving's single entry, the groove as long as the tool is wide; [0] lranura, [1] amplada
    singlePass,         // one pass or entry: detail SinglePass; [0] the depth to machine, [1] asmax or 2·aamin
    allowanceCell,      // the penultimate feed: a cell of the allowance table (`row`, `column`); [0] the margin
    smallMargin,        // the penultimate feed 0,1 for a margin under 0,08 mm; [0] the margin
    noCell,             // the penultimate feed 0: no cell of the row fits the margin; [0] the margin
    finishingAllowance, // the finishing pass: allowance + aamin; detail Allowance; [0] allowance, [1] aamin, [2] margin
    finishingRest,      // the finishing pass: what the penultimate pass, raised to aamin, leaves; [0] aamin
    penultimate,        // apen + the margin the finishing pass leaves; detail Apen; [0] apen, [1] the unused margin,
                        // [2] the margin that chose the row, [3] adesb (1,33·adesb)
    penultimateRest,    // the depth to machine less the finishing pass; detail Allowance;
                        // [0] the depth, [1] the finishing pass, [2] allowance, [3] aamin, [4] margin
    antepenultimateRest,// the depth left under the first passes: [0] the depth, [1] n, [2] a1, [3] apen, [4] asmax
    evenShare,          // rescil41's first passes: [0] the depth to share, [1] nprim, [2] 1,33·adesb, [3] adesb
    redistributed,      // first passes shortened from `from` so that the antepenultimate reaches aamin;
                        // [0] the bound's value, [1] the shortening of each pass, [2] aamin
    passesFit,          // a count: passes of `from` (adesb or aamax) that fit, or detail 1: of at most
                        // 1,33·adesb; [0] the depth to share, [1] the pass depth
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
    double numbers[5] = {};        // what the phrase quotes, by cause (see Cause)

    bool involves(Bound b) const { return (bounds & boundBit(b)) != 0; }
    bool hasField(int n) const { return (fields & fieldBit(n)) != 0; }
};

// The Catalan phrase of a reason. `boundReasons`, indexed by Bound, gives the causes of the bounds a
// phrase quotes with their source (apen from 1,33·adesb or aamax, the share of rescil41); nullptr
// names them by their symbols only.
std::string phrase(const Reason &reason, const Reason *boundReasons);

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
