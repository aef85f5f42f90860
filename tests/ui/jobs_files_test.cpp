// Jobs in the windows of both programs: a typed job saved and opened again, bad files, opening over
// a typed job, importing a restriction preset saved from a dialog's context menu.
#include "jobs_fixture.h"

#include "dialog_set.h"
#include "grooving_program.h"
#include "job.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace torn::testing;
using torn::ui::MainScreen;
using torn::ui::RestrictionGroup;

namespace {

// Indexed by the numeric value of RestrictionGroup, so the order must follow the enum: Command1
// opens Tecnologiques, Command2 Maquina, Command3 Eina. A reordered enum would make the tests
// press one group's button and then look at another group's dialog.
const char *const kRestrictionButtons[] = {"Command1", "Command2", "Command3", "Command4"};

QWidget *restrictions(MainScreen &w, RestrictionGroup g) { return w.dialogs().restrictionDialog(g); }

// Opens the group's dialog from the main screen, fills it and accepts it. Texts go in by position:
// {"8", "", "0.05"} puts 8 in Text1, nothing in Text2 and 0.05 in Text3. Boxes past the end of the
// list are not touched.
void typeAndAccept(MainScreen &w, RestrictionGroup g, const QStringList &texts)
{
    press(&w, kRestrictionButtons[static_cast<int>(g)]);
    QWidget *dialog = restrictions(w, g);
    for (int i = 0; i < texts.size(); ++i)
        typeInto(dialog, QStringLiteral("Text%1").arg(i + 1).toLatin1().constData(), texts[i]);
    press(dialog, "Command1");
}

// A job through every kind of entry: fields, clamping, restriction dialogs (one field left empty, one
// dialog never opened), the inertia dialog and planor's thickness steps. It ends in a plan.
void typeJob(MainScreen &w, const QString &program)
{
    typeInto(&w, "x14", QStringLiteral("200"));
    typeInto(&w, "x19", QStringLiteral("30"));
    if (program == QLatin1String("sulcam")) {
        // Clamping is chosen for sulcam alone; planor has the thickness steps in its place.
        w.findChild<QRadioButton *>(QStringLiteral("x26"))->click();
        typeAndAccept(w, RestrictionGroup::Tecnologiques, {"", "0.2", "", ""});
    } else {
        typeAndAccept(w, RestrictionGroup::Tecnologiques, {"", "0.2", "", "0.00001"});
        // The cast is unchecked: it holds because makeMainScreen builds a facing::General for
        // "planor", so `program` must be the name `w` was made with.
        auto &thickness = static_cast<torn::facing::General &>(w).thicknessDialogs();
        press(&w, "Command7");
        typeInto(thickness.gruix1(), "Text1", QStringLiteral("50"));
        // Accepting the first step brings up the second, so the raw length, 50, has to be accepted
        // before the finished length, 40, is typed.
        press(thickness.gruix1(), "Command1");
        typeInto(thickness.gruix2(), "Text1", QStringLiteral("40"));
        press(thickness.gruix2(), "Command1");
    }
    typeAndAccept(w, RestrictionGroup::Maquina, {"8", "", "0.05"});
    typeAndAccept(w, RestrictionGroup::Eina, {"5", "0.3"});
    press(&w, "Command6");
    QWidget *inertia = w.dialogs().inertiaDialog();
    // Option3 and Text4 differ from what a fresh inertia dialog shows (Option1, empty), which lets
    // openingResetsWhatTheFileLeavesOut see that opening a file puts them back.
    inertia->findChild<QRadioButton *>(QStringLiteral("Option3"))->click();
    typeInto(inertia, "Text4", QStringLiteral("12"));
    typeInto(inertia, "Text5", QStringLiteral("10"));
    press(inertia, "Command1");
}

// Replaces whatever the file held. The bytes are on disk when this returns, because QFile's
// destructor flushes and closes. A failed QVERIFY leaves this helper but not the test that called
// it, though the test is still marked as failed.
void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace

// The tests share one temporary directory, which goes away with the object, so file names must not
// clash between tests: the last test relies on no other one having written eina.planor. Windows
// and recorders are local to each test, so the handlers installed by FileAnswers and SaveQuestions
// are cleared before the next test starts.
class JobsFilesTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

private slots:
    void savedJobOpensAgainAsTyped_data();
    void savedJobOpensAgainAsTyped();
    void badFileChangesNothing_data();
    void badFileChangesNothing();
    void openingResetsWhatTheFileLeavesOut();
    void refusedTextLoadsAsItStands();
    void aTextAtTheLimitLoadsWhole();
    void restrictionPresetImportsOnlyItsFields();
    void presetWithABadFieldIsRefusedLikeAcceptance();
};

