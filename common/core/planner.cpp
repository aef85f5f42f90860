#include "planner.h"

#include "allowance.h"

#include <algorithm>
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

void Planner::write(Screen screen, const char *control, double value, Pattern pattern)
{
    finite(value, impossible::kRange);
    screens.writeValue(screen, control, value);
    screens.writeCaption(screen, control, format(value, pattern));
}

void Planner::writeCount(Screen screen, int n)
{
    screens.writeCaption(screen, screen == Screen::rescil3 ? "rescil3num" : "rescil41num", formatCount(n));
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
    screens.writeCaption(Screen::Formres1, "textq1c", format(s.asmax, Pattern::Fixed3));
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
    s.aamax = s.atmax;
    if (s.avmax < s.aamax) s.aamax = s.avmax;
    if (s.akmax < s.aamax) s.aamax = s.akmax;
    if (s.aumax < s.aamax) s.aamax = s.aumax;
    s.aamin = s.atmin;
    if (s.avmin > s.aamin) s.aamin = s.avmin;
    s.famax = s.ftmax;
    if (s.fkmax < s.famax) s.famax = s.fkmax;
    if (s.fumax < s.famax) s.famax = s.fumax;
    s.famin = s.ftmin;
    if (s.fvmin > s.famin) s.famin = s.fvmin;

    if (v.hasSingleEntryShortcut && s.lranura == s.amplada) {
        pas10();
        return;
    }
    if (P() < s.aamin) {
        showDiagnostic(Diagnostic::Q1d, 2730, 2835);
        return;
    }
    s.asmax = finite(32 * s.Ra / std::pow(s.BHN, 0.8), impossible::kRange);
    s.fsmax = s.Ra <= 3.2 ? 0.1 * s.Ra : 0.18 * std::pow(s.Ra, 0.5);
    if (!(s.famin < s.fsmax && s.fsmax < s.famax && s.aamin < s.asmax && s.asmax < s.aamax)) {
        showDiagnostic(Diagnostic::q1a, 2205, 3150);
        return;
    }
    s.Facabat_max = admissibleForce(s.fletxa_acabat);
    s.Facabat = finite(s.Cp * s.asmax * fpow(s.fsmax, 0.75, impossible::kFinishingFeed), impossible::kRange);
    if (!(s.Facabat < s.Facabat_max))
        s.fsmax = fpow(divide(s.Facabat_max, s.asmax * s.Cp, impossible::kForce), kInvExp, impossible::kForce);
    if (s.fsmax < s.famin) {
        showDiagnostic(Diagnostic::q1b, 1943, 2115);
        return;
    }
    s.Fdesbast_max = admissibleForce(s.fletxa_desbast);
    s.adesb = divide(s.Fdesbast_max, s.Cp * fpow(s.famax, 0.75, impossible::kFeed), impossible::kFeed);
    if (s.adesb < s.aamin) {
        showDiagnostic(Diagnostic::q1g, 2205, 2100);
        return;
    }
    if (s.adesb > s.aamax)
        s.adesb = s.aamax;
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
        write(Screen::rescil1, "rescil1pas", s.amplada, Pattern::Fixed2Opt3);
        write(Screen::rescil1, "rescil1ava", s.fsmax, Pattern::Fixed5Opt6);
    } else {
        write(Screen::rescil1, "rescil1pas", s.gruix);
        write(Screen::rescil1, "rescil1ava", s.fsmax);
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
    screens.setControlVisible(Screen::rescil3, "rescil3pas1", true);
    screens.setControlVisible(Screen::rescil3, "rescil3ava1", true);
    if (n == 0) {
        screens.setControlVisible(Screen::rescil3, "rescil3pas1", false);
        screens.setControlVisible(Screen::rescil3, "rescil3ava1", false);
        if (A < s.aamin) {
            showDiagnostic(Diagnostic::q1f, 2205, 2100);
            return;
        }
    } else if (n >= 1 && A < s.aamin) {
        a1 = (n * s.adesb - (s.aamin - A)) / n;
        A = s.aamin;
    }
    writeCount(Screen::rescil3, n);
    if (n == 0) {
        pas13();
        return;
    }
    applyFirstPassesCaption(Screen::rescil3, n);
    if (v.hasToolEntryRow)
        write(Screen::rescil3, "rescil3pas0", s.amplada);
    write(Screen::rescil3, "rescil3pas1", a1);
    write(Screen::rescil3, "rescil3pas2", A);
    if (v.hasToolEntryRow)
        write(Screen::rescil3, "rescil3ava0", s.fsmax);
    write(Screen::rescil3, "rescil3ava1", s.famax);
    write(Screen::rescil3, "rescil3ava2", s.famax);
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
        if (fprim >= s.famax)
            fprim = s.famax;
        writeCount(Screen::rescil41, s.nprim);
        applyFirstPassesCaption(Screen::rescil41, s.nprim);
        if (v.hasToolEntryRow)
            write(Screen::rescil41, "rescil41pas0", s.amplada);
        write(Screen::rescil41, "rescil41pas1", s.aprim);
        write(Screen::rescil41, "rescil41ava1", fprim);
        if (v.hasToolEntryRow)
            write(Screen::rescil41, "rescil41ava0", s.fsmax);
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
    if (A < s.aamin) {
        // With no first pass there is nothing to take the shortfall from: as in pas12.
        if (n == 0) {
            showDiagnostic(Diagnostic::q1f, 2205, 2100);
            return;
        }
        a1 = (n * s.aamax - (s.aamin - A)) / n;
        A = s.aamin;
    }
    double f1 = fpow(divide(s.adesb, a1, impossible::kPassDepth), kInvExp, impossible::kPassDepth) * s.famax;
    double f2 = fpow(divide(s.adesb, A, impossible::kPassDepth), kInvExp, impossible::kPassDepth) * s.famax;
    if (f1 >= s.famax)
        f1 = s.famax;
    if (f2 >= s.famax)
        f2 = s.famax;
    screens.setControlVisible(Screen::rescil3, "rescil3pas1", true);
    screens.setControlVisible(Screen::rescil3, "rescil3ava1", true);
    writeCount(Screen::rescil3, n);
    applyFirstPassesCaption(Screen::rescil3, n);
    if (v.hasToolEntryRow)
        write(Screen::rescil3, "rescil3pas0", s.amplada);
    write(Screen::rescil3, "rescil3pas1", a1);
    write(Screen::rescil3, "rescil3pas2", A);
    if (v.hasToolEntryRow)
        write(Screen::rescil3, "rescil3ava0", s.fsmax);
    write(Screen::rescil3, "rescil3ava1", f1);
    write(Screen::rescil3, "rescil3ava2", f2);
    s.pas = 13;
    firstPassesDepth = n * a1 + A;
    s.resta = p - (n * a1 + A) - s.asmax;
    pas11();
}

