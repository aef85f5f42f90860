// The staircase of one input and two plans side by side, checked by planning again through each
// program's own CÀLCUL: the worked example's akmax pinned edge by edge, the errors, the clamping and
// the linear range of an input with no value; over random jobs of both programs, that every edge is a
// value at which the step changes and one unit of the third digit before it does not, and that the
// what-if's values for the input are ends of steps.
#include "worked_example.h"
#include "compare.h"
#include "staircase.h"
#include "what_if.h"

#include "what_if_property.h"

#include "facing_program.h"
#include "grooving_program.h"
#include "notation.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <random>
#include <string>

namespace {

using torn::JobTexts;
using torn::Outcome;
using torn::PlanRecord;
using torn::ProgramInfo;
using torn::whatif::Staircase;
using torn::whatif::StaircaseError;
using torn::whatif::StaircaseStep;

const ProgramInfo &sulcam() { return torn::grooving::program(); }
const ProgramInfo &planor() { return torn::facing::program(); }

JobTexts worked()
{
    JobTexts j;
    for (const auto &[field, text] : torn::testing::groovingWorkedTyped())
        j.fields[field] = text;
    return j;
}

Staircase stairs(const ProgramInfo &p, const JobTexts &j, const std::string &field,
                 std::optional<torn::whatif::StaircaseRange> range = std::nullopt)
{
    return torn::whatif::staircase(p, j, torn::planJob(p, j), field, range);
}

const StaircaseStep *stepAt(const Staircase &s, const std::string &text)
{
    const double v = *torn::R(text);
    for (const StaircaseStep &step : s.steps)
        if (step.from <= v && v <= step.to)
            return &step;
    return nullptr;
}

// The step one value gives, planned afresh: outcome, passes, screen and diagnostic.
struct Seen {
    Outcome outcome;
    int passes;
    std::string screen, diagnostic;
    bool operator==(const Seen &) const = default;
};
Seen seen(const ProgramInfo &p, JobTexts j, const std::string &field, const std::string &text)
{
    j.fields[field] = text;
    const PlanRecord r = torn::planJob(p, j);
    return {r.outcome, r.outcome == Outcome::plan ? torn::whatif::passCount(r, *p.variant) : -1,
            r.screen ? torn::screenName(*r.screen) : std::string(), r.diagnostic};
}
Seen seen(const StaircaseStep &s) { return {s.outcome, s.passes.value_or(-1), s.screen, s.diagnosticName}; }

// One unit of the third significant digit below a value of three digits, as a text: below 0,1 lies
// 0,0999.
std::string unitBelow(const std::string &text)
{
    const double v = *torn::R(text);
    double unit = std::pow(10.0, std::floor(std::log10(v) + 1e-12) - 2);
    if (std::round(v / unit) == 100)
        unit /= 10;
    return torn::W(std::round(v / unit - 1) * unit);
}

// The same value however written: "7,51E-02" and "0,0751".
bool sameNumber(const std::string &a, const std::string &b) { return torn::R(a) == torn::R(b); }

TEST(Staircase, WorkedExampleAkmaxHasTheHandCheckedEdges)
{
    const Staircase s = stairs(sulcam(), worked(), "akmax");
    ASSERT_TRUE(s.ok()) << s.errorText;
    EXPECT_EQ(s.field, "x8");
    EXPECT_EQ(s.loText, "0,5");
    EXPECT_EQ(s.hiText, "50");
    EXPECT_TRUE(s.logScale);
    EXPECT_EQ(s.note, "");
    // 6 passes at 2, 5 at 3, 4 from 3,55 to 7,09, 3 from 7,1 on.
    struct Row {
        const char *from, *to;
        int passes;
    };
    for (const Row &row : {Row{"1,92", "2,39", 6}, Row{"2,4", "3,54", 5}, Row{"3,55", "7,09", 4}, Row{"7,1", "50", 3}}) {
        const StaircaseStep *step = stepAt(s, row.from);
        ASSERT_TRUE(step) << row.from;
        EXPECT_EQ(step->fromText, row.from);
        EXPECT_EQ(step->toText, row.to);
        EXPECT_EQ(step->passes, row.passes) << row.from;
    }
    ASSERT_GE(s.currentStep, 0);
    EXPECT_EQ(s.steps[std::size_t(s.currentStep)].fromText, "3,55");
    // Contiguous: each step starts where the one before ends, one unit of the third digit on.
    for (std::size_t i = 0; i + 1 < s.steps.size(); ++i) {
        EXPECT_EQ(s.steps[i].next, s.steps[i + 1].from);
        EXPECT_TRUE(sameNumber(unitBelow(s.steps[i + 1].fromText), s.steps[i].toText));
    }
    EXPECT_EQ(s.steps.front().from, 0.5);
    EXPECT_EQ(s.steps.back().to, 50);
    // The what-if's two values for akmax: 7,1 saves a pass, 3,55 is as far as it tightens.
    const torn::whatif::Answers a = torn::whatif::whatIf(sulcam(), worked(), torn::planJob(sulcam(), worked()));
    EXPECT_EQ(a.savePass.front().to, "7,1");
    EXPECT_EQ(a.slack.front().to, "3,55");
}

TEST(Staircase, AStepWithoutAPlanCarriesItsDiagnosticOrMessage)
{
    // An fkmax of 0,08 or less leaves the plan no feed: the diagnostic q1a.
    const Staircase s = stairs(sulcam(), worked(), "x9");
    ASSERT_TRUE(s.ok());
    ASSERT_GE(s.steps.size(), 2u);
    EXPECT_FALSE(s.steps.front().passes);
    EXPECT_EQ(s.steps.front().outcome, Outcome::diagnostic);
    EXPECT_EQ(s.steps.front().diagnosticName, "q1a");
    EXPECT_EQ(s.steps.back().passes, 4);
    // The tool's width: as wide as the groove enters once, wider is refused with a message.
    const Staircase w = stairs(sulcam(), worked(), "amplada");
    ASSERT_TRUE(w.ok());
    const StaircaseStep *whole = stepAt(w, "20");
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->fromText, "20");
    EXPECT_EQ(whole->toText, "20");
    EXPECT_EQ(whole->passes, 0);
    EXPECT_EQ(w.steps.back().outcome, Outcome::message);
    EXPECT_FALSE(w.steps.back().passes);
    EXPECT_FALSE(w.steps.back().message.empty());
}

