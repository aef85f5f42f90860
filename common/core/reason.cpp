#include "reason.h"

#include "allowance.h"
#include "notation.h"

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

const char *boundUnit(Bound bound)
{
    switch (bound) {
    case Bound::none: return "";
    case Bound::aamax:
    case Bound::aamin:
    case Bound::asmax:
    case Bound::adesb: return "mm";
    case Bound::famax:
    case Bound::famin:
    case Bound::fsmax: return "mm/rev";
    case Bound::Facabat_max:
    case Bound::Fdesbast_max: return "N";
    }
    return "";
}

const char *planRowName(PlanRow row)
{
    switch (row) {
    case PlanRow::none: return "";
    case PlanRow::entry: return "entrada";
    case PlanRow::first: return "primeres";
    case PlanRow::antepenultimate: return "avantpenultima";
    case PlanRow::penultimate: return "penultima";
    case PlanRow::finishing: return "acabat";
    }
    return "";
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

// Controls by screen, row and quantity: depth, feed, count. A screen without the row has none.
struct RowControls {
    PlanRow row;
    const char *depth, *feed, *count;
    int number;
};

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

// The restrictions x1 … x13 as the phrases name them.
struct RestrictionName {
    const char *symbol, *group;
};
constexpr RestrictionName kRestrictions[13] = {
    {"atmax", "tecnològiques"}, {"atmin", "tecnològiques"}, {"ftmax", "tecnològiques"}, {"ftmin", "tecnològiques"},
    {"avmax", "màquina"},       {"avmin", "màquina"},       {"fvmin", "màquina"},       {"akmax", "eina"},
    {"fkmax", "eina"},          {"aumax", "altres"},        {"aumin", "altres"},        {"fumax", "altres"},
    {"fumin", "altres"},
};

std::string tableRow(int row) { return num(static_cast<double>(kAllowance[row][0])); }
std::string tableColumn(int col) { return num(static_cast<double>(kAllowance[0][col])); }

std::string depthName(const Reason &r) { return r.thickness ? "gruix a mecanitzar" : "profunditat de ranura"; }

// The finishing pass's allowance, by where it came from (Cause::finishingAllowance's numbers, or
// penultimateRest's shifted by `at`).
std::string allowance(const Reason &r, double ataula, double margin)
{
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
    if (boundReasons && boundReasons[int(b)].cause != Cause::none)
        s += " (" + phrase(boundReasons[int(b)], boundReasons) + ")";
    return s;
}

} // namespace

const char *controlFor(Screen screen, PlanRow row, Quantity quantity)
{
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
    return r ? r->number : -1;
}

std::string phraseNumber(double x)
{
    if (!std::isfinite(x))
        return W(x);
    // Between 0,0001 and a million six significant digits are written without an exponent both ways:
    // the digits as they are, without the round trip through the fifteen-digit form.
    if (const double a = std::fabs(x); a >= 1e-4 && a < 999999.5) {
        char buf[32];
        const auto end = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, 6).ptr;
        for (char *c = buf; c != end; ++c)
            if (*c == '.')
                *c = ',';
        return std::string(buf, end);
    }
    char buf[64];
    auto end = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, 6).ptr;
    double rounded = x;
    std::from_chars(buf, end, rounded);
    return W(rounded);
}

