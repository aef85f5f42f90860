// --plan --what-if of the real executable, run with no environment at all: the "what_if" object of
// each plan and diagnostic line, the «QUÈ CALDRIA» block of the text, and nothing else changed.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

#include "test_paths.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// What one run leaves behind. A status of -1 stands for a run that timed out, did not start or
// crashed; the tests expect 0, 1 or 2, so it fails their status checks.
struct Result {
    int status = -1;
    QString out, err;
};

// Runs exe to its end with input on its stdin and collects both streams. The env -i wrapper clears
// the environment, so the locale and settings of whoever runs the tests cannot reach the program.
Result run(const char *exe, const QStringList &args, const QByteArray &input, int ms = 60000)
{
    QProcess p;
    p.setProcessEnvironment(QProcessEnvironment());
    p.start(QStringLiteral("/usr/bin/env"), QStringList{QStringLiteral("-i"), QString::fromUtf8(exe)} + args);
    p.write(input);
    // The program sees end of file only once this channel is closed; reading its input to the end,
    // it would otherwise wait until the timeout.
    p.closeWriteChannel();
    if (!p.waitForFinished(ms)) {
        p.kill();
        // Waits again after the kill so that the process is gone before p is destroyed.
        p.waitForFinished();
        return {};
    }
    // exitCode() means something only after a normal exit, hence the -1 for a crash.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

Result sulcam(const QStringList &args, const QByteArray &input) { return run(torn::testing::sulcamExe, args, input); }

// Gives one object per non-empty line. A line that is not a JSON object becomes an empty object
// instead of an error, so it shows up when contents are compared, not in the count.
QList<QJsonObject> lines(const QString &out)
{
    QList<QJsonObject> objects;
    for (const QString &line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        objects << QJsonDocument::fromJson(line.toUtf8()).object();
    return objects;
}

// One job on one line, x4 being the only field that varies; the closing newline lets jobs be
// joined into a batch.
QByteArray job(const char *x4)
{
    return QByteArray(R"({"program": "sulcam", "version": 1, "fields": {"x1": "100000", "x2": "0,2", "x3": "100000", "x4": ")") +
           x4 + R"(", "x8": "5", "x9": "0,3", "x23": "1000"}})" + "\n";
}

// A plan, a q1a diagnostic and a message.
const QByteArray kJobs = job("1E-10") + job("0,1") + R"({"program": "sulcam", "version": 1, "fields": {"x14": "abc"}})" "\n";

TEST(WhatIfCli, JsonLinesGainTheObjectAndNothingElseChanges)
{
    const Result plain = sulcam({"--plan", "--format", "json", "-"}, kJobs);
    const Result with = sulcam({"--plan", "--format", "json", "--what-if", "-"}, kJobs);
    // The batch exits with 1 because it holds jobs that give no plan; the lone plan of
    // ALongFieldIsWrittenWhole exits with 0.
    EXPECT_EQ(with.status, 1) << with.err.toStdString();
    EXPECT_EQ(with.err, "");
    EXPECT_FALSE(plain.out.contains("what_if"));
    const auto a = lines(plain.out), b = lines(with.out);
    ASSERT_EQ(a.size(), 3);
    ASSERT_EQ(b.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QJsonObject stripped = b[i];
        // Removing an absent key does nothing, so the message line is compared exactly as both
        // runs wrote it.
        stripped.remove("what_if");
        EXPECT_EQ(stripped, a[i]) << i;
    }

    const QJsonObject plan = b[0]["what_if"].toObject();
    // keys() returns the names sorted, so this list is alphabetical whatever order the program
    // wrote them in.
    EXPECT_EQ(plan.keys(), (QStringList{"save_pass", "slack"}));
    // The bounds that set the plan's rows leave room before the four passes change.
    const QJsonArray slack = plan["slack"].toArray();
    // Gives an empty object when the field has no entry, so the comparison fails and prints the
    // difference.
    const auto slackOf = [&](const char *field) {
        for (const QJsonValue &v : slack)
            if (v["field"] == field)
                return v.toObject();
        return QJsonObject();
    };
    // The JSON keeps the field's code, whatever the text calls it.
    EXPECT_EQ(slackOf("x8"), (QJsonObject{{"field", "x8"}, {"name", "akmax"}, {"from", "5"}, {"to", "3,55"}, {"passes", 4}}));
    // fkmax must stay strictly above the finishing feed 0,1 · Ra, which is 0,08 for Ra 0,8, so
    // 0,0801 is the lowest value of three digits that still plans.
    EXPECT_EQ(slackOf("x9"),
              (QJsonObject{{"field", "x9"}, {"name", "fkmax"}, {"from", "0,3"}, {"to", "0,0801"}, {"passes", 4}}));
    // The list is sorted by relative change, so the nearest suggestion is at 0: 5 to 7,1 is a
    // factor of 1,42. The threshold is 7,09819, which 7,09 misses and 7,1 passes.
    const QJsonObject first = plan["save_pass"].toArray().at(0).toObject();
    EXPECT_EQ(first, (QJsonObject{{"field", "x8"}, {"name", "akmax"}, {"from", "5"}, {"to", "7,1"}, {"passes", 3}}));

    const QJsonObject diagnostic = b[1]["what_if"].toObject();
    EXPECT_EQ(diagnostic.keys(), QStringList{"feasible"});
    // Lowering ftmin from 0,1 to 0,08 is a factor of 1,25, just ahead of raising Ra from 0,8 to
    // 1,01, a factor of 1,26, so ftmin comes first.
    const QJsonObject ftmin = diagnostic["feasible"].toArray().at(0).toObject();
    EXPECT_EQ(ftmin, (QJsonObject{{"field", "x4"}, {"name", "ftmin"}, {"from", "0,1"}, {"to", "0,08"}, {"passes", 4},
                                  {"screen", "rescil3"}}));
    EXPECT_FALSE(b[2].contains("what_if")) << "a message has nothing to change";
}

