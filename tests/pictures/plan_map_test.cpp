// The map of a plan read as data: its force curves pass through the planner's own Facabat_max and
// Fdesbast_max where the plan uses them, every pass sits where its limits allow, the limit that sets a
// value is the one marked, and a diagnostic names the limits that cross. Over hand-made jobs and a
// random set of both programs.
#include "plan_map.h"

#include "what_if_property.h"
#include "worked_example.h"

#include "facing_program.h"
#include "grooving_program.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using torn::Bound;
using torn::JobTexts;
using torn::Outcome;
using torn::PlanRecord;
using torn::PlanRow;
using torn::ProgramInfo;
using torn::pictures::MapPass;
using torn::pictures::PlanMap;

// These return references from plain functions, so a table row can hold the function's address and
// call it only when that row runs.
const ProgramInfo &sulcam() { return torn::grooving::program(); }
const ProgramInfo &planor() { return torn::facing::program(); }

// The base texts go in first and the overrides after them through the same operator[], so a field
// named in both keeps the override, and a field named only in the overrides is added.
JobTexts job(const torn::testing::WorkedTexts &base, std::initializer_list<std::pair<const char *, const char *>> texts = {})
{
    JobTexts j;
    for (const auto &[f, t] : base)
        j.fields[f] = t;
    for (const auto &[f, t] : texts)
        j.fields[f] = t;
    return j;
}

// A bound the record lacks becomes NaN. The checks in faults() are written so that NaN fails them,
// as !(a <= b) or a != b, so a missing bound shows up as a fault instead of passing unnoticed.
double bound(const PlanRecord &r, Bound b)
{
    const torn::BoundRecord *br = r.bound(b);
    return br ? br->value : std::nan("");
}

// The tolerance scales with the larger magnitude: at 1000 the default allows a difference of 1e-6.
// Two zeros are near, but zero and any other number are not, however small that number is.
bool near(double a, double b, double rel = 1e-9) { return std::fabs(a - b) <= rel * std::max(std::fabs(a), std::fabs(b)); }

