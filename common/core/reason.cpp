/*
 * Records why a value of the plan is what it is, and puts that into Catalan words. The builders in
 * `because` store a cause, a detail and a few numbers in a Reason, and phrase() later reads them
 * back by cause, so builder and phrase must agree on the slots. Where a reason leans on a bound,
 * phrase() calls itself through sourced() with the caller's table of bound reasons. The rest maps
 * rows and quantities to screen controls, and words conflicts and warnings.
 */
#include "reason.h"

#include "allowance.h"
#include "notation.h"
#include "restrictions.h"

#include <charconv>
#include <cmath>

namespace torn {

const char *boundName(Bound bound)
{
    switch (bound) {
    case Bound::none: return "";
    case Bound::aamax: return "aamax";
    case Bound::aamin: return "aamin";
    case Bound::famax: return "famax";
    case Bound::famin: return "famin";
    case Bound::asmax: return "asmax";
    case Bound::fsmax: return "fsmax";
    case Bound::Facabat_max: return "Facabat_max";
    case Bound::Fdesbast_max: return "Fdesbast_max";
    case Bound::adesb: return "adesb";
    }
    return "";
}

BoundDimension boundDimension(Bound bound)
{
    switch (bound) {
    case Bound::none: return BoundDimension::none;
    case Bound::aamax:
    case Bound::aamin:
    case Bound::asmax:
    case Bound::adesb: return BoundDimension::depth;
    case Bound::famax:
    case Bound::famin:
    case Bound::fsmax: return BoundDimension::feed;
    case Bound::Facabat_max:
    case Bound::Fdesbast_max: return BoundDimension::force;
    }
    return BoundDimension::none;
}

const char *boundUnit(Bound bound)
{
    switch (boundDimension(bound)) {
    case BoundDimension::none: return "";
    case BoundDimension::depth: return "mm";
    case BoundDimension::feed: return "mm/rev";
    case BoundDimension::force: return "N";
    }
    return "";
}

namespace {

// The plan's rows, named once: the record's kind, the screens' label and the words of a sentence.
struct RowNames {
    PlanRow row;
    const char *name, *label, *words, *wordsOfMany;
};
// The order must be that of PlanRow's values, because rowNames() indexes by value and does not
// look at the row member. Only the first passes have two wordings; in the other rows words and
// wordsOfMany are the same.
constexpr RowNames kRowNames[] = {
    {PlanRow::none, "", "", "", ""},
    {PlanRow::entry, "entrada", "Entrada d'eina", "l'entrada d'eina", "l'entrada d'eina"},
    {PlanRow::first, "primeres", "primeres passades", "la primera passada", "les primeres passades"},
    {PlanRow::antepenultimate, "avantpenultima", "Avantpenúltima passada", "l'avantpenúltima passada",
     "l'avantpenúltima passada"},
    {PlanRow::penultimate, "penultima", "Penúltima passada", "la penúltima passada", "la penúltima passada"},
    {PlanRow::finishing, "acabat", "Passada d'acabat", "la passada d'acabat", "la passada d'acabat"},
};

const RowNames &rowNames(PlanRow row)
{
    const auto i = static_cast<std::size_t>(row);
    // A value past the table's end falls back to entry 0, whose texts are all empty, so callers
    // get no null pointer.
    return i < std::size(kRowNames) ? kRowNames[i] : kRowNames[0];
}

} // namespace

const char *planRowName(PlanRow row) { return rowNames(row).name; }
const char *planRowLabel(PlanRow row, int count)
{
    // A single first pass is named as the screen names it then.
    return row == PlanRow::first && count == 1 ? "Primera passada" : rowNames(row).label;
}
const char *planRowWords(PlanRow row, int count)
{
    return count == 1 ? rowNames(row).words : rowNames(row).wordsOfMany;
}
std::string passesPhrase(int passes)
{
    if (passes == 0)
        return "una sola entrada d'eina";
    return std::to_string(passes) + (passes == 1 ? " passada" : " passades");
}

const char *quantityName(Quantity q)
{
    switch (q) {
    case Quantity::none: return "";
    case Quantity::depth: return "depth";
    case Quantity::feed: return "feed";
    case Quantity::count: return "count";
    }
    return "";
}

const char *causeName(Cause cause)
{
    // The strings are not always the enumerator's spelling: antepenultimateRest gives "remainder",
    // evenShare "equal_share" and allowanceCell "table_cell". Renaming an enumerator must leave
    // its string alone if the output is to stay the same.
    switch (cause) {
    case Cause::none: return "";
    case Cause::restrictions: return "restrictions";
    case Cause::roughness: return "roughness";
    case Cause::roughnessHardness: return "roughness_hardness";
    case Cause::deflection: return "deflection";
    case Cause::finishingForce: return "finishing_force";
    case Cause::roughingForce: return "roughing_force";
    case Cause::toolWidth: return "tool_width";
    case Cause::singleEntry: return "single_entry";
    case Cause::singlePass: return "single_pass";
    case Cause::allowanceCell: return "table_cell";
    case Cause::smallMargin: return "small_margin";
    case Cause::noCell: return "no_cell";
    case Cause::finishingAllowance: return "finishing_allowance";
    case Cause::finishingRest: return "finishing_rest";
    case Cause::penultimate: return "penultimate";
    case Cause::penultimateRest: return "penultimate_rest";
    case Cause::antepenultimateRest: return "remainder";
    case Cause::evenShare: return "equal_share";
    case Cause::redistributed: return "redistribution";
    case Cause::passesFit: return "passes_fit";
    }
    return "";
}

namespace {

std::string num(double x) { return phraseNumber(x); }

// The slots of Reason::numbers, by cause: the one place that orders them. The constructors below
// write them and phrase() reads them.
namespace slot {
// Slots are reused between causes, so a number means nothing until the cause is known. The highest
// index here is 4, so Reason::numbers needs at least five places.
constexpr int boundValue = 0;                                          // restrictions
constexpr int Ra = 0, BHN = 1;                                         // roughness, roughnessHardness
constexpr int deflection = 0;                                          // deflection
constexpr int Facabat_max = 0, forceAsmax = 1, finishingDeflection = 2; // finishingForce
constexpr int Fdesbast_max = 0, roughingDeflection = 1;                // roughingForce
constexpr int width = 0;                                               // toolWidth
constexpr int entryLength = 0, entryWidth = 1;                         // singleEntry
constexpr int passDepth = 0, passLimit = 1, passWidth = 2;             // singlePass
constexpr int margin = 0;                                              // allowanceCell, smallMargin, noCell
constexpr int allowance = 0, allowanceAamin = 1, allowanceMargin = 2;  // finishingAllowance
constexpr int restAamin = 0;                                           // finishingRest
constexpr int apen = 0, unusedMargin = 1, apenMargin = 2, apenAdesb = 3; // penultimate
constexpr int penDepth = 0, penFinishing = 1, penAllowance = 2, penAamin = 3, penMargin = 4; // penultimateRest
constexpr int anteDepth = 0, antePasses = 1, antePassDepth = 2, anteApen = 3, anteAsmax = 4; // antepenultimateRest
constexpr int shareDepth = 0, sharePasses = 1, shareLimit = 2, shareAdesb = 3; // evenShare
constexpr int redistValue = 0, redistShortening = 1, redistAamin = 2;  // redistributed
constexpr int fitDepth = 0, fitPass = 1;                               // passesFit
} // namespace slot

// Controls by screen, row and quantity: depth, feed, count. A screen without the row has none.
struct RowControls {
    PlanRow row;
    const char *depth, *feed, *count;
    int number;
};

// Both rows name the same two controls, so writing one replaces the other on this screen; only the
// row number, 0 or 1, tells them apart.
constexpr RowControls kRescil1[] = {
    {PlanRow::entry, "rescil1pas", "rescil1ava", nullptr, 0},
    {PlanRow::finishing, "rescil1pas", "rescil1ava", nullptr, 1},
};
constexpr RowControls kRescil2[] = {
    {PlanRow::entry, "rescil2pas0", "rescil2ava0", nullptr, 0},
    {PlanRow::penultimate, "rescil2pas1", "rescil2ava1", nullptr, 1},
    {PlanRow::finishing, "rescil2pas2", "rescil2ava2", nullptr, 2},
};
constexpr RowControls kRescil41[] = {
    {PlanRow::entry, "rescil41pas0", "rescil41ava0", nullptr, 0},
    {PlanRow::first, "rescil41pas1", "rescil41ava1", "rescil41num", 1},
    {PlanRow::penultimate, "rescil41pas2", "rescil41ava2", nullptr, 2},
    {PlanRow::finishing, "rescil41pas3", "rescil41ava3", nullptr, 3},
};
constexpr RowControls kRescil3[] = {
    {PlanRow::entry, "rescil3pas0", "rescil3ava0", nullptr, 0},
    {PlanRow::first, "rescil3pas1", "rescil3ava1", "rescil3num", 1},
    {PlanRow::antepenultimate, "rescil3pas2", "rescil3ava2", nullptr, 2},
    {PlanRow::penultimate, "rescil3pas3", "rescil3ava3", nullptr, 3},
    {PlanRow::finishing, "rescil3pas4", "rescil3ava4", nullptr, 4},
};

const RowControls *rowControls(Screen screen, PlanRow row)
{
    auto find = [row](const auto &table) -> const RowControls * {
        for (const RowControls &r : table)
            if (r.row == row)
                return &r;
        return nullptr;
    };
    switch (screen) {
    case Screen::rescil1: return find(kRescil1);
    case Screen::rescil2: return find(kRescil2);
    case Screen::rescil41: return find(kRescil41);
    case Screen::rescil3: return find(kRescil3);
    case Screen::Formres1: return nullptr;
    }
    return nullptr;
}

// A row's heading is in column 0 and a column's in row 0, so the two indexes kept in a reason are
// enough to name the cell. Both must lie within kAllowance.
std::string tableRow(int row) { return num(static_cast<double>(kAllowance[row][0])); }
std::string tableColumn(int col) { return num(static_cast<double>(kAllowance[0][col])); }

std::string depthName(const Reason &r) { return depthToMachineName(r.thickness); }

// The finishing pass's allowance, by where it came from (Cause::finishingAllowance's numbers, or
// penultimateRest's shifted by `at`).
std::string allowance(const Reason &r, double ataula, double margin)
{
    // The numbers come as arguments because finishingAllowance keeps them in slots 0 and 2 and
    // penultimateRest in 2 and 4, while detail, row and column sit in the same members for both.
    switch (r.detail) {
    case detail::tableCell:
        return "sobreespessor " + num(ataula) + " mm de la taula de sobreespessors (fila " + tableRow(r.row) +
               " mm, columna " + tableColumn(r.column) + " mm/rev)";
    case detail::marginUnder008:
        return "sobreespessor 0,08 mm pel marge " + num(margin) + " mm, sota 0,08 mm";
    default:
        return "sobreespessor anterior " + num(ataula) + " mm: cap cel·la de la fila " + tableRow(r.row) +
               " mm de la taula de sobreespessors cap dins el marge " + num(margin) + " mm";
    }
}

// A bound quoted with what set it: "adesb 2,6 mm (força admissible de desbast: …)".
std::string sourced(Bound b, double value, const Reason *boundReasons)
{
    std::string s = std::string(boundName(b)) + " " + num(value) + " mm";
    // A missing table or a bound without a cause leaves the parentheses out. Otherwise phrase() is
    // called again with the same table; only penultimate and evenShare reasons can come back here,
    // so the nesting ends at the first bound set by another cause.
    if (boundReasons && boundReasons[int(b)].cause != Cause::none)
        s += " (" + phrase(boundReasons[int(b)], boundReasons) + ")";
    return s;
}

} // namespace

const char *controlFor(Screen screen, PlanRow row, Quantity quantity)
{
    // Null has two meanings for a caller: the screen has no such row, or the row has no control
    // for that quantity, as with count outside the first passes.
    const RowControls *r = rowControls(screen, row);
    if (!r)
        return nullptr;
    switch (quantity) {
    case Quantity::depth: return r->depth;
    case Quantity::feed: return r->feed;
    case Quantity::count: return r->count;
    case Quantity::none: return nullptr;
    }
    return nullptr;
}

int sheetRowNumber(Screen screen, PlanRow row)
{
    const RowControls *r = rowControls(screen, row);
    // Callers must test for -1 and not for falsity: 0 is a real row number, that of the tool
    // entry.
    return r ? r->number : -1;
}

std::string conflictPhrase(const ConflictSide &low, const ConflictSide &high)
{
    auto side = [](const ConflictSide &t) {
        // An input, or a bound whose source this click has not seen, has nothing to add.
        const bool bare = t.source.empty() || t.source == t.name;
        return t.name + " " + phraseNumber(t.value) + (bare ? std::string() : " [" + t.source + "]");
    };
    // The three comparisons all fail when either value is NaN, which leaves "no comparable amb".
    // With low 0.3 and high 0.2 the relation is " > " and the difference reads 0,1; it is
    // unsigned, since the relation already gives the direction.
    const char *relation = low.value > high.value    ? " > "
                           : low.value == high.value ? " = "
                           : low.value < high.value  ? " < "
                                                     : " no comparable amb ";
    const std::string by = phraseNumber(std::fabs(low.value - high.value));
    return side(low) + relation + side(high) + ", diferència " + by;
}

const char *depthToMachineName(bool thickness) { return thickness ? "gruix a mecanitzar" : "profunditat de ranura"; }

namespace warning {

std::string unusedMinimum(Quantity quantity, double value)
{
    if (quantity == Quantity::depth)
        return "aumin (altres) " + W(value) +
               " mm no entra en cap límit: la profunditat de passada mínima aamin només la fixen atmin i avmin.";
    return "fumin (altres) " + W(value) +
           " mm/rev no entra en cap límit: la velocitat d'avanç mínima famin només la fixen ftmin i fvmin.";
}

std::string belowMinimum(PlanRow row, int count, Quantity quantity, double value, double minimum)
{
    // Any quantity other than depth gets the feed sentence. The compared value is rounded to six
    // digits by phraseNumber, while the minimum goes through W and is not rounded that way.
    if (quantity == Quantity::depth)
        return std::string("La profunditat de ") + planRowWords(row, count) + ", " + phraseNumber(value) +
               " mm, és més petita que aumin (altres) " + W(minimum) + " mm.";
    return std::string("L'avanç de ") + planRowWords(row, count) + ", " + phraseNumber(value) +
           " mm/rev, és més petit que fumin (altres) " + W(minimum) + " mm/rev.";
}

std::string penultimateAboveAamax(double depth, double aamax, double apen, double unused)
{
    std::string s = "La penúltima passada, " + phraseNumber(depth) + " mm, és més fonda que aamax " +
                    phraseNumber(aamax) + " mm: la supera en " + phraseNumber(depth - aamax) + " mm";
    // A NaN apen means there is no apen to explain the excess by, and then unused is not read.
    // With depth 2.3, aamax 2, apen 2 and unused 0.3, the sentence gives an excess of 0,3 mm and
    // names the same 0,3 mm as its source.
    if (!std::isnan(apen))
        s += ", perquè a apen " + phraseNumber(apen) + " mm s'hi afegeix el marge que l'acabat no fa servir, " +
             phraseNumber(unused) + " mm";
    return s + ".";
}

std::string entryFeedAboveFamax(double feed, double famax)
{
    return "L'avanç de " + std::string(planRowWords(PlanRow::entry)) + ", " + phraseNumber(feed) +
           " mm/rev, és més gran que famax " + phraseNumber(famax) + " mm/rev: el supera en " +
           phraseNumber(feed - famax) + " mm/rev.";
}

} // namespace warning

std::string phraseNumber(double x)
{
    if (!std::isfinite(x))
        return W(x);
    // Between 0,0001 and a million six significant digits are written without an exponent both ways:
    // the digits as they are, without the round trip through the fifteen-digit form.
    if (const double a = std::fabs(x); a >= 1e-4 && a < 999999.5) {
        char buf[32];
        // The upper limit is 999999.5 because six digits round that to 1e+06, with an exponent,
        // while 999999.4 still gives 999999. to_chars ignores the locale and writes a point, so
        // the loop below puts in the comma the sentences use: 2.6 becomes "2,6".
        const auto end = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, 6).ptr;
        for (char *c = buf; c != end; ++c)
            if (*c == '.')
                *c = ',';
        return std::string(buf, end);
    }
    // Zero and very small or large numbers come here. The six-digit text is parsed back so that W
    // formats the rounded value: 1234567.8 gives "1.23457e+06", then 1234570.
    char buf[64];
    auto end = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, 6).ptr;
    double rounded = x;
    std::from_chars(buf, end, rounded);
    return W(rounded);
}

