// planor's main screen: what differs from sulcam's, and the thickness button's wiring.
#include "facing/ui/general.h"

#include "facing_calculation.h"
#include "messagebox.h"
#include "ui_fixture.h"
#include "metrics.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

using torn::ui::rect;
using torn::ui::Twips;
// Drives the main window torn::facing::General from outside and checks its start values, layout,
// tab order, text port, calculation button and the buttons that open dialogs. Qt Test calls init()
// and cleanup() around every data row, so each row works on a fresh window and sees no text left
// by another. Widgets are found by object name, and message texts are collected in a list that the
// tests compare. Tests that depend on focus or on which windows are visible call showAtStart()
// first.
Q_DECLARE_METATYPE(Twips)

using torn::testing::topLevel;
using torn::testing::visibleTopLevels;

class PlanorGeneralTest : public QObject {
    Q_OBJECT

    std::unique_ptr<torn::facing::General> w;
    // Must stay declared before messages, which is a reference into this object and is bound when
    // the test class is constructed.
    torn::testing::RecordedMessages recorded;
    QStringList &messages = recorded.texts;

    // Looks in the current window, so it may be called only between init() and cleanup(), while w
    // is set.
    QLineEdit *field(const char *name) { return torn::testing::fieldOf(w.get(), name); }

private slots:
    void init()
    {
        // The recorder lives as long as the test object, so texts from an earlier row have to be
        // dropped here or the size check in calcularRunsPlanorsChecks() would count them.
        messages.clear();
        w = std::make_unique<torn::facing::General>();
    }
    void cleanup() { w.reset(); }

