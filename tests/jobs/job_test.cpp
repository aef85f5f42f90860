// Job files: what is written reads back the same, a bad file is refused whole with one clear
// sentence, and a save that cannot finish leaves the old file as it was.
#include "job.h"
#include "job_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using namespace torn;
using namespace torn::jobs;
using namespace torn::jobs::test;

namespace {

// Takes jobs through writeJob and readJob in memory, and through saveJobFile and readJobFile on
// disk, comparing whole jobs, whole file texts and whole error sentences. fullGroovingJob fills
// every sulcam field; the round trip must return it unchanged, and the interrupted save uses it as
// content that outgrows the limit. The refusals run from one table through a single path,
// rewritten for each case. FileSizeLimit affects the whole process while it lives, so it stays in
// a small block around one save. Sentences are matched word for word, so rewording one in the code
// under test means changing it here too.
Job fullGroovingJob()
{
    Job job;
    job.program = "sulcam";
    // Each text starts with its field's own name, so two swapped fields would show. The tail adds
    // what a writer must encode or escape: letters outside ASCII, a tab, a quote and a backslash.
    for (const FieldInfo &f : sulcam().fields)
        job.fields[QString::fromLatin1(f.name)] = QString::fromUtf8(f.name) + QStringLiteral(" «ç»\t\"\\");
    job.fields["x14"] = "abc"; // loads as typed; CÀLCUL refuses it later
    job.clamping = "doble";
    // The empty Text2 must come back as an entry with an empty text, not vanish.
    job.dialogs["Maquina"] = {{"Text1", "5"}, {"Text2", ""}, {"Text3", "0,05"}};
    job.dialogs["Inercia"] = {{"option", "Option4"}, {"Text6", "40"}, {"Text7", "30"}, {"Text8", "2,5"}};
    return job;
}

// Compares member by member, so a failure names the part that differs, and the checks go on after
// the first mismatch.
void expectSame(const Job &a, const Job &b)
{
    EXPECT_EQ(a.program, b.program);
    EXPECT_EQ(a.fields, b.fields);
    EXPECT_EQ(a.clamping, b.clamping);
    EXPECT_EQ(a.dialogs, b.dialogs);
}

// The same job goes round twice, first as bytes in memory and then through a file, which tells a
// fault in the format from one in the saving.
TEST(JobFile, WrittenAndReadBackIsTheSameJob)
{
    const Job job = fullGroovingJob();
    // The read must be given the description of the program that the job names, since a job of
    // another program is refused.
    const ReadResult back = readJob(writeJob(job), sulcam());
    ASSERT_TRUE(back.job) << back.error.toStdString();
    expectSame(*back.job, job);

    // Clamping stays unset here, because planor refuses a job that has one.
    Job facingJob;
    facingJob.program = "planor";
    facingJob.fields = {{"x20", "10"}, {"x2", "0,2"}};
    facingJob.dialogs["Gruix1"] = {{"Text1", "60"}};
    facingJob.dialogs["Gruix2"] = {{"Text1", "50"}};
    const ReadResult facingBack = readJob(writeJob(facingJob), planor());
    ASSERT_TRUE(facingBack.job) << facingBack.error.toStdString();
    expectSame(*facingBack.job, facingJob);

    // The folder and what it holds are removed when dir goes out of scope, so nothing needs
    // cleaning up by hand.
    QTemporaryDir dir;
    const QString path = dir.filePath("feina.sulcam");
    QString error;
    ASSERT_TRUE(saveJobFile(path, job, &error)) << error.toStdString();
    const ReadResult fromFile = readJobFile(path, sulcam());
    ASSERT_TRUE(fromFile.job) << fromFile.error.toStdString();
    expectSame(*fromFile.job, job);
}

// The comparison covers every byte: indentation, Ç written as itself and not as an escape, and the
// newline after the last brace.
TEST(JobFile, WritesIndentedUtf8InTheOrderAPersonReads)
{
    Job job;
    job.program = "sulcam";
    // A map of texts sorts these as x10, x14, x2, because it compares character by character. The
    // file must have x2, x10, x14, so the writer has to order them by number.
    job.fields = {{"x10", "1"}, {"x2", "0,2"}, {"x14", "Ç"}};
    job.clamping = "simple";
    // The same holds inside a dialog: option comes first, then Text2 before Text10. The dialogs do
    // not follow the alphabet either, as Tecnologiques is written ahead of Inercia.
    job.dialogs["Inercia"] = {{"Text10", "x"}, {"Text2", "y"}, {"option", "Option2"}};
    job.dialogs["Tecnologiques"] = {{"Text2", "0,2"}};
    EXPECT_EQ(writeJob(job).toStdString(), R"({
    "program": "sulcam",
    "version": 1,
    "fields": {
        "x2": "0,2",
        "x10": "1",
        "x14": "Ç"
    },
    "clamping": "simple",
    "dialogs": {
        "Tecnologiques": {
            "Text2": "0,2"
        },
        "Inercia": {
            "option": "Option2",
            "Text2": "y",
            "Text10": "x"
        }
    }
}
)");
}

