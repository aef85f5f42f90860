// A job and the library: the job keeps its copy and a reference in its file, shows on opening what
// a library edit did to its entries, and plans from its own values whatever the library becomes.
#include "facing_program.h"
#include "grooving_program.h"
#include "job_library.h"
#include "plan_output.h"
#include "what_if_property.h"
#include "worked_example.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <random>

using namespace torn;
using namespace torn::library;

namespace {

using torn::library::Entry;

const ProgramInfo &sulcam() { return grooving::program(); }
const ProgramInfo &planor() { return facing::program(); }

// Each call draws a new identifier, so a test must keep one copy and reuse it to have job and
// library refer to the same entry. The three values land in x8, x9 and x20 of a sulcam job.
Entry grooveTool()
{
    Entry e;
    e.id = newId();
    e.kind = Kind::eina;
    e.name = QStringLiteral("ranurador 3 mm");
    e.programs = {QStringLiteral("sulcam")};
    e.values = {{"akmax", "5"}, {"fkmax", "0,3"}, {"amplada", "3"}};
    e.changed = now();
    return e;
}

// Turns planner texts into a job, the reverse of jobs::toTexts. An empty clamping is not copied,
// so the job keeps the value it was constructed with.
jobs::Job fromTexts(const ProgramInfo &program, const JobTexts &texts)
{
    jobs::Job job;
    job.program = QString::fromLatin1(program.name);
    for (const auto &[field, text] : texts.fields)
        job.fields[QString::fromStdString(field)] = QString::fromStdString(text);
    if (!texts.clamping.empty())
        job.clamping = QString::fromStdString(texts.clamping);
    return job;
}

// The job as a file holds it, read back: what opening it gives.
jobs::Job reopened(const jobs::Job &job, const ProgramInfo &program)
{
    // A fatal assertion cannot be used in a function that returns a value, so a failed read is
    // recorded and an empty job is returned for the caller's own checks to fail on.
    const jobs::ReadResult r = jobs::readJob(jobs::writeJob(job), program);
    EXPECT_TRUE(r.job) << r.error.toStdString();
    return r.job ? *r.job : jobs::Job{};
}

// The plan as the command line writes it, to the byte.
std::string planOf(const jobs::Job &job, const ProgramInfo &program)
{
    std::string out;
    // The fixed name "feina" keeps the name from causing a difference between two compared
    // outputs. No library is passed in, so the text depends on the job and program alone.
    cli::appendJson(out, "feina", program, planJob(program, jobs::toTexts(job)));
    return out;
}

TEST(JobLibrary, AJobKeepsItsCopyAndAReferenceInItsFile)
{
    jobs::Job job = fromTexts(sulcam(), {});
    for (const auto &[field, text] : torn::testing::groovingWorkedTyped())
        job.fields[QString::fromStdString(field)] = QString::fromStdString(text);
    // The typed example already fills these two fields. Erasing them means the values checked
    // below can come only from applyToJob.
    job.fields.erase("x8");
    job.fields.erase("x9");
    const Entry tool = grooveTool();
    applyToJob(job, tool, sulcam());
    EXPECT_EQ(job.fields.at("x8"), "5");
    EXPECT_EQ(job.fields.at("x9"), "0,3");
    EXPECT_EQ(job.fields.at("x20"), "3");

    const QByteArray bytes = jobs::writeJob(job);
    EXPECT_TRUE(bytes.contains("\"library\": {\n        \"eina\": {\"id\": \"" + tool.id.toLatin1() + "\", \"name\": "
                               "\"ranurador 3 mm\", \"hash\": \"" + valuesHash(tool.values).toLatin1() + "\"}\n    }"))
        << bytes.constData();
    const jobs::Job back = reopened(job, sulcam());
    EXPECT_EQ(back.library, job.library);
    EXPECT_EQ(back.fields, job.fields);
    // The entry holds the worked example's tool: the job plans as the example typed by hand does.
    jobs::Job typed = fromTexts(sulcam(), {});
    for (const auto &[field, text] : torn::testing::groovingWorkedTyped())
        typed.fields[QString::fromStdString(field)] = QString::fromStdString(text);
    // The outcome is checked first because two jobs that both ended in the same message could also
    // give equal bytes.
    EXPECT_EQ(planJob(sulcam(), jobs::toTexts(back)).outcome, Outcome::plan);
    EXPECT_EQ(planOf(back, sulcam()), planOf(typed, sulcam()));

    // A job without the key is written to the byte as before.
    jobs::Job plain = job;
    plain.library.clear();
    EXPECT_FALSE(jobs::writeJob(plain).contains("library"));

    // Each row breaks one rule of the library member: its type, its group names, the identifier's
    // form, a required key, and no extra keys. The last two rows carry a well-formed identifier so
    // that reading gets as far as the fault they are about.
    const struct {
        QByteArray library;
        const char *says;
    } bad[] = {
        {"[]", "no són un objecte"},
        {"{\"eines\": {}}", "un grup desconegut, \"eines\""},
        {"{\"eina\": {\"id\": \"x\", \"name\": \"a\", \"hash\": \"1\"}}", "no és un UUID"},
        {"{\"eina\": {\"id\": \"0b5e7e8a-58b4-4c5e-9a43-2d1f0c6a7d11\", \"name\": \"a\"}}", "\"hash\" que no és un text"},
        {"{\"eina\": {\"id\": \"0b5e7e8a-58b4-4c5e-9a43-2d1f0c6a7d11\", \"name\": \"a\", \"hash\": \"1\", \"x\": 1}}",
         "clau desconeguda, \"x\""},
    };
    for (const auto &b : bad) {
        // The rest of the job is minimal and the same for each row, so a refusal comes from the
        // library member. A bad member costs the whole job, not just the reference.
        const jobs::ReadResult r =
            jobs::readJob("{\"program\": \"sulcam\", \"version\": 1, \"library\": " + b.library + "}", sulcam());
        EXPECT_FALSE(r.job) << b.library.constData();
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(b.says))) << r.error.toStdString();
    }
}

