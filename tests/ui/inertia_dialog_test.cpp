// The inertia dialog: the four formulas to the last digit, its messages and its option groups.
#include "dialog_set.h"
#include "inertia_dialog.h"
#include "notation.h"
#include "ui_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QRadioButton>
#include <QtTest>

using namespace torn::testing;
using torn::ui::DialogSet;
using torn::ui::DialogSwitches;

namespace {

// The opening shared by the rejection messages. A row of the rejection test holds just the rest,
// starting with a space, and the test joins the two into the full text it expects.
const QString kPrefix = QStringLiteral("Siusplau, introdueixi un valor vàlid a la casella corresponent");

// Converts the std::string from torn::W, so that a row's expected number can be compared with a
// field's text digit for digit.
QString w(double x) { return QString::fromStdString(torn::W(x)); }

// A main window with its inertia dialog already open. The order of the members matters: set is
// built with the address of main, so main has to come first, and on destruction set goes before
// main. The dialog pointer is fetched from set once openInertia() has run.
struct Opened {
    RecordedMessages messages;
    StandInMain main;
    DialogSet set;
    QWidget *dialog;
    explicit Opened(DialogSwitches s = DialogSwitches::sulcam()) : set(&main, s)
    {
        set.openInertia();
        dialog = set.inertiaDialog();
    }
    // Clicks the radio button instead of setting its state, so that the clicked signal goes out as
    // it would for a person. The name must exist in the dialog, because the pointer is used at
    // once.
    void choose(const char *option) { dialog->findChild<QRadioButton *>(QString::fromLatin1(option))->click(); }
    // Takes field names and texts in turn, so the list must have an even length: {"Text2", "20",
    // "Text3", "10"} types 20 into Text2, then 10 into Text3.
    void fill(const QStringList &texts)
    {
        for (int i = 0; i < texts.size(); i += 2)
            typeInto(dialog, texts[i].toLatin1().constData(), texts[i + 1]);
    }
};

} // namespace

// Each test builds its own Opened, so no text or choice passes from one to the next; the _data
// slots supply the rows. Together the tests fix three outcomes of Command1: a result is written
// and the dialog closes; an impossible shape gives a message, empties the target and closes the
// dialog too; a text that is refused leaves the dialog open and the target alone.
class InertiaDialogTest : public QObject {
    Q_OBJECT

private slots:
    void examplesToTheLastDigit_data();
    void examplesToTheLastDigit();
    void geometricMessagesEmptyTheTarget_data();
    void geometricMessagesEmptyTheTarget();
    void rejectionsKeepTheDialogOpen_data();
    void rejectionsKeepTheDialogOpen();
    void zeroWrittenWithAFullStopIsAccepted();
    void oneGroupVisibleAtATime();
    void cancelKeepsOptionAndTexts();
    void tabVisitsTheListedOrder_data();
    void tabVisitsTheListedOrder();
};

void InertiaDialogTest::examplesToTheLastDigit_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QStringList>("texts");
    // fromFormula repeats the arithmetic in double and formats it, while literal holds the digits
    // written out. The first ties the result to the formula; the second would also notice a change
    // in the formatting, which both sides of the first comparison share.
    QTest::addColumn<QString>("fromFormula");
    QTest::addColumn<QString>("literal");
    // Ten digits, not the full double value of pi, and the literals depend on it: 160000 *
    // 3.141592654 / 64 is 7853.981635, where a fuller pi would give 7853.98163397.
    const double pi = 3.141592654;
    QTest::newRow("solid cylinder D 20") << "Option1" << QStringList{"Text1", "20"}
                                         << w(20.0 * 20 * 20 * 20 * pi / 64) << "7853,981635";
    QTest::newRow("tubular cylinder 20/10") << "Option2" << QStringList{"Text2", "20", "Text3", "10"}
                                            << w((160000.0 - 10000.0) * pi / 64) << "7363,1077828125";
    // Height 20 cubed times base 10 is 80000, multiplied by 1.0 / 12 and not divided by 12, since
    // the two can round differently in a double. The text stops at fifteen significant digits, so
    // the row of sixes ends in a 7.
    QTest::newRow("solid rectangle 10 x 20, last digit rounded up")
        << "Option3" << QStringList{"Text4", "10", "Text5", "20"} << w(8000.0 * 10 * (1.0 / 12)) << "6666,66666666667";
    // Base 20, height 30 and thickness 2 leave a hollow of 20 - 4 = 16 by 30 - 4 = 26. The outer
    // 20 * 27000 = 540000 less the inner 16 * 17576 = 281216 is 258784, and a twelfth of that is
    // 21565.33.
    QTest::newRow("tubular rectangle 20, 30, 2")
        << "Option4" << QStringList{"Text6", "20", "Text7", "30", "Text8", "2"}
        << w((20.0 * 27000 - 16.0 * 17576) / 12) << "21565,3333333333";
}

