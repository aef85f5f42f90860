// planor's thickness dialogs: raw length, finished length, and the thickness on the main screen.
#include "metrics.h"
#include "thickness_dialogs.h"
#include "ui_fixture.h"

#include <QtTest>

using namespace torn::testing;
using torn::ui::ThicknessDialogs;

namespace {
// The messages are compared letter for letter. G1 and G2 differ only in the repeated "la", which
// is how the tests tell the two refusals apart: G1 for "0", empty or "abc", G2 for a second full
// stop.
const QString G1 = "Siusplau, introdueixi un valor vàlid a la casella corresponent a la longitud en brut de la peça";
const QString G2 = "Siusplau, introdueixi un valor vàlid a la casella corresponent a la la longitud en brut de la peça";
// The same pair for the finished length: G3 for "abc" or "0", G4 for "4.5.6".
const QString G3 = "Siusplau, introdueixi un valor vàlid a la casella corresponent a la longitud de la peça acabada";
const QString G4 = "Siusplau, introdueixi un valor vàlid a la casella corresponent a la la longitud de la peça acabada";
// G5 and G6 compare two lengths that were each accepted: G5 when the raw one is shorter, G6 when
// both are equal.
const QString G5 = "La longitud de la peça en brut no pot ser menor que la longitud de la peça acabada";
const QString G6 = "La longitud de la peça acabada no pot ser igual que la longitud de la peça en brut";

// A main screen with the first dialog already open, built anew wherever a test needs one. The
// order of the members matters: dialogs takes the address of main, so main must be built before it
// and destroyed after it, and the recorder outlives both.
struct Opened {
    RecordedMessages messages;
    StandInMain main;
    ThicknessDialogs dialogs{&main};
    Opened()
    {
        // A mark that none of the thicknesses worked out here (1,5, 0,25 and 12) equals, so a "7"
        // found later shows that x20 was not written.
        main.x(20)->setText(QStringLiteral("7"));
        dialogs.open();
    }
    void raw(const QString &text)
    {
        typeInto(dialogs.gruix1(), "Text1", text);
        press(dialogs.gruix1(), "Command1");
    }
    // Needs a raw length accepted first: until then gruix2() is null.
    void finished(const QString &text)
    {
        typeInto(dialogs.gruix2(), "Text1", text);
        press(dialogs.gruix2(), "Command1");
    }
};

} // namespace

// Follows the two steps a person takes: a raw length in gruix1, a finished length in gruix2, and
// their difference in x20 on the main screen. The tests check at each step which window is
// visible, which message came and whether x20 or the kept lengths changed. Each test builds its
// own Opened, so nothing passes from one to another and no init() is needed.
class ThicknessDialogsTest : public QObject {
    Q_OBJECT

private slots:
    void lengthsGiveTheThickness_data();
    void lengthsGiveTheThickness();
    void rawLengthRejected_data();
    void rawLengthRejected();
    void finishedLengthRejected_data();
    void finishedLengthRejected();
    void cancelKeepsTheThickness();
    void reopeningClearsBothFields();
    void onlyAThicknessWrittenChangesTheKeptLengths();
    void placesAndFocus();
};

void ThicknessDialogsTest::lengthsGiveTheThickness_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("finished");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("x20");
    QTest::addColumn<QString>("finishedText");
    // 50 − 48,5 = 1,5. The accepted text is also rewritten in its field with a decimal comma.
    QTest::newRow("50 and 48.5") << "50" << "48.5" << QStringList{} << "1,5" << "48,5";
    // The raw length becomes "50,25" in its field and must still be read as a number when the
    // difference is taken: 50,25 − 50 = 0,25.
    QTest::newRow("raw rewritten, then read back") << "50.25" << "50" << QStringList{} << "0,25" << "50";
    QTest::newRow("equal lengths") << "50" << "50" << QStringList{G6} << "7" << "50";
    // The texts differ but the values do not, so the comparison has to come after the full stop is
    // read as a comma.
    QTest::newRow("equal once the full stop is read") << "2,5" << "2.5" << QStringList{G6} << "7" << "2,5";
    QTest::newRow("raw shorter") << "48" << "50" << QStringList{G5} << "7" << "50";
}