// toTexts hands over only what the job holds: fields it lacks get no entry, and an unset clamping
// becomes an empty text.
TEST(JobFile, TextsForTheCoreAreTheFileOnesOverTheStartUpTexts)
{
    Job job;
    job.program = "sulcam";
    job.fields = {{"x2", "0,2"}, {"x14", "Ç"}};
    const JobTexts texts = toTexts(job);
    EXPECT_EQ(texts.fields.at("x14"), "Ç");
    // Two fields in, two out: an absent field is not filled in with an empty text.
    EXPECT_EQ(texts.fields.size(), 2u);
    EXPECT_EQ(texts.clamping, "");
    job.clamping = "doble";
    EXPECT_EQ(toTexts(job).clamping, "doble");
}

// An object of many keys, the eighth of them once more at the end.
QByteArray manyKeys()
{
    // The object stays open at the end of this piece; the loop adds k0 to k199, each followed by a
    // comma, and the last line adds the repeated k7 and closes both braces.
    QByteArray bytes = R"({"program": "sulcam", "version": 1, "fields": {)";
    for (int i = 0; i < 200; ++i)
        bytes += "\"k" + QByteArray::number(i) + "\": \"1\", ";
    return bytes + R"("k7": "2"}})";
}

// Each case expects one exact sentence and no job at all, even when good fields come before the
// fault.
TEST(JobFile, BadFilesAreRefusedWholeWithOneSentenceNamingTheFile)
{
    // program is the one the reader is asked for, which may differ from the one the bytes name.
    // bytes is a QByteArray so that a case can be built at run time, such as the file of
    // kMaxFileSize + 1 spaces.
    struct Case {
        const char *tag;
        const ProgramInfo *program;
        QByteArray bytes;
        const char *message;
    };
    // Positions in the JSON errors count from 1. The first text has 21 characters and stops after
    // its comma, so the fault is at 22; the empty file fails at 1. Repeated keys are reported
    // ahead of faults in the values: with "x2": 5 followed by "x2": "0,2" the sentence is about
    // the repetition, not about the number.
    const Case cases[] = {
        {"not JSON", &sulcam(), "{\"program\": \"sulcam\",", "El fitxer \"x.sulcam\" no és JSON vàlid (error al caràcter 22)."},
        {"empty", &sulcam(), "", "El fitxer \"x.sulcam\" no és JSON vàlid (error al caràcter 1)."},
        {"an array", &sulcam(), "[1]", "El fitxer \"x.sulcam\" no és una feina: ha de ser un objecte JSON."},
        {"of the other program", &sulcam(), R"({"program": "planor", "version": 1})",
         "El fitxer \"x.sulcam\" no és una feina de sulcam: és de planor."},
        {"of no program we know", &planor(), R"({"program": 7, "version": 1})",
         "El fitxer \"x.sulcam\" no és una feina de planor."},
        {"no program", &sulcam(), R"({"version": 1})",
         "El fitxer \"x.sulcam\" no és una feina de sulcam: no diu de quin programa és (falta \"program\")."},
        {"no version", &sulcam(), R"({"program": "sulcam"})",
         "El fitxer \"x.sulcam\" no diu la versió del format de la feina (falta \"version\")."},
        {"version as text", &sulcam(), R"({"program": "sulcam", "version": "1"})",
         "El fitxer \"x.sulcam\" té una versió del format que no és un nombre enter positiu."},
        {"fractional version", &sulcam(), R"({"program": "sulcam", "version": 1.5})",
         "El fitxer \"x.sulcam\" té una versió del format que no és un nombre enter positiu."},
        {"version zero", &sulcam(), R"({"program": "sulcam", "version": 0})",
         "El fitxer \"x.sulcam\" té una versió del format que no és un nombre enter positiu."},
        {"newer version", &sulcam(), R"({"program": "sulcam", "version": 2})",
         "El fitxer \"x.sulcam\" és d'una versió del format més nova (2) que la que llegeix aquest programa (1)."},
        {"a version past any integer (found by the fuzzer)", &sulcam(),
         R"({"program": "sulcam", "version": 55555555555555555555555555555555555555555555551})",
         "El fitxer \"x.sulcam\" és d'una versió del format més nova (5.56e+46) que la que llegeix aquest programa (1)."},
        {"unknown key", &sulcam(), R"({"program": "sulcam", "version": 1, "fiels": {}})",
         "El fitxer \"x.sulcam\" conté una clau desconeguda, \"fiels\"."},
        {"fields not an object", &sulcam(), R"({"program": "sulcam", "version": 1, "fields": ["x1"]})",
         "El fitxer \"x.sulcam\" té unes caselles (\"fields\") que no són un objecte."},
        {"unknown field", &sulcam(), R"({"program": "sulcam", "version": 1, "fields": {"x25": "1"}})",
         "El fitxer \"x.sulcam\" conté una casella desconeguda, \"x25\"."},
        {"sulcam's x23 in planor", &planor(), R"({"program": "planor", "version": 1, "fields": {"x23": ""}})",
         "El fitxer \"x.sulcam\" conté una casella desconeguda, \"x23\"."},
        {"number for a text", &sulcam(), R"({"program": "sulcam", "version": 1, "fields": {"x14": 180}})",
         "El fitxer \"x.sulcam\" té a la casella x14 un valor que no és un text."},
        {"null for a text", &sulcam(), R"({"program": "sulcam", "version": 1, "fields": {"x1": null}})",
         "El fitxer \"x.sulcam\" té a la casella x1 un valor que no és un text."},
        {"clamping not a text", &sulcam(), R"({"program": "sulcam", "version": 1, "clamping": true})",
         "El fitxer \"x.sulcam\" té un embridament (\"clamping\") que no és un text."},
        {"unknown clamping", &sulcam(), R"({"program": "sulcam", "version": 1, "clamping": "Doble"})",
         "El fitxer \"x.sulcam\" té un embridament desconegut, \"Doble\": ha de ser \"simple\" o \"doble\"."},
        {"clamping in planor", &planor(), R"({"program": "planor", "version": 1, "clamping": "simple"})",
         "El fitxer \"x.sulcam\" indica un embridament, i planor no en té."},
        {"dialogs not an object", &sulcam(), R"({"program": "sulcam", "version": 1, "dialogs": 1})",
         "El fitxer \"x.sulcam\" té unes finestres (\"dialogs\") que no són un objecte."},
        {"unknown dialog", &sulcam(), R"({"program": "sulcam", "version": 1, "dialogs": {"Gruix1": {}}})",
         "El fitxer \"x.sulcam\" conté una finestra desconeguda, \"Gruix1\"."},
        {"dialog not an object", &sulcam(), R"({"program": "sulcam", "version": 1, "dialogs": {"Eina": "5"}})",
         "El fitxer \"x.sulcam\" té a la finestra Eina uns camps que no són un objecte."},
        {"field past the dialog's last", &sulcam(),
         R"({"program": "sulcam", "version": 1, "dialogs": {"Eina": {"Text3": "5"}}})",
         "El fitxer \"x.sulcam\" conté a la finestra Eina un camp desconegut, \"Text3\"."},
        {"Text0", &sulcam(), R"({"program": "sulcam", "version": 1, "dialogs": {"Altres": {"Text0": ""}}})",
         "El fitxer \"x.sulcam\" conté a la finestra Altres un camp desconegut, \"Text0\"."},
        {"Text01", &sulcam(), R"({"program": "sulcam", "version": 1, "dialogs": {"Altres": {"Text01": ""}}})",
         "El fitxer \"x.sulcam\" conté a la finestra Altres un camp desconegut, \"Text01\"."},
        {"option outside the inertia dialog", &sulcam(),
         R"({"program": "sulcam", "version": 1, "dialogs": {"Maquina": {"option": "Option1"}}})",
         "El fitxer \"x.sulcam\" conté a la finestra Maquina un camp desconegut, \"option\"."},
        {"unknown option", &sulcam(),
         R"({"program": "sulcam", "version": 1, "dialogs": {"Inercia": {"option": "Option5"}}})",
         "El fitxer \"x.sulcam\" té a la finestra Inercia una opció desconeguda, \"Option5\": ha de ser de "
         "\"Option1\" a \"Option4\"."},
        {"dialog text not a text", &planor(),
         R"({"program": "planor", "version": 1, "dialogs": {"Gruix2": {"Text1": 50}}})",
         "El fitxer \"x.sulcam\" té al camp Text1 de la finestra Gruix2 un valor que no és un text."},
        {"a fault after good fields", &sulcam(),
         R"({"program": "sulcam", "version": 1, "fields": {"x1": "5", "x2": "0,2"}, "dialogs": {"X": {}}})",
         "El fitxer \"x.sulcam\" conté una finestra desconeguda, \"X\"."},
        {"over 1 MiB", &sulcam(), QByteArray(kMaxFileSize + 1, ' '),
         "El fitxer \"x.sulcam\" és massa gran: una feina no pot passar d'1 MiB."},
        // A reader that keeps the last of two equal keys would plan what another reader does not.
        {"a field twice, the last one valid", &sulcam(),
         R"({"program": "sulcam", "version": 1, "fields": {"x2": 5, "x2": "0,2"}})",
         "El fitxer \"x.sulcam\" conté dues vegades la clau \"x2\"."},
        {"two field objects", &sulcam(),
         R"({"program": "sulcam", "version": 1, "fields": {"x1": "5"}, "fields": {"x2": "0,2"}})",
         "El fitxer \"x.sulcam\" conté dues vegades la clau \"fields\"."},
        {"the same key spelt with an escape", &sulcam(),
         R"({"program": "sulcam", "version": 1, "fields": {"x2": "5", "x\u0032": "0,2"}})",
         "El fitxer \"x.sulcam\" conté dues vegades la clau \"x2\"."},
        {"a dialog's field twice", &planor(),
         R"({"program": "planor", "version": 1, "dialogs": {"Eina": {"Text1": "1", "Text2": "[{", "Text1": "2"}}})",
         "El fitxer \"x.sulcam\" conté dues vegades la clau \"Text1\"."},
        {"the first repeated in the text, at any depth", &sulcam(),
         R"({"program": "sulcam", "version": 1, "dialogs": {"Eina": {"Text2": "1", "Text2": "2"}}, "version": 1})",
         "El fitxer \"x.sulcam\" conté dues vegades la clau \"Text2\"."},
        {"a key repeated among many", &sulcam(), manyKeys(),
         "El fitxer \"x.sulcam\" conté dues vegades la clau \"k7\"."},
    };
    QTemporaryDir dir;
    // The same name serves the planor cases too, which shows that the extension does not decide
    // the program: the description passed in does.
    const QString path = dir.filePath("x.sulcam");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tag);
        // writeFile truncates, so a short case after a long one leaves none of the earlier bytes
        // behind.
        writeFile(path, c.bytes);
        const ReadResult r = readJobFile(path, *c.program);
        EXPECT_FALSE(r.job);
        // Compared as std::string, so that a failure prints the accented sentence as readable
        // text.
        EXPECT_EQ(r.error.toStdString(), c.message);
    }
    // Equal names in different objects, or as values, are no duplicates.
    const ReadResult siblings = readJob(
        R"({"program": "planor", "version": 1, "fields": {"x1": "x1"}, "dialogs": {"Eina": {"Text1": "1"}, "Maquina": {"Text1": "2"}}})",
        planor());
    // Here x1 is both a key and a value, and Text1 is a key in two dialogs. A search for repeated
    // names that ignored the nesting would refuse this job.
    EXPECT_TRUE(siblings.job) << siblings.error.toStdString();
    // The same checks serve a line of standard input, under its own name.
    const ReadResult line = readJob(R"({"program": "planor", "version": 1})", sulcam(), "La línia 3 de l'entrada");
    // The third argument takes the place of the quoted file name at the head of the sentence; the
    // rest is the same as for a file.
    EXPECT_EQ(line.error.toStdString(), "La línia 3 de l'entrada no és una feina de sulcam: és de planor.");
}