void JobsFilesTest::savedJobOpensAgainAsTyped_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("sulcam") << "sulcam";
    QTest::newRow("planor") << "planor";
}

// Keeps two windows side by side, one typed into and one loaded from the saved file, and takes
// both through the same presses. Comparing their descriptions after each stage shows at which
// point a loaded job starts to differ from a typed one.
void JobsFilesTest::savedJobOpensAgainAsTyped()
{
    QFETCH(QString, program);
    RecordedMessages messages;
    FileAnswers files;
    const QString file = dir.filePath(QStringLiteral("feina.") + program);

    auto typed = makeMainScreen(program);
    typeJob(*typed, program);
    files.answers << dir.filePath(QStringLiteral("feina")); // the suffix is added
    QVERIFY(typed->jobs().saveAs());
    QCOMPARE(typed->jobs().filePath(), file);

    auto opened = makeMainScreen(program);
    QVERIFY(opened->openJob(file));
    // Success alone is not enough: opening must also have shown no message.
    QCOMPARE(messages.texts, QStringList());
    QCOMPARE(describe(opened.get()), describe(typed.get()));
    QCOMPARE(opened->windowFilePath(), file);
    QVERIFY(!opened->isWindowModified());

    // Each dialog shows what produced the main screen's values, and accepting it again changes nothing.
    for (RestrictionGroup g : torn::ui::kRestrictionGroups) {
        const char *button = kRestrictionButtons[static_cast<int>(g)];
        press(typed.get(), button);
        press(opened.get(), button);
        QCOMPARE(describe(restrictions(*opened, g)), describe(restrictions(*typed, g)));
        const QStringList before = describe(opened.get());
        // Read before the presses below, which accept the dialog in both windows. A group typeJob
        // never accepted may write new values to the main screen now, so for it the two windows
        // need only agree with each other.
        const bool accepted = typed->dialogs().restrictionEntries(g).accepted;
        press(restrictions(*opened, g), "Command1");
        press(restrictions(*typed, g), "Command1");
        if (accepted)
            QCOMPARE(describe(opened.get()), before);
        QCOMPARE(describe(opened.get()), describe(typed.get()));
    }
    press(typed.get(), "Command6");
    press(opened.get(), "Command6");
    QCOMPARE(describe(opened->dialogs().inertiaDialog()), describe(typed->dialogs().inertiaDialog()));
    // Command2 cancels, so the main screen keeps the inertia that was saved or loaded and the plan
    // below is made from it.
    press(opened->dialogs().inertiaDialog(), "Command2");
    press(typed->dialogs().inertiaDialog(), "Command2");
    if (program == QLatin1String("planor")) {
        // The thickness steps clear their fields when they open; the job keeps the lengths anyway.
        auto &thickness = static_cast<torn::facing::General &>(*opened).thicknessDialogs();
        QCOMPARE(thickness.rawLength(), QStringLiteral("50"));
        QCOMPARE(thickness.finishedLength(), QStringLiteral("40"));
    }

    press(typed.get(), "calcular");
    press(opened.get(), "calcular");
    QCOMPARE(messages.texts, QStringList());
    const QStringList shown = shownScreen(*typed);
    // Without this check, two windows that both showed no screen would give equal empty lists and
    // pass. The list holds the bare window name as an entry of its own, so contains() matches it
    // exactly.
    QVERIFY(shown.contains(QStringLiteral("rescil3")));
    QCOMPARE(shownScreen(*opened), shown);
}

