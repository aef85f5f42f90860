/*
 * Works out the depth and feed of the passes that machine a piece, or shows why no plan exists.
 * plan() runs one Planner: limits() derives the bounds, stops with a diagnostic where they clash,
 * and otherwise enters the chain of pas methods. These call one another, pass their values through
 * the CalcState s and mark the route in s.pas, which pas11() and lastPasses() read to choose
 * formulas and screen. Beside the numbers travel Reasons; note() files those of the bounds so that
 * later reasons can build on them. A CalculationImpossible thrown on the way ends the run as a
 * message.
 */
#include "planner.h"

#include "allowance.h"
#include "restrictions.h"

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

// Undoes the 0.75 power of the feed in the force formula Cp·depth·feed^0.75: a given force F
// allows the feed (F / (Cp·depth))^(1/0.75).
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
    // A whole quotient also moves up by one: 2.4 and 2.0 both give 3. The range is tested before
    // the cast because converting a double that does not fit the integer type is undefined.
    double k = std::floor(quotient) + 1;
    if (!(k >= INT16_MIN && k <= INT16_MAX))
        throw CalculationImpossible(impossible::kPassCount);
    return static_cast<std::int16_t>(k);
}

int rowFor(double value)
{
    // Values above 11 go straight to row 15; otherwise the first row whose depth in column 0 is
    // not below the value wins. Row 0 is left out because it holds the feeds that lastPasses()
    // reads.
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
    // Going down from column 10 makes the highest qualifying column win. 0 can stand for none
    // because column 0 holds the rows' depths.
    float m = static_cast<float>(marge);
    for (int col = 10; col >= 1; --col)
        if (kAllowance[row][col] <= m)
            return col;
    return 0;
}

} // namespace

void plan(CalcState &state, const Variant &variant, ScreensPort &screens, MessagePort &messages)
{
    try {
        Planner(state, variant, screens).limits();
    } catch (const CalculationImpossible &e) {
        messages.showMessage(e.what(), {});
    }
}

Planner::Planner(CalcState &state, const Variant &variant, ScreensPort &screensPort)
    : s(state), v(variant), screens(screensPort)
{
    // Until note() has phrased a bound, its bare name serves as the phrase, so a value at that
    // bound has a text from the start.
    for (int b = 1; b < kBoundCount; ++b)
        why[b] = boundName(Bound(b));
}

// The depth to machine, as the program's table places it (the groove's depth or the thickness).
double Planner::P() const { return s.*inputOf(v.inputs, InputRole::depth)->member; }

namespace {

// Held at both ends: a clamping other than the start-up option was chosen.
bool heldAtBothEnds(const Variant &v, const CalcState &s)
{
    return v.hasClampingChoice && s.embridament != v.clamping.front().value;
}

} // namespace

void Planner::writeTo(Screen screen, const char *control, PlanRow row, Quantity quantity, double value,
                      const Reason &reason, Pattern pattern)
{
    // Checked before format(), whose rounding splits the text at the exponent and so needs a
    // finite value.
    finite(value, impossible::kRange);
    // A value at a bound says what the bound says: its phrase is already written.
    const std::string &phraseText = reason.at != Bound::none ? why[int(reason.at)] : phrase(reason, cause);
    screens.writePlanValue(screen, control, {row, quantity, value, format(value, pattern), reason, phraseText});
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
    screens.writePassCount(screen, controlFor(screen, PlanRow::first, Quantity::count), n, reason,
                           phrase(reason, cause));
    firstPassesCount = n;
}

// Files why a bound has its value, for at(), involve() and writeTo() to use. Call it after each
// change of the bound's number, and store the cause before the phrase, which is built from the
// cause table.
void Planner::note(Bound b, double value, const Reason &reason)
{
    cause[int(b)] = reason;
    why[int(b)] = phrase(reason, cause);
    screens.recordBound(b, value, reason, why[int(b)]);
}

Reason Planner::antepenultimateRest(double p, int n, Bound pass, double depth) const
{
    // The antepenultimate pass gets what n passes, apen and asmax leave of the depth, so the
    // reason joins the causes of all of them. The fields and bounds are assigned before involve(),
    // which adds bits to what is there.
    Reason r = because::antepenultimateRest({.thickness = v.depthIsThickness, .depth = p, .passes = n,
                                             .passDepth = depth, .apen = s.apen, .asmax = s.asmax});
    r.bounds = apenWhy.bounds;
    r.fields = apenWhy.fields | fieldBit(v.depthField);
    involve(r, Bound::asmax);
    if (n > 0)
        involve(r, pass);
    return r;
}

Reason Planner::toolWidth() const
{
    Reason r = because::toolWidth(s.amplada);
    r.fields = fieldBit(v.widthField);
    return r;
}