TEST(Staircase, AnInputWithNoValueIsDrawnLinearlyAroundItsDefault)
{
    // atmax holds the dialogs' «no bound»; aumax is empty; both are centred on aamax, 5 mm.
    for (const char *field : {"atmax", "aumax"}) {
        const Staircase s = stairs(sulcam(), worked(), field);
        ASSERT_TRUE(s.ok()) << field;
        EXPECT_FALSE(s.logScale);
        EXPECT_EQ(s.loText, "0,2");
        EXPECT_EQ(s.hiText, "10");
        EXPECT_EQ(s.currentStep, -1);
        EXPECT_NE(s.note.find("lineal"), std::string::npos) << s.note;
        // Tightened to 5 or more, the plan is the job's own: 4 passes from the current akmax on.
        EXPECT_EQ(stepAt(s, "5")->passes, 4) << field;
    }
    // A 0 is no value either: planor's avmax at 0 leaves no depth (q1a); its staircase is centred on
    // the aamax the other restrictions give, akmax's 5 mm, and shows the plan come back.
    JobTexts facing;
    facing.fields = {{"x2", "0,2"}, {"x4", "0,00001"}, {"x8", "5"}, {"x9", "0,3"}, {"x20", "10"}, {"x21", "1000"}};
    facing.fields["x5"] = "0";
    const Staircase z = stairs(planor(), facing, "avmax");
    ASSERT_TRUE(z.ok()) << z.errorText;
    EXPECT_FALSE(z.logScale);
    EXPECT_EQ(z.hiText, "10");
    EXPECT_EQ(z.note, "avmax és 0: l'escala és lineal, de 0,2 a 10 mm, al voltant de 5.");
    EXPECT_EQ(z.steps.front().diagnosticName, "q1a");
    EXPECT_EQ(z.steps.back().passes, 4);
    // A part's input at 0 is refused by the reading: the job ends in a message and has no staircase.
    facing.fields["x5"] = "";
    facing.fields["x18"] = "0";
    EXPECT_EQ(stairs(planor(), facing, "δrough").error, StaircaseError::noPlan);
}

