// The value labels of the result screens say, in their tooltips, what set each value: the same phrases
// as the plan record of the same inputs.
#include "grooving/ui/general.h"

#include "grooving_calculation.h"
#include "plan_record.h"
#include "ui_fixture.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolTip>
#include <QtTest>

#include <memory>

using torn::testing::topLevel;

class TooltipsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<torn::grooving::General> w;
    torn::testing::RecordedMessages recorded;

    // Opens a restriction dialog from its button, types into its fields and accepts it.
    using Typed = std::initializer_list<std::pair<const char *, const char *>>;
    void accept(const char *opener, const char *name, Typed typed)
    {
        w->button(opener)->click();
        QWidget *dialog = topLevel(QString::fromLatin1(name));
        QVERIFY(dialog && dialog->isVisible());
        for (const auto &[name, text] : typed)
            torn::testing::typeInto(dialog, name, QString::fromUtf8(text));
        torn::testing::press(dialog, "Command1"); // D'acord
    }

    // The record a front-end without windows makes of the main screen's inputs as they stand.
    torn::PlanRecord record()
    {
        torn::CalcState state;
        torn::PlanCollector collector;
        torn::grooving::calcular(state, w->fields(), collector, collector);
        return collector.take();
    }

    // Each caption of the record is on the screen with the record's reason as its tooltip, which a
    // person hovering the label sees.
    void compareWithRecord(const torn::PlanRecord &r)
    {
        QCOMPARE(r.outcome, torn::Outcome::plan);
        QWidget *screen = topLevel(QString::fromLatin1(torn::screenName(*r.screen)));
        QVERIFY(screen && screen->isVisible());
        int values = 0;
        for (const torn::CaptionRecord &c : r.captions) {
            auto *label = screen->findChild<QLabel *>(QString::fromStdString(c.control));
            QVERIFY2(label, c.control.c_str());
            QCOMPARE(label->text(), QString::fromStdString(c.text));
            QCOMPARE(label->toolTip(), QString::fromStdString(c.why));
            if (c.why.empty())
                continue;
            ++values;
            QHelpEvent hover(QEvent::ToolTip, label->rect().center(), label->mapToGlobal(label->rect().center()));
            QApplication::sendEvent(label, &hover);
            QTRY_COMPARE(QToolTip::text(), QString::fromStdString(c.why));
            QToolTip::hideText();
        }
        QVERIFY(values >= 8);
    }

private slots:
    void init()
    {
        w = std::make_unique<torn::grooving::General>();
        w->showAtStart();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
    }
    void cleanup() { w.reset(); }

    void workedExampleTooltipsAreTheRecordsReasons()
    {
        accept("Command1", "Tecnologiques", {{"Text2", "0,2"}});
        accept("Command3", "Eina", {{"Text1", "5"}, {"Text2", "0,3"}});
        w->field("x23")->setText(QStringLiteral("1000"));
        const torn::PlanRecord expected = record();
        w->button("calcular")->click();
        QCOMPARE(recorded.texts, QStringList());
        compareWithRecord(expected);
        QWidget *screen = topLevel(QStringLiteral("rescil3"));
        QCOMPARE(screen->findChild<QLabel *>("rescil3pas1")->toolTip(), QStringLiteral("akmax (eina)"));
        QCOMPARE(screen->findChild<QLabel *>("rescil3pas2")->toolTip(),
                 QStringLiteral("resta: profunditat de ranura 10 mm − 1 × 5 mm de primeres passades − apen 2,5 mm − "
                                "asmax 0,401811 mm"));
        QCOMPARE(screen->findChild<QLabel *>("rescil3pas3")->toolTip(),
                 QStringLiteral("apen 2,5 mm (taula de sobreespessors, fila 2,5 mm: la més fonda amb un sobreespessor "
                                "dins el marge 0,201811 mm) + marge que l'acabat no fa servir 0,00181113 mm"));
        // The fixed captions keep no tooltip.
        QCOMPARE(screen->findChild<QLabel *>("Label8")->toolTip(), QString());

        // A second plan on the same screen rewrites the tooltips with the captions.
        accept("Command3", "Eina", {{"Text1", "3,3"}, {"Text2", "0,3"}});
        w->field("x18")->setText(QStringLiteral("0,01"));
        const torn::PlanRecord second = record();
        QCOMPARE(*second.screen, torn::Screen::rescil3);
        w->button("calcular")->click();
        compareWithRecord(second);
        QCOMPARE(screen->findChild<QLabel *>("rescil3ava1")->toolTip(),
                 QStringLiteral("força admissible de desbast: Fdesbast_max 286,99 N per la deflexió de desbast 0,01 mm"));
        // The count of first passes, shown for two of them, carries its reason too.
        auto *count = screen->findChild<QLabel *>("rescil3num");
        QVERIFY(count->isVisible());
        QCOMPARE(count->text(), QStringLiteral("2"));
        QCOMPARE(count->toolTip(), QStringLiteral("passades d'aamax 3,3 mm que caben en 7,09819 mm"));
        QHelpEvent hover(QEvent::ToolTip, count->rect().center(), count->mapToGlobal(count->rect().center()));
        QApplication::sendEvent(count, &hover);
        QTRY_COMPARE(QToolTip::text(), count->toolTip());
        QToolTip::hideText();
    }
};

QTEST_MAIN(TooltipsTest)
#include "tooltips_test.moc"
