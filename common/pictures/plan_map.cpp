/*
 * Turns a plan's record into the plain data a map is drawn from. planMap first gathers the passes,
 * each with the limits that set its depth and feed, then a diagnostic's crossings, the straight
 * limits and the force curves. Only then can it mark which limits the passes stand at and choose
 * how far each axis reaches, since both follow from what was gathered.
 */
#include "plan_map.h"

#include "restrictions.h"

#include <algorithm>
#include <cmath>

namespace torn::pictures {

namespace {

// The limit a value stands at, as its reason says: the bound it is at, or the roughing force for a
// feed lowered so that its pass stays within Fdesbast_max. adesb held down to aamax is aamax's line.
Bound setBy(const PlanRecord &record, const Reason &r)
{
    // Must come before the plain test of `at` below, which would answer adesb for a value that
    // adesb's own reason places at another bound, and the roughing curve would be marked instead
    // of that bound's line.
    if (r.at == Bound::adesb)
        if (const BoundRecord *adesb = record.bound(Bound::adesb); adesb && adesb->reason.at != Bound::none)
            return adesb->reason.at;
    if (r.at != Bound::none)
        return r.at;
    if (r.cause == Cause::roughingForce)
        return Bound::Fdesbast_max;
    return Bound::none;
}

bool usable(double x) { return std::isfinite(x) && x > 0; }

CrossingSide side(const PlanRecord &record, Bound b)
{
    const BoundRecord *r = record.bound(b);
    return {b, boundName(b), r ? std::optional<double>(r->value) : std::nullopt,
            boundDimension(b) != BoundDimension::feed};
}

CrossingSide depthToMachine(const PlanRecord &record, const Variant &variant)
{
    return {Bound::none, depthToMachineName(variant.depthIsThickness), record.input(fieldName(variant.depthField)), true};
}

// What crosses, read from the diagnostic and the bounds' values: the same comparisons the diagnostic
// made, so that the map names what the screen says.
std::vector<Crossing> crossings(const PlanRecord &record, const Variant &variant)
{
    std::vector<Crossing> all;
    // A bound the record lacks reads as NaN, and every `<` with NaN is false.
    auto value = [&](Bound b) { return record.bound(b) ? record.bound(b)->value : std::nan(""); };
    auto pair = [&](Bound low, Bound high) { all.push_back({side(record, low), side(record, high)}); };
    auto pass = [&](const char *name) { return CrossingSide{Bound::none, name, std::nullopt, true}; };
    switch (*record.diagnosticKind) {
    case Diagnostic::q1a:
        // The negated `<` lists equal bounds too, such as famin 0,2 with fsmax 0,2, and a pair
        // with a bound missing. Each pair is tested on its own, so several may be listed.
        if (!(value(Bound::famin) < value(Bound::fsmax))) pair(Bound::famin, Bound::fsmax);
        if (!(value(Bound::fsmax) < value(Bound::famax))) pair(Bound::fsmax, Bound::famax);
        if (!(value(Bound::aamin) < value(Bound::asmax))) pair(Bound::aamin, Bound::asmax);
        if (!(value(Bound::asmax) < value(Bound::aamax))) pair(Bound::asmax, Bound::aamax);
        break;
    case Diagnostic::q1b:
        if (value(Bound::fsmax) < value(Bound::famin))
            pair(Bound::famin, Bound::fsmax);
        else
            // The penultimate pass's feed fell under famin; the record keeps its value in words only.
            all.push_back({side(record, Bound::famin), {Bound::none, "avanç de la penúltima passada", std::nullopt, false}});
        break;
    case Diagnostic::q1c: {
        // The depth to machine is the high side of one pair and the low side of the other. With
        // aamin 0,5, asmax 0,8 and a depth of 0,9, twice aamin is 1,0, above the depth, and the
        // depth is above asmax.
        CrossingSide twice = side(record, Bound::aamin);
        twice.name = "2·aamin";
        if (twice.value)
            *twice.value *= 2;
        all.push_back({twice, depthToMachine(record, variant)});
        all.push_back({depthToMachine(record, variant), side(record, Bound::asmax)});
        break;
    }
    case Diagnostic::Q1d:
        all.push_back({side(record, Bound::aamin), depthToMachine(record, variant)});
        break;
    case Diagnostic::q1e:
        all.push_back({side(record, Bound::aamin), pass("passada d'acabat")});
        break;
    case Diagnostic::q1f:
        all.push_back({side(record, Bound::aamin), pass("avantpenúltima passada")});
        break;
    case Diagnostic::q1g:
        pair(Bound::aamin, Bound::adesb);
        break;
    }
    return all;
}

// From 0 to a little above what matters: the passes and the finishing limits, and the box's sides
// that are near them (a side far beyond, such as a dialog's no-bound value, is left off the drawing).
double top(std::vector<double> core, const std::vector<double> &others)
{
    core.erase(std::remove_if(core.begin(), core.end(), [](double x) { return !usable(x); }), core.end());
    double reference = core.empty() ? 0 : *std::max_element(core.begin(), core.end());
    // With no usable core value the smallest usable side sets the scale, and with none at all the
    // axis runs to 1, so that it keeps a length.
    if (reference == 0) {
        for (double x : others)
            if (usable(x) && (reference == 0 || x < reference))
                reference = x;
        if (reference == 0)
            return 1;
    }
    // With core values up to 2, a side at 5 is within 6 and lifts t to 5, while one at 50 is left
    // off; the margin then gives 5,75.
    double t = reference;
    for (double x : others)
        if (usable(x) && x <= 3 * reference)
            t = std::max(t, x);
    return t * 1.15;
}

} // namespace

Bound drawnAs(Bound bound) { return bound == Bound::adesb ? Bound::Fdesbast_max : bound; }

// Needs a feed above zero. With force 25 and Cp 100, a feed of 0,0625 raised to 0,75 is 0,125, and
// 25 / 12,5 gives a depth of 2.
double MapCurve::depthAt(double feed) const { return force / (Cp * std::pow(feed, 0.75)); }
// The same equation solved for the feed: 25 / 200 is 0,125, which raised to 4/3 gives back 0,0625.
// The two exponents must change together.
double MapCurve::feedAt(double depth) const { return std::pow(force / (Cp * depth), 1 / 0.75); }

const MapLimit *PlanMap::limit(Bound bound) const
{
    for (const MapLimit &l : limits)
        if (l.bound == bound)
            return &l;
    return nullptr;
}

const MapCurve *PlanMap::curve(Bound bound) const
{
    for (const MapCurve &c : curves)
        if (c.bound == bound)
            return &c;
    return nullptr;
}

bool PlanMap::sets(Bound bound) const
{
    // Both sides go through drawnAs, so a pass set by adesb marks the Fdesbast_max curve.
    return std::any_of(passes.begin(), passes.end(), [&](const MapPass &p) {
        return drawnAs(p.depthBy) == drawnAs(bound) || drawnAs(p.feedBy) == drawnAs(bound);
    });
}

PlanMap planMap(const PlanRecord &record, const Variant &variant)
{
    PlanMap map;
    map.outcome = record.outcome;
    map.diagnostic = record.diagnosticKind;
    if (record.outcome != Outcome::plan && record.outcome != Outcome::diagnostic)
        return map;

    for (const PassRow &row : passRows(record, variant)) {
        if (!row.depth || !row.feed || !row.depth->value || !row.feed->value)
            continue;
        map.passes.push_back({row.number, row.kind, row.count, *row.feed->value, *row.depth->value,
                              setBy(record, row.depth->reason),
                              setBy(record, row.feed->reason)});
    }
    if (record.outcome == Outcome::diagnostic && record.diagnosticKind)
        map.crossings = crossings(record, variant);

    for (Bound b : {Bound::aamin, Bound::aamax, Bound::asmax, Bound::famin, Bound::famax, Bound::fsmax})
        if (const BoundRecord *r = record.bound(b); r && std::isfinite(r->value))
            map.limits.push_back({b, r->value, boundDimension(b) == BoundDimension::depth});
    const std::optional<double> Cp = record.input(fieldName(variant.forceField));
    // Force and Cp must both be above zero, since depthAt and feedAt divide by Cp. A straight
    // limit only has to be finite, so one at zero is kept.
    for (Bound b : {Bound::Facabat_max, Bound::Fdesbast_max})
        if (const BoundRecord *r = record.bound(b); r && Cp && usable(r->value) && usable(*Cp))
            map.curves.push_back({b, r->value, *Cp});
    // adesb is the roughing curve's depth at famax unless aamax held it down.
    if (const BoundRecord *r = record.bound(Bound::adesb); r && usable(r->value) && r->reason.at == Bound::none)
        map.adesb = r->value;
    // Has to follow the loop over the rows: `sets` searches map.passes and would answer false
    // while that is empty.
    for (MapLimit &l : map.limits)
        l.sets = map.sets(l.bound);
    for (MapCurve &c : map.curves)
        c.sets = map.sets(c.bound);

    std::vector<double> feeds, depths, farFeeds, farDepths;
    for (const MapPass &p : map.passes) {
        feeds.push_back(p.feed);
        depths.push_back(p.depth);
    }
    // asmax and fsmax join the passes as values that must fit; the box's sides go to the far
    // lists, from which `top` may leave some off.
    for (const MapLimit &l : map.limits) {
        const bool finishing = l.bound == Bound::asmax || l.bound == Bound::fsmax;
        (l.depth ? (finishing ? depths : farDepths) : (finishing ? feeds : farFeeds)).push_back(l.value);
    }
    if (map.adesb)
        depths.push_back(*map.adesb);
    // A crossing's values must fit whatever their size, so a box side named here is shown even
    // where `top` would have dropped it as too far.
    for (const Crossing &c : map.crossings)
        for (const CrossingSide &s : {c.low, c.high})
            if (s.value)
                (s.depth ? depths : feeds).push_back(*s.value);
    map.feedTop = top(feeds, farFeeds);
    map.depthTop = top(depths, farDepths);
    return map;
}

} // namespace torn::pictures
