// The library file: what is written reads back the same, a bad file is refused whole with one
// sentence and never written over, values reach each program's own fields, and two programs saving
// at once lose nothing of each other's.
#include "facing_program.h"
#include "grooving_program.h"
#include "library.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace torn;
using namespace torn::library;

namespace {

// The two program descriptions under the names that entries carry in their programs list: grooving
// is "sulcam", facing is "planor".
const ProgramInfo &sulcam() { return grooving::program(); }
const ProgramInfo &planor() { return facing::program(); }

// A file that cannot be opened gives a marker text, not empty bytes, so a comparison with the
// expected contents fails and shows why.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

// The ASSERT macros return from the function they stand in, hence the void result; a failure here
// leaves the helper but does not stop the test that called it. The file is closed when f goes out
// of scope, so the caller can read it at once.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Each call draws a new identifier, so two tools of the same name are still two entries. The entry
// is for sulcam alone because it holds amplada, which the reader refuses on a tool for planor.
Entry tool(const QString &name, const QString &akmax = QStringLiteral("5"))
{
    Entry e;
    e.id = newId();
    e.kind = Kind::eina;
    e.name = name;
    e.programs = {QStringLiteral("sulcam")};
    e.values = {{"akmax", akmax}, {"fkmax", "0,3"}, {"amplada", "3"}};
    e.changed = now();
    return e;
}

// A material for both programs, with a fixed date. It is used both for the round trip and for the
// comparison with a job's fields, so changing a value here changes what the stale-field test
// expects.
Entry material()
{
    Entry e;
    e.id = newId();
    e.kind = Kind::material;
    e.name = QStringLiteral("Acer F-114 «recuit»");
    e.programs = {QStringLiteral("sulcam"), QStringLiteral("planor")};
    // An empty text is a value of its own and must come back as one: ftmin may be empty, while an
    // empty BHN is refused, as the table of bad files shows.
    e.values = {{"BHN", "180"}, {"E", "210000"}, {"Cp", "220"}, {"atmax", "4"}, {"ftmin", ""}};
    // Quotes and a tab have to be escaped in JSON, and the accented letters and «» of the note and
    // the name have to survive as UTF-8.
    e.note = QStringLiteral("Proveïdor: \"Ferros\"\tlot 3");
    e.changed = QStringLiteral("2026-12-14T10:00:00Z");
    e.dialog = {{"Text1", "4"}, {"Text4", ""}};
    return e;
}

// One entry in the file's form, its members given raw.
QByteArray oneEntry(const QByteArray &members)
{
    // Raw text lets a case repeat a key or misspell one, which a JSON object built in memory could
    // not hold. The identifier is a valid UUID, so a refusal comes from the members under test.
    return "{\"version\": 1, \"entries\": [{\"id\": \"0b5e7e8a-58b4-4c5e-9a43-2d1f0c6a7d11\", " + members + "}]}";
}

// Three kinds of entry go out through writeLibrary and back through readLibrary, then the result
// is written again: equal entries show that nothing is lost, equal bytes that saving twice does
// not alter the file.
TEST(LibraryFile, WrittenAndReadBackIsTheSameLibraryAndTheSameBytes)
{
    Library library;
    library.entries = {tool(QStringLiteral("ranurador 3 mm")), material()};
    // This entry has no note, date or dialog texts, so the round trip also covers members left at
    // their defaults.
    Entry machine;
    machine.id = newId();
    machine.kind = Kind::maquina;
    machine.name = QStringLiteral("Torn CNC");
    machine.programs = {QStringLiteral("sulcam"), QStringLiteral("planor")};
    machine.values = {{"avmax", "6"}, {"avmin", "0,1"}, {"fvmin", "0,05"}};
    library.entries.push_back(machine);

    const QByteArray bytes = writeLibrary(library);
    const ReadResult back = readLibrary(bytes);
    ASSERT_TRUE(back.library) << back.error.toStdString();
    ASSERT_EQ(back.library->entries.size(), library.entries.size());
    for (const Entry &e : library.entries) {
        // Looked up by identifier, since the order read back is the file's and need not be that of
        // the vector.
        const Entry *read = back.library->find(e.id);
        ASSERT_TRUE(read) << e.name.toStdString();
        EXPECT_EQ(*read, e);
    }
    // Written in a fixed order, whatever order it was held in.
    EXPECT_EQ(writeLibrary(*back.library), bytes);
    // The same entries in the opposite order must give the same bytes, so the order in the file
    // cannot depend on the order of insertion or of merging.
    std::reverse(library.entries.begin(), library.entries.end());
    EXPECT_EQ(writeLibrary(library), bytes);
    // The library file as it is written: the values keyed by meaning.
    EXPECT_TRUE(bytes.contains("\"kind\": \"eina\"")) << bytes.constData();
    // Values are written as JSON strings, not numbers, which keeps a text such as "0,3" exactly as
    // typed.
    EXPECT_TRUE(bytes.contains("\"akmax\": \"5\"")) << bytes.constData();
    EXPECT_TRUE(bytes.contains("\"Cp\": \"220\"")) << bytes.constData();

    // A library without entries is a valid one: the result holds a library that is empty, which is
    // different from a failed read that holds none.
    const ReadResult empty = readLibrary(writeLibrary(Library{}));
    ASSERT_TRUE(empty.library) << empty.error.toStdString();
    EXPECT_TRUE(empty.library->entries.empty());
}

TEST(LibraryFile, ABadFileIsRefusedWholeWithOneSentenceNamingTheFault)
{
    // Each row has a label for the failure output, the whole file, and a fragment that the error
    // must contain. A fragment rather than the full sentence leaves the wording around it free to
    // change.
    const struct {
        const char *what;
        QByteArray bytes;
        const char *says;
    } cases[] = {
        {"not JSON", "{\"version\": 1, \"entries\": [", "no és JSON vàlid"},
        {"not an object", "[1]", "ha de ser un objecte JSON"},
        {"no version", "{\"entries\": []}", "falta \"version\""},
        {"a newer version", "{\"version\": 2, \"entries\": []}", "versió del format més nova"},
        {"an unknown root key", "{\"version\": 1, \"entradas\": []}", "clau desconeguda, \"entradas\""},
        {"a key twice", "{\"version\": 1, \"version\": 1, \"entries\": []}", "dues vegades la clau \"version\""},
        {"a key twice inside an entry",
         oneEntry("\"kind\": \"eina\", \"name\": \"a\", \"values\": {\"akmax\": \"1\", \"akmax\": \"2\"}"),
         "dues vegades la clau \"akmax\""},
        {"an unknown kind", oneEntry("\"kind\": \"eines\", \"name\": \"a\", \"values\": {}"),
         "l'entrada 1 que és d'una mena desconeguda, \"eines\""},
        {"no name", oneEntry("\"kind\": \"eina\", \"name\": \" \", \"values\": {}"), "no té nom"},
        {"a value that does not parse", oneEntry("\"kind\": \"eina\", \"name\": \"a\", \"values\": {\"akmax\": \"5 mm\"}"),
         "a akmax un valor que no és un nombre, \"5 mm\""},
        {"a material's hardness left empty", oneEntry("\"kind\": \"material\", \"name\": \"a\", \"values\": {\"BHN\": \"\"}"),
         "a BHN un valor que no és un nombre"},
        {"a value of another kind", oneEntry("\"kind\": \"maquina\", \"name\": \"a\", \"values\": {\"akmax\": \"5\"}"),
         "valor desconegut per a una entrada de la mena \"maquina\", \"akmax\""},
        {"a field name for a meaning", oneEntry("\"kind\": \"material\", \"name\": \"a\", \"values\": {\"x24\": \"220\"}"),
         "\"x24\""},
        {"a width on a facing tool",
         oneEntry("\"kind\": \"eina\", \"name\": \"a\", \"programs\": [\"planor\"], \"values\": {\"amplada\": \"3\"}"),
         "només sulcam en té"},
        {"a machine for one program",
         oneEntry("\"kind\": \"maquina\", \"name\": \"a\", \"programs\": [\"planor\"], \"values\": {}"),
         "serveix tots dos programes"},
        {"an unknown program",
         oneEntry("\"kind\": \"eina\", \"name\": \"a\", \"programs\": [\"torn\"], \"values\": {}"), "programa desconegut"},
        {"an identifier that is no UUID",
         "{\"version\": 1, \"entries\": [{\"id\": \"ranurador\", \"kind\": \"eina\", \"name\": \"a\", \"values\": {}}]}",
         "no és un UUID"},
        {"a date that is not ISO 8601",
         oneEntry("\"kind\": \"eina\", \"name\": \"a\", \"values\": {}, \"changed\": \"ahir\""), "ISO 8601"},
        {"another dialog's texts",
         oneEntry("\"kind\": \"eina\", \"name\": \"a\", \"values\": {}, \"dialogs\": {\"Maquina\": {\"Text1\": \"5\"}}"),
         "una finestra que no és la seva, \"Maquina\""},
    };
    // The second argument of readLibrary is the subject of the sentence, so the caller decides how
    // the file is named and the reader adds what is wrong with it.
    for (const auto &c : cases) {
        const ReadResult r = readLibrary(c.bytes, QStringLiteral("La biblioteca \"b.json\""));
        // Refused whole: no library is returned, not even one with the entries that could be read.
        ASSERT_FALSE(r.library) << c.what;
        const std::string error = r.error.toStdString();
        EXPECT_TRUE(r.error.startsWith(QStringLiteral("La biblioteca \"b.json\" "))) << c.what << ": " << error;
        EXPECT_TRUE(r.error.endsWith(QLatin1Char('.'))) << c.what << ": " << error;
        // A full stop followed by a space would begin a second sentence. The dot in "b.json" is
        // followed by a letter, so it does not count.
        EXPECT_EQ(r.error.count(QStringLiteral(". ")), 0) << c.what << ": " << error;
        // The fragments hold accented letters and are stored as UTF-8, so they are decoded before
        // the comparison.
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.says))) << c.what << ": " << error;
    }

    // The same identifier twice, however it is spelt.
    const QByteArray twice = "{\"version\": 1, \"entries\": ["
                             "{\"id\": \"0b5e7e8a-58b4-4c5e-9a43-2d1f0c6a7d11\", \"kind\": \"eina\", \"name\": \"a\", \"values\": {}},"
                             "{\"id\": \"{0B5E7E8A-58B4-4C5E-9A43-2D1F0C6A7D11}\", \"kind\": \"eina\", \"name\": \"b\", \"values\": {}}]}";
    // One identifier is plain lower case, the other upper case in braces. Compared as text they
    // differ; they must be compared as UUIDs to be seen as the same.
    const ReadResult r = readLibrary(twice);
    ASSERT_FALSE(r.library);
    EXPECT_TRUE(r.error.contains(QStringLiteral("dues vegades l'identificador"))) << r.error.toStdString();
}