void InertiaDialogTest::examplesToTheLastDigit()
{
    QFETCH(QString, option);
    QFETCH(QStringList, texts);
    QFETCH(QString, fromFormula);
    QFETCH(QString, literal);
    // Each switch set names the field that takes the result, so the example runs for both, with a
    // fresh dialog each time.
    for (DialogSwitches s : {DialogSwitches::sulcam(), DialogSwitches::planor()}) {
        Opened o(s);
        o.choose(option.toLatin1().constData());
        o.fill(texts);
        press(o.dialog, "Command1");
        QVERIFY(o.messages.texts.isEmpty());
        QLineEdit *target = fieldOf(&o.main, s.inertiaTarget);
        QCOMPARE(target->text(), fromFormula);
        QCOMPARE(target->text(), literal);
        QVERIFY(o.main.isVisible());
        QVERIFY(!o.dialog->isVisible());
    }
}

void InertiaDialogTest::geometricMessagesEmptyTheTarget_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("message");
    const QString larger = "La base o l'alçada interior no pot ser més gran que la base o l'alçada exterior";
    const QString equal = "La base o l'alçada interior no pot ser igual que la base o l'alçada exterior";
    QTest::newRow("inner diameter larger") << "Option2" << QStringList{"Text2", "10", "Text3", "20"}
                                           << "El diàmetre interior no pot ser més gran que el diàmetre exterior";
    // "20" and "20,0" differ as texts, so the check has to compare numbers to find them equal.
    QTest::newRow("equal diameters") << "Option2" << QStringList{"Text2", "20", "Text3", "20,0"}
                                     << "El diàmetre interior no pot ser igual que el diàmetre exterior";
    // Twice the thickness is set against the sides: 2 * 5 = 10 passes both the base 5 and the
    // height 5.
    QTest::newRow("B, H and e all 5") << "Option4" << QStringList{"Text6", "5", "Text7", "5", "Text8", "5"} << larger;
    QTest::newRow("2e equals B") << "Option4" << QStringList{"Text6", "10", "Text7", "10", "Text8", "5"} << equal;
    // Here 2 * 6 = 12 passes the base 10 but not the height 20, and the text expected is the one
    // for equal sides.
    QTest::newRow("2e above B, below H") << "Option4" << QStringList{"Text6", "10", "Text7", "20", "Text8", "6"}
                                         << equal;
}

void InertiaDialogTest::geometricMessagesEmptyTheTarget()
{
    QFETCH(QString, option);
    QFETCH(QStringList, texts);
    QFETCH(QString, message);
    Opened o;
    QLineEdit *target = o.main.x(23);
    target->setText(QStringLiteral("123"));
    QString targetDuringBox;
    // Reads the target while the message is being given. It must still hold 123 then, which shows
    // that the target is emptied only after the message.
    o.messages.during = [&](const QString &) { targetDuringBox = target->text(); };
    o.choose(option.toLatin1().constData());
    o.fill(texts);
    press(o.dialog, "Command1");
    QCOMPARE(o.messages.texts, QStringList{message});
    QCOMPARE(targetDuringBox, QStringLiteral("123"));
    QCOMPARE(target->text(), QString());
    QVERIFY(o.main.isVisible());
    QVERIFY(!o.dialog->isVisible());
}

