// Jobs and the main screen's caption, context menu and shortcuts, and the question before typed work is
// lost: on closing the window, on Ctrl+O.
#include "jobs_fixture.h"

#include "dialog_set.h"
#include "facing_program.h"
#include "grooving_program.h"
#include "worked_example.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace torn::testing;
using torn::ui::SaveAnswer;

// Drives a main screen through its fields, keys and file dialogs, and checks what shows whether
// work would be lost: the caption, the modified flag, the question asked and the job file read
// back. The sulcam screen w is built anew for each test and data row, while dir and messages last
// for the whole run; one test adds a planor screen. The modified flag follows the content and not
// the keystrokes, so many tests save first, to fix a state to compare with, and then change
// something.
class JobsCaptionTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Declared before w, so it is still there while the screen is destroyed. It outlasts a single
    // test, which is why init() clears it.
    RecordedMessages messages;
    std::unique_ptr<torn::ui::MainScreen> w;

    // The one name under which the sulcam tests save. Some rows check that this file does not
    // exist, so it must not be left over from an earlier test.
    QString file() const { return dir.filePath(QStringLiteral("feina.sulcam")); }
    // Shown and active, as a person meets it.
    void activate()
    {
        w->showAtStart();
        QApplication::setActiveWindow(w.get());
        // A window becomes active some time after it is asked to. Without the wait, focusWidget()
        // could still be null and the shortcuts would have no active window to work in.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
    }
    void saveOnce()
    {
        // A job saved for the first time asks for a name, and this answers with file(). Later
        // calls to save() go to that file and need no answer.
        FileAnswers files;
        files.answers << file();
        QVERIFY(w->jobs().save());
    }

private slots:
    // Qt Test calls this before each test function and again before each data row. The directory
    // and the recorded messages are shared, so both are put back to empty here as far as the tests
    // depend on them.
    void init()
    {
        messages.texts.clear();
        QFile::remove(file());
        w = makeMainScreen(QStringLiteral("sulcam"));
    }
    // Without this, the assignment in init() would build the next screen while the old one still
    // stood.
    void cleanup() { w.reset(); }

    void theCaptionMarksWorkThatWouldBeLost();
    void changesMarkTheCaption_data();
    void changesMarkTheCaption();
    void calculatingMarksNothing();
    void replacingWorkAsksOnlyAboutChanges_data();
    void replacingWorkAsksOnlyAboutChanges();
    void cancelledThicknessStepsChangeNothing();
    void failedSaveKeepsTheJobAndTheOldFile();
    void readOnlyJobKeepsTheWindowOpen();
    void shortcutsInTheActiveWindow_data();
    void shortcutsInTheActiveWindow();
    void ctrlSOnAPlanScreenSavesTheJob_data();
    void ctrlSOnAPlanScreenSavesTheJob();
};