// Checks one job's map against its record; returns the faults, one line each.
std::vector<std::string> faults(const ProgramInfo &program, const JobTexts &j)
{
    // Faults are collected rather than asserted, so one check serves both the hand-made table,
    // which prints them all, and the random jobs, which print the first.
    std::vector<std::string> out;
    const PlanRecord r = torn::planJob(program, j);
    const PlanMap m = torn::pictures::planMap(r, *program.variant);
    auto fault = [&](const std::string &what) { out.push_back(what); };
    if (m.outcome != r.outcome)
        fault("outcome differs");
    // A message or a diagnostic has only its outcome compared. An empty list therefore says
    // nothing about passes unless the caller knows the job gave a plan.
    if (r.outcome != Outcome::plan)
        return out;

    const auto rows = torn::passRows(r, *program.variant);
    // A wrong count is reported but does not stop the check: the loop below runs to the shorter of
    // the two lists, so neither is read past its end.
    if (m.passes.size() != rows.size())
        fault("not one point per row");
    // The variant says which input holds the force coefficient, so the same formula serves both
    // programs. The input must have been read, which is why this comes after the return for jobs
    // without a plan.
    const double Cp = *r.input(torn::fieldName(program.variant->forceField));
    const double famin = bound(r, Bound::famin), famax = bound(r, Bound::famax), aamin = bound(r, Bound::aamin),
                 aamax = bound(r, Bound::aamax), asmax = bound(r, Bound::asmax), fsmax = bound(r, Bound::fsmax),
                 Frough = bound(r, Bound::Fdesbast_max);
    // This is null when the map has no roughing curve, so every use below tests it first.
    const auto *rough = m.curve(Bound::Fdesbast_max);
    for (std::size_t i = 0; i < rows.size() && i < m.passes.size(); ++i) {
        const MapPass &p = m.passes[i];
        const std::string at = "row " + std::to_string(p.number) + ": ";
        // The comparison is exact on purpose: the map must carry the record's own numbers, and a
        // point that was rounded or recomputed counts as a fault.
        if (p.number != rows[i].number || p.depth != *rows[i].depth->value || p.feed != *rows[i].feed->value)
            fault(at + "point is not the record's row");
        // The force is worked out here from depth and feed, independently of the map's curve. A
        // pass 5 mm deep at 0,3 mm/rev gives 5 × 0.3^0.75, about 2.027 times Cp.
        const double force = Cp * p.depth * std::pow(p.feed, 0.75);
        switch (p.row) {
        case PlanRow::entry:
            if (p.feed != fsmax)
                fault(at + "entry not fed at fsmax");
            break;
        // Both roughing rows have upper limits only. The small factors absorb rounding, since a
        // pass set by a limit may land a last digit above it.
        case PlanRow::first:
        case PlanRow::antepenultimate:
            if (!(p.depth <= aamax * (1 + 1e-12) && p.feed <= famax && force <= Frough * (1 + 1e-9)))
                fault(at + "roughing pass outside aamax, famax or Fdesbast_max");
            break;
        // Unlike the roughing rows, this one also has lower limits: the depth may equal aamin, but
        // the feed must be strictly above famin.
        case PlanRow::penultimate:
            if (!(p.depth >= aamin && p.feed > famin && p.feed <= famax && force <= Frough * (1 + 1e-9)))
                fault(at + "penultimate pass outside aamin, famin–famax or Fdesbast_max");
            break;
        case PlanRow::finishing:
            if (!(p.depth >= aamin && p.feed == fsmax && p.feed > famin && p.feed < famax))
                fault(at + "finishing pass outside its limits");
            break;
        case PlanRow::none:
            fault(at + "a point of no row");
            break;
        }
        // A feed the roughing force sets lies on the roughing curve, at the planner's own force.
        if (p.feedBy == Bound::Fdesbast_max && !(rough && near(rough->depthAt(p.feed), p.depth, 1e-12) && near(force, Frough)))
            fault(at + "feed set by Fdesbast_max off its curve");
        // adesb is the depth where the roughing curve meets famax, so the curve is read at famax
        // here and not at the pass's own feed.
        if (p.depthBy == Bound::adesb && !(rough && near(rough->depthAt(famax), p.depth, 1e-12)))
            fault(at + "depth at adesb off the roughing curve at famax");
        if (p.depthBy == Bound::aamax && p.depth != aamax)
            fault(at + "depth marked at aamax is not aamax");
        // The marks follow the record's reasons; adesb held down to aamax is marked as aamax.
        Bound depthAt = rows[i].depth->reason.at;
        // The lookup is not tested for null: a row whose depth cites adesb relies on the record
        // holding that bound.
        if (depthAt == Bound::adesb && r.bound(Bound::adesb)->reason.at == Bound::aamax)
            depthAt = Bound::aamax;
        // A reason that cites no limit leaves the mark unchecked, here and for the feed below.
        if (depthAt != Bound::none && p.depthBy != depthAt)
            fault(at + "depth's limit not marked");
        if (rows[i].feed->reason.at != Bound::none && p.feedBy != rows[i].feed->reason.at)
            fault(at + "feed's limit not marked");
    }
    if (rough && !near(rough->force, Frough))
        fault("roughing curve at another force");
    // adesb from the roughing force lies on its curve at famax; held down to aamax, it is aamax.
    if (const torn::BoundRecord *adesb = r.bound(Bound::adesb)) {
        const bool held = adesb->reason.at == Bound::aamax;
        // When held, the value must be exactly aamax and the map must not show an adesb of its
        // own. Otherwise the map must have both the curve and the adesb mark, and the curve at
        // famax must give the value.
        if (held ? (adesb->value != aamax || m.adesb) : !(rough && m.adesb && near(rough->depthAt(famax), adesb->value, 1e-12)))
            fault("adesb neither on the roughing curve at famax nor at aamax");
    }
    // fsmax lowered by the finishing force: the finishing curve passes through (fsmax, asmax).
    const torn::BoundRecord *fs = r.bound(Bound::fsmax);
    if (fs && fs->reason.cause == torn::Cause::finishingForce) {
        // Two independent checks: the curve the map draws, and the force formula at the same point
        // against Facabat_max. An error in the curve's own arithmetic cannot hide behind itself.
        const auto *finishing = m.curve(Bound::Facabat_max);
        if (!finishing || !near(finishing->depthAt(fsmax), asmax, 1e-12) ||
            !near(Cp * asmax * std::pow(fsmax, 0.75), bound(r, Bound::Facabat_max), 1e-12))
            fault("finishing curve misses (fsmax, asmax)");
    }
    // The flag stored with each limit and the answer of sets() must agree, whichever of the two a
    // reader of the map uses.
    for (const auto &l : m.limits)
        if (l.sets != m.sets(l.bound))
            fault(std::string(torn::boundName(l.bound)) + " marked wrongly");
    return out;
}