void InertiaDialogTest::rejectionsKeepTheDialogOpen_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("message");
    // The fields are checked in turn, and one that passes is rewritten at once: "2.5" becomes
    // "2,5" in Text2 even though the empty Text3 then stops the calculation.
    QTest::addColumn<QString>("rewrittenField");
    QTest::addColumn<QString>("rewrittenText");
    QTest::newRow("diameter typed as 0") << "Option1" << QStringList{"Text1", "0"}
                                         << " al diàmetre de la secció massissa" << "Text1" << "0";
    QTest::newRow("empty inner diameter, outer rewritten")
        << "Option2" << QStringList{"Text2", "2.5", "Text3", ""} << " al diàmetre interior de la secció tubular"
        << "Text2" << "2,5";
    QTest::newRow("height with two full stops") << "Option3" << QStringList{"Text4", "1", "Text5", "1.2.3"}
                                                << " a l'alçada de la secció massissa" << "Text4" << "1";
    // Both texts are wrong but only the base is reported, so checking stops at the first failure,
    // and the refused "x" stays as typed.
    QTest::newRow("base rejected before the rest") << "Option4" << QStringList{"Text6", "x", "Text7", "y"}
                                                   << " a la base de la secció tubular" << "Text6" << "x";
    QTest::newRow("thickness not a number") << "Option4" << QStringList{"Text6", "9", "Text7", ".5", "Text8", "e"}
                                            << " a l'espessor de la secció tubular" << "Text7" << "0,5";
}

void InertiaDialogTest::rejectionsKeepTheDialogOpen()
{
    QFETCH(QString, option);
    QFETCH(QStringList, texts);
    QFETCH(QString, message);
    QFETCH(QString, rewrittenField);
    QFETCH(QString, rewrittenText);
    Opened o;
    o.main.x(23)->setText(QStringLiteral("123"));
    o.choose(option.toLatin1().constData());
    o.fill(texts);
    press(o.dialog, "Command1");
    QCOMPARE(o.messages.texts, QStringList{kPrefix + message});
    QCOMPARE(fieldOf(o.dialog, rewrittenField.toLatin1().constData())->text(), rewrittenText);
    QCOMPARE(o.main.x(23)->text(), QStringLiteral("123"));
    QVERIFY(o.dialog->isVisible());
    QVERIFY(!o.main.isVisible());
}

// "0.0" passes where a plain "0" is refused in the rejection test, so the value alone does not
// decide. The result and the field both become "0". No option is chosen first, as Option1 is
// already checked on opening.
void InertiaDialogTest::zeroWrittenWithAFullStopIsAccepted()
{
    Opened o(DialogSwitches::planor());
    o.fill({"Text1", "0.0"});
    press(o.dialog, "Command1");
    QVERIFY(o.messages.texts.isEmpty());
    QCOMPARE(o.main.x(21)->text(), QStringLiteral("0"));
    QCOMPARE(fieldOf(o.dialog, "Text1")->text(), QStringLiteral("0"));
}

void InertiaDialogTest::oneGroupVisibleAtATime()
{
    Opened o;
    // isVisible() is true only if the parents are shown too, so this works whether a field is
    // hidden itself or through the group around it.
    auto visible = [&](const char *name) {
        return o.dialog->findChild<QWidget *>(QString::fromLatin1(name))->isVisible();
    };
    // First showing: the solid cylinder is chosen and only its group, heading included, is shown.
    QVERIFY(o.dialog->findChild<QRadioButton *>(QStringLiteral("Option1"))->isChecked());
    QVERIFY(visible("Text1"));
    auto *heading = o.dialog->findChild<QLabel *>(QStringLiteral("Label2"));
    QCOMPARE(heading->text(), QStringLiteral("Introdueix el diàmetre de la secció massissa:"));
    QVERIFY(heading->isVisible());
    for (const char *f : {"Text2", "Text3", "Text4", "Text5", "Text6", "Text7", "Text8"})
        QVERIFY2(!visible(f), f);

    // Typed before the section changes, so that the last check can show that a hidden field keeps
    // its text.
    o.fill({"Text1", "12"});
    o.choose("Option4");
    for (const char *f : {"Text6", "Text7", "Text8"})
        QVERIFY2(visible(f), f);
    for (const char *f : {"Text1", "Text2", "Text3", "Text4", "Text5", "Label2"})
        QVERIFY2(!visible(f), f);
    for (const char *f : {"Option1", "Option2", "Option3", "Option4", "Picture1", "Picture4", "Line1"})
        QVERIFY2(visible(f), f);
    QCOMPARE(fieldOf(o.dialog, "Text1")->text(), QStringLiteral("12"));
}

