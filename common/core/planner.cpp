#include "planner.h"

#include "allowance.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace torn {

namespace impossible {
const char *const kRange =
    "No es pot fer el càlcul: les dades introduïdes donen valors fora de l'abast numèric del programa. "
    "Revisi les dades de la peça i les restriccions i introdueixi valors de magnitud raonable.";
const char *const kFeed =
    "No es pot fer el càlcul: la velocitat d'avanç màxima global (famax) no és més gran que zero. "
    "Introdueixi cotes superiors de la velocitat d'avanç (ftmax, fkmax, fumax) més grans que zero.";
const char *const kFinishingFeed =
    "No es pot fer el càlcul: amb la rugositat superficial introduïda l'avanç de la passada d'acabat (fsmax) "
    "és negatiu. Introdueixi una rugositat superficial més gran que zero.";
const char *const kForce =
    "No es pot fer el càlcul: amb les dades introduïdes la força de tall admissible no és positiva o surt de "
    "l'abast numèric del programa. Introdueixi valors més grans que zero i de magnitud raonable per al mòdul "
    "de Young, la inèrcia, les deflexions d'acabat i de desbast, la força de tall i la distància L.";
const char *const kDoubleClamping =
    "No es pot fer el càlcul amb l'embridament doble: amb la distància L, les deflexions i la profunditat de "
    "ranura introduïdes la fórmula de l'embridament doble no està definida. Introdueixi valors més grans que "
    "zero per a aquestes dades o esculli l'embridament simple.";
const char *const kRoughingDepth =
    "No es pot fer el càlcul: la profunditat de les passades de desbast (adesb) no és més gran que zero. "
    "Introdueixi cotes de la profunditat de passada (atmin, avmin, atmax, avmax, akmax, aumax) més grans que zero.";
const char *const kPassCount =
    "No es pot fer el càlcul: el nombre de passades de desbast que caldria és massa gran. Redueixi la "
    "profunditat a mecanitzar o augmenti les cotes superiors de la profunditat de passada.";
const char *const kPassDepth =
    "No es pot fer el càlcul: la profunditat d'alguna passada no és més gran que zero. Introdueixi cotes "
    "inferiors de la profunditat de passada (atmin, avmin) més grans que zero.";
} // namespace impossible

namespace {

const double kInvExp = 1 / 0.75; // the quotient, computed in double precision

double finite(double x, const char *message)
{
    if (!std::isfinite(x))
        throw CalculationImpossible(message);
    return x;
}

// A fractional power of a negative base is undefined.
double fpow(double base, double exponent, const char *message)
{
    if (!(base >= 0))
        throw CalculationImpossible(message);
    return finite(std::pow(base, exponent), message);
}

double divide(double num, double den, const char *message)
{
    if (den == 0)
        throw CalculationImpossible(message);
    return finite(num / den, message);
}

// Integer part (toward minus infinity) plus one, in the 16-bit range of the counts.
std::int16_t countFrom(double quotient)
{
    double k = std::floor(quotient) + 1;
    if (!(k >= INT16_MIN && k <= INT16_MAX))
        throw CalculationImpossible(impossible::kPassCount);
    return static_cast<std::int16_t>(k);
}

// The part's inputs the two programs share (n of xn).
constexpr int kBHN = 14, kDeflectionFinishing = 15, kE = 16, kRa = 17, kDeflectionRoughing = 18, kL = 19;

int rowFor(double value)
{
    if (value > 11)
        return 15;
    float v = static_cast<float>(value);
    for (int row = 1; row < kAllowanceRows; ++row)
        if (kAllowance[row][0] >= v)
            return row;
    return 15;
}

// First cell from column 10 down to 1 not above `marge` in single precision; 0 when none qualifies.
int columnFor(int row, double marge)
{
    float m = static_cast<float>(marge);
    for (int col = 10; col >= 1; --col)
        if (kAllowance[row][col] <= m)
            return col;
    return 0;
}

} // namespace

const char *diagnosticName(Diagnostic d)
{
    switch (d) {
    case Diagnostic::q1a: return "q1a";
    case Diagnostic::q1b: return "q1b";
    case Diagnostic::q1c: return "q1c";
    case Diagnostic::Q1d: return "Q1d";
    case Diagnostic::q1e: return "q1e";
    case Diagnostic::q1f: return "q1f";
    case Diagnostic::q1g: return "q1g";
    }
    return "";
}

void plan(CalcState &state, const Variant &variant, ScreensPort &screens, MessagePort &messages)
{
    try {
        Planner(state, variant, screens).limits();
    } catch (const CalculationImpossible &e) {
        messages.showMessage(e.what());
    }
}

Planner::Planner(CalcState &state, const Variant &variant, ScreensPort &screensPort)
    : s(state), v(variant), screens(screensPort)
{
    for (int b = 1; b < kBoundCount; ++b)
        why[b] = boundName(Bound(b));
}

double Planner::P() const { return v.depthIsThickness ? s.gruix : s.pranura; }

void Planner::writeTo(Screen screen, const char *control, PlanRow row, Quantity quantity, double value,
                      const Reason &reason, Pattern pattern)
{
    finite(value, impossible::kRange);
    screens.writeValue(screen, control, value);
    screens.writeCaption(screen, control, format(value, pattern));
    screens.writeCause(screen, control, row, quantity, reason);
    // A value at a bound says what the bound says: its phrase is already written.
    if (reason.at != Bound::none)
        screens.writeReason(screen, control, why[int(reason.at)]);
    else
        screens.writeReason(screen, control, phrase(reason, cause));
}

