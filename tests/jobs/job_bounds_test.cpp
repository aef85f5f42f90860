// The bounds of a job file: every text fits a window's field whole, and a save replaces only a regular
// file, keeping its permission bits, owner and group, or writes a new one.
#include "job.h"
#include "job_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace torn;
using namespace torn::jobs;
using namespace torn::jobs::test;

namespace {

struct stat statOf(const QString &path)
{
    struct stat st {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st;
}

Job smallJob(const QString &x14 = QStringLiteral("190"))
{
    Job job;
    job.program = "sulcam";
    job.fields = {{"x14", x14}};
    return job;
}

TEST(JobBounds, ATextLongerThanAFieldHoldsIsRefusedWhole)
{
    // A field holds 32 767 UTF-16 units: a text at the limit passes, one more is refused, wherever it is.
    const QString atLimit(kMaxTextLength, QLatin1Char('1'));
    const QString past = atLimit + QLatin1Char('1');
    // Characters outside the BMP take two units each: the field would cut this one too.
    const QString pastInPairs = QString::fromUtf8("𝟏").repeated(kMaxTextLength / 2 + 1);
    struct Case {
        const char *tag;
        const ProgramInfo *program;
        QByteArray head, tail;
        QString text;
        const char *message; // nullptr: read
    };
    const QByteArray sulcamHead = R"({"program": "sulcam", "version": 1, )";
    const QByteArray planorHead = R"({"program": "planor", "version": 1, )";
    const Case cases[] = {
        {"a field at the limit", &sulcam(), sulcamHead + R"("fields": {"x14": ")", "\"}}", atLimit, nullptr},
        {"a field past it", &sulcam(), sulcamHead + R"("fields": {"x1": "5", "x14": ")", "\"}}", past,
         "El fitxer \"x.sulcam\" té a la casella x14 un text massa llarg: una casella no pot passar de 32767 "
         "caràcters."},
        {"a field past it in surrogate pairs", &sulcam(), sulcamHead + R"("fields": {"x2": ")", "\"}}",
         pastInPairs,
         "El fitxer \"x.sulcam\" té a la casella x2 un text massa llarg: una casella no pot passar de 32767 "
         "caràcters."},
        {"a dialog's field past it", &planor(), planorHead + R"("dialogs": {"Gruix1": {"Text1": ")", "\"}}}",
         past,
         "El fitxer \"x.sulcam\" té al camp Text1 de la finestra Gruix1 un text massa llarg: un camp no pot passar "
         "de 32767 caràcters."},
        {"a dialog's field at the limit", &sulcam(), sulcamHead + R"("dialogs": {"Altres": {"Text4": ")",
         "\"}}}", atLimit, nullptr},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("x.sulcam");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tag);
        writeFile(path, c.head + c.text.toUtf8() + c.tail);
        const ReadResult r = readJobFile(path, *c.program);
        if (!c.message) {
            ASSERT_TRUE(r.job) << r.error.toStdString();
            continue;
        }
        EXPECT_FALSE(r.job);
        EXPECT_EQ(r.error.toStdString(), c.message);
        // A line of standard input gets the same sentence under its own name.
        const ReadResult line = readJob(c.head + c.text.toUtf8() + c.tail, *c.program, "La línia 2 de l'entrada");
        EXPECT_EQ(line.error.toStdString(),
                  std::string(c.message).replace(0, std::string("El fitxer \"x.sulcam\"").size(),
                                                 "La línia 2 de l'entrada"));
    }
}

// What a save over an existing file keeps: the permission bits, and where the process may set them
// (root), the owner and the group.
TEST(JobBounds, AReplacedFileKeepsItsPermissionsOwnerAndGroup)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("feina.sulcam");
    const bool root = ::geteuid() == 0;
    for (const mode_t mode : {0600, 0640, 0664, 0604, 0755, 02660}) {
        SCOPED_TRACE(QString::number(mode, 8).toStdString());
        QFile::remove(path);
        QString error;
        ASSERT_TRUE(saveJobFile(path, smallJob(), &error)) << error.toStdString();
        const QByteArray encoded = QFile::encodeName(path);
        ASSERT_EQ(::chmod(encoded.constData(), mode), 0);
        const uid_t owner = root ? 65534 : ::geteuid();
        const gid_t group = root ? 65534 : ::getegid();
        if (root) {
            ASSERT_EQ(::chown(encoded.constData(), owner, group), 0);
            ASSERT_EQ(::chmod(encoded.constData(), mode), 0); // chown cleared the set-id bits
        }

        ASSERT_TRUE(saveJobFile(path, smallJob(QStringLiteral("200")), &error)) << error.toStdString();
        const struct stat st = statOf(path);
        EXPECT_EQ(st.st_mode & 07777, mode);
        EXPECT_EQ(st.st_uid, owner);
        EXPECT_EQ(st.st_gid, group);
        EXPECT_EQ(readJobFile(path, sulcam()).job->fields.at("x14"), "200");
    }
    if (!root)
        GTEST_SKIP() << "another owner can be kept only by root; the permission bits were checked";
}