void JobsCaptionTest::theCaptionMarksWorkThatWouldBeLost()
{
    // windowTitle() returns the raw text. "[*]" is Qt's placeholder for the modified mark,
    // displayed as a mark only while isWindowModified() is true, so the text and the flag are
    // checked separately below.
    QCOMPARE(w->windowTitle(), QStringLiteral("SULCAM"));
    QCOMPARE(w->windowFilePath(), QString());
    QCOMPARE(w->contextMenuPolicy(), Qt::ActionsContextMenu);
    QStringList menu;
    // With Qt::ActionsContextMenu the menu is made from the widget's actions in this order, so
    // reading actions() checks the entries and their shortcuts without opening a menu.
    for (QAction *a : w->actions())
        menu << (a->isSeparator() ? QStringLiteral("—") : a->text() + QLatin1Char(' ') + a->shortcut().toString());
    QCOMPARE(menu, (QStringList{"Obre… Ctrl+O", "Desa Ctrl+S", "Desa com a… Ctrl+Shift+S", "—", "Importa… Ctrl+I", "—",
                                "Biblioteca… Ctrl+L"}));
    // The fields keep their own editing menu.
    QCOMPARE(fieldOf(w.get(), "x14")->contextMenuPolicy(), Qt::DefaultContextMenu);

    // Before any job, the caption takes the marker only while there is typed work to lose.
    activate();
    QLineEdit *x14 = fieldOf(w.get(), "x14");
    x14->setFocus();
    // Puts the cursor at the end with nothing selected, so that the 5 is appended: "180" becomes
    // "1805".
    x14->end(false);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_5);
    QCOMPARE(x14->text(), QStringLiteral("1805"));
    QCOMPARE(w->windowTitle(), QStringLiteral("SULCAM[*]"));
    QVERIFY(w->isWindowModified());
    // Brings 1805 back to 180. The mark has to go again, because the fields are compared with
    // their earlier texts and a key press alone does not count.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QCOMPARE(w->windowTitle(), QStringLiteral("SULCAM"));
    QVERIFY(!w->isWindowModified());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_5);
    saveOnce();
    // Once the job has a file, the caption carries the placeholder even while nothing is modified;
    // before that it appeared only together with a change.
    QCOMPARE(w->windowTitle(), QStringLiteral("feina.sulcam[*] — SULCAM"));
    QCOMPARE(w->windowFilePath(), file());
    QVERIFY(!w->isWindowModified());
    // The saved 1805 is now the state compared with, so 180, which was unmodified before the save,
    // counts as a change, and typing the 5 again undoes it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QVERIFY(w->isWindowModified());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_5);
    QVERIFY(!w->isWindowModified());
}

void JobsCaptionTest::changesMarkTheCaption_data()
{
    // Picks the case in the test's switch. Except for what case 2 prepares, the change is made
    // after a first save.
    QTest::addColumn<int>("change");
    QTest::newRow("a field") << 0;
    QTest::newRow("the clamping") << 1;
    QTest::newRow("an accepted restriction dialog's field, cancelled") << 2;
    QTest::newRow("the inertia dialog's section") << 3;
    QTest::newRow("an import") << 4;
    QTest::newRow("a restriction dialog accepted as the screen shows it") << 5;
}

void JobsCaptionTest::changesMarkTheCaption()
{
    QFETCH(int, change);
    QWidget *altres = nullptr;
    // Done before saving, so that the saved job already holds 4 in this dialog and the 5 typed
    // later differs from it. In the other rows altres stays null and is not used.
    if (change == 2) {
        press(w.get(), "Command4");
        altres = w->dialogs().restrictionDialog(torn::ui::RestrictionGroup::Altres);
        typeInto(altres, "Text1", QStringLiteral("4"));
        press(altres, "Command1");
    }
    saveOnce();
    switch (change) {
    case 0: typeInto(w.get(), "x22", QStringLiteral("25")); break;
    case 1: w->findChild<QRadioButton *>(QStringLiteral("x26"))->click(); break;
    case 2:
        // The dialog keeps what was typed in it, and the job keeps the dialog's texts.
        press(w.get(), "Command4");
        typeInto(altres, "Text1", QStringLiteral("5"));
        press(altres, "Command2");
        break;
    case 3:
        press(w.get(), "Command6");
        // Choosing another section is enough to change the job; the dialog is not accepted here.
        w->dialogs().inertiaDialog()->findChild<QRadioButton *>(QStringLiteral("Option2"))->click();
        break;
    case 4: {
        const QString other = dir.filePath(QStringLiteral("x22.sulcam"));
        QFile f(other);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(R"({"program": "sulcam", "version": 1, "fields": {"x22": "25"}})");
        f.close();
        // An import brings in x22 as a change to the current job, so the work is marked, whereas
        // openJob() in case 5 starts unmodified.
        QVERIFY(w->jobs().importJob(other));
        QVERIFY(w->isWindowModified());
        // The same job again changes nothing.
        QVERIFY(w->jobs().save());
        QVERIFY(w->jobs().importJob(other));
        QVERIFY(!w->isWindowModified());
        // The second import left the job unmodified, so one more change is needed for the check
        // shared by all the cases after the switch.
        typeInto(w.get(), "x22", QStringLiteral("20"));
        break;
    }
    case 5: {
        // A job without the dialog's texts: its fields show the targets' texts, and accepting them writes
        // the same texts back. No text changes, but the job now keeps the dialog's texts.
        const QString targets = dir.filePath(QStringLiteral("eina.sulcam"));
        QFile f(targets);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(R"({"program": "sulcam", "version": 1, "fields": {"x8": "5", "x9": "0,3"}})");
        f.close();
        QVERIFY(w->openJob(targets));
        QVERIFY(!w->isWindowModified());
        press(w.get(), "Command3");
        press(w->dialogs().restrictionDialog(torn::ui::RestrictionGroup::Eina), "Command1");
        QCOMPARE(w->field("x8")->text(), QStringLiteral("5"));
        QCOMPARE(w->field("x9")->text(), QStringLiteral("0,3"));
        break;
    }
    }
    // Whichever case ran, a change is pending here, and saving must clear the mark.
    QVERIFY(w->isWindowModified());
    QVERIFY(w->jobs().save());
    QVERIFY(!w->isWindowModified());
}