void ThicknessDialogsTest::lengthsGiveTheThickness()
{
    QFETCH(QString, raw);
    QFETCH(QString, finished);
    QFETCH(QStringList, messages);
    QFETCH(QString, x20);
    QFETCH(QString, finishedText);
    Opened o;
    o.raw(raw);
    // The second dialog appears only once the first length is accepted, and takes the place of the
    // first.
    QVERIFY(o.dialogs.gruix2());
    QVERIFY(o.dialogs.gruix2()->isVisible());
    QVERIFY(!o.dialogs.gruix1()->isVisible());
    QVERIFY(!o.main.isVisible());

    o.finished(finished);
    QCOMPARE(o.messages.texts, messages);
    QCOMPARE(o.main.x(20)->text(), x20);
    QCOMPARE(fieldOf(o.dialogs.gruix2(), "Text1")->text(), finishedText);
    // The main screen comes back after G5 and G6 too, with x20 unchanged; only a text that is no
    // valid length keeps the dialog open.
    QVERIFY(o.main.isVisible());
    QVERIFY(!o.dialogs.gruix2()->isVisible());
}

void ThicknessDialogsTest::rawLengthRejected_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("message");
    QTest::newRow("the text 0") << "0" << G1;
    QTest::newRow("empty") << "" << G1;
    QTest::newRow("not a number") << "abc" << G1;
    // A single full stop is accepted as a decimal mark, as in "50.25"; the second one makes the
    // text invalid and has its own message.
    QTest::newRow("two full stops") << "1.2.3" << G2;
}

void ThicknessDialogsTest::rawLengthRejected()
{
    QFETCH(QString, raw);
    QFETCH(QString, message);
    Opened o;
    o.raw(raw);
    QCOMPARE(o.messages.texts, QStringList{message});
    // A refused text stays as typed, so the person can correct it.
    QCOMPARE(fieldOf(o.dialogs.gruix1(), "Text1")->text(), raw);
    QVERIFY(o.dialogs.gruix1()->isVisible());
    // Still null, not just hidden: the second dialog has not been made yet.
    QVERIFY(!o.dialogs.gruix2());
    QCOMPARE(o.main.x(20)->text(), QStringLiteral("7"));
}

void ThicknessDialogsTest::finishedLengthRejected_data()
{
    QTest::addColumn<QString>("finished");
    QTest::addColumn<QString>("message");
    QTest::newRow("not a number") << "abc" << G3;
    QTest::newRow("the text 0") << "0" << G3;
    QTest::newRow("two full stops") << "4.5.6" << G4;
}

void ThicknessDialogsTest::finishedLengthRejected()
{
    QFETCH(QString, finished);
    QFETCH(QString, message);
    Opened o;
    o.raw("10.5");
    // Shows that the first step was accepted, so the refusal below belongs to the finished length
    // alone.
    QCOMPARE(fieldOf(o.dialogs.gruix1(), "Text1")->text(), QStringLiteral("10,5"));
    o.finished(finished);
    QCOMPARE(o.messages.texts, QStringList{message});
    QCOMPARE(fieldOf(o.dialogs.gruix2(), "Text1")->text(), finished);
    QVERIFY(o.dialogs.gruix2()->isVisible());
    QVERIFY(!o.main.isVisible());
    QCOMPARE(o.main.x(20)->text(), QStringLiteral("7"));
}

void ThicknessDialogsTest::cancelKeepsTheThickness()
{
    {
        Opened o;
        o.raw("50");
        // Command2 is Anul·la in both dialogs.
        press(o.dialogs.gruix2(), "Command2");
        QVERIFY(o.main.isVisible());
        QVERIFY(!o.dialogs.gruix2()->isVisible());
        QCOMPARE(o.main.x(20)->text(), QStringLiteral("7"));
    }
    {
        Opened o;
        // Typed but not accepted, so cancelling must drop it.
        typeInto(o.dialogs.gruix1(), "Text1", "50");
        press(o.dialogs.gruix1(), "Command2");
        QVERIFY(o.main.isVisible());
        QVERIFY(!o.dialogs.gruix1()->isVisible());
        QCOMPARE(o.main.x(20)->text(), QStringLiteral("7"));
    }
    // Closing either step through the window frame is its Anul·la.
    {
        Opened o;
        // close() returns false because the dialog refuses the close event; it leaves by the way
        // of Anul·la, which brings the main screen back.
        QVERIFY(!o.dialogs.gruix1()->close());
        QVERIFY(o.main.isVisible());
        // The same dialogs open again after a refused close.
        o.dialogs.open();
        o.raw("50");
        QVERIFY(!o.dialogs.gruix2()->close());
        QVERIFY(o.main.isVisible());
        QVERIFY(!o.dialogs.gruix2()->isVisible());
        QCOMPARE(o.main.x(20)->text(), QStringLiteral("7"));
        QVERIFY(o.messages.texts.isEmpty());
    }
}