namespace because {

namespace {
Reason of(Cause cause, std::uint8_t detail = 0)
{
    Reason r;
    r.cause = cause;
    r.detail = detail;
    return r;
}
} // namespace

Reason restrictions(double bound, std::uint16_t fields, std::uint16_t emptied, std::uint16_t unbounded)
{
    // The same mask goes to two members: phrase() lists what set the bound from restrictions,
    // while fields is the one that roughness() and roughnessHardness() fill as well.
    Reason r = of(Cause::restrictions);
    r.numbers[slot::boundValue] = bound;
    r.restrictions = fields;
    r.emptied = emptied;
    r.unbounded = unbounded;
    r.fields = fields;
    return r;
}

Reason roughness(double Ra)
{
    // The detail records the formula by Ra: 0 up to 3.2 and 1 above it, from which phrase() quotes
    // 0,1·Ra or 0,18·Ra^0,5. The two nearly meet at the limit: 0.1 × 3.2 = 0.32 and 0.18 × 3.2^0.5
    // ≈ 0.322. If the calculation changes formula at another Ra, the sentence names the wrong one.
    Reason r = of(Cause::roughness, Ra <= 3.2 ? 0 : 1);
    r.numbers[slot::Ra] = Ra;
    r.fields = fieldBit(kRa);
    return r;
}

Reason roughnessHardness(double Ra, double BHN)
{
    Reason r = of(Cause::roughnessHardness);
    r.numbers[slot::Ra] = Ra;
    r.numbers[slot::BHN] = BHN;
    r.fields = fieldBit(kRa) | fieldBit(kBHN);
    return r;
}

Reason deflection(detail::Deflection kind, double deflection)
{
    Reason r = of(Cause::deflection, kind);
    r.numbers[slot::deflection] = deflection;
    return r;
}

Reason finishingForce(const FinishingForce &a)
{
    Reason r = of(Cause::finishingForce);
    r.numbers[slot::Facabat_max] = a.Facabat_max;
    r.numbers[slot::forceAsmax] = a.asmax;
    r.numbers[slot::finishingDeflection] = a.deflection;
    return r;
}

Reason roughingForce(const RoughingForce &a)
{
    Reason r = of(Cause::roughingForce);
    r.numbers[slot::Fdesbast_max] = a.Fdesbast_max;
    r.numbers[slot::roughingDeflection] = a.deflection;
    return r;
}

Reason toolWidth(double width)
{
    Reason r = of(Cause::toolWidth);
    r.numbers[slot::width] = width;
    return r;
}

Reason singleEntry(const SingleEntry &a)
{
    Reason r = of(Cause::singleEntry);
    r.numbers[slot::entryLength] = a.length;
    r.numbers[slot::entryWidth] = a.width;
    return r;
}

Reason singlePass(const SinglePass &a)
{
    Reason r = of(Cause::singlePass, a.kind);
    // thickness is derived from the kind, so the two cannot disagree. phrase() quotes limit only
    // for the two NotAboveAsmax kinds, as the 2·aamin kinds compare with aamin instead, and width
    // only for the groove depth kinds.
    r.thickness = a.kind == detail::thicknessNotAboveAsmax || a.kind == detail::thicknessTwiceAamin;
    r.numbers[slot::passDepth] = a.depth;
    r.numbers[slot::passLimit] = a.limit;
    r.numbers[slot::passWidth] = a.width;
    return r;
}

Reason penultimateFeed(const PenultimateFeed &a)
{
    // Three causes come through here with the margin in the same slot: a cell found, a small
    // margin and no cell. The column is kept only for a found cell and is 0 otherwise. The row
    // must be valid for noCell too, since its phrase names the row.
    Reason r = of(a.cause);
    r.row = static_cast<std::int8_t>(a.row);
    r.column = static_cast<std::int8_t>(a.cause == Cause::allowanceCell ? a.column : 0);
    r.numbers[slot::margin] = a.margin;
    return r;
}

Reason finishingAllowance(const FinishingAllowance &a)
{
    Reason r = of(Cause::finishingAllowance, a.kind);
    r.row = static_cast<std::int8_t>(a.row);
    r.column = static_cast<std::int8_t>(a.column);
    r.numbers[slot::allowance] = a.allowance;
    r.numbers[slot::allowanceAamin] = a.aamin;
    r.numbers[slot::allowanceMargin] = a.margin;
    return r;
}

Reason finishingRest(double aamin)
{
    Reason r = of(Cause::finishingRest);
    r.numbers[slot::restAamin] = aamin;
    return r;
}

Reason penultimate(const Penultimate &a)
{
    // The reason is not complete yet: setApen and setUnusedMargin must fill slots 0 and 1 before
    // phrase() runs, which prints both.
    Reason r = of(Cause::penultimate, a.kind);
    r.thickness = a.thickness;
    r.row = static_cast<std::int8_t>(a.row);
    r.numbers[slot::apenMargin] = a.margin;
    r.numbers[slot::apenAdesb] = a.adesb;
    return r;
}

// apen serves more than once in the sentence: the table kind also prints it as the row's heading,
// and the default kind as the value of aamax.
void setApen(Reason &penultimate, double apen) { penultimate.numbers[slot::apen] = apen; }
void setUnusedMargin(Reason &penultimate, double unused) { penultimate.numbers[slot::unusedMargin] = unused; }

Reason penultimateRest(const PenultimateRest &a)
{
    // Starts as a copy of the finishing pass's reason to keep its detail, row and column, which
    // allowance() needs. The numbers move and the old slots are overwritten, so they are read from
    // a.finishing and not from r: {0.4, 0.1, 0.6} with depth 3 and finishing depth 0.5 becomes {3,
    // 0.5, 0.4, 0.1, 0.6}. a.finishing must therefore be a finishingAllowance reason.
    Reason r = a.finishing;
    r.cause = Cause::penultimateRest;
    r.thickness = a.thickness;
    r.numbers[slot::penDepth] = a.depth;
    r.numbers[slot::penFinishing] = a.finishingDepth;
    r.numbers[slot::penAllowance] = a.finishing.numbers[slot::allowance];
    r.numbers[slot::penAamin] = a.finishing.numbers[slot::allowanceAamin];
    r.numbers[slot::penMargin] = a.finishing.numbers[slot::allowanceMargin];
    return r;
}

Reason antepenultimateRest(const AntepenultimateRest &a)
{
    Reason r = of(Cause::antepenultimateRest);
    r.thickness = a.thickness;
    r.numbers[slot::anteDepth] = a.depth;
    r.numbers[slot::antePasses] = a.passes;
    r.numbers[slot::antePassDepth] = a.passDepth;
    r.numbers[slot::anteApen] = a.apen;
    r.numbers[slot::anteAsmax] = a.asmax;
    return r;
}

Reason evenShare(const EvenShare &a)
{
    Reason r = of(Cause::evenShare);
    r.thickness = a.thickness;
    r.numbers[slot::shareDepth] = a.depth;
    r.numbers[slot::sharePasses] = a.passes;
    r.numbers[slot::shareLimit] = a.limit;
    r.numbers[slot::shareAdesb] = a.adesb;
    return r;
}

Reason redistributed(const Redistributed &a)
{
    Reason r = of(Cause::redistributed);
    r.from = a.from;
    r.numbers[slot::redistValue] = a.value;
    r.numbers[slot::redistShortening] = a.shortening;
    r.numbers[slot::redistAamin] = a.aamin;
    return r;
}

Reason passesFit(const PassesFit &a)
{
    // Without a bound, the passes are fitted under 1,33·adesb, so pass holds that product and the
    // detail says so; with a bound, pass is that bound's value and from names it.
    Reason r = of(Cause::passesFit, a.from == Bound::none ? detail::ofRoughingShare : detail::ofBound);
    r.from = a.from;
    r.numbers[slot::fitDepth] = a.depth;
    r.numbers[slot::fitPass] = a.pass;
    return r;
}

} // namespace because