// Four paths that hold no readable library, each with its own answer: nothing there, a folder, a
// FIFO and a file over the size limit.
TEST(LibraryFile, OnlyARegularFileOfAFewMiBIsRead)
{
    QTemporaryDir dir;
    // A file that does not exist has a flag of its own beside the error, so a caller can tell a
    // library not yet created from one that is there but bad. The sentence gives the file's name
    // without its folder.
    const ReadResult missing = readLibraryFile(dir.filePath("cap.json"));
    EXPECT_TRUE(missing.missing);
    EXPECT_EQ(missing.error, QStringLiteral("La biblioteca \"cap.json\" no existeix."));

    const ReadResult folder = readLibraryFile(dir.path());
    EXPECT_FALSE(folder.library);
    // A folder is something that exists, so the missing flag stays off although no library was
    // read.
    EXPECT_FALSE(folder.missing);
    EXPECT_TRUE(folder.error.contains(QStringLiteral("és una carpeta, no una biblioteca"))) << folder.error.toStdString();

    // A FIFO with no writer would block a plain open: it is refused at once.
    const QString fifo = dir.filePath("cua.json");
    // The C call takes the path in the file system's encoding, hence encodeName.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QElapsedTimer timer;
    timer.start();
    const ReadResult pipe = readLibraryFile(fifo);
    // An open that blocked for good would hang the test before this line; the bound catches one
    // that waits for a while and then gives up.
    EXPECT_LT(timer.elapsed(), 2000);
    EXPECT_TRUE(pipe.error.contains(QStringLiteral("és una cua (FIFO)"))) << pipe.error.toStdString();

    const QString big = dir.filePath("gran.json");
    // One byte over the limit is the smallest file that must be refused. Its spaces are not valid
    // JSON either, so the expected message also shows that the size is what gets reported.
    writeFile(big, QByteArray(kMaxFileSize + 1, ' '));
    const ReadResult tooBig = readLibraryFile(big);
    EXPECT_FALSE(tooBig.library);
    EXPECT_TRUE(tooBig.error.contains(QStringLiteral("massa gran"))) << tooBig.error.toStdString();
}