Reason Planner::roughingForce() const
{
    Reason r = because::roughingForce({.Fdesbast_max = s.Fdesbast_max, .deflection = s.fletxa_desbast});
    r.fields = fieldBit(v.forceField);
    involve(r, Bound::Fdesbast_max);
    return r;
}

Reason Planner::passesFit(Bound from, double pass) const
{
    Reason r = because::passesFit({.from = from, .depth = P() - s.apen - s.asmax, .pass = pass});
    r.bounds = apenWhy.bounds;
    r.fields = apenWhy.fields | fieldBit(v.depthField);
    // Bound::none means the limit 1.33·adesb of pas13(), which still depends on adesb.
    involve(r, from == Bound::none ? Bound::adesb : from);
    involve(r, Bound::asmax);
    return r;
}

Reason Planner::at(Bound b) const
{
    Reason r = cause[int(b)];
    r.at = b;
    r.bounds |= boundBit(b);
    return r;
}

// Merges the bound and what was already merged into its cause, so dependencies carry through: once
// fsmax rests on asmax, involving fsmax brings in asmax too. The bound must have been noted
// before.
void Planner::involve(Reason &r, Bound b) const
{
    r.bounds |= boundBit(b) | cause[int(b)].bounds;
    r.fields |= cause[int(b)].fields;
}

// The running minimum (upper bounds) or maximum (lower bounds) of the restrictions that take part in
// `b`, in the table's order, and every restriction that attains it: relaxing only one of a tie changes
// nothing.
Reason Planner::restrictionBound(Bound b, double &bound) const
{
    const RestrictionInfo *first = nullptr;
    for (const RestrictionInfo &r : kRestrictionTable) {
        if (r.bound != b)
            continue;
        const double x = s.*r.member;
        if (!first) {
            first = &r;
            bound = x;
        } else if (r.upper ? x < bound : x > bound) {
            bound = x;
        }
    }
    // A second round is needed because a tie is known only once the bound is final. With upper
    // limits 3, 2 and 2 the bound is 2 and the last two fields are marked. Exact comparison works
    // since bound is a copy of one of the values.
    std::uint16_t attain = 0, emptied = 0, unbounded = 0;
    for (const RestrictionInfo &r : kRestrictionTable) {
        if (r.bound != b || !(s.*r.member == bound))
            continue;
        const auto bit = static_cast<std::uint16_t>(fieldBit(r.field));
        attain |= bit;
        if (s.emptyRestrictions & bit)
            emptied |= bit;
        else if (v.dialogsWriteNoBound && bound == noBoundValue(r))
            unbounded |= bit;
    }
    if (!attain) // a bound no comparison can place (not a number) is the first one's
        attain = static_cast<std::uint16_t>(fieldBit(first->field));
    return because::restrictions(bound, attain, emptied, unbounded);
}

Reason Planner::deflectionBound(bool finishing) const
{
    // Lists the inputs that admissibleForce() uses for the same clamping: the deflection, E, L and
    // I, plus the groove depth when held at both ends. A change to that formula must be followed
    // here.
    const bool doubled = heldAtBothEnds(v, s);
    const detail::Deflection kind = !v.hasClampingChoice ? (finishing ? detail::finishing : detail::roughing)
                                    : finishing ? (doubled ? detail::finishingDouble : detail::finishingSimple)
                                                : (doubled ? detail::roughingDouble : detail::roughingSimple);
    Reason r = because::deflection(kind, finishing ? s.fletxa_acabat : s.fletxa_desbast);
    r.fields = fieldBit(finishing ? kDeflectionFinishing : kDeflectionRoughing) | fieldBit(kE) | fieldBit(kL) |
               fieldBit(v.inertiaField) | (doubled ? fieldBit(v.depthField) : 0);
    return r;
}

void Planner::conflict(const ConflictSide &low, const ConflictSide &high)
{
    screens.recordConflict(conflictPhrase(low, high));
}

ConflictSide Planner::depthToMachine() const { return {depthToMachineName(v.depthIsThickness), P(), ""}; }

