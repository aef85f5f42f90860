// «Què caldria canviar…» from a result screen, as a person meets it: Ctrl+K on the active screen opens
// the window, Enter applies the chosen line to the main screen, CÀLCUL then plans one pass fewer.
#include "grooving/ui/general.h"

#include "job_actions.h"
#include "messagebox.h"
#include "restriction_dialog.h"
#include "sheet_actions.h"
#include "sulcam_calculation.h"
#include "ui_fixture.h"
#include "picture_view.h"
#include "what_if_window.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using torn::testing::RecordedMessages;

namespace {
// The worked example: rescil3 with 4 passes; akmax 7,1 saves one.
const QByteArray kWorked =
    R"("x1": "100000", "x2": "0,2", "x3": "100000", "x4": "1E-10", "x8": "5", "x9": "0,3", "x23": "1000")";
} // namespace

class WhatIfWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void applyingALineThenCalculLeavesOnePassFewer();
    void escapeClosesAndTheDiagnosticOffersWhatMakesAPlan();
    void theCopiedSheetEndsWithTheNearestChanges();
    void tabReachesTheButtons();
    void everyTextHasRoom();
    void linesForAnotherJobAreNotApplied_data();
    void linesForAnotherJobAreNotApplied();
    void anOldScreenDescribesItsOwnPlan();
    void choosingALineDrawsItsStaircaseAndSideBySideBeforeApplying();

private:
    // Opens the job and presses CÀLCUL; the screen it shows, active.
    QWidget *calculate(const QByteArray &fields, const QString &name = QStringLiteral("eix.sulcam"));
    // Presses CÀLCUL on the main screen as it stands; the screen it shows, active.
    QWidget *pressCalcular();
    // The same when an earlier screen may still be up: the one the CÀLCUL should show.
    QWidget *pressCalcular(torn::Screen expected);
    torn::ui::WhatIfWindow *openWhatIf(QWidget *screen);

    std::unique_ptr<torn::grooving::General> m_main;
    std::unique_ptr<RecordedMessages> m_messages;
    QTemporaryDir m_dir;
};

void WhatIfWindowTest::init()
{
    m_messages = std::make_unique<RecordedMessages>();
    m_main = std::make_unique<torn::grooving::General>();
    m_main->showAtStart();
}

void WhatIfWindowTest::cleanup()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("queCaldria"))
            delete w;
    m_main.reset();
    m_messages.reset();
}

QWidget *WhatIfWindowTest::calculate(const QByteArray &fields, const QString &name)
{
    return torn::testing::calculateJob(*m_main, m_dir, fields, name);
}

QWidget *WhatIfWindowTest::pressCalcular() { return torn::testing::pressCalcular(*m_main); }

QWidget *WhatIfWindowTest::pressCalcular(torn::Screen expected)
{
    torn::testing::press(m_main.get(), "calcular");
    QWidget *w = m_main->screens().window(expected);
    return w && w->isVisible() && QTest::qWaitForWindowActive(w) ? w : nullptr;
}

torn::ui::WhatIfWindow *WhatIfWindowTest::openWhatIf(QWidget *screen)
{
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : screen, Qt::Key_K, Qt::ControlModifier);
    auto *w = dynamic_cast<torn::ui::WhatIfWindow *>(torn::testing::topLevel(QStringLiteral("queCaldria")));
    return w && QTest::qWaitForWindowActive(w) ? w : nullptr;
}