// An entry names its values by meaning, and fieldFor turns a meaning into the field of one
// program. Cp shows why this is needed: it is x24 in sulcam but x22 in planor, so copying by field
// name would fill the wrong one.
TEST(LibraryMapping, EachMeaningReachesTheProgramsOwnField)
{
    // The last two rows pair a symbol with a kind it does not belong to: akmax is found under eina
    // but not under maquina, so neither program may give a field.
    const struct {
        Kind kind;
        const char *symbol;
        const char *inSulcam, *inPlanor; // "" where the program has none
    } cases[] = {
        {Kind::eina, "akmax", "x8", "x8"},          {Kind::eina, "fkmax", "x9", "x9"},
        {Kind::eina, "amplada", "x20", ""},         {Kind::material, "Cp", "x24", "x22"},
        {Kind::material, "BHN", "x14", "x14"},      {Kind::material, "E", "x16", "x16"},
        {Kind::material, "atmax", "x1", "x1"},      {Kind::material, "ftmin", "x4", "x4"},
        {Kind::maquina, "fvmin", "x7", "x7"},       {Kind::altres, "fumin", "x13", "x13"},
        {Kind::maquina, "akmax", "", ""},           {Kind::material, "Ra", "", ""},
    };
    // Each case is tried in both programs, and the pair keeps the program together with the name
    // expected there.
    for (const auto &c : cases)
        for (const auto &[program, expected] : {std::pair{&sulcam(), c.inSulcam}, std::pair{&planor(), c.inPlanor}}) {
            // A null result means that the program has no such field for this kind; it is turned
            // into "" so that it can be compared with the table.
            const FieldInfo *f = fieldFor(*program, c.kind, c.symbol);
            EXPECT_EQ(std::string(f ? f->name : ""), expected) << kindKey(c.kind) << " " << c.symbol << " in "
                                                                << program->name;
        }
    // Every restriction belongs to exactly one kind.
    for (const RestrictionInfo &r : kRestrictionTable) {
        // A count of 0 would leave a restriction that no entry can hold, and a count of 2 would
        // leave it unclear which kind of entry sets it.
        int kinds = 0;
        for (Kind k : kKinds)
            kinds += fieldFor(sulcam(), k, r.symbol) != nullptr;
        EXPECT_EQ(kinds, 1) << r.symbol;
    }
}

