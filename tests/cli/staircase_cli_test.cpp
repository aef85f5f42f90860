// --plan --staircase and --compare of the real executables, run with no environment: the staircase
// object of each JSON line and the «ESCALA DE PASSADES» block, pinned for the worked example; a batch
// whose jobs end in a plan, a diagnostic, a message or a refusal; the side-by-side as text and JSON;
// and each refusal in one Catalan sentence with its exit status.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include "test_paths.h"

namespace {

// What one run left behind. A status of -1 means that the run timed out or did not exit normally,
// so no expected status in these tests can match it by chance.
struct Result {
    int status = -1;
    QString out, err;
};

// Runs one executable to its end and collects its exit status and both streams. `dir` is the
// working directory, so the tests can name their files without a path. The default empty `input`
// gives the program an immediate end of file on standard input.
Result run(const char *exe, const QStringList &args, const QString &dir, const QByteArray &input = {})
{
    QProcess p;
    p.setProcessEnvironment(QProcessEnvironment());
    p.setWorkingDirectory(dir);
    // `env -i` clears whatever environment QProcess hands on, so the locale and home of the
    // machine running the tests cannot change the text they pin. `env` replaces itself with the
    // program, and the exit status read below is therefore the program's own.
    p.start(QStringLiteral("/usr/bin/env"), QStringList{QStringLiteral("-i"), QString::fromUtf8(exe)} + args);
    p.write(input);
    // Without this the program would never see the end of its input: a run that reads `-` would
    // wait until the timeout. The bytes already written are still delivered first.
    p.closeWriteChannel();
    // After a minute the child is killed and waited for, so that no process outlives the test, and
    // the partial output is dropped in favour of the default Result.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    // The exit code means nothing after a crash, so only a normal exit passes it on.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// The worked example, with fkmax as given: 0,3 plans, 0,05 is the diagnostic q1a.
QByteArray job(const char *fkmax = "0,3", const char *akmax = "5")
{
    // Both values are pasted in as JSON strings and keep their decimal comma. The closing newline
    // makes each job one whole line, so that several can be joined into a batch for `-`: job() +
    // job("0,05") is two lines.
    return QByteArray(R"({"program": "sulcam", "version": 1, "fields": {"x1": "100000", "x2": "0,2", "x3": "100000", )"
                      R"("x4": "1E-10", "x8": ")") +
           akmax + R"(", "x9": ")" + fkmax + R"(", "x23": "1000"}})" + "\n";
}
// This is valid JSON with a hardness that is not a number, so it can be read as a job but ends in
// a message. That sets it apart from the line "{", which cannot be read at all.
const QByteArray kMessage = R"({"program": "sulcam", "version": 1, "fields": {"x14": "abc"}})" "\n";

