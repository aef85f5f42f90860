#pragma once
// Global limits, the pass-planning chain pas2 … pas9 and the result steps pas10 … pas13.
#include "notation.h"
#include "ports.h"
#include "reason.h"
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
    // The first passes and the antepenultimate pass of rescil3, with what set them.
    struct Roughing {
        double a1 = 0, A = 0, f1 = 0, f2 = 0;
        Reason a1Why, AWhy;
    };
    // The penultimate and finishing passes pas11 works out before it checks them.
    struct LastPasses {
        double X = 0, Y = 0, fpen = 0;
        Reason XWhy, YWhy, fpenWhy;
    };

    double P() const;
    // Writes a value of the plan to the control that shows it on `screen`, with what set it, as data
    // and as its phrase.
    void write(Screen screen, PlanRow row, Quantity quantity, double value, const Reason &why,
               Pattern pattern = Pattern::Fixed5);
    void writeTo(Screen screen, const char *control, PlanRow row, Quantity quantity, double value, const Reason &why,
                 Pattern pattern);
    void writeCount(Screen screen, int n, const Reason &why);
    void applyFirstPassesCaption(Screen screen, int n);
    void showQ1c();
    // Shows a result screen, after the warnings about its passes.
    void showResult(Screen screen);
    // Sets what set a global bound and records the bound with it.
    void note(Bound bound, double value, const Reason &why);
    // A value that stands at a global bound: the bound's own cause, the bound named.
    Reason at(Bound bound) const;
    // The antepenultimate pass as what `n` first passes of `depth` (at `pass`), apen and asmax leave of `p`.
    Reason antepenultimateRest(double p, int n, Bound pass, double depth) const;
    // The reasons several steps give alike.
    Reason toolWidth() const;
    Reason roughingForce() const;
    // The count of first passes of `from` (none: of at most 1,33·adesb) `pass` deep.
    Reason passesFit(Bound from, double pass) const;
    // The penultimate feed from the allowance table: its row chosen by what `rowWhy` stands behind, its
    // column by what `marginWhy` does.
    Reason penultimateFeed(int row, int col, const Reason &rowWhy, const Reason &marginWhy) const;
    // fsmax from the roughness, noted.
    void finishingFeedFromRoughness();
    // The feed of a roughing pass `depth` deep, famax or lowered by the roughing force.
    Reason roughingFeed(double depth, double &feed) const;
    // n first passes `pass` deep from `from`, the antepenultimate pass what they leave, shortened
    // together when it falls under aamin; false after the q1f diagnostic when there is no first pass.
    bool redistribute(int n, Bound from, double pass, Roughing &r);
    // rescil3's roughing rows written, then the last passes (pas11).
    void closeRoughing(Screen screen, int step, int n, const Roughing &r, const Reason &f1Why, const Reason &f2Why);
    LastPasses lastPasses();
    // Adds a bound, what set it and its fields to what stands behind a value.
    void involve(Reason &r, Bound bound) const;
    Reason restrictionBound(Bound bound, double &value) const;
    Reason deflectionBound(bool finishing) const;
    void warnUnusedMinima();
    // `low` < `high` (or <=) was required and does not hold: names both and by how much.
    void conflict(const ConflictSide &low, const ConflictSide &high);
    ConflictSide depthToMachine() const;
    ConflictSide bound(Bound b, double value) const { return {boundName(b), value, why[int(b)]}; }
    ConflictSide bound(const char *name, double value, Bound b) const { return {name, value, why[int(b)]}; }

    CalcState &s;
    const Variant &v;
    ScreensPort &screens;
    // What set each global bound in this click, as data and as its phrase; a step run on its own
    // (without limits()) names the bound by its symbol.
    Reason cause[kBoundCount];
    std::string why[kBoundCount];
    // Where pas4 took the penultimate depth apen from.
    Reason apenWhy;
    // Total depth of the first and antepenultimate passes that pas12 / pas13 wrote in this click.
    double firstPassesDepth = 0;
    int firstPassesCount = 0;
    // The depths and feeds written in this click, for the warnings of the screen shown.
    struct Written {
        Screen screen;
        PlanRow row;
        Quantity quantity;
        double value;
    };
    Written written[24];
    int writtenCount = 0;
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