void Planner::write(Screen screen, PlanRow row, Quantity quantity, double value, const Reason &reason, Pattern pattern)
{
    writeTo(screen, controlFor(screen, row, quantity), row, quantity, value, reason, pattern);
    // A value written again replaces the earlier one.
    int i = 0;
    while (i < writtenCount && !(written[i].screen == screen && written[i].row == row && written[i].quantity == quantity))
        ++i;
    if (i < int(std::size(written))) {
        written[i] = {screen, row, quantity, value};
        writtenCount = std::max(writtenCount, i + 1);
    }
}

void Planner::writeCount(Screen screen, int n, const Reason &reason)
{
    const char *control = controlFor(screen, PlanRow::first, Quantity::count);
    screens.writeCaption(screen, control, formatCount(n));
    screens.writeCause(screen, control, PlanRow::first, Quantity::count, reason);
    screens.writeReason(screen, control, phrase(reason, cause));
    firstPassesCount = n;
}

void Planner::note(Bound b, double value, const Reason &reason)
{
    cause[int(b)] = reason;
    why[int(b)] = phrase(reason, cause);
    screens.recordBoundCause(b, reason);
    screens.recordBound(boundName(b), value, why[int(b)]);
}

Reason Planner::antepenultimateRest(double p, int n, Bound pass, double depth) const
{
    Reason r;
    r.cause = Cause::antepenultimateRest;
    r.thickness = v.depthIsThickness;
    r.numbers[0] = p;
    r.numbers[1] = n;
    r.numbers[2] = depth;
    r.numbers[3] = s.apen;
    r.numbers[4] = s.asmax;
    r.bounds = apenWhy.bounds;
    r.fields = apenWhy.fields | fieldBit(v.depthField);
    involve(r, Bound::asmax);
    if (n > 0)
        involve(r, pass);
    return r;
}

Reason Planner::at(Bound b) const
{
    Reason r = cause[int(b)];
    r.at = b;
    r.bounds |= boundBit(b);
    return r;
}

void Planner::involve(Reason &r, Bound b) const
{
    r.bounds |= boundBit(b) | cause[int(b)].bounds;
    r.fields |= cause[int(b)].fields;
}

// The running minimum (upper bounds) or maximum (lower bounds) of the restrictions in the given order,
// and every restriction that attains it: relaxing only one of a tie changes nothing.
Reason Planner::restrictionBound(std::initializer_list<int> fields, bool upper, double &bound) const
{
    auto value = [this](int field) {
        static constexpr double CalcState::*kValues[13] = {
            &CalcState::atmax, &CalcState::atmin, &CalcState::ftmax, &CalcState::ftmin, &CalcState::avmax,
            &CalcState::avmin, &CalcState::fvmin, &CalcState::akmax, &CalcState::fkmax, &CalcState::aumax,
            &CalcState::aumin, &CalcState::fumax, &CalcState::fumin};
        return s.*kValues[field - 1];
    };
    bound = value(*fields.begin());
    for (int f : fields) {
        const double x = value(f);
        if (upper ? x < bound : x > bound)
            bound = x;
    }
    Reason r;
    r.cause = Cause::restrictions;
    r.numbers[0] = bound;
    for (int f : fields) {
        if (!(value(f) == bound))
            continue;
        const auto bit = static_cast<std::uint16_t>(fieldBit(f));
        r.restrictions |= bit;
        if (s.emptyRestrictions & bit)
            r.emptied |= bit;
        else if (v.dialogsWriteNoBound && bound == (upper ? kNoUpperBound : kNoLowerBound))
            r.unbounded |= bit;
    }
    if (!r.restrictions) // a bound no comparison can place (not a number) is the first one's
        r.restrictions = static_cast<std::uint16_t>(fieldBit(*fields.begin()));
    r.fields = r.restrictions;
    return r;
}

Reason Planner::deflectionBound(bool finishing) const
{
    Reason r;
    r.cause = Cause::deflection;
    const bool doubled = v.hasClampingChoice && s.embridament != "simple";
    if (!v.hasClampingChoice)
        r.detail = finishing ? detail::finishing : detail::roughing;
    else
        r.detail = finishing ? (doubled ? detail::finishingDouble : detail::finishingSimple)
                             : (doubled ? detail::roughingDouble : detail::roughingSimple);
    r.numbers[0] = finishing ? s.fletxa_acabat : s.fletxa_desbast;
    r.fields = fieldBit(finishing ? kDeflectionFinishing : kDeflectionRoughing) | fieldBit(kE) | fieldBit(kL) |
               fieldBit(v.inertiaField) | (doubled ? fieldBit(v.depthField) : 0);
    return r;
}

void Planner::conflict(const Term &low, const Term &high)
{
    auto side = [](const Term &t) {
        // An input, or a bound whose source this click has not seen, has nothing to add.
        const bool bare = t.source.empty() || t.source == t.name;
        return t.name + " " + phraseNumber(t.value) + (bare ? std::string() : " [" + t.source + "]");
    };
    const char *relation = low.value > high.value    ? " > "
                           : low.value == high.value ? " = "
                           : low.value < high.value  ? " < "
                                                     : " no comparable amb ";
    const std::string by = phraseNumber(std::fabs(low.value - high.value));
    screens.recordConflict(side(low) + relation + side(high) + ", diferència " + by);
}

