// «Mapa del pla» as a person meets it: Ctrl+M on the active result or error screen opens the map of
// the plan that screen shows, drawn within 100 ms; Ctrl+C puts it on the clipboard as an image, and it
// saves as PNG, SVG or PDF, refusing what it may not replace.
#include "grooving/ui/general.h"

#include "messagebox.h"
#include "plan_map_window.h"
#include "sulcam_calculation.h"
#include "ui_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <memory>

using torn::testing::RecordedMessages;

namespace {
// These are the inner members of a JSON object without the braces, with numbers as text and a
// decimal comma. The error-screen test searches for the exact text "x2": "0,2", so changing its
// spacing or value here breaks that substitution.
const QByteArray kWorked =
    R"("x1": "100000", "x2": "0,2", "x3": "100000", "x4": "1E-10", "x8": "5", "x9": "0,3", "x23": "1000")";
} // namespace

// Qt Test runs init() and cleanup() around each test function and around each row of the
// data-driven one, so every case gets a new main window and message recorder.
class PlanMapWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void ctrlMOpensTheMapOfThePlanWithin100ms();
    void theErrorScreenOpensTheMapOfItsDiagnostic();
    void ctrlCCopiesTheMapAsAnImage();
    void choosingAnInputDrawsItsStaircase();
    void savesAsEachFormatAndRefusesWhatItMayNotReplace_data();
    void savesAsEachFormatAndRefusesWhatItMayNotReplace();

private:
    QWidget *calculate(const QByteArray &fields);
    // Returns nullptr if the window does not appear or its map is not painted in time; ms is
    // written only on success.
    torn::ui::PlanMapWindow *openMap(QWidget *screen, double *ms = nullptr);

    std::unique_ptr<torn::grooving::General> m_main;
    std::unique_ptr<RecordedMessages> m_messages;
    // Unlike the two pointers above, this folder is not renewed by init(): the jobs of all tests
    // go through the same one.
    QTemporaryDir m_dir;
};

void PlanMapWindowTest::init()
{
    // The recorder is created before the main window and released after it in cleanup(), so it is
    // there for the window's whole life.
    m_messages = std::make_unique<RecordedMessages>();
    m_main = std::make_unique<torn::grooving::General>();
    m_main->showAtStart();
}

void PlanMapWindowTest::cleanup()
{
    // The save test installs a handler that refers to its own local path. Clearing it here also
    // covers a test that a failed check ended early.
    torn::ui::setFileHandler({});
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("mapaDelPla"))
            delete w;
    m_main.reset();
    m_messages.reset();
}

QWidget *PlanMapWindowTest::calculate(const QByteArray &fields)
{
    return torn::testing::calculateJob(*m_main, m_dir, fields);
}

torn::ui::PlanMapWindow *PlanMapWindowTest::openMap(QWidget *screen, double *ms)
{
    // The clock starts before the key is sent, so the time covers handling the key, building the
    // window and the painting.
    const auto pressed = std::chrono::steady_clock::now();
    // The key goes to whatever has the focus, as a real one would, and to the screen itself only
    // when nothing has it.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : screen, Qt::Key_M, Qt::ControlModifier);
    // The cast gives null both for a missing window and for one of another type, so one check
    // covers both.
    auto *w = dynamic_cast<torn::ui::PlanMapWindow *>(torn::testing::topLevel(QStringLiteral("mapaDelPla")));
    if (!w || !QTest::qWaitForWindowExposed(w))
        return nullptr;
    // An exposed window may not have painted its map yet, and the time is dereferenced below.
    // Waiting up to 2000 ms lets a slow drawing, say 300 ms, be reported as a figure instead of as
    // a missing window.
    if (!QTest::qWaitFor([&] { return w->map()->lastPainted().has_value(); }, 2000))
        return nullptr;
    if (ms)
        *ms = std::chrono::duration<double, std::milli>(*w->map()->lastPainted() - pressed).count();
    return w;
}

