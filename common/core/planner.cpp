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

// The phrases that say what set a value. Each situation has one phrase, wherever it occurs.
namespace reason {
const char *const kToolWidth = "amplada de l'eina";
const char *const kThickness = "gruix a mecanitzar";
const char *const kRoughness = "rugositat Ra";
const char *const kRoughnessHardness = "rugositat Ra i duresa BHN";
const char *const kFinishingForce = "força admissible d'acabat";
const char *const kRoughingForce = "força admissible de desbast";
const char *const kRest = "resta de la profunditat";
const char *const kEvenRest = "resta de la profunditat en parts iguals";
const char *const kRedistributed = "redistribuïda per respectar aamin";
const char *const kRoughingFeed = "força de desbast (adesb a famax)";
const char *const kCountAdesb = "passades d'adesb que hi caben";
const char *const kCountAamax = "passades d'aamax que hi caben";
const char *const kCountNprim = "passades de fins a 1,33·adesb";
const char *const kSmallMargin = "marge sota 0,08 mm";
const char *const kNoCell = "cap cel·la de la taula";
} // namespace reason

// A number of a phrase: six significant digits are enough to tell bounds apart, in the notation of the fields.
std::string num(double x)
{
    if (!std::isfinite(x))
        return W(x);
    char buf[64];
    auto end = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, 6).ptr;
    double rounded = x;
    std::from_chars(buf, end, rounded);
    return W(rounded);
}

// A table depth or feed, held in single precision, as the table's decimal.
std::string tableNum(float x) { return num(static_cast<double>(x)); }

std::string tableCell(int row, int col)
{
    return "taula (fila " + tableNum(kAllowance[row][0]) + " mm, columna " + tableNum(kAllowance[0][col]) + " mm/rev)";
}

struct Restriction {
    double CalcState::*value;
    const char *symbol;
    const char *group;
    int field; // n of the main-screen field xn
};

constexpr Restriction kAtmax{&CalcState::atmax, "atmax", "tecnològiques", 1};
constexpr Restriction kAtmin{&CalcState::atmin, "atmin", "tecnològiques", 2};
constexpr Restriction kFtmax{&CalcState::ftmax, "ftmax", "tecnològiques", 3};
constexpr Restriction kFtmin{&CalcState::ftmin, "ftmin", "tecnològiques", 4};
constexpr Restriction kAvmax{&CalcState::avmax, "avmax", "màquina", 5};
constexpr Restriction kAvmin{&CalcState::avmin, "avmin", "màquina", 6};
constexpr Restriction kFvmin{&CalcState::fvmin, "fvmin", "màquina", 7};
constexpr Restriction kAkmax{&CalcState::akmax, "akmax", "eina", 8};
constexpr Restriction kFkmax{&CalcState::fkmax, "fkmax", "eina", 9};
constexpr Restriction kAumax{&CalcState::aumax, "aumax", "altres", 10};
constexpr Restriction kFumax{&CalcState::fumax, "fumax", "altres", 12};

// "avmax (màquina)", saying so when the field was empty and read as its default, or holds the
// no-bound value a dialog wrote for a field left empty.
std::string restrictionPhrase(const Restriction &r, double value, bool upper, const CalcState &s, const Variant &v)
{
    std::string phrase = std::string(r.symbol) + " (" + r.group + ")";
    if (s.emptyRestrictions & (1u << (r.field - 1)))
        phrase += " buida, per defecte " + W(value);
    else if (v.dialogsWriteNoBound && value == (upper ? kNoUpperBound : kNoLowerBound))
        phrase += " sense cota, " + W(value);
    return phrase;
}

// The running minimum (upper bounds) or maximum (lower bounds) in the given order; on a tie the
// first restriction keeps the bound, as the comparisons are strict.
double tightest(const CalcState &s, const Variant &v, std::initializer_list<Restriction> group, bool upper,
                std::string &why)
{
    const Restriction *won = group.begin();
    double bound = s.*(won->value);
    for (const Restriction &r : group) {
        const double x = s.*(r.value);
        if (upper ? x < bound : x > bound) {
            bound = x;
            won = &r;
        }
    }
    why = restrictionPhrase(*won, bound, upper, s, v);
    return bound;
}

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
}

double Planner::P() const { return v.depthIsThickness ? s.gruix : s.pranura; }

void Planner::write(Screen screen, const char *control, double value, const std::string &why, Pattern pattern)
{
    finite(value, impossible::kRange);
    screens.writeValue(screen, control, value);
    screens.writeCaption(screen, control, format(value, pattern));
    screens.writeReason(screen, control, why);
}