Planner::Term Planner::depthToMachine() const
{
    return {v.depthIsThickness ? "gruix a mecanitzar" : "profunditat de ranura", P(), ""};
}

void Planner::applyFirstPassesCaption(Screen screen, int n)
{
    const bool r3 = screen == Screen::rescil3;
    const char *count = r3 ? "rescil3num" : "rescil41num";
    if (n == 1) {
        screens.writeCaption(screen, "Label8", "Primera passada");
        screens.setControlVisible(screen, count, false);
        screens.setControlLeft(screen, "Label8", r3 ? 2415 : 2205);
    } else {
        screens.writeCaption(screen, "Label8", "primeres passades");
        screens.setControlVisible(screen, count, true);
        screens.setControlLeft(screen, "Label8", r3 ? 2835 : 2625);
    }
}

void Planner::showDiagnostic(Diagnostic d, int left, int top)
{
    static const char *const all[] = {"q1a", "q1b", "q1c", "Q1d", "q1e", "q1f", "q1g",
                                      "textq1c", "label1q1c", "Label2q1c"};
    const char *name = diagnosticName(d);
    screens.moveControl(Screen::Formres1, name, left, top);
    for (const char *other : all)
        if (std::string_view(other) != name)
            screens.setControlVisible(Screen::Formres1, other, false);
    screens.setControlVisible(Screen::Formres1, name, true);
    screens.showScreen(Screen::Formres1);
}

void Planner::showQ1c()
{
    // Several passes need twice aamin; one pass cannot go deeper than asmax.
    conflict(bound("2·aamin", 2 * s.aamin, Bound::aamin), depthToMachine());
    conflict(depthToMachine(), bound(Bound::asmax, s.asmax));
    writeTo(Screen::Formres1, "textq1c", PlanRow::none, Quantity::none, s.asmax, at(Bound::asmax), Pattern::Fixed3);
    screens.moveControl(Screen::Formres1, "q1c", 2205, 1680);
    screens.moveControl(Screen::Formres1, "textq1c", 5355, 5040);
    screens.moveControl(Screen::Formres1, "label1q1c", 6825, 5040);
    screens.moveControl(Screen::Formres1, "Label2q1c", 4403, 5040);
    for (const char *hidden : {"q1a", "q1b", "Q1d", "q1e", "q1f", "q1g"})
        screens.setControlVisible(Screen::Formres1, hidden, false);
    for (const char *shown : {"q1c", "textq1c", "label1q1c", "Label2q1c"})
        screens.setControlVisible(Screen::Formres1, shown, true);
    screens.showScreen(Screen::Formres1);
}

namespace {

// Whether a lower restriction holds a value the planner typed: not empty, and not the no-bound value
// a restriction dialog writes for an empty field.
bool typedMinimum(const CalcState &s, const Variant &v, int field, double value)
{
    return !(s.emptyRestrictions & fieldBit(field)) && !(v.dialogsWriteNoBound && value == kNoLowerBound);
}

const char *rowWords(PlanRow row, int count)
{
    switch (row) {
    case PlanRow::entry: return "l'entrada d'eina";
    case PlanRow::first: return count == 1 ? "la primera passada" : "les primeres passades";
    case PlanRow::antepenultimate: return "l'avantpenúltima passada";
    case PlanRow::penultimate: return "la penúltima passada";
    case PlanRow::finishing: return "la passada d'acabat";
    case PlanRow::none: break;
    }
    return "";
}

} // namespace

void Planner::warnUnusedMinima()
{
    if (typedMinimum(s, v, 11, s.aumin))
        screens.recordWarning("aumin (altres) " + W(s.aumin) +
                              " mm no entra en cap límit: la profunditat de passada mínima aamin només la fixen "
                              "atmin i avmin.");
    if (typedMinimum(s, v, 13, s.fumin))
        screens.recordWarning("fumin (altres) " + W(s.fumin) +
                              " mm/rev no entra en cap límit: la velocitat d'avanç mínima famin només la fixen ftmin "
                              "i fvmin.");
}

void Planner::showResult(Screen screen)
{
    const bool aumin = typedMinimum(s, v, 11, s.aumin), fumin = typedMinimum(s, v, 13, s.fumin);
    for (int i = 0; i < writtenCount && (aumin || fumin); ++i) {
        const Written &w = written[i];
        if (w.screen != screen)
            continue;
        // The tool's entry is as deep as the tool is wide: no depth of cut.
        if (w.quantity == Quantity::depth && w.row != PlanRow::entry && aumin && w.value < s.aumin)
            screens.recordWarning(std::string("La profunditat de ") + rowWords(w.row, firstPassesCount) + ", " +
                                  phraseNumber(w.value) + " mm, és més petita que aumin (altres) " + W(s.aumin) +
                                  " mm.");
        if (w.quantity == Quantity::feed && fumin && w.value < s.fumin)
            screens.recordWarning(std::string("L'avanç de ") + rowWords(w.row, firstPassesCount) + ", " +
                                  phraseNumber(w.value) + " mm/rev, és més petit que fumin (altres) " + W(s.fumin) +
                                  " mm/rev.");
    }
    screens.showScreen(screen);
}