void PlanMapWindowTest::ctrlMOpensTheMapOfThePlanWithin100ms()
{
    QWidget *screen = calculate(kWorked);
    QVERIFY(screen);
    QCOMPARE(screen->objectName(), QStringLiteral("rescil3"));
    double ms = 0;
    auto *w = openMap(screen, &ms);
    QVERIFY(w);
    qInfo("«Mapa del pla» drawn %.1f ms after the key", ms);
    QVERIFY2(ms < 100, qPrintable(QStringLiteral("%1 ms").arg(ms)));
    QCOMPARE(w->windowTitle(), QStringLiteral("Mapa del pla · eix.sulcam"));
    // The worked example's four passes and the tool's entry, numbered as on the sheet.
    int passes = 0;
    // Counts are added, not rows: a row with count 3 adds 3, and the entry row adds 0.
    for (const auto &p : w->model().passes)
        passes += p.row == torn::PlanRow::entry ? 0 : p.count;
    QCOMPARE(passes, 4);
    QCOMPARE(w->model().passes.front().number, 0);
    QVERIFY(w->model().sets(torn::Bound::fsmax));
    QVERIFY(w->inputs()->count() > 0);
    // The map is painted, not left blank: its picture has dark lines on white.
    const QImage shot = w->map()->grab().toImage();
    // Every second pixel is sampled both ways, a quarter of the picture, so 200 dark samples stand
    // for roughly 800 dark pixels.
    int dark = 0;
    for (int y = 0; y < shot.height(); y += 2)
        for (int x = 0; x < shot.width(); x += 2)
            dark += qGray(shot.pixel(x, y)) < 100;
    QVERIFY(dark > 200);
}

void PlanMapWindowTest::theErrorScreenOpensTheMapOfItsDiagnostic()
{
    // atmin 1 is above asmax 0,402: the diagnostic q1a.
    QByteArray fields = kWorked;
    // replace() changes nothing when the text is not found; the check of the screen's name below
    // would then fail.
    fields.replace(R"("x2": "0,2")", R"("x2": "1")");
    QWidget *screen = calculate(fields);
    QVERIFY(screen);
    QCOMPARE(screen->objectName(), QStringLiteral("Formres1"));
    auto *w = openMap(screen);
    QVERIFY(w);
    QVERIFY(w->model().passes.empty());
    QCOMPARE(int(w->model().crossings.size()), 1);
    QCOMPARE(w->model().crossings.front().low.name, std::string("aamin"));
    QCOMPARE(w->model().crossings.front().high.name, std::string("asmax"));
}

void PlanMapWindowTest::ctrlCCopiesTheMapAsAnImage()
{
    QWidget *screen = calculate(kWorked);
    QVERIFY(screen);
    auto *w = openMap(screen);
    QVERIFY(w);
    // Emptied first, so that an image found afterwards can only come from this key press.
    QApplication::clipboard()->clear();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QTest::keyClick(w->map(), Qt::Key_C, Qt::ControlModifier);
    const QImage image = QApplication::clipboard()->image();
    // The width expected below turns millimetres into pixels at 2 × 96 per inch: a map 100 mm wide
    // would give 756.
    QVERIFY(!image.isNull());
    // Twice the screen's resolution of the map's paper size.
    QCOMPARE(image.width(), qRound(torn::pictures::kMapSize.width() * 2 * 96 / 25.4));
}