void JobsFilesTest::badFileChangesNothing_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<bool>("import");
    // Ends after a comma, so a row adds one member and the closing brace. The "not JSON" row
    // leaves that last brace out.
    const QByteArray head = R"({"program": "sulcam", "version": 1, )";
    // The size rows sit just past their limits: 1024 * 1024 digits plus the JSON around them
    // exceed 1 MiB, and "1" with 32767 zeros makes 32768 characters, one more than a QLineEdit
    // holds by default.
    const struct {
        const char *tag;
        QByteArray contents;
    } rows[] = {
        {"not JSON", head + R"("fields": {"x14": "190"})"},
        {"not an object", "[1, 2]"},
        {"the other program", R"({"program": "planor", "version": 1, "fields": {"x14": "190"}})"},
        {"a newer version", R"({"program": "sulcam", "version": 2, "fields": {"x14": "190"}})"},
        {"an unknown field", head + R"("fields": {"x14": "190", "x27": "1"}})"},
        {"a number for a text", head + R"("fields": {"x14": 190}})"},
        {"an unknown clamping", head + R"("clamping": "triple"})"},
        {"a dialog planor has", head + R"("dialogs": {"Gruix1": {"Text1": "50"}}})"},
        {"an unknown dialog field", head + R"("dialogs": {"Maquina": {"Text4": "1"}}})"},
        {"larger than 1 MiB", head + R"("fields": {"x14": ")" + QByteArray(1024 * 1024, '1') + "\"}}"},
        // A field would cut it and plan another number.
        {"a field longer than a field holds", head + R"("fields": {"x14": "1)" + QByteArray(32767, '0') + "\"}}"},
        {"a dialog's field longer than a field holds",
         head + R"("dialogs": {"Eina": {"Text1": ")" + QByteArray(32768, '5') + "\"}}}"},
    };
    // Both ways of reading a file get the same bad contents, so the 12 rows give 24 cases.
    for (const auto &row : rows) {
        QTest::addRow("open %s", row.tag) << row.contents << false;
        QTest::addRow("import %s", row.tag) << row.contents << true;
    }
}

void JobsFilesTest::badFileChangesNothing()
{
    QFETCH(QByteArray, contents);
    QFETCH(bool, import);
    RecordedMessages messages;
    FileAnswers files;
    SaveQuestions questions;
    // SaveQuestions answers Cancel by default. Discard lets opening go on to the bad file, where
    // the one message expected below comes from.
    questions.answer = torn::ui::SaveAnswer::Discard;
    const QString bad = path("dolenta.sulcam");
    write(bad, contents);

    auto w = makeMainScreen(QStringLiteral("sulcam"));
    typeAndAccept(*w, RestrictionGroup::Maquina, {"8", "", "0.05"});
    typeInto(w.get(), "x14", QStringLiteral("210"));
    // Saving first gives the window a file path and a title to lose; the x15 typed afterwards
    // makes it modified again. All of that must survive the refused file.
    files.answers << path("bona.sulcam");
    QVERIFY(w->jobs().saveAs());
    typeInto(w.get(), "x15", QStringLiteral("0.02"));
    const QStringList before = describe(w.get());
    const QString title = w->windowTitle();
    const torn::ui::RestrictionEntries entries = w->dialogs().restrictionEntries(RestrictionGroup::Maquina);

    // Queued after saveAs has taken its own answer, since FileAnswers hands paths out in order and
    // cancels once the queue is empty.
    files.answers << bad;
    w->showAtStart();
    // A window's shortcuts fire only while it is active, so the key has to wait for the
    // activation.
    QApplication::setActiveWindow(w.get());
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QTest::keyClick(QApplication::focusWidget(), import ? Qt::Key_I : Qt::Key_O, Qt::ControlModifier);

    // Opening asks first about the unsaved change; importing keeps it.
    QCOMPARE(questions.texts.size(), import ? 0 : 1);
    QCOMPARE(messages.texts.size(), 1);
    QVERIFY2(messages.texts[0].contains(QStringLiteral("dolenta.sulcam")), qPrintable(messages.texts[0]));
    // Reads the bad file directly to get the expected text: the window must pass on the reader's
    // own error unchanged.
    QCOMPARE(messages.texts[0], torn::jobs::readJobFile(bad, torn::grooving::program()).error);
    QCOMPARE(describe(w.get()), before);
    QCOMPARE(w->dialogs().restrictionEntries(RestrictionGroup::Maquina).texts, entries.texts);
    QCOMPARE(w->windowTitle(), title);
    QCOMPARE(w->jobs().filePath(), path("bona.sulcam"));
    QVERIFY(w->isWindowModified());
}