void Planner::pas11()
{
    const double p = P();
    double X = 0, Y = 0, fpen = 0, Fpen = 0;
    int row = rowFor(s.resta);
    if (s.marge < 0.08) {
        s.ataula = 0.08;
        fpen = 0.1;
    } else if (int col = columnFor(row, s.marge)) {
        s.ataula = kAllowance[row][col];
        fpen = kAllowance[0][col];
    }
    X = s.ataula + s.aamin;
    Y = s.pas == 6 ? p - X : s.resta + s.marge - s.ataula;
    if (Y < s.aamin) {
        X = X + Y - s.aamin;
        s.marge = X - s.aamin;
        Y = s.aamin;
        row = rowFor(Y);
        if (s.marge < 0.08)
            fpen = 0.1;
        else if (int col = columnFor(row, s.marge))
            fpen = kAllowance[0][col];
    }
    if (X < s.aamin) {
        showDiagnostic(Diagnostic::q1e, 2205, 2100);
        return;
    }
    s.Fdesbast_max = admissibleForce(s.fletxa_desbast);
    Fpen = s.Cp * Y * std::pow(fpen, 0.75);
    if (Fpen > s.Fdesbast_max)
        fpen = fpow(divide(s.Fdesbast_max, Y * s.Cp, impossible::kPassDepth), kInvExp, impossible::kForce);
    double feed;
    if (s.famin < fpen && fpen < s.famax) {
        feed = fpen;
    } else if (fpen > s.famax) {
        feed = s.famax;
    } else {
        showDiagnostic(Diagnostic::q1b, 1943, 2715);
        return;
    }
    // Bounds of extreme magnitude can swamp the depth to machine in rounding; passes that do
    // not add up to it are no plan.
    if (!(std::fabs(firstPassesDepth + Y + X - p) <= 1e-10 * std::max(std::fabs(p), 1.0)))
        throw CalculationImpossible(impossible::kRange);
    const bool tool = v.hasToolEntryRow;
    if (s.pas == 12 || (s.pas == 13 && s.aprim >= s.aamax)) {
        if (tool) write(Screen::rescil3, "rescil3pas0", s.amplada);
        write(Screen::rescil3, "rescil3pas3", Y);
        write(Screen::rescil3, "rescil3pas4", X);
        if (tool) write(Screen::rescil3, "rescil3ava0", s.fsmax);
        write(Screen::rescil3, "rescil3ava3", feed);
        write(Screen::rescil3, "rescil3ava4", s.fsmax);
        screens.showScreen(Screen::rescil3);
    } else if (s.pas == 13) {
        if (tool) write(Screen::rescil41, "rescil41pas0", s.amplada);
        write(Screen::rescil41, "rescil41pas2", Y);
        write(Screen::rescil41, "rescil41pas3", X);
        if (tool) write(Screen::rescil41, "rescil41ava0", s.fsmax);
        write(Screen::rescil41, "rescil41ava2", feed);
        write(Screen::rescil41, "rescil41ava3", s.fsmax);
        screens.showScreen(Screen::rescil41);
    } else {
        if (tool) write(Screen::rescil2, "rescil2pas0", s.amplada);
        write(Screen::rescil2, "rescil2pas1", Y);
        write(Screen::rescil2, "rescil2pas2", X);
        if (tool) write(Screen::rescil2, "rescil2ava0", s.fsmax);
        write(Screen::rescil2, "rescil2ava1", feed);
        write(Screen::rescil2, "rescil2ava2", s.fsmax);
        screens.showScreen(Screen::rescil2);
    }
}

} // namespace torn
