// The library window's edits as a person makes them, with keys in the active window, against what is
// on disk after each; «Desa a la biblioteca…» replacing an entry's values; import and export.
#include "../ui/jobs_fixture.h"

#include "dialog_set.h"
#include "job.h"
#include "library_window.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace torn::testing;
using torn::library::Entry;
using torn::library::Kind;
using torn::library::Library;
using torn::ui::MainScreen;
using torn::ui::RestrictionGroup;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

Entry entry(Kind kind, const QString &id, const QString &name, std::map<QString, QString> values)
{
    Entry e;
    e.id = id;
    e.kind = kind;
    e.name = name;
    e.programs = {QStringLiteral("sulcam"), QStringLiteral("planor")};
    e.values = std::move(values);
    return e;
}

const QString kA = QStringLiteral("0b5e7e8a-58b4-4c5e-9a43-2d1f0c6a7d11");
const QString kB = QStringLiteral("5d1c8d4e-0f7a-4a8e-b1d2-6f3a2c9e8b70");
const QString kM = QStringLiteral("9a0f6c55-2b7e-4d31-8c4a-1e2f3a4b5c6d");

Library onDisk()
{
    const torn::library::ReadResult r = torn::library::readLibraryFile(torn::ui::libraryPath());
    if (!r.library)
        qWarning("%s", qPrintable(r.error));
    return r.library ? *r.library : Library{};
}

// The library's entries as "kind name akmax" lines, sorted: what a person would check in the file.
QStringList shown(const Library &l)
{
    QStringList out;
    for (const Entry &e : l.entries) {
        const auto ak = e.values.find(QStringLiteral("akmax"));
        out << QStringLiteral("%1 %2%3").arg(QLatin1String(torn::library::kindKey(e.kind)), e.name,
                                            ak != e.values.end() ? QStringLiteral(" ") + ak->second : QString());
    }
    out.sort();
    return out;
}

// The person's answers to the window's questions, kept with what was asked.
struct Answers {
    QStringList names, questions;
    bool confirm = true;
    Answers()
    {
        torn::ui::setNameHandler([this](QWidget *, const QString &, const QString &current) {
            return names.isEmpty() ? current : names.takeFirst();
        });
        torn::ui::setQuestionHandler([this](QWidget *, const QString &text, const QString &) {
            questions << text;
            return confirm;
        });
    }
    ~Answers()
    {
        torn::ui::setNameHandler({});
        torn::ui::setQuestionHandler({});
    }
};

} // namespace

class LibraryEditTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    QString path(const char *name) const { return dir.filePath(QLatin1String(name)); }