void JobsFilesTest::openingResetsWhatTheFileLeavesOut()
{
    RecordedMessages messages;
    auto w = makeMainScreen(QStringLiteral("sulcam"));
    // Taken before typeJob, because the opened file must bring the window back to this state
    // except for x5.
    const QStringList startUp = describe(w.get());
    typeJob(*w, QStringLiteral("sulcam"));
    const QString file = path("x5.sulcam");
    write(file, R"({"program": "sulcam", "version": 1, "fields": {"x5": "3"}})");

    QVERIFY(w->openJob(file));
    QStringList expected = startUp;
    // A description line is name=text, a space and the colour. The pattern matches x5 with an
    // empty text and replaces just that part, so "x5= " becomes "x5=3 " and the colour after it is
    // kept. Had x5 started with a text, nothing would be replaced and the comparison would fail.
    expected.replaceInStrings(QRegularExpression(QStringLiteral("^x5= ")), QStringLiteral("x5=3 "));
    QCOMPARE(describe(w.get()), expected);
    // Without its own texts in the file, a restriction dialog shows its targets' texts.
    press(w.get(), "Command2");
    QCOMPARE(fieldOf(restrictions(*w, RestrictionGroup::Maquina), "Text1")->text(), QStringLiteral("3"));
    QCOMPARE(fieldOf(restrictions(*w, RestrictionGroup::Maquina), "Text3")->text(), QString());
    // Cancelled, so the look into the dialog writes nothing to the main screen.
    press(restrictions(*w, RestrictionGroup::Maquina), "Command2");
    press(w.get(), "Command1");
    // typeJob had accepted 0.2 in Text2, so these empty boxes show that the earlier entries are
    // gone.
    for (const char *text : {"Text1", "Text2", "Text3", "Text4"})
        QCOMPARE(fieldOf(restrictions(*w, RestrictionGroup::Tecnologiques), text)->text(), QString());
    press(w.get(), "Command6");
    QVERIFY(w->dialogs().inertiaDialog()->findChild<QRadioButton *>(QStringLiteral("Option1"))->isChecked());
    QCOMPARE(fieldOf(w->dialogs().inertiaDialog(), "Text4")->text(), QString());
    QCOMPARE(messages.texts, QStringList());
}

void JobsFilesTest::refusedTextLoadsAsItStands()
{
    RecordedMessages messages;
    const QString file = path("abc.planor");
    write(file, R"({"program": "planor", "version": 1, "fields": {"x14": "abc"}})");
    auto typed = makeMainScreen(QStringLiteral("planor"));
    typeInto(typed.get(), "x14", QStringLiteral("abc"));
    press(typed.get(), "calcular");
    // The typed window supplies the reference message for the loaded one.
    QCOMPARE(messages.texts.size(), 1);

    auto opened = makeMainScreen(QStringLiteral("planor"));
    QVERIFY(opened->openJob(file));
    QCOMPARE(fieldOf(opened.get(), "x14")->text(), QStringLiteral("abc"));
    press(opened.get(), "calcular");
    // One more than before, so opening the file was silent and the refusal came from the
    // calculation.
    QCOMPARE(messages.texts.size(), 2);
    QCOMPARE(messages.texts[1], messages.texts[0]);
}

// The longest text a job may hold is the longest a field holds: it is planned and saved back whole.
void JobsFilesTest::aTextAtTheLimitLoadsWhole()
{
    RecordedMessages messages;
    const QString file = path("llarg.sulcam");
    // The leading 1 counts towards the limit, so the text is exactly kMaxTextLength characters
    // long.
    const QString text = QStringLiteral("1") + QString(torn::jobs::kMaxTextLength - 1, QLatin1Char('0'));
    write(file, R"({"program": "sulcam", "version": 1, "fields": {"x14": ")" + text.toLatin1() + "\"}}");
    auto w = makeMainScreen(QStringLiteral("sulcam"));
    QVERIFY(w->openJob(file));
    QCOMPARE(messages.texts, QStringList());
    QCOMPARE(fieldOf(w.get(), "x14")->text(), text);
    QVERIFY(!w->isWindowModified());
    // Needs no queued answer: openJob gave the window its path, and the job goes back to that
    // file.
    QVERIFY(w->jobs().save());
    QCOMPARE(torn::jobs::readJobFile(file, torn::grooving::program()).job->fields.at("x14"), text);
}

