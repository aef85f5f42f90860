#pragma once
// The facts about the main screen's inputs, each written once: the 13 restrictions (field, symbol,
// group, member, the global bound each takes part in and its direction), the part's shared inputs and
// each program's own inputs and clamping options. The reading, the presence rules, the limits, the
// phrases, the field list and the what-if derive from these tables; a search for "x8" lands on the line
// that makes aamax of it, one for "x24" on the line that reads Cp.
#include "reason.h"
#include "state.h"

#include <array>
#include <cstddef>
#include <span>
#include <string>

namespace torn {

// What grooving's restriction dialogs write for a field left empty: no bound at all.
inline constexpr double kNoUpperBound = 100000, kNoLowerBound = 1E-10;

// Where a field sits on the main screen: one of the four restriction groups, or the part's band.
enum class FieldGroup { Tecnologiques, Maquina, Eina, Altres, Part };

// What a restriction limits: the depth of cut or the feed.
enum class Limited : std::uint8_t { depth, feed };

struct RestrictionInfo {
    int field;          // n of xn
    const char *name;   // "x8"
    const char *symbol; // "akmax"
    FieldGroup group;
    double CalcState::*member;
    Limited limits;
    bool upper;  // a maximum: the bound is the least of its restrictions; a minimum: the greatest
    Bound bound; // the global bound it takes part in; none for aumin and fumin, which enter no bound
};

inline constexpr RestrictionInfo kRestrictionTable[] = {
    {1, "x1", "atmax", FieldGroup::Tecnologiques, &CalcState::atmax, Limited::depth, true, Bound::aamax},
    {2, "x2", "atmin", FieldGroup::Tecnologiques, &CalcState::atmin, Limited::depth, false, Bound::aamin},
    {3, "x3", "ftmax", FieldGroup::Tecnologiques, &CalcState::ftmax, Limited::feed, true, Bound::famax},
    {4, "x4", "ftmin", FieldGroup::Tecnologiques, &CalcState::ftmin, Limited::feed, false, Bound::famin},
    {5, "x5", "avmax", FieldGroup::Maquina, &CalcState::avmax, Limited::depth, true, Bound::aamax},
    {6, "x6", "avmin", FieldGroup::Maquina, &CalcState::avmin, Limited::depth, false, Bound::aamin},
    {7, "x7", "fvmin", FieldGroup::Maquina, &CalcState::fvmin, Limited::feed, false, Bound::famin},
    {8, "x8", "akmax", FieldGroup::Eina, &CalcState::akmax, Limited::depth, true, Bound::aamax},
    {9, "x9", "fkmax", FieldGroup::Eina, &CalcState::fkmax, Limited::feed, true, Bound::famax},
    {10, "x10", "aumax", FieldGroup::Altres, &CalcState::aumax, Limited::depth, true, Bound::aamax},
    {11, "x11", "aumin", FieldGroup::Altres, &CalcState::aumin, Limited::depth, false, Bound::none},
    {12, "x12", "fumax", FieldGroup::Altres, &CalcState::fumax, Limited::feed, true, Bound::famax},
    {13, "x13", "fumin", FieldGroup::Altres, &CalcState::fumin, Limited::feed, false, Bound::none},
};
inline constexpr std::size_t kRestrictionCount = std::size(kRestrictionTable);

// The global bounds the restrictions make, in the order limits() computes them, and where each is kept.
struct RestrictionBound {
    Bound bound;
    double CalcState::*member;
};
inline constexpr RestrictionBound kRestrictionBounds[] = {
    {Bound::aamax, &CalcState::aamax},
    {Bound::aamin, &CalcState::aamin},
    {Bound::famax, &CalcState::famax},
    {Bound::famin, &CalcState::famin},
};

// The group as the phrases name it ("eina" in "akmax (eina)").
const char *groupWords(FieldGroup group);
// The cell's name on the main screen ("Profunditat de passada màxima") and its unit.
constexpr const char *restrictionLabel(const RestrictionInfo &r)
{
    if (r.limits == Limited::depth)
        return r.upper ? "Profunditat de passada màxima" : "Profunditat de passada mínima";
    return r.upper ? "Velocitat d'avanç màxima" : "Velocitat d'avanç mínima";
}
constexpr const char *restrictionUnit(const RestrictionInfo &r) { return r.limits == Limited::depth ? "mm" : "mm/rev"; }
// What a restriction field read empty stands at.
constexpr double emptyRestrictionValue(const RestrictionInfo &r) { return r.upper ? 1000000.0 : 0.000001; }
// What grooving's restriction dialogs write for a field left empty: no bound at all.
constexpr double noBoundValue(const RestrictionInfo &r) { return r.upper ? kNoUpperBound : kNoLowerBound; }

// The restrictions a change could move a bound with, for the what-if: those that take part in a
// global bound, with their direction (a maximum is tightened by lowering it).
std::span<const RestrictionInfo> boundRestrictions();

namespace msg {
// A restriction group with no field given at all.
inline constexpr const char *kNoUpperDepth = "Lús d'aquest algorisme no té sentit si no es proporciona com a mínim una "
                                             "cota superior per a la profunditat de passada";
inline constexpr const char *kNoLowerDepth = "L'ús d'aquest algorisme no té sentit si no es proporciona com a mínim una "
                                             "cota inferior per a la profunditat de passada";
inline constexpr const char *kNoUpperFeed = "L'ús d'aquest algorisme no té sentit si no es proporciona com a mínim una "
                                            "cota superior per a la velocitat d'avanç";
inline constexpr const char *kNoLowerFeed = "L'ús d'aquest algorisme no té sentit si no es proporciona com a mínim una "
                                            "cota inferior per a la velocitat d'avanç";
inline constexpr const char *kHardness =
    "Siusplau, introdueixi un valor vàlid a la casella corresponent a la duresa del material";
inline constexpr const char *kFinishingDeflection =
    "Siusplau, introdueixi un valor vàlid a la casella corresponent a la deflexió d'acabat";
inline constexpr const char *kYoung = "Siusplau, introdueixi un valor vàlid a la casella corresponent al mòdul de Young";
inline constexpr const char *kRoughness =
    "Siusplau, introdueixi un valor vàlid a la casella corresponent a la rugositat superficial";
inline constexpr const char *kRoughingDeflection =
    "Siusplau, introdueixi un valor vàlid a la casella corresponent a la deflexió de desbast";
inline constexpr const char *kRadius = "Siusplau, introdueixi un valor vàlid a la casella corresponent al radi de la peça";
inline constexpr const char *kInertia = "Siusplau, introdueixi un valor vàlid a la casella corresponent a la inèrcia";
// Grooving's own inputs.
inline constexpr const char *kToolWidth =
    "Siusplau, introdueixi un valor vàlid a la casella corresponent a l'amplada de l'eina";
inline constexpr const char *kGrooveDepth =
    "Siusplau, introdueixi un valor vàlid a la casella corresponent a la profunditat de ranura";
inline constexpr const char *kGrooveLength =
    "Siusplau, introdueixi un valor vàlid a la casella corresponent a la longitud de ranura";
inline constexpr const char *kCuttingForce =
    "Siusplau, introdueixi un valor vàlid a la casella corresponent a la força de tall";
inline constexpr const char *kClamping = "Siusplau, esculli la tipologia d'embridament que més s'adapta a la utilitzada";
inline constexpr const char *kLengthBelowWidth = "La longitud de la ranura no pot ser inferior a l'amplada de l'eina";
// Facing's own inputs.
inline constexpr const char *kCuttingForceCp =
    "Siusplau, introdueixi un valor vàlid a la casella corresponent al coeficient de força de tall Cp";
inline constexpr const char *kThickness =
    "Siusplau, introdueixi un valor vàlid a la casella corresponent al gruix a mecanitzar";
} // namespace msg

// The presence rule: at least one restriction of each kind and direction, checked in this order
// (aumin and fumin count here, though they enter no bound).
struct PresenceRule {
    Limited limits;
    bool upper;
    const char *message;
};
inline constexpr PresenceRule kPresenceRules[] = {
    {Limited::depth, true, msg::kNoUpperDepth},
    {Limited::depth, false, msg::kNoLowerDepth},
    {Limited::feed, true, msg::kNoUpperFeed},
    {Limited::feed, false, msg::kNoLowerFeed},
};

// The part's inputs the two programs share (x14 … x19), in reading order, and how the reading checks
// each: hardness feeds a power and L a division, so the values that undefine them are refused.
enum class Check : std::uint8_t { any, positive, nonZero };
struct PartInputInfo {
    int field;
    const char *name;
    const char *startup; // the text the field shows at start-up
    const char *symbol;  // as the sheet names it
    const char *label;   // the cell's name on the main screen
    const char *unit;
    double CalcState::*member;
    const char *message; // the message box of a text the rule refuses
    Check check;
};
inline constexpr PartInputInfo kPartInputs[] = {
    {14, "x14", "180", "BHN", "Duresa material", "", &CalcState::BHN, msg::kHardness, Check::positive},
    {15, "x15", "0.016", "δfinish", "Deflexió acabat", "mm", &CalcState::fletxa_acabat, msg::kFinishingDeflection,
     Check::any},
    {16, "x16", "210000", "E", "Mòdul de Young", "N/mm²", &CalcState::E, msg::kYoung, Check::any},
    {17, "x17", "0.8", "Ra", "Rug. superficial", "μm", &CalcState::Ra, msg::kRoughness, Check::any},
    {18, "x18", "0.1", "δrough", "Deflexió desbast", "mm", &CalcState::fletxa_desbast, msg::kRoughingDeflection,
     Check::any},
    {19, "x19", "28", "L", "Dist. eina-punt fixació", "mm", &CalcState::L, msg::kRadius, Check::nonZero},
};
// The shared part inputs' fields, as the reasons name them.
inline constexpr int kBHN = 14, kDeflectionFinishing = 15, kE = 16, kRa = 17, kDeflectionRoughing = 18, kL = 19;

// What a program's own input is to the plan.
enum class InputRole : std::uint8_t { depth, width, length, inertia, force };
// How it reaches the main screen: typed, and read by the number-entry rule; or written by its dialog,
// and read as it stands.
enum class Reading : std::uint8_t { typed, written };

// The inputs each program places after x19 (the geometry, the inertia and Cp), in reading order.
struct OwnInputInfo {
    int field;
    const char *name;
    const char *startup;
    const char *symbol;
    const char *label;
    const char *unit;
    double CalcState::*member;
    const char *message;
    Reading reading;
    Check check;
    InputRole role;
};
inline constexpr OwnInputInfo kGroovingInputs[] = {
    {20, "x20", "3", "amplada", "Amplada eina", "mm", &CalcState::amplada, msg::kToolWidth, Reading::typed, Check::any,
     InputRole::width},
    {21, "x21", "10", "an1", "Profunditat ranura", "mm", &CalcState::pranura, msg::kGrooveDepth, Reading::typed,
     Check::any, InputRole::depth},
    {22, "x22", "20", "an2", "Longitud ranura", "mm", &CalcState::lranura, msg::kGrooveLength, Reading::typed,
     Check::any, InputRole::length},
    {23, "x23", "", "I", "Inèrcia", "mm⁴", &CalcState::I, msg::kInertia, Reading::written, Check::any,
     InputRole::inertia},
    // Cp divides the force formulas.
    {24, "x24", "220", "Cp", "Força de tall", "N/mm²", &CalcState::Cp, msg::kCuttingForce, Reading::typed,
     Check::nonZero, InputRole::force},
};
inline constexpr OwnInputInfo kFacingInputs[] = {
    {20, "x20", "", "an", "Gruix a mecanitzar", "mm", &CalcState::gruix, msg::kThickness, Reading::written, Check::any,
     InputRole::depth},
    {21, "x21", "", "I", "Inèrcia", "mm⁴", &CalcState::I, msg::kInertia, Reading::written, Check::any,
     InputRole::inertia},
    {22, "x22", "220", "Cp", "Força de tall", "N/mm²", &CalcState::Cp, msg::kCuttingForceCp, Reading::typed,
     Check::nonZero, InputRole::force},
};

// The input of a role in a program's table, or none.
constexpr const OwnInputInfo *inputOf(std::span<const OwnInputInfo> inputs, InputRole role)
{
    for (const OwnInputInfo &i : inputs)
        if (i.role == role)
            return &i;
    return nullptr;
}
// Its field, or 0 for none.
constexpr int fieldOf(std::span<const OwnInputInfo> inputs, InputRole role)
{
    // A loop of its own, not inputOf: the sanitizers' build refuses a pointer compared in a constant.
    for (const OwnInputInfo &i : inputs)
        if (i.role == role)
            return i.field;
    return 0;
}

// Grooving's clamping, an option button each: the first is chosen at start-up and named by the message
// when none is; `value` is the word the calculation and the jobs use.
struct ClampingOption {
    int field;
    const char *name;
    const char *value;
};
inline constexpr ClampingOption kClampingOptions[] = {
    {25, "x25", "simple"},
    {26, "x26", "doble"},
};

// "x8" for field 8.
std::string fieldName(int field);

} // namespace torn