void InertiaDialogTest::cancelKeepsOptionAndTexts()
{
    Opened o;
    o.main.x(23)->setText(QStringLiteral("123"));
    o.choose("Option3");
    // "zz" is no number and "3.5" has a full stop, so finding both unaltered after reopening shows
    // that Command2 neither checks nor rewrites the fields.
    o.fill({"Text4", "3.5", "Text5", "zz"});
    press(o.dialog, "Command2");
    QVERIFY(o.main.isVisible());
    QVERIFY(!o.dialog->isVisible());
    QCOMPARE(o.main.x(23)->text(), QStringLiteral("123"));

    o.set.openInertia();
    QVERIFY(o.dialog->findChild<QRadioButton *>(QStringLiteral("Option3"))->isChecked());
    QVERIFY(fieldOf(o.dialog, "Text4")->isVisible());
    QCOMPARE(fieldOf(o.dialog, "Text4")->text(), QStringLiteral("3.5"));
    QCOMPARE(fieldOf(o.dialog, "Text5")->text(), QStringLiteral("zz"));
    // The dialog turns the close event down, hence the false, yet the main window is back: closing
    // this way also returns to it.
    QVERIFY(!o.dialog->close());
    QVERIFY(o.main.isVisible());
    QVERIFY(o.messages.texts.isEmpty());
}

void InertiaDialogTest::tabVisitsTheListedOrder_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("backwards");
    // The list starts with the chosen option and ends on it again, so it also proves that the
    // order wraps round. Eight names mean seven key presses.
    QTest::addColumn<QStringList>("visited");
    // The listed order, less the fields of the sections not chosen, which are hidden.
    QTest::newRow("solid cylinder") << "Option1" << false
                                    << QStringList{"Option1", "Option2", "Command1", "Command2", "Text1", "Option4",
                                                   "Option3", "Option1"};
    QTest::newRow("tubular rectangle") << "Option4" << false
                                       << QStringList{"Option4", "Option3", "Text7", "Text6", "Text8", "Option1",
                                                      "Option2", "Command1", "Command2", "Option4"};
    QTest::newRow("solid rectangle, Shift+Tab")
        << "Option3" << true
        << QStringList{"Option3", "Option4", "Command2", "Command1", "Option2", "Option1", "Text5", "Text4", "Option3"};
}

void InertiaDialogTest::tabVisitsTheListedOrder()
{
    QFETCH(QString, chosen);
    QFETCH(bool, backwards);
    QFETCH(QStringList, visited);
    Opened o;
    // focusWidget() is null while no window of the application is active, and the lines below use
    // it without a check.
    QVERIFY(QTest::qWaitForWindowActive(o.dialog));
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Option1"));
    // Choosing a section with the keyboard: walk to its option and press Space.
    for (int i = 0; i < 16 && QApplication::focusWidget()->objectName() != chosen; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // From Option1 the farthest option, Option3, is six Tabs away. The limit of 16 merely ends a
    // walk that never arrives, which then fails here.
    QCOMPARE(QApplication::focusWidget()->objectName(), chosen);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);

    QStringList seen{QApplication::focusWidget()->objectName()};
    for (int i = 1; i < visited.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
        seen << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(seen, visited);
    // Visiting the options chose none of them: the set stays exclusive.
    QStringList checked;
    for (QRadioButton *option : o.dialog->findChildren<QRadioButton *>())
        if (option->isChecked())
            checked << option->objectName();
    QCOMPARE(checked, QStringList{chosen});
}

// The class is declared in a .cpp file, so the moc code for its Q_OBJECT has to be included after
// it.
QTEST_MAIN(InertiaDialogTest)
#include "inertia_dialog_test.moc"
