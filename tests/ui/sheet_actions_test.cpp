// The plan sheet from the windows: Ctrl+C, Ctrl+P and the context menu of the result and error screens.
#include "grooving/ui/general.h"
#include "tests/sheet/sheet_fixture.h"

#include "messagebox.h"
#include "sheet_actions.h"
#include "sheet_print.h"
#include "ui_fixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

using torn::testing::RecordedMessages;

namespace {

// The clipboard format the table is read back under. It has to match the one Ctrl+C writes:
// QMimeData::data() gives an empty array for a format that is not there, and the header check then
// fails.
const char *const kTsv = "text/tab-separated-values";

// Runs pdftotext with "-" as its output file, so the text arrives on standard output, and returns
// what was read after at most 30 seconds. A program that cannot start gives an empty string, the
// same as a page without text, so callers look for the executable first.
QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// Drives a real main screen from CÀLCUL to what leaves the result window: clipboard text, a
// printed page, a PDF or the job line. init() builds a new screen for each test and data row,
// calculate() fills it and returns the window that opened, and the test then works on that window
// by key, menu or action. The dialogs for printing and for choosing a file are replaced by
// handlers, which cleanup() takes away again.
class SheetActionsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void ctrlCPutsTheSheetAndTheTableOnTheClipboard_data();
    void ctrlCPutsTheSheetAndTheTableOnTheClipboard();
    void aMessageLeavesTheShownPlansSheet();
    void ctrlPPrintsThroughTheDialogsPrinter();
    void contextMenuOffersTheThreeActions();
    void saveAsPdfWritesOnePage();
    void theSheetSaysItShowsUnsavedChanges();
    void startUpValuesStayInitialAfterASecondCalcul();

private:
    // CÀLCUL on sulcam's main screen with the worked example's texts and the given changes.
    QWidget *calculate(const QMap<QString, QString> &changes = {});

    // Rebuilt by init(), so no result screen of an earlier test can still be visible when
    // calculate() looks for one.
    std::unique_ptr<torn::grooving::General> m_main;
    // Collects message texts for the whole test without being emptied, so calculate() compares
    // counts instead of asking for an empty list.
    std::unique_ptr<RecordedMessages> m_messages;
    // One folder for the whole run, shared by the tests; each output file therefore has a name of
    // its own.
    QTemporaryDir m_dir;
};

void SheetActionsTest::init()
{
    // The recorder comes first and, in cleanup(), goes last, so that it is in place for as long as
    // the main screen exists.
    m_messages = std::make_unique<RecordedMessages>();
    m_main = std::make_unique<torn::grooving::General>();
    // Names the job without creating a file. The sheet's "Feina:" line and the suggested eix.pdf
    // both come from this path.
    m_main->setWindowFilePath(m_dir.filePath(QStringLiteral("eix.sulcam")));
    m_main->showAtStart();
    // Text left by the previous test must not pass for a fresh copy.
    QGuiApplication::clipboard()->clear();
}

void SheetActionsTest::cleanup()
{
    // The handlers are set through free functions and outlast a test, while their lambdas hold
    // references to its local variables. Qt Test calls cleanup() after a failed check too, so they
    // are dropped here and not at the end of each test.
    torn::print::setPrintDialogHandler({});
    torn::ui::setSheetPrinter(nullptr);
    torn::ui::setFileHandler({});
    m_main.reset();
    m_messages.reset();
}

// Returns the active result or error screen, or nullptr when CÀLCUL raised a message, showed none
// of the listed screens, or the screen did not become active in time. Callers must check the
// pointer before using it.
QWidget *SheetActionsTest::calculate(const QMap<QString, QString> &changes)
{
    for (const auto &[name, text] : torn::testing::workedExample().fields)
        m_main->field(name.c_str())->setText(QString::fromStdString(text));
    // Applied after the worked example, so a change replaces the example's text for the same
    // field.
    for (auto it = changes.begin(); it != changes.end(); ++it)
        m_main->field(it.key().toLatin1().constData())->setText(it.value());
    // Only a message added by this press counts as a refusal; earlier ones stay in the list.
    const qsizetype messages = m_messages->texts.size();
    torn::testing::press(m_main.get(), "calcular");
    if (m_messages->texts.size() != messages)
        return nullptr;
    // Each test starts a main screen of its own, so the screen shown is the only one visible.
    for (torn::Screen s : {torn::Screen::rescil1, torn::Screen::rescil2, torn::Screen::rescil41, torn::Screen::rescil3,
                           torn::Screen::Formres1})
        if (QWidget *w = m_main->screens().window(s); w && w->isVisible())
            return QTest::qWaitForWindowActive(w) ? w : nullptr;
    return nullptr;
}

