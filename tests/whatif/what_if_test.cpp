// What would change the plan, checked by planning the suggested texts again through each program's
// own CÀLCUL: the thresholds of jobs worked out by hand, effects that hold only on an interval, jobs
// of tiny and huge values under a time limit, and over random jobs that every suggestion has its
// effect, that nothing nearer has it and that slack holds on every value up to it.
#include "worked_example.h"
#include "what_if.h"

#include "what_if_property.h"

#include "facing_program.h"
#include "grooving_program.h"
#include "notation.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <future>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

using torn::JobTexts;
using torn::Outcome;
using torn::PlanRecord;
using torn::ProgramInfo;
using torn::whatif::Answers;
using torn::whatif::Suggestion;

const ProgramInfo &sulcam() { return torn::grooving::program(); }
const ProgramInfo &planor() { return torn::facing::program(); }

// The worked example: I 1000, atmin 0,2, akmax 5, fkmax 0,3, the other groups left empty in the dialogs.
JobTexts worked()
{
    JobTexts j;
    for (const auto &[field, text] : torn::testing::groovingWorkedTyped())
        j.fields[field] = text;
    return j;
}

JobTexts with(JobTexts j, std::initializer_list<std::pair<const char *, const char *>> texts)
{
    for (const auto &[field, text] : texts)
        j.fields[field] = text;
    return j;
}

const Suggestion *find(const std::vector<Suggestion> &list, const std::string &field)
{
    for (const Suggestion &s : list)
        if (s.field == field)
            return &s;
    return nullptr;
}

PlanRecord planWith(const ProgramInfo &p, JobTexts j, const std::string &field, const std::string &text)
{
    j.fields[field] = text;
    return torn::planJob(p, j);
}

int passes(const ProgramInfo &p, const PlanRecord &r) { return torn::whatif::passCount(r, *p.variant); }

// One unit of the third significant digit of the text's value, as a text, `direction` away from it.
std::string unitStep(const std::string &text, int direction)
{
    const double v = *torn::R(text);
    const double unit = std::pow(10.0, std::floor(std::log10(v) + 1e-12) - 2);
    return torn::W(std::round((v + direction * unit) / unit) * unit);
}

TEST(WhatIf, WorkedExampleSavesAPassByRaisingAkmaxToTheThreshold)
{
    const JobTexts job = worked();
    const PlanRecord now = torn::planJob(sulcam(), job);
    ASSERT_EQ(now.outcome, Outcome::plan);
    ASSERT_EQ(passes(sulcam(), now), 4);
    const Answers a = torn::whatif::whatIf(sulcam(), job, now);
    ASSERT_TRUE(a.plan);
    EXPECT_TRUE(a.feasible.empty());
    // The first passes go deeper than aamax once aamax passes P − apen − asmax = 7,09819: one pass
    // at 7,1 mm instead of a first and an antepenultimate pass.
    const Suggestion *akmax = find(a.savePass, "x8");
    ASSERT_TRUE(akmax);
    EXPECT_EQ(akmax->name, "akmax");
    EXPECT_EQ(akmax->from, "5");
    EXPECT_EQ(akmax->to, "7,1");
    EXPECT_EQ(akmax->passes, 3);
    EXPECT_EQ(passes(sulcam(), planWith(sulcam(), job, "x8", "7,1")), 3);
    EXPECT_EQ(passes(sulcam(), planWith(sulcam(), job, "x8", "7,09")), 4);
    // A rougher finish: from Ra 1,62 to about 3 the finishing pass takes the penultimate's place,
    // inside the factor of two a doubling scan would step over.
    const Suggestion *ra = find(a.savePass, "x17");
    ASSERT_TRUE(ra);
    EXPECT_EQ(ra->to, "1,62");
    EXPECT_EQ(ra->passes, 3);
    EXPECT_EQ(passes(sulcam(), planWith(sulcam(), job, "x17", "1,61")), 4);
    // A tool as wide as the groove is long enters once: true, but listed after the others.
    const Suggestion *width = find(a.savePass, "x20");
    ASSERT_TRUE(width);
    EXPECT_EQ(width->to, "20");
    EXPECT_EQ(width->passes, 0);
    EXPECT_EQ(width->screen, "rescil1");
    EXPECT_TRUE(width->wholeGroove);
    EXPECT_EQ(a.savePass.front().field, "x8") << "sorted by relative change";
    EXPECT_EQ(a.savePass.back().field, "x20");
    // The sentinels of bounds left empty are no bound to move.
    EXPECT_FALSE(find(a.savePass, "x1"));
    EXPECT_FALSE(find(a.savePass, "x4"));
}