// Each test gets its own temporary folder, and both programs run inside it. A file from one test
// is never seen by another.
class StaircaseCli : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // The file is closed when `f` goes out of scope, so its bytes are on disk before a program is
    // started. A failed ASSERT leaves only this helper; the test that called it goes on.
    void write(const char *name, const QByteArray &bytes)
    {
        QFile f(dir.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    Result sulcam(const QStringList &args, const QByteArray &input = {}) { return run(torn::testing::sulcamExe, args, dir.path(), input); }
    Result planor(const QStringList &args, const QByteArray &input = {}) { return run(torn::testing::planorExe, args, dir.path(), input); }
};

// The part of a line from its staircase on.
QString staircaseOf(const QString &line)
{
    // The staircase is the last member of its line, so the text returned also holds the brace that
    // closes the job object and the newline. A line without a staircase gives an empty string.
    const qsizetype at = line.indexOf(QStringLiteral("\"staircase\": "));
    return at < 0 ? QString() : line.mid(at);
}

TEST_F(StaircaseCli, WorkedExampleAkmaxAsJsonAndText)
{
    write("ex.sulcam", job());
    const Result json = sulcam({"--plan", "--format", "json", "--staircase", "akmax", "--staircase-range", "2:10", "ex.sulcam"});
    EXPECT_EQ(json.status, 0) << json.err.toStdString();
    EXPECT_EQ(json.err, "");
    // `current_step` counts from 0: the current 5 lies in 3,55 to 7,09, the third step, hence 2.
    // Both ends of a step belong to it, and neighbours differ by one unit in the third significant
    // digit, as 7,09 and 7,1 do. The comparison test below shows why the border falls there: a
    // single first pass needs 7,09819 mm, which is more than 7,09 but fits within 7,1.
    EXPECT_EQ(staircaseOf(json.out).toStdString(),
              R"("staircase": {"field": "x8", "name": "akmax", "unit": "mm", "current": "5", "current_step": 2, )"
              R"("range": ["2", "10"], "scale": "log", "note": null, "plans": 63, "steps": [)"
              R"({"from": "2", "to": "2,39", "passes": 6, "outcome": "plan", "screen": "rescil3", "diagnostic": null}, )"
              R"({"from": "2,4", "to": "3,54", "passes": 5, "outcome": "plan", "screen": "rescil3", "diagnostic": null}, )"
              R"({"from": "3,55", "to": "7,09", "passes": 4, "outcome": "plan", "screen": "rescil3", "diagnostic": null}, )"
              R"({"from": "7,1", "to": "10", "passes": 3, "outcome": "plan", "screen": "rescil41", "diagnostic": null}]}})"
              "\n");
    // The line is the plain --plan line with the staircase added, and nothing else changed.
    const Result plain = sulcam({"--plan", "--format", "json", "ex.sulcam"});
    // The left side stops before the comma that introduces the staircase. The plain line loses its
    // newline and then its closing brace, so both sides are the same unclosed object.
    EXPECT_EQ(json.out.left(json.out.indexOf(QStringLiteral(", \"staircase\""))), plain.out.trimmed().chopped(1));

    // The same input is named here by its field, x8, where the JSON run used akmax; either name
    // must select it.
    const Result text = sulcam({"--plan", "--staircase", "x8", "--staircase-range", "2:10", "ex.sulcam"});
    EXPECT_EQ(text.status, 0);
    // Only the end is compared, because the ordinary plan is printed before this block.
    EXPECT_TRUE(text.out.endsWith(QStringLiteral("\nESCALA DE PASSADES\n"
                                                 "  akmax (eina), de 2 a 10 mm, escala logarítmica (ara 5)\n"
                                                 "    de 2 a 2,39     6 passades\n"
                                                 "    de 2,4 a 3,54   5 passades\n"
                                                 "    de 3,55 a 7,09  4 passades  ← ara\n"
                                                 "    de 7,1 a 10     3 passades\n")))
        << text.out.toStdString();
}

TEST_F(StaircaseCli, ABatchGoesOnPastJobsWithNoStaircase)
{
    // A plan, a diagnostic, a message and a line that cannot be read.
    const Result r = sulcam({"--plan", "--format", "json", "--staircase", "fkmax", "-"},
                            job() + job("0,05") + kMessage + "{\n");
    // One status covers the whole batch: the first job's plan does not bring it back to 0.
    EXPECT_EQ(r.status, 2);
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The lines are indexed below, so a wrong count has to stop the test here. Results come in the
    // order of the input, one line for each job, the unreadable one included.
    ASSERT_EQ(lines.size(), 4);
    QList<QJsonObject> stairs;
    // A missing key reads as an empty object, which is what the last check of this test relies on.
    for (const QString &line : lines)
        stairs << QJsonDocument::fromJson(line.toUtf8()).object()[QStringLiteral("staircase")].toObject();
    // The plan's: q1a up to 0,08, 4 passes from 0,0801.
    const QJsonArray steps = stairs[0][QStringLiteral("steps")].toArray();
    ASSERT_EQ(steps.size(), 2);
    // A step that ends in a diagnostic has no number of passes: null, not 0.
    EXPECT_EQ(steps[0].toObject()["passes"], QJsonValue(QJsonValue::Null));
    EXPECT_EQ(steps[0].toObject()["diagnostic"], "q1a");
    EXPECT_EQ(steps[0].toObject()["to"], "0,08");
    EXPECT_EQ(steps[1].toObject()["from"], "0,0801");
    EXPECT_EQ(steps[1].toObject()["passes"], 4);
    // The diagnostic's own staircase, its value in the shaded step.
    EXPECT_EQ(stairs[1]["current"], "0,05");
    // 0,05 is below 0,08, where q1a ends, so it belongs to the first step. Here 0 is a real index;
    // an input with no value has null instead.
    EXPECT_EQ(stairs[1]["current_step"], 0);
    // The message: one sentence where the steps would be.
    EXPECT_EQ(stairs[2]["error"],
              "la feina acaba en un missatge, no en un pla ni en un diagnòstic, i no té escala de passades.");
    // A staircase holds either an error or steps, so a reader can tell the two apart by the key.
    EXPECT_FALSE(stairs[2].contains(QStringLiteral("steps")));
    // The unreadable line has no staircase at all.
    EXPECT_TRUE(stairs[3].isEmpty());
}

TEST_F(StaircaseCli, AnInputWithNoValueSaysItsScaleIsLinear)
{
    write("ex.sulcam", job());
    // The job gives no aumax and the command gives no range, so the program chooses the limits
    // itself and has to say so in the note. In the akmax run above, which had both, the note is
    // null.
    const Result r = sulcam({"--plan", "--format", "json", "--staircase", "aumax", "ex.sulcam"});
    const QJsonObject s = QJsonDocument::fromJson(r.out.toUtf8()).object()[QStringLiteral("staircase")].toObject();
    EXPECT_EQ(s["scale"], "linear");
    EXPECT_EQ(s["current"], "");
    // `s` is const, so a key that is absent would read as undefined, which is not equal to null.
    // The check therefore also requires the key to be there.
    EXPECT_EQ(s["current_step"], QJsonValue(QJsonValue::Null));
    EXPECT_EQ(s["note"], "aumax és buit: l'escala és lineal, de 0,2 a 10 mm, al voltant de 5.");
    // The clamping is a choice and not a number, so there is no range, unit or scale, only one row
    // for each option. Both rows are kept although each gives 4 passes. The job names no clamping,
    // and simple is what counts as current.
    const Result clamping = sulcam({"--plan", "--staircase", "embridament", "ex.sulcam"});
    EXPECT_TRUE(clamping.out.endsWith(QStringLiteral("\nESCALA DE PASSADES\n"
                                                     "  embridament (ara simple)\n"
                                                     "    simple  4 passades  ← ara\n"
                                                     "    doble   4 passades\n")))
        << clamping.out.toStdString();
}

TEST_F(StaircaseCli, CompareSideBySide)
{
    write("a.sulcam", job());
    // B differs from A in akmax alone, and 7,1 is the first value of the three-pass step in the
    // staircase above.
    write("b.sulcam", job("0,3", "7,1"));
    const Result text = sulcam({"--compare", "a.sulcam", "b.sulcam"});
    EXPECT_EQ(text.status, 0) << text.err.toStdString();
    // The depths account for the lost pass: A takes 5 + 2,09819 mm where B takes 7,09819 mm at
    // once, and both plans add up to 13 mm. A row that one plan lacks shows a dash and takes no
    // part in the matching of the others.
    EXPECT_EQ(text.out.toStdString(),
              "COMPARACIÓ DE DOS PLANS (sulcam)\n"
              "  A: a.sulcam\n"
              "  B: b.sulcam\n"
              "\n"
              "DADES QUE CANVIEN\n"
              "  akmax (eina)  5 → 7,1 mm\n"
              "\n"
              "PASSADES (n × profunditat mm / avanç mm/rev)\n"
              "                          A                      B                      canvi\n"
              "  Entrada d'eina          1 × 3,00000 / 0,08000  1 × 3,00000 / 0,08000  igual\n"
              "  Primera passada         1 × 5,00000 / 0,30000  1 × 7,09819 / 0,30000  prof. +2,09819\n"
              "  Avantpenúltima passada  1 × 2,09819 / 0,30000  —                      només a A\n"
              "  Penúltima passada       1 × 2,50181 / 0,10000  1 × 2,50181 / 0,10000  igual\n"
              "  Passada d'acabat        1 × 0,40000 / 0,08000  1 × 0,40000 / 0,08000  igual\n"
              "  Total de passades       4                      3                      −1\n");
    const Result json = sulcam({"--compare", "--format", "json", "a.sulcam", "b.sulcam"});
    EXPECT_EQ(json.status, 0);
    const QJsonObject c = QJsonDocument::fromJson(json.out.toUtf8()).object()[QStringLiteral("compare")].toObject();
    const QJsonArray inputs = c["inputs"].toArray();
    // Only the inputs that differ are listed, not the ones both jobs share.
    ASSERT_EQ(inputs.size(), 1);
    EXPECT_EQ(inputs[0].toObject()["field"], "x8");
    EXPECT_EQ(inputs[0].toObject()["b"], "7,1");
    const QJsonArray rows = c["rows"].toArray();
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[2].toObject()["kind"], "avantpenultima");
    EXPECT_EQ(rows[2].toObject()["label"], "Avantpenúltima passada");
    EXPECT_EQ(rows[2].toObject()["b"], QJsonValue(QJsonValue::Null));
    // Each plan numbers its own passes, and the tool entry is not counted. The penultimate pass is
    // thus third in A and second in B, and five rows go with a total of 4.
    EXPECT_EQ(rows[3].toObject()["a"].toObject()["number"], 3);
    EXPECT_EQ(rows[3].toObject()["b"].toObject()["number"], 2);
    // This compares doubles exactly, so the JSON has to carry the unrounded depths; the text above
    // rounds the same change to +2,09819.
    EXPECT_EQ(rows[1].toObject()["change"].toObject()["depth"].toDouble(),
              rows[1].toObject()["b"].toObject()["depth"].toDouble() - 5);
    // Changes are B minus A: 3 - 4 = -1.
    EXPECT_EQ(c["passes"].toObject()["change"], -1);
}