private slots:
    void init()
    {
        torn::ui::setLibraryPath(path("biblioteca.json"));
        Library l;
        l.entries = {entry(Kind::eina, kA, QStringLiteral("ranurador 3 mm"), {{"akmax", "5"}, {"fkmax", "0,3"}}),
                     entry(Kind::eina, kB, QStringLiteral("ranurador 2 mm"), {{"akmax", "4"}})};
        writeFile(torn::ui::libraryPath(), torn::library::writeLibrary(l));
    }
    void cleanup()
    {
        torn::ui::setLibraryPath({});
        torn::ui::setTargetHandler({});
        torn::ui::setConflictHandler({});
        QFile::remove(path("biblioteca.json"));
    }

    // Each key in the tools' list, what the person answers, and the library on disk after it. The
    // other program adds a machine half-way: every later write, undo included, keeps it.
    void editsAreWrittenAtOnceAndUndone()
    {
        RecordedMessages messages;
        Answers answers;
        auto w = makeMainScreen(QStringLiteral("sulcam"));
        w->showAtStart();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        // A job uses the entry that is deleted below: it keeps its copy.
        torn::ui::applyEntry(*w, onDisk().entries.at(0).id == kA ? onDisk().entries.at(0) : onDisk().entries.at(1));
        QTest::keyClick(w.get(), Qt::Key_L, Qt::ControlModifier);
        auto *window = w->findChild<torn::ui::LibraryWindow *>(QStringLiteral("Biblioteca"));
        QVERIFY(window);
        QTRY_COMPARE(QApplication::activeWindow(), window);
        auto *tools = window->findChild<QListWidget *>(QStringLiteral("eina"));
        tools->setFocus();
        auto choose = [&](const QString &id) {
            for (int r = 0; r < tools->count(); ++r)
                if (tools->item(r)->data(Qt::UserRole).toString() == id)
                    tools->setCurrentRow(r);
            QCOMPARE(window->current()->id, id);
        };
        choose(kA);
        const QString machine = QStringLiteral("maquina Torn CNC");
        struct Step {
            const char *what;
            QKeySequence key;
            QString name;  // the name answered, when one is asked
            bool confirm;  // the answer to a question, when one is asked
            QStringList disk;
        };
        const Step steps[] = {
            {"F2 renames", Qt::Key_F2, "ranurador ample", true, {"eina ranurador 2 mm 4", "eina ranurador ample 5"}},
            {"a namesake is refused", Qt::Key_F2, "ranurador 2 mm", true, {"eina ranurador 2 mm 4", "eina ranurador ample 5"}},
            {"Ctrl+D duplicates", Qt::CTRL | Qt::Key_D, {}, true,
             {"eina ranurador 2 mm 4", "eina ranurador ample (còpia) 5", "eina ranurador ample 5"}},
            {"Del answered no", Qt::Key_Delete, {}, false,
             {"eina ranurador 2 mm 4", "eina ranurador ample (còpia) 5", "eina ranurador ample 5"}},
            {"Del answered yes", Qt::Key_Delete, {}, true, {"eina ranurador 2 mm 4", "eina ranurador ample 5"}},
            {"undo the deletion", Qt::CTRL | Qt::Key_Z, {}, true,
             {"eina ranurador 2 mm 4", "eina ranurador ample (còpia) 5", "eina ranurador ample 5", machine}},
            {"undo the copy", Qt::CTRL | Qt::Key_Z, {}, true, {"eina ranurador 2 mm 4", "eina ranurador ample 5", machine}},
            {"undo the name", Qt::CTRL | Qt::Key_Z, {}, true, {"eina ranurador 2 mm 4", "eina ranurador 3 mm 5", machine}},
            {"nothing left to undo", Qt::CTRL | Qt::Key_Z, {}, true, {"eina ranurador 2 mm 4", "eina ranurador 3 mm 5", machine}},
            {"Ctrl+Shift+Z redoes", Qt::CTRL | Qt::SHIFT | Qt::Key_Z, {}, true,
             {"eina ranurador 2 mm 4", "eina ranurador ample 5", machine}},
            {"Ctrl+Y redoes", Qt::CTRL | Qt::Key_Y, {}, true,
             {"eina ranurador 2 mm 4", "eina ranurador ample (còpia) 5", "eina ranurador ample 5", machine}},
            {"the deleted entry chosen", Qt::Key_Delete, {}, true, {"eina ranurador 2 mm 4", "eina ranurador ample (còpia) 5", machine}},
        };
        int asked = 0;
        for (const Step &s : steps) {
            if (QLatin1String(s.what) == QLatin1String("undo the deletion")) {
                // The other program writes meanwhile.
                QString error;
                QVERIFY(torn::library::saveChanges(
                    torn::ui::libraryPath(), {{entry(Kind::maquina, kM, QStringLiteral("Torn CNC"), {{"avmax", "6"}})}, {}},
                    nullptr, &error));
            }
            if (QLatin1String(s.what) == QLatin1String("the deleted entry chosen"))
                choose(kA);
            if (!s.name.isEmpty())
                answers.names << s.name;
            answers.confirm = s.confirm;
            const qsizetype said = messages.texts.size();
            QTest::keySequence(tools, s.key);
            QCOMPARE(shown(onDisk()), s.disk);
            asked += s.key == QKeySequence(Qt::Key_Delete) ? 1 : 0;
            QCOMPARE(answers.questions.size(), asked);
            // The window shows what is on disk.
            QStringList listed;
            for (int r = 0; r < tools->count(); ++r)
                listed << QStringLiteral("eina ") + tools->item(r)->text();
            for (const QString &line : s.disk)
                if (line.startsWith(QLatin1String("eina ")))
                    QVERIFY2(std::any_of(listed.begin(), listed.end(), [&](const QString &l) { return line.startsWith(l); }),
                             s.what);
            QCOMPARE(int(tools->count()), int(s.disk.filter(QStringLiteral("eina ")).size()));
            if (QLatin1String(s.what) == QLatin1String("a namesake is refused")) {
                QCOMPARE(messages.texts.size(), said + 1);
                QVERIFY2(messages.texts.last().endsWith(
                             QStringLiteral("ja hi ha una altra entrada amb el nom «ranurador 2 mm» a la llista «Eina».")),
                         qPrintable(messages.texts.last()));
            } else {
                QCOMPARE(messages.texts.size(), said);
            }
        }
        QVERIFY(answers.questions[0].contains(QStringLiteral("«ranurador ample (còpia)»")));
        // The copy and the original share their values under their own identifiers; the undone and redone
        // rename kept the identifier.
        const Library l = onDisk();
        QVERIFY(!l.find(kA));
        QCOMPARE(l.entries.size(), std::size_t(3));
        // The job keeps its copy of the deleted entry, and its note of it.
        QCOMPARE(w->field("x8")->text(), QStringLiteral("5"));
        QCOMPARE(w->jobs().collect().library.at(QStringLiteral("eina")).id, kA);

        // An undo the other program has overtaken is refused whole: nothing on disk changes.
        Entry copy = *std::find_if(l.entries.begin(), l.entries.end(),
                                   [](const Entry &e) { return e.name.endsWith(QStringLiteral("(còpia)")); });
        QTest::keySequence(tools, Qt::CTRL | Qt::Key_Z); // the deletion undone
        QCOMPARE(shown(onDisk()).size(), 4);
        copy.values["akmax"] = QStringLiteral("7");
        QString error;
        QVERIFY(torn::library::saveChanges(torn::ui::libraryPath(), {{copy}, {}}, nullptr, &error));
        const QByteArray before = readAll(torn::ui::libraryPath());
        QTest::keySequence(tools, Qt::CTRL | Qt::Key_Z); // would remove the copy the other program changed
        QCOMPARE(readAll(torn::ui::libraryPath()), before);
        QCOMPARE(messages.texts.size(), 2);
        QVERIFY2(messages.texts.last().contains(QStringLiteral("ha canviat des d'aleshores")), qPrintable(messages.texts.last()));

        // The search field keeps its own keys: Del there edits the text, not the library.
        auto *search = window->findChild<QLineEdit *>(QStringLiteral("cerca"));
        search->setFocus();
        QTest::keyClicks(search, QStringLiteral("ra"));
        QTest::keyClick(search, Qt::Key_Home);
        QTest::keyClick(search, Qt::Key_Delete);
        QCOMPARE(search->text(), QStringLiteral("a"));
        QCOMPARE(readAll(torn::ui::libraryPath()), before);
        QCOMPARE(answers.questions.size(), asked);
        window->close();
    }

    // Several entries chosen with Maj+Avall: one question, one write, one undo that brings both back.
    void deletingSeveralAsksOnceAndUndoesAsOne()
    {
        RecordedMessages messages;
        Answers answers;
        auto w = makeMainScreen(QStringLiteral("sulcam"));
        w->showAtStart();
        auto *window = new torn::ui::LibraryWindow(*w, Kind::eina);
        window->show();
        window->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), window);
        auto *tools = window->findChild<QListWidget *>(QStringLiteral("eina"));
        tools->setFocus();
        tools->setCurrentRow(0);
        QTest::keyClick(tools, Qt::Key_Down, Qt::ShiftModifier);
        const QByteArray before = readAll(torn::ui::libraryPath());
        QTest::keyClick(tools, Qt::Key_Delete);
        QCOMPARE(answers.questions, QStringList{"Voleu suprimir de la biblioteca 2 entrades («ranurador 2 mm», "
                                                "«ranurador 3 mm»)? Les feines que les fan servir conserven els seus "
                                                "valors; es pot desfer mentre la finestra és oberta."});
        QCOMPARE(shown(onDisk()), QStringList());
        QCOMPARE(tools->count(), 0);
        QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(readAll(torn::ui::libraryPath()), before);
        QCOMPARE(tools->count(), 2);
        QCOMPARE(messages.texts, QStringList());
        window->close();
    }

    // «Desa a la biblioteca…» over an existing entry: asked first with each field old → new; the entry
    // keeps its identifier and name; what the program lacks (planor has no tool width) stays.
    void savingReplacesAnEntrysValuesAfterAsking_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("width");
        QTest::newRow("sulcam") << QStringLiteral("sulcam") << QStringLiteral("2");
        QTest::newRow("planor") << QStringLiteral("planor") << QStringLiteral("3");
    }
    void savingReplacesAnEntrysValuesAfterAsking()
    {
        QFETCH(QString, program);
        QFETCH(QString, width);
        RecordedMessages messages;
        Answers answers;
        Library l = onDisk();
        l.find(kA)->values["amplada"] = QStringLiteral("3");
        writeFile(torn::ui::libraryPath(), torn::library::writeLibrary(l));
        std::optional<QString> target = kA;
        QStringList offered;
        torn::ui::setTargetHandler([&](QWidget *, const std::vector<const Entry *> &entries) {
            offered.clear();
            for (const Entry *e : entries)
                offered << e->name;
            return target;
        });

        auto w = makeMainScreen(program);
        press(w.get(), "Command3");
        QWidget *dialog = w->dialogs().restrictionDialog(RestrictionGroup::Eina);
        typeInto(dialog, "Text1", QStringLiteral("4,5"));
        typeInto(dialog, "Text2", QStringLiteral("0,3"));
        press(dialog, "Command1");
        if (program == QLatin1String("sulcam"))
            typeInto(w.get(), torn::library::fieldFor(w->program(), Kind::eina, "amplada")->name, QStringLiteral("2"));
        auto *save = dialog->findChild<QAction *>(QStringLiteral("desaBiblioteca"));

        // Answered no, or cancelled at the choice: nothing is written, and the job notes nothing.
        const QByteArray before = readAll(torn::ui::libraryPath());
        answers.confirm = false;
        save->trigger();
        QCOMPARE(offered, (QStringList{"ranurador 2 mm", "ranurador 3 mm"}));
        QCOMPARE(answers.questions.size(), 1);
        const QString change = program == QLatin1String("sulcam") ? QStringLiteral("akmax 5 → 4,5, amplada 3 → 2")
                                                                   : QStringLiteral("akmax 5 → 4,5");
        QCOMPARE(answers.questions[0], QStringLiteral("Es canviaran els valors de l'entrada «ranurador 3 mm» (eina): %1. "
                                                      "Les feines que la fan servir ho diran en obrir-les.")
                                           .arg(change));
        target = std::nullopt;
        save->trigger();
        QCOMPARE(answers.questions.size(), 1);
        QCOMPARE(readAll(torn::ui::libraryPath()), before);
        QVERIFY(w->jobs().collect().library.empty());

        // Answered yes: the same identifier and name, the new values, the job's note of their digest.
        target = kA;
        answers.confirm = true;
        save->trigger();
        QCOMPARE(messages.texts, QStringList());
        const Library after = onDisk();
        QCOMPARE(after.entries.size(), std::size_t(2));
        const Entry *e = after.find(kA);
        QVERIFY(e);
        QCOMPARE(e->name, QStringLiteral("ranurador 3 mm"));
        QCOMPARE(e->values, (std::map<QString, QString>{{"akmax", "4,5"}, {"fkmax", "0,3"}, {"amplada", width}}));
        const torn::jobs::LibraryRef ref = w->jobs().collect().library.at(QStringLiteral("eina"));
        QCOMPARE(ref.id, kA);
        QCOMPARE(ref.hash, torn::library::valuesHash(e->values));
        QVERIFY(torn::library::staleFields(*e, w->program(), w->jobs().collect().fields).isEmpty());

        // The other program deleted it between the question and the write: refused, nothing lost.
        typeInto(dialog, "Text1", QStringLiteral("6"));
        press(dialog, "Command1");
        answers.questions.clear();
        torn::ui::setQuestionHandler([&](QWidget *, const QString &, const QString &) {
            QString error;
            [&] { QVERIFY(torn::library::saveChanges(torn::ui::libraryPath(), {{}, {kA}}, nullptr, &error)); }();
            return true;
        });
        save->trigger();
        QCOMPARE(messages.texts.size(), 1);
        QVERIFY2(messages.texts[0].endsWith(QStringLiteral("l'entrada «ranurador 3 mm» ja no hi és.")),
                 qPrintable(messages.texts[0]));
        QCOMPARE(shown(onDisk()), QStringList{"eina ranurador 2 mm 4"});

        // A new entry instead: named, added beside the others.
        target = QString();
        answers.names << QStringLiteral("ranurador nou");
        save->trigger();
        QCOMPARE(shown(onDisk()), (QStringList{"eina ranurador 2 mm 4", "eina ranurador nou 6"}));
    }

    // An import whose entry has other content here is asked about, entry by entry, each way; a
    // namesake with another identifier is added and marked; a second import adds nothing.
    void importAsksAboutEachConflict()
    {
        RecordedMessages messages;
        FileAnswers files;
        Library incoming;
        incoming.entries = {entry(Kind::eina, kA, QStringLiteral("ranurador 3 mm"), {{"akmax", "6"}, {"fkmax", "0,3"}}),
                            entry(Kind::eina, QStringLiteral("1f2e3d4c-5b6a-4978-8695-a4b3c2d1e0f9"),
                                  QStringLiteral("ranurador 2 mm"), {{"akmax", "3"}}),
                            entry(Kind::maquina, kM, QStringLiteral("Torn CNC"), {{"avmax", "6"}})};
        const QString file = path("taller.json");
        writeFile(file, torn::library::writeLibrary(incoming));
        QList<torn::ui::ConflictAnswer> replies;
        QStringList conflicts;
        torn::ui::setConflictHandler([&](QWidget *, const Entry &here, const Entry &imported, const QString &text) {
            conflicts << text;
            [&] {
                QCOMPARE(here.id, imported.id);
                QVERIFY(!replies.isEmpty());
            }();
            return replies.isEmpty() ? torn::ui::ConflictAnswer::cancel : replies.takeFirst();
        });
        auto w = makeMainScreen(QStringLiteral("sulcam"));
        torn::ui::LibraryWindow window(*w, Kind::eina);
        auto *said = window.findChild<QLabel *>(QStringLiteral("fet"));
        auto import = [&] {
            files.answers << file;
            window.findChild<QAction *>(QStringLiteral("importa"))->trigger();
        };

        // Cancelled at the conflict: nothing is written.
        const QByteArray original = readAll(torn::ui::libraryPath());
        replies = {torn::ui::ConflictAnswer::cancel};
        import();
        QCOMPARE(readAll(torn::ui::libraryPath()), original);
        QCOMPARE(conflicts, QStringList{"L'entrada «ranurador 3 mm» és a la biblioteca i al fitxer amb un altre contingut "
                                        "(aquí → al fitxer: akmax 5 → 6). Quina es conserva?"});

        // Kept as it is here: the rest is added, the namesake marked with the file it came from.
        replies = {torn::ui::ConflictAnswer::keepHere};
        import();
        QCOMPARE(shown(onDisk()), (QStringList{"eina ranurador 2 mm 3", "eina ranurador 2 mm 4", "eina ranurador 3 mm 5",
                                               "maquina Torn CNC"}));
        QCOMPARE(said->text(), QStringLiteral("De «taller.json» s'han afegit 2 entrades, 1 amb el nom d'una altra entrada, "
                                              "marcada amb l'origen, i s'han conservat com eren: ranurador 3 mm."));
        auto *tools = window.findChild<QListWidget *>(QStringLiteral("eina"));
        QStringList listed;
        for (int r = 0; r < tools->count(); ++r)
            listed << tools->item(r)->text();
        QCOMPARE(listed, (QStringList{"ranurador 2 mm", "ranurador 2 mm (de taller.json)", "ranurador 3 mm"}));

        // The same file again, kept again: nothing is added.
        const QByteArray once = readAll(torn::ui::libraryPath());
        replies = {torn::ui::ConflictAnswer::keepHere};
        import();
        QCOMPARE(readAll(torn::ui::libraryPath()), once);
        QCOMPARE(said->text(), QStringLiteral("De «taller.json» no s'ha afegit res (2 ja hi eren), i s'han conservat com "
                                              "eren: ranurador 3 mm."));

        // Taken from the file: the same identifier, the file's values; nothing else added.
        replies = {torn::ui::ConflictAnswer::takeImported};
        import();
        QCOMPARE(shown(onDisk()), (QStringList{"eina ranurador 2 mm 3", "eina ranurador 2 mm 4", "eina ranurador 3 mm 6",
                                               "maquina Torn CNC"}));
        QCOMPARE(onDisk().find(kA)->values.at("akmax"), QStringLiteral("6"));
        QCOMPARE(said->text(), QStringLiteral("De «taller.json» no s'ha afegit res (2 ja hi eren), i 1 que hi era amb un "
                                              "altre contingut s'ha pres del fitxer."));
        // And undone: the entry as it was here.
        window.undo();
        QCOMPARE(onDisk().find(kA)->values.at("akmax"), QStringLiteral("5"));
        QCOMPARE(conflicts.size(), 4);
        QCOMPARE(messages.texts, QStringList());

        // A file that is no library is refused whole, and the library is untouched.
        const QByteArray now = readAll(torn::ui::libraryPath());
        writeFile(file, "{\"version\": 1, \"entries\": [{\"id\": \"x\"}]}");
        import();
        QCOMPARE(messages.texts.size(), 1);
        QVERIFY2(messages.texts[0].startsWith(QStringLiteral("La biblioteca \"taller.json\"")), qPrintable(messages.texts[0]));
        QCOMPARE(readAll(torn::ui::libraryPath()), now);
        // A cancelled file dialog does nothing.
        window.findChild<QAction *>(QStringLiteral("importa"))->trigger();
        QCOMPARE(readAll(torn::ui::libraryPath()), now);
        QCOMPARE(messages.texts.size(), 1);
    }

    // The chosen entries, or all of the list's kind, to a file another planner imports; never over the
    // library itself.
    void exportWritesTheChosenEntries()
    {
        RecordedMessages messages;
        FileAnswers files;
        auto w = makeMainScreen(QStringLiteral("planor"));
        torn::ui::LibraryWindow window(*w, Kind::eina);
        auto *tools = window.findChild<QListWidget *>(QStringLiteral("eina"));
        QCOMPARE(tools->count(), 2);
        tools->setCurrentRow(1);
        const QString one = path("una.json"), all = path("totes.json");
        files.answers << one;
        window.findChild<QAction *>(QStringLiteral("exporta"))->trigger();
        files.answers << all;
        window.findChild<QAction *>(QStringLiteral("exportaTotes"))->trigger();
        QCOMPARE(messages.texts, QStringList());
        QCOMPARE(shown(*torn::library::readLibraryFile(one).library), QStringList{"eina ranurador 3 mm 5"});
        QCOMPARE(shown(*torn::library::readLibraryFile(all).library),
                 (QStringList{"eina ranurador 2 mm 4", "eina ranurador 3 mm 5"}));
        QCOMPARE(window.findChild<QLabel *>(QStringLiteral("fet"))->text(), QStringLiteral("S'han exportat 2 entrades a «totes.json»."));

        const QByteArray library = readAll(torn::ui::libraryPath());
        files.answers << torn::ui::libraryPath();
        window.findChild<QAction *>(QStringLiteral("exporta"))->trigger();
        QCOMPARE(messages.texts.size(), 1);
        QVERIFY2(messages.texts[0].contains(QStringLiteral("és la mateixa biblioteca")), qPrintable(messages.texts[0]));
        QCOMPARE(readAll(torn::ui::libraryPath()), library);
    }

    // A new user's window says how entries get there, until there is one.
    void anEmptyLibrarySaysHowEntriesGetThere()
    {
        QFile::remove(torn::ui::libraryPath());
        Answers answers;
        answers.names << QStringLiteral("Acer");
        auto w = makeMainScreen(QStringLiteral("sulcam"));
        w->showAtStart();
        torn::ui::LibraryWindow *window = new torn::ui::LibraryWindow(*w, std::nullopt);
        window->show();
        auto *empty = window->findChild<QLabel *>(QStringLiteral("buida"));
        QVERIFY(empty->isVisible());
        QVERIFY(empty->text().contains(QStringLiteral("«Desa a la biblioteca…»")));
        press(w.get(), "Command1");
        QWidget *dialog = w->dialogs().restrictionDialog(RestrictionGroup::Tecnologiques);
        dialog->findChild<QAction *>(QStringLiteral("desaBiblioteca"))->trigger();
        // The open window shows the new entry at once.
        QVERIFY(!empty->isVisible());
        QCOMPARE(window->findChild<QListWidget *>(QStringLiteral("material"))->count(), 1);
        window->close();
    }
};

QTEST_MAIN(LibraryEditTest)
#include "library_edit_test.moc"
