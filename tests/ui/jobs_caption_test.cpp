// Jobs and the main screen's caption, context menu, shortcuts and closing with unsaved changes.
#include "jobs_fixture.h"

#include "dialog_set.h"
#include "grooving_program.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace torn::testing;
using torn::ui::SaveAnswer;

class JobsCaptionTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    RecordedMessages messages;
    std::unique_ptr<torn::ui::MainScreen> w;

    QString file() const { return dir.filePath(QStringLiteral("feina.sulcam")); }
    void saveOnce()
    {
        FileAnswers files;
        files.answers << file();
        QVERIFY(w->jobs().save());
    }

private slots:
    void init()
    {
        messages.texts.clear();
        QFile::remove(file());
        w = makeMainScreen(QStringLiteral("sulcam"));
    }
    void cleanup() { w.reset(); }

    void nothingChangesUntilAJobIsSaved();
    void changesMarkTheCaption_data();
    void changesMarkTheCaption();
    void calculatingMarksNothing();
    void closingAsksOnlyAboutUnsavedChanges_data();
    void closingAsksOnlyAboutUnsavedChanges();
    void failedSaveKeepsTheJobAndTheOldFile();
    void shortcutsInTheActiveWindow_data();
    void shortcutsInTheActiveWindow();
};

void JobsCaptionTest::nothingChangesUntilAJobIsSaved()
{
    QCOMPARE(w->windowTitle(), QStringLiteral("SULCAM"));
    QCOMPARE(w->windowFilePath(), QString());
    QCOMPARE(w->contextMenuPolicy(), Qt::ActionsContextMenu);
    QStringList menu;
    for (QAction *a : w->actions())
        menu << (a->isSeparator() ? QStringLiteral("—") : a->text() + QLatin1Char(' ') + a->shortcut().toString());
    QCOMPARE(menu, (QStringList{"Obre… Ctrl+O", "Desa Ctrl+S", "Desa com a… Ctrl+Shift+S", "—", "Importa… Ctrl+I"}));
    // The fields keep their own editing menu.
    QCOMPARE(fieldOf(w.get(), "x14")->contextMenuPolicy(), Qt::DefaultContextMenu);

    typeInto(w.get(), "x14", QStringLiteral("190"));
    QCOMPARE(w->windowTitle(), QStringLiteral("SULCAM"));
    QVERIFY(!w->isWindowModified());

    saveOnce();
    QCOMPARE(w->windowTitle(), QStringLiteral("feina.sulcam[*] — SULCAM"));
    QCOMPARE(w->windowFilePath(), file());
    QVERIFY(!w->isWindowModified());
}

void JobsCaptionTest::changesMarkTheCaption_data()
{
    QTest::addColumn<int>("change");
    QTest::newRow("a field") << 0;
    QTest::newRow("the clamping") << 1;
    QTest::newRow("a restriction dialog's field, cancelled") << 2;
    QTest::newRow("the inertia dialog's section") << 3;
    QTest::newRow("an import") << 4;
}

void JobsCaptionTest::changesMarkTheCaption()
{
    QFETCH(int, change);
    saveOnce();
    switch (change) {
    case 0: typeInto(w.get(), "x22", QStringLiteral("25")); break;
    case 1: w->findChild<QRadioButton *>(QStringLiteral("x26"))->click(); break;
    case 2: {
        press(w.get(), "Command4");
        QWidget *altres = w->dialogs().restrictionDialog(torn::ui::RestrictionGroup::Altres);
        typeInto(altres, "Text1", QStringLiteral("4"));
        press(altres, "Command2");
        break;
    }
    case 3:
        press(w.get(), "Command6");
        w->dialogs().inertiaDialog()->findChild<QRadioButton *>(QStringLiteral("Option2"))->click();
        break;
    case 4: QVERIFY(w->jobs().importJob(file())); break;
    }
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
    typeInto(w.get(), "x22", QStringLiteral("25"));
    press(w.get(), "calcular");
    QVERIFY(w->isWindowModified());
}

void JobsCaptionTest::closingAsksOnlyAboutUnsavedChanges_data()
{
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<SaveAnswer>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QString>("x14InFile");
    QTest::newRow("never saved, changed") << false << true << SaveAnswer::Cancel << false << true << "";
    QTest::newRow("saved, unchanged") << true << false << SaveAnswer::Cancel << false << true << "180";
    QTest::newRow("changed: Anul·la") << true << true << SaveAnswer::Cancel << true << false << "180";
    QTest::newRow("changed: No desis") << true << true << SaveAnswer::Discard << true << true << "180";
    QTest::newRow("changed: Desa") << true << true << SaveAnswer::Save << true << true << "195";
}

void JobsCaptionTest::closingAsksOnlyAboutUnsavedChanges()
{
    QFETCH(bool, saved);
    QFETCH(bool, changed);
    QFETCH(SaveAnswer, answer);
    QFETCH(bool, asked);
    QFETCH(bool, closes);
    QFETCH(QString, x14InFile);
    SaveQuestions questions;
    questions.answer = answer;
    w->show();
    if (saved)
        saveOnce();
    if (changed)
        typeInto(w.get(), "x14", QStringLiteral("195"));

    QCOMPARE(w->close(), closes);
    QCOMPARE(w->isVisible(), !closes);
    QCOMPARE(questions.texts,
             asked ? QStringList{QStringLiteral(
                         "Els canvis de la feina \"feina.sulcam\" no s'han desat. Vol desar-los abans de tancar?")}
                   : QStringList());
    if (saved)
        QCOMPARE(torn::jobs::readJobFile(file(), torn::grooving::program()).job->fields.at("x14"), x14InFile);
    QCOMPARE(messages.texts, QStringList());
}

void JobsCaptionTest::failedSaveKeepsTheJobAndTheOldFile()
{
    saveOnce();
    typeInto(w.get(), "x14", QStringLiteral("195"));
    const QString missingDir = dir.filePath(QStringLiteral("no/hi/és.sulcam"));
    FileAnswers files;
    files.answers << missingDir;
    QVERIFY(!w->jobs().saveAs());
    QCOMPARE(messages.texts.size(), 1);
    QVERIFY2(messages.texts[0].contains(QStringLiteral("és.sulcam")), qPrintable(messages.texts[0]));
    QCOMPARE(w->windowFilePath(), file());
    QVERIFY(w->isWindowModified());
    QCOMPARE(torn::jobs::readJobFile(file(), torn::grooving::program()).job->fields.at("x14"), QStringLiteral("180"));

    // Cancelling the file dialog saves nothing and says nothing.
    QVERIFY(!w->jobs().saveAs());
    QCOMPARE(messages.texts.size(), 1);
}

void JobsCaptionTest::shortcutsInTheActiveWindow_data()
{
    QTest::addColumn<QKeyCombination>("keys");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("dialog");
    const QString open = QStringLiteral("Obre una feina"), save = QStringLiteral("Desa la feina"),
                  import = QStringLiteral("Importa les dades d'una feina");
    for (const char *focus : {"calcular", "x14"}) {
        QTest::addRow("Ctrl+O in %s", focus) << QKeyCombination(Qt::CTRL, Qt::Key_O) << focus << open;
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
    QCOMPARE(files.titles, QStringList{dialog});
    QCOMPARE(fieldOf(w.get(), "x14")->text(), QStringLiteral("180"));
}

QTEST_MAIN(JobsCaptionTest)
#include "jobs_caption_test.moc"