std::string phrase(const Reason &r, const Reason *boundReasons)
{
    // boundReasons is indexed by the Bound value and must reach the bounds quoted; null is allowed
    // and only shortens the sentences about adesb or aamax. A slot is read only under the cause
    // that wrote it.
    const double *n = r.numbers;
    switch (r.cause) {
    // A reason with no cause can still point to a bound through at, and its phrase is then just
    // that bound's name; Bound::none gives an empty text.
    case Cause::none: return boundName(r.at);
    case Cause::restrictions: {
        std::string s;
        for (const RestrictionInfo &x : kRestrictionTable) {
            const auto bit = fieldBit(x.field);
            // Fields that set the bound together are joined by " = " in the table's order. Bits
            // outside restrictions are skipped here, so emptied and unbounded matter only for
            // fields in that mask, and a field marked both ways is worded as emptied.
            if (!(r.restrictions & bit))
                continue;
            if (!s.empty())
                s += " = ";
            s += x.symbol;
            s += " (";
            s += groupWords(x.group);
            s += ')';
            if (r.emptied & bit)
                s += " buida, per defecte " + W(n[slot::boundValue]);
            else if (r.unbounded & bit)
                s += " sense cota, " + W(n[slot::boundValue]);
        }
        return s;
    }
    case Cause::roughness:
        return "rugositat Ra " + num(n[slot::Ra]) + (r.detail == 0 ? " µm: 0,1·Ra" : " µm: 0,18·Ra^0,5");
    case Cause::roughnessHardness:
        return "rugositat Ra " + num(n[slot::Ra]) + " µm i duresa BHN " + num(n[slot::BHN]) + ": 32·Ra/BHN^0,8";
    case Cause::deflection: {
        // Both arrays are indexed by the same detail: 0 and 1 are finishing with simple and double
        // clamping, 2 and 3 roughing likewise, 4 and 5 finishing and roughing with no clamping
        // named. Their order must follow detail::Deflection; a larger detail is read as 5 to stay
        // inside the arrays.
        static const char *const kinds[] = {"deflexió d'acabat ", "deflexió d'acabat ", "deflexió de desbast ",
                                            "deflexió de desbast ", "deflexió d'acabat ", "deflexió de desbast "};
        static const char *const clamping[] = {" mm, embridament simple", " mm, embridament doble",
                                               " mm, embridament simple", " mm, embridament doble", " mm", " mm"};
        const int d = r.detail < 6 ? r.detail : 5;
        return kinds[d] + num(n[slot::deflection]) + clamping[d];
    }
    case Cause::finishingForce:
        return "força admissible d'acabat: Facabat_max " + num(n[slot::Facabat_max]) + " N per la deflexió d'acabat " +
               num(n[slot::finishingDeflection]) + " mm, a asmax " + num(n[slot::forceAsmax]) + " mm";
    case Cause::roughingForce:
        return "força admissible de desbast: Fdesbast_max " + num(n[slot::Fdesbast_max]) +
               " N per la deflexió de desbast " + num(n[slot::roughingDeflection]) + " mm";
    case Cause::toolWidth: return "amplada de l'eina " + num(n[slot::width]) + " mm";
    case Cause::singleEntry:
        return "amplada de l'eina " + num(n[slot::entryWidth]) + " mm; una sola entrada: la ranura, de " +
               num(n[slot::entryLength]) + " mm, és tan llarga com l'eina és ampla";
    case Cause::singlePass: {
        const std::string depth = num(n[slot::passDepth]);
        switch (r.detail) {
        case detail::depthNotAboveAsmax:
            return "amplada de l'eina " + num(n[slot::passWidth]) + " mm; una sola entrada: la profunditat de ranura " +
                   depth + " mm no passa d'asmax " + num(n[slot::passLimit]) + " mm";
        case detail::depthTwiceAamin:
            return "amplada de l'eina " + num(n[slot::passWidth]) + " mm; una sola entrada: la profunditat de ranura " +
                   depth + " mm és exactament 2·aamin";
        case detail::thicknessNotAboveAsmax:
            return "gruix a mecanitzar " + depth + " mm, que no passa d'asmax " + num(n[slot::passLimit]) +
                   " mm: una sola passada";
        default:
            return "gruix a mecanitzar " + depth + " mm, exactament 2·aamin: una sola passada";
        }
    }
    case Cause::allowanceCell:
        return "taula de sobreespessors (fila " + tableRow(r.row) + " mm, columna " + tableColumn(r.column) +
               " mm/rev) per al marge " + num(n[slot::margin]) + " mm";
    case Cause::smallMargin: return "marge " + num(n[slot::margin]) + " mm, sota 0,08 mm: 0,1 mm/rev";
    case Cause::noCell:
        return "cap cel·la de la fila " + tableRow(r.row) + " mm de la taula de sobreespessors cap dins el marge " +
               num(n[slot::margin]) + " mm: avanç 0";
    case Cause::finishingAllowance:
        return allowance(r, n[slot::allowance], n[slot::allowanceMargin]) + " + aamin " +
               num(n[slot::allowanceAamin]) + " mm";
    case Cause::finishingRest:
        return "el que resta amb la penúltima passada pujada a aamin " + num(n[slot::restAamin]) + " mm";
    case Cause::penultimate: {
        std::string origin;
        // The roughing kind quotes adesb and not apen inside the parentheses: an adesb of 2.6
        // belongs with an apen of 1.33 × 2.6 = 3.458.
        switch (r.detail) {
        case detail::apenTable:
            origin = "taula de sobreespessors, fila " + num(n[slot::apen]) +
                     " mm: la més fonda amb un sobreespessor dins el marge " + num(n[slot::apenMargin]) + " mm";
            break;
        case detail::apenWideMargin: origin = "marge " + num(n[slot::apenMargin]) + " mm, més de 4,4 mm"; break;
        case detail::apenNarrowMargin: origin = "marge " + num(n[slot::apenMargin]) + " mm, fins a 0,1 mm"; break;
        case detail::apenRoughing: origin = "1,33·" + sourced(Bound::adesb, n[slot::apenAdesb], boundReasons); break;
        default: origin = sourced(Bound::aamax, n[slot::apen], boundReasons); break;
        }
        // The finishing allowance can exceed a margin under 0,08 mm: then it takes from apen.
        const double unused = n[slot::unusedMargin];
        // With a margin of 0.05 and an allowance of 0.08, unused is −0.03: the sentence changes to
        // a minus sign and prints 0,03, so the reader does not meet a plus before a negative
        // number.
        return "apen " + num(n[slot::apen]) + " mm (" + origin + ")" +
               (unused >= 0 ? " + marge que l'acabat no fa servir " + num(unused)
                            : " − sobreespessor d'acabat per sobre del marge " + num(-unused)) +
               " mm";
    }
    case Cause::penultimateRest:
        return depthName(r) + " " + num(n[slot::penDepth]) + " mm − passada d'acabat " + num(n[slot::penFinishing]) +
               " mm (" + allowance(r, n[slot::penAllowance], n[slot::penMargin]) + " + aamin " +
               num(n[slot::penAamin]) + " mm)";
    case Cause::antepenultimateRest:
        // The term for the first passes is dropped when there are none. With a depth of 10, two
        // passes of 2.5, apen 2 and asmax 0.5, the sentence stands for 10 − 5 − 2 − 0.5 = 2.5; the
        // result itself is not printed.
        return "resta: " + depthName(r) + " " + num(n[slot::anteDepth]) + " mm" +
               (n[slot::antePasses] > 0 ? " − " + num(n[slot::antePasses]) + " × " + num(n[slot::antePassDepth]) +
                                              " mm de primeres passades"
                                        : std::string()) +
               " − apen " + num(n[slot::anteApen]) + " mm − asmax " + num(n[slot::anteAsmax]) + " mm";
    case Cause::evenShare:
        // One share is worded as a single pass. A depth of 10 in 3 parts gives 3.33 each, under
        // 1.33 × 2.6 = 3.458 for an adesb of 2.6, while 2 parts of 5 would not be. The limit and
        // adesb are stored separately and must agree, since nothing here derives one from the
        // other.
        return num(n[slot::shareDepth]) +
               (n[slot::sharePasses] == 1 ? " mm en una sola passada"
                                          : " mm en " + num(n[slot::sharePasses]) + " parts iguals") +
               ", per sota de 1,33·adesb = " + num(n[slot::shareLimit]) + " mm; " +
               sourced(Bound::adesb, n[slot::shareAdesb], boundReasons);
    case Cause::redistributed:
        return std::string(boundName(r.from)) + " " + num(n[slot::redistValue]) + " mm menys " +
               num(n[slot::redistShortening]) + " mm perquè l'avantpenúltima passada arribi a aamin " +
               num(n[slot::redistAamin]) + " mm";
    case Cause::passesFit:
        if (r.detail == detail::ofRoughingShare)
            return "passades per sota de 1,33·adesb = " + num(n[slot::fitPass]) + " mm per a " +
                   num(n[slot::fitDepth]) + " mm";
        return "passades d'" + std::string(boundName(r.from)) + " " + num(n[slot::fitPass]) + " mm que caben en " +
               num(n[slot::fitDepth]) + " mm";
    }
    return "";
}

} // namespace torn