// staleFields compares an entry's values with a job's texts, and valuesFromFields goes the other
// way, from fields to values. Both go through the same pairing of meanings and fields.
TEST(LibraryMapping, TheStaleFieldsAreThoseWhoseTextDiffersFromTheEntryNow)
{
    const Entry m = material();
    // The job's fields over the start-up texts: x14 starts at "180", x16 at "210000".
    const std::map<QString, QString> job{{"x1", "4"}, {"x4", ""}, {"x24", "220"}};
    // x1 "4", x4 "" and x24 "220" equal the entry's values, and x14 and x16, which the job does
    // not hold, are compared by their start-up texts "180" and "210000". Nothing differs, so the
    // list is empty.
    EXPECT_EQ(staleFields(m, sulcam(), job), QStringList{});
    // In planor Cp is x22, which this job (a sulcam one) does not hold: planor starts it at "220" too.
    EXPECT_EQ(staleFields(m, planor(), job), QStringList{});
    const std::map<QString, QString> edited{{"x1", "4,5"}, {"x14", "200"}, {"x24", "220"}};
    // x1 is "4,5" against "4" and x14 is "200" against "180"; x24 still agrees. The names come
    // back in this order, which the comparison checks too.
    EXPECT_EQ(staleFields(m, sulcam(), edited), (QStringList{"x1", "x14"}));

    // The values a group's fields give, as «Desa a la biblioteca…» takes them.
    const std::map<QString, QString> fromFields = valuesFromFields(Kind::eina, sulcam(), {{"x8", "5"}, {"x20", "4"}});
    // x9 was not given, so fkmax is present with an empty text. In planor, amplada is left out
    // altogether instead of being empty, as that program has no field for it.
    EXPECT_EQ(fromFields, (std::map<QString, QString>{{"akmax", "5"}, {"fkmax", ""}, {"amplada", "4"}}));
    EXPECT_EQ(valuesFromFields(Kind::eina, planor(), {{"x8", "5"}}),
              (std::map<QString, QString>{{"akmax", "5"}, {"fkmax", ""}}));

    // A hash of the values alone: the name, the note and the date do not change it.
    Entry renamed = m;
    renamed.name = QStringLiteral("un altre nom");
    renamed.changed = now();
    // The name and the date have changed by now, and the hash is the same because it is taken from
    // the values map alone.
    EXPECT_EQ(valuesHash(renamed.values), valuesHash(m.values));
    renamed.values["Cp"] = QStringLiteral("221");
    // One value going from "220" to "221" is enough to give another hash.
    EXPECT_NE(valuesHash(renamed.values), valuesHash(m.values));

    // The stale check of a job stays far under a millisecond.
    QElapsedTimer timer;
    // A thousand checks are timed together, as one alone is too short to measure well. The limit
    // of 1000000 µs for all of them comes to 1 ms each.
    timer.start();
    int stale = 0;
    for (int i = 0; i < 1000; ++i)
        stale += int(staleFields(m, sulcam(), edited).size());
    // Each check finds the two fields x1 and x14, so 1000 checks add up to 2000.
    EXPECT_EQ(stale, 2000);
    EXPECT_LT(timer.nsecsElapsed() / 1000, 1000000) << "1000 checks took " << timer.nsecsElapsed() / 1000 << " µs";
}