TEST(WhatIf, FtminAboveFsmaxIsMadeFeasibleByLoweringFtminOrRaisingRa)
{
    const JobTexts job = with(worked(), {{"x4", "0,1"}});
    const PlanRecord now = torn::planJob(sulcam(), job);
    ASSERT_EQ(now.diagnostic, "q1a");
    const Answers a = torn::whatif::whatIf(sulcam(), job, now);
    ASSERT_FALSE(a.plan);
    EXPECT_TRUE(a.savePass.empty() && a.slack.empty());
    // famin must lie strictly below fsmax = 0,1 · Ra, which is 0,08000000000000002 in double precision,
    // so 0,08 itself is below; or fsmax = 0,1 · Ra strictly above 0,1.
    const Suggestion *ftmin = find(a.feasible, "x4");
    ASSERT_TRUE(ftmin);
    EXPECT_EQ(ftmin->from, "0,1");
    EXPECT_EQ(ftmin->to, "0,08");
    EXPECT_EQ(planWith(sulcam(), job, "x4", "0,0801").diagnostic, "q1a");
    EXPECT_EQ(ftmin->screen, "rescil3");
    EXPECT_EQ(ftmin->passes, 4);
    const Suggestion *ra = find(a.feasible, "x17");
    ASSERT_TRUE(ra);
    EXPECT_EQ(ra->from, "0,8");
    EXPECT_EQ(ra->to, "1,01");
    EXPECT_EQ(planWith(sulcam(), job, "x17", "1,01").outcome, Outcome::plan);
    EXPECT_EQ(planWith(sulcam(), job, "x17", "1").diagnostic, "q1a");
}

// Thresholds worked out by hand from the limits and the steps; the current job's defaults are the
// worked example's (P 10, asmax 0,40181, apen 2,5, Fdesbast_max 28698,98 · δrough N with L 28).
struct HandCase {
    const char *what;
    std::initializer_list<std::pair<const char *, const char *>> texts;
    const char *list; // "save_pass" or "feasible"
    const char *field;
    const char *to;
};

TEST(WhatIf, ThresholdsWorkedOutByHand)
{
    const HandCase cases[] = {
        {"aprim below aamax: akmax above 7,09819", {}, "save_pass", "x8", "7,1"},
        {"the same through aumax", {{"x10", "6"}, {"x8", "9"}}, "save_pass", "x10", "7,1"},
        {"the same through avmax", {{"x5", "5"}, {"x8", "9"}}, "save_pass", "x5", "7,1"},
        {"one entry: the tool as wide as the groove is long", {{"x22", "12,5"}}, "save_pass", "x20", "12,5"},
        {"q1a: ftmin below fsmax 0,08000000000000002", {{"x4", "0,1"}}, "feasible", "x4", "0,08"},
        {"q1a: fsmax 0,1 · Ra above ftmin 0,1", {{"x4", "0,1"}}, "feasible", "x17", "1,01"},
        {"q1a: fkmax above fsmax 0,08000000000000002", {{"x9", "0,05"}}, "feasible", "x9", "0,0801"},
        {"q1a: akmax above asmax 0,40181", {{"x8", "0,3"}}, "feasible", "x8", "0,402"},
        {"q1a: atmin below asmax 0,40181", {{"x2", "0,5"}}, "feasible", "x2", "0,401"},
        {"q1a: fvmin below fsmax 0,08000000000000002", {{"x7", "0,09"}}, "feasible", "x7", "0,08"},
        {"Q1d: atmin not above the groove, then below asmax", {{"x2", "11"}}, "feasible", "x2", "0,401"},
    };
    for (const HandCase &c : cases) {
        SCOPED_TRACE(c.what);
        const JobTexts job = with(worked(), c.texts);
        const Answers a = torn::whatif::whatIf(sulcam(), job, torn::planJob(sulcam(), job));
        const Suggestion *s = find(std::string(c.list) == "save_pass" ? a.savePass : a.feasible, c.field);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->to, c.to);
    }
}