// Covers what is settled about the path itself: its size, and whether it is a device, missing or a
// folder. Each refusal has a sentence of its own.
TEST(JobFile, SizeLimitIsExactAndNoDeviceIsRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("gran.sulcam");
    QByteArray atLimit = R"({"program": "sulcam", "version": 1, "fields": {"x1": "5"}})";
    // JSON allows blanks after the closing brace, so padding brings the file to exactly
    // kMaxFileSize bytes without changing the job. One byte more is refused in the table above.
    atLimit.append(QByteArray(kMaxFileSize - atLimit.size(), ' '));
    writeFile(path, atLimit);
    const ReadResult ok = readJobFile(path, sulcam());
    ASSERT_TRUE(ok.job) << ok.error.toStdString();
    EXPECT_EQ(ok.job->fields.at("x1"), "5");

    // An endless device is not read at all.
    const ReadResult zero = readJobFile("/dev/zero", sulcam());
    // Only the last part of the path is named, so "/dev/zero" appears as "zero".
    EXPECT_EQ(zero.error.toStdString(), "El fitxer \"zero\" és un dispositiu, no una feina.");

    EXPECT_EQ(readJobFile(dir.filePath("cap.sulcam"), sulcam()).error.toStdString(),
              "El fitxer \"cap.sulcam\" no existeix.");
    // The folder bears a job's extension, so it can be told from a job only by its type.
    QDir(dir.path()).mkdir("carpeta.sulcam");
    EXPECT_EQ(readJobFile(dir.filePath("carpeta.sulcam"), sulcam()).error.toStdString(),
              "El fitxer \"carpeta.sulcam\" és una carpeta, no una feina.");
}