    void startsWithItsDefaults_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("hardness") << "x14" << "180";
        QTest::newRow("roughness") << "x17" << "0.8";
        QTest::newRow("finishing deflection") << "x15" << "0.016";
        QTest::newRow("roughing deflection") << "x18" << "0.1";
        QTest::newRow("Young") << "x16" << "210000";
        QTest::newRow("distance") << "x19" << "28";
        QTest::newRow("cutting force") << "x22" << "220";
        QTest::newRow("thickness") << "x20" << "";
        QTest::newRow("inertia") << "x21" << "";
        // The thirteen summary fields x1 to x13 start empty; with the nine rows above this makes
        // 22 rows.
        for (int i = 1; i <= 13; ++i)
            QTest::addRow("summary x%d", i) << QStringLiteral("x%1").arg(i) << "";
    }
    void startsWithItsDefaults()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        auto *f = w->findChild<QLineEdit *>(name);
        QVERIFY(f);
        QCOMPARE(f->text(), text);
    }

    void windowIsPlanorsGeneral()
    {
        QCOMPARE(w->objectName(), QStringLiteral("General"));
        QCOMPARE(w->windowTitle(), QStringLiteral("PLANOR"));
        QCOMPARE(w->size(), QSize(725, 439));
        QCOMPARE(field("x19")->toolTip(), QStringLiteral("Distància entre el punt de fixació de la peça i l'eina."));
        QVERIFY(field("x22")->toolTip().startsWith("Força de tall específica."));
        QCOMPARE(w->findChild<QPushButton *>("Command7")->accessibleName(), QStringLiteral("Gruix a mecanitzar"));
    }

    void computedFieldsCannotBeFocused()
    {
        for (const char *name : {"x20", "x21"}) {
            QLineEdit *f = field(name);
            // Both properties are needed: read-only alone would still let the field take part as
            // an enabled control.
            QVERIFY2(f->isReadOnly() && !f->isEnabled(), name);
            QCOMPARE(f->focusPolicy(), Qt::NoFocus);
            QCOMPARE(f->toolTip(), QString());
        }
    }

    void hasNoGroovingOrClampingControls()
    {
        for (const char *name : {"x23", "x24", "x25", "x26", "Picture1", "Picture2", "Label15", "Label16", "Label73",
                                 "Label74", "Label75", "Line1"})
            QVERIFY2(!w->findChild<QWidget *>(QString::fromLatin1(name)), name);
        // Asking the port for an option the window does not have must give false rather than fail.
        QVERIFY(!w->fields().optionSelected("x25"));
    }

    void differencesSitAtTheirRows_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Twips>("at");
        // The numbers are left, top, width and height in twips. Neighbours on a row meet exactly:
        // Label67 ends at 4200 + 1470 = 5670, where Label68 begins, and that ends at 5670 + 735 =
        // 6405, where x19 begins. The right-hand fields end at 9345 + 735 = 10080, just inside the
        // frame's edge at 1262 + 8835 = 10097.
        QTest::newRow("thickness button") << "Command7" << Twips{7150, 2415, 1460, 420};
        QTest::newRow("thickness field") << "x20" << Twips{9345, 2415, 735, 420};
        QTest::newRow("inertia field") << "x21" << Twips{9345, 2845, 735, 400};
        QTest::newRow("distance name") << "Label67" << Twips{4200, 3255, 1470, 420};
        QTest::newRow("L") << "Label68" << Twips{5670, 3255, 735, 210};
        QTest::newRow("distance field") << "x19" << Twips{6405, 3265, 735, 400};
        QTest::newRow("Cp field") << "x22" << Twips{9345, 3265, 735, 400};
        QTest::newRow("frame") << "Shape11" << Twips{1262, 0, 8835, 3700};
        QTest::newRow("return button") << "Command5" << Twips{1800, 4680, 1170, 840};
        QTest::newRow("CÀLCUL") << "calcular" << Twips{3600, 4680, 4110, 855};
    }
    void differencesSitAtTheirRows()
    {
        QFETCH(QString, name);
        QFETCH(Twips, at);
        auto *c = w->findChild<QWidget *>(name);
        QVERIFY(c);
        QCOMPARE(c->geometry(), rect(at));
    }

    void thicknessSymbolIsLarger()
    {
        QCOMPARE(w->findChild<QWidget *>("Label52")->font().pointSizeF(), 11.25);
        QCOMPARE(w->findChild<QWidget *>("Label53")->font().pointSizeF(), 8.25);
    }

    void tabVisitsTheListedOrder()
    {
        // The list has 29 names for 28 presses of Tab: it begins and ends with calcular, which
        // proves that the order closes into a ring. The computed fields x20 and x21 are absent
        // because they take no focus.
        const QStringList order = {"calcular", "x19", "x22", "x18", "x15", "x17", "x14", "x2",
                                   "x1", "x4", "x3", "x7", "x6", "x5", "x8", "x9",
                                   "Command5", "Command1", "Command2", "Command3", "Command6", "Command7", "x16",
                                   "Command4", "x13", "x12", "x11", "x10", "calcular"};
        w->showAtStart();
        // Without an active window QApplication::focusWidget() can be null, and the next line
        // dereferences it.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QStringList visited{QApplication::focusWidget()->objectName()};
        for (int i = 1; i < order.size(); ++i) {
            // The key goes to whichever widget has the focus now, so one wrong step shifts all the
            // names that follow it in visited.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(visited, order);
    }

    void fieldsPortUsesPlanorsMap()
    {
        torn::FieldsPort &port = w->fields();
        QCOMPARE(port.fieldText("x22"), std::string("220"));
        // The decimal comma must arrive in the field as given; the port does not turn it into a
        // full stop.
        port.setFieldText("x19", "28,5");
        QCOMPARE(field("x19")->text(), QStringLiteral("28,5"));
        // x21 is disabled for the user, yet setText() still works from code, and the port must
        // read the result.
        field("x21")->setText(QStringLiteral("1000"));
        QCOMPARE(port.fieldText("x21"), std::string("1000"));
    }

    void calcularRunsPlanorsChecks()
    {
        w->showAtStart();
        for (int i = 1; i <= 13; ++i) // every bound present, so the reading reaches planor's own fields
            field(qPrintable(QStringLiteral("x%1").arg(i)))->setText(QStringLiteral("1"));
        // With the inertia filled in and the other inputs at their defaults, the thickness x20 is
        // the one input left empty, so the single expected message can be about nothing else.
        field("x21")->setText(QStringLiteral("1000"));
        w->findChild<QPushButton *>("calcular")->click();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.front(), QString::fromUtf8(torn::msg::kThickness)); // x20 still empty
        QCOMPARE(visibleTopLevels(), QStringList{"General"});
    }

    void buttonsOpenTheirDialogs_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("others") << "Command4" << "Altres";
        QTest::newRow("inertia") << "Command6" << "Inercia";
        QTest::newRow("thickness") << "Command7" << "Gruix1";
    }
    void buttonsOpenTheirDialogs()
    {
        QFETCH(QString, button);
        QFETCH(QString, dialog);
        w->showAtStart();
        w->findChild<QPushButton *>(button)->click();
        // The list must hold the dialog alone, which also proves that the main window is hidden
        // while the dialog is open.
        QCOMPARE(visibleTopLevels(), QStringList{dialog});
    }
};

// The moc output is included below because the Q_OBJECT class is defined in this .cpp and not in a
// header.
QTEST_MAIN(PlanorGeneralTest)
#include "planor_general_test.moc"