// What a job shows on opening after each kind of library edit.
TEST(JobLibrary, EachLibraryEditShowsOnOpeningAsTheTableSays)
{
    const Entry tool = grooveTool();
    jobs::Job job = fromTexts(sulcam(), {});
    for (const auto &[field, text] : torn::testing::groovingWorkedTyped())
        job.fields[QString::fromStdString(field)] = QString::fromStdString(text);
    applyToJob(job, tool, sulcam());
    // Taken before any library exists in this test, this is the plan that each reopened job must
    // reproduce.
    const std::string before = planOf(job, sulcam());

    // Each case edits a library holding just the tool, then lists the expected result. A change
    // reads as field, symbol, job's value, library's value: {"x8", "akmax", "5", "4"} means the
    // job holds 5 and the library now says 4. The namesake flag is set where an entry of the same
    // name exists under another identifier.
    const struct Case {
        const char *edit;
        std::function<void(Library &)> change;
        RefState state;
        std::vector<FieldChange> changes;
        bool namesake;
    } cases[] = {
        {"no change", [](Library &) {}, RefState::current, {}, false},
        {"renamed, values untouched", [](Library &l) { l.entries[0].name = QStringLiteral("ranurador fi"); },
         RefState::current, {}, false},
        {"one value changed",
         [](Library &l) { l.entries[0].values["akmax"] = QStringLiteral("4"); }, RefState::changed,
         {{"x8", "akmax", "5", "4"}}, false},
        {"changed and changed back", [](Library &l) { l.entries[0].values["akmax"] = QStringLiteral("5"); },
         RefState::current, {}, false},
        {"two values changed",
         [](Library &l) {
             // The changes are compared by position, so their order counts: x9 comes before x20,
             // although amplada sorts before fkmax by symbol.
             l.entries[0].values["fkmax"] = QStringLiteral("0,25");
             l.entries[0].values["amplada"] = QStringLiteral("2,5");
         },
         RefState::changed, {{"x9", "fkmax", "0,3", "0,25"}, {"x20", "amplada", "3", "2,5"}}, false},
        {"entry deleted", [](Library &l) { l.entries.clear(); }, RefState::unknown, {}, false},
        {"an unknown identifier (another planner's library)",
         [](Library &l) { l.entries[0].id = newId(); l.entries[0].name = QStringLiteral("un altre"); },
         RefState::unknown, {}, false},
        {"the same name with another identifier", [](Library &l) { l.entries[0].id = newId(); }, RefState::unknown, {},
         true},
        {"the identifier now a material's",
         [](Library &l) {
             // The identifier still matches here, but the kind does not, and the group must come
             // out as unknown. Matching on the identifier alone would compare a tool with a
             // material.
             l.entries[0].kind = Kind::material;
             l.entries[0].values = {{"BHN", "180"}};
         },
         RefState::unknown, {}, false},
    };
    for (const Case &c : cases) {
        // A fresh library for each case keeps edits from piling up, and gives the lambdas the
        // entries[0] they index.
        Library library;
        library.entries = {tool};
        c.change(library);
        const jobs::Job opened = reopened(job, sulcam());
        const std::vector<GroupState> states = groupStates(opened, library, sulcam());
        // The job refers to one group, so one state is expected even when the library has been
        // emptied. The check must stop the test because states[0] is read next.
        ASSERT_EQ(states.size(), 1u) << c.edit;
        const GroupState &s = states[0];
        EXPECT_EQ(s.kind, Kind::eina) << c.edit;
        EXPECT_EQ(s.state, c.state) << c.edit;
        EXPECT_EQ(needsNotice(states), c.state != RefState::current) << c.edit;
        ASSERT_EQ(s.changes.size(), c.changes.size()) << c.edit;
        for (std::size_t i = 0; i < c.changes.size(); ++i) {
            EXPECT_EQ(s.changes[i].field, c.changes[i].field) << c.edit;
            EXPECT_EQ(s.changes[i].symbol, c.changes[i].symbol) << c.edit;
            EXPECT_EQ(s.changes[i].job, c.changes[i].job) << c.edit;
            EXPECT_EQ(s.changes[i].library, c.changes[i].library) << c.edit;
        }
        EXPECT_EQ(s.namesake != nullptr, c.namesake) << c.edit;
        // Whatever the notice says, the job plans from its own values until the planner takes the library's.
        EXPECT_EQ(planOf(opened, sulcam()), before) << c.edit;

        // The result is a separate job, and opened keeps its own values for the import check
        // further down. After akmax goes from 5 to 4, taken holds "4" in x8 while opened still
        // holds "5".
        const jobs::Job taken = withLibraryValues(opened, states, sulcam());
        for (const FieldChange &change : c.changes)
            EXPECT_EQ(taken.fields.at(change.field), change.library) << c.edit;
        // Taking the values must also renew the stored reference, and that must survive the file.
        // A changed group then reads as current, while an unknown one stays unknown because there
        // was no entry to take from.
        const std::vector<GroupState> after = groupStates(reopened(taken, sulcam()), library, sulcam());
        EXPECT_EQ(after[0].state, c.state == RefState::changed ? RefState::current : c.state) << c.edit;

        // A group unknown here is offered for import: under the job's identifier and name, never merged
        // by name into the namesake.
        if (s.state == RefState::unknown) {
            // The entry is rebuilt from the job alone: the reference gives the identifier and
            // name, and x8, x9 and x20 are mapped back to their symbols.
            const Entry imported = entryFromJob(opened, Kind::eina, sulcam());
            EXPECT_EQ(imported.id, tool.id) << c.edit;
            EXPECT_EQ(imported.name, tool.name) << c.edit;
            EXPECT_EQ(imported.values, tool.values) << c.edit;
            EXPECT_EQ(entryFault(imported), QString()) << c.edit;
            // The import goes into a copy of the edited library. In the material case that copy
            // already holds the same identifier under another kind, and the job's group must still
            // end up current.
            Library withImport = library;
            apply(withImport, {{imported}, {}});
            EXPECT_EQ(groupStates(opened, withImport, sulcam())[0].state, RefState::current) << c.edit;
        }
    }
}