// CÀLCUL writes "0,8" over the start-up "0.8": the same value, and no reason to ask on closing.
void JobsCaptionTest::calculatingMarksNothing()
{
    for (const auto &[name, text] : {std::pair{"x1", "5"}, {"x2", "0,2"}, {"x3", "0,3"}, {"x4", "1E-10"}})
        typeInto(w.get(), name, QString::fromLatin1(text));
    saveOnce();
    press(w.get(), "calcular");
    QCOMPARE(w->field("x17")->text(), QStringLiteral("0,8"));
    QVERIFY(!w->isWindowModified());
    QVERIFY(!w->jobs().isModified());
    // A calculation must not hide a real change either: x22 becomes 25, and the mark has to
    // survive the second CÀLCUL.
    typeInto(w.get(), "x22", QStringLiteral("25"));
    press(w.get(), "calcular");
    QVERIFY(w->isWindowModified());
}

// What replaces the work: the window closed through its frame, or Ctrl+O.
enum class Replace { Close, Open };
// What happened to the work before that.
enum class Work { Untouched, Typed, TypedAndBack, Saved, SavedThenTyped };

void JobsCaptionTest::replacingWorkAsksOnlyAboutChanges_data()
{
    QTest::addColumn<Replace>("replace");
    QTest::addColumn<Work>("work");
    QTest::addColumn<SaveAnswer>("answer");
    QTest::addColumn<QString>("question"); // empty: none asked
    QTest::addColumn<bool>("replaced");    // closed, or the other job opened
    // The text of x14 that the saved file must hold at the end. Empty means that the file must not
    // exist.
    QTest::addColumn<QString>("x14InFile");
    QTest::addColumn<bool>("named"); // the name "Desa" asks for a job never saved is given
    // The question is put together from two halves: the first depends on whether the job has a
    // file, the second on what is about to replace the work.
    const QString untitled = QStringLiteral("Els canvis no s'han desat en cap fitxer de feina. ");
    const QString titled = QStringLiteral("Els canvis de la feina \"feina.sulcam\" no s'han desat. ");
    for (Replace replace : {Replace::Close, Replace::Open}) {
        const bool close = replace == Replace::Close;
        const char *how = close ? "close" : "Ctrl+O";
        const QString question = close ? QStringLiteral("Vol desar-los abans de tancar?")
                                       : QStringLiteral("Vol desar-los abans d'obrir-ne una altra?");
        // No question is expected, yet the answer is Cancel on purpose: if one were asked by
        // mistake, the work would stay and the row would fail.
        QTest::addRow("%s: untouched", how) << replace << Work::Untouched << SaveAnswer::Cancel << "" << true << "" << true;
        QTest::addRow("%s: typed and typed back", how)
            << replace << Work::TypedAndBack << SaveAnswer::Cancel << "" << true << "" << true;
        QTest::addRow("%s: typed, Anul·la", how)
            << replace << Work::Typed << SaveAnswer::Cancel << untitled + question << false << "" << true;
        QTest::addRow("%s: typed, No desis", how)
            << replace << Work::Typed << SaveAnswer::Discard << untitled + question << true << "" << true;
        QTest::addRow("%s: typed, Desa", how)
            << replace << Work::Typed << SaveAnswer::Save << untitled + question << true << "1805" << true;
        // Giving up the name gives up the whole action: nothing is saved, and the work stays on
        // the screen.
        QTest::addRow("%s: typed, Desa, the name cancelled", how)
            << replace << Work::Typed << SaveAnswer::Save << untitled + question << false << "" << false;
        QTest::addRow("%s: saved, unchanged", how)
            << replace << Work::Saved << SaveAnswer::Cancel << "" << true << "1805" << true;
        QTest::addRow("%s: saved then typed, Anul·la", how)
            << replace << Work::SavedThenTyped << SaveAnswer::Cancel << titled + question << false << "1805" << true;
        QTest::addRow("%s: saved then typed, No desis", how)
            << replace << Work::SavedThenTyped << SaveAnswer::Discard << titled + question << true << "1805" << true;
        // "180" gets a 5 before the first save and a 6 after it, so the file ends with 18056,
        // where the rows for Anul·la and No desis leave 1805.
        QTest::addRow("%s: saved then typed, Desa", how)
            << replace << Work::SavedThenTyped << SaveAnswer::Save << titled + question << true << "18056" << true;
    }
}