// A desktop user marks a job read-only to keep it as it is: a save over it is refused, even for root, whom
// the directory would let replace it. "Desa com a…" still saves the work under another name.
TEST(JobBounds, AReadOnlyJobIsNotReplaced)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("plantilla.sulcam");
    QString error;
    ASSERT_TRUE(saveJobFile(path, smallJob(), &error));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    const QByteArray before = readAll(path);

    EXPECT_FALSE(saveJobFile(path, smallJob(QStringLiteral("200")), &error));
    EXPECT_EQ(error.toStdString(),
              "No s'ha pogut desar la feina al fitxer \"plantilla.sulcam\": el fitxer és només de lectura, i no ha "
              "canviat.");
    EXPECT_EQ(readAll(path), before);
    EXPECT_EQ(statOf(path).st_mode & 07777, 0444u);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"plantilla.sulcam"}) << "no temporary file left";
}

// A save writes a regular file or a new name; anything else at the target stays as it was, and nothing
// opens it (a pipe without a reader would block the window).
TEST(JobBounds, ASaveReplacesNothingButARegularFile)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("canonada.sulcam");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    // A reader that never blocks: were the pipe opened for writing, the test would not hang, and the
    // bytes would show here.
    const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const QString folder = dir.filePath("carpeta.sulcam");
    ASSERT_TRUE(QDir(dir.path()).mkdir("carpeta.sulcam"));
    const QString link = dir.filePath("enllac.sulcam");
    ASSERT_TRUE(QFile::link(fifo, link));
    QString device;
    if (::geteuid() == 0) {
        device = dir.filePath("nul.sulcam");
        ASSERT_EQ(::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 3)), 0);
    }

    struct Case {
        QString path;
        mode_t type;
        const char *message;
    };
    const Case cases[] = {
        {fifo, S_IFIFO,
         "No s'ha pogut desar la feina al fitxer \"canonada.sulcam\": no és un fitxer ordinari (és una canonada, un "
         "dispositiu o un sòcol), i no s'ha tocat."},
        {link, S_IFLNK,
         "No s'ha pogut desar la feina al fitxer \"enllac.sulcam\": no és un fitxer ordinari (és una canonada, un "
         "dispositiu o un sòcol), i no s'ha tocat."},
        {folder, S_IFDIR, "No s'ha pogut desar la feina al fitxer \"carpeta.sulcam\": és una carpeta."},
        {device, S_IFCHR,
         "No s'ha pogut desar la feina al fitxer \"nul.sulcam\": no és un fitxer ordinari (és una canonada, un "
         "dispositiu o un sòcol), i no s'ha tocat."},
    };
    for (const Case &c : cases) {
        if (c.path.isEmpty())
            continue;
        SCOPED_TRACE(c.path.toStdString());
        QString error;
        EXPECT_FALSE(saveJobFile(c.path, smallJob(), &error));
        EXPECT_EQ(error.toStdString(), c.message);
        EXPECT_EQ(statOf(c.path).st_mode & S_IFMT, c.type);
    }
    char byte;
    EXPECT_LE(::read(reader, &byte, 1), 0) << "the pipe was written to";
    ::close(reader);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot).size(),
              device.isEmpty() ? 2 : 3)
        << "no temporary file left";

    // A new name is written.
    QString error;
    EXPECT_TRUE(saveJobFile(dir.filePath("nova.sulcam"), smallJob(), &error)) << error.toStdString();
    EXPECT_EQ(statOf(dir.filePath("nova.sulcam")).st_mode & S_IFMT, S_IFREG);
}

} // namespace