double Planner::admissibleForce(double delta)
{
    if (!v.hasClampingChoice || s.embridament == "simple")
        return finite(3 * s.E * s.I * delta / (s.L * s.L * s.L), impossible::kForce);
    using impossible::kDoubleClamping;
    double t = divide(s.L, s.L + delta, kDoubleClamping);
    double u = 1 - t * t;
    if (!(u > 0))
        throw CalculationImpossible(kDoubleClamping);
    double root = std::sqrt(u);
    double a = (2 * std::atan(1.0) + std::atan(-t / root)) * (360 / 6.283185308);
    // Rounded to 6 decimals, halves to the even digit (the default rounding mode).
    s.angle = std::nearbyint(a * 1e6) / 1e6;
    double q = divide(s.angle, s.pranura, kDoubleClamping);
    return finite(q * q * s.E * s.I, impossible::kForce);
}

void Planner::limits()
{
    Reason r = restrictionBound({1, 5, 8, 10}, true, s.aamax);
    note(Bound::aamax, s.aamax, r);
    r = restrictionBound({2, 6}, false, s.aamin);
    note(Bound::aamin, s.aamin, r);
    r = restrictionBound({3, 9, 12}, true, s.famax);
    note(Bound::famax, s.famax, r);
    r = restrictionBound({4, 7}, false, s.famin);
    note(Bound::famin, s.famin, r);
    warnUnusedMinima();

    if (v.hasSingleEntryShortcut && s.lranura == s.amplada) {
        pas10();
        return;
    }
    if (P() < s.aamin) {
        conflict(bound(Bound::aamin, s.aamin), depthToMachine());
        showDiagnostic(Diagnostic::Q1d, 2730, 2835);
        return;
    }
    s.asmax = finite(32 * s.Ra / std::pow(s.BHN, 0.8), impossible::kRange);
    {
        Reason r;
        r.cause = Cause::roughnessHardness;
        r.numbers[0] = s.Ra;
        r.numbers[1] = s.BHN;
        r.fields = fieldBit(kRa) | fieldBit(kBHN);
        note(Bound::asmax, s.asmax, r);
    }
    s.fsmax = s.Ra <= 3.2 ? 0.1 * s.Ra : 0.18 * std::pow(s.Ra, 0.5);
    Reason roughness;
    roughness.cause = Cause::roughness;
    roughness.detail = s.Ra <= 3.2 ? 0 : 1;
    roughness.numbers[0] = s.Ra;
    roughness.fields = fieldBit(kRa);
    note(Bound::fsmax, s.fsmax, roughness);
    if (!(s.famin < s.fsmax && s.fsmax < s.famax && s.aamin < s.asmax && s.asmax < s.aamax)) {
        const Term famin = bound(Bound::famin, s.famin), fsmax = bound(Bound::fsmax, s.fsmax),
                   famax = bound(Bound::famax, s.famax), aamin = bound(Bound::aamin, s.aamin),
                   asmax = bound(Bound::asmax, s.asmax), aamax = bound(Bound::aamax, s.aamax);
        if (!(s.famin < s.fsmax)) conflict(famin, fsmax);
        if (!(s.fsmax < s.famax)) conflict(fsmax, famax);
        if (!(s.aamin < s.asmax)) conflict(aamin, asmax);
        if (!(s.asmax < s.aamax)) conflict(asmax, aamax);
        showDiagnostic(Diagnostic::q1a, 2205, 3150);
        return;
    }
    s.Facabat_max = admissibleForce(s.fletxa_acabat);
    note(Bound::Facabat_max, s.Facabat_max, deflectionBound(true));
    s.Facabat = finite(s.Cp * s.asmax * fpow(s.fsmax, 0.75, impossible::kFinishingFeed), impossible::kRange);
    if (!(s.Facabat < s.Facabat_max)) {
        s.fsmax = fpow(divide(s.Facabat_max, s.asmax * s.Cp, impossible::kForce), kInvExp, impossible::kForce);
        Reason r;
        r.cause = Cause::finishingForce;
        r.numbers[0] = s.Facabat_max;
        r.numbers[1] = s.asmax;
        r.numbers[2] = s.fletxa_acabat;
        r.fields = fieldBit(v.forceField);
        involve(r, Bound::Facabat_max);
        involve(r, Bound::asmax);
        note(Bound::fsmax, s.fsmax, r);
    }
    if (s.fsmax < s.famin) {
        conflict(bound(Bound::famin, s.famin), bound(Bound::fsmax, s.fsmax));
        showDiagnostic(Diagnostic::q1b, 1943, 2115);
        return;
    }
    s.Fdesbast_max = admissibleForce(s.fletxa_desbast);
    note(Bound::Fdesbast_max, s.Fdesbast_max, deflectionBound(false));
    s.adesb = divide(s.Fdesbast_max, s.Cp * fpow(s.famax, 0.75, impossible::kFeed), impossible::kFeed);
    {
        Reason r;
        r.cause = Cause::roughingForce;
        r.numbers[0] = s.Fdesbast_max;
        r.numbers[1] = s.fletxa_desbast;
        r.fields = fieldBit(v.forceField);
        involve(r, Bound::Fdesbast_max);
        involve(r, Bound::famax);
        note(Bound::adesb, s.adesb, r);
    }
    if (s.adesb < s.aamin) {
        conflict(bound(Bound::aamin, s.aamin), bound(Bound::adesb, s.adesb));
        showDiagnostic(Diagnostic::q1g, 2205, 2100);
        return;
    }
    if (s.adesb > s.aamax) {
        s.adesb = s.aamax;
        note(Bound::adesb, s.adesb, at(Bound::aamax));
    }
    s.pas = 1;
    pas2();
}