TEST(Staircase, TheClampingIsAChoiceOfTwo)
{
    JobTexts j = worked();
    j.clamping = "doble";
    const Staircase s = stairs(sulcam(), j, "embridament");
    ASSERT_TRUE(s.ok());
    EXPECT_TRUE(s.choice);
    ASSERT_EQ(s.steps.size(), 2u);
    EXPECT_EQ(s.steps[0].fromText, "simple");
    EXPECT_EQ(s.steps[1].fromText, "doble");
    EXPECT_EQ(s.currentStep, 1);
    EXPECT_EQ(seen(s.steps[1]), seen(sulcam(), j, "x8", "5"));
}

TEST(Staircase, ErrorsAreOneSentenceEach)
{
    JobTexts message = worked();
    message.fields["x14"] = "abc";
    struct Case {
        const ProgramInfo *program;
        JobTexts job;
        std::string field;
        std::optional<torn::whatif::StaircaseRange> range;
        StaircaseError error;
    };
    const Case cases[] = {
        {&sulcam(), worked(), "x99", {}, StaircaseError::notAnInput},
        {&sulcam(), worked(), "", {}, StaircaseError::notAnInput},
        {&planor(), worked(), "embridament", {}, StaircaseError::notAnInput},
        {&planor(), worked(), "amplada", {}, StaircaseError::notAnInput},
        {&sulcam(), worked(), "BHN", {}, StaircaseError::notConsidered},
        {&sulcam(), worked(), "x11", {}, StaircaseError::notConsidered}, // aumin enters no bound
        {&sulcam(), worked(), "x8", torn::whatif::StaircaseRange{"5", "5"}, StaircaseError::badRange},
        {&sulcam(), worked(), "x8", torn::whatif::StaircaseRange{"50", "0,5"}, StaircaseError::badRange},
        {&sulcam(), worked(), "x8", torn::whatif::StaircaseRange{"0", "5"}, StaircaseError::badRange},
        {&sulcam(), worked(), "x8", torn::whatif::StaircaseRange{"-1", "5"}, StaircaseError::badRange},
        {&sulcam(), worked(), "x8", torn::whatif::StaircaseRange{"a", "5"}, StaircaseError::badRange},
        {&sulcam(), worked(), "x8", torn::whatif::StaircaseRange{"", ""}, StaircaseError::badRange},
        {&sulcam(), worked(), "x8", torn::whatif::StaircaseRange{"1", "1E+400"}, StaircaseError::badRange},
        {&sulcam(), message, "x8", {}, StaircaseError::noPlan},
        {&sulcam(), message, "embridament", {}, StaircaseError::noPlan},
    };
    for (const Case &c : cases) {
        const Staircase s = stairs(*c.program, c.job, c.field, c.range);
        EXPECT_EQ(s.error, c.error) << c.field;
        EXPECT_TRUE(s.steps.empty());
        // One sentence: a capital or a guillemet would do; it ends in a full stop and holds no other.
        ASSERT_FALSE(s.errorText.empty()) << c.field;
        EXPECT_EQ(s.errorText.back(), '.') << s.errorText;
        EXPECT_EQ(s.errorText.find(". "), std::string::npos) << s.errorText;
    }
}

TEST(Staircase, ARangeAskedForByHandIsTakenOutwardToThreeDigits)
{
    const Staircase s = stairs(sulcam(), worked(), "x8", torn::whatif::StaircaseRange{"3,14159", "7,5"});
    ASSERT_TRUE(s.ok()) << s.errorText;
    EXPECT_EQ(s.loText, "3,14");
    EXPECT_EQ(s.hiText, "7,5");
    ASSERT_EQ(s.steps.size(), 3u);
    EXPECT_EQ(s.steps[1].fromText, "3,55");
    EXPECT_EQ(s.steps[2].fromText, "7,1");
    // A range over three hundred decades ends, in a bounded number of plans, with steps or an error.
    const Staircase wide = stairs(sulcam(), worked(), "x8", torn::whatif::StaircaseRange{"1E-300", "1E+300"});
    EXPECT_TRUE(wide.ok() || wide.error == StaircaseError::tooManySteps);
    EXPECT_LE(wide.plans, 6100);
}