void Planner::writeCount(Screen screen, int n, const std::string &why)
{
    const char *control = screen == Screen::rescil3 ? "rescil3num" : "rescil41num";
    screens.writeCaption(screen, control, formatCount(n));
    screens.writeReason(screen, control, why);
}

void Planner::note(const char *name, double value, std::string &source, std::string phrase)
{
    source = std::move(phrase);
    screens.recordBound(name, value, source);
}

void Planner::conflict(const Term &low, const Term &high)
{
    auto side = [](const Term &t) {
        // An input, or a bound whose source this click has not seen, has nothing to add.
        const bool bare = t.source.empty() || t.source == t.name;
        return t.name + " " + num(t.value) + (bare ? std::string() : " [" + t.source + "]");
    };
    const char *relation = low.value > high.value    ? " > "
                           : low.value == high.value ? " = "
                           : low.value < high.value  ? " < "
                                                     : " no comparable amb ";
    const std::string by = num(std::fabs(low.value - high.value));
    screens.recordConflict(side(low) + relation + side(high) + ", diferència " + by);
}

Planner::Term Planner::depthToMachine() const
{
    return {v.depthIsThickness ? "gruix a mecanitzar" : "profunditat de ranura", P(), ""};
}

std::string Planner::deflection(const char *which) const
{
    std::string phrase = std::string("deflexió ") + which;
    if (v.hasClampingChoice)
        phrase += s.embridament == "simple" ? ", embridament simple" : ", embridament doble";
    return phrase;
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
    conflict(bound("2·aamin", 2 * s.aamin, why.aamin), depthToMachine());
    conflict(depthToMachine(), bound("asmax", s.asmax, why.asmax));
    write(Screen::Formres1, "textq1c", s.asmax, why.asmax, Pattern::Fixed3);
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
    std::string won;
    s.aamax = tightest(s, v, {kAtmax, kAvmax, kAkmax, kAumax}, true, won);
    note("aamax", s.aamax, why.aamax, won);
    s.aamin = tightest(s, v, {kAtmin, kAvmin}, false, won);
    note("aamin", s.aamin, why.aamin, won);
    s.famax = tightest(s, v, {kFtmax, kFkmax, kFumax}, true, won);
    note("famax", s.famax, why.famax, won);
    s.famin = tightest(s, v, {kFtmin, kFvmin}, false, won);
    note("famin", s.famin, why.famin, won);

    if (v.hasSingleEntryShortcut && s.lranura == s.amplada) {
        pas10();
        return;
    }
    if (P() < s.aamin) {
        conflict(bound("aamin", s.aamin, why.aamin), depthToMachine());
        showDiagnostic(Diagnostic::Q1d, 2730, 2835);
        return;
    }
    s.asmax = finite(32 * s.Ra / std::pow(s.BHN, 0.8), impossible::kRange);
    note("asmax", s.asmax, why.asmax, reason::kRoughnessHardness);
    s.fsmax = s.Ra <= 3.2 ? 0.1 * s.Ra : 0.18 * std::pow(s.Ra, 0.5);
    note("fsmax", s.fsmax, why.fsmax, reason::kRoughness);
    if (!(s.famin < s.fsmax && s.fsmax < s.famax && s.aamin < s.asmax && s.asmax < s.aamax)) {
        const Term famin = bound("famin", s.famin, why.famin), fsmax = bound("fsmax", s.fsmax, why.fsmax),
                   famax = bound("famax", s.famax, why.famax), aamin = bound("aamin", s.aamin, why.aamin),
                   asmax = bound("asmax", s.asmax, why.asmax), aamax = bound("aamax", s.aamax, why.aamax);
        if (!(s.famin < s.fsmax)) conflict(famin, fsmax);
        if (!(s.fsmax < s.famax)) conflict(fsmax, famax);
        if (!(s.aamin < s.asmax)) conflict(aamin, asmax);
        if (!(s.asmax < s.aamax)) conflict(asmax, aamax);
        showDiagnostic(Diagnostic::q1a, 2205, 3150);
        return;
    }
    s.Facabat_max = admissibleForce(s.fletxa_acabat);
    note("Facabat_max", s.Facabat_max, why.Facabat_max, deflection("d'acabat"));
    s.Facabat = finite(s.Cp * s.asmax * fpow(s.fsmax, 0.75, impossible::kFinishingFeed), impossible::kRange);
    if (!(s.Facabat < s.Facabat_max)) {
        s.fsmax = fpow(divide(s.Facabat_max, s.asmax * s.Cp, impossible::kForce), kInvExp, impossible::kForce);
        note("fsmax", s.fsmax, why.fsmax, reason::kFinishingForce);
    }
    if (s.fsmax < s.famin) {
        conflict(bound("famin", s.famin, why.famin), bound("fsmax", s.fsmax, why.fsmax));
        showDiagnostic(Diagnostic::q1b, 1943, 2115);
        return;
    }
    s.Fdesbast_max = admissibleForce(s.fletxa_desbast);
    note("Fdesbast_max", s.Fdesbast_max, why.Fdesbast_max, deflection("de desbast"));
    s.adesb = divide(s.Fdesbast_max, s.Cp * fpow(s.famax, 0.75, impossible::kFeed), impossible::kFeed);
    note("adesb", s.adesb, why.adesb, reason::kRoughingForce);
    if (s.adesb < s.aamin) {
        conflict(bound("aamin", s.aamin, why.aamin), bound("adesb", s.adesb, why.adesb));
        showDiagnostic(Diagnostic::q1g, 2205, 2100);
        return;
    }
    if (s.adesb > s.aamax) {
        s.adesb = s.aamax;
        note("adesb", s.adesb, why.adesb, why.aamax);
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
    if (s.marge > 4.4) {
        s.apen = 11;
    } else if (s.marge <= 0.1) {
        s.apen = 1;
    } else {
        const float m = static_cast<float>(s.marge);
        bool found = false;
        for (int row = 15; row >= 1 && !found; --row)
            for (int col = 10; col >= 1; --col)
                if (kAllowance[row][col] <= m) {
                    s.apen = kAllowance[row][0];
                    found = true;
                    break;
                }
    }
    const double limit = 1.33 * s.adesb;
    if (limit < s.apen)
        s.apen = limit;
    if (s.apen > s.aamax)
        s.apen = s.aamax;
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
    if (v.pas10ShowsToolEntry) {
        s.fsmax = s.Ra <= 3.2 ? 0.1 * s.Ra : 0.18 * std::pow(s.Ra, 0.5);
        note("fsmax", s.fsmax, why.fsmax, reason::kRoughness);
        write(Screen::rescil1, "rescil1pas", s.amplada, reason::kToolWidth, Pattern::Fixed2Opt3);
        write(Screen::rescil1, "rescil1ava", s.fsmax, why.fsmax, Pattern::Fixed5Opt6);
    } else {
        write(Screen::rescil1, "rescil1pas", s.gruix, reason::kThickness);
        write(Screen::rescil1, "rescil1ava", s.fsmax, why.fsmax);
    }
    screens.showScreen(Screen::rescil1);
}

void Planner::pas12()
{
    const double p = P();
    const std::int16_t k = countFrom(finite((p - s.apen - s.asmax) / s.adesb, impossible::kRange));
    const int n = k - 1;
    double a1 = s.adesb;
    double A = p - n * s.adesb - s.asmax - s.apen;
    std::string a1Why = why.adesb, AWhy = reason::kRest;
    screens.setControlVisible(Screen::rescil3, "rescil3pas1", true);
    screens.setControlVisible(Screen::rescil3, "rescil3ava1", true);
    if (n == 0) {
        screens.setControlVisible(Screen::rescil3, "rescil3pas1", false);
        screens.setControlVisible(Screen::rescil3, "rescil3ava1", false);
        if (A < s.aamin) {
            conflict(bound("aamin", s.aamin, why.aamin), {"avantpenúltima passada", A, AWhy});
            showDiagnostic(Diagnostic::q1f, 2205, 2100);
            return;
        }
    } else if (n >= 1 && A < s.aamin) {
        a1 = (n * s.adesb - (s.aamin - A)) / n;
        A = s.aamin;
        a1Why = reason::kRedistributed;
        AWhy = why.aamin;
    }
    writeCount(Screen::rescil3, n, reason::kCountAdesb);
    if (n == 0) {
        pas13();
        return;
    }
    applyFirstPassesCaption(Screen::rescil3, n);
    if (v.hasToolEntryRow)
        write(Screen::rescil3, "rescil3pas0", s.amplada, reason::kToolWidth);
    write(Screen::rescil3, "rescil3pas1", a1, a1Why);
    write(Screen::rescil3, "rescil3pas2", A, AWhy);
    if (v.hasToolEntryRow)
        write(Screen::rescil3, "rescil3ava0", s.fsmax, why.fsmax);
    write(Screen::rescil3, "rescil3ava1", s.famax, why.famax);
    write(Screen::rescil3, "rescil3ava2", s.famax, why.famax);
    s.pas = 12;
    firstPassesDepth = n * a1 + A;
    s.resta = p - (n * a1 + A) - s.asmax;
    pas11();
}

void Planner::pas13()
{
    const double p = P();
    if (s.aprim < s.aamax) {
        double fprim = fpow(divide(s.adesb, s.aprim, impossible::kPassDepth), kInvExp, impossible::kPassDepth) * s.famax;
        std::string fprimWhy = reason::kRoughingFeed;
        if (fprim >= s.famax) {
            fprim = s.famax;
            fprimWhy = why.famax;
        }
        writeCount(Screen::rescil41, s.nprim, reason::kCountNprim);
        applyFirstPassesCaption(Screen::rescil41, s.nprim);
        if (v.hasToolEntryRow)
            write(Screen::rescil41, "rescil41pas0", s.amplada, reason::kToolWidth);
        write(Screen::rescil41, "rescil41pas1", s.aprim, reason::kEvenRest);
        write(Screen::rescil41, "rescil41ava1", fprim, fprimWhy);
        if (v.hasToolEntryRow)
            write(Screen::rescil41, "rescil41ava0", s.fsmax, why.fsmax);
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
    std::string a1Why = why.aamax, AWhy = reason::kRest;
    if (A < s.aamin) {
        // With no first pass there is nothing to take the shortfall from: as in pas12.
        if (n == 0) {
            conflict(bound("aamin", s.aamin, why.aamin), {"avantpenúltima passada", A, AWhy});
            showDiagnostic(Diagnostic::q1f, 2205, 2100);
            return;
        }
        a1 = (n * s.aamax - (s.aamin - A)) / n;
        A = s.aamin;
        a1Why = reason::kRedistributed;
        AWhy = why.aamin;
    }
    double f1 = fpow(divide(s.adesb, a1, impossible::kPassDepth), kInvExp, impossible::kPassDepth) * s.famax;
    double f2 = fpow(divide(s.adesb, A, impossible::kPassDepth), kInvExp, impossible::kPassDepth) * s.famax;
    std::string f1Why = reason::kRoughingFeed, f2Why = reason::kRoughingFeed;
    if (f1 >= s.famax) {
        f1 = s.famax;
        f1Why = why.famax;
    }
    if (f2 >= s.famax) {
        f2 = s.famax;
        f2Why = why.famax;
    }
    screens.setControlVisible(Screen::rescil3, "rescil3pas1", true);
    screens.setControlVisible(Screen::rescil3, "rescil3ava1", true);
    writeCount(Screen::rescil3, n, reason::kCountAamax);
    applyFirstPassesCaption(Screen::rescil3, n);
    if (v.hasToolEntryRow)
        write(Screen::rescil3, "rescil3pas0", s.amplada, reason::kToolWidth);
    write(Screen::rescil3, "rescil3pas1", a1, a1Why);
    write(Screen::rescil3, "rescil3pas2", A, AWhy);
    if (v.hasToolEntryRow)
        write(Screen::rescil3, "rescil3ava0", s.fsmax, why.fsmax);
    write(Screen::rescil3, "rescil3ava1", f1, f1Why);
    write(Screen::rescil3, "rescil3ava2", f2, f2Why);
    s.pas = 13;
    firstPassesDepth = n * a1 + A;
    s.resta = p - (n * a1 + A) - s.asmax;
    pas11();
}

void Planner::pas11()
{
    const double p = P();
    double X = 0, Y = 0, fpen = 0, Fpen = 0;
    // When no cell qualifies, the allowance stays that of an earlier run and the feed stays 0.
    std::string allowanceWhy = std::string(reason::kNoCell) + ": sobreespessor anterior",
                fpenWhy = std::string(reason::kNoCell) + ": avanç 0";
    int row = rowFor(s.resta);
    if (s.marge < 0.08) {
        s.ataula = 0.08;
        fpen = 0.1;
        allowanceWhy = std::string(reason::kSmallMargin) + ": 0,08 mm";
        fpenWhy = std::string(reason::kSmallMargin) + ": 0,1 mm/rev";
    } else if (int col = columnFor(row, s.marge)) {
        s.ataula = kAllowance[row][col];
        fpen = kAllowance[0][col];
        allowanceWhy = fpenWhy = tableCell(row, col);
    }
    X = s.ataula + s.aamin;
    Y = s.pas == 6 ? p - X : s.resta + s.marge - s.ataula;
    std::string XWhy = allowanceWhy + " + aamin", YWhy = reason::kRest;
    if (Y < s.aamin) {
        X = X + Y - s.aamin;
        s.marge = X - s.aamin;
        Y = s.aamin;
        XWhy = reason::kRest;
        YWhy = why.aamin;
        row = rowFor(Y);
        if (s.marge < 0.08) {
            fpen = 0.1;
            fpenWhy = std::string(reason::kSmallMargin) + ": 0,1 mm/rev";
        } else if (int col = columnFor(row, s.marge)) {
            fpen = kAllowance[0][col];
            fpenWhy = tableCell(row, col);
        }
    }
    if (X < s.aamin) {
        conflict(bound("aamin", s.aamin, why.aamin), {"passada d'acabat", X, XWhy});
        showDiagnostic(Diagnostic::q1e, 2205, 2100);
        return;
    }
    s.Fdesbast_max = admissibleForce(s.fletxa_desbast);
    note("Fdesbast_max", s.Fdesbast_max, why.Fdesbast_max, deflection("de desbast"));
    Fpen = s.Cp * Y * std::pow(fpen, 0.75);
    if (Fpen > s.Fdesbast_max) {
        fpen = fpow(divide(s.Fdesbast_max, Y * s.Cp, impossible::kPassDepth), kInvExp, impossible::kForce);
        fpenWhy = reason::kRoughingForce;
    }
    double feed;
    std::string feedWhy;
    if (s.famin < fpen && fpen < s.famax) {
        feed = fpen;
        feedWhy = fpenWhy;
    } else if (fpen > s.famax) {
        feed = s.famax;
        feedWhy = why.famax;
    } else {
        const Term penultimate{"avanç de la penúltima passada", fpen, fpenWhy};
        if (!(s.famin < fpen))
            conflict(bound("famin", s.famin, why.famin), penultimate);
        else
            conflict(penultimate, bound("famax", s.famax, why.famax));
        showDiagnostic(Diagnostic::q1b, 1943, 2715);
        return;
    }
    // Bounds of extreme magnitude can swamp the depth to machine in rounding; passes that do
    // not add up to it are no plan.
    if (!(std::fabs(firstPassesDepth + Y + X - p) <= 1e-10 * std::max(std::fabs(p), 1.0)))
        throw CalculationImpossible(impossible::kRange);
    const bool tool = v.hasToolEntryRow;
    if (s.pas == 12 || (s.pas == 13 && s.aprim >= s.aamax)) {
        if (tool) write(Screen::rescil3, "rescil3pas0", s.amplada, reason::kToolWidth);
        write(Screen::rescil3, "rescil3pas3", Y, YWhy);
        write(Screen::rescil3, "rescil3pas4", X, XWhy);
        if (tool) write(Screen::rescil3, "rescil3ava0", s.fsmax, why.fsmax);
        write(Screen::rescil3, "rescil3ava3", feed, feedWhy);
        write(Screen::rescil3, "rescil3ava4", s.fsmax, why.fsmax);
        screens.showScreen(Screen::rescil3);
    } else if (s.pas == 13) {
        if (tool) write(Screen::rescil41, "rescil41pas0", s.amplada, reason::kToolWidth);
        write(Screen::rescil41, "rescil41pas2", Y, YWhy);
        write(Screen::rescil41, "rescil41pas3", X, XWhy);
        if (tool) write(Screen::rescil41, "rescil41ava0", s.fsmax, why.fsmax);
        write(Screen::rescil41, "rescil41ava2", feed, feedWhy);
        write(Screen::rescil41, "rescil41ava3", s.fsmax, why.fsmax);
        screens.showScreen(Screen::rescil41);
    } else {
        if (tool) write(Screen::rescil2, "rescil2pas0", s.amplada, reason::kToolWidth);
        write(Screen::rescil2, "rescil2pas1", Y, YWhy);
        write(Screen::rescil2, "rescil2pas2", X, XWhy);
        if (tool) write(Screen::rescil2, "rescil2ava0", s.fsmax, why.fsmax);
        write(Screen::rescil2, "rescil2ava1", feed, feedWhy);
        write(Screen::rescil2, "rescil2ava2", s.fsmax, why.fsmax);
        screens.showScreen(Screen::rescil2);
    }
}

} // namespace torn