void WhatIfWindowTest::applyingALineThenCalculLeavesOnePassFewer()
{
    QWidget *screen = calculate(
        R"("x1": "100000", "x2": "0,2", "x3": "100000", "x4": "1E-10", "x8": "5", "x9": "0,3", "x23": "1000")");
    QVERIFY(screen);
    QCOMPARE(screen->objectName(), QStringLiteral("rescil3"));
    QVERIFY(!m_main->jobs().isModified());

    torn::ui::WhatIfWindow *w = openWhatIf(screen);
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("Què caldria canviar"));
    QTableWidget *table = w->table();
    QCOMPARE(table->item(0, 1)->text(), QStringLiteral("akmax — Profunditat de passada màxima"));
    QCOMPARE(table->item(0, 2)->text(), QStringLiteral("5 mm"));
    QCOMPARE(table->item(0, 3)->text(), QStringLiteral("7,1 mm"));
    QCOMPARE(table->currentRow(), 0);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(!w->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
    // As the Eina dialog's acceptance leaves it: its own field, the summary field, the job changed.
    QCOMPARE(m_main->field("x8")->text(), QStringLiteral("7,1"));
    const torn::ui::RestrictionEntries eina = m_main->dialogs().restrictionEntries(torn::ui::RestrictionGroup::Eina);
    QCOMPARE(eina.texts.value(0), QStringLiteral("7,1"));
    QCOMPARE(eina.texts.value(1), QStringLiteral("0,3"));
    QVERIFY(m_main->jobs().isModified());
    // The screen still shows the old plan until the planner presses CÀLCUL.
    QVERIFY(screen->isVisible());

    QCOMPARE(QApplication::focusWidget(), m_main->button("calcular"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QWidget *after = m_main->screens().window(torn::Screen::rescil41);
    QVERIFY(after && after->isVisible());
    const auto sheet = torn::ui::keptSheet(m_main.get(), QStringLiteral("rescil41"));
    QVERIFY(sheet);
    QCOMPARE(torn::whatif::passCount(sheet->record, torn::kGrooving), 3);
    QCOMPARE(after->findChild<QLabel *>(QStringLiteral("rescil41pas1"))->text(), QStringLiteral("7,09819"));
}

void WhatIfWindowTest::escapeClosesAndTheDiagnosticOffersWhatMakesAPlan()
{
    QWidget *screen = calculate(
        R"("x1": "100000", "x2": "0,2", "x3": "100000", "x4": "0,1", "x8": "5", "x9": "0,3", "x23": "1000")");
    QVERIFY(screen);
    QCOMPARE(screen->objectName(), QStringLiteral("Formres1"));
    torn::ui::WhatIfWindow *w = openWhatIf(screen);
    QVERIFY(w);
    QStringList lines;
    for (int r = 0; r < w->table()->rowCount(); ++r)
        lines << w->table()->item(r, 1)->text().section(QLatin1Char(' '), 0, 0) + QLatin1Char('=') +
                     w->table()->item(r, 3)->text();
    QVERIFY2(lines.contains(QStringLiteral("ftmin=0,08 mm/rev")), qPrintable(lines.join(", ")));
    // The effect is worded for the planner; the screen's code name stays in the JSON.
    for (int r = 0; r < w->table()->rowCount(); ++r)
        if (w->table()->item(r, 1)->text().startsWith(QStringLiteral("ftmin ")))
            QCOMPARE(w->table()->item(r, 4)->text(), QStringLiteral("un pla de 4 passades"));
    QVERIFY2(lines.contains(QStringLiteral("Ra=1,01 μm")), qPrintable(lines.join(", ")));
    QPointer<QWidget> guard(w);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!guard || !guard->isVisible());
    QCOMPARE(m_main->field("x4")->text(), QStringLiteral("0,1"));
    QVERIFY(!m_main->jobs().isModified());
}

void WhatIfWindowTest::theCopiedSheetEndsWithTheNearestChanges()
{
    QWidget *screen = calculate(
        R"("x1": "100000", "x2": "0,2", "x3": "100000", "x4": "1E-10", "x8": "5", "x9": "0,3", "x23": "1000")");
    QVERIFY(screen);
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : screen, Qt::Key_C, Qt::ControlModifier);
    const QString text = QGuiApplication::clipboard()->text();
    const qsizetype block = text.indexOf(QStringLiteral("\nQUÈ CALDRIA\n"));
    QVERIFY2(block > text.indexOf(QStringLiteral("PLA DE PASSADES")), qPrintable(text));
    QVERIFY(text.mid(block).contains(QStringLiteral("  Per estalviar una passada:\n    akmax (eina): de 5 a 7,1 mm → 3 passades\n")));
    QVERIFY2(text.mid(block).contains(QStringLiteral("  Marge abans que canviï el nombre de passades:\n"
                                                     "    akmax (eina): fins a 3,55 mm (ara 5) es mantenen les 4 passades; canvien 2 profunditats\n")),
             qPrintable(text.mid(block)));
    QVERIFY(text.mid(block).contains(
        QStringLiteral("    fkmax (eina): fins a 0,0801 mm/rev (ara 0,3) es mantenen les 4 passades; canvien 3\n    avanços\n")));
}