TEST(Compare, InputsThatDifferThenRowsAlignedByKind)
{
    JobTexts b = worked();
    b.fields["x8"] = "7,1";
    b.fields["x9"] = "0,30"; // the same value, written otherwise: no difference
    b.clamping = "doble";
    const PlanRecord ra = torn::planJob(sulcam(), worked()), rb = torn::planJob(sulcam(), b);
    const torn::whatif::Comparison c = torn::whatif::compare(sulcam(), worked(), ra, b, rb);
    ASSERT_TRUE(c.ok()) << c.errorText;
    ASSERT_EQ(c.inputs.size(), 2u);
    EXPECT_EQ(c.inputs[0].field, "x8");
    EXPECT_EQ(c.inputs[0].a, "5");
    EXPECT_EQ(c.inputs[0].b, "7,1");
    EXPECT_EQ(c.inputs[1].field, "clamping");
    EXPECT_EQ(c.inputs[1].a, "simple");
    EXPECT_EQ(c.inputs[1].b, "doble");
    EXPECT_EQ(c.passesA, torn::whatif::passCount(ra, *sulcam().variant));
    EXPECT_EQ(c.passesB, torn::whatif::passCount(rb, *sulcam().variant));
    EXPECT_EQ(c.passesA - c.passesB, 1);
    // Every row of either side once, in the plan's order, each value the side's own.
    const auto rowsA = torn::passRows(ra, *sulcam().variant), rowsB = torn::passRows(rb, *sulcam().variant);
    std::size_t seenA = 0, seenB = 0;
    int last = -1;
    for (const torn::whatif::ComparedRow &row : c.rows) {
        EXPECT_GT(int(row.kind), last);
        last = int(row.kind);
        for (const auto &r : rowsA)
            if (r.kind == row.kind) {
                ++seenA;
                EXPECT_TRUE(row.inA);
                EXPECT_EQ(row.countA, r.count);
                EXPECT_EQ(row.depth.a, r.depth->value);
                EXPECT_EQ(row.feed.textA, r.feed->text);
            }
        for (const auto &r : rowsB)
            if (r.kind == row.kind) {
                ++seenB;
                EXPECT_EQ(row.countB, r.count);
                EXPECT_EQ(row.depth.b, r.depth->value);
            }
        if (!row.inA || !row.inB) {
            EXPECT_FALSE(row.depth.change());
        }
    }
    EXPECT_EQ(seenA, rowsA.size());
    EXPECT_EQ(seenB, rowsB.size());
    // A row on one side only: the antepenultimate pass of the four, gone at three.
    bool oneSided = false;
    for (const auto &row : c.rows)
        oneSided = oneSided || row.inA != row.inB;
    EXPECT_TRUE(oneSided);
}

TEST(Compare, ASideThatIsNoPlanIsNamed)
{
    JobTexts diag = worked();
    diag.fields["x9"] = "0,05";
    JobTexts message = worked();
    message.fields["x14"] = "abc";
    const PlanRecord plan = torn::planJob(sulcam(), worked()), d = torn::planJob(sulcam(), diag),
                     m = torn::planJob(sulcam(), message);
    ASSERT_EQ(d.outcome, Outcome::diagnostic);
    auto c = torn::whatif::compare(sulcam(), worked(), plan, diag, d, "a.sulcam", "b.sulcam");
    EXPECT_EQ(c.notPlan, torn::whatif::Side::b);
    EXPECT_EQ(c.errorText, "la feina b.sulcam acaba en un diagnòstic (q1a), i només es comparen plans.");
    EXPECT_EQ(c.inputs.size(), 1u); // what differs is still said
    c = torn::whatif::compare(sulcam(), message, m, worked(), plan, "a.sulcam", "b.sulcam");
    EXPECT_EQ(c.notPlan, torn::whatif::Side::a);
    EXPECT_EQ(c.errorText, "la feina a.sulcam acaba en un missatge, i només es comparen plans.");
    c = torn::whatif::compare(sulcam(), message, m, diag, d, "a.sulcam", "b.sulcam");
    EXPECT_EQ(c.notPlan, torn::whatif::Side::both);
    EXPECT_EQ(c.errorText,
              "la feina a.sulcam acaba en un missatge i la b.sulcam en un diagnòstic (q1a), i només es comparen plans.");
}

