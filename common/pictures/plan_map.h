#pragma once
// The map of a plan, as plain data: feed across, depth up, in the plan's units. The box of the global
// bounds, the finishing limits, the force limits as curves and every pass as a point, each point with
// the limits that set its depth and feed; a diagnostic's map names the limits that cross instead. The
// painting draws this and nothing else, and a test reads positions from it rather than from pixels.
#include "plan_record.h"
#include "reason.h"
#include "variant.h"

#include <optional>
#include <string>
#include <vector>

namespace torn::pictures {

// A straight limit: a depth (a horizontal line) or a feed (a vertical one).
struct MapLimit {
    Bound bound;
    double value;
    bool depth;       // a depth: drawn across; a feed: drawn up
    bool sets = false; // a pass's depth or feed stands at it: drawn bold
};

// A force limit as the planner applies it: a pass `depth` deep at `feed` takes Cp · depth · feed^0,75,
// so the deepest pass at a feed is force / (Cp · feed^0,75).
struct MapCurve {
    Bound bound; // Facabat_max or Fdesbast_max
    double force;
    double Cp;
    bool sets = false;
    double depthAt(double feed) const;
    double feedAt(double depth) const;
};

// One row of the plan as a point; a row of several passes is one point.
struct MapPass {
    int number;    // as the plan sheet numbers it: 0 the tool's entry
    PlanRow row;
    int count = 1; // passes of the row
    double feed, depth;
    // The limit of the map that sets the depth or the feed: a box or finishing line, a force curve
    // (adesb is the roughing curve's depth at famax); none where no limit of the map sets it.
    Bound depthBy = Bound::none, feedBy = Bound::none;
};

// A side of a diagnostic's crossing: a bound, or a value of the plan that is no bound (the depth to
// machine, a pass) with its name; `value` is missing where the record does not hold it.
struct CrossingSide {
    Bound bound = Bound::none;
    std::string name;
    std::optional<double> value;
    bool depth = true;
};
// Two limits that cannot both hold: `low` should stay under `high` and does not.
struct Crossing {
    CrossingSide low, high;
};

struct PlanMap {
    Outcome outcome = Outcome::error;
    std::optional<Diagnostic> diagnostic;
    std::vector<MapLimit> limits; // the box (aamin, aamax, famin, famax) and asmax, fsmax as recorded
    std::vector<MapCurve> curves;
    std::vector<MapPass> passes;
    std::vector<Crossing> crossings; // a diagnostic's
    std::optional<double> adesb;     // the roughing curve's depth at famax, marked on it
    // What the drawing shows: from 0 to these, so that every pass and the limits near them fit.
    double feedTop = 1, depthTop = 1;

    const MapLimit *limit(Bound bound) const;
    const MapCurve *curve(Bound bound) const;
    // Whether a limit, a curve or adesb sets some pass's depth or feed.
    bool sets(Bound bound) const;
};

// The map of what a CÀLCUL showed; a message or an error gives an empty map with its outcome.
PlanMap planMap(const PlanRecord &record, const Variant &variant);

// The element that draws a bound: adesb is drawn on the roughing force's curve.
Bound drawnAs(Bound bound);

} // namespace torn::pictures
