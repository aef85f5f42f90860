// A batch reads its jobs through readJobTexts into one reused JobTexts: whatever a line holds, the
// texts and the refusal are those of readJob, and nothing of the job before is left over.
#include "facing_program.h"
#include "grooving_program.h"
#include "job.h"

#include <gtest/gtest.h>

using namespace torn;
using namespace torn::jobs;

namespace {

// Runs each line through two readers and compares them: readJob, whose result is the reference,
// then readJobTexts, which fills a JobTexts kept from line to line. expectSameAsReadJob holds that
// loop and is fed the sulcam table, some lines built at run time and a few planor lines. Line
// order matters, because a value left over from an earlier line shows only when a later one lacks
// it. The last test compares readJob with values written by hand, since the loop cannot see a
// mistake in the dialogs that both readers share.
const ProgramInfo &sulcam() { return grooving::program(); }
const ProgramInfo &planor() { return facing::program(); }

// One after the other into the same texts, as the command line reads them: the plain form, the
// same job spelt otherwise, and faults of every level, each followed by a job with fewer fields;
// with whether each is a job.
const std::pair<const char *, bool> kLines[] = {
    {R"({"program": "sulcam", "version": 1, "fields": {"x1": "2", "x14": "140", "x24": "200"}, "clamping": "doble"})", true},
    {R"({"program":"sulcam","version":1,"fields":{"x2":"0,5"}})", true},
    {R"(  {"program": "sulcam", "version": 1.0, "fields": {"x1": "3", "x3": "d\u00e9u"}, "clamping": "simple"}  )", true},
    {R"({"program": "sulcam", "version": 1, "fields": {"x1": "àé", "x10": ""}})", true},
    {R"({"program": "sulcam", "version": 1})", true},
    {R"({"program": "sulcam", "version": 1, "fields": {"x1": "1", "x1": "2"}})", false},
    {R"({"program": "sulcam", "version": 1, "fields": {"x1": "1", "x\u0031": "2"}})", false},
    {R"({"program": "sulcam", "version": 1, "fields": {"x25": "1"}})", false},
    {R"({"program": "sulcam", "version": 2})", false},
    {R"({"program": "sulcam", "version": 01})", false},
    {R"({"program": "sulcam", "version": 1, "fields": {"x1": 1}})", false},
    {R"({"program": "sulcam", "version": 1, "clamping": "triple"})", false},
    {R"({"program": "sulcam", "version": 1} x)", false},
    {R"({"program": "planor", "version": 1})", false},
    {R"({"version": 1, "fields": {}})", false},
    {R"({"program": "sulcam", "version": 1, "dialogs": {"Eina": {"Text1": "1", "Text2": "2"}, "Inercia": {"option": "Option4"}}, "fields": {"x9": "7"}})", true},
    {R"({"program": "sulcam", "version": 1, "dialogs": {"Maquina": {}}})", true},
    {R"({"program": "sulcam", "version": 1, "dialogs": {"Eina": {"Text1": "d\u00e9u"}}})", true},
    {R"({"program": "sulcam", "version": 1, "dialogs": {"Eina": {"Text3": "1"}}})", false},
    {R"({"program": "sulcam", "version": 1, "dialogs": {"Inercia": {"option": "Option5"}}})", false},
    {R"({"program": "sulcam", "version": 1, "dialogs": {"Gruix1": {"Text1": "1"}}})", false},
    {R"({"program": "sulcam", "version": 1, "dialogs": {"Eina": {}, "Eina": {}}})", false},
    {R"({"program": "sulcam", "version": 1, "dialogs": {"Eina": {"option": "Option1"}}})", false},
    {R"({"program": "sulcam", "version": 1, "fields": {"x2": "1"}})", true},
};

void expectSameAsReadJob(const ProgramInfo &program, const std::vector<std::pair<QByteArray, bool>> &lines)
{
    // Each round starts from an empty JobTexts. Without the dialogs the verdicts must not change:
    // a line with an unknown dialog field is still refused, though an accepted one leaves no
    // dialogs behind.
    for (const bool keepDialogs : {true, false}) {
    SCOPED_TRACE(keepDialogs ? "with the dialogs" : "without the dialogs");
    JobTexts texts;
    for (const auto &[line, accepted] : lines) {
        // Cut to 200 bytes, so that a failure on a line of maximum length does not flood the
        // output.
        SCOPED_TRACE(line.left(200).toStdString());
        const ReadResult read = readJob(line, program);
        // Pins readJob to the table's own verdict; otherwise both readers could agree on a wrong
        // one.
        EXPECT_EQ(bool(read.job), accepted) << read.error.toStdString();
        const JobTexts before = texts;
        QString error;
        const bool ok = readJobTexts(line, program, texts, &error, keepDialogs);
        // Fatal, because the accepted branch dereferences read.job and must not be entered without
        // a job.
        ASSERT_EQ(ok, bool(read.job));
        if (ok) {
            const JobTexts expected = toTexts(*read.job);
            EXPECT_EQ(texts.fields, expected.fields);
            EXPECT_EQ(texts.clamping, expected.clamping);
            if (keepDialogs)
                EXPECT_EQ(texts.dialogs, expected.dialogs);
            else
                EXPECT_TRUE(texts.dialogs.empty());
        } else {
            EXPECT_EQ(error, read.error);
            EXPECT_EQ(texts.fields, before.fields); // a refused line changes nothing
            EXPECT_EQ(texts.clamping, before.clamping);
            // For example, the line with Text3 comes after one that set Eina's Text1 to "déu":
            // once it is refused, the first round must still hold that text.
            EXPECT_EQ(texts.dialogs, before.dialogs);
        }
    }
    }
}

TEST(JobBatch, ReadsEveryLineAsReadJobDoes)
{
    // Copied into a vector so that lines can be added. The table's C strings end at their first
    // NUL, so the line that contains one is built below.
    std::vector<std::pair<QByteArray, bool>> lines(std::begin(kLines), std::end(kLines));
    // A text at the length limit and one past it, in the plain form.
    lines.emplace_back(R"({"program": "sulcam", "version": 1, "fields": {"x5": ")" + QByteArray(kMaxTextLength, '7') + "\"}}", true);
    // Each '7' is one byte and one UTF-16 unit, so the count of bytes is also the length of the
    // text.
    lines.emplace_back(R"({"program": "sulcam", "version": 1, "fields": {"x5": ")" + QByteArray(kMaxTextLength + 1, '7') + "\"}}", false);
    // The sized QByteArray carries a raw NUL between a and b; the text must be accepted and come
    // out the same from both readers.
    lines.emplace_back(R"({"program": "sulcam", "version": 1, "fields": {"x1": "a)" + QByteArray(1, '\0') + "b\"}}", true);
    expectSameAsReadJob(sulcam(), lines);

    // The two refused lines must leave x20 and x22 of the first in place; the fourth must then
    // drop them and keep x1 as an empty text.
    expectSameAsReadJob(planor(), {
        {R"({"program": "planor", "version": 1, "fields": {"x20": "3", "x22": "1"}, "dialogs": {"Gruix1": {"Text1": "5"}, "Gruix2": {"Text1": "2"}}})", true},
        {R"({"program": "planor", "version": 1, "clamping": "simple"})", false},
        {R"({"program": "planor", "version": 1, "fields": {"x23": "1"}})", false},
        {R"({"program": "planor", "version": 1, "fields": {"x1": ""}})", true},
    });
}

TEST(JobBatch, ReadJobKeepsTheDialogsOfThePlainForm)
{
    const ReadResult read = readJob(R"({"program": "sulcam", "version": 1, "fields": {"x9": "7"}, )"
                                    R"("dialogs": {"Eina": {"Text2": "2", "Text1": "1"}, "Altres": {}, "Inercia": {"option": "Option3"}}})",
                                    sulcam());
    ASSERT_TRUE(read.job) << read.error.toStdString();
    // Altres has no fields but keeps its entry. The maps are sorted, so Text2 standing before
    // Text1 in the input makes no difference.
    const std::map<QString, std::map<QString, QString>> expected{
        {"Eina", {{"Text1", "1"}, {"Text2", "2"}}}, {"Altres", {}}, {"Inercia", {{"option", "Option3"}}}};
    EXPECT_EQ(read.job->dialogs, expected);
    EXPECT_EQ(read.job->fields, (std::map<QString, QString>{{"x9", "7"}}));
    // A job without the key leaves clamping unset, which is not the same as holding an empty text.
    EXPECT_FALSE(read.job->clamping);
}

} // namespace