// Over random jobs of both programs: every edge of the staircase of each restriction that sets a row
// is a value at which the step changes, and one unit of the third digit before it is the step before;
// the what-if's values for that input, inside the range, are ends of steps.
TEST(Staircase, PropertyOverRandomJobs)
{
    int edges = 0, whatIfValues = 0, jobs = 0;
    std::vector<std::string> faults;
    for (const ProgramInfo *p : {&sulcam(), &planor()}) {
        std::mt19937 rng(20261214);
        // 200 jobs with a plan of each program; most random jobs end in a diagnostic or a message.
        for (int n = 0, planned = 0; n < 20000 && planned < 200; ++n) {
            const JobTexts job = torn::whatif::property::randomJob(*p, rng);
            const PlanRecord now = torn::planJob(*p, job);
            if (now.outcome != Outcome::plan)
                continue;
            ++planned;
            ++jobs;
            const torn::whatif::Answers a = torn::whatif::whatIf(*p, job, now);
            for (const std::string &field : torn::whatif::rowSettingFields(*p, now)) {
                const Staircase s = torn::whatif::staircase(*p, job, now, field);
                if (!s.ok()) {
                    faults.push_back(std::string(p->name) + " " + field + ": " + s.errorText);
                    continue;
                }
                for (std::size_t i = 0; i + 1 < s.steps.size(); ++i) {
                    const StaircaseStep &before = s.steps[i], &at = s.steps[i + 1];
                    ++edges;
                    const Seen here = seen(*p, job, field, at.fromText), below = seen(*p, job, field, before.toText);
                    if (!(here == seen(at)) || !(below == seen(before)) || here == below ||
                        !sameNumber(unitBelow(at.fromText), before.toText))
                        faults.push_back(std::string(p->name) + " " + field + " edge " + at.fromText + " after " +
                                         before.toText + ": " + std::to_string(here.passes) + " " + here.screen +
                                         here.diagnostic + " against " + std::to_string(below.passes) + " " +
                                         below.screen + below.diagnostic);
                }
                for (const auto *list : {&a.savePass, &a.slack})
                    for (const torn::whatif::Suggestion &sg : *list) {
                        if (sg.field != field || !(*torn::R(sg.to) >= s.lo && *torn::R(sg.to) <= s.hi))
                            continue;
                        ++whatIfValues;
                        bool end = false;
                        for (const StaircaseStep &step : s.steps)
                            end = end || step.fromText == sg.to || step.toText == sg.to;
                        if (!end)
                            faults.push_back(std::string(p->name) + " " + field + ": the what-if's " + sg.to +
                                             " is no end of a step");
                    }
            }
        }
    }
    for (const std::string &f : faults)
        ADD_FAILURE() << f;
    EXPECT_EQ(jobs, 400);
    EXPECT_GT(edges, 200);
    EXPECT_GT(whatIfValues, 50);
    std::printf("%d jobs with a plan, %d edges, %d what-if values checked\n", jobs, edges, whatIfValues);
}

// A staircase over the default range: ≤ 50 ms of CPU per input, the worked example's busiest input
// (akmax, 19 steps) and a sample of random jobs' row-setting inputs.
TEST(Staircase, DefaultRangeWithinFiftyMilliseconds)
{
    auto cpu = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    };
    double worst = 0, total = 0;
    int most = 0, plans = 0, count = 0;
    auto time = [&](const ProgramInfo &p, const JobTexts &j, const PlanRecord &r, const std::string &field) {
        const double t0 = cpu();
        const Staircase s = torn::whatif::staircase(p, j, r, field);
        const double t = cpu() - t0;
        worst = std::max(worst, t);
        total += t;
        most = std::max(most, s.plans);
        plans += s.plans;
        ++count;
        return s;
    };
    const PlanRecord r = torn::planJob(sulcam(), worked());
    EXPECT_LT(time(sulcam(), worked(), r, "x8").plans, 400);
    std::mt19937 rng(7);
    for (const ProgramInfo *p : {&sulcam(), &planor()})
        for (int n = 0, planned = 0; n < 5000 && planned < 50; ++n) {
            const JobTexts job = torn::whatif::property::randomJob(*p, rng);
            const PlanRecord now = torn::planJob(*p, job);
            planned += now.outcome == Outcome::plan;
            for (const std::string &field : torn::whatif::rowSettingFields(*p, now))
                time(*p, job, now, field);
        }
    std::printf("%d staircases: %.2f ms and %d plans on average, at most %.2f ms and %d plans\n", count,
                total / count, plans / count, worst, most);
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers' checks slow every step many times over: the time is held in the optimised tree.
    GTEST_SKIP() << "the time limit is checked in the optimised build";
#else
    EXPECT_LE(worst, 50) << "ms of CPU for one staircase";
#endif
}

} // namespace
