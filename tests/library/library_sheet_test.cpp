// The plan sheet of a job whose values came from the library, as the windows make it: Ctrl+C and
// «Desa com a PDF…» on the result screen name each entry under its group, with what the library
// holds of it when the sheet is made.
#include "../ui/jobs_fixture.h"

#include "job_library.h"
#include "library_window.h"
#include "sheet_actions.h"
#include "test_paths.h"
#include "worked_example.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace torn::testing;
using torn::library::Entry;
using torn::library::Kind;

namespace {

Entry tool(const QString &akmax)
{
    Entry e;
    e.id = QStringLiteral("0b5e7e8a-58b4-4c5e-9a43-2d1f0c6a7d11");
    e.kind = Kind::eina;
    e.name = QStringLiteral("ranurador 3 mm");
    e.programs = {QStringLiteral("sulcam")};
    e.values = {{QStringLiteral("akmax"), akmax}, {QStringLiteral("fkmax"), QStringLiteral("0,3")}};
    return e;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray libraryOf(const std::vector<Entry> &entries)
{
    torn::library::Library l;
    l.entries = entries;
    return torn::library::writeLibrary(l);
}

} // namespace

class LibrarySheetTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("biblioteca.json")); }

    // CÀLCUL on the worked example, the tool's restrictions applied from the entry when `fromLibrary`;
    // the result screen shown, active.
    QWidget *calculate(torn::ui::MainScreen &w, bool fromLibrary)
    {
        for (const auto &[field, text] : groovingWorkedTyped())
            w.field(field.c_str())->setText(QString::fromStdString(text));
        if (fromLibrary)
            torn::ui::applyEntry(w, tool(QStringLiteral("5")));
        press(&w, "calcular");
        QWidget *screen = w.screens().window(torn::Screen::rescil3);
        return screen && screen->isVisible() && QTest::qWaitForWindowActive(screen) ? screen : nullptr;
    }

    static QString copied(QWidget *screen)
    {
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : screen, Qt::Key_C,
                        Qt::ControlModifier);
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        return data ? data->text() : QString();
    }