void SheetActionsTest::ctrlCPutsTheSheetAndTheTableOnTheClipboard_data()
{
    QTest::addColumn<QString>("x2");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QStringList>("shown"); // controls whose captions the sheet must repeat
    // With x2 at 0,2 CÀLCUL finds a plan. The captions of the eight listed labels are read from
    // the window at run time, so the sheet is compared with what the screen shows and not with
    // fixed numbers.
    QTest::newRow("plan on rescil3") << "0,2" << "rescil3"
                                     << QStringList{"rescil3pas0", "rescil3pas1", "rescil3pas2", "rescil3pas3",
                                                    "rescil3pas4", "rescil3ava1", "rescil3ava3", "Label8"};
    // With x2 at 6 there is no plan: aamin 6 is not below asmax 0,402. The list is empty because
    // no pass captions exist to compare.
    QTest::newRow("diagnostic on the error screen") << "6" << "Formres1" << QStringList{};
}

void SheetActionsTest::ctrlCPutsTheSheetAndTheTableOnTheClipboard()
{
    QFETCH(QString, x2);
    QFETCH(QString, screen);
    QFETCH(QStringList, shown);
    QWidget *window = calculate({{QStringLiteral("x2"), x2}});
    QVERIFY(window);
    QCOMPARE(window->objectName(), screen);

    // Keys go to the focused control, as when a person types, so this also shows that the control
    // lets the shortcut through. The window stands in when nothing has the focus.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key_C,
                    Qt::ControlModifier);

    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data);
    const QString text = data->text();
    QVERIFY(text.startsWith(QStringLiteral("FULL DE PLA · SULCAM")));
    QVERIFY(text.contains(QStringLiteral("Feina:        eix.sulcam")));
    for (const QString &name : shown) {
        const auto *label = window->findChild<QLabel *>(name);
        QVERIFY2(text.contains(label->text()), qPrintable(name));
    }
    // Skipping empty parts drops the piece after a final line break, so the size counts only the
    // header and the rows. value(0) gives an empty string for an empty table, which fails the
    // check without reading past the end.
    const QStringList table = QString::fromUtf8(data->data(kTsv)).split('\n', Qt::SkipEmptyParts);
    QVERIFY(table.value(0).startsWith(QStringLiteral("Núm.\tPassada\tNombre\tProfunditat (mm)")));
    if (screen == QStringLiteral("rescil3")) {
        // The header and five rows. Row 0 is the header, so table[3] is the third row, the one for
        // rescil3pas2; tab field 3, counted from 0, is the depth.
        QCOMPARE(table.size(), 6);
        const auto *depth = window->findChild<QLabel *>(QStringLiteral("rescil3pas2"));
        QCOMPARE(table[3].section('\t', 3, 3), depth->text());
    } else {
        QVERIFY(text.contains(QStringLiteral("DIAGNÒSTIC q1a")));
        QCOMPARE(table.size(), 1); // no plan: the header alone
    }
}

void SheetActionsTest::aMessageLeavesTheShownPlansSheet()
{
    QWidget *plan = calculate();
    QVERIFY(plan);
    // "abc" in x14 makes CÀLCUL answer with a message, so calculate() returns nullptr while the
    // earlier plan stays on screen.
    QVERIFY(!calculate({{QStringLiteral("x14"), QStringLiteral("abc")}}));
    QCOMPARE(m_messages->texts.size(), 1);
    // The shortcut acts on the active window, and the second CÀLCUL was pressed on the main
    // screen.
    plan->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(plan));
    QTest::keyClick(plan, Qt::Key_C, Qt::ControlModifier);
    const QString text = QGuiApplication::clipboard()->text();
    QVERIFY(text.contains(QStringLiteral("PLA DE PASSADES")));
    QVERIFY(!text.contains(QStringLiteral("MISSATGE")));
}