// saveChanges takes the entries to store and the identifiers to delete, not a whole library, and
// applies them to what the file holds at that moment. This is what lets two programs edit the same
// library.
TEST(LibrarySave, ChangesMergeOntoWhatIsOnDiskByIdentifier)
{
    QTemporaryDir dir;
    // The folder "sub" does not exist yet: the first save has to create both the folder and the
    // file.
    const QString path = dir.filePath("sub/biblioteca.json");
    const Entry a = tool(QStringLiteral("ranurador 3 mm")), b = material();
    QString error;
    Library written;
    ASSERT_TRUE(saveChanges(path, {{a, b}, {}}, &written, &error)) << error.toStdString();
    EXPECT_EQ(written.entries.size(), 2u);

    // Two programs read the same library; each saves its own edit: neither loses the other's.
    Entry a2 = a;
    // The copy keeps the identifier of a, so saving it replaces that entry instead of adding
    // another.
    a2.values["akmax"] = QStringLiteral("4");
    const Entry c = tool(QStringLiteral("ranurador 2 mm"));
    ASSERT_TRUE(saveChanges(path, {{a2}, {}}, nullptr, &error)) << error.toStdString();
    // One call stores c and deletes b, and says nothing of a, which therefore keeps the akmax of
    // "4" from the save before. Two entries, plus one, less one, leaves two.
    ASSERT_TRUE(saveChanges(path, {{c}, {b.id}}, nullptr, &error)) << error.toStdString();
    // This local hides the library's now() for the rest of the test.
    const ReadResult now = readLibraryFile(path);
    ASSERT_TRUE(now.library) << now.error.toStdString();
    ASSERT_EQ(now.library->entries.size(), 2u);
    ASSERT_TRUE(now.library->find(a.id));
    EXPECT_EQ(now.library->find(a.id)->values.at("akmax"), "4");
    EXPECT_TRUE(now.library->find(c.id));
    EXPECT_FALSE(now.library->find(b.id));
    // The lock file stands beside the library during a save and must be gone afterwards.
    EXPECT_FALSE(QFile::exists(path + ".lock"));
}

// To merge, the save must first read what is there. If it cannot, it has to stop, since writing
// its own entries alone would lose the rest.
TEST(LibrarySave, AFileThatCannotBeReadIsNeverWrittenOver)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("biblioteca.json");
    // The first file has text after a missing bracket; the second is JSON but of a newer format,
    // whose contents an older program must not replace.
    for (const QByteArray &bad : {QByteArray("{\"version\": 1, \"entries\": [} no"), QByteArray("{\"version\": 7}")}) {
        writeFile(path, bad);
        QString error;
        EXPECT_FALSE(saveChanges(path, {{tool(QStringLiteral("t"))}, {}}, nullptr, &error));
        EXPECT_TRUE(error.startsWith(QStringLiteral("No s'ha pogut desar la biblioteca \"biblioteca.json\": el fitxer "
                                                    "que hi ha ")))
            << error.toStdString();
        // The reader's own cause stands between these two ends, so the person learns in one
        // sentence why the save failed and that the file is unchanged.
        EXPECT_TRUE(error.endsWith(QStringLiteral(", i no s'ha tocat."))) << error.toStdString();
        EXPECT_EQ(readAll(path), bad);
    }
    // A folder that cannot be written: the save fails with the system's cause, nothing is left behind.
    if (::geteuid() != 0) {
        // Left out for root, whom permission bits do not stop: the save would succeed there.
        const QString locked = dir.filePath("tancada");
        ASSERT_TRUE(QDir().mkpath(locked));
        const QString inside = locked + "/biblioteca.json";
        writeFile(inside, writeLibrary(Library{}));
        // Mode 0500 still lets the folder be entered and its file read, so the save gets past
        // reading and fails on writing.
        ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0500), 0);
        QString error;
        EXPECT_FALSE(saveChanges(inside, {{tool(QStringLiteral("t"))}, {}}, nullptr, &error));
        EXPECT_FALSE(error.isEmpty());
        // The old library is still whole. The permissions are given back after this so that
        // QTemporaryDir can delete the folder.
        EXPECT_EQ(readAll(inside), writeLibrary(Library{}));
        ::chmod(QFile::encodeName(locked).constData(), 0700);
    }
}