// The process may not write more than `bytes` to any file while this lives: a disk that fills up.
struct FileSizeLimit {
    // The limits found at the start, kept so that the destructor can put them back.
    rlimit old{};
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &old);
        // Going past the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets
        // the write fail with an error that the save can report, so this must come before the
        // limit is lowered.
        std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit goes down. The hard one keeps its value, because an unprivileged
        // process that lowered it could not raise it again.
        rlimit limit{bytes, old.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // The limit is raised before the signal gets its default action back; in the other order a
        // write in between could end the process.
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, SIG_DFL);
    }
};

// Two saves that must fail: one that breaks off while writing over an existing job, and one into a
// folder that does not exist.
TEST(JobFile, ASaveThatCannotFinishLeavesTheOldFileWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("feina.sulcam");
    Job small;
    small.program = "sulcam";
    small.fields = {{"x2", "0,2"}};
    QString error;
    ASSERT_TRUE(saveJobFile(path, small, &error));
    // The bytes themselves are kept, so the check after the failed save covers the whole content
    // and not just whether it still reads as a job.
    const QByteArray before = readAll(path);

    {
        // The new job is far larger than the disk allows: the write stops part-way.
        const FileSizeLimit limit(before.size() + 16);
        // The limit is the old file's size plus 16 bytes, and the full job needs far more. The
        // block closes straight after the save, so the checks below run with the normal limits
        // back.
        EXPECT_FALSE(saveJobFile(path, fullGroovingJob(), &error));
    }
    EXPECT_EQ(error.toStdString(), "No s'ha pogut desar la feina al fitxer \"feina.sulcam\": l'escriptura no s'ha "
                                   "pogut acabar, i el fitxer que hi havia no ha canviat.");
    // Holds only if the new content never goes straight into the old file: opening that for
    // writing with truncation would have lost the job before the write failed.
    EXPECT_EQ(readAll(path), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"feina.sulcam"}) << "no temporary file left";

    // The save does not create missing folders, and its sentence gives the file's name without the
    // path.
    EXPECT_FALSE(saveJobFile(dir.filePath("no/hi/es/feina.sulcam"), small, &error));
    EXPECT_EQ(error.toStdString(), "No s'ha pogut desar la feina al fitxer \"feina.sulcam\": no s'hi pot escriure.");
}

} // namespace