// Tab leaves the table for the buttons and comes back, as in any window; Enter presses the button.
void WhatIfWindowTest::tabReachesTheButtons()
{
    QWidget *screen = calculate(kWorked);
    QVERIFY(screen);
    torn::ui::WhatIfWindow *w = openWhatIf(screen);
    QVERIFY(w);
    QCOMPARE(w->table()->horizontalHeaderItem(3)->text(), QStringLiteral("Valor límit"));
    QCOMPARE(QApplication::focusWidget(), w->table());
    QStringList visited;
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, (QStringList{"aplica", "tanca", "suggeriments"}));
    QCOMPARE(w->table()->currentRow(), 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("tanca"));
    QPointer<QWidget> guard(w);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(!guard || !guard->isVisible());
    QCOMPARE(m_main->field("x8")->text(), QStringLiteral("5"));
}

// At its narrowest the window still shows every cell whole, the effects included: nothing cut or
// scrolled sideways.
void WhatIfWindowTest::everyTextHasRoom()
{
    QWidget *screen = calculate(kWorked);
    QVERIFY(screen);
    torn::ui::WhatIfWindow *w = openWhatIf(screen);
    QVERIFY(w);
    w->resize(w->minimumSizeHint().expandedTo(w->minimumSize()).width(), w->height());
    QTRY_COMPARE(w->width(), w->minimumWidth());
    QTableWidget *table = w->table();
    QVERIFY(table->rowCount() >= 4);
    QVERIFY(!table->horizontalScrollBar()->isVisible());
    const QFontMetrics fm(table->font());
    for (int r = 0; r < table->rowCount(); ++r)
        for (int c = 0; c < table->columnCount(); ++c) {
            const QTableWidgetItem *item = table->item(r, c);
            const QRect cell = table->visualItemRect(item);
            QVERIFY2(fm.horizontalAdvance(item->text()) < cell.width() &&
                         table->viewport()->rect().contains(cell),
                     qPrintable(item->text()));
        }
}

void WhatIfWindowTest::linesForAnotherJobAreNotApplied_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("another job opened") << QStringLiteral("open");
    QTest::newRow("an input changed and CÀLCUL again") << QStringLiteral("calcular");
}