void JobsFilesTest::restrictionPresetImportsOnlyItsFields()
{
    RecordedMessages messages;
    FileAnswers files;
    const QString preset = path("torn.sulcam");

    auto lathe = makeMainScreen(QStringLiteral("sulcam"));
    press(lathe.get(), "Command2");
    QWidget *maquina = restrictions(*lathe, RestrictionGroup::Maquina);
    typeInto(maquina, "Text1", QStringLiteral("8.5"));
    typeInto(maquina, "Text3", QStringLiteral("0.05"));
    const QStringList mainBefore = describe(lathe.get());
    const QStringList dialogBefore = describe(maquina);
    files.answers << preset;
    // Triggers the menu's action by its object name, without opening the context menu.
    maquina->findChild<QAction *>(QStringLiteral("desaRestriccions"))->trigger();
    QCOMPARE(files.titles, QStringList{QStringLiteral("Desa les restriccions")});
    // Saving the preset leaves the dialog open and every text where it was.
    QVERIFY(maquina->isVisible());
    QCOMPARE(describe(maquina), dialogBefore);
    QCOMPARE(describe(lathe.get()), mainBefore);
    QCOMPARE(lathe->windowTitle(), QStringLiteral("SULCAM"));

    const torn::jobs::ReadResult read = torn::jobs::readJobFile(preset, torn::grooving::program());
    QVERIFY2(read.job, qPrintable(read.error));
    // The preset holds main screen values as acceptance would write them: 8.5 becomes 8,5 and the
    // blank Text2 becomes 1E-10 in x6. The dialog's own texts, checked below, keep Text2 blank, so
    // the dialog can show it that way again.
    const std::map<QString, QString> fields{{"x5", "8,5"}, {"x6", "1E-10"}, {"x7", "0,05"}};
    QCOMPARE(read.job->fields, fields);
    QVERIFY(!read.job->clamping);
    QCOMPARE(read.job->dialogs.size(), std::size_t(1));
    const std::map<QString, QString> texts{{"Text1", "8,5"}, {"Text2", ""}, {"Text3", "0,05"}};
    QCOMPARE(read.job->dialogs.at(QStringLiteral("Maquina")), texts);

    auto job = makeMainScreen(QStringLiteral("sulcam"));
    typeJob(*job, QStringLiteral("sulcam"));
    QStringList expected = describe(job.get());
    files.answers << preset;
    job->jobs().import();
    // Replaces whole lines, colour included, for the preset's three fields. typeJob had put 8 in
    // Maquina's Text1, so x5 really changes, and the untouched lines of `expected` prove that
    // import leaves the rest of the job alone.
    expected.replaceInStrings(QRegularExpression(QStringLiteral("^x5=.*")), QStringLiteral("x5=8,5 #000000"));
    expected.replaceInStrings(QRegularExpression(QStringLiteral("^x6=.*")), QStringLiteral("x6=1E-10 #ffffff"));
    expected.replaceInStrings(QRegularExpression(QStringLiteral("^x7=.*")), QStringLiteral("x7=0,05 #000000"));
    QCOMPARE(describe(job.get()), expected);
    press(job.get(), "Command2");
    QCOMPARE(describe(restrictions(*job, RestrictionGroup::Maquina)),
             (QStringList{"Text1=8,5 #000000", "Text2= #000000", "Text3=0,05 #000000"}));
    // Accepting the imported texts must give the same main screen again, so the preset's two
    // halves agree.
    press(restrictions(*job, RestrictionGroup::Maquina), "Command1");
    QCOMPARE(describe(job.get()), expected);
    QCOMPARE(messages.texts, QStringList());
}

void JobsFilesTest::presetWithABadFieldIsRefusedLikeAcceptance()
{
    RecordedMessages messages;
    FileAnswers files;
    auto w = makeMainScreen(QStringLiteral("planor"));
    press(w.get(), "Command3");
    QWidget *eina = restrictions(*w, RestrictionGroup::Eina);
    typeInto(eina, "Text1", QStringLiteral("5"));
    typeInto(eina, "Text2", QStringLiteral("abc"));
    // Queued although no file dialog should open: if one did, it would get a usable path and the
    // checks on titles and on the file would catch it.
    files.answers << path("eina.planor");
    eina->findChild<QAction *>(QStringLiteral("desaRestriccions"))->trigger();
    press(eina, "Command1");
    QCOMPARE(messages.texts.size(), 2);
    // The first message comes from saving the preset, the second from accepting the dialog; both
    // must refuse the same field, Text2, in the same words.
    QCOMPARE(messages.texts[0], messages.texts[1]);
    QVERIFY(messages.texts[0].endsWith(QStringLiteral("fkmax")));
    // No title recorded means the refusal came before a file was asked for.
    QCOMPARE(files.titles, QStringList());
    QVERIFY(!QFile::exists(path("eina.planor")));
}

QTEST_MAIN(JobsFilesTest)
#include "jobs_files_test.moc"