TEST(WhatIfCli, TextEndsEachSheetWithTheBlock)
{
    const Result plain = sulcam({"--plan", "-"}, kJobs);
    const Result with = sulcam({"--plan", "--what-if", "-"}, kJobs);
    EXPECT_EQ(with.status, 1);
    EXPECT_FALSE(plain.out.contains("QUÈ CALDRIA"));
    // One block for the plan and one for the diagnostic; the message gets none.
    EXPECT_EQ(with.out.count("QUÈ CALDRIA"), 2);
    EXPECT_TRUE(with.out.contains("    akmax (eina): de 5 a 7,1 mm → 3 passades\n"));
    EXPECT_TRUE(
        with.out.contains("    fkmax (eina): fins a 0,0801 mm/rev (ara 0,3) es mantenen les 4 passades; canvien 3 avanços\n"));
    EXPECT_TRUE(with.out.contains("    ftmin (tecnològiques): de 0,1 a 0,08 mm/rev → un pla de 4 passades\n"));
    // Apart from the block (and the minute the two runs may straddle) the text is the same.
    const QRegularExpression when(QStringLiteral("Data i hora:  .*\n"));
    QString rest = with.out, before = plain.out;
    // The block is its heading, after an empty line, and the lines indented by two spaces that
    // follow; the match ends at the first line without that indent, so text after the block stays
    // in the comparison.
    rest.remove(QRegularExpression(QStringLiteral("\nQUÈ CALDRIA\n(  .*\n)*"))).remove(when);
    EXPECT_EQ(rest, before.remove(when));
}

// A job whose tiny values once kept the search going for ever, in both programs and both formats:
// each run ends well within the time, its suggestion in E notation.
TEST(WhatIfCli, TinyValuesEndAndAreWrittenInENotation)
{
    // Only the fields, without braces, so that both programs' jobs can splice the same values into
    // their own objects.
    const QByteArray tiny = R"("x19": "1E-105", "x15": "1E-300", "x18": "1E-323", "x16": "210000")";
    const struct {
        const char *exe;
        QByteArray job;
    } rows[] = {
        {torn::testing::sulcamExe, R"({"program": "sulcam", "version": 1, "fields": {"x1": "100000", "x2": "0,2", "x3": "100000", )"
                     R"("x4": "1E-10", "x8": "5", "x9": "0,3", "x23": "1000", )" + tiny + "}}\n"},
        {torn::testing::planorExe, R"({"program": "planor", "version": 1, "fields": {"x2": "0,2", "x4": "1E-10", "x8": "5", "x9": "0,3", "x20": "10", )"
                     R"("x21": "1000", )" + tiny + "}}\n"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.exe);
        // A search that does not end is killed after 20 s and returns status -1, which the next
        // assertion reports.
        const Result json = run(row.exe, {"--plan", "--what-if", "--format", "json", "-"}, row.job, 20000);
        ASSERT_EQ(json.status, 1) << json.err.toStdString();
        const QJsonArray feasible = lines(json.out).at(0)["what_if"]["feasible"].toArray();
        ASSERT_FALSE(feasible.isEmpty());
        // Looked up by field, since the position in the list is not what is tested here.
        const auto l = std::find_if(feasible.begin(), feasible.end(), [](const QJsonValue &s) { return s["field"] == "x19"; });
        ASSERT_NE(l, feasible.end());
        EXPECT_EQ(l->toObject()["to"], "7,04E-106");
        const Result text = run(row.exe, {"--plan", "--what-if", "-"}, row.job, 20000);
        ASSERT_EQ(text.status, 1);
        EXPECT_TRUE(text.out.contains("    L: de 1E-105 a 7,04E-106 mm → un pla de ")) << text.out.toStdString();
    }
}

// A field of 30 000 characters is a valid number: the block writes it whole, as the JSON does.
TEST(WhatIfCli, ALongFieldIsWrittenWhole)
{
    // 30 000 characters in all, yet the value is still 5, so the suggestion stays 7,1 and only the
    // quoted text grows.
    const QByteArray akmax = "5," + QByteArray(29998, '0');
    const QByteArray job = R"({"program": "sulcam", "version": 1, "fields": {"x1": "100000", "x2": "0,2", "x3": "100000", )"
                           R"("x4": "1E-10", "x8": ")" + akmax + R"(", "x9": "0,3", "x23": "1000"}})" "\n";
    const Result text = sulcam({"--plan", "--what-if", "-"}, job);
    ASSERT_EQ(text.status, 0) << text.err.toStdString();
    EXPECT_TRUE(text.out.contains("    akmax (eina): de " + QString::fromLatin1(akmax) + " a 7,1 mm → 3 passades\n"));
    const Result json = sulcam({"--plan", "--what-if", "--format", "json", "-"}, job);
    ASSERT_EQ(json.status, 0);
    EXPECT_EQ(lines(json.out).at(0)["what_if"]["save_pass"][0]["from"], QString::fromLatin1(akmax));
}

TEST(WhatIfCli, TheFlagNeedsPlan)
{
    const Result r = sulcam({"--what-if"}, {});
    // Wrong usage has a status of its own, apart from the 1 of a job without a plan, and leaves
    // stdout empty.
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "sulcam: --what-if només serveix amb --plan.\nVegeu sulcam --help.\n");
}

} // namespace
