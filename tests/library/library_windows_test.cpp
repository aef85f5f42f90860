// A job that copied entries from the library, opened and saved in the windows: its notes of the
// library go with it, so that a save never keeps less than the file had.
#include "../ui/jobs_fixture.h"

#include "facing_program.h"
#include "grooving_program.h"
#include "dialog_set.h"
#include "job.h"
#include "job_actions.h"
#include "library_window.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace torn::testing;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

using torn::library::Entry;
using torn::library::Kind;
using torn::ui::MainScreen;
using torn::ui::RestrictionGroup;

// The entry is for both programs, so the same one can be applied in either main screen. Its
// identifier is new on each call, which lets a test recognise it later in a job's notes.
Entry entry(Kind kind, const QString &name, std::map<QString, QString> values)
{
    Entry e;
    e.id = torn::library::newId();
    e.kind = kind;
    e.name = name;
    e.programs = {QStringLiteral("sulcam"), QStringLiteral("planor")};
    e.values = std::move(values);
    return e;
}

// The same values typed by a person: the dialog filled in and accepted, the part's cells typed.
void typeByHand(MainScreen &w, const Entry &e)
{
    // This is the reference that applyEntry is measured against: it goes through the same buttons,
    // boxes and acceptance as a person would.
    const torn::ProgramInfo &program = w.program();
    // The library and the windows each have an enum for the groups, and the cast goes by number,
    // so both must keep the same order.
    const auto g = static_cast<RestrictionGroup>(static_cast<int>(torn::library::restrictionGroup(e.kind)));
    // Indexed by the group's number, so this order has to follow the enum as well; Eina, for one,
    // is opened with Command3.
    const char *const buttons[] = {"Command1", "Command2", "Command3", "Command4"};
    press(&w, buttons[static_cast<int>(g)]);
    QWidget *dialog = w.dialogs().restrictionDialog(g);
    for (const auto &[field, text] : torn::library::fieldTexts(e, program)) {
        const torn::FieldInfo *f = program.field(field.toStdString());
        // Fields of the part are cells of the main screen and have no box in the dialog, so they
        // are typed where they stand.
        if (f->group == torn::FieldGroup::Part) {
            typeInto(&w, f->name, text);
            continue;
        }
        // The dialog's boxes have names such as Text1, which say nothing of the field. The box is
        // found by its caption, the label named after it with "_caption", which shows the symbol
        // in brackets; the brackets keep a short symbol from matching inside a longer one.
        for (QLineEdit *own : dialog->findChildren<QLineEdit *>())
            if (dialog->findChild<QLabel *>(own->objectName() + QStringLiteral("_caption"))->text().contains(
                    QStringLiteral("(%1)").arg(QString::fromUtf8(f->symbol))))
                own->setText(text);
    }
    // Command1 of the dialog, which accepts it, not the main screen's button of the same name.
    press(dialog, "Command1");
}

// A library of `count` entries of every kind, as a planner's might grow.
QByteArray bigLibrary(int count)
{
    // The kinds take turns by i % 4, so 2000 entries give 500 of each, the number the window test
    // expects in its list.
    torn::library::Library l;
    for (int i = 0; i < count; ++i) {
        const Kind kind = torn::library::kKinds[i % 4];
        Entry e = entry(kind, QStringLiteral("entrada %1").arg(i), {});
        for (const char *symbol : torn::library::kindSymbols(kind))
            e.values[QString::fromLatin1(symbol)] = QString::number(1 + i % 7);
        l.entries.push_back(std::move(e));
    }
    return torn::library::writeLibrary(l);
}

} // namespace