void SheetActionsTest::ctrlPPrintsThroughTheDialogsPrinter()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    QWidget *window = calculate();
    QVERIFY(window);
    const QString out = m_dir.filePath(QStringLiteral("imprès.pdf"));
    // The handler only copies what it sees into these variables. QVERIFY and QCOMPARE contain a
    // plain return, which does not compile in a lambda returning bool, so the checks come after
    // the key press.
    int asked = 0;
    QWidget *over = nullptr;
    QPageLayout layout;
    QString title;
    // Puts the dialog route in place of whatever printer is set, so that only the dialog itself is
    // simulated by the handler below.
    torn::ui::setSheetPrinter(&torn::print::printWithDialog);
    torn::print::setPrintDialogHandler([&](QPrinter &printer, QWidget *parent) {
        ++asked;
        over = parent;
        layout = printer.pageLayout();
        title = printer.docName();
        // Sends the job to a file, so the test needs no printer and can read the page back.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(out);
        // Stands for the dialog being accepted.
        return true;
    });
    QTest::keyClick(window, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(asked, 1);
    // The dialog is asked over the screen, for an A4 portrait page.
    QCOMPARE(over, window);
    QCOMPARE(layout.pageSize().id(), QPageSize::A4);
    QCOMPARE(layout.orientation(), QPageLayout::Portrait);
    // The job's name titles the print job; the dialog's file proposes it, not a generic name.
    QCOMPARE(title, QStringLiteral("eix.sulcam"));
    const QString text = pdfText(out);
    QVERIFY(text.contains(QStringLiteral("PLA DE PASSADES")));
    QVERIFY(text.contains(window->findChild<QLabel *>(QStringLiteral("rescil3pas2"))->text()));
    QVERIFY(m_messages->texts.isEmpty());
}

// Expects six entries, with their exact texts and in this order; adding, renaming or moving an
// action means changing the list here.
void SheetActionsTest::contextMenuOffersTheThreeActions()
{
    QWidget *window = calculate();
    QVERIFY(window);
    QStringList offered;
    // Queued before the event is sent, because the menu has to be read and closed from inside its
    // own event loop: the comparison follows sendEvent directly. Without a popup the list stays
    // empty and the comparison fails.
    QTimer::singleShot(0, this, [&] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            for (QAction *a : menu->actions())
                offered << a->text();
            menu->close();
        }
    });
    // A right click on the window's background, away from every control.
    const QPoint background(5, 5);
    // Over a child control the event would not test the window's own menu.
    QVERIFY(window->childAt(background) == nullptr);
    QContextMenuEvent event(QContextMenuEvent::Mouse, background, window->mapToGlobal(background));
    QApplication::sendEvent(window, &event);
    QCOMPARE(offered, (QStringList{"Copia", "Imprimeix…", "Desa com a PDF…", "Desa com a PDF amb els gràfics…",
                                   "Què caldria canviar…", "Mapa del pla…"}));
}

// Saves three times from the error screen: the plain PDF, the PDF with pictures, and a path that
// cannot be written. The order matters, since the last step expects exactly one message in all.
void SheetActionsTest::saveAsPdfWritesOnePage()
{
    QWidget *window = calculate({{QStringLiteral("x2"), QStringLiteral("6")}});
    QVERIFY(window);
    QCOMPARE(window->objectName(), QStringLiteral("Formres1"));
    QString suggested;
    const QString out = m_dir.filePath(QStringLiteral("diagnòstic.pdf"));
    torn::ui::setFileHandler([&](QWidget *, const torn::ui::FileRequest &r) {
        suggested = r.suggested;
        return out;
    });
    QAction *save = nullptr;
    // The whole text is compared because the action with pictures starts with the same words.
    for (QAction *a : window->actions())
        if (a->text() == QStringLiteral("Desa com a PDF…"))
            save = a;
    QVERIFY(save);
    save->trigger();
    // The suggestion keeps the job's folder and base name and changes the ending: eix.sulcam gives
    // eix.pdf.
    QCOMPARE(suggested, m_dir.filePath(QStringLiteral("eix.pdf")));
    QVERIFY(QFile::exists(out));
    // Without pdftotext the test still checks that the file exists; only its contents go unread.
    if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QVERIFY(pdfText(out).contains(QStringLiteral("DIAGNÒSTIC q1a")));
    // With the pictures: the sheet, then a page with the map of the diagnostic.
    const QString charts = m_dir.filePath(QStringLiteral("amb_grafics.pdf"));
    torn::ui::setFileHandler([&](QWidget *, const torn::ui::FileRequest &) { return charts; });
    QAction *saveCharts = nullptr;
    for (QAction *a : window->actions())
        if (a->text() == QStringLiteral("Desa com a PDF amb els gràfics…"))
            saveCharts = a;
    QVERIFY(saveCharts);
    saveCharts->trigger();
    // Both saves must have been silent, or the count of one below would not belong to the failed
    // save.
    QVERIFY(m_messages->texts.isEmpty());
    if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        const QString text = pdfText(charts);
        QVERIFY(text.contains(QStringLiteral("DIAGNÒSTIC q1a")));
        QVERIFY(text.contains(QStringLiteral("MAPA DEL PLA")));
        QVERIFY(text.contains(QStringLiteral("Sense pla: aamin 6 hauria de quedar per sota de asmax 0,402")));
    }
    // A folder that cannot be written: one message, nothing else.
    torn::ui::setFileHandler([&](QWidget *, const torn::ui::FileRequest &) { return m_dir.filePath("no/such/dir/f.pdf"); });
    save->trigger();
    QCOMPARE(m_messages->texts.size(), 1);
    QVERIFY(m_messages->texts[0].startsWith(QStringLiteral("No s'ha pogut")));
}