void Planner::pas2()
{
    s.pas = 2;
    const double m = 2 * s.aamin;
    const double p = P();
    if (m > p && p < s.asmax)
        pas10();
    else if (m > p && p > s.asmax)
        showQ1c();
    else if (m < p && p > s.asmax)
        pas3();
    else
        pas10();
}

void Planner::pas3()
{
    s.pas = 3;
    s.marge = s.asmax - s.aamin;
    pas4();
}

void Planner::pas4()
{
    s.pas = 4;
    Reason r;
    r.cause = Cause::penultimate;
    r.thickness = v.depthIsThickness;
    r.numbers[2] = s.marge;
    // The margin is asmax − aamin.
    involve(r, Bound::asmax);
    involve(r, Bound::aamin);
    if (s.marge > 4.4) {
        s.apen = 11;
        r.detail = detail::apenWideMargin;
    } else if (s.marge <= 0.1) {
        s.apen = 1;
        r.detail = detail::apenNarrowMargin;
    } else {
        const float m = static_cast<float>(s.marge);
        bool found = false;
        for (int row = 15; row >= 1 && !found; --row)
            for (int col = 10; col >= 1; --col)
                if (kAllowance[row][col] <= m) {
                    s.apen = kAllowance[row][0];
                    r.detail = detail::apenTable;
                    r.row = static_cast<std::int8_t>(row);
                    found = true;
                    break;
                }
    }
    const double limit = 1.33 * s.adesb;
    if (limit < s.apen) {
        s.apen = limit;
        r = Reason{};
        r.cause = Cause::penultimate;
        r.thickness = v.depthIsThickness;
        r.detail = detail::apenRoughing;
        r.numbers[3] = s.adesb;
        involve(r, Bound::adesb);
    }
    if (s.apen > s.aamax) {
        s.apen = s.aamax;
        r = Reason{};
        r.cause = Cause::penultimate;
        r.thickness = v.depthIsThickness;
        r.detail = detail::apenAamax;
        involve(r, Bound::aamax);
    }
    r.numbers[0] = s.apen;
    apenWhy = r;
    pas5();
}

void Planner::pas5()
{
    s.pas = 5;
    s.resta = P() - s.asmax;
    pas6();
}

void Planner::pas6()
{
    s.pas = 6;
    if (s.resta < s.apen)
        pas11();
    else
        pas7();
}

void Planner::pas7()
{
    if (!(s.adesb > 0))
        throw CalculationImpossible(impossible::kRoughingDepth);
    s.nprim = countFrom(finite((P() - s.apen - s.asmax) / (1.33 * s.adesb), impossible::kRange));
    if (s.nprim <= 0)
        throw CalculationImpossible(impossible::kRange);
    pas8();
}

void Planner::pas8()
{
    s.pas = 8;
    s.aprim = (P() - s.apen - s.asmax) / s.nprim;
    pas9();
}

void Planner::pas9()
{
    s.pas = 9;
    if (s.aprim > s.adesb)
        pas13();
    else
        pas12();
}

void Planner::pas10()
{
    const double p = P();
    Reason depth;
    depth.cause = Cause::singlePass;
    depth.thickness = v.depthIsThickness;
    depth.numbers[0] = p;
    depth.fields = fieldBit(v.depthField);
    if (p <= s.asmax) {
        depth.detail = v.depthIsThickness ? detail::thicknessNotAboveAsmax : detail::depthNotAboveAsmax;
        depth.numbers[1] = s.asmax;
        involve(depth, Bound::asmax);
    } else {
        depth.detail = v.depthIsThickness ? detail::thicknessTwiceAamin : detail::depthTwiceAamin;
        depth.numbers[1] = 2 * s.aamin;
        involve(depth, Bound::aamin);
    }
    if (v.pas10ShowsToolEntry) {
        s.fsmax = s.Ra <= 3.2 ? 0.1 * s.Ra : 0.18 * std::pow(s.Ra, 0.5);
        Reason roughness;
        roughness.cause = Cause::roughness;
        roughness.detail = s.Ra <= 3.2 ? 0 : 1;
        roughness.numbers[0] = s.Ra;
        roughness.fields = fieldBit(kRa);
        note(Bound::fsmax, s.fsmax, roughness);
        depth.numbers[2] = s.amplada;
        depth.fields |= fieldBit(v.widthField);
        if (v.hasSingleEntryShortcut && s.lranura == s.amplada) {
            depth = Reason{};
            depth.cause = Cause::singleEntry;
            depth.numbers[0] = s.lranura;
            depth.numbers[1] = s.amplada;
            depth.fields = fieldBit(v.widthField) | fieldBit(v.lengthField);
        }
        write(Screen::rescil1, PlanRow::entry, Quantity::depth, s.amplada, depth, Pattern::Fixed2Opt3);
        write(Screen::rescil1, PlanRow::entry, Quantity::feed, s.fsmax, at(Bound::fsmax), Pattern::Fixed5Opt6);
    } else {
        write(Screen::rescil1, PlanRow::finishing, Quantity::depth, s.gruix, depth);
        write(Screen::rescil1, PlanRow::finishing, Quantity::feed, s.fsmax, at(Bound::fsmax));
    }
    showResult(Screen::rescil1);
}