// Over random jobs of either program and random library edits, the plan of a job read back from its
// file stays the same to the byte until the planner takes the library's values.
TEST(JobLibrary, NoLibraryEditChangesAJobsPlan)
{
    // The fixed seed makes a failing job and edit number reproducible on the same standard
    // library.
    std::mt19937 rng(20261214);
    std::uniform_real_distribution<double> unit(0, 1);
    auto randomValue = [&](const char *symbol) -> QString {
        const std::string_view s = symbol;
        // These four symbols get a number each time, while the others are left empty in about
        // three draws out of ten.
        if (s != "BHN" && s != "E" && s != "Cp" && s != "amplada" && unit(rng) < 0.3)
            return {};
        // The exponent is uniform, so small and large values are equally likely: a draw of 0 gives
        // 0.01, 0.4 gives 1, and values approach 1000 as the draw nears 1.
        return QString::fromStdString(whatif::property::typed(std::pow(10.0, -2 + 5 * unit(rng))));
    };
    auto randomEntry = [&](Kind kind, const ProgramInfo &program) {
        Entry e;
        e.id = newId();
        e.kind = kind;
        // With five possible names, different identifiers often share one, which exercises the
        // namesake path.
        e.name = QStringLiteral("entrada %1").arg(rng() % 5);
        e.programs = {QStringLiteral("sulcam"), QStringLiteral("planor")};
        // Symbols that have a field in this program are included each time. The others go in about
        // half the time, so entries also carry values the job has no place for.
        for (const char *symbol : kindSymbols(kind))
            if (fieldFor(program, kind, symbol) || unit(rng) < 0.5)
                e.values[QString::fromLatin1(symbol)] = randomValue(symbol);
        // About half the tools made for a program without clamping are limited to planor and lose
        // amplada. The value edit below keeps to the same pairing.
        if (kind == Kind::eina && !program.hasClamping && unit(rng) < 0.5) {
            e.programs = {QStringLiteral("planor")};
            e.values.erase(QStringLiteral("amplada"));
        }
        return e;
    };
    // These tally groups, not jobs, over all edits. The lower bounds at the end stop the test from
    // passing on edits that never touched a job's reference.
    int changed = 0, unknown = 0;
    for (int i = 0; i < 300; ++i) {
        // Even rounds use sulcam and odd rounds planor, 150 jobs each.
        const ProgramInfo &program = i % 2 ? planor() : sulcam();
        jobs::Job job = fromTexts(program, whatif::property::randomJob(program, rng));
        Library library;
        for (Kind kind : kKinds)
            if (unit(rng) < 0.7) {
                // The job copies from the entry just stored, so before the first edit its
                // references match the library.
                library.entries.push_back(randomEntry(kind, program));
                applyToJob(job, library.entries.back(), program);
            }
        // File and plan are fixed before the first edit. The edits accumulate, up to six per job,
        // and after each one the same bytes are opened again and compared with the same plan.
        const QByteArray file = jobs::writeJob(job);
        const std::string before = planOf(job, program);
        for (int edit = 0; edit < 6 && !library.entries.empty(); ++edit) {
            // This reference points into the vector, so erasing or appending can invalidate it.
            // Those cases do so as their last step, and e is not used after the switch.
            Entry &e = library.entries[rng() % library.entries.size()];
            switch (rng() % 5) {
            case 0: { // a value changed
                const std::span<const char *const> symbols = kindSymbols(e.kind);
                const char *symbol = symbols[rng() % symbols.size()];
                // amplada is changed only in an entry that lists sulcam. For a planor-only tool
                // the edit is skipped, since the index operator would put the symbol back.
                if (std::string_view(symbol) != "amplada" || e.programs.contains(QStringLiteral("sulcam")))
                    e.values[QString::fromLatin1(symbol)] = randomValue(symbol);
                break;
            }
            case 1: e.name += QStringLiteral(" bis"); break;
            // The address difference gives the entry's index, which is turned into the iterator
            // that erase needs.
            case 2: library.entries.erase(library.entries.begin() + (&e - library.entries.data())); break;
            case 3: e = randomEntry(e.kind, program); break;                 // another id, maybe the same name
            case 4: library.entries.push_back(randomEntry(e.kind, program)); break;
            }
            // This checks the random edits themselves: a library the reader would refuse would not
            // represent an edit that a job could meet.
            ASSERT_TRUE(readLibrary(writeLibrary(library)).library) << "the edited library must stay readable";
            const jobs::ReadResult opened = jobs::readJob(file, program);
            ASSERT_TRUE(opened.job) << opened.error.toStdString();
            const std::vector<GroupState> states = groupStates(*opened.job, library, program);
            for (const GroupState &s : states) {
                changed += s.state == RefState::changed;
                unknown += s.state == RefState::unknown;
            }
            // On failure the job number, the edit number and the whole file are printed, enough to
            // replay the case by hand.
            ASSERT_EQ(planOf(*opened.job, program), before) << "job " << i << ", edit " << edit << "\n" << file.constData();
        }
    }
    // The edits reached every state the notice has.
    EXPECT_GT(changed, 100);
    EXPECT_GT(unknown, 100);
}

} // namespace
