// «Què caldria canviar…» from a result screen, as a person meets it: Ctrl+K on the active screen opens
// the window, Enter applies the chosen line to the main screen, CÀLCUL then plans one pass fewer.
#include "grooving/ui/general.h"

#include "job_actions.h"
#include "messagebox.h"
#include "restriction_dialog.h"
#include "sheet_actions.h"
#include "ui_fixture.h"
#include "what_if_window.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using torn::testing::RecordedMessages;

class WhatIfWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void applyingALineThenCalculLeavesOnePassFewer();
    void escapeClosesAndTheDiagnosticOffersWhatMakesAPlan();
    void theCopiedSheetEndsWithTheNearestChanges();

private:
    // Opens the job and presses CÀLCUL; the screen it shows, active.
    QWidget *calculate(const QByteArray &fields);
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

QWidget *WhatIfWindowTest::calculate(const QByteArray &fields)
{
    const QString path = m_dir.filePath(QStringLiteral("eix.sulcam"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return nullptr;
    f.write(R"({"program": "sulcam", "version": 1, "fields": {)" + fields + "}}");
    f.close();
    if (!m_main->openJob(path))
        return nullptr;
    torn::testing::press(m_main.get(), "calcular");
    for (torn::Screen s : {torn::Screen::rescil1, torn::Screen::rescil2, torn::Screen::rescil41, torn::Screen::rescil3,
                           torn::Screen::Formres1})
        if (QWidget *w = m_main->screens().window(s); w && w->isVisible())
            return QTest::qWaitForWindowActive(w) ? w : nullptr;
    return nullptr;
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

QTEST_MAIN(WhatIfWindowTest)
#include "what_if_window_test.moc"