void Planner::pas12()
{
    const double p = P();
    const std::int16_t k = countFrom(finite((p - s.apen - s.asmax) / s.adesb, impossible::kRange));
    const int n = k - 1;
    double a1 = s.adesb;
    double A = p - n * s.adesb - s.asmax - s.apen;
    Reason a1Why = at(Bound::adesb), AWhy = antepenultimateRest(p, n, Bound::adesb, s.adesb);
    screens.setControlVisible(Screen::rescil3, "rescil3pas1", true);
    screens.setControlVisible(Screen::rescil3, "rescil3ava1", true);
    if (n == 0) {
        screens.setControlVisible(Screen::rescil3, "rescil3pas1", false);
        screens.setControlVisible(Screen::rescil3, "rescil3ava1", false);
        if (A < s.aamin) {
            conflict(bound(Bound::aamin, s.aamin), {"avantpenúltima passada", A, phrase(AWhy, cause)});
            showDiagnostic(Diagnostic::q1f, 2205, 2100);
            return;
        }
    } else if (n >= 1 && A < s.aamin) {
        const double shortfall = s.aamin - A;
        a1 = (n * s.adesb - shortfall) / n;
        A = s.aamin;
        a1Why = Reason{};
        a1Why.cause = Cause::redistributed;
        a1Why.from = Bound::adesb;
        a1Why.numbers[0] = s.adesb;
        a1Why.numbers[1] = s.adesb - a1;
        a1Why.numbers[2] = s.aamin;
        involve(a1Why, Bound::adesb);
        involve(a1Why, Bound::aamin);
        AWhy = at(Bound::aamin);
    }
    Reason count;
    count.cause = Cause::passesFit;
    count.detail = detail::ofBound;
    count.from = Bound::adesb;
    count.numbers[0] = p - s.apen - s.asmax;
    count.numbers[1] = s.adesb;
    count.bounds = apenWhy.bounds;
    count.fields = apenWhy.fields | fieldBit(v.depthField);
    involve(count, Bound::adesb);
    involve(count, Bound::asmax);
    writeCount(Screen::rescil3, n, count);
    if (n == 0) {
        pas13();
        return;
    }
    applyFirstPassesCaption(Screen::rescil3, n);
    Reason tool;
    tool.cause = Cause::toolWidth;
    tool.numbers[0] = s.amplada;
    tool.fields = fieldBit(v.widthField);
    if (v.hasToolEntryRow)
        write(Screen::rescil3, PlanRow::entry, Quantity::depth, s.amplada, tool);
    write(Screen::rescil3, PlanRow::first, Quantity::depth, a1, a1Why);
    write(Screen::rescil3, PlanRow::antepenultimate, Quantity::depth, A, AWhy);
    if (v.hasToolEntryRow)
        write(Screen::rescil3, PlanRow::entry, Quantity::feed, s.fsmax, at(Bound::fsmax));
    write(Screen::rescil3, PlanRow::first, Quantity::feed, s.famax, at(Bound::famax));
    write(Screen::rescil3, PlanRow::antepenultimate, Quantity::feed, s.famax, at(Bound::famax));
    s.pas = 12;
    firstPassesDepth = n * a1 + A;
    s.resta = p - (n * a1 + A) - s.asmax;
    pas11();
}