struct HandJob {
    const char *tag;
    // Pointers to the functions above and to the worked examples, so each row picks its program
    // and its starting texts together.
    const ProgramInfo &(*program)();
    torn::testing::WorkedTexts (*base)();
    std::vector<std::pair<const char *, const char *>> texts;
    Bound marked; // a limit that must be marked as setting a pass
};

TEST(PlanMap, HandJobsPassThroughThePlannersForcesAndMarkWhatSetsEachPass)
{
    const std::vector<HandJob> table = {
        {"sulcam's worked example", sulcam, torn::testing::groovingWorkedExample, {}, Bound::fsmax},
        {"sulcam, akmax 2: passes at aamax", sulcam, torn::testing::groovingWorkedExample, {{"x8", "2"}}, Bound::aamax},
        {"sulcam, akmax 8: deep roughing at adesb", sulcam, torn::testing::groovingWorkedExample, {{"x8", "8"}}, Bound::fsmax},
        {"sulcam, a stiff finishing deflection lowers fsmax", sulcam, torn::testing::groovingWorkedExample,
         {{"x15", "0,0002"}}, Bound::fsmax},
        {"planor's worked example", planor, torn::testing::facingWorkedExample, {}, Bound::fsmax},
        {"planor, fkmax 0,1: feeds at famax", planor, torn::testing::facingWorkedExample, {{"x9", "0,1"}}, Bound::famax},
    };
    for (const HandJob &h : table) {
        SCOPED_TRACE(h.tag);
        JobTexts j = job(h.base());
        // The overrides are applied here because job() takes an initializer list, which a row's
        // vector cannot become.
        for (const auto &[f, t] : h.texts)
            j.fields[f] = t;
        const PlanRecord r = torn::planJob(h.program(), j);
        // This must come before faults(), which returns an empty list for a job without a plan and
        // would let such a row pass unchecked.
        ASSERT_EQ(r.outcome, Outcome::plan);
        // Comparing with an empty vector, rather than testing empty(), makes a failure print every
        // fault.
        EXPECT_EQ(faults(h.program(), j), std::vector<std::string>{});
        const PlanMap m = torn::pictures::planMap(r, *h.program().variant);
        EXPECT_TRUE(m.sets(h.marked)) << torn::boundName(h.marked);
        // Every point is on the drawing.
        for (const MapPass &p : m.passes)
            EXPECT_TRUE(p.feed <= m.feedTop && p.depth <= m.depthTop) << p.number;
    }
}

TEST(PlanMap, TheFinishingCurveIsThePlannersWhereItLowersFsmax)
{
    JobTexts j = job(torn::testing::groovingWorkedExample(), {{"x15", "0,0002"}});
    const PlanRecord r = torn::planJob(sulcam(), j);
    ASSERT_EQ(r.outcome, Outcome::plan);
    // The curve has to pass through (fsmax, asmax) only when the finishing force is what lowered
    // fsmax, so the test stops if this job no longer gives that cause.
    ASSERT_EQ(r.bound(Bound::fsmax)->reason.cause, torn::Cause::finishingForce);
    const PlanMap m = torn::pictures::planMap(r, *sulcam().variant);
    const auto *c = m.curve(Bound::Facabat_max);
    ASSERT_NE(c, nullptr);
    // The same point is read both ways, depth from feed and feed from depth, so the two functions
    // must be inverses of each other there.
    EXPECT_DOUBLE_EQ(c->depthAt(bound(r, Bound::fsmax)), bound(r, Bound::asmax));
    EXPECT_DOUBLE_EQ(c->feedAt(bound(r, Bound::asmax)), bound(r, Bound::fsmax));
}