void ThicknessDialogsTest::reopeningClearsBothFields()
{
    Opened o;
    o.raw("50");
    typeInto(o.dialogs.gruix2(), "Text1", "40");
    press(o.dialogs.gruix2(), "Command2");

    o.dialogs.open();
    QVERIFY(o.dialogs.gruix1()->isVisible());
    QVERIFY(!o.main.isVisible());
    QCOMPARE(fieldOf(o.dialogs.gruix1(), "Text1")->text(), QString());
    // Cleared by open() itself, before the second step is reached; otherwise the "40" would be
    // waiting there.
    QCOMPARE(fieldOf(o.dialogs.gruix2(), "Text1")->text(), QString());
}

// The lengths a job keeps are the ones that gave x20: clearing the fields, cancelling either step or a
// length-comparison message leaves them.
void ThicknessDialogsTest::onlyAThicknessWrittenChangesTheKeptLengths()
{
    Opened o;
    // Opened starts with gruix1 showing, so it is cancelled first and the lengths are set with no
    // dialog open.
    press(o.dialogs.gruix1(), "Command2");
    o.dialogs.setLengths(QStringLiteral("50"), QStringLiteral("43"));
    // Reads both lengths afresh at each call, so every comparison sees the current state.
    auto kept = [&o] { return QStringList{o.dialogs.rawLength(), o.dialogs.finishedLength()}; };
    const QStringList job{"50", "43"};

    o.dialogs.open();
    // The dialog starts empty although lengths are kept: the fields and the kept pair are
    // separate.
    QCOMPARE(fieldOf(o.dialogs.gruix1(), "Text1")->text(), QString());
    QCOMPARE(kept(), job);
    press(o.dialogs.gruix1(), "Command2");
    QCOMPARE(kept(), job);

    o.dialogs.open();
    o.raw("60");
    press(o.dialogs.gruix2(), "Command2");
    QCOMPARE(kept(), job);

    o.dialogs.open();
    o.raw("60");
    // Each length is valid by itself, but 60 is less than 70, so G5 comes and neither is kept.
    o.finished("70");
    QCOMPARE(o.messages.texts, QStringList{G5});
    QCOMPARE(kept(), job);
    QCOMPARE(o.main.x(20)->text(), QStringLiteral("7"));

    o.dialogs.open();
    o.raw("60.5");
    o.finished("48.5");
    QCOMPARE(o.main.x(20)->text(), QStringLiteral("12"));
    // 60,5 − 48,5 = 12 was written to x20, so this pair replaces the old one, in the comma form
    // the fields were rewritten to.
    QCOMPARE(kept(), (QStringList{"60,5", "48,5"}));
}

void ThicknessDialogsTest::placesAndFocus()
{
    Opened o;
    // gruix2 exists only after this, and its place and focus are checked below.
    o.raw("50");
    using torn::ui::px;
    QCOMPARE(o.dialogs.gruix1()->geometry().topLeft(), QPoint(px(4095), px(3885)));
    QCOMPARE(o.dialogs.gruix2()->geometry().topLeft(), QPoint(px(4095), px(3630)));
    QCOMPARE(o.dialogs.gruix1()->windowTitle(), QStringLiteral("GRUIX A MECANITZAR"));
    QCOMPARE(o.dialogs.gruix2()->windowTitle(), QStringLiteral("GRUIX A MECANITZAR"));
    // Labels take no focus, so only the field and the buttons are visited.
    QWidget *first1 = o.dialogs.gruix1()->focusWidget();
    QCOMPARE(first1->objectName(), QStringLiteral("Text1"));
    QCOMPARE(tabOrder(first1), (QStringList{"Text1", "Command1", "Command2"}));
    // Gruix2's order starts on Anul·la; the focus starts on its field.
    QCOMPARE(o.dialogs.gruix2()->focusWidget()->objectName(), QStringLiteral("Text1"));
    // Read from the focused field and going round: an order of Command2, Text1, Command1 gives
    // Text1, Command1, Command2 from here.
    QCOMPARE(tabOrder(o.dialogs.gruix2()->focusWidget()), (QStringList{"Text1", "Command1", "Command2"}));
}

QTEST_MAIN(ThicknessDialogsTest)
#include "thickness_dialogs_test.moc"