void Planner::pas13()
{
    const double p = P();
    Reason tool;
    tool.cause = Cause::toolWidth;
    tool.numbers[0] = s.amplada;
    tool.fields = fieldBit(v.widthField);
    // The feed at which a pass `depth` deep produces the force of a pass adesb deep at famax: as
    // adesb was computed from Fdesbast_max at famax, famax cancels and the feed is the roughing force's.
    auto roughingFeed = [&](double depth, double &feed) {
        feed = fpow(divide(s.adesb, depth, impossible::kPassDepth), kInvExp, impossible::kPassDepth) * s.famax;
        if (feed >= s.famax) {
            feed = s.famax;
            return at(Bound::famax);
        }
        Reason r;
        r.cause = Cause::roughingForce;
        r.numbers[0] = s.Fdesbast_max;
        r.numbers[1] = s.fletxa_desbast;
        r.fields = fieldBit(v.forceField);
        involve(r, Bound::Fdesbast_max);
        return r;
    };
    if (s.aprim < s.aamax) {
        double fprim = 0;
        const Reason fprimWhy = roughingFeed(s.aprim, fprim);
        Reason count;
        count.cause = Cause::passesFit;
        count.detail = detail::ofRoughingShare;
        count.numbers[0] = p - s.apen - s.asmax;
        count.numbers[1] = 1.33 * s.adesb;
        count.bounds = apenWhy.bounds;
        count.fields = apenWhy.fields | fieldBit(v.depthField);
        involve(count, Bound::adesb);
        involve(count, Bound::asmax);
        Reason share = count;
        share.cause = Cause::evenShare;
        share.detail = 0;
        share.thickness = v.depthIsThickness;
        share.numbers[1] = s.nprim;
        share.numbers[2] = 1.33 * s.adesb;
        share.numbers[3] = s.adesb;
        writeCount(Screen::rescil41, s.nprim, count);
        applyFirstPassesCaption(Screen::rescil41, s.nprim);
        if (v.hasToolEntryRow)
            write(Screen::rescil41, PlanRow::entry, Quantity::depth, s.amplada, tool);
        write(Screen::rescil41, PlanRow::first, Quantity::depth, s.aprim, share);
        write(Screen::rescil41, PlanRow::first, Quantity::feed, fprim, fprimWhy);
        if (v.hasToolEntryRow)
            write(Screen::rescil41, PlanRow::entry, Quantity::feed, s.fsmax, at(Bound::fsmax));
        s.pas = 13;
        firstPassesDepth = s.nprim * s.aprim;
        s.resta = p - s.nprim * s.aprim - s.asmax;
        pas11();
        return;
    }
    if (!(s.aamax > 0))
        throw CalculationImpossible(impossible::kRoughingDepth);
    const std::int16_t k = countFrom(finite((p - s.apen - s.asmax) / s.aamax, impossible::kRange));
    const int n = k - 1;
    double a1 = s.aamax;
    double A = p - n * s.aamax - s.asmax - s.apen;
    Reason a1Why = at(Bound::aamax), AWhy = antepenultimateRest(p, n, Bound::aamax, s.aamax);
    if (A < s.aamin) {
        // With no first pass there is nothing to take the shortfall from: as in pas12.
        if (n == 0) {
            conflict(bound(Bound::aamin, s.aamin), {"avantpenúltima passada", A, phrase(AWhy, cause)});
            showDiagnostic(Diagnostic::q1f, 2205, 2100);
            return;
        }
        a1 = (n * s.aamax - (s.aamin - A)) / n;
        A = s.aamin;
        a1Why = Reason{};
        a1Why.cause = Cause::redistributed;
        a1Why.from = Bound::aamax;
        a1Why.numbers[0] = s.aamax;
        a1Why.numbers[1] = s.aamax - a1;
        a1Why.numbers[2] = s.aamin;
        involve(a1Why, Bound::aamax);
        involve(a1Why, Bound::aamin);
        AWhy = at(Bound::aamin);
    }
    double f1 = 0, f2 = 0;
    const Reason f1Why = roughingFeed(a1, f1), f2Why = roughingFeed(A, f2);
    Reason count;
    count.cause = Cause::passesFit;
    count.detail = detail::ofBound;
    count.from = Bound::aamax;
    count.numbers[0] = p - s.apen - s.asmax;
    count.numbers[1] = s.aamax;
    count.bounds = apenWhy.bounds;
    count.fields = apenWhy.fields | fieldBit(v.depthField);
    involve(count, Bound::aamax);
    involve(count, Bound::asmax);
    screens.setControlVisible(Screen::rescil3, "rescil3pas1", true);
    screens.setControlVisible(Screen::rescil3, "rescil3ava1", true);
    writeCount(Screen::rescil3, n, count);
    applyFirstPassesCaption(Screen::rescil3, n);
    if (v.hasToolEntryRow)
        write(Screen::rescil3, PlanRow::entry, Quantity::depth, s.amplada, tool);
    write(Screen::rescil3, PlanRow::first, Quantity::depth, a1, a1Why);
    write(Screen::rescil3, PlanRow::antepenultimate, Quantity::depth, A, AWhy);
    if (v.hasToolEntryRow)
        write(Screen::rescil3, PlanRow::entry, Quantity::feed, s.fsmax, at(Bound::fsmax));
    write(Screen::rescil3, PlanRow::first, Quantity::feed, f1, f1Why);
    write(Screen::rescil3, PlanRow::antepenultimate, Quantity::feed, f2, f2Why);
    s.pas = 13;
    firstPassesDepth = n * a1 + A;
    s.resta = p - (n * a1 + A) - s.asmax;
    pas11();
}