// The second program: saves `count` entries one at a time, each a save of its own.
int writer(const QString &path, const QString &prefix, int count)
{
    // With the prefix "sulcam " the names run from "sulcam 0" up to one less than count. Saving
    // one entry at a time gives the other process many chances to save in between.
    for (int i = 0; i < count; ++i) {
        QString error;
        if (!saveChanges(path, {{tool(prefix + QString::number(i))}, {}}, nullptr, &error)) {
            // The parent forwards this stream to the test's output, and the exit code 1 makes its
            // check fail.
            std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
            return 1;
        }
    }
    return 0;
}

// The test starts its own executable twice as a writer on one file. Real processes are used
// because the lock has to hold between programs, not just inside one.
TEST(LibrarySave, TwoProcessesSavingAtOnceLoseNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("biblioteca.json");
    constexpr int kEach = 60;
    std::vector<std::unique_ptr<QProcess>> writers;
    for (const char *prefix : {"sulcam ", "planor "}) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The link /proc/self/exe leads to the running test binary, so no separate helper has to
        // be built or found. The call does not wait for the child to finish, so the second writer
        // starts beside the first.
        p->start(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")),
                 {QStringLiteral("--writer"), path, QString::fromLatin1(prefix), QString::number(kEach)});
        writers.push_back(std::move(p));
    }
    // Waiting begins after both have been started; waiting inside the loop above would make them
    // run one after the other.
    for (auto &p : writers) {
        ASSERT_TRUE(p->waitForFinished(60000));
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0);
    }
    const ReadResult r = readLibraryFile(path);
    ASSERT_TRUE(r.library) << r.error.toStdString();
    // Each tool has a new identifier, so nothing is merged away and 2 × 60 = 120 entries are
    // expected. With that total, finding each of the 120 names below shows that each is there
    // once.
    EXPECT_EQ(r.library->entries.size(), std::size_t(2 * kEach));
    for (const char *prefix : {"sulcam ", "planor "})
        for (int i = 0; i < kEach; ++i)
            EXPECT_TRUE(std::any_of(r.library->entries.begin(), r.library->entries.end(), [&](const Entry &e) {
                return e.name == QString::fromLatin1(prefix) + QString::number(i);
            })) << prefix << i;
}

// Test mode sends the standard paths to folders of their own, so the library of the person running
// the test is left alone.
TEST(LibraryFile, TheUsersLibraryIsOneForBothPrograms)
{
    QStandardPaths::setTestModeEnabled(true);
    const QString path = userLibraryPath();
    EXPECT_TRUE(path.endsWith(QStringLiteral("/torneig/biblioteca.json"))) << path.toStdString();
    // Qt's per-application folders contain the application name. Changing it must not move the
    // library, or each program would have one of its own.
    QCoreApplication::setApplicationName(QStringLiteral("planor"));
    EXPECT_EQ(userLibraryPath(), path);
    QStandardPaths::setTestModeEnabled(false);
}

} // namespace

// The same binary is the test run and the writer. The writer's call has five arguments with the
// program name: the switch, the path, the prefix and the count.
int main(int argc, char **argv)
{
    // Checked before Google Test sees the arguments, so a child process saves its entries and
    // leaves without running the tests, and so without starting further writers.
    if (argc == 5 && std::string(argv[1]) == "--writer")
        return writer(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), std::atoi(argv[4]));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