// The room of the binding restrictions, with the record naming what sets each row as the planner's
// reasons fill it: aamax (akmax) sets row 1, famax (fkmax) rows 1 and 2, aamin (atmin) row 4.
TEST(WhatIf, SlackOfTheRestrictionsThatSetARow)
{
    const JobTexts job = worked();
    PlanRecord now = torn::planJob(sulcam(), job);
    for (torn::BoundRecord &b : now.bounds) {
        if (b.name == "aamax")
            b.fields = {"x8"}, b.rows = {1};
        else if (b.name == "famax")
            b.fields = {"x9"}, b.rows = {1, 2};
        else if (b.name == "aamin")
            b.fields = {"x2"}, b.rows = {4};
        else
            b.fields.clear(), b.rows.clear();
    }
    const Answers a = torn::whatif::whatIf(sulcam(), job, now);
    // k = ⌊7,09819 / aamax⌋ + 1 first passes and antepenultimate: 2 down to aamax 3,5491.
    const Suggestion *akmax = find(a.slack, "x8");
    ASSERT_TRUE(akmax);
    EXPECT_EQ(akmax->to, "3,55");
    EXPECT_EQ(akmax->passes, 4);
    EXPECT_EQ(passes(sulcam(), planWith(sulcam(), job, "x8", "3,54")), 5);
    // famax may fall to just above fsmax 0,08 before q1a.
    const Suggestion *fkmax = find(a.slack, "x9");
    ASSERT_TRUE(fkmax);
    EXPECT_EQ(fkmax->to, "0,0801");
    EXPECT_EQ(planWith(sulcam(), job, "x9", "0,08").diagnostic, "q1a");
    ASSERT_TRUE(find(a.slack, "x2"));
    // A restriction that sets no row has no slack to show.
    EXPECT_FALSE(find(a.slack, "x10"));
}