void JobsCaptionTest::replacingWorkAsksOnlyAboutChanges()
{
    QFETCH(Replace, replace);
    QFETCH(Work, work);
    QFETCH(SaveAnswer, answer);
    QFETCH(QString, question);
    QFETCH(bool, replaced);
    QFETCH(QString, x14InFile);
    QFETCH(bool, named);
    const QString other = dir.filePath(QStringLiteral("altra.sulcam"));
    {
        // The braces end the life of the QFile, which closes it and writes its buffer out before
        // the application reads the job.
        QFile f(other);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // No row types 250, so finding it in x14 proves that this job was opened.
        f.write(R"({"program": "sulcam", "version": 1, "fields": {"x14": "250"}})");
    }
    SaveQuestions questions;
    questions.answer = answer;
    FileAnswers files;
    activate();
    QLineEdit *x14 = fieldOf(w.get(), "x14");
    x14->setFocus();
    x14->end(false);
    // Sends the key to whatever has the focus, as a keyboard does, and not to x14 by name.
    auto type = [](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };
    switch (work) {
    case Work::Untouched: break;
    case Work::Typed: type(Qt::Key_5); break;
    case Work::TypedAndBack:
        type(Qt::Key_5);
        type(Qt::Key_Backspace);
        break;
    case Work::Saved:
    case Work::SavedThenTyped:
        type(Qt::Key_5);
        files.answers << file();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(w->jobs().filePath(), file());
        if (work == Work::SavedThenTyped)
            type(Qt::Key_6);
        break;
    }
    // Kept to check that the field still shows the same text when opening the other job is called
    // off.
    const QString typed = x14->text();

    // "Desa" of a job never saved asks for its name first.
    if (answer == SaveAnswer::Save && work == Work::Typed)
        files.answers << (named ? file() : QString());
    if (replace == Replace::Close) {
        // Goes through the QWindow, the way a close from the window's frame arrives, and returns
        // false if the screen refuses to close.
        QCOMPARE(w->windowHandle()->close(), replaced);
        QCOMPARE(w->isVisible(), !replaced);
    } else {
        // The answers are used in order. A name needed for saving was added above and so comes
        // first; when the user backs out, this one is left unused.
        files.answers << other;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(x14->text(), replaced ? QStringLiteral("250") : typed);
        // Three outcomes: the other job's path once it is opened, no path if the typed work never
        // got a name, and otherwise the file saved earlier.
        QCOMPARE(w->jobs().filePath(), replaced ? other : work == Work::Typed ? QString() : file());
        QCOMPARE(w->isWindowModified(), !replaced);
    }
    QCOMPARE(questions.texts, question.isEmpty() ? QStringList() : QStringList{question});
    if (x14InFile.isEmpty())
        QVERIFY(!QFile::exists(file()));
    else
        QCOMPARE(torn::jobs::readJobFile(file(), torn::grooving::program()).job->fields.at("x14"), x14InFile);
    QCOMPARE(messages.texts, QStringList());
}
// planor's thickness steps clear their fields when they open; only a thickness written changes the job.
void JobsCaptionTest::cancelledThicknessStepsChangeNothing()
{
    auto planor = makeMainScreen(QStringLiteral("planor"));
    // The thickness dialogs are reached through torn::facing::General. The cast holds only because
    // the screen was made for planor.
    auto &thickness = static_cast<torn::facing::General &>(*planor).thicknessDialogs();
    const QString job = dir.filePath(QStringLiteral("gruix.planor"));
    {
        QFile f(job);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The thickness is the difference of the two lengths, 50 - 40 = 10, so field and dialogs
        // agree before a step is opened.
        f.write(R"({"program": "planor", "version": 1, "fields": {"x20": "10"},
                    "dialogs": {"Gruix1": {"Text1": "50"}, "Gruix2": {"Text1": "40"}}})");
    }
    QVERIFY(planor->openJob(job));
    planor->showAtStart();
    QApplication::setActiveWindow(planor.get());
    QVERIFY(QTest::qWaitForWindowActive(planor.get()));
    auto click = [](QWidget *window, const char *button) {
        QTest::mouseClick(window->findChild<QPushButton *>(QString::fromLatin1(button)), Qt::LeftButton);
    };
    // The state to which an abandoned attempt must return: the main field and both lengths as the
    // thickness dialogs report them.
    auto unchanged = [&] {
        QVERIFY(planor->isVisible());
        QVERIFY(!planor->isWindowModified());
        QCOMPARE(planor->field("x20")->text(), QStringLiteral("10"));
        QCOMPARE(thickness.rawLength(), QStringLiteral("50"));
        QCOMPARE(thickness.finishedLength(), QStringLiteral("40"));
    };

    click(planor.get(), "Command7");
    QCOMPARE(fieldOf(thickness.gruix1(), "Text1")->text(), QString());
    // The first step is open and its field already cleared, but that must not count as a change to
    // the job.
    QVERIFY(!planor->isWindowModified());
    click(thickness.gruix1(), "Command2");
    unchanged();

    click(planor.get(), "Command7");
    typeInto(thickness.gruix1(), "Text1", QStringLiteral("60"));
    click(thickness.gruix1(), "Command1");
    // Accepting the first step settles nothing by itself: when the second is cancelled, the raw
    // length must go back from 60 to 50.
    click(thickness.gruix2(), "Command2");
    unchanged();

    // Equal lengths: a message, and the thickness stays.
    click(planor.get(), "Command7");
    typeInto(thickness.gruix1(), "Text1", QStringLiteral("60"));
    click(thickness.gruix1(), "Command1");
    typeInto(thickness.gruix2(), "Text1", QStringLiteral("60"));
    click(thickness.gruix2(), "Command1");
    QCOMPARE(messages.texts.size(), 1);
    unchanged();
    // Saves with Ctrl+S and reads the file back, so that the checks see what is on disk. The job
    // was opened from a file, so no name is asked for.
    auto saveWithKeys = [&] {
        QApplication::setActiveWindow(planor.get());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        return torn::jobs::readJobFile(job, torn::facing::program()).job;
    };
    // 60 was typed in both steps, but the file must hold 50 and 40, the lengths that belong to the
    // thickness on the screen.
    const auto kept = saveWithKeys();
    QCOMPARE(kept->dialogs.at("Gruix1").at("Text1"), QStringLiteral("50"));
    QCOMPARE(kept->dialogs.at("Gruix2").at("Text1"), QStringLiteral("40"));

    click(planor.get(), "Command7");
    typeInto(thickness.gruix1(), "Text1", QStringLiteral("60"));
    click(thickness.gruix1(), "Command1");
    typeInto(thickness.gruix2(), "Text1", QStringLiteral("45"));
    click(thickness.gruix2(), "Command1");
    // 60 - 45 = 15. Only now, with a thickness written, do the new lengths belong to the job and
    // mark it as changed.
    QCOMPARE(planor->field("x20")->text(), QStringLiteral("15"));
    QVERIFY(planor->isWindowModified());
    const auto saved = saveWithKeys();
    QVERIFY(!planor->isWindowModified());
    QCOMPARE(saved->dialogs.at("Gruix1").at("Text1"), QStringLiteral("60"));
    QCOMPARE(saved->dialogs.at("Gruix2").at("Text1"), QStringLiteral("45"));
    QCOMPARE(saved->fields.at("x20"), QStringLiteral("15"));
}