TEST_F(StaircaseCli, RefusalsAreOneSentenceWithTheirStatus)
{
    write("a.sulcam", job());
    // With fkmax at 0,05 this job can be read but ends in the diagnostic q1a, which leaves nothing
    // to compare.
    write("d.sulcam", job("0,05"));
    write("p.planor", R"({"program": "planor", "version": 1, "fields": {}})");
    struct Case {
        bool planorExe;
        QStringList args;
        int status;
        // Null where the sentence is not pinned; the loop then looks only for the words that name
        // the other program.
        const char *sentence;
    };
    // Status 2 stands for a command or a file that is refused, and 1 for jobs that were read but
    // cannot be compared. The file cap.sulcam is deliberately never written.
    const Case cases[] = {
        {false, {"--plan", "--staircase", "x99", "a.sulcam"}, 2, "sulcam: --staircase: «x99» no és cap dada de sulcam."},
        {true, {"--plan", "--staircase", "embridament", "-"}, 2, "planor: --staircase: «embridament» no és cap dada de planor."},
        {false, {"--plan", "--staircase", "BHN", "a.sulcam"}, 2,
         "sulcam: --staircase: «BHN» no és cap de les dades que es consideren en què caldria canviar (les restriccions "
         "que fan un límit, Ra, δfinish, δrough, L, l'amplada de l'eina i l'embridament)."},
        {false, {"--plan", "--staircase", "x8", "--staircase-range", "5:1", "a.sulcam"}, 2,
         "sulcam: --staircase-range: l'interval «5:1» és buit o al revés: el primer extrem ha de ser menor."},
        {false, {"--plan", "--staircase", "x8", "--staircase-range", "0:5", "a.sulcam"}, 2,
         "sulcam: --staircase-range: l'interval «0:5» té un extrem zero o negatiu, i l'escala de passades és "
         "logarítmica."},
        {false, {"--plan", "--staircase", "x8", "--staircase-range", "5", "a.sulcam"}, 2,
         "sulcam: --staircase-range: l'interval «5» no és correcte: han de ser dos nombres separats per dos punts, "
         "com 0,5:50."},
        {false, {"--plan", "--staircase-range", "1:5", "a.sulcam"}, 2,
         "sulcam: --staircase-range només serveix amb --staircase."},
        {false, {"--staircase", "x8", "a.sulcam"}, 2, "sulcam: --staircase només serveix amb --plan."},
        {false, {"--plan", "a.sulcam", "--staircase"}, 2, "sulcam: l'opció --staircase necessita un valor."},
        {false, {"--compare", "a.sulcam"}, 2, "sulcam: --compare necessita exactament dos fitxers de feina."},
        {false, {"--compare", "a.sulcam", "-"}, 2, "sulcam: --compare llegeix dos fitxers, no l'entrada estàndard."},
        {false, {"--compare", "--what-if", "a.sulcam", "a.sulcam"}, 2,
         "sulcam: --compare no es combina amb --plan, --sheet, --what-if, --staircase ni les opcions de la "
         "biblioteca."},
        {false, {"--compare", "--library", "b.json", "a.sulcam", "a.sulcam"}, 2,
         "sulcam: --compare no es combina amb --plan, --sheet, --what-if, --staircase ni les opcions de la "
         "biblioteca."},
        {false, {"--export-library", "out.json", "--staircase", "x8"}, 2,
         "sulcam: --export-library no planifica: no va amb --plan, --format, --sheet, --what-if ni --staircase."},
        {false, {"--compare", "a.sulcam", "cap.sulcam"}, 2, "sulcam: El fitxer \"cap.sulcam\" no existeix."},
        {false, {"--compare", "a.sulcam", "p.planor"}, 2, nullptr}, // the reader's own sentence
        {false, {"--compare", "a.sulcam", "d.sulcam"}, 1,
         "sulcam: No es pot comparar: la feina d.sulcam acaba en un diagnòstic (q1a), i només es comparen plans."},
    };
    for (const Case &c : cases) {
        const Result r = c.planorExe ? planor(c.args) : sulcam(c.args);
        const std::string what = c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(r.status, c.status) << what;
        // A refusal leaves standard output empty, so a script reading it never takes part of a
        // result for a whole one.
        EXPECT_EQ(r.out, "") << what;
        const QStringList err = r.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // This guards the err[0] below. As an ASSERT it ends the whole test, so the cases after a
        // silent one are not run.
        ASSERT_FALSE(err.isEmpty()) << what;
        if (c.sentence)
            EXPECT_EQ(err[0].toStdString(), c.sentence) << what;
        else
            EXPECT_TRUE(err[0].contains(QStringLiteral("és de planor"))) << err[0].toStdString();
        // A usage error points to the help; a job that cannot be read or compared says only why.
        const bool usage = c.args.size() != 3 || !c.args[0].startsWith(QStringLiteral("--compare")) ||
                           c.args[1].startsWith(QStringLiteral("--")) || c.args[2] == QStringLiteral("-");
        // `usage` is worked out from the shape of the arguments: only --compare with two file
        // names expects a single line. For example, `--compare a.sulcam cap.sulcam` gives one,
        // while `--compare a.sulcam -` gives two. A new case must fit this rule, or the rule must
        // change with it.
        EXPECT_EQ(err.size(), usage ? 2 : 1) << what << "\n" << r.err.toStdString();
        if (usage) {
            EXPECT_EQ(err[1], QStringLiteral("Vegeu %1 --help.").arg(c.planorExe ? "planor" : "sulcam"));
        }
    }
}

} // namespace