// A job on the very edge of its count has no margin, and the text does not offer one.
TEST(WhatIf, AJobOnTheEdgeHasNoMargin)
{
    JobTexts job = worked();
    job.fields["x8"] = "7,1"; // 3 passes from 7,1; 4 at 7,09
    const PlanRecord now = torn::planJob(sulcam(), job);
    ASSERT_EQ(passes(sulcam(), now), 3);
    ASSERT_EQ(passes(sulcam(), planWith(sulcam(), job, "x8", "7,09")), 4);
    const Answers a = torn::whatif::whatIf(sulcam(), job, now);
    const std::string text = torn::whatif::textBlock(sulcam(), a);
    EXPECT_NE(text.find("akmax (eina): cap marge (ara 7,1 mm); un valor més restrictiu ja canvia el nombre de "
                        "passades"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("fins a 7,1 mm (ara 7,1)"), std::string::npos) << text;
}

// Random jobs of both programs: each suggestion, planned as its text, has its effect, and the value
// one unit of its third significant digit nearer to the job's (farther, for slack) does not.
TEST(WhatIf, EverySuggestionIsVerifiedAndMinimalOverRandomJobs)
{
    std::mt19937 rng(18);
    auto pick = [&rng](std::initializer_list<const char *> options) {
        return std::data(options)[std::uniform_int_distribution<std::size_t>(0, options.size() - 1)(rng)];
    };
    int checked = 0;
    for (int i = 0; i < 120; ++i) {
        const bool grooving = i % 3 != 2;
        const ProgramInfo &p = grooving ? sulcam() : planor();
        JobTexts job = worked();
        job.fields["x2"] = pick({"0,05", "0,1", "0,2", "0,35", "0,6"});
        job.fields["x8"] = pick({"1,5", "3", "5", "7,5"});
        job.fields["x9"] = pick({"0,12", "0,2", "0,3", "0,45"});
        job.fields["x17"] = pick({"0,4", "0,8", "1,6", "3,2"});
        job.fields["x18"] = pick({"0,01", "0,05", "0,1", "0,2"});
        job.fields["x4"] = pick({"1E-10", "1E-10", "0,05", "0,3"});
        if (grooving) {
            job.fields["x21"] = pick({"0,5", "2", "4", "10", "15"});
            job.clamping = pick({"simple", "doble"});
        } else {
            job.fields.erase("x23");
            job.fields["x1"] = "";
            job.fields["x3"] = "";
            job.fields["x4"] = std::string(job.fields["x4"]) == "1E-10" ? "" : job.fields["x4"];
            job.fields["x20"] = pick({"0,5", "2", "4", "10"});
            job.fields["x21"] = pick({"500", "1000", "3000"});
        }
        const PlanRecord now = torn::planJob(p, job);
        if (now.outcome != Outcome::plan && now.outcome != Outcome::diagnostic)
            continue;
        PlanRecord marked = now;
        for (torn::BoundRecord &b : marked.bounds) // every restriction as if it set a row
            if (b.name == "aamax" || b.name == "aamin" || b.name == "famax" || b.name == "famin")
                b.fields = {"x1", "x2", "x4", "x8", "x9"}, b.rows = {1};
        const Answers a = torn::whatif::whatIf(p, job, marked);
        const int count = passes(p, now);
        auto check = [&](const Suggestion &s, const char *kind) {
            SCOPED_TRACE(std::string(kind) + " " + s.field + " " + s.from + " → " + s.to);
            if (s.field == "clamping")
                return;
            const PlanRecord at = planWith(p, job, s.field, s.to);
            const double from = *torn::R(s.from), to = *torn::R(s.to);
            // Slack looks in the tightening direction, and its edge may be the job's own value.
            const int away = std::string(kind) == "slack" ? (s.name.ends_with("max") ? -1 : +1) : to > from ? +1 : -1;
            const PlanRecord beyond = planWith(p, job, s.field, unitStep(s.to, std::string(kind) == "slack" ? away : -away));
            ASSERT_EQ(passes(p, at), s.passes);
            if (std::string(kind) == "save_pass") {
                EXPECT_TRUE(at.outcome == Outcome::plan && s.passes < count);
                EXPECT_FALSE(beyond.outcome == Outcome::plan && passes(p, beyond) < count);
            } else if (std::string(kind) == "feasible") {
                EXPECT_EQ(at.outcome, Outcome::plan);
                EXPECT_EQ(torn::screenName(*at.screen), s.screen);
                EXPECT_NE(beyond.outcome, Outcome::plan);
            } else {
                EXPECT_TRUE(at.outcome == Outcome::plan && s.passes == count);
                EXPECT_FALSE(beyond.outcome == Outcome::plan && passes(p, beyond) == count);
            }
            EXPECT_LE(std::max(to / from, from / to), 1000.0 * 1.01);
            ++checked;
        };
        for (const Suggestion &s : a.savePass)
            check(s, "save_pass");
        for (const Suggestion &s : a.slack)
            check(s, "slack");
        for (const Suggestion &s : a.feasible)
            check(s, "feasible");
        for (const auto *list : {&a.savePass, &a.slack, &a.feasible})
            for (std::size_t k = 1; k < list->size(); ++k) {
                const Suggestion &before = (*list)[k - 1], &after = (*list)[k];
                EXPECT_TRUE(after.wholeGroove || (!before.wholeGroove && before.change <= after.change));
            }
    }
    EXPECT_GT(checked, 100);
}

// The worked example with ftmin 0,2: the finishing feed fsmax = 0,1·Ra must lie above famin 0,2
// and not above famax 0,3 (fkmax), so only a roughness between 2 and 3 gives a plan.
TEST(WhatIf, AFixThatHoldsOnlyOnAnIntervalIsOffered)
{
    const JobTexts job = with(worked(), {{"x4", "0,2"}});
    const PlanRecord now = torn::planJob(sulcam(), job);
    ASSERT_EQ(now.outcome, Outcome::diagnostic);
    for (const char *ra : {"2", "3"})
        EXPECT_EQ(planWith(sulcam(), job, "x17", ra).outcome, Outcome::diagnostic) << ra;
    for (const char *ra : {"2,01", "2,5", "2,95"})
        EXPECT_EQ(planWith(sulcam(), job, "x17", ra).outcome, Outcome::plan) << ra;
    const Answers a = torn::whatif::whatIf(sulcam(), job, now);
    const Suggestion *ra = find(a.feasible, "x17");
    ASSERT_TRUE(ra);
    EXPECT_EQ(ra->to, "2,01");
    EXPECT_EQ(ra->from, "0,8");
}

// Answers the what-if within `seconds`, or fails without waiting for a search that never ends.
Answers answeredWithin(const ProgramInfo &p, const JobTexts &job, int seconds)
{
    auto future = std::async(std::launch::async, [&p, job] { return torn::whatif::whatIf(p, job, torn::planJob(p, job)); });
    if (future.wait_for(std::chrono::seconds(seconds)) != std::future_status::ready) {
        ADD_FAILURE() << "the what-if did not end in " << seconds << " s";
        std::_Exit(1); // the search's thread cannot be stopped
    }
    return future.get();
}

// Values at the ends of what a double holds, where powers of ten underflow or overflow: every search
// ends, and a value with no room to move has no suggestion.
TEST(WhatIf, EndsForTinyAndHugeValues)
{
    struct Row {
        const char *what;
        bool grooving;
        std::initializer_list<std::pair<const char *, const char *>> texts;
    };
    const Row rows[] = {
        {"the job that ran for ever", true,
         {{"x19", "1E-105"}, {"x15", "1E-300"}, {"x18", "1E-323"}, {"x16", "210000"}}},
        {"its planor equivalent", false,
         {{"x19", "1E-105"}, {"x15", "1E-300"}, {"x18", "1E-323"}, {"x16", "210000"}, {"x20", "10"}, {"x21", "1000"}}},
        {"the smallest doubles", true, {{"x8", "4,9E-324"}, {"x9", "2,3E-308"}, {"x17", "1E-320"}, {"x20", "5E-324"}}},
        {"the largest doubles", true, {{"x8", "1,79E+308"}, {"x2", "1E+308"}, {"x17", "1E+300"}, {"x19", "1,7E+308"}}},
        {"planor's largest and smallest", false,
         {{"x20", "1E+300"}, {"x21", "1E-300"}, {"x8", "1,79E+308"}, {"x17", "4,9E-324"}, {"x15", "1,7E+308"}}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        const ProgramInfo &p = row.grooving ? sulcam() : planor();
        JobTexts job = worked();
        if (!row.grooving)
            job.fields.erase("x23");
        job = with(job, row.texts);
        const Answers a = answeredWithin(p, job, 20);
        for (const auto *list : {&a.savePass, &a.slack, &a.feasible})
            for (const Suggestion &s : *list)
                if (s.field != "clamping") {
                    const double to = *torn::R(s.to);
                    EXPECT_TRUE(to >= 1e-300 && to <= 1e300) << s.field << " " << s.to;
                }
    }
    // The job that ran for ever now answers, its tiny overhang's suggestion in E notation as it was typed.
    const Answers a = answeredWithin(sulcam(), with(worked(), rows[0].texts), 20);
    const Suggestion *l = find(a.feasible, "x19");
    ASSERT_TRUE(l);
    EXPECT_EQ(l->to, "7,04E-106");
    EXPECT_EQ(planWith(sulcam(), with(worked(), rows[0].texts), "x19", "7,04E-106").outcome, Outcome::plan);
}

// The property's random jobs: 40 per program, drawn from one generator, sulcam's first, so that every
// shard below checks the same jobs as the whole run would.
constexpr int kPropertyJobs = 40;
constexpr int kPropertyShards = 4;

std::vector<JobTexts> propertyJobs(const ProgramInfo &program)
{
    std::mt19937 rng(22);
    std::vector<JobTexts> jobs;
    for (const ProgramInfo *p : {&sulcam(), &planor()})
        for (int i = 0; i < kPropertyJobs; ++i) {
            JobTexts job = torn::whatif::property::randomJob(*p, rng);
            if (p == &program)
                jobs.push_back(std::move(job));
        }
    return jobs;
}

bool answerable(const PlanRecord &r) { return r.outcome == Outcome::plan || r.outcome == Outcome::diagnostic; }

// Over random jobs of both programs, tiny and huge values among them, planned from outside the
// search on a grid of its own: each suggestion does what it says, nothing nearer does it, slack holds
// on every value between the job's and it, and no change that works over 1 % or more is left out.
// The jobs are split into shards (every kPropertyShards-th job of one program) that ctest runs side by
// side; together they check every job. bench/run-what-if runs the same over 2 000 jobs per program.
class WhatIfProperty : public testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(WhatIfProperty, OverRandomJobs)
{
    const auto [program, shard] = GetParam();
    const ProgramInfo &p = program == 0 ? sulcam() : planor();
    const std::vector<JobTexts> jobs = propertyJobs(p);
    torn::whatif::property::Report report;
    for (std::size_t i = shard; i < jobs.size(); i += kPropertyShards) {
        const PlanRecord now = torn::planJob(p, jobs[i]);
        if (answerable(now))
            torn::whatif::property::Checker(p, jobs[i], now).check(answeredWithin(p, jobs[i], 20), report);
    }
    for (const std::string &fault : report.faults)
        ADD_FAILURE() << fault;
}

INSTANTIATE_TEST_SUITE_P(Shards, WhatIfProperty,
                         testing::Combine(testing::Values(0, 1), testing::Range(0, kPropertyShards)),
                         [](const testing::TestParamInfo<std::tuple<int, int>> &info) {
                             return std::string(std::get<0>(info.param) == 0 ? "sulcam" : "planor") + "_" +
                                    std::to_string(std::get<1>(info.param));
                         });

// The property's jobs keep giving answers to check: each suggestion listed is one the shards check.
TEST(WhatIf, PropertyJobsGiveAnswers)
{
    for (const ProgramInfo *p : {&sulcam(), &planor()}) {
        int answered = 0, suggestions = 0;
        for (const JobTexts &job : propertyJobs(*p)) {
            const PlanRecord now = torn::planJob(*p, job);
            if (!answerable(now))
                continue;
            ++answered;
            const Answers a = answeredWithin(*p, job, 20);
            suggestions += int(a.savePass.size() + a.slack.size() + a.feasible.size());
        }
        EXPECT_GT(answered, 10) << p->name;
        EXPECT_GT(suggestions, 5) << p->name;
    }
}

TEST(WhatIf, TextBlockNamesEachListAndSaysWhenNothingHelps)
{
    const JobTexts job = with(worked(), {{"x4", "0,1"}});
    const std::string block = torn::whatif::textBlock(sulcam(), torn::whatif::whatIf(sulcam(), job, torn::planJob(sulcam(), job)));
    EXPECT_NE(block.find("QUÈ CALDRIA"), std::string::npos);
    // A restriction named as the sheet names it, with its group; another input by its symbol.
    EXPECT_NE(block.find("    ftmin (tecnològiques): de 0,1 a 0,08 mm/rev → un pla de 4 passades\n"), std::string::npos)
        << block;
    EXPECT_NE(block.find("    Ra: de 0,8 a 1,01 μm → un pla de 4 passades\n"), std::string::npos) << block;
    const std::string plan = torn::whatif::textBlock(sulcam(), torn::whatif::whatIf(sulcam(), worked(), torn::planJob(sulcam(), worked())));
    // A change that leaves only the tool's entry is said as such, not as "0 passades", and last.
    EXPECT_NE(plan.find("    amplada: de 3 a 20 mm → una sola entrada d'eina\n  Marge"), std::string::npos) << plan;
    EXPECT_EQ(plan.find("0 passades"), std::string::npos) << plan;
    // Slack says what stays, the count, and what moves on the way: fkmax 0,0801 lowers three feeds.
    EXPECT_NE(plan.find("    fkmax (eina): fins a 0,0801 mm/rev (ara 0,3) es mantenen les 4 passades; canvien 3 avanços\n"),
              std::string::npos)
        << plan;
    EXPECT_EQ(plan.find("sense canviar"), std::string::npos) << plan;
    torn::whatif::Answers none;
    none.plan = true;
    const std::string empty = torn::whatif::textBlock(sulcam(), none);
    EXPECT_NE(empty.find("cap canvi d'una sola dada no hi ajuda"), std::string::npos);
}

// A suggestion is written with three significant digits: in E notation when the job writes the value
// so or when its decimal form would be long, and planned as that very text.
TEST(WhatIf, TinyValuesAreSuggestedInENotation)
{
    // The job that ran for ever, its overhang L written both ways: the plan needs L below about
    // 7·10^-106.
    const std::string decimal = "0," + std::string(104, '0') + "1";
    ASSERT_EQ(torn::R(decimal), torn::R("1E-105"));
    for (const std::string &l : {std::string("1E-105"), decimal}) {
        const JobTexts job = with(worked(), {{"x19", l.c_str()}, {"x15", "1E-300"}, {"x18", "1E-323"}});
        const Answers a = torn::whatif::whatIf(sulcam(), job, torn::planJob(sulcam(), job));
        const Suggestion *s = find(a.feasible, "x19");
        ASSERT_TRUE(s) << l;
        EXPECT_EQ(s->to, "7,04E-106");
        EXPECT_EQ(s->from, l) << "the job's own text, whole";
    }
    // A job's value in decimals keeps decimals while they stay short.
    const Answers a = torn::whatif::whatIf(sulcam(), worked(), torn::planJob(sulcam(), worked()));
    ASSERT_TRUE(find(a.slack, "x9"));
    EXPECT_EQ(find(a.slack, "x9")->to, "0,0801");
}

} // namespace