void JobsCaptionTest::failedSaveKeepsTheJobAndTheOldFile()
{
    saveOnce();
    // From here on 195 is only on the screen, while the file keeps the 180 saved before.
    typeInto(w.get(), "x14", QStringLiteral("195"));
    const QString missingDir = dir.filePath(QStringLiteral("no/hi/és.sulcam"));
    FileAnswers files;
    // There is just this one answer. The second saveAs() finds none left, which counts as a
    // cancelled dialog.
    files.answers << missingDir;
    QVERIFY(!w->jobs().saveAs());
    QCOMPARE(messages.texts.size(), 1);
    QVERIFY2(messages.texts[0].contains(QStringLiteral("és.sulcam")), qPrintable(messages.texts[0]));
    // A failed save under a new name must not move the job to that name, or a later save would go
    // to the wrong place.
    QCOMPARE(w->windowFilePath(), file());
    QVERIFY(w->isWindowModified());
    QCOMPARE(torn::jobs::readJobFile(file(), torn::grooving::program()).job->fields.at("x14"), QStringLiteral("180"));

    // Cancelling the file dialog saves nothing and says nothing.
    QVERIFY(!w->jobs().saveAs());
    QCOMPARE(messages.texts.size(), 1);
}

// A job made read-only stays as it is; the work stays on the screen, and closing does not lose it.
void JobsCaptionTest::readOnlyJobKeepsTheWindowOpen()
{
    SaveQuestions questions;
    questions.answer = SaveAnswer::Save;
    saveOnce();
    QVERIFY(QFile::setPermissions(file(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    activate();
    QLineEdit *x14 = fieldOf(w.get(), "x14");
    x14->setFocus();
    // The cursor is not moved to the end here, so the test does not fix where the 5 lands; that is
    // why the last check only looks for a 5 in the field.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_5);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    const QString refused = QStringLiteral(
        "No s'ha pogut desar la feina al fitxer \"feina.sulcam\": el fitxer és només de lectura, i no ha canviat.");
    QCOMPARE(messages.texts, QStringList{refused});
    QVERIFY(w->isWindowModified());

    // Closing asks, Desa is answered, the save is refused and so is the close. That makes one
    // question and a second copy of the message; the first copy came from Ctrl+S, which asks
    // nothing.
    QVERIFY(!w->windowHandle()->close());
    QVERIFY(w->isVisible());
    QCOMPARE(questions.texts.size(), 1);
    QCOMPARE(messages.texts, (QStringList{refused, refused}));
    QCOMPARE(torn::jobs::readJobFile(file(), torn::grooving::program()).job->fields.at("x14"), QStringLiteral("180"));
    QVERIFY(x14->text().contains(QLatin1Char('5')));
}

void JobsCaptionTest::shortcutsInTheActiveWindow_data()
{
    QTest::addColumn<QKeyCombination>("keys");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("dialog");
    const QString open = QStringLiteral("Obre una feina"), save = QStringLiteral("Desa la feina"),
                  import = QStringLiteral("Importa les dades d'una feina");
    // Each shortcut is tried with the focus on a button and in a text field, since a field has key
    // handling of its own.
    for (const char *focus : {"calcular", "x14"}) {
        QTest::addRow("Ctrl+O in %s", focus) << QKeyCombination(Qt::CTRL, Qt::Key_O) << focus << open;
        // Ctrl+S expects the same dialog as Ctrl+Shift+S, because the job has no file yet and
        // needs a name.
        QTest::addRow("Ctrl+S in %s", focus) << QKeyCombination(Qt::CTRL, Qt::Key_S) << focus << save;
        QTest::addRow("Ctrl+Shift+S in %s", focus)
            << QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_S) << focus << save;
        QTest::addRow("Ctrl+I in %s", focus) << QKeyCombination(Qt::CTRL, Qt::Key_I) << focus << import;
    }
}

void JobsCaptionTest::shortcutsInTheActiveWindow()
{
    QFETCH(QKeyCombination, keys);
    QFETCH(QString, focus);
    QFETCH(QString, dialog);
    FileAnswers files; // every dialog cancelled
    w->showAtStart();
    QApplication::setActiveWindow(w.get());
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QWidget *target = w->findChild<QWidget *>(focus);
    target->setFocus();
    QTest::keyClick(target, keys.key(), keys.keyboardModifiers());
    // Exactly one dialog may open. One key press reaching two actions would show up here as a
    // second title.
    QCOMPARE(files.titles, QStringList{dialog});
    QCOMPARE(fieldOf(w.get(), "x14")->text(), QStringLiteral("180"));
}

void JobsCaptionTest::ctrlSOnAPlanScreenSavesTheJob_data()
{
    // Goes into x4 and decides where the calculation ends: 1E-10 leads to the result screen, 0,1
    // to the error screen.
    QTest::addColumn<QString>("ftmin");
    QTest::addColumn<QString>("screen");
    QTest::newRow("result screen") << QStringLiteral("1E-10") << QStringLiteral("rescil3");
    QTest::newRow("error screen") << QStringLiteral("0,1") << QStringLiteral("Formres1");
}

// Ctrl+S on the screen a CÀLCUL showed saves the job as the main screen's Ctrl+S does: under a name
// asked for the first time, then to its file without asking.
void JobsCaptionTest::ctrlSOnAPlanScreenSavesTheJob()
{
    QFETCH(QString, ftmin);
    QFETCH(QString, screen);
    activate();
    for (const auto &[name, text] : groovingWorkedTyped())
        fieldOf(w.get(), name.c_str())->setText(QString::fromStdString(text));
    // Set after the loop, so that the row's value stands whatever the worked example put there.
    fieldOf(w.get(), "x4")->setText(ftmin);
    press(w.get(), "calcular");
    QWidget *shown = topLevel(screen);
    QVERIFY(shown && shown->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(shown));
    QVERIFY(w->isWindowModified());

    FileAnswers files;
    files.answers << file();
    // The plan screen may have no widget with the focus; the key then goes to the window itself.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : shown, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(files.titles, QStringList{QStringLiteral("Desa la feina")});
    QVERIFY(!w->isWindowModified());
    QCOMPARE(torn::jobs::readJobFile(file(), torn::grooving::program()).job->fields.at("x8"), QStringLiteral("5"));

    // Changes the job on the main screen while the plan screen stays open. The plan screen is then
    // made active again, so that the second Ctrl+S starts from there.
    fieldOf(w.get(), "x8")->setText(QStringLiteral("6"));
    shown->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(shown));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : shown, Qt::Key_S, Qt::ControlModifier);
    // Still the one title from the first save, so the second save went to the known file without a
    // dialog.
    QCOMPARE(files.titles.size(), 1);
    QVERIFY(!w->isWindowModified());
    QCOMPARE(torn::jobs::readJobFile(file(), torn::grooving::program()).job->fields.at("x8"), QStringLiteral("6"));
    QVERIFY(messages.texts.isEmpty());
}

QTEST_MAIN(JobsCaptionTest)
#include "jobs_caption_test.moc"