void PlanMapWindowTest::choosingAnInputDrawsItsStaircase()
{
    QWidget *screen = calculate(kWorked);
    QVERIFY(screen);
    auto *w = openMap(screen);
    QVERIFY(w);
    QVERIFY(!w->staircase()->painting());
    QVERIFY(QTest::qWaitForWindowActive(w));
    // Down the list with the keys to akmax, as a person would.
    w->inputs()->setFocus();
    // Home gives a known starting row, whatever was current before.
    QTest::keyClick(w->inputs(), Qt::Key_Home);
    // The bound on i ends the walk even if x8 is not listed; the comparison after the loop then
    // fails instead of the test hanging.
    for (int i = 0; i < w->inputs()->count() && w->inputs()->currentItem()->data(Qt::UserRole) != QStringLiteral("x8"); ++i)
        QTest::keyClick(w->inputs(), Qt::Key_Down);
    QCOMPARE(w->inputs()->currentItem()->data(Qt::UserRole).toString(), QStringLiteral("x8"));
    QVERIFY(w->staircase()->painting());
    QCOMPARE(w->staircase()->title(), QStringLiteral("Passades segons akmax"));
    // Only the inputs the what-if moves are offered: the hardness is, the depth to machine is not.
    QStringList fields;
    for (int i = 0; i < w->inputs()->count(); ++i)
        fields << w->inputs()->item(i)->data(Qt::UserRole).toString();
    QVERIFY(fields.contains(QStringLiteral("x8")));
    QVERIFY(!fields.contains(QStringLiteral("x21")));
}

void PlanMapWindowTest::savesAsEachFormatAndRefusesWhatItMayNotReplace_data()
{
    // An empty message marks a row that must save, with head as the start of the file. In a
    // refused row, head is the whole content a file at that path must still have.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("head"); // the file's first bytes; empty: refused
    QTest::addColumn<QString>("message");
    QTest::newRow("PNG") << "mapa.png" << QByteArray("\x89PNG") << QString();
    QTest::newRow("SVG") << "mapa.svg" << QByteArray("<?xml") << QString();
    QTest::newRow("PDF") << "mapa.pdf" << QByteArray("%PDF") << QString();
    QTest::newRow("another suffix refused") << "mapa.jpg" << QByteArray()
                                            << "No s'ha pogut desar la imatge a \"%1\": el nom ha d'acabar en .png, .svg o .pdf.";
    QTest::newRow("a folder refused") << "carpeta.png" << QByteArray()
                                      << "No s'ha pogut desar la imatge a \"%1\": no és un fitxer normal.";
    QTest::newRow("a read-only file kept") << "nomeslectura.png" << QByteArray("abc")
                                           << "No s'ha pogut desar la imatge a \"%1\": el fitxer és només de lectura.";
}

void PlanMapWindowTest::savesAsEachFormatAndRefusesWhatItMayNotReplace()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, head);
    QFETCH(QString, message);
    // A new folder for each row, so no file from an earlier row is in the way.
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    if (name.startsWith(QStringLiteral("carpeta")))
        QVERIFY(QDir().mkdir(path));
    if (name.startsWith(QStringLiteral("nomeslectura"))) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("abc");
        f.close();
        // Write permission is dropped only after the content is written and the file closed.
        QVERIFY(f.setPermissions(QFileDevice::ReadOwner));
    }
    QWidget *screen = calculate(kWorked);
    QVERIFY(screen);
    auto *w = openMap(screen);
    QVERIFY(w);
    // Answers the request for a file name with the fixed path, so no dialog waits for a person.
    torn::ui::setFileHandler([&](QWidget *, const torn::ui::FileRequest &) { return path; });
    // Drops whatever the calculation reported, so the comparisons below see only messages from
    // saving.
    m_messages->texts.clear();
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->map()->setFocus();
    QTest::keyClick(w->map(), Qt::Key_S, Qt::ControlModifier);
    if (message.isEmpty()) {
        QCOMPARE(m_messages->texts, QStringList());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.read(head.size()) == head);
        // The right first bytes alone would also match a file cut short after its header.
        QVERIFY(f.size() > 1000);
    } else {
        QCOMPARE(m_messages->texts, QStringList{message.arg(path)});
        QFileInfo info(path);
        // The folder is skipped here, and so is the .jpg name if nothing was created; the
        // read-only file must still hold "abc".
        if (info.isFile()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), head); // what was there is kept
        }
    }
}

QTEST_MAIN(PlanMapWindowTest)
#include "plan_map_window_test.moc"
