// The command line as a hostile script meets it: the real executables under `env -i /bin/sh -c`,
// each case one script. Whatever fails ends in one Catalan sentence on stderr and a non-zero status;
// no job and no file already there is replaced, nothing is left behind, and a stuck input or output
// neither hangs the batch nor hides the results already finished.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "test_paths.h"

#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <memory>

#include <csignal>

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray kJob = R"({"program": "sulcam", "version": 1, "fields": {"x1": "100000", "x2": "0,2", "x3": "100000", )"
                        R"("x4": "1E-10", "x8": "5", "x9": "0,3", "x23": "1000"}})";
const QByteArray kOldPdf = "%PDF-1.4\n% a sheet printed yesterday\n";

struct Result {
    int status = -1;
    QString out, err;
};

// `script` runs with $0 set to sulcam and the folder as its working directory.
Result shell(const QString &dir, const QString &script)
{
    // Whatever started the tests (ctest, make's job server) may have left descriptors open that the
    // scripts would inherit; a case that limits the descriptors counts on none.
    for (int fd = 3; fd < 1024; ++fd)
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start(QStringLiteral("/usr/bin/env"), {"-i", "/bin/sh", "-c", script, QString::fromUtf8(torn::testing::sulcamExe)});
    p.closeWriteChannel();
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// The files of a folder by the bytes of their names: each one's type and, for a regular file, its
// bytes. A FIFO is never opened.
using Snapshot = std::map<QByteArray, QByteArray>;
Snapshot snapshot(const QString &dir)
{
    Snapshot files;
    const QByteArray root = QFile::encodeName(dir) + '/';
    DIR *d = ::opendir(root.constData());
    if (!d)
        return files;
    while (const dirent *e = ::readdir(d)) {
        const QByteArray name = e->d_name, path = root + name;
        struct stat info;
        if (name == "." || name == ".." || ::lstat(path.constData(), &info) != 0)
            continue;
        QByteArray &entry = files[name];
        entry = S_ISREG(info.st_mode)    ? "file "
                : S_ISDIR(info.st_mode)  ? "folder"
                : S_ISFIFO(info.st_mode) ? "fifo"
                                         : "other";
        const int fd = S_ISREG(info.st_mode) ? ::open(path.constData(), O_RDONLY) : -1;
        char buffer[4096];
        for (ssize_t got; fd >= 0 && (got = ::read(fd, buffer, sizeof buffer)) > 0;)
            entry.append(buffer, got);
        if (fd >= 0)
            ::close(fd);
    }
    ::closedir(d);
    return files;
}

// A fresh folder for each case: a job, a job of the other program, an old PDF, a job line with a
// key twice, a folder and a FIFO named like jobs, and the job once more under a name that is not
// UTF-8 (Latin-1 "café").
std::unique_ptr<QTemporaryDir> fixture()
{
    auto dir = std::make_unique<QTemporaryDir>();
    const QByteArray root = QFile::encodeName(dir->path()) + '/';
    auto put = [&](const QByteArray &name, const QByteArray &bytes) {
        const int fd = ::open((root + name).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        EXPECT_EQ(::write(fd, bytes.constData(), std::size_t(bytes.size())), bytes.size()) << name.constData();
        ::close(fd);
    };
    put("ex.sulcam", kJob);
    put("other.sulcam", R"({"program": "planor", "version": 1})");
    put("old.pdf", kOldPdf);
    put("twice.jsonl", R"({"program": "sulcam", "version": 1, "fields": {"x2": 5, "x2": "0,2"}})");
    put("caf\xe9.sulcam", kJob);
    EXPECT_EQ(::mkdir((root + "folder.sulcam").constData(), 0755), 0);
    EXPECT_EQ(::mkfifo((root + "fifo.sulcam").constData(), 0644), 0);
    return dir;
}

TEST(CliFailures, EachFailureIsOneCatalanSentenceAndChangesNothing)
{
    const QString pdfRefused = "sulcam: No s'ha escrit el PDF ";
    struct Case {
        const char *tag;
        const char *script;
        int status;
        QString err;               // the whole of standard error
        QStringList out;           // what standard output holds
        QStringList created = {};  // the files the run may add; every other one stays as it was
        bool asRootToo = true;     // root may write anywhere: a permission case means nothing then
    } cases[] = {
        // --sheet naming an input.
        {"--sheet names a job being planned", R"("$0" --plan --sheet ex.sulcam ex.sulcam)", 2,
         pdfRefused + "\"ex.sulcam\": és la feina \"ex.sulcam\", i el PDF la substituiria; doneu un nom al PDF.\n", {}},
        {"--sheet names a job through a hard link", R"(ln ex.sulcam link.pdf && "$0" --plan --sheet link.pdf ex.sulcam)",
         2, pdfRefused + "\"link.pdf\": és la feina \"ex.sulcam\", i el PDF la substituiria; doneu un nom al PDF.\n", {},
         {"link.pdf"}},
        {"--sheet takes the first of *.sulcam", R"("$0" --plan --sheet ex.sulcam other.sulcam)", 2,
         pdfRefused + "\"ex.sulcam\": ja hi ha un fitxer amb aquest nom que no és un PDF, i no se substitueix; doneu un "
                      "nom nou al PDF.\n",
         {}},
        {"--sheet names the file standard input comes from", R"("$0" --plan --sheet old.pdf - < old.pdf)", 2,
         pdfRefused + "\"old.pdf\": és el fitxer d'on es llegeix l'entrada estàndard, i el PDF el substituiria.\n", {}},
        // No page, no PDF.
        {"no job could be read: the old PDF stays", R"("$0" --plan --sheet old.pdf other.sulcam cap.sulcam)", 2,
         pdfRefused + "\"old.pdf\": no s'ha pogut llegir cap feina.\n", {"NO S'HA POGUT LLEGIR"}},
        {"no job could be read: no new PDF", R"("$0" --plan --sheet nou.pdf other.sulcam)", 2,
         pdfRefused + "\"nou.pdf\": no s'ha pogut llegir cap feina.\n", {"NO S'HA POGUT LLEGIR"}},
        // Only a regular file or a new name.
        {"--sheet to a FIFO", R"(timeout 20 "$0" --plan --sheet fifo.sulcam ex.sulcam)", 2,
         pdfRefused + "\"fifo.sulcam\": no és un fitxer normal (és una cua, un dispositiu o un sòcol), i el PDF només "
                      "substitueix un fitxer normal.\n",
         {}},
        {"--sheet to a folder", R"("$0" --plan --sheet folder.sulcam ex.sulcam)", 2,
         pdfRefused + "\"folder.sulcam\": és una carpeta.\n", {}},
        // A job that is not a regular file is refused without waiting on it; the others are planned.
        {"a FIFO, a device and a folder among the jobs",
         R"(timeout 20 "$0" --plan --format json ex.sulcam fifo.sulcam /dev/zero folder.sulcam ex.sulcam)", 2, "",
         {R"("job": "ex.sulcam", "program": "sulcam", "outcome": "plan")",
          R"("message": "El fitxer \"fifo.sulcam\" és una cua (FIFO), no una feina.")",
          R"("message": "El fitxer \"zero\" és un dispositiu, no una feina.")",
          R"("message": "El fitxer \"folder.sulcam\" és una carpeta, no una feina.")"}},
        {"a slow input does not hide the results already planned",
         R"((cat ex.sulcam; echo; sleep 6) | timeout 3 "$0" --plan --format json -)", 124, "",
         {R"("job": "-:1", "program": "sulcam", "outcome": "plan")"}},
        // Standard output.
        {"a full disk", R"("$0" --plan ex.sulcam > /dev/full)", 2,
         "sulcam: No s'ha pogut escriure la sortida estàndard: el disc és ple.\n", {}},
        {"a closed standard output", R"("$0" --plan --format json ex.sulcam >&-)", 2,
         "sulcam: No s'ha pogut escriure la sortida estàndard: no està oberta.\n", {}},
        {"a reader that went away",
         R"(mkfifo pipe && exec 3<>pipe 4>pipe 3<&- && rm pipe && "$0" --plan ex.sulcam >&4)", 2,
         "sulcam: No s'ha pogut escriure la sortida estàndard: el programa que la llegia ja l'ha tancada.\n", {}},
        {"standard output that reaches the file size limit",
         R"(for i in 1 2 3 4 5 6 7 8; do cat ex.sulcam; echo; done > many && (ulimit -f 1 && "$0" --plan --format json - < many > out.json); s=$?; rm many out.json; exit $s)",
         2, "sulcam: No s'ha pogut escriure la sortida estàndard: el fitxer passaria de la mida més gran permesa.\n", {}},
        {"--version to a full disk", R"("$0" --version > /dev/full)", 2,
         "sulcam: No s'ha pogut escriure la sortida estàndard: el disc és ple.\n", {}},
        {"a closed standard output with --sheet: the PDF is not written either",
         R"("$0" --plan --sheet nou.pdf ex.sulcam >&-)", 2,
         "sulcam: No s'ha pogut escriure la sortida estàndard: no està oberta.\n", {}},
        // Standard input.
        {"a closed standard input", R"("$0" --plan - <&-)", 2,
         "sulcam: No s'ha pogut llegir l'entrada estàndard: no està oberta; les feines que no s'han llegit no s'han "
         "planificat.\n",
         {}},
        {"a folder as standard input", R"("$0" --plan --format json ex.sulcam - < folder.sulcam)", 2,
         "sulcam: No s'ha pogut llegir l'entrada estàndard: és una carpeta; les feines que no s'han llegit no s'han "
         "planificat.\n",
         {R"("job": "ex.sulcam", "program": "sulcam", "outcome": "plan")"}},
        // Keys once.
        {"a duplicate key", R"("$0" --plan --format json - < twice.jsonl)", 2, "",
         {R"("message": "La línia 1 de l'entrada conté dues vegades la clau \"x2\".")"}},
        // Names that are not UTF-8: read by their bytes; a PDF under such a name is refused, not renamed.
        {"a job whose name is not UTF-8", R"sh("$0" --plan --format json "$(printf 'caf\351.sulcam')")sh", 0, "",
         {QString::fromUtf8(R"({"job": "caf)" "\xef\xbf\xbd" R"(.sulcam", "program": "sulcam", "outcome": "plan")")}},
        {"a PDF whose name is not UTF-8", R"sh("$0" --plan --sheet "$(printf 'caf\351.pdf')" ex.sulcam)sh", 2,
         pdfRefused + QString::fromUtf8("\"caf\xef\xbf\xbd.pdf\": el nom no és UTF-8 vàlid, i el PDF tindria un altre "
                                        "nom; doneu-li un nom en UTF-8.\n"),
         {}},
        // The common causes, in Catalan.
        {"no such folder", R"("$0" --plan --sheet cap/pla.pdf ex.sulcam)", 2,
         pdfRefused + "\"cap/pla.pdf\": la carpeta \"cap\" no existeix.\n", {}},
        {"a folder without permission",
         R"(mkdir tancada && chmod 555 tancada && "$0" --plan --sheet tancada/pla.pdf ex.sulcam)", 2,
         pdfRefused + "\"tancada/pla.pdf\": no es pot escriure a la carpeta \"tancada\": no hi teniu permís.\n", {},
         {"tancada"}, false},
        {"a read-only PDF, for root too", R"(chmod 444 old.pdf && "$0" --plan --sheet old.pdf ex.sulcam)", 2,
         pdfRefused + "\"old.pdf\": el fitxer és només de lectura, i no se substitueix.\n", {}},
        {"a PDF that cannot be written whole leaves the old one and no temporary file",
         R"(ulimit -f 16 && "$0" --plan --sheet old.pdf ex.sulcam ex.sulcam)", 2,
         "sulcam: No s'ha pogut escriure el fitxer \"old.pdf\": el fitxer passaria de la mida més gran permesa, i el "
         "fitxer que hi havia no ha canviat.\n",
         {"PLA DE PASSADES"}},
        {"a new PDF that fails half-way: every job still planned, and no file",
         R"(for i in 1 2 3 4 5 6 7 8; do cat ex.sulcam; echo; done > many && (ulimit -f 60 && "$0" --plan --format json --sheet nou.pdf - < many); s=$?; rm many; exit $s)",
         2, "sulcam: No s'ha pogut crear el fitxer \"nou.pdf\": el fitxer passaria de la mida més gran permesa.\n",
         {R"({"job": "-:1", "program": "sulcam", "outcome": "plan")", R"({"job": "-:8", "program": "sulcam", "outcome": "plan")"}},
        // Limits that would otherwise end in Qt's or the C library's English.
        {"too few files may be open for the PDF", R"(ulimit -n 4 && "$0" --plan --sheet old.pdf ex.sulcam)", 2,
         "sulcam: el sistema només deixa obrir 4 fitxers alhora (ulimit -n), i el PDF en necessita almenys 16.\n", {}},
        {"too few files may be open to read a job",
         R"(ulimit -n 4 && "$0" --plan --format json ex.sulcam)", 2, "",
         {R"("message": "No s'ha pogut llegir el fitxer \"ex.sulcam\": hi ha massa fitxers oberts alhora.")"}},
        // A normal run says nothing on stderr, and leaves no runtime folder behind.
        {"a normal --sheet run",
         R"(mkdir tmp && TMPDIR="$PWD/tmp" "$0" --plan --sheet old.pdf ex.sulcam && rmdir tmp)", 0, "",
         {"PLA DE PASSADES"}, {"old.pdf"}},
    };
    const bool root = ::geteuid() == 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tag);
        if (root && !c.asRootToo)
            continue;
#if defined(__SANITIZE_ADDRESS__)
        // The sanitizers' own checks open files (/proc/self/maps) and misreport under so low a limit;
        // the normal build runs these cases.
        if (QByteArray(c.script).contains("ulimit -n"))
            continue;
#endif
        const auto dir = fixture();
        Snapshot before = snapshot(dir->path());
        const Result r = shell(dir->path(), QString::fromUtf8(c.script));
        EXPECT_EQ(r.status, c.status) << r.err.toStdString();
        EXPECT_EQ(r.err.toStdString(), c.err.toStdString());
        if (c.out.isEmpty()) {
            EXPECT_EQ(r.out.toStdString(), "");
        }
        for (const QString &part : c.out)
            EXPECT_TRUE(r.out.contains(part)) << part.toStdString() << "\nin:\n" << r.out.left(2000).toStdString();
        Snapshot after = snapshot(dir->path());
        for (const QString &name : c.created) {
            const QByteArray made = after[QFile::encodeName(name)];
            if (name.endsWith(".pdf") && c.status == 0) {
                EXPECT_TRUE(made.startsWith("file %PDF-") && made != "file " + kOldPdf) << name.toStdString();
            }
            before.erase(QFile::encodeName(name));
            after.erase(QFile::encodeName(name));
        }
        EXPECT_TRUE(after == before) << "a file changed, appeared or went away";
        // QTemporaryDir removes by decoded names: the one that is not UTF-8 goes by its bytes.
        QProcess::execute("/bin/chmod", {"-R", "u+rwx", dir->path()});
        ::unlink(QFile::encodeName(dir->path()) + "/caf\xe9.sulcam");
    }
}

// The PDF is written as its pages are painted: ten times the jobs, about the same memory.
TEST(CliFailures, SheetMemoryStaysFlatAsPagesAreAdded)
{
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer holds freed memory in quarantine, so the peak grows with every allocation made
    // and says nothing of what the program keeps; the normal build measures it.
    GTEST_SKIP() << "peak memory is not the program's own under AddressSanitizer";
#endif
    const QTemporaryDir dir;
    auto peakKiB = [&](int jobs) {
        QByteArray lines;
        for (int i = 0; i < jobs; ++i)
            lines += kJob + '\n';
        QProcess p;
        p.setWorkingDirectory(dir.path());
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(QStringLiteral("/usr/bin/env"), {"-i", torn::testing::sulcamExe, "--plan", "--format", "json", "--sheet", "pla.pdf", "-"});
        p.write(lines);
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(600000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        // The largest child so far: the small run goes first, so a larger figure is the large run's.
        rusage usage{};
        getrusage(RUSAGE_CHILDREN, &usage);
        return usage.ru_maxrss;
    };
    const long small = peakKiB(100);
    const long large = peakKiB(1000);
    EXPECT_LT(large - small, 4 * 1024) << "KiB: " << small << " for 100 jobs, " << large << " for 1000";
    std::cout << "peak KiB: " << small << " for 100 jobs, " << large << " for 1000\n";
}

// Less memory than a sheet needs is said before Qt's PDF writer runs short of it half-way.
TEST(CliFailures, TooLittleMemoryForTheSheetIsOneSentence)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than any such limit allows";
#endif
    const auto dir = fixture();
    const Snapshot before = snapshot(dir->path());
    const Result r = shell(dir->path(), R"(ulimit -v 100000 && "$0" --plan --sheet old.pdf ex.sulcam)");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.toStdString(), "sulcam: el sistema només deixa fer servir 97 MiB de memòria (ulimit -v), i el PDF "
                                   "en necessita almenys 192.\n");
    EXPECT_TRUE(snapshot(dir->path()) == before);
    // A soft limit the hard one allows to raise is raised, and the sheet is written.
    const Result raised = shell(dir->path(), R"(ulimit -S -v 100000 && "$0" --plan --sheet old.pdf ex.sulcam)");
    EXPECT_EQ(raised.status, 0) << raised.err.toStdString();
    EXPECT_TRUE(snapshot(dir->path())["old.pdf"].startsWith("file %PDF-"));
    ::unlink(QFile::encodeName(dir->path()) + "/caf\xe9.sulcam");
}

// The new PDF takes the old one's permission bits and, where the process may set them, its owner and group.
TEST(CliFailures, AReplacedPdfKeepsItsModeOwnerAndGroup)
{
    const auto dir = fixture();
    const QByteArray pdf = QFile::encodeName(dir->path()) + "/old.pdf";
    ASSERT_EQ(::chmod(pdf.constData(), 0640), 0);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(pdf.constData(), 65534, 65534), 0);
    }
    struct stat before {};
    ASSERT_EQ(::stat(pdf.constData(), &before), 0);
    const Result r = shell(dir->path(), R"("$0" --plan --sheet old.pdf ex.sulcam)");
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    struct stat after {};
    ASSERT_EQ(::stat(pdf.constData(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino) << "a new file took the old one's place";
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_TRUE(snapshot(dir->path())["old.pdf"].startsWith("file %PDF-"));
    ::unlink(QFile::encodeName(dir->path()) + "/caf\xe9.sulcam");
}

// What stands at the target is checked again before the PDF takes its place: a job saved under the
// PDF's name while a batch ran is not replaced.
TEST(CliFailures, AJobSavedUnderThePdfsNameDuringTheBatchStays)
{
    const auto dir = fixture();
    const Result r = shell(dir->path(), R"((cat ex.sulcam; echo; sleep 3; cat ex.sulcam; echo) | "$0" --plan --sheet late.pdf - > /dev/null &
sleep 1; cp ex.sulcam late.pdf; wait $!)");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.toStdString(), "sulcam: No s'ha escrit el PDF \"late.pdf\": ja hi ha un fitxer amb aquest nom que no "
                                   "és un PDF, i no se substitueix; doneu un nom nou al PDF.\n");
    Snapshot after = snapshot(dir->path());
    EXPECT_EQ(after["late.pdf"], "file " + kJob);
    for (const auto &[name, entry] : after)
        EXPECT_FALSE(name.startsWith("late.pdf.")) << "a temporary file was left: " << name.constData();
    ::unlink(QFile::encodeName(dir->path()) + "/caf\xe9.sulcam");
}

// A run stopped by a signal while it writes the PDF leaves the old PDF and no temporary file. The pages
// always go to a named temporary file beside the target (there is no unnamed one to fall back from),
// so this is what a file system without O_TMPFILE meets too.
TEST(CliFailures, AStoppedSheetLeavesNoTemporaryFile)
{
    // SIGABRT stands for a crash: Qt's PDF writer goes on after an allocation it could not make.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGABRT}) {
        SCOPED_TRACE(signal);
        const auto dir = fixture();
        const Snapshot before = snapshot(dir->path());
        QProcess p;
        p.setWorkingDirectory(dir->path());
        p.start(QStringLiteral("/usr/bin/env"), {"-i", torn::testing::sulcamExe, "--plan", "--sheet", "old.pdf", "-"});
        ASSERT_TRUE(p.waitForStarted());
        p.setStandardOutputFile(QProcess::nullDevice());
        // A page, and then the input stays open: the batch waits with its temporary file there.
        p.write(kJob + '\n');
        bool temporary = false;
        for (int i = 0; i < 400 && !temporary; ++i) {
            QThread::msleep(50);
            for (const auto &[name, entry] : snapshot(dir->path()))
                temporary = temporary || name.startsWith("old.pdf.");
        }
        EXPECT_TRUE(temporary) << "the temporary file never appeared";
        ::kill(pid_t(p.processId()), signal);
        EXPECT_TRUE(p.waitForFinished(20000));
        EXPECT_EQ(p.exitStatus(), QProcess::CrashExit) << "stopped by the signal, as it asked";
        EXPECT_TRUE(snapshot(dir->path()) == before) << "the old PDF changed or a temporary file was left";
        ::unlink(QFile::encodeName(dir->path()) + "/caf\xe9.sulcam");
    }
}

} // namespace
