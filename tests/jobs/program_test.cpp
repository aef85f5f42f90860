// The program descriptions drive the very calculation the windows run, from the start-up texts.
#include "facing_program.h"
#include "grooving_program.h"
#include "planner.h"
#include "worked_example.h"

#include <gtest/gtest.h>

#include <set>

using namespace torn;

namespace {

// Only what a person typed for the worked example; everything else is the start-up text.
JobTexts groovingExample()
{
    JobTexts t;
    for (const auto &[field, text] : torn::testing::groovingWorkedTyped())
        t.fields.emplace(field, text);
    return t;
}

JobTexts facingExample()
{
    JobTexts t;
    for (const auto &[field, text] : torn::testing::facingWorkedTyped())
        t.fields.emplace(field, text);
    return t;
}

// A missing control becomes the text "(absent)" instead of a null dereference, so a failed
// comparison prints a readable difference.
std::string caption(const PlanRecord &r, const char *control)
{
    const CaptionRecord *c = r.caption(control);
    return c ? c->text : "(absent)";
}

TEST(ProgramInfo, FieldsAreTheMainScreensInOrderWithTheirStartUpTexts)
{
    for (const ProgramInfo *p : {&grooving::program(), &facing::program()}) {
        // The hasClamping flag decides how far the names run: x1 to x24 with it, x1 to x22
        // without. The size check below has to stop the test, because the loop indexes fields up
        // to this count.
        const size_t count = p->hasClamping ? 24 : 22;
        ASSERT_EQ(p->fields.size(), count) << p->name;
        std::set<std::string> names;
        for (size_t i = 0; i < count; ++i) {
            const std::string_view name = p->fields[i].name;
            EXPECT_EQ(name.front(), 'x');
            // Position and name are tied: index 0 holds x1 and index 13 holds x14, which is where
            // the Part group begins.
            EXPECT_EQ(name.substr(1), std::to_string(i + 1)) << p->name;
            EXPECT_EQ(p->fields[i].group == FieldGroup::Part, i >= 13) << p->fields[i].name;
            // Restrictions start empty.
            if (i < 13) {
                EXPECT_STREQ(p->fields[i].startup, "") << p->fields[i].name;
            }
            // The set drops repeats, so its size reaches the field count only when no two fields
            // share a symbol.
            names.insert(p->fields[i].symbol);
        }
        EXPECT_EQ(names.size(), count) << "every symbol once in " << p->name;
        EXPECT_STREQ(p->field("x14")->startup, "180");
        // x25 lies past the last field of either program, so the lookup gives null. The clamping
        // message still uses that name for its field.
        EXPECT_EQ(p->field("x25"), nullptr);
    }
    EXPECT_STREQ(grooving::program().field("x21")->startup, "10");
    EXPECT_STREQ(facing::program().field("x20")->startup, "");
}

TEST(PlanJob, WorkedExampleGivesTheCaptionsOfTheResultScreen)
{
    struct Case {
        const ProgramInfo *program;
        JobTexts texts;
    } cases[] = {{&grooving::program(), groovingExample()}, {&facing::program(), facingExample()}};
    for (const Case &c : cases) {
        const PlanRecord r = planJob(*c.program, c.texts);
        SCOPED_TRACE(c.program->name);
        // Both checks stop the test on failure, because the captions below belong to a finished
        // plan on this one screen.
        ASSERT_EQ(r.outcome, Outcome::plan) << r.message;
        ASSERT_EQ(r.screen, Screen::rescil3);
        EXPECT_EQ(caption(r, "rescil3pas1"), "5,00000");
        // The expected texts agree with each other: 2,09819 + 2,50181 + 0,40000 = 5,00000, the
        // text of rescil3pas1.
        EXPECT_EQ(caption(r, "rescil3pas2"), "2,09819");
        EXPECT_EQ(caption(r, "rescil3pas3"), "2,50181");
        EXPECT_EQ(caption(r, "rescil3pas4"), "0,40000");
        EXPECT_EQ(caption(r, "Label8"), "Primera passada");
        // One first pass: the count stays hidden.
        EXPECT_EQ(r.caption("rescil3num"), nullptr);
    }
    const PlanRecord g = planJob(grooving::program(), groovingExample());
    EXPECT_EQ(caption(g, "rescil3ava1"), "0,30000");
    EXPECT_EQ(caption(g, "rescil3ava4"), "0,08000");
    EXPECT_EQ(caption(g, "rescil3pas0"), "3,00000");
    EXPECT_EQ(caption(g, "rescil3ava0"), "0,08000");
    // The record carries the number beside its formatted text. Exact comparison works here because
    // 5.0 has an exact binary form.
    EXPECT_EQ(g.caption("rescil3pas1")->value, 5.0);
}

TEST(PlanJob, ClampingAndLeftOutFieldsComeFromTheJobOrTheStartUpState)
{
    JobTexts noInertia = groovingExample();
    // Without a typed x23 the calculation falls back on the start-up text, and the result is a
    // message that points at x23.
    noInertia.fields.erase("x23");
    const PlanRecord r = planJob(grooving::program(), noInertia);
    EXPECT_EQ(r.outcome, Outcome::message);
    EXPECT_EQ(r.field, "x23");

    // A finishing deflection of zero is impossible only for a part held at both ends.
    JobTexts simple = groovingExample();
    simple.fields["x15"] = "0.0";
    // The copy is taken after x15 is set, so the two jobs differ in clamping alone and the
    // differing message can be put down to it.
    JobTexts doble = simple;
    doble.clamping = "doble";
    const PlanRecord d = planJob(grooving::program(), doble);
    EXPECT_EQ(d.outcome, Outcome::message);
    EXPECT_EQ(d.message, impossible::kDoubleClamping);
    EXPECT_NE(planJob(grooving::program(), simple).message, impossible::kDoubleClamping);

    // A word that is no option chooses none: the message names the start-up option.
    JobTexts other = groovingExample();
    other.clamping = "triple";
    const PlanRecord o = planJob(grooving::program(), other);
    EXPECT_EQ(o.message, msg::kClamping);
    EXPECT_EQ(o.field, "x25");
}

} // namespace