void Planner::applyFirstPassesCaption(Screen screen, int n)
{
    const bool r3 = screen == Screen::rescil3;
    const char *count = r3 ? "rescil3num" : "rescil41num";
    // One pass needs no number, so the count is hidden and the caption moves 420 units to the left
    // on both screens (2835 to 2415, 2625 to 2205).
    if (n == 1) {
        screens.writeCaption(screen, "Label8", planRowLabel(PlanRow::first, 1));
        screens.setControlVisible(screen, count, false);
        screens.setControlLeft(screen, "Label8", r3 ? 2415 : 2205);
    } else {
        screens.writeCaption(screen, "Label8", planRowLabel(PlanRow::first, n));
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
    // The three extra labels of q1c are hidden here as well, so showQ1c(), which needs them, does
    // not use this method. Comparing as string_view compares the characters, not the addresses.
    for (const char *other : all)
        if (std::string_view(other) != name)
            screens.setControlVisible(Screen::Formres1, other, false);
    screens.setControlVisible(Screen::Formres1, name, true);
    screens.recordDiagnostic(d);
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
    screens.recordDiagnostic(Diagnostic::q1c);
    screens.showScreen(Screen::Formres1);
}

namespace {

// Whether a lower restriction holds a value the planner typed: not empty, and not the no-bound value
// a restriction dialog writes for an empty field.
bool typedMinimum(const CalcState &s, const Variant &v, int field, double value)
{
    return !(s.emptyRestrictions & fieldBit(field)) && !(v.dialogsWriteNoBound && value == kNoLowerBound);
}

} // namespace

void Planner::warnUnusedMinima()
{
    if (typedMinimum(s, v, 11, s.aumin))
        screens.recordWarning(warning::unusedMinimum(Quantity::depth, s.aumin));
    if (typedMinimum(s, v, 13, s.fumin))
        screens.recordWarning(warning::unusedMinimum(Quantity::feed, s.fumin));
}

namespace {

// Above by more than rounding: 0,1·Ra for Ra 0,8 is 0,08000000000000002, and a warning that it exceeds
// famax 0,08 would say both numbers alike.
bool visiblyAbove(double value, double limit)
{
    return value > limit && phraseNumber(value) != phraseNumber(limit);
}

} // namespace

void Planner::showResult(Screen screen)
{
    // Needs the values of the screen to be written already, since the warnings come from the list
    // that write() keeps; the screen is shown last.
    for (int i = 0; i < writtenCount; ++i) {
        const Written &w = written[i];
        if (w.screen != screen)
            continue;
        // The planner set aamax as the deepest pass; the penultimate pass adds to apen what the
        // finishing pass leaves of the margin, and the entry takes the roughness's feed.
        if (w.row == PlanRow::penultimate && w.quantity == Quantity::depth && visiblyAbove(w.value, s.aamax)) {
            const bool fromApen = s.pas != 6;
            screens.recordWarning(warning::penultimateAboveAamax(w.value, s.aamax, fromApen ? s.apen : NAN,
                                                                 w.value - s.apen));
        }
        if (w.row == PlanRow::entry && w.quantity == Quantity::feed && visiblyAbove(w.value, s.famax))
            screens.recordWarning(warning::entryFeedAboveFamax(w.value, s.famax));
    }
    const bool aumin = typedMinimum(s, v, 11, s.aumin), fumin = typedMinimum(s, v, 13, s.fumin);
    for (int i = 0; i < writtenCount && (aumin || fumin); ++i) {
        const Written &w = written[i];
        if (w.screen != screen)
            continue;
        // The tool's entry is as deep as the tool is wide: no depth of cut.
        if (w.quantity == Quantity::depth && w.row != PlanRow::entry && aumin && w.value < s.aumin)
            screens.recordWarning(warning::belowMinimum(w.row, firstPassesCount, w.quantity, w.value, s.aumin));
        if (w.quantity == Quantity::feed && fumin && w.value < s.fumin)
            screens.recordWarning(warning::belowMinimum(w.row, firstPassesCount, w.quantity, w.value, s.fumin));
    }
    screens.showScreen(screen);
}

double Planner::admissibleForce(double delta)
{
    // Deflection formula of a beam held at one end and loaded at the other: F = 3·E·I·delta / L³.
    // With E 200000, I 100, delta 0.1 and L 50 it gives 6000000 / 125000 = 48. L = 0 gives no
    // finite quotient and ends in the message.
    if (!heldAtBothEnds(v, s))
        return finite(3 * s.E * s.I * delta / (s.L * s.L * s.L), impossible::kForce);
    using impossible::kDoubleClamping;
    // The arctangent expression below equals arccos(t) in degrees, with t = L / (L + delta); L 100
    // and delta 0.1 give about 2.56. A delta of 0 makes t 1 and u 0, and the root would become a
    // zero divisor, so u must be positive.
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
    for (const RestrictionBound &b : kRestrictionBounds) {
        const Reason r = restrictionBound(b.bound, s.*b.member);
        note(b.bound, s.*b.member, r);
    }
    warnUnusedMinima();

    // Leaves before asmax, the forces and the feed are computed; where pas10() shows the tool's
    // entry, it works out the feed by itself.
    if (v.hasSingleEntryShortcut && s.lranura == s.amplada) {
        pas10();
        return;
    }
    if (P() < s.aamin) {
        conflict(bound(Bound::aamin, s.aamin), depthToMachine());
        showDiagnostic(Diagnostic::Q1d, 2730, 2835);
        return;
    }
    // With Ra 3.2 and BHN 200, 200^0.8 is about 69.3 and asmax is 102.4 / 69.3, or 1.48. A BHN of
    // 0 divides by zero, and finite() stops the run.
    s.asmax = finite(32 * s.Ra / std::pow(s.BHN, 0.8), impossible::kRange);
    note(Bound::asmax, s.asmax, because::roughnessHardness(s.Ra, s.BHN));
    finishingFeedFromRoughness();
    // Both chains must rise strictly, so equal neighbours are a conflict too. That keeps marge,
    // asmax − aamin, positive for the table steps further on. Each broken link is reported by
    // itself, so one diagnostic can carry several conflicts.
    if (!(s.famin < s.fsmax && s.fsmax < s.famax && s.aamin < s.asmax && s.asmax < s.aamax)) {
        const ConflictSide famin = bound(Bound::famin, s.famin), fsmax = bound(Bound::fsmax, s.fsmax),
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
    // Cutting force grows with the depth and with the 0.75 power of the feed. If the finishing
    // pass at asmax would reach the admissible force, the feed is cut to the one that gives
    // exactly that force: at twice the limit it falls to 0.5^(1/0.75), about 0.4 of its value.
    s.Facabat = finite(s.Cp * s.asmax * fpow(s.fsmax, 0.75, impossible::kFinishingFeed), impossible::kRange);
    if (!(s.Facabat < s.Facabat_max)) {
        s.fsmax = fpow(divide(s.Facabat_max, s.asmax * s.Cp, impossible::kForce), kInvExp, impossible::kForce);
        Reason r = because::finishingForce({.Facabat_max = s.Facabat_max, .asmax = s.asmax,
                                            .deflection = s.fletxa_acabat});
        r.fields = fieldBit(v.forceField);
        involve(r, Bound::Facabat_max);
        involve(r, Bound::asmax);
        note(Bound::fsmax, s.fsmax, r);
    }
    // The feed can have dropped since the first check, so its lower limit is tested again. With
    // positive inputs the force step does not raise it, so the upper limit needs no second test.
    if (s.fsmax < s.famin) {
        conflict(bound(Bound::famin, s.famin), bound(Bound::fsmax, s.fsmax));
        showDiagnostic(Diagnostic::q1b, 1943, 2115);
        return;
    }
    s.Fdesbast_max = admissibleForce(s.fletxa_desbast);
    note(Bound::Fdesbast_max, s.Fdesbast_max, deflectionBound(false));
    // Depth at which a pass at famax reaches the roughing force: force / (Cp·famax^0.75).
    // Shallower passes stay below the force at that feed, which is why pas12() can use famax.
    s.adesb = divide(s.Fdesbast_max, s.Cp * fpow(s.famax, 0.75, impossible::kFeed), impossible::kFeed);
    {
        Reason r = roughingForce();
        involve(r, Bound::famax);
        // Exactly at aamax, lowering aamax lowers adesb too: a tie names both.
        if (s.adesb == s.aamax)
            involve(r, Bound::aamax);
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
    // Two passes need at least 2·aamin, one pass at most asmax. With aamin 1 and asmax 1.5, a
    // depth of 1.2 is cut in one pass, 1.8 fits neither way and gives q1c, and 5 goes on to
    // pas3(). Equal values fall to pas10(), so a depth of exactly 2 is one pass although it
    // exceeds asmax.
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
    // What the finishing pass can give up between its deepest cut, asmax, and aamin; the table
    // steps in pas4() and lastPasses() are chosen by it.
    s.marge = s.asmax - s.aamin;
    pas4();
}

void Planner::pas4()
{
    s.pas = 4;
    Reason r;
    auto penultimate = [&](detail::Apen kind, int row = 0) {
        return because::penultimate({.kind = kind, .thickness = v.depthIsThickness, .row = row,
                                     .margin = kind <= detail::apenNarrowMargin ? s.marge : 0,
                                     .adesb = kind == detail::apenRoughing ? s.adesb : 0});
    };
    if (s.marge > 4.4) {
        s.apen = 11;
        r = penultimate(detail::apenWideMargin);
    } else if (s.marge <= 0.1) {
        s.apen = 1;
        r = penultimate(detail::apenNarrowMargin);
    } else {
        const float m = static_cast<float>(s.marge);
        r = penultimate(detail::apenTable); // no row found: apen stays that of an earlier run
        bool found = false;
        for (int row = 15; row >= 1 && !found; --row)
            for (int col = 10; col >= 1; --col)
                if (kAllowance[row][col] <= m) {
                    s.apen = kAllowance[row][0];
                    r = penultimate(detail::apenTable, row);
                    found = true;
                    break;
                }
    }
    // The margin is asmax − aamin.
    involve(r, Bound::asmax);
    involve(r, Bound::aamin);
    // With adesb 2 the limit is 2.66, so an apen of 5 becomes 2.66. The reason is replaced rather
    // than extended, because the margin no longer decides.
    const double limit = 1.33 * s.adesb;
    if (limit < s.apen) {
        s.apen = limit;
        r = penultimate(detail::apenRoughing);
        involve(r, Bound::adesb);
    }
    if (s.apen > s.aamax) {
        s.apen = s.aamax;
        r = penultimate(detail::apenAamax);
        involve(r, Bound::aamax);
    } else if (s.apen == s.aamax) {
        // A tie: the row or 1,33·adesb gives apen, and so does aamax; lowering aamax lowers it.
        involve(r, Bound::aamax);
    }
    // Set after the limits, so the reason carries the final number. apenWhy has to be stored
    // before pas5(), as the later steps copy its bounds and fields.
    because::setApen(r, s.apen);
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
    // If apen alone covers what is left above the finishing pass, there are no first passes and
    // s.pas stays 6, which lastPasses() tests. At equality the run goes on to pas7().
    if (s.resta < s.apen)
        pas11();
    else
        pas7();
}

void Planner::pas7()
{
    if (!(s.adesb > 0))
        throw CalculationImpossible(impossible::kRoughingDepth);
    // Passes here may be up to 1.33 times adesb. With depth 16, apen 3, asmax 1 and adesb 4, 12 /
    // 5.32 is 2.26, so nprim is 3 and pas8() makes aprim 4; with depth 19, 15 / 5.32 also gives 3
    // and aprim is 5.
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
    // Shares deeper than adesb go to pas13(), which lowers the feed for them; otherwise pas12()
    // plans passes of adesb at famax. In the example of pas7(), depth 16 takes pas12() and depth
    // 19 takes pas13().
    if (s.aprim > s.adesb)
        pas13();
    else
        pas12();
}

void Planner::finishingFeedFromRoughness()
{
    // Ra 1.6 gives 0.16 and Ra 6.3 gives 0.18 · 2.51 = 0.452. At the change-over the two formulas
    // nearly meet: Ra 3.2 gives 0.32 by the first and 0.322 by the second.
    s.fsmax = s.Ra <= 3.2 ? 0.1 * s.Ra : 0.18 * std::pow(s.Ra, 0.5);
    note(Bound::fsmax, s.fsmax, because::roughness(s.Ra));
}

void Planner::pas10()
{
    const double p = P();
    const bool withinAsmax = p <= s.asmax;
    const bool thickness = v.depthIsThickness;
    Reason depth = because::singlePass(
        {.kind = withinAsmax ? (thickness ? detail::thicknessNotAboveAsmax : detail::depthNotAboveAsmax)
                             : (thickness ? detail::thicknessTwiceAamin : detail::depthTwiceAamin),
         .depth = p,
         .limit = withinAsmax ? s.asmax : 2 * s.aamin,
         .width = v.pas10ShowsToolEntry ? s.amplada : 0});
    depth.fields = fieldBit(v.depthField);
    involve(depth, withinAsmax ? Bound::asmax : Bound::aamin);
    if (!v.pas10ShowsToolEntry) {
        write(Screen::rescil1, PlanRow::finishing, Quantity::depth, s.gruix, depth);
        write(Screen::rescil1, PlanRow::finishing, Quantity::feed, s.fsmax, at(Bound::fsmax));
        showResult(Screen::rescil1);
        return;
    }
    // On the shortcut from limits() fsmax has no value from this run yet. On the other routes this
    // sets it back to the roughness's feed, also where the force had lowered it.
    finishingFeedFromRoughness();
    depth.fields |= fieldBit(v.widthField);
    if (v.hasSingleEntryShortcut && s.lranura == s.amplada) {
        depth = because::singleEntry({.length = s.lranura, .width = s.amplada});
        depth.fields = fieldBit(v.widthField) | fieldBit(v.lengthField);
    }
    write(Screen::rescil1, PlanRow::entry, Quantity::depth, s.amplada, depth, Pattern::Fixed2Opt3);
    write(Screen::rescil1, PlanRow::entry, Quantity::feed, s.fsmax, at(Bound::fsmax), Pattern::Fixed5Opt6);
    showResult(Screen::rescil1);
}

// Fills r with n passes of depth pass and the antepenultimate rest, and raises that rest to aamin
// at the cost of the first passes. On false a diagnostic is already shown and the caller must
// stop.
bool Planner::redistribute(int n, Bound from, double pass, Roughing &r)
{
    r.a1 = pass;
    r.A = P() - n * pass - s.asmax - s.apen;
    r.a1Why = at(from);
    r.AWhy = antepenultimateRest(P(), n, from, pass);
    if (!(r.A < s.aamin))
        return true;
    if (n == 0) {
        // No first pass to take the shortfall from.
        conflict(bound(Bound::aamin, s.aamin), {"avantpenúltima passada", r.A, phrase(r.AWhy, cause)});
        showDiagnostic(Diagnostic::q1f, 2205, 2100);
        return false;
    }
    // Continues the example of pas7(): with depth 16 and three passes of 4, A is 16 − 12 − 1 − 3 =
    // 0. With aamin 0.5 the shortfall is 0.5, so a1 becomes (12 − 0.5) / 3 = 3.83 and A 0.5; the
    // total is still 12.
    r.a1 = (n * pass - (s.aamin - r.A)) / n;
    r.A = s.aamin;
    // The shortening is the antepenultimate's shortfall: it moves with all that pass was made of.
    const Reason shortfall = r.AWhy;
    r.a1Why = because::redistributed({.from = from, .value = pass, .shortening = pass - r.a1, .aamin = s.aamin});
    r.a1Why.bounds |= shortfall.bounds;
    r.a1Why.fields |= shortfall.fields;
    involve(r.a1Why, from);
    involve(r.a1Why, Bound::aamin);
    r.AWhy = at(Bound::aamin);
    return true;
}

void Planner::closeRoughing(Screen screen, int step, int n, const Roughing &r, const Reason &f1Why,
                            const Reason &f2Why)
{
    const bool entry = v.hasToolEntryRow;
    if (entry) write(screen, PlanRow::entry, Quantity::depth, s.amplada, toolWidth());
    write(screen, PlanRow::first, Quantity::depth, r.a1, r.a1Why);
    write(screen, PlanRow::antepenultimate, Quantity::depth, r.A, r.AWhy);
    if (entry) write(screen, PlanRow::entry, Quantity::feed, s.fsmax, at(Bound::fsmax));
    write(screen, PlanRow::first, Quantity::feed, r.f1, f1Why);
    write(screen, PlanRow::antepenultimate, Quantity::feed, r.f2, f2Why);
    // pas11() and lastPasses() read s.pas, s.resta and firstPassesDepth, so the three are set
    // before the call. resta works out as apen again, because the first passes and A together use
    // up the depth less apen and asmax.
    s.pas = static_cast<std::int16_t>(step);
    firstPassesDepth = n * r.a1 + r.A;
    s.resta = P() - (n * r.a1 + r.A) - s.asmax;
    pas11();
}

void Planner::pas12()
{
    const std::int16_t k = countFrom(finite((P() - s.apen - s.asmax) / s.adesb, impossible::kRange));
    const int n = k - 1;
    screens.setControlVisible(Screen::rescil3, "rescil3pas1", true);
    screens.setControlVisible(Screen::rescil3, "rescil3ava1", true);
    Roughing r;
    if (n == 0) {
        screens.setControlVisible(Screen::rescil3, "rescil3pas1", false);
        screens.setControlVisible(Screen::rescil3, "rescil3ava1", false);
    }
    if (!redistribute(n, Bound::adesb, s.adesb, r))
        return;
    writeCount(Screen::rescil3, n, passesFit(Bound::adesb, s.adesb));
    // No whole adesb pass fits, and redistribute() has found the rest to be at least aamin.
    // pas13() cuts it as one pass, for a rest below adesb makes nprim 1, and the result appears on
    // rescil41.
    if (n == 0) {
        pas13();
        return;
    }
    applyFirstPassesCaption(Screen::rescil3, n);
    // No pass here is deeper than adesb, so famax stays within the roughing force.
    r.f1 = r.f2 = s.famax;
    closeRoughing(Screen::rescil3, 12, n, r, at(Bound::famax), at(Bound::famax));
}

Reason Planner::roughingFeed(double depth, double &feed) const
{
    // The feed at which a pass `depth` deep produces the force of a pass adesb deep at famax: as
    // adesb was computed from Fdesbast_max at famax, famax cancels and the feed is the roughing force's.
    feed = fpow(divide(s.adesb, depth, impossible::kPassDepth), kInvExp, impossible::kPassDepth) * s.famax;
    // A depth of 5 with adesb 4 gives 0.8^(1/0.75), about 0.74 of famax; a pass shallower than
    // adesb would get more than famax and is held at it.
    if (feed >= s.famax) {
        feed = s.famax;
        return at(Bound::famax);
    }
    return roughingForce();
}

void Planner::pas13()
{
    const double p = P();
    // Even shares are used while they stay under aamax: nprim passes on rescil41 with no
    // antepenultimate pass. Otherwise passes of aamax are made and the rest becomes the
    // antepenultimate pass on rescil3. pas11() repeats this test to pick the screen, so the two
    // must agree.
    if (s.aprim < s.aamax) {
        double fprim = 0;
        const Reason fprimWhy = roughingFeed(s.aprim, fprim);
        const Reason count = passesFit(Bound::none, 1.33 * s.adesb);
        writeCount(Screen::rescil41, s.nprim, count);
        applyFirstPassesCaption(Screen::rescil41, s.nprim);
        Reason share = because::evenShare({.thickness = v.depthIsThickness, .depth = p - s.apen - s.asmax,
                                           .passes = s.nprim, .limit = 1.33 * s.adesb, .adesb = s.adesb});
        share.bounds = count.bounds;
        share.fields = count.fields;
        if (v.hasToolEntryRow)
            write(Screen::rescil41, PlanRow::entry, Quantity::depth, s.amplada, toolWidth());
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
    // aprim was at least aamax, so the rest holds one such pass or more and n is not 0.
    const int n = k - 1;
    Roughing r;
    if (!redistribute(n, Bound::aamax, s.aamax, r))
        return;
    const Reason f1Why = roughingFeed(r.a1, r.f1), f2Why = roughingFeed(r.A, r.f2);
    screens.setControlVisible(Screen::rescil3, "rescil3pas1", true);
    screens.setControlVisible(Screen::rescil3, "rescil3ava1", true);
    writeCount(Screen::rescil3, n, passesFit(Bound::aamax, s.aamax));
    applyFirstPassesCaption(Screen::rescil3, n);
    closeRoughing(Screen::rescil3, 13, n, r, f1Why, f2Why);
}

Reason Planner::penultimateFeed(int row, int col, const Reason &rowWhy, const Reason &marginWhy) const
{
    const Cause kind = s.marge < 0.08 ? Cause::smallMargin : col ? Cause::allowanceCell : Cause::noCell;
    Reason r = because::penultimateFeed({.cause = kind, .row = row, .column = col, .margin = s.marge});
    // The row is chosen by one depth, the column by the margin; under 0,08 mm the margin alone decides.
    r.bounds = marginWhy.bounds | (kind == Cause::smallMargin ? 0 : rowWhy.bounds);
    r.fields = marginWhy.fields | (kind == Cause::smallMargin ? 0 : rowWhy.fields);
    return r;
}

Planner::LastPasses Planner::lastPasses()
{
    // Splits what the first passes leave. The finishing pass takes aamin plus the allowance, the
    // penultimate the rest: resta 3, asmax 1, aamin 0.5 and an allowance of 0.4 give X 0.9 and Y 3
    // + 0.5 − 0.4 = 3.1, together 4, which is resta plus asmax.
    LastPasses l;
    // The margin asmax − aamin chooses the allowance's column. The row is chosen by what the first
    // passes leave, apen, or without first passes by the depth less asmax.
    Reason marginWhy, restaWhy;
    involve(marginWhy, Bound::asmax);
    involve(marginWhy, Bound::aamin);
    if (s.pas == 6) {
        involve(restaWhy, Bound::asmax);
        restaWhy.fields |= fieldBit(v.depthField);
    } else {
        restaWhy.bounds = apenWhy.bounds;
        restaWhy.fields = apenWhy.fields;
    }
    // When no cell qualifies, the allowance stays that of an earlier run and the feed stays 0.
    int row = rowFor(s.resta), col = 0;
    detail::Allowance kind = detail::earlierAllowance;
    if (s.marge < 0.08) {
        s.ataula = 0.08;
        l.fpen = 0.1;
        kind = detail::marginUnder008;
    } else if ((col = columnFor(row, s.marge))) {
        s.ataula = kAllowance[row][col];
        l.fpen = kAllowance[0][col];
        kind = detail::tableCell;
    }
    l.fpenWhy = penultimateFeed(row, col, restaWhy, marginWhy);
    l.XWhy = because::finishingAllowance(
        {.kind = kind, .row = row, .column = col, .allowance = s.ataula, .aamin = s.aamin, .margin = s.marge});
    l.XWhy.bounds = marginWhy.bounds | (kind == detail::marginUnder008 ? 0 : restaWhy.bounds);
    l.XWhy.fields = marginWhy.fields | (kind == detail::marginUnder008 ? 0 : restaWhy.fields);
    l.X = s.ataula + s.aamin;
    if (s.pas == 6) {
        l.Y = P() - l.X;
        l.YWhy = because::penultimateRest(
            {.finishing = l.XWhy, .thickness = v.depthIsThickness, .depth = P(), .finishingDepth = l.X});
        l.YWhy.fields |= fieldBit(v.depthField);
    } else {
        l.Y = s.resta + s.marge - s.ataula;
        // What the first passes leave is apen; the finishing pass leaves part of the margin to it.
        l.YWhy = apenWhy;
        l.YWhy.bounds |= l.XWhy.bounds;
        l.YWhy.fields |= l.XWhy.fields;
        because::setUnusedMargin(l.YWhy, s.marge - s.ataula);
    }
    if (l.Y < s.aamin) {
        // Raised to aamin, the penultimate pass leaves the finishing pass the rest: the depth less
        // aamin, or apen and the margin less aamin. The feed's margin is that finishing pass's.
        l.X = l.X + l.Y - s.aamin;
        // X and Y keep their sum: 0.9 and 0.3 with aamin 0.5 become 0.7 and 0.5. s.marge is now
        // 0.2, what the finishing pass has above aamin, and the column is searched again with it.
        s.marge = l.X - s.aamin;
        l.Y = s.aamin;
        Reason restWhy = s.pas == 6 ? Reason{} : restaWhy;
        restWhy.fields |= s.pas == 6 ? fieldBit(v.depthField) : 0;
        involve(restWhy, Bound::aamin);
        if (s.pas != 6)
            involve(restWhy, Bound::asmax);
        l.XWhy = because::finishingRest(s.aamin);
        l.XWhy.bounds = restWhy.bounds;
        l.XWhy.fields = restWhy.fields;
        l.YWhy = at(Bound::aamin);
        row = rowFor(l.Y);
        col = s.marge < 0.08 ? 0 : columnFor(row, s.marge);
        if (s.marge < 0.08 || col) {
            l.fpen = s.marge < 0.08 ? 0.1 : kAllowance[0][col];
            l.fpenWhy = penultimateFeed(row, col, at(Bound::aamin), restWhy);
        }
    }
    return l;
}

void Planner::pas11()
{
    LastPasses l = lastPasses();
    // Can happen after Y was raised to aamin: what is left for finishing may then be too thin.
    if (l.X < s.aamin) {
        conflict(bound(Bound::aamin, s.aamin), {"passada d'acabat", l.X, phrase(l.XWhy, cause)});
        showDiagnostic(Diagnostic::q1e, 2205, 2100);
        return;
    }
    s.Fdesbast_max = admissibleForce(s.fletxa_desbast);
    note(Bound::Fdesbast_max, s.Fdesbast_max, deflectionBound(false));
    if (s.Cp * l.Y * std::pow(l.fpen, 0.75) > s.Fdesbast_max) {
        l.fpen = fpow(divide(s.Fdesbast_max, l.Y * s.Cp, impossible::kPassDepth), kInvExp, impossible::kForce);
        l.fpenWhy = roughingForce();
    }
    double feed;
    Reason feedWhy;
    if (s.famin < l.fpen && l.fpen < s.famax) {
        feed = l.fpen;
        feedWhy = l.fpenWhy;
    } else if (l.fpen > s.famax) {
        feed = s.famax;
        feedWhy = at(Bound::famax);
    } else {
        // Reached when fpen is not above famin or equals famax exactly, as both limits are strict.
        // A feed left at 0 by lastPasses() ends here too unless famin is negative.
        const ConflictSide penultimate{"avanç de la penúltima passada", l.fpen, phrase(l.fpenWhy, cause)};
        if (!(s.famin < l.fpen))
            conflict(bound(Bound::famin, s.famin), penultimate);
        else
            conflict(penultimate, bound(Bound::famax, s.famax));
        showDiagnostic(Diagnostic::q1b, 1943, 2715);
        return;
    }
    // Bounds of extreme magnitude can swamp the depth to machine in rounding; passes that do
    // not add up to it are no plan.
    const double p = P();
    // The tolerance is relative for depths above 1 and absolute below: 1.6e-9 for a depth of 16,
    // 1e-10 for 0.5.
    if (!(std::fabs(firstPassesDepth + l.Y + l.X - p) <= 1e-10 * std::max(std::fabs(p), 1.0)))
        throw CalculationImpossible(impossible::kRange);
    // Routes 12 and 13 show first passes; what remains is route 6, whose two passes go on rescil2.
    // Route 13 needs aprim as well, because it ends on one of two screens.
    const Screen screen = s.pas == 12 || (s.pas == 13 && s.aprim >= s.aamax) ? Screen::rescil3
                          : s.pas == 13                                      ? Screen::rescil41
                                                                             : Screen::rescil2;
    const bool entry = v.hasToolEntryRow;
    if (entry) write(screen, PlanRow::entry, Quantity::depth, s.amplada, toolWidth());
    write(screen, PlanRow::penultimate, Quantity::depth, l.Y, l.YWhy);
    write(screen, PlanRow::finishing, Quantity::depth, l.X, l.XWhy);
    if (entry) write(screen, PlanRow::entry, Quantity::feed, s.fsmax, at(Bound::fsmax));
    write(screen, PlanRow::penultimate, Quantity::feed, feed, feedWhy);
    write(screen, PlanRow::finishing, Quantity::feed, s.fsmax, at(Bound::fsmax));
    showResult(screen);
}

} // namespace torn