// A window worked out for one job never writes its line into another: it says so and applies nothing,
// by its button or by Enter, until the main screen holds that job again.
void WhatIfWindowTest::linesForAnotherJobAreNotApplied()
{
    QFETCH(QString, change);
    QWidget *screen = calculate(kWorked);
    QVERIFY(screen);
    torn::ui::WhatIfWindow *w = openWhatIf(screen);
    QVERIFY(w);
    auto *notice = w->findChild<QLabel *>(QStringLiteral("feinaCanviada"));
    auto *apply = w->findChild<QPushButton *>(QStringLiteral("aplica"));
    QVERIFY(w->applicable() && !notice->isVisibleTo(w) && apply->isEnabled());
    QCOMPARE(w->table()->item(0, 3)->text(), QStringLiteral("7,1 mm"));

    if (change == QLatin1String("open")) {
        QVERIFY(calculate(R"("x1": "100000", "x2": "0,2", "x3": "100000", "x4": "1E-10", "x8": "3", "x9": "0,3", )"
                          R"("x23": "1000")",
                          QStringLiteral("altra.sulcam")));
    } else {
        m_main->field("x8")->setText(QStringLiteral("3"));
        QVERIFY(pressCalcular());
    }
    const QString other = m_main->field("x8")->text();
    QCOMPARE(other, QStringLiteral("3"));
    QVERIFY(!w->applicable());
    QVERIFY(notice->isVisibleTo(w));
    QCOMPARE(notice->text(), QStringLiteral("La pantalla principal ja no té la feina d'aquestes propostes (s'hi ha obert "
                                            "una altra feina o s'hi han canviat dades): no s'hi poden aplicar."));
    QVERIFY(!apply->isEnabled());

    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->table()->setFocus();
    QTest::keyClick(w->table(), Qt::Key_Return);
    QVERIFY(w->isVisible());
    QCOMPARE(m_main->field("x8")->text(), other);

    // The job it answered back on the main screen (its start-up texts as CÀLCUL rewrote them count as
    // the same): the line applies again.
    m_main->field("x8")->setText(QStringLiteral("5"));
    QVERIFY(w->applicable() && !notice->isVisibleTo(w) && apply->isEnabled());
    QTest::keyClick(w->table(), Qt::Key_Return);
    QCOMPARE(m_main->field("x8")->text(), QStringLiteral("7,1"));
}

// After a line is applied and planned, the old result screen still shows the old plan: its sheet and its
// «Què caldria canviar…» are that plan's, from the texts that made it, not the main screen's new ones.
void WhatIfWindowTest::anOldScreenDescribesItsOwnPlan()
{
    QWidget *old = calculate(kWorked);
    QVERIFY(old);
    QCOMPARE(old->objectName(), QStringLiteral("rescil3"));
    torn::ui::WhatIfWindow *w = openWhatIf(old);
    QVERIFY(w);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(m_main->field("x8")->text(), QStringLiteral("7,1"));
    QWidget *now = pressCalcular(torn::Screen::rescil41);
    QVERIFY(now);
    QVERIFY(old->isVisible());

    old->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(old));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : old, Qt::Key_C, Qt::ControlModifier);
    const QString text = QGuiApplication::clipboard()->text();
    QVERIFY2(text.contains(QStringLiteral("de 5 a 7,1")), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("de 7,1 a")) && !text.contains(QStringLiteral("(ara 7,1)")), qPrintable(text));

    torn::ui::WhatIfWindow *again = openWhatIf(old);
    QVERIFY(again);
    QCOMPARE(again->table()->item(0, 2)->text(), QStringLiteral("5 mm"));
    QCOMPARE(again->table()->item(0, 3)->text(), QStringLiteral("7,1 mm"));
    // Its job is no longer the main screen's: it says so, and nothing is written twice.
    QVERIFY(!again->applicable());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(m_main->field("x8")->text(), QStringLiteral("7,1"));
}

void WhatIfWindowTest::choosingALineDrawsItsStaircaseAndSideBySideBeforeApplying()
{
    QWidget *screen = calculate(kWorked);
    QVERIFY(screen);
    auto *w = openWhatIf(screen);
    QVERIFY(w);
    // The first line is chosen on opening: its pictures are there, nothing applied yet.
    QVERIFY(w->staircase()->painting());
    QVERIFY(w->sideBySide()->painting());
    const QString firstTitle = w->staircase()->title();
    QTest::keyClick(w->table(), Qt::Key_Down);
    QVERIFY(w->table()->currentRow() == 1);
    QVERIFY(w->staircase()->painting());
    QVERIFY(w->isVisible());
    QVERIFY(!m_main->isWindowModified());
    // Each line draws its own input's staircase.
    QVERIFY(!firstTitle.isEmpty());
    const QImage shot = w->sideBySide()->grab().toImage();
    int dark = 0;
    for (int y = 0; y < shot.height(); y += 2)
        for (int x = 0; x < shot.width(); x += 2)
            dark += qGray(shot.pixel(x, y)) < 100;
    QVERIFY(dark > 100);
}

QTEST_MAIN(WhatIfWindowTest)
#include "what_if_window_test.moc"