void SheetActionsTest::theSheetSaysItShowsUnsavedChanges()
{
    QWidget *window = calculate(); // the worked example typed over the start-up texts, not saved
    QVERIFY(window);
    // The sheet's job line, as Ctrl+C on the result screen copies it.
    auto jobLine = [&] {
        // window is captured by reference, so after the later CÀLCUL the same lambda reads the new
        // screen. A failed activation returns a text that matches no expected line, so the
        // comparison reports it.
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window))
            return QStringLiteral("(no active window)");
        QTest::keyClick(window, Qt::Key_C, Qt::ControlModifier);
        // Section 1 is the second line; the first holds the sheet's title.
        return QGuiApplication::clipboard()->text().section(QLatin1Char('\n'), 1, 1);
    };
    QCOMPARE(jobLine(), QStringLiteral("Feina:        eix.sulcam, amb canvis sense desar"));

    // Ctrl+S on the main screen, under another name: the sheet now names the file, unmarked.
    const QString saved = m_dir.filePath(QStringLiteral("ranura.sulcam"));
    torn::ui::setFileHandler([&](QWidget *, const torn::ui::FileRequest &) { return saved; });
    m_main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(QFile::exists(saved));
    // The same screen, with no CÀLCUL in between: the job line follows the save when the sheet is
    // copied again.
    QCOMPARE(jobLine(), QStringLiteral("Feina:        ranura.sulcam"));

    // Typed after the save, without CÀLCUL: the sheet's texts are still those of the file.
    m_main->field("x14")->setText(QStringLiteral("200"));
    QCOMPARE(jobLine(), QStringLiteral("Feina:        ranura.sulcam"));
    // CÀLCUL with them: the sheet shows changes the file does not have.
    window = calculate({{QStringLiteral("x14"), QStringLiteral("200")}});
    QVERIFY(window);
    QCOMPARE(jobLine(), QStringLiteral("Feina:        ranura.sulcam, amb canvis sense desar"));
}

void SheetActionsTest::startUpValuesStayInitialAfterASecondCalcul()
{
    // The worked example leaves δfinish, Ra and δrough at their start-up "0.016", "0.8", "0.1", which
    // the first CÀLCUL rewrites with a decimal comma.
    for (int press = 0; press < 2; ++press) {
        // calculate() types only the example's own fields, so on the second press these three
        // still hold the text the first CÀLCUL rewrote.
        QWidget *window = calculate();
        QVERIFY(window);
        QTest::keyClick(window, Qt::Key_C, Qt::ControlModifier);
        const QString text = QGuiApplication::clipboard()->text();
        for (const char *symbol : {"δfinish", "Ra ", "δrough"}) {
            // The line break and four spaces tie the match to the start of a row, so a symbol
            // named inside another line is not taken. "Ra " keeps its space to leave out longer
            // names.
            const qsizetype at = text.indexOf(QStringLiteral("\n    ") + QString::fromUtf8(symbol));
            QVERIFY2(at > 0, symbol);
            // at is the position of the line break, so at + 1 starts the row; section 0 cuts it at
            // its end, and "inicial" in another row cannot satisfy the check.
            QVERIFY2(text.mid(at + 1).section(QLatin1Char('\n'), 0, 0).contains(QStringLiteral("  inicial  ")),
                     qPrintable(QStringLiteral("press %1: %2").arg(press + 1).arg(text.mid(at + 1).section('\n', 0, 0))));
        }
    }
}

// Creates the QApplication that widgets need. The .moc include after it is required because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(SheetActionsTest)
#include "sheet_actions_test.moc"
