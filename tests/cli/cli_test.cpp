// --plan, --help and --version of the real executables, run with no environment at all (no
// display, no variable): output, and exit status 0 for plans, 1 for a diagnostic or a message,
// 2 for a usage error or an unreadable job.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "test_paths.h"
#include "worked_example.h"

#include <gtest/gtest.h>

namespace {

// What one run left behind. The status stays -1 when the program ran out of time or was ended by a
// signal, which matches none of the statuses 0, 1 and 2 that the tests expect.
struct Result {
    int status = -1;
    QString out, err;
    // Reads standard output as one JSON object per line. A line that does not parse becomes an
    // empty object: it still counts in the size, and fails at the first key compared with a real
    // value.
    QList<QJsonObject> lines() const
    {
        QList<QJsonObject> objects;
        for (const QString &line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            objects << QJsonDocument::fromJson(line.toUtf8()).object();
        return objects;
    }
};

Result run(const char *exe, const QStringList &args, const QString &workDir, const QByteArray &input = {})
{
    QProcess p;
    // The env -i below clears the environment in any case, so the program sees no variable even if
    // env itself was given some.
    p.setProcessEnvironment(QProcessEnvironment());
    p.setWorkingDirectory(workDir);
    p.start(QStringLiteral("/usr/bin/env"), QStringList{QStringLiteral("-i"), QString::fromLocal8Bit(exe)} + args);
    p.write(input);
    // Ends the program's standard input once everything has been written. Without it a run that
    // reads jobs from "-" would wait for more until the time limit.
    p.closeWriteChannel();
    // On a timeout the default Result goes back, and the destructor of p kills the process.
    if (!p.waitForFinished(60000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// The worked example; `extra` (", \"x4\": \"0,6\"") replaces or adds fields, each key once.
QByteArray sulcamJob(const char *extra)
{
    QJsonObject fields;
    for (const auto &[field, text] : torn::testing::groovingWorkedTyped())
        fields[QString::fromStdString(field)] = QString::fromStdString(text);
    // The first character of extra is dropped unread, so it must be the comma: , "x4": "0,6"
    // becomes { "x4": "0,6"}. An empty extra gives {} and leaves the example as it is. Text that
    // is not valid JSON also adds nothing, with no failure here.
    const QJsonObject more = QJsonDocument::fromJson(QByteArray("{") + (*extra ? extra + 1 : "") + "}").object();
    for (auto it = more.begin(); it != more.end(); ++it)
        fields[it.key()] = it.value();
    return QJsonDocument(QJsonObject{{"program", "sulcam"}, {"version", 1}, {"fields", fields}})
        .toJson(QJsonDocument::Compact);
}

// Each test gets its own temporary folder, which is also the working directory of its runs. Jobs
// can therefore be named without a path, and the output is expected to repeat the bare name.
class Cli : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // The name comes back so that it can be used directly as an argument. The file is flushed and
    // closed when f goes out of scope, before any run can read it.
    QString write(const QString &name, const QByteArray &bytes)
    {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return name;
    }
    Result sulcam(const QStringList &args, const QByteArray &input = {}) { return run(torn::testing::sulcamExe, args, dir.path(), input); }
};

TEST_F(Cli, WorkedExampleAsJsonGivesTheCaptionsAndExactNumbers)
{
    write("ex.sulcam", sulcamJob(""));
    const Result r = sulcam({"--plan", "--format", "json", "ex.sulcam"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.err, "");
    const auto lines = r.lines();
    ASSERT_EQ(lines.size(), 1);
    const QJsonObject o = lines[0];
    EXPECT_EQ(o["job"], "ex.sulcam");
    EXPECT_EQ(o["program"], "sulcam");
    EXPECT_EQ(o["outcome"], "plan");
    EXPECT_EQ(o["screen"], "rescil3");
    const QJsonObject captions = o["captions"].toObject();
    EXPECT_EQ(captions["rescil3pas2"], "2,09819");
    EXPECT_EQ(captions["rescil3ava4"], "0,08000");
    EXPECT_EQ(captions["Label8"], "Primera passada");
    EXPECT_FALSE(captions.contains("rescil3num")) << "hidden for one first pass";
    // These keys must be present with the value null: a missing key would give an undefined value,
    // for which isNull() is false.
    for (const char *none : {"diagnostic", "message", "field"})
        EXPECT_TRUE(o[none].isNull()) << none;
    EXPECT_TRUE(o["bounds"].isObject());
    const QJsonArray passes = o["passes"].toArray();
    ASSERT_EQ(passes.size(), 5);
    QStringList kinds;
    for (const QJsonValue &p : passes)
        kinds << p["kind"].toString();
    // The order matters as much as the names, because the checks below pick the passes by
    // position.
    EXPECT_EQ(kinds, QStringList({"entrada", "primeres", "avantpenultima", "penultima", "acabat"}));
    EXPECT_EQ(passes[1]["count"].toInt(), 1);
    EXPECT_EQ(passes[1]["depth"].toDouble(), 5.0);
    EXPECT_EQ(passes[0]["depth"].toDouble(), 3.0) << "the tool's width";
    // Exact doubles, not the caption's five decimals.
    EXPECT_NEAR(passes[2]["depth"].toDouble(), 2.09819, 5e-6);
    // Within 5e-6 the number still rounds to the caption's 2,09819; being unequal to 2.09819 shows
    // that it was not taken from the rounded text.
    EXPECT_NE(passes[2]["depth"].toDouble(), 2.09819);
}

TEST_F(Cli, JsonGivesEachBoundsFieldsAndRowsTheCountsReasonAndTheWarnings)
{
    // The two values are chosen for the checks below: x1 = 5 makes two upper limits tie, and x11 =
    // 0,5 is larger than the 0,4 mm of the finishing pass, which brings the second warning.
    write("ex.sulcam", sulcamJob(R"(, "x1": "5", "x11": "0,5")"));
    // Raising x2 to 11 turns the same job into a diagnostic, with x2 as the only field behind
    // aamin.
    write("diag.sulcam", sulcamJob(R"(, "x2": "11")"));
    const Result r = sulcam({"--plan", "--format", "json", "ex.sulcam", "diag.sulcam"});
    const auto lines = r.lines();
    ASSERT_EQ(lines.size(), 2);
    const QJsonObject bounds = lines[0]["bounds"].toObject();
    // atmax and akmax tie at 5: both set aamax, and through adesb the first and antepenultimate rows.
    EXPECT_EQ(bounds["aamax"]["fields"].toArray(), QJsonArray({"x1", "x8"}));
    // Rows are positions in the passes array counted from 0, so 1 and 2 are "primeres" and
    // "avantpenultima", and the 0 and 4 of fsmax are "entrada" and "acabat".
    EXPECT_EQ(bounds["aamax"]["rows"].toArray(), QJsonArray({1, 2}));
    EXPECT_EQ(bounds["aamax"]["source"], "atmax (tecnològiques) = akmax (eina)");
    EXPECT_EQ(bounds["fsmax"]["rows"].toArray(), QJsonArray({0, 4}));
    // A missing key would also read as an empty array, so this says only that famin sets no row.
    EXPECT_EQ(bounds["famin"]["rows"].toArray(), QJsonArray());
    const QJsonArray passes = lines[0]["passes"].toArray();
    ASSERT_EQ(passes.size(), 5);
    // 5 mm fits once into 7,09819 mm, and the 2,09819 mm left over equals the antepenultimate
    // depth of the worked example.
    EXPECT_EQ(passes[1]["count_why"], "passades d'adesb 5 mm que caben en 7,09819 mm") << "hidden label, kept reason";
    EXPECT_EQ(passes[0]["count_why"], "una sola entrada: el pla sempre en fa una");
    for (qsizetype i : {2, 3, 4})
        EXPECT_EQ(passes[i]["count_why"], "una sola passada: el pla sempre en fa una d'aquesta fila") << i;
    EXPECT_EQ(lines[0]["warnings"].toArray(),
              QJsonArray({"aumin (altres) 0,5 mm no entra en cap límit: la profunditat de passada mínima aamin només la "
                          "fixen atmin i avmin.",
                          "La profunditat de la passada d'acabat, 0,4 mm, és més petita que aumin (altres) 0,5 mm."}));
    // A diagnostic has no rows to set, and an empty list of warnings.
    EXPECT_EQ(lines[1]["outcome"], "diagnostic");
    EXPECT_EQ(lines[1]["bounds"]["aamin"]["rows"].toArray(), QJsonArray());
    EXPECT_EQ(lines[1]["bounds"]["aamin"]["fields"].toArray(), QJsonArray({"x2"}));
    EXPECT_EQ(lines[1]["warnings"].toArray(), QJsonArray());
}

// Runs the same lists of jobs as JSON and as text and expects the same exit status from both. The
// status follows the worst job in the list: an unreadable one outweighs a diagnostic or a message,
// and these outweigh a plan.
TEST_F(Cli, OutcomesAndExitStatusInBothFormats)
{
    write("ex.sulcam", sulcamJob(""));
    // One changed field per file is enough to leave the plan: x4 = 0,6 ends in the diagnostic q1a,
    // and an x14 that is not a number ends in a message naming that field.
    write("diag.sulcam", sulcamJob(R"(, "x4": "0,6")"));
    write("msg.sulcam", sulcamJob(R"(, "x14": "abc")"));
    // This job has no fields at all, yet the error expected is the one about the other program.
    write("bad.sulcam", R"({"program": "planor", "version": 1})");
    const QString hardness = "Siusplau, introdueixi un valor vàlid a la casella corresponent a la duresa del material";
    const QString otherProgram = "El fitxer \"bad.sulcam\" no és una feina de sulcam: és de planor.";
    struct Case {
        const char *tag;
        QStringList files;
        int status;
        QStringList outcomes;
    } cases[] = {
        {"a plan", {"ex.sulcam"}, 0, {"plan"}},
        {"a diagnostic", {"diag.sulcam"}, 1, {"diagnostic"}},
        {"a message after a plan", {"ex.sulcam", "msg.sulcam"}, 1, {"plan", "message"}},
        {"unreadable and missing jobs, the others still planned",
         {"bad.sulcam", "diag.sulcam", "cap.sulcam", "ex.sulcam"}, 2, {"error", "diagnostic", "error", "plan"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tag);
        const Result json = sulcam(QStringList{"--plan", "--format", "json"} + c.files);
        EXPECT_EQ(json.status, c.status);
        const auto lines = json.lines();
        // An assertion that stops the test, because the loop uses one index for the results, the
        // files and the outcomes.
        ASSERT_EQ(lines.size(), c.outcomes.size());
        // Results come in the order of the command line, one per job, including those that could
        // not be read. In the last case the plan of ex.sulcam still follows two errors.
        for (qsizetype i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i]["job"].toString(), c.files[i]);
            EXPECT_EQ(lines[i]["outcome"].toString(), c.outcomes[i]);
            const QString file = c.files[i];
            if (file == "diag.sulcam") {
                EXPECT_EQ(lines[i]["screen"], "Formres1");
                EXPECT_EQ(lines[i]["diagnostic"], "q1a");
            } else if (file == "msg.sulcam") {
                EXPECT_EQ(lines[i]["message"].toString(), hardness);
                EXPECT_EQ(lines[i]["field"], "x14");
                EXPECT_TRUE(lines[i]["screen"].isNull());
            } else if (file == "bad.sulcam") {
                EXPECT_EQ(lines[i]["message"].toString(), otherProgram);
                EXPECT_TRUE(lines[i]["field"].isNull());
            } else if (file == "cap.sulcam") {
                EXPECT_EQ(lines[i]["message"].toString(), "El fitxer \"cap.sulcam\" no existeix.");
            }
        }
        const Result text = sulcam(QStringList{"--plan"} + c.files);
        EXPECT_EQ(text.status, c.status);
        // The heading is counted over the whole output, so a job that failed must have its own
        // sheet too.
        EXPECT_EQ(text.out.count("Feina:        "), c.files.size()) << text.out.toStdString();
        if (c.files.contains("ex.sulcam")) {
            EXPECT_TRUE(text.out.contains("FULL DE PLA · SULCAM")) << text.out.toStdString();
            EXPECT_TRUE(text.out.contains("PLA DE PASSADES"));
            EXPECT_TRUE(text.out.contains("2,09819"));
        }
        if (c.files.contains("msg.sulcam")) {
            // Only the first 40 characters are searched for, so a line break later in the sentence
            // does not matter.
            EXPECT_TRUE(text.out.contains(hardness.left(40)));
        }
        if (c.files.contains("bad.sulcam")) {
            EXPECT_TRUE(text.out.contains(otherProgram)) << text.out.toStdString();
        }
    }
}

TEST_F(Cli, StandardInputIsJsonLinesNamedByLine)
{
    // Four lines: a plan, an empty line, an object without its closing brace, and a diagnostic
    // with no line end after it.
    const QByteArray input = sulcamJob("") + "\n\n" + "{\"program\": \"sulcam\"\n" + sulcamJob(R"(, "x4": "0,6")");
    const Result r = sulcam({"--plan", "--format", "json", "-"}, input);
    // One unreadable line is enough for status 2, although the lines around it give their results.
    EXPECT_EQ(r.status, 2);
    const auto lines = r.lines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0]["job"], "-:1");
    EXPECT_EQ(lines[0]["outcome"], "plan");
    // The empty line gives no result but is counted, so the broken one is called 3 and not 2.
    EXPECT_EQ(lines[1]["job"], "-:3");
    // The broken line is 20 characters long, so character 21 is the place just past its end, where
    // the brace is missing.
    EXPECT_EQ(lines[1]["message"].toString().toStdString(), "La línia 3 de l'entrada no és JSON vàlid (error al caràcter 21).");
    EXPECT_EQ(lines[2]["job"], "-:4") << "the last line needs no line end";
    EXPECT_EQ(lines[2]["outcome"], "diagnostic");
}

TEST_F(Cli, UsageErrorsHelpAndVersion)
{
    // The file exists and holds a valid job, so the errors below can only come from the arguments.
    write("a.sulcam", sulcamJob(""));
    struct Case {
        const char *tag;
        QStringList args;
        const char *err;
    } errors[] = {
        {"--plan without jobs", {"--plan"}, "sulcam: --plan necessita almenys un fitxer de feina"},
        {"unknown format", {"--plan", "--format", "xml", "a.sulcam"}, "sulcam: el format «xml» no existeix"},
        {"unknown option", {"--plot", "a.sulcam"}, "sulcam: l'opció --plot no existeix."},
        {"missing value", {"--plan", "a.sulcam", "--sheet"}, "sulcam: l'opció --sheet necessita un valor."},
        {"missing value of --format", {"--plan", "a.sulcam", "--format"}, "sulcam: l'opció --format necessita un valor."},
        {"--sheet to standard output", {"--plan", "--sheet", "-", "a.sulcam"},
         "sulcam: --sheet necessita el nom d'un fitxer: el PDF no s'escriu a la sortida estàndard (per a un fitxer "
         "anomenat -, doneu ./-).\n"},
        {"format without --plan", {"--format", "json", "a.sulcam"}, "sulcam: --format i --sheet només serveixen"},
        {"two files for the windows", {"a.sulcam", "a.sulcam"}, "sulcam: sense --plan, sulcam obre un sol fitxer"},
    };
    // Most entries hold only the start of the message. Whatever it says, it must end by pointing
    // to --help, and standard output must stay empty, so that a script reading it takes nothing
    // for a result.
    for (const Case &c : errors) {
        SCOPED_TRACE(c.tag);
        const Result r = sulcam(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(r.err.startsWith(QString::fromUtf8(c.err))) << r.err.toStdString();
        EXPECT_TRUE(r.err.endsWith("Vegeu sulcam --help.\n")) << r.err.toStdString();
    }
    // A window run with no display at all says so instead of letting the window system abort it.
    for (const QStringList &args : {QStringList{}, QStringList{"a.sulcam"}}) {
        // The cleared environment has no DISPLAY or WAYLAND_DISPLAY, so this holds even when the
        // tests are started from a desktop. Both ways of asking for the windows are tried, with a
        // file and without.
        const Result noDisplay = sulcam(args);
        EXPECT_EQ(noDisplay.status, 2);
        EXPECT_TRUE(noDisplay.err.startsWith(QString::fromUtf8("sulcam: no hi ha cap pantalla on obrir les finestres")))
            << noDisplay.err.toStdString();
    }
    const Result help = sulcam({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.startsWith("Ús: sulcam [FITXER]\n    sulcam --plan [--format text|json]")) << help.out.toStdString();
    // The short option is tried on the other executable, which must answer with its own name.
    const Result version = run(torn::testing::planorExe, {"-v"}, dir.path());
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "planor 1.0\n");
}

TEST_F(Cli, SheetPdfWithoutADisplay)
{
    write("ex.sulcam", sulcamJob(""));
    write("diag.sulcam", sulcamJob(R"(, "x4": "0,6")"));
    // The PDF and the JSON are asked for in one run. The second job is a diagnostic, which makes
    // the status 1 but must not stop the PDF from being written.
    const Result r = sulcam({"--plan", "--format", "json", "--sheet", "pla.pdf", "ex.sulcam", "diag.sulcam"});
    EXPECT_EQ(r.status, 1) << r.err.toStdString();
    QFile pdf(dir.filePath("pla.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    // Reading the pages back needs an outside tool. Without it the test is reported as skipped,
    // after the checks above have already run.
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed: the pages were not read back";
    QProcess text;
    text.start(pdftotext, {dir.filePath("pla.pdf"), "-"});
    text.waitForFinished();
    const QString pages = QString::fromUtf8(text.readAllStandardOutput());
    // pdftotext ends every page with a form feed, so two of them mean two pages: the diagnostic
    // has its page as well as the plan.
    EXPECT_EQ(pages.count(QLatin1Char('\f')), 2) << "one page per job";
    EXPECT_TRUE(pages.contains("2,09819"));
}

// Characters that reorder or break what a terminal shows are escaped like the C0 and C1 controls,
// in a field's text and in a job's name, read or not.
TEST_F(Cli, TextOutputEscapesBidirectionalControlsAndSeparators)
{
    struct Case {
        char16_t c;
        const char *escape;
    } cases[] = {{u'\u202A', "\\x202A"}, {u'\u202E', "\\x202E"}, {u'\u2066', "\\x2066"}, {u'\u2069', "\\x2069"},
                 {u'\u2028', "\\x2028"}, {u'\u2029', "\\x2029"}, {u'\x1B', "\\x1B"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.escape);
        const QString raw(QChar(c.c));
        // QJsonDocument does the quoting, since a control such as U+001B may not stand unescaped
        // in a JSON string. The next line takes off the outer braces and puts a comma in front,
        // the form sulcamJob expects.
        const QByteArray object = QJsonDocument(QJsonObject{{"x1", "1" + raw + "2"}}).toJson(QJsonDocument::Compact);
        const QByteArray field = ", " + object.mid(1).chopped(1);
        const QString job = write("a" + raw + "b.sulcam", sulcamJob(field.constData()));
        // The first job can be read and the second does not exist, so a name with the character
        // goes through both the normal sheet and the error.
        const Result r = sulcam({"--plan", job, "c" + raw + "d.sulcam"});
        EXPECT_EQ(r.status, 2) << "the second job does not exist";
        // Searched over the whole output, so the raw character may not slip through in any other
        // place that repeats the name or the field.
        EXPECT_FALSE(r.out.contains(raw)) << r.out.toStdString();
        const QString e = QString::fromLatin1(c.escape);
        EXPECT_TRUE(r.out.contains("Feina:        a" + e + "b.sulcam\n")) << r.out.toStdString();
        EXPECT_TRUE(r.out.contains("1" + e + "2")) << "the field's text";
        // For the missing job the name is printed twice, in the heading and inside the sentence,
        // and both must be escaped.
        EXPECT_TRUE(r.out.contains("Feina:        c" + e + "d.sulcam\nNO S'HA POGUT LLEGIR\n  El fitxer \"c" + e +
                                   "d.sulcam\" no existeix.\n"));
    }
}

} // namespace