private slots:
    void init() { torn::ui::setLibraryPath(path()); }
    void cleanup()
    {
        torn::ui::setLibraryPath({});
        torn::ui::setFileHandler({});
        QFile::remove(path());
    }

    // What the library holds when the sheet is made: the entry as the job copied it, edited since,
    // deleted, a library that cannot be read.
    void ctrlCNamesTheEntryAsTheLibraryHoldsItNow()
    {
        RecordedMessages messages;
        writeFile(path(), libraryOf({tool(QStringLiteral("5"))}));
        auto w = makeMainScreen(QStringLiteral("sulcam"));
        w->showAtStart();
        QWidget *screen = calculate(*w, true);
        QVERIFY(screen);
        const QString group = QStringLiteral("\n  Restriccions d'eina\n    ");
        struct Case {
            QByteArray library; // empty: no file
            QString line;
        };
        const Case cases[] = {
            {libraryOf({tool(QStringLiteral("5"))}), QStringLiteral("Eina: ranurador 3 mm (biblioteca)\n")},
            {libraryOf({tool(QStringLiteral("4"))}), QStringLiteral("Eina: ranurador 3 mm (biblioteca), desactualitzada: akmax\n")},
            {QByteArray(), QStringLiteral("Eina: ranurador 3 mm (ja no és a la biblioteca)\n")},
            {QByteArray("{\"version\": 1, \"entries\": ["),
             QStringLiteral("Eina: ranurador 3 mm (biblioteca, que no s'ha pogut llegir)\n")},
        };
        for (const Case &c : cases) {
            QFile::remove(path());
            if (!c.library.isEmpty())
                writeFile(path(), c.library);
            const QString text = copied(screen);
            QVERIFY2(text.contains(group + c.line), qPrintable(text));
        }
        // Making the sheet never writes the library, nor says anything in a message box.
        QCOMPARE(messages.texts, QStringList());
        QFile f(path());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("{\"version\": 1, \"entries\": ["));
    }

    // A job typed by hand names no entry: its sheet is the sheet it always was, whatever the library.
    void aJobWithoutEntriesNamesNone()
    {
        RecordedMessages messages;
        writeFile(path(), QByteArray("no"));
        auto typed = makeMainScreen(QStringLiteral("sulcam"));
        typed->showAtStart();
        QWidget *screen = calculate(*typed, false);
        QVERIFY(screen);
        const QString text = copied(screen);
        QVERIFY(text.startsWith(QStringLiteral("FULL DE PLA · SULCAM")));
        QVERIFY2(!text.contains(QStringLiteral("biblioteca")), qPrintable(text));
        QCOMPARE(messages.texts, QStringList());
    }

    void pdfNamesTheEntry()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        RecordedMessages messages;
        FileAnswers files;
        writeFile(path(), libraryOf({tool(QStringLiteral("4"))}));
        auto w = makeMainScreen(QStringLiteral("sulcam"));
        w->showAtStart();
        QWidget *screen = calculate(*w, true);
        QVERIFY(screen);
        const QString pdf = dir.filePath(QStringLiteral("full.pdf"));
        files.answers << pdf;
        QAction *save = nullptr;
        for (QAction *a : screen->actions())
            if (a->objectName() == QStringLiteral("desaFullPdf"))
                save = a;
        QVERIFY(save);
        save->trigger();
        QCOMPARE(messages.texts, QStringList());
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(30000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput()).simplified();
        QVERIFY2(text.contains(QStringLiteral("Eina: ranurador 3 mm (biblioteca), desactualitzada: akmax")),
                 qPrintable(text));
    }

    // --sheet with --library: the PDF names the entry as the text's «BIBLIOTECA» block does; a job
    // that copied none gives the PDF it always gave.
    void commandLineSheetNamesTheEntry()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        writeFile(path(), libraryOf({tool(QStringLiteral("4"))}));
        const QByteArray fields = "\"fields\": {\"x1\": \"100000\", \"x2\": \"0,2\", \"x3\": \"100000\", "
                                  "\"x4\": \"1E-10\", \"x8\": \"5\", \"x9\": \"0,3\", \"x23\": \"1000\"}";
        const QByteArray ref = ", \"library\": {\"eina\": {\"id\": \"" + tool({}).id.toLatin1() +
                               "\", \"name\": \"ranurador 3 mm\", \"hash\": \"x\"}}";
        const QByteArray job = "{\"program\": \"sulcam\", \"version\": 1, " + fields + ref + "}\n" +
                               "{\"program\": \"sulcam\", \"version\": 1, " + fields + "}\n";
        const QString pdf = dir.filePath(QStringLiteral("lot.pdf"));
        QProcess p;
        p.start(QString::fromUtf8(sulcamExe), {QStringLiteral("--plan"), QStringLiteral("--library"), path(),
                                               QStringLiteral("--sheet"), pdf, QStringLiteral("-")});
        p.write(job);
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(out.contains(QStringLiteral("\n  Eina: ranurador 3 mm (biblioteca), desactualitzada: akmax\n")),
                 qPrintable(out));
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(30000));
        // One sheet a job: the first names its entry, the second (from «-:2» on) names none.
        const QString all = QString::fromUtf8(text.readAllStandardOutput()).simplified();
        const QString line = QStringLiteral("Eina: ranurador 3 mm (biblioteca), desactualitzada: akmax");
        const qsizetype second = all.indexOf(QStringLiteral("Feina: -:2"));
        QVERIFY2(second > 0 && all.indexOf(line) >= 0 && all.indexOf(line) < second, qPrintable(all));
        QCOMPARE(all.count(QStringLiteral("biblioteca")), 1);
    }
};

QTEST_MAIN(LibrarySheetTest)
#include "library_sheet_test.moc"