// Qt Test runs init() before and cleanup() after each test function, and for each row of a test
// with data. The folder is shared by the whole run, so job files stay until the end and tests must
// give theirs different names.
class LibraryWindowsTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    // The windows now read and save in the temporary folder, not in the library of the person
    // running the tests.
    void init() { torn::ui::setLibraryPath(dir.filePath(QStringLiteral("biblioteca.json"))); }
    void cleanup()
    {
        // The path and the handlers are global. Some handlers hold references to a test's local
        // variables, so they must be cleared even when a failed check leaves the test early; this
        // function runs in that case too.
        torn::ui::setLibraryPath({});
        torn::ui::setNameHandler({});
        torn::ui::setNoticeHandler({});
        QFile::remove(dir.filePath(QStringLiteral("biblioteca.json")));
    }

    // One row for each program and kind, such as "planor eina". The kind travels as an int, so the
    // enum need not be declared to Qt's type system.
    void applyFillsAsAcceptingTheDialogDoes_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<int>("kind");
        for (const char *program : {"sulcam", "planor"})
            for (Kind k : torn::library::kKinds)
                QTest::addRow("%s %s", program, torn::library::kindKey(k)) << QString::fromLatin1(program) << int(k);
    }

    // Two new main screens get the same entry, one by hand and one through applyEntry, and are
    // compared at each level: what they show, what their dialogs hold, the job they would save and
    // the result they calculate.
    void applyFillsAsAcceptingTheDialogDoes()
    {
        QFETCH(QString, program);
        QFETCH(int, kind);
        RecordedMessages messages;
        std::map<QString, QString> values;
        // A field left empty, a full stop the dialog rewrites, and numbers.
        int n = 0;
        // The counter goes up before the text is made: the first symbol gets "1.5", the second is
        // left empty, and the third gets "3.5".
        for (const char *symbol : torn::library::kindSymbols(Kind(kind)))
            values[QString::fromLatin1(symbol)] = n++ == 1 ? QString() : QStringLiteral("%1.5").arg(n);
        // Hardness is the value that may not be empty, so it gets a number whatever its place in
        // the list.
        if (Kind(kind) == Kind::material)
            values["BHN"] = QStringLiteral("200");
        const Entry e = entry(Kind(kind), QStringLiteral("prova"), values);

        auto typed = makeMainScreen(program);
        typeByHand(*typed, e);
        auto applied = makeMainScreen(program);
        torn::ui::applyEntry(*applied, e);
        QCOMPARE(messages.texts, QStringList());
        QCOMPARE(describe(applied.get()), describe(typed.get()));
        const auto g = static_cast<RestrictionGroup>(static_cast<int>(torn::library::restrictionGroup(e.kind)));
        // The dialog must also remember the texts as if it had been filled in, or opening it after
        // applying an entry would show something else than after typing.
        QCOMPARE(applied->dialogs().restrictionEntries(g).texts, typed->dialogs().restrictionEntries(g).texts);
        QCOMPARE(applied->dialogs().restrictionEntries(g).written, typed->dialogs().restrictionEntries(g).written);
        torn::jobs::Job a = applied->jobs().collect(), b = typed->jobs().collect();
        // Fields and dialog texts are compared one by one instead of the whole jobs, because the
        // applied job also carries the note of its entry.
        QCOMPARE(a.fields, b.fields);
        QCOMPARE(a.dialogs, b.dialogs);
        // The job notes the entry, and has changed.
        QCOMPARE(a.library.at(QLatin1String(torn::library::kindKey(e.kind))).id, e.id);
        QVERIFY(applied->isWindowModified());
        // Both screens calculate from what they now hold, so a difference that the earlier
        // comparisons do not show would come out in the results.
        press(typed.get(), "calcular");
        press(applied.get(), "calcular");
        QCOMPARE(shownScreen(*applied), shownScreen(*typed));
    }

    // The whole path in one go: a library on disk, the shortcut, the search, the button that
    // applies, and then the same window facing a file it cannot read.
    void ctrlLOpensTheLibraryAndAplicaFillsTheMainScreen()
    {
        RecordedMessages messages;
        torn::library::Library l;
        l.entries = {entry(Kind::eina, QStringLiteral("ranurador 3 mm"), {{"akmax", "5"}, {"fkmax", "0,3"}}),
                     entry(Kind::eina, QStringLiteral("ranurador 2 mm"), {{"akmax", "4"}, {"fkmax", "0,2"}}),
                     entry(Kind::maquina, QStringLiteral("Torn CNC"), {{"avmax", "6"}})};
        // A width is accepted on a tool for sulcam alone, so the programs are narrowed before
        // amplada is added; otherwise the reader would refuse the file.
        l.entries[0].programs = {QStringLiteral("sulcam")};
        l.entries[0].values["amplada"] = QStringLiteral("3");
        QFile f(torn::ui::libraryPath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(torn::library::writeLibrary(l));
        f.close();

        auto w = makeMainScreen(QStringLiteral("sulcam"));
        w->showAtStart();
        w->activateWindow();
        // The key goes to a shortcut of the window, which answers when the window is active, and
        // the window system may take a while to make it so.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QTest::keyClick(w.get(), Qt::Key_L, Qt::ControlModifier);
        auto *window = w->findChild<torn::ui::LibraryWindow *>(QStringLiteral("Biblioteca"));
        QVERIFY(window);
        QVERIFY(window->isVisible());
        // The window has one list for each kind, named by the kind's key.
        auto *tools = window->findChild<QListWidget *>(QStringLiteral("eina"));
        QCOMPARE(tools->count(), 2);
        QCOMPARE(window->findChild<QListWidget *>(QStringLiteral("maquina"))->count(), 1);
        // The search answers as it is typed.
        QTest::keyClicks(window->findChild<QLineEdit *>(QStringLiteral("cerca")), QStringLiteral("3 MM"));
        QCOMPARE(tools->count(), 1);
        // The entry left by the search is also the current one, so the button below applies it
        // without a click on the list.
        QCOMPARE(window->current()->name, QStringLiteral("ranurador 3 mm"));
        QVERIFY(window->findChild<QPlainTextEdit *>(QStringLiteral("valors"))->toPlainText().contains(
            QStringLiteral("akmax  5 mm")));
        press(window, "aplica");
        QCOMPARE(messages.texts, QStringList());
        // akmax goes to x8 and fkmax to x9, with the decimal comma kept as written in the entry.
        QCOMPARE(w->field("x8")->text(), QStringLiteral("5"));
        QCOMPARE(w->field("x9")->text(), QStringLiteral("0,3"));
        QCOMPARE(w->jobs().collect().library.at(QStringLiteral("eina")).name, QStringLiteral("ranurador 3 mm"));

        // A library that cannot be read is said in the window, which stays usable and writes nothing.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("{\"version\": 1, \"entries\": [");
        f.close();
        // The file was changed behind the window's back, so it is told to read again.
        window->reload();
        auto *problem = window->findChild<QLabel *>(QStringLiteral("problema"));
        QVERIFY(problem->isVisibleTo(window));
        QVERIFY(problem->text().startsWith(QStringLiteral("La biblioteca \"biblioteca.json\" no és JSON vàlid")));
        // The tools read before are gone from the list: entries of a file that can no longer be
        // read are not offered.
        QCOMPARE(tools->count(), 0);
        QCOMPARE(readAll(torn::ui::libraryPath()), QByteArray("{\"version\": 1, \"entries\": ["));
        window->close();
    }

    // Values typed in the tool dialog of planor are saved as an entry under a name, and the job
    // then notes that entry as its own.
    void desaALaBibliotecaNamesTheGroupsValues()
    {
        RecordedMessages messages;
        auto w = makeMainScreen(QStringLiteral("planor"));
        press(w.get(), "Command3");
        QWidget *dialog = w->dialogs().restrictionDialog(RestrictionGroup::Eina);
        typeInto(dialog, "Text1", QStringLiteral("5"));
        typeInto(dialog, "Text2", QStringLiteral("0,3"));
        press(dialog, "Command1");
        // Answers the question for a name in place of a person, so the test does not stop at a
        // dialog.
        torn::ui::setNameHandler([](QWidget *, const QString &, const QString &) { return QStringLiteral("ranurador"); });
        auto *save = dialog->findChild<QAction *>(QStringLiteral("desaBiblioteca"));
        QVERIFY(save);
        save->trigger();
        QCOMPARE(messages.texts, QStringList());
        const torn::library::ReadResult r = torn::library::readLibraryFile(torn::ui::libraryPath());
        QVERIFY(r.library);
        QCOMPARE(r.library->entries.size(), std::size_t(1));
        const Entry &e = r.library->entries[0];
        QCOMPARE(e.name, QStringLiteral("ranurador"));
        // The entry is for the program it was saved from, and it has no amplada, since planor has
        // no such field.
        QCOMPARE(e.programs, QStringList{QStringLiteral("planor")});
        QCOMPARE(e.values, (std::map<QString, QString>{{"akmax", "5"}, {"fkmax", "0,3"}}));
        // Saving links the job to the new entry, so a later change to that entry can be noticed
        // when the job is opened.
        QCOMPARE(w->jobs().collect().library.at(QStringLiteral("eina")).id, e.id);

        // A file that cannot be read is never written over: the save says so before it asks anything.
        QFile f(torn::ui::libraryPath());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("no");
        f.close();
        save->trigger();
        // One message and no more. It is the reader's own sentence, and the contents "no" are
        // still there afterwards.
        QCOMPARE(messages.texts.size(), 1);
        QVERIFY2(messages.texts[0].startsWith(QStringLiteral("La biblioteca \"biblioteca.json\" no és JSON vàlid")),
                 qPrintable(messages.texts[0]));
        QCOMPARE(readAll(torn::ui::libraryPath()), QByteArray("no"));
    }

    // The worked example's tool saved as an entry, the entry edited, the first job opened again.
    void openingAJobWhoseEntryChangedShowsTheNotice()
    {
        RecordedMessages messages;
        FileAnswers files;
        QList<torn::ui::Notice> notices;
        // The handler captures this variable by reference, so the test sets the next answer by
        // assigning to it before it opens a job again.
        torn::ui::NoticeAnswer answer = torn::ui::NoticeAnswer::keep;
        torn::ui::setNoticeHandler([&](QWidget *, const torn::ui::Notice &n) {
            // The list grows over the whole test: none at first, one for the kept job, one for the
            // taken, one for the imported. The indexes used below depend on that order.
            notices << n;
            return answer;
        });
        torn::ui::setNameHandler([](QWidget *, const QString &, const QString &) { return QStringLiteral("ranurador 3 mm"); });

        auto first = makeMainScreen(QStringLiteral("sulcam"));
        press(first.get(), "Command1");
        QWidget *tec = first->dialogs().restrictionDialog(RestrictionGroup::Tecnologiques);
        typeInto(tec, "Text2", QStringLiteral("0,2"));
        press(tec, "Command1");
        press(first.get(), "Command3");
        QWidget *tool = first->dialogs().restrictionDialog(RestrictionGroup::Eina);
        typeInto(tool, "Text1", QStringLiteral("5"));
        typeInto(tool, "Text2", QStringLiteral("0,3"));
        press(tool, "Command1");
        typeInto(first.get(), "x23", QStringLiteral("1000"));
        // The entry is saved before the job, so that the job file written next carries the note of
        // it. Saving in the other order would leave nothing to compare when the job is opened.
        tool->findChild<QAction *>(QStringLiteral("desaBiblioteca"))->trigger();
        const QString job = dir.filePath(QStringLiteral("primera.sulcam"));
        files.answers << job;
        QVERIFY(first->jobs().saveAs());
        press(first.get(), "calcular");
        const QStringList plan = shownScreen(*first);
        // Makes sure that the calculation gave a result, so that the comparisons with this plan do
        // not match two screens without one.
        QVERIFY(plan.contains(QStringLiteral("rescil3")));

        // A new job takes the entry from the library: the same plan.
        auto second = makeMainScreen(QStringLiteral("sulcam"));
        // Sets the 0,2 that the first job had typed in its Tecnologiques dialog. Just the kind and
        // the values are used here; the entry is not put in the library.
        typeByHand(*second, entry(Kind::material, QStringLiteral("-"), {{"atmin", "0,2"}}));
        typeInto(second.get(), "x23", QStringLiteral("1000"));
        // Opened on the tools, where the library's one entry is the current one.
        torn::ui::LibraryWindow window(*second, Kind::eina);
        QVERIFY(window.applyCurrent());
        press(second.get(), "calcular");
        QCOMPARE(shownScreen(*second), plan);

        // Opened again unchanged: no notice.
        auto again = makeMainScreen(QStringLiteral("sulcam"));
        QVERIFY(again->openJob(job));
        // The library still has the values the job was saved with, so opening it asks nothing.
        QCOMPARE(notices.size(), 0);

        // The entry edited: the notice lists the field, old and new, and the plan it would make.
        torn::library::Entry edited = window.library().entries.at(0);
        edited.values["akmax"] = QStringLiteral("4");
        QString error;
        QVERIFY(torn::library::saveChanges(torn::ui::libraryPath(), {{edited}, {}}, nullptr, &error));
        auto kept = makeMainScreen(QStringLiteral("sulcam"));
        QVERIFY(kept->openJob(job));
        QCOMPARE(notices.size(), 1);
        // The text is checked up to the number of passes the library's values would give, which is
        // left open; the job's own plan has 4.
        QVERIFY2(notices[0].text.startsWith(QStringLiteral("Eina «ranurador 3 mm» ha canviat a la biblioteca: akmax 5 → 4.\n"
                                                           "Amb els valors de la feina el pla és de 4 passades; amb els de "
                                                           "la biblioteca seria de ")),
                 notices[0].text.toUtf8().constData());
        // The entry still exists, so its values can be taken, and there is nothing to import.
        QVERIFY(notices[0].canTake);
        QVERIFY(!notices[0].canImport);
        // Kept (the default): the same values, nothing to save, the same plan.
        QCOMPARE(kept->field("x8")->text(), QStringLiteral("5"));
        // Keeping the job's values is no edit: the job file already says the same, so closing must
        // not ask to save.
        QVERIFY(!kept->isWindowModified());
        press(kept.get(), "calcular");
        QCOMPARE(shownScreen(*kept), plan);

        // Taken: the library's values, a change to save.
        answer = torn::ui::NoticeAnswer::take;
        auto taken = makeMainScreen(QStringLiteral("sulcam"));
        QVERIFY(taken->openJob(job));
        // The library's "4" replaces the "5" of the job file. The file itself is not saved here,
        // so the next opening starts from "5" again.
        QCOMPARE(taken->field("x8")->text(), QStringLiteral("4"));
        QVERIFY(taken->isWindowModified());

        // Deleted from the library: offered for import under the job's identifier and name.
        QVERIFY(torn::library::saveChanges(torn::ui::libraryPath(), {{}, {edited.id}}, nullptr, &error));
        answer = torn::ui::NoticeAnswer::import;
        auto imported = makeMainScreen(QStringLiteral("sulcam"));
        QVERIFY(imported->openJob(job));
        QCOMPARE(notices.size(), 3);
        QVERIFY(notices[2].canImport);
        QCOMPARE(notices[2].text, QStringLiteral("Eina «ranurador 3 mm» no és a la biblioteca."));
        const torn::library::ReadResult r = torn::library::readLibraryFile(torn::ui::libraryPath());
        QVERIFY(r.library);
        QCOMPARE(r.library->entries.size(), std::size_t(1));
        // The import keeps the identifier noted in the job instead of drawing a new one, so other
        // jobs that note the same entry find it again.
        QCOMPARE(r.library->entries[0].id, edited.id);
        // The value is "5", from the job's fields, and not the "4" that the entry had when it was
        // deleted.
        QCOMPARE(r.library->entries[0].values.at("akmax"), QStringLiteral("5"));
        QCOMPARE(imported->field("x8")->text(), QStringLiteral("5"));
        QCOMPARE(messages.texts, QStringList());
        torn::ui::setNoticeHandler({});
    }

    // Times the opening of the window and one keystroke of the search on a library far larger than
    // those of the other tests.
    void theWindowOpensOnTwoThousandEntriesWithin100Ms()
    {
        QFile f(torn::ui::libraryPath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bigLibrary(2000));
        f.close();
        auto w = makeMainScreen(QStringLiteral("sulcam"));
        QElapsedTimer timer;
        timer.start();
        auto *window = new torn::ui::LibraryWindow(*w, std::nullopt);
        window->show();
        // Runs the pending events, so that the time covers the work that showing the window puts
        // off, not just its construction.
        QCoreApplication::processEvents();
        const qint64 opened = timer.elapsed();
        qInfo("the library window opened on 2000 entries in %lld ms", opened);
        QCOMPARE(window->library().entries.size(), std::size_t(2000));
        QCOMPARE(window->findChild<QListWidget *>(QStringLiteral("material"))->count(), 500);
        // The sanitizers' checks slow every step many times over: the times are held in the optimised tree.
        constexpr bool timed =
#if defined(__SANITIZE_ADDRESS__)
            false;
#else
            true;
#endif
        // In a build with the address sanitizer the limit is skipped, but the window is still
        // opened and its counts are still checked.
        QVERIFY2(!timed || opened <= 100, QByteArray::number(opened).constData());
        timer.restart();
        // A single "1" is a hard case: it is found in a great many of the names "entrada 0" to
        // "entrada 1999".
        QTest::keyClicks(window->findChild<QLineEdit *>(QStringLiteral("cerca")), QStringLiteral("1"));
        qInfo("a search keystroke took %lld ms", timer.elapsed());
        QVERIFY(!timed || timer.elapsed() <= 16);
        window->close();
    }
    void theLibrarysNotesSurviveOpeningAndSaving_data()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("sulcam") << QStringLiteral("sulcam");
        QTest::newRow("planor") << QStringLiteral("planor");
    }

    // A job file with notes of two entries is opened and saved under another name, then a job
    // without notes is opened in the same window and saved too.
    void theLibrarysNotesSurviveOpeningAndSaving()
    {
        QFETCH(QString, program);
        RecordedMessages messages;
        FileAnswers files;
        // Spelt as the job writer lays it out, line breaks and indentation included, because the
        // saved copy is searched for these exact bytes.
        const QByteArray notes = "\"library\": {\n"
                                 "        \"eina\": {\"id\": \"0b5e7e8a-58b4-4c5e-9a43-2d1f0c6a7d11\", \"name\": \"ranurador 3 mm\", "
                                 "\"hash\": \"3f2a9c1d0e4b5a67\"},\n"
                                 "        \"material\": {\"id\": \"5d1c8d4e-0f7a-4a8e-b1d2-6f3a2c9e8b70\", \"name\": \"Acer\", "
                                 "\"hash\": \"0123456789abcdef\"}\n    }";
        const QString original = dir.filePath(QStringLiteral("amb-biblioteca.") + program);
        QFile f(original);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("{\"program\": \"" + program.toLatin1() + "\", \"version\": 1, \"fields\": {\"x8\": \"5\", \"x9\": \"0,3\"}, " +
                notes + "}");
        f.close();

        // Neither entry is in this library: the notice offers them for import, and is answered «keep».
        int notices = 0;
        torn::ui::setNoticeHandler([&](QWidget *, const torn::ui::Notice &n) {
            ++notices;
            // Keep leaves the job as it is. If the notice offered no import, the answer would be
            // take, so a wrong notice does not pass for the expected one.
            return n.canImport ? torn::ui::NoticeAnswer::keep : torn::ui::NoticeAnswer::take;
        });
        auto w = makeMainScreen(program);
        QVERIFY(w->openJob(original));
        // Two entries are missing, but the person is asked once for the whole job.
        QCOMPARE(notices, 1);
        QCOMPARE(messages.texts, QStringList());
        // Opening and answering keep must not count as a change.
        QVERIFY(!w->isWindowModified());

        const QString copy = dir.filePath(QStringLiteral("copia.") + program);
        files.answers << copy;
        QVERIFY(w->jobs().saveAs());
        QVERIFY2(readAll(copy).contains(notes), readAll(copy).constData());
        // The file is read with the description of the program that wrote it, as the fields differ
        // between the two.
        const torn::jobs::ReadResult back = torn::jobs::readJobFile(copy, program == QLatin1String("sulcam")
                                                                             ? torn::grooving::program()
                                                                             : torn::facing::program());
        QVERIFY(back.job);
        QCOMPARE(back.job->library.size(), std::size_t(2));
        QCOMPARE(back.job->library.at(QStringLiteral("eina")).name, QStringLiteral("ranurador 3 mm"));

        // A job opened over it without notes leaves none behind.
        const QString plain = dir.filePath(QStringLiteral("sense.") + program);
        QFile p(plain);
        QVERIFY(p.open(QIODevice::WriteOnly | QIODevice::Truncate));
        p.write("{\"program\": \"" + program.toLatin1() + "\", \"version\": 1, \"fields\": {\"x8\": \"5\"}}");
        p.close();
        // Opened in the same window on purpose: what the first job noted must be dropped here, or
        // it would go into the next file saved.
        QVERIFY(w->openJob(plain));
        const QString again = dir.filePath(QStringLiteral("sense-copia.") + program);
        files.answers << again;
        QVERIFY(w->jobs().saveAs());
        // The word must not appear at all: without notes the member is left out, not written
        // empty.
        QVERIFY(!readAll(again).contains("library"));
    }
};

// Makes the application object the windows need and runs the slots above. The class is declared in
// this source file, so its generated moc code has to be included here as well.
QTEST_MAIN(LibraryWindowsTest)
#include "library_windows_test.moc"