TEST(PlanMap, RandomJobsOfBothProgramsHoldTheMapsProperties)
{
    // Most random jobs end in a message or a diagnostic: drawn until each program has 200 plans.
    std::mt19937 rng(20261214);
    // Both programs draw from one generator, so planor's jobs depend on how many draws sulcam's
    // took.
    for (const ProgramInfo *program : {&sulcam(), &planor()}) {
        int plans = 0;
        // The cap ends the loop if plans become too rare; the count after it then fails instead of
        // the test running on.
        for (int i = 0; plans < 200 && i < 20000; ++i) {
            const JobTexts j = torn::whatif::property::randomJob(*program, rng);
            plans += torn::planJob(*program, j).outcome == Outcome::plan;
            const auto found = faults(*program, j);
            // front() on an empty list is never reached: the message is built only when the
            // expectation fails, that is, when there is a fault.
            EXPECT_TRUE(found.empty()) << program->name << " job " << i << ": " << found.front();
        }
        EXPECT_EQ(plans, 200) << program->name;
    }
}

TEST(PlanMap, ADiagnosticNamesTheLimitsThatCross)
{
    struct Row {
        const char *tag;
        std::vector<std::pair<const char *, const char *>> texts;
        torn::Diagnostic diagnostic;
        // The expected names as the map gives them; a side need not be a bound, as with the
        // groove's depth in the first row.
        std::string low, high;
    };
    const std::vector<Row> table = {
        {"aamin over the groove's depth", {{"x21", "0,1"}}, torn::Diagnostic::Q1d, "aamin", "profunditat de ranura"},
        {"aamin over asmax", {{"x2", "1"}}, torn::Diagnostic::q1a, "aamin", "asmax"},
        {"famin over fsmax", {{"x4", "0,5"}, {"x9", "1"}}, torn::Diagnostic::q1a, "famin", "fsmax"},
    };
    for (const Row &row : table) {
        SCOPED_TRACE(row.tag);
        JobTexts j = job(torn::testing::groovingWorkedExample());
        for (const auto &[f, t] : row.texts)
            j.fields[f] = t;
        const PlanRecord r = torn::planJob(sulcam(), j);
        ASSERT_EQ(r.outcome, Outcome::diagnostic);
        ASSERT_EQ(r.diagnosticKind, row.diagnostic);
        const PlanMap m = torn::pictures::planMap(r, *sulcam().variant);
        // Exactly one crossing is required before crossings[0] is read below.
        ASSERT_EQ(m.crossings.size(), 1u);
        EXPECT_EQ(m.crossings[0].low.name, row.low);
        EXPECT_EQ(m.crossings[0].high.name, row.high);
        // Both sides hold their values here, the low one not under the high one: the region is empty.
        ASSERT_TRUE(m.crossings[0].low.value && m.crossings[0].high.value);
        // Equality counts as crossing too, so a low limit that just meets the high one is
        // accepted.
        EXPECT_GE(*m.crossings[0].low.value, *m.crossings[0].high.value);
        EXPECT_TRUE(m.passes.empty());
    }
}

TEST(PlanMap, AMessageDrawsNothing)
{
    // The text is no number, so the job ends in a message before there is any plan to draw.
    JobTexts j = job(torn::testing::groovingWorkedExample(), {{"x14", "abc"}});
    const PlanRecord r = torn::planJob(sulcam(), j);
    ASSERT_EQ(r.outcome, Outcome::message);
    const PlanMap m = torn::pictures::planMap(r, *sulcam().variant);
    EXPECT_TRUE(m.passes.empty() && m.limits.empty() && m.curves.empty());
}

} // namespace