void Planner::pas11()
{
    const double p = P();
    double X = 0, Y = 0, fpen = 0, Fpen = 0;
    // The margin asmax − aamin chooses the allowance's column; the finishing pass adds aamin.
    Reason margin;
    involve(margin, Bound::asmax);
    involve(margin, Bound::aamin);
    // When no cell qualifies, the allowance stays that of an earlier run and the feed stays 0.
    auto feedFrom = [&](int row, int col) {
        Reason r = margin;
        r.numbers[0] = s.marge;
        r.row = static_cast<std::int8_t>(row);
        if (s.marge < 0.08) {
            r.cause = Cause::smallMargin;
        } else if (col) {
            r.cause = Cause::allowanceCell;
            r.column = static_cast<std::int8_t>(col);
        } else {
            r.cause = Cause::noCell;
        }
        return r;
    };
    int row = rowFor(s.resta);
    int col = 0;
    std::uint8_t allowanceKind = detail::earlierAllowance;
    if (s.marge < 0.08) {
        s.ataula = 0.08;
        fpen = 0.1;
        allowanceKind = detail::marginUnder008;
    } else if ((col = columnFor(row, s.marge))) {
        s.ataula = kAllowance[row][col];
        fpen = kAllowance[0][col];
        allowanceKind = detail::tableCell;
    }
    Reason fpenWhy = feedFrom(row, col);
    Reason XWhy = margin;
    XWhy.cause = Cause::finishingAllowance;
    XWhy.detail = allowanceKind;
    XWhy.row = static_cast<std::int8_t>(row);
    XWhy.column = static_cast<std::int8_t>(col);
    XWhy.numbers[0] = s.ataula;
    XWhy.numbers[1] = s.aamin;
    XWhy.numbers[2] = s.marge;
    X = s.ataula + s.aamin;
    Reason YWhy;
    if (s.pas == 6) {
        Y = p - X;
        YWhy = XWhy;
        YWhy.cause = Cause::penultimateRest;
        YWhy.thickness = v.depthIsThickness;
        YWhy.fields |= fieldBit(v.depthField);
        YWhy.numbers[0] = p;
        YWhy.numbers[1] = X;
        YWhy.numbers[2] = s.ataula;
        YWhy.numbers[3] = s.aamin;
        YWhy.numbers[4] = s.marge;
    } else {
        Y = s.resta + s.marge - s.ataula;
        // What the first passes leave is apen; the finishing pass leaves part of the margin to it.
        YWhy = apenWhy;
        YWhy.bounds |= margin.bounds;
        YWhy.fields |= margin.fields;
        YWhy.numbers[1] = s.marge - s.ataula;
    }
    if (Y < s.aamin) {
        X = X + Y - s.aamin;
        s.marge = X - s.aamin;
        Y = s.aamin;
        XWhy = margin;
        XWhy.cause = Cause::finishingRest;
        XWhy.numbers[0] = s.aamin;
        YWhy = at(Bound::aamin);
        row = rowFor(Y);
        col = s.marge < 0.08 ? 0 : columnFor(row, s.marge);
        if (s.marge < 0.08) {
            fpen = 0.1;
            fpenWhy = feedFrom(row, 0);
        } else if (col) {
            fpen = kAllowance[0][col];
            fpenWhy = feedFrom(row, col);
        }
    }
    if (X < s.aamin) {
        conflict(bound(Bound::aamin, s.aamin), {"passada d'acabat", X, phrase(XWhy, cause)});
        showDiagnostic(Diagnostic::q1e, 2205, 2100);
        return;
    }
    s.Fdesbast_max = admissibleForce(s.fletxa_desbast);
    note(Bound::Fdesbast_max, s.Fdesbast_max, deflectionBound(false));
    Fpen = s.Cp * Y * std::pow(fpen, 0.75);
    if (Fpen > s.Fdesbast_max) {
        fpen = fpow(divide(s.Fdesbast_max, Y * s.Cp, impossible::kPassDepth), kInvExp, impossible::kForce);
        fpenWhy = Reason{};
        fpenWhy.cause = Cause::roughingForce;
        fpenWhy.numbers[0] = s.Fdesbast_max;
        fpenWhy.numbers[1] = s.fletxa_desbast;
        fpenWhy.fields = fieldBit(v.forceField);
        involve(fpenWhy, Bound::Fdesbast_max);
    }
    double feed;
    Reason feedWhy;
    if (s.famin < fpen && fpen < s.famax) {
        feed = fpen;
        feedWhy = fpenWhy;
    } else if (fpen > s.famax) {
        feed = s.famax;
        feedWhy = at(Bound::famax);
    } else {
        const Term penultimate{"avanç de la penúltima passada", fpen, phrase(fpenWhy, cause)};
        if (!(s.famin < fpen))
            conflict(bound(Bound::famin, s.famin), penultimate);
        else
            conflict(penultimate, bound(Bound::famax, s.famax));
        showDiagnostic(Diagnostic::q1b, 1943, 2715);
        return;
    }
    // Bounds of extreme magnitude can swamp the depth to machine in rounding; passes that do
    // not add up to it are no plan.
    if (!(std::fabs(firstPassesDepth + Y + X - p) <= 1e-10 * std::max(std::fabs(p), 1.0)))
        throw CalculationImpossible(impossible::kRange);
    const Screen screen = s.pas == 12 || (s.pas == 13 && s.aprim >= s.aamax) ? Screen::rescil3
                          : s.pas == 13                                      ? Screen::rescil41
                                                                             : Screen::rescil2;
    Reason tool;
    tool.cause = Cause::toolWidth;
    tool.numbers[0] = s.amplada;
    tool.fields = fieldBit(v.widthField);
    const bool entry = v.hasToolEntryRow;
    if (entry) write(screen, PlanRow::entry, Quantity::depth, s.amplada, tool);
    write(screen, PlanRow::penultimate, Quantity::depth, Y, YWhy);
    write(screen, PlanRow::finishing, Quantity::depth, X, XWhy);
    if (entry) write(screen, PlanRow::entry, Quantity::feed, s.fsmax, at(Bound::fsmax));
    write(screen, PlanRow::penultimate, Quantity::feed, feed, feedWhy);
    write(screen, PlanRow::finishing, Quantity::feed, s.fsmax, at(Bound::fsmax));
    showResult(screen);
}

} // namespace torn