std::string phrase(const Reason &r, const Reason *boundReasons)
{
    const double *n = r.numbers;
    switch (r.cause) {
    case Cause::none: return boundName(r.at);
    case Cause::restrictions: {
        std::string s;
        for (int i = 0; i < 13; ++i) {
            if (!(r.restrictions & (1u << i)))
                continue;
            if (!s.empty())
                s += " = ";
            s += kRestrictions[i].symbol;
            s += " (";
            s += kRestrictions[i].group;
            s += ')';
            if (r.emptied & (1u << i))
                s += " buida, per defecte " + W(n[0]);
            else if (r.unbounded & (1u << i))
                s += " sense cota, " + W(n[0]);
        }
        return s;
    }
    case Cause::roughness:
        return "rugositat Ra " + num(n[0]) + (r.detail == 0 ? " µm: 0,1·Ra" : " µm: 0,18·Ra^0,5");
    case Cause::roughnessHardness:
        return "rugositat Ra " + num(n[0]) + " µm i duresa BHN " + num(n[1]) + ": 32·Ra/BHN^0,8";
    case Cause::deflection: {
        static const char *const kinds[] = {"deflexió d'acabat ", "deflexió d'acabat ", "deflexió de desbast ",
                                            "deflexió de desbast ", "deflexió d'acabat ", "deflexió de desbast "};
        static const char *const clamping[] = {" mm, embridament simple", " mm, embridament doble",
                                               " mm, embridament simple", " mm, embridament doble", " mm", " mm"};
        const int d = r.detail < 6 ? r.detail : 5;
        return kinds[d] + num(n[0]) + clamping[d];
    }
    case Cause::finishingForce:
        return "força admissible d'acabat: Facabat_max " + num(n[0]) + " N per la deflexió d'acabat " + num(n[2]) +
               " mm, a asmax " + num(n[1]) + " mm";
    case Cause::roughingForce:
        return "força admissible de desbast: Fdesbast_max " + num(n[0]) + " N per la deflexió de desbast " +
               num(n[1]) + " mm";
    case Cause::toolWidth: return "amplada de l'eina " + num(n[0]) + " mm";
    case Cause::singleEntry:
        return "amplada de l'eina " + num(n[1]) + " mm; una sola entrada: la ranura, de " + num(n[0]) +
               " mm, és tan llarga com l'eina és ampla";
    case Cause::singlePass:
        switch (r.detail) {
        case detail::depthNotAboveAsmax:
            return "amplada de l'eina " + num(n[2]) + " mm; una sola entrada: la profunditat de ranura " + num(n[0]) +
                   " mm no passa d'asmax " + num(n[1]) + " mm";
        case detail::depthTwiceAamin:
            return "amplada de l'eina " + num(n[2]) + " mm; una sola entrada: la profunditat de ranura " + num(n[0]) +
                   " mm és exactament 2·aamin";
        case detail::thicknessNotAboveAsmax:
            return "gruix a mecanitzar " + num(n[0]) + " mm, que no passa d'asmax " + num(n[1]) +
                   " mm: una sola passada";
        default:
            return "gruix a mecanitzar " + num(n[0]) + " mm, exactament 2·aamin: una sola passada";
        }
    case Cause::allowanceCell:
        return "taula de sobreespessors (fila " + tableRow(r.row) + " mm, columna " + tableColumn(r.column) +
               " mm/rev) per al marge " + num(n[0]) + " mm";
    case Cause::smallMargin: return "marge " + num(n[0]) + " mm, sota 0,08 mm: 0,1 mm/rev";
    case Cause::noCell:
        return "cap cel·la de la fila " + tableRow(r.row) + " mm de la taula de sobreespessors cap dins el marge " +
               num(n[0]) + " mm: avanç 0";
    case Cause::finishingAllowance: return allowance(r, n[0], n[2]) + " + aamin " + num(n[1]) + " mm";
    case Cause::finishingRest:
        return "el que resta amb la penúltima passada pujada a aamin " + num(n[0]) + " mm";
    case Cause::penultimate: {
        std::string origin;
        switch (r.detail) {
        case detail::apenTable:
            origin = "taula de sobreespessors, fila " + num(n[0]) + " mm: la més fonda amb un sobreespessor dins el marge " +
                     num(n[2]) + " mm";
            break;
        case detail::apenWideMargin: origin = "marge " + num(n[2]) + " mm, més de 4,4 mm"; break;
        case detail::apenNarrowMargin: origin = "marge " + num(n[2]) + " mm, fins a 0,1 mm"; break;
        case detail::apenRoughing: origin = "1,33·" + sourced(Bound::adesb, n[3], boundReasons); break;
        default: origin = sourced(Bound::aamax, n[0], boundReasons); break;
        }
        // The finishing allowance can exceed a margin under 0,08 mm: then it takes from apen.
        return "apen " + num(n[0]) + " mm (" + origin + ")" +
               (n[1] >= 0 ? " + marge que l'acabat no fa servir " + num(n[1])
                          : " − sobreespessor d'acabat per sobre del marge " + num(-n[1])) +
               " mm";
    }
    case Cause::penultimateRest:
        return depthName(r) + " " + num(n[0]) + " mm − passada d'acabat " + num(n[1]) + " mm (" +
               allowance(r, n[2], n[4]) + " + aamin " + num(n[3]) + " mm)";
    case Cause::antepenultimateRest:
        return "resta: " + depthName(r) + " " + num(n[0]) + " mm" +
               (n[1] > 0 ? " − " + num(n[1]) + " × " + num(n[2]) + " mm de primeres passades" : std::string()) +
               " − apen " + num(n[3]) + " mm − asmax " + num(n[4]) + " mm";
    case Cause::evenShare:
        return num(n[0]) + (n[1] == 1 ? " mm en una sola passada" : " mm en " + num(n[1]) + " parts iguals") +
               ", per sota de 1,33·adesb = " + num(n[2]) + " mm; " + sourced(Bound::adesb, n[3], boundReasons);
    case Cause::redistributed:
        return std::string(boundName(r.from)) + " " + num(n[0]) + " mm menys " + num(n[1]) +
               " mm perquè l'avantpenúltima passada arribi a aamin " + num(n[2]) + " mm";
    case Cause::passesFit:
        if (r.detail == detail::ofRoughingShare)
            return "passades per sota de 1,33·adesb = " + num(n[1]) + " mm per a " + num(n[0]) + " mm";
        return "passades d'" + std::string(boundName(r.from)) + " " + num(n[1]) + " mm que caben en " + num(n[0]) +
               " mm";
    }
    return "";
}

} // namespace torn
