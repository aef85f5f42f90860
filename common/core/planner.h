#pragma once
// Global limits, the pass-planning chain pas2 … pas9 and the result steps pas10 … pas13.
#include "notation.h"
#include "ports.h"
#include "state.h"
#include "variant.h"

#include <stdexcept>
#include <string>

namespace torn {

// A formula is undefined for the inputs given; the message says which inputs and what to change.
class CalculationImpossible : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class Diagnostic { q1a, q1b, q1c, Q1d, q1e, q1f, q1g };

const char *diagnosticName(Diagnostic d);

class Planner {
public:
    Planner(CalcState &state, const Variant &variant, ScreensPort &screens);

    // From the global limits to the end of the chain (the rest of the CÀLCUL click).
    void limits();

    void pas2();
    void pas3();
    void pas4();
    void pas5();
    void pas6();
    void pas7();
    void pas8();
    void pas9();
    void pas10();
    void pas11();
    void pas12();
    void pas13();

    // The diagnostic display procedure of the error-management screen.
    void showDiagnostic(Diagnostic d, int left, int top);

    // Admissible cutting force for a deflection, by clamping type.
    double admissibleForce(double delta);

private:
    // One side of a relation a diagnostic found broken: a bound or a depth, its value and what set it.
    struct Term {
        std::string name;
        double value;
        std::string source; // empty for an input such as the depth to machine
    };

    double P() const;
    // Writes the value's caption and, right after it, what set it.
    void write(Screen screen, const char *control, double value, const std::string &why,
               Pattern pattern = Pattern::Fixed5);
    void writeCount(Screen screen, int n, const std::string &why);
    void applyFirstPassesCaption(Screen screen, int n);
    void showQ1c();
    // Sets a global bound's source and records the bound with it.
    void note(const char *name, double value, std::string &source, std::string phrase);
    // `low` < `high` (or <=) was required and does not hold: names both and by how much.
    void conflict(const Term &low, const Term &high);
    Term depthToMachine() const;
    Term bound(const char *name, double value, const std::string &source) const { return {name, value, source}; }
    std::string deflection(const char *which) const;

    CalcState &s;
    const Variant &v;
    ScreensPort &screens;
    // What set each global bound in this click; a step run on its own (without limits()) names the
    // bound by its symbol.
    struct Sources {
        std::string aamax{"aamax"}, aamin{"aamin"}, famax{"famax"}, famin{"famin"};
        std::string asmax{"asmax"}, fsmax{"fsmax"}, Facabat_max{"Facabat_max"}, Fdesbast_max{"Fdesbast_max"};
        std::string adesb{"adesb"};
    } why;
    // Total depth of the first and antepenultimate passes that pas12 / pas13 wrote in this click.
    double firstPassesDepth = 0;
};

// Limits, plan and results after the inputs were read; a formula left undefined by the
// inputs ends the click with a message box instead.
void plan(CalcState &state, const Variant &variant, ScreensPort &screens, MessagePort &messages);

// Texts of the messages for inputs that make a formula undefined.
namespace impossible {
extern const char *const kRange;
extern const char *const kFeed;
extern const char *const kFinishingFeed;
extern const char *const kForce;
extern const char *const kDoubleClamping;
extern const char *const kRoughingDepth;
extern const char *const kPassCount;
extern const char *const kPassDepth;
} // namespace impossible

} // namespace torn
