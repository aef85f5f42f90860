// The library on the command line, run as a script runs it: each JSON line and each text sheet names
// the entries a job copied and what is stale, a library that cannot be read is only a warning, and
// import and export merge by identifier.
#include "job_library.h"
#include "grooving_program.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include "test_paths.h"

using namespace torn;

namespace {

struct Result {
    int status = -1;
    QByteArray out, err;
};

class LibraryCli : public ::testing::Test {
protected:
    QTemporaryDir dir;

    // The user's library lives under this test's own folder.
    Result run(const char *exe, const QStringList &args, const QByteArray &input = {})
    {
        QProcess p;
        QProcessEnvironment env;
        env.insert("HOME", dir.path());
        env.insert("XDG_DATA_HOME", dir.filePath("data"));
        env.insert("LC_ALL", "C.UTF-8");
        p.setProcessEnvironment(env);
        p.start(QString::fromUtf8(exe), args);
        p.write(input);
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(60000));
        return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
    }
    QString file(const char *name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(QString::fromUtf8(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }
    QString userLibrary() const { return dir.filePath("data/torneig/biblioteca.json"); }
};

const QByteArray kId = "0b5e7e8a-58b4-4c5e-9a43-2d1f0c6a7d11";

QByteArray libraryWith(const QByteArray &akmax, const QByteArray &id = kId, const QByteArray &name = "ranurador 3 mm")
{
    return "{\"version\": 1, \"entries\": [{\"id\": \"" + id + "\", \"kind\": \"eina\", \"name\": \"" + name +
           "\", \"programs\": [\"sulcam\"], \"values\": {\"akmax\": \"" + akmax + "\", \"fkmax\": \"0,3\"}}]}";
}

// The worked example with its tool copied from the entry.
QByteArray job(bool withLibrary)
{
    QByteArray j = "{\"program\": \"sulcam\", \"version\": 1, \"fields\": {\"x1\": \"100000\", \"x2\": \"0,2\", "
                   "\"x3\": \"100000\", \"x4\": \"1E-10\", \"x8\": \"5\", \"x9\": \"0,3\", \"x23\": \"1000\"}";
    if (withLibrary)
        j += ", \"library\": {\"eina\": {\"id\": \"" + kId + "\", \"name\": \"ranurador 3 mm\", \"hash\": \"" +
             library::valuesHash({{"akmax", "5"}, {"fkmax", "0,3"}}).toLatin1() + "\"}}";
    return j + "}";
}

QJsonObject line(const QByteArray &out, int n = 0)
{
    return QJsonDocument::fromJson(out.split('\n').at(n)).object();
}

TEST_F(LibraryCli, EachJsonLineAndSheetNamesTheEntriesAndWhatIsStale)
{
    const QString lib = file("b.json", libraryWith("5"));
    const QString jobFile = file("feina.sulcam", job(true));
    Result r = run(torn::testing::sulcamExe, {"--plan", "--format", "json", "--library", lib, jobFile});
    EXPECT_EQ(r.status, 0) << r.err.constData();
    EXPECT_EQ(r.err, "");
    const QJsonObject eina = line(r.out)["library"].toObject()["eina"].toObject();
    EXPECT_EQ(eina["id"].toString(), QString::fromLatin1(kId));
    EXPECT_EQ(eina["name"].toString(), "ranurador 3 mm");
    EXPECT_EQ(eina["found"], QJsonValue(true));
    EXPECT_EQ(eina["stale"].toArray(), QJsonArray());

    // The entry edited: the line says which fields are stale; the plan stays the job's.
    file("b.json", libraryWith("4"));
    const Result stale = run(torn::testing::sulcamExe, {"--plan", "--format", "json", "--library", lib, jobFile});
    EXPECT_EQ(line(stale.out)["library"].toObject()["eina"].toObject()["stale"].toArray(), QJsonArray({"x8"}));
    QJsonObject a = line(r.out), b = line(stale.out);
    a.remove("library");
    b.remove("library");
    EXPECT_EQ(a, b);

    const Result text = run(torn::testing::sulcamExe, {"--plan", "--library", lib, jobFile});
    EXPECT_TRUE(text.out.contains("\nBIBLIOTECA\n  Eina: ranurador 3 mm (biblioteca), desactualitzada: akmax\n"))
        << text.out.constData();

    // Deleted from the library: named all the same, not found.
    file("b.json", libraryWith("5", "1b5e7e8a-58b4-4c5e-9a43-2d1f0c6a7d11"));
    const Result gone = run(torn::testing::sulcamExe, {"--plan", "--format", "json", "--library", lib, jobFile});
    EXPECT_EQ(line(gone.out)["library"].toObject()["eina"].toObject()["found"], QJsonValue(false));
    EXPECT_TRUE(run(torn::testing::sulcamExe, {"--plan", "--library", lib, jobFile})
                    .out.contains("  Eina: ranurador 3 mm (ja no és a la biblioteca)\n"));

    // A batch on standard input: only the lines of jobs that copied an entry gain the member, and a
    // job without it is written to the byte as without --library.
    const Result batch =
        run(torn::testing::sulcamExe, {"--plan", "--format", "json", "--library", lib, "-"}, job(false) + "\n" + job(true) + "\n");
    EXPECT_EQ(batch.status, 0);
    EXPECT_FALSE(line(batch.out, 0).contains("library"));
    EXPECT_TRUE(line(batch.out, 1).contains("library"));
    const Result without = run(torn::testing::sulcamExe, {"--plan", "--format", "json", "-"}, job(false) + "\n");
    EXPECT_EQ(batch.out.split('\n').at(0), without.out.split('\n').at(0));
}

TEST_F(LibraryCli, ALibraryThatCannotBeReadIsAWarningNotAFailure)
{
    const QString jobFile = file("feina.sulcam", job(true));
    const struct {
        QStringList library;
        const char *warning; // "" for none
        const char *found;   // the JSON's "found"
    } cases[] = {
        {{}, "", "false"}, // a new user's library: empty, not missed
        {{"--library", dir.filePath("cap.json")}, "La biblioteca \"cap.json\" no existeix", "null"},
        {{"--library", file("dolenta.json", "{\"version\": 1, \"entries\": [")}, "no és JSON vàlid", "null"},
        {{"--library", file("eines.json", "{\"version\": 1, \"entries\": [{\"id\": \"" + kId +
                                              "\", \"kind\": \"eines\", \"name\": \"a\", \"values\": {}}]}")},
         "mena desconeguda", "null"},
        {{"--library", dir.path()}, "és una carpeta", "null"},
    };
    for (const auto &c : cases) {
        const Result r = run(torn::testing::sulcamExe, QStringList{"--plan", "--format", "json"} + c.library + QStringList{jobFile});
        EXPECT_EQ(r.status, 0) << c.warning << r.err.constData();
        EXPECT_EQ(line(r.out)["library"].toObject()["eina"].toObject()["found"].toVariant().toString(),
                  QString::fromLatin1(c.found).replace("null", ""))
            << c.warning;
        if (*c.warning) {
            EXPECT_TRUE(r.err.startsWith("sulcam: avís: La biblioteca ")) << r.err.constData();
            EXPECT_TRUE(r.err.contains(c.warning)) << r.err.constData();
            EXPECT_TRUE(r.err.endsWith("; les feines es planifiquen igualment amb els seus valors.\n")) << r.err.constData();
        } else {
            EXPECT_EQ(r.err, "");
        }
    }
    const Result usage = run(torn::testing::sulcamExe, {"--library", "x.json"});
    EXPECT_EQ(usage.status, 2);
    EXPECT_TRUE(usage.err.startsWith("sulcam: --library només serveix amb --plan.")) << usage.err.constData();
}

TEST_F(LibraryCli, ImportMergesByIdentifierAndExportKeepsEveryField)
{
    const QString shared = file("compartida.json", libraryWith("5"));
    Result r = run(torn::testing::sulcamExe, {"--import-library", shared});
    EXPECT_EQ(r.status, 0) << r.err.constData();
    EXPECT_EQ(r.out, "De \"compartida.json\" s'han afegit a la biblioteca 1 entrada (0 ja hi eren).\n");
    // A second import, from the other program, duplicates nothing.
    r = run(torn::testing::planorExe, {"--import-library", shared});
    EXPECT_EQ(r.out, "De \"compartida.json\" s'han afegit a la biblioteca 0 entrades (1 ja hi era).\n");

    // The same name under another identifier is kept and marked, never merged by name.
    const QString other = file("altre.json", libraryWith("6", "1b5e7e8a-58b4-4c5e-9a43-2d1f0c6a7d11"));
    r = run(torn::testing::sulcamExe, {"--import-library", other});
    EXPECT_EQ(r.status, 0);
    library::ReadResult now = library::readLibraryFile(userLibrary());
    ASSERT_TRUE(now.library) << now.error.toStdString();
    ASSERT_EQ(now.library->entries.size(), 2u);
    EXPECT_EQ(now.library->find("1b5e7e8a-58b4-4c5e-9a43-2d1f0c6a7d11")->origin, "altre.json");
    EXPECT_EQ(now.library->find(QString::fromLatin1(kId))->origin, "");

    // A conflicting edit of the same identifier: kept as it is here unless asked for the file's.
    const QString edited = file("editada.json", libraryWith("4"));
    r = run(torn::testing::sulcamExe, {"--import-library", edited});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.out.contains("s'han deixat com eren: ranurador 3 mm (per prendre les del fitxer, torneu-hi amb "
                               "--take-imported).\n"))
        << r.out.constData();
    EXPECT_EQ(library::readLibraryFile(userLibrary()).library->find(QString::fromLatin1(kId))->values.at("akmax"), "5");
    r = run(torn::testing::sulcamExe, {"--import-library", edited, "--take-imported"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(library::readLibraryFile(userLibrary()).library->find(QString::fromLatin1(kId))->values.at("akmax"), "4");

    // Export by name takes every entry of that name, with every field; the file reads back whole.
    const QString out = dir.filePath("exportada.json");
    r = run(torn::testing::sulcamExe, {"--export-library", out, "ranurador 3 mm"});
    EXPECT_EQ(r.status, 0) << r.err.constData();
    const library::ReadResult exported = library::readLibraryFile(out);
    ASSERT_TRUE(exported.library) << exported.error.toStdString();
    EXPECT_EQ(exported.library->entries.size(), 2u);
    for (const library::Entry &e : exported.library->entries)
        EXPECT_EQ(e, *library::readLibraryFile(userLibrary()).library->find(e.id));

    // What an export or an import may not do, each refused with its sentence and nothing touched.
    const QString jobFile = file("feina.sulcam", job(false));
    const struct {
        QStringList args;
        const char *says;
    } refused[] = {
        {{"--export-library", jobFile}, "ja hi ha un fitxer que no és una biblioteca, i no se substitueix"},
        {{"--export-library", userLibrary()}, "és la mateixa biblioteca"},
        {{"--export-library", out, "cap"}, "no té cap entrada amb el nom o l'identificador \"cap\""},
        {{"--import-library", jobFile}, "La biblioteca \"feina.sulcam\""},
        {{"--import-library", dir.filePath("cap.json")}, "no existeix"},
        {{"--import-library", shared, "--plan"}, "no planifica"},
        {{"--import-library", shared, "--export-library", out}, "no van junts"},
    };
    QFile lib(userLibrary());
    ASSERT_TRUE(lib.open(QIODevice::ReadOnly));
    const QByteArray libBytes = lib.readAll();
    QFile jf(jobFile);
    ASSERT_TRUE(jf.open(QIODevice::ReadOnly));
    const QByteArray jobBytes = jf.readAll();
    for (const auto &c : refused) {
        const Result bad = run(torn::testing::sulcamExe, c.args);
        EXPECT_EQ(bad.status, 2) << c.says;
        EXPECT_TRUE(bad.err.contains(c.says)) << c.says << ": " << bad.err.constData();
        EXPECT_EQ(bad.out, "");
    }
    QFile lib2(userLibrary()), jf2(jobFile);
    ASSERT_TRUE(lib2.open(QIODevice::ReadOnly) && jf2.open(QIODevice::ReadOnly));
    EXPECT_EQ(lib2.readAll(), libBytes);
    EXPECT_EQ(jf2.readAll(), jobBytes);
}

// A disk too full for the library (the size limit of the process): one sentence that says whether a
// library was there, exit 2, and the library as it was, or none.
TEST_F(LibraryCli, AFullDiskLeavesTheLibraryAsItWas)
{
    // Entries longer than the limit; the lock file (a process number and a host name) stays within it.
    const QByteArray longName = "ranurador " + QByteArray(400, 'x');
    const QString shared = file("compartida.json", libraryWith("5", kId, longName));
    const QString limit = QStringLiteral("--fsize=200");
    Result r = run("/usr/bin/prlimit", {limit, torn::testing::sulcamExe, "--import-library", shared});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains("No s'ha pogut desar la biblioteca \"biblioteca.json\": ")) << r.err.constData();
    EXPECT_TRUE(r.err.endsWith(", i no s'ha creat cap fitxer.\n")) << r.err.constData();
    EXPECT_FALSE(QFileInfo::exists(userLibrary()));

    ASSERT_EQ(run(torn::testing::sulcamExe, {"--import-library", shared}).status, 0);
    QFile lib(userLibrary());
    ASSERT_TRUE(lib.open(QIODevice::ReadOnly));
    const QByteArray before = lib.readAll();
    lib.close();
    const QString other = file("altre.json", libraryWith("6", "1b5e7e8a-58b4-4c5e-9a43-2d1f0c6a7d11", longName));
    r = run("/usr/bin/prlimit", {limit, torn::testing::sulcamExe, "--import-library", other});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.endsWith(", i el fitxer que hi havia no ha canviat.\n")) << r.err.constData();
    ASSERT_TRUE(lib.open(QIODevice::ReadOnly));
    EXPECT_EQ(lib.readAll(), before);
}

} // namespace
