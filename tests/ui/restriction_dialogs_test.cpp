// The four restriction dialogs of both programs: acceptance, rejection, cancel and focus.
#include "dialog_set.h"
#include "metrics.h"
#include "ui_fixture.h"

#include <QLabel>
#include <QtTest>

using namespace torn::testing;
using torn::ui::DialogSet;
using torn::ui::DialogSwitches;
using torn::ui::RestrictionGroup;

Q_DECLARE_METATYPE(RestrictionGroup)

namespace {
// The expected message is this prefix followed directly by the symbol of the rejected field, so
// the trailing space matters.
const QString kPrefix = QStringLiteral("Siusplau, introdueixi un valor vàlid a la casella corresponent a ");
// Indexed by a field's position in its dialog. Maquina has three fields and Eina two, so loops
// must be bounded by the row's own list and not by this array.
const char *kTexts[] = {"Text1", "Text2", "Text3", "Text4"};
} // namespace

class RestrictionDialogsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with its table by name: the slot ending in _data fills the rows and is
    // not run as a test of its own.
    void sulcamEmptyFieldsGiveNoBoundValuesInWhite_data();
    void sulcamEmptyFieldsGiveNoBoundValuesInWhite();
    void planorEmptyFirstUseLeavesTargetsEmptyAndWhite();
    void fieldsAreValidatedInTableOrder_data();
    void fieldsAreValidatedInTableOrder();
    void sulcamRejectionKeepsPartialState();
    void acceptedValuesReachTargetsAndReopenRewritten();
    void cancelAndFrameCloseChangeNothing();
    void planorRejectsNonNumericText();
    void planorEmptiedFieldEmptiesItsTarget();
    void focusOrderAndAccessibleNames_data();
    void focusOrderAndAccessibleNames();
};

void RestrictionDialogsTest::sulcamEmptyFieldsGiveNoBoundValuesInWhite_data()
{
    QTest::addColumn<RestrictionGroup>("group");
    QTest::addColumn<int>("firstTarget");
    QTest::addColumn<QStringList>("written");
    const QString up = QStringLiteral("100000"), low = QStringLiteral("1E-10");
    QTest::newRow("Tecnologiques") << RestrictionGroup::Tecnologiques << 1 << QStringList{up, low, up, low};
    // Maquina breaks the alternation of upper and lower: its three fields are one maximum and two
    // minimums, so the third target must receive the tiny value and not the huge one.
    QTest::newRow("Maquina: avmax, avmin, fvmin") << RestrictionGroup::Maquina << 5 << QStringList{up, low, low};
    QTest::newRow("Eina: two upper bounds") << RestrictionGroup::Eina << 8 << QStringList{up, up};
    QTest::newRow("Altres") << RestrictionGroup::Altres << 10 << QStringList{up, low, up, low};
}

void RestrictionDialogsTest::sulcamEmptyFieldsGiveNoBoundValuesInWhite()
{
    QFETCH(RestrictionGroup, group);
    QFETCH(int, firstTarget);
    QFETCH(QStringList, written);
    RecordedMessages messages;
    StandInMain main;
    DialogSet set(&main, DialogSwitches::sulcam());
    set.openRestrictions(group);
    QWidget *dialog = set.restrictionDialog(group);
    QVERIFY(dialog->isVisible());
    // The main window must be hidden while a dialog is open and come back once it is accepted.
    QVERIFY(!main.isVisible());

    press(dialog, "Command1");
    QVERIFY(messages.texts.isEmpty());
    for (int i = 0; i < written.size(); ++i) {
        // The dialog's fields map to consecutive targets. For Maquina firstTarget is 5, so the
        // three values land in x5, x6 and x7.
        QCOMPARE(main.x(firstTarget + i)->text(), written[i]);
        // White tells a bound nobody entered from a typed one, which is written in black.
        QCOMPARE(textColour(main.x(firstTarget + i)), QColor(Qt::white));
    }
    QVERIFY(main.isVisible());
    QVERIFY(!dialog->isVisible());
}

// Here planor differs from sulcam: an empty field is accepted too, but its target stays empty
// instead of receiving a substitute number. The colour is white in both programs.
void RestrictionDialogsTest::planorEmptyFirstUseLeavesTargetsEmptyAndWhite()
{
    RecordedMessages messages;
    StandInMain main;
    DialogSet set(&main, DialogSwitches::planor());
    set.openRestrictions(RestrictionGroup::Tecnologiques);
    press(set.restrictionDialog(RestrictionGroup::Tecnologiques), "Command1");
    QVERIFY(messages.texts.isEmpty());
    for (int i = 1; i <= 4; ++i) {
        QCOMPARE(main.x(i)->text(), QString());
        QCOMPARE(textColour(main.x(i)), QColor(Qt::white));
    }
    QVERIFY(main.isVisible());
}

void RestrictionDialogsTest::fieldsAreValidatedInTableOrder_data()
{
    QTest::addColumn<bool>("sulcam");
    QTest::addColumn<RestrictionGroup>("group");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("symbol");
    // The texts are listed in field order, Text1 first, and the symbol names the one field that
    // must be reported. Where a row holds two bad texts, the earlier field wins, whatever field
    // has the focus or comes first by Tab.
    QTest::newRow("sulcam Altres: valid aumax, bad aumin (focus starts at Text2)")
        << true << RestrictionGroup::Altres << QStringList{"3", "abc", "", ""} << "aumin";
    QTest::newRow("sulcam Altres: bad aumax is reported before bad aumin")
        << true << RestrictionGroup::Altres << QStringList{"x", "y", "", ""} << "aumax";
    // Both "0" in the second field and "1.2.3" in the third are unacceptable, so the row shows
    // which of them is looked at first.
    QTest::newRow("sulcam Maquina: avmin before fvmin although Text3 is tabbed to first")
        << true << RestrictionGroup::Maquina << QStringList{"1", "0", "1.2.3"} << "avmin";
    QTest::newRow("sulcam Eina: second full stop") << true << RestrictionGroup::Eina << QStringList{"2", "0.1.5"}
                                                   << "fkmax";
    // The empty fields and the "1" pass, which leaves the zero in the fourth field as the reason
    // for the message.
    QTest::newRow("planor Tecnologiques: text 0 in ftmin") << false << RestrictionGroup::Tecnologiques
                                                           << QStringList{"", "1", "", "0"} << "ftmin";
    QTest::newRow("planor Maquina: avmin before fvmin")
        << false << RestrictionGroup::Maquina << QStringList{"", "1.2.3", "0"} << "avmin";
}

void RestrictionDialogsTest::fieldsAreValidatedInTableOrder()
{
    QFETCH(bool, sulcam);
    QFETCH(RestrictionGroup, group);
    QFETCH(QStringList, texts);
    QFETCH(QString, symbol);
    RecordedMessages messages;
    StandInMain main;
    // A marker in all thirteen targets, not just those of the group, so that a write to the wrong
    // target shows up as well.
    for (int i = 1; i <= 13; ++i)
        main.x(i)->setText(QStringLiteral("old"));
    DialogSet set(&main, sulcam ? DialogSwitches::sulcam() : DialogSwitches::planor());
    set.openRestrictions(group);
    QWidget *dialog = set.restrictionDialog(group);
    for (int i = 0; i < texts.size(); ++i)
        typeInto(dialog, kTexts[i], texts[i]);

    press(dialog, "Command1");
    // Exactly one message is expected even when two fields are bad: checking stops at the first
    // failure.
    QCOMPARE(messages.texts, QStringList{kPrefix + symbol});
    QVERIFY(dialog->isVisible());
    QVERIFY(!main.isVisible());
    // Valid fields ahead of the bad one must not reach their targets either. In the first row "3"
    // is acceptable for aumax, yet x10 still reads "old".
    for (int i = 1; i <= 13; ++i)
        QCOMPARE(main.x(i)->text(), QStringLiteral("old"));
}

void RestrictionDialogsTest::sulcamRejectionKeepsPartialState()
{
    RecordedMessages messages;
    StandInMain main;
    for (int i = 1; i <= 4; ++i) {
        main.x(i)->setText(QStringLiteral("old"));
        // Starting from white means that each black found at the end was set by the dialog.
        torn::ui::setTextColour(main.x(i), Qt::white);
    }
    DialogSet set(&main, DialogSwitches::sulcam());
    set.openRestrictions(RestrictionGroup::Tecnologiques);
    QWidget *dialog = set.restrictionDialog(RestrictionGroup::Tecnologiques);
    // Four cases in one pass: an empty field, a valid number, a text with two full stops, and a
    // field that comes after the failure.
    typeInto(dialog, "Text1", "");
    typeInto(dialog, "Text2", "2.5");
    typeInto(dialog, "Text3", "1.2.3");
    typeInto(dialog, "Text4", "");

    press(dialog, "Command1");
    QCOMPARE(messages.texts, QStringList{kPrefix + "ftmax"});
    // A valid field is rewritten with a decimal comma as soon as it has been checked, and a later
    // rejection does not undo that. The rejected text stays as typed so that the user can correct
    // it.
    QCOMPARE(fieldOf(dialog, "Text2")->text(), QStringLiteral("2,5"));
    QCOMPARE(fieldOf(dialog, "Text3")->text(), QStringLiteral("1.2.3"));
    // The empty atmax turned its target white; the others were set black before the rejection.
    const QColor expected[] = {Qt::white, Qt::black, Qt::black, Qt::black};
    for (int i = 1; i <= 4; ++i) {
        // Colours change during the check, but the texts are copied only once all the fields have
        // passed.
        QCOMPARE(main.x(i)->text(), QStringLiteral("old"));
        QCOMPARE(textColour(main.x(i)), expected[i - 1]);
    }
    QVERIFY(dialog->isVisible());
}

void RestrictionDialogsTest::acceptedValuesReachTargetsAndReopenRewritten()
{
    for (bool sulcam : {true, false}) {
        RecordedMessages messages;
        StandInMain main;
        DialogSet set(&main, sulcam ? DialogSwitches::sulcam() : DialogSwitches::planor());
        set.openRestrictions(RestrictionGroup::Tecnologiques);
        QWidget *dialog = set.restrictionDialog(RestrictionGroup::Tecnologiques);
        // A minimum above its maximum is not the dialog's business.
        const QStringList typed{"2", "5", "2.5", "0,25"};
        for (int i = 0; i < 4; ++i)
            typeInto(dialog, kTexts[i], typed[i]);
        press(dialog, "Command1");
        QVERIFY(messages.texts.isEmpty());
        // Only "2.5" changes, to "2,5"; whole numbers and a text that already has a comma come
        // back as typed.
        const QStringList written{"2", "5", "2,5", "0,25"};
        for (int i = 1; i <= 4; ++i) {
            QCOMPARE(main.x(i)->text(), written[i - 1]);
            QCOMPARE(textColour(main.x(i)), QColor(Qt::black));
        }
        QVERIFY(!dialog->isVisible());

        set.openRestrictions(RestrictionGroup::Tecnologiques);
        // The dialog is kept between openings, so it is the same object and shows the rewritten
        // texts.
        QCOMPARE(set.restrictionDialog(RestrictionGroup::Tecnologiques), dialog);
        QVERIFY(dialog->isVisible());
        QVERIFY(!main.isVisible());
        for (int i = 0; i < 4; ++i)
            QCOMPARE(fieldOf(dialog, kTexts[i])->text(), written[i]);
    }
}

void RestrictionDialogsTest::cancelAndFrameCloseChangeNothing()
{
    RecordedMessages messages;
    StandInMain main;
    main.x(5)->setText(QStringLiteral("7"));
    torn::ui::setTextColour(main.x(5), Qt::white);
    DialogSet set(&main, DialogSwitches::sulcam());
    set.openRestrictions(RestrictionGroup::Maquina);
    QWidget *dialog = set.restrictionDialog(RestrictionGroup::Maquina);
    typeInto(dialog, "Text1", "3.5");
    // An unacceptable text on purpose: cancelling must not check the fields, so no message may
    // appear.
    typeInto(dialog, "Text3", "abc");

    press(dialog, "Command2");
    QVERIFY(main.isVisible());
    QVERIFY(!dialog->isVisible());
    QCOMPARE(main.x(5)->text(), QStringLiteral("7"));
    QCOMPARE(textColour(main.x(5)), QColor(Qt::white));
    // x6 belongs to Text2, which was not typed into, and must stay empty rather than receive a
    // no-bound value.
    QCOMPARE(main.x(6)->text(), QString());

    set.openRestrictions(RestrictionGroup::Maquina);
    // Cancelling keeps the typed text in the dialog and does not rewrite it: "3.5" keeps its full
    // stop, where accepting would have made it "3,5".
    QCOMPARE(fieldOf(dialog, "Text1")->text(), QStringLiteral("3.5"));
    QCOMPARE(fieldOf(dialog, "Text3")->text(), QStringLiteral("abc"));

    // The window frame's close button cancels and never leaves the program without a window.
    QVERIFY(!dialog->close());
    QVERIFY(main.isVisible());
    QVERIFY(!dialog->isVisible());
    QCOMPARE(main.x(5)->text(), QStringLiteral("7"));
    QVERIFY(messages.texts.isEmpty());
}

void RestrictionDialogsTest::planorRejectsNonNumericText()
{
    RecordedMessages messages;
    StandInMain main;
    DialogSet set(&main, DialogSwitches::planor());
    set.openRestrictions(RestrictionGroup::Eina);
    QWidget *dialog = set.restrictionDialog(RestrictionGroup::Eina);
    typeInto(dialog, "Text1", "1.5");
    typeInto(dialog, "Text2", "abc");
    press(dialog, "Command1");
    QCOMPARE(messages.texts, QStringList{kPrefix + "fkmax"});
    QVERIFY(dialog->isVisible());
    // The first field was checked and rewritten before the second failed, while both targets are
    // still empty.
    QCOMPARE(fieldOf(dialog, "Text1")->text(), QStringLiteral("1,5"));
    QCOMPARE(main.x(8)->text(), QString());
    QCOMPARE(main.x(9)->text(), QString());
}

void RestrictionDialogsTest::planorEmptiedFieldEmptiesItsTarget()
{
    RecordedMessages messages;
    StandInMain main;
    DialogSet set(&main, DialogSwitches::planor());
    set.openRestrictions(RestrictionGroup::Altres);
    QWidget *dialog = set.restrictionDialog(RestrictionGroup::Altres);
    typeInto(dialog, "Text1", "3");
    // A number without a leading digit is accepted and gains a zero, so ".5" reaches x13 as "0,5".
    typeInto(dialog, "Text4", ".5");
    press(dialog, "Command1");
    QCOMPARE(main.x(10)->text(), QStringLiteral("3"));
    QCOMPARE(main.x(13)->text(), QStringLiteral("0,5"));
    QCOMPARE(textColour(main.x(10)), QColor(Qt::black));
    QCOMPARE(textColour(main.x(11)), QColor(Qt::white));

    set.openRestrictions(RestrictionGroup::Altres);
    // Emptying a field that was accepted before must clear its target and turn it white again. The
    // other fields keep their texts in the dialog, so x13 is written with the same "0,5" and stays
    // black.
    typeInto(dialog, "Text1", "");
    press(dialog, "Command1");
    QVERIFY(messages.texts.isEmpty());
    QCOMPARE(main.x(10)->text(), QString());
    QCOMPARE(textColour(main.x(10)), QColor(Qt::white));
    QCOMPARE(main.x(13)->text(), QStringLiteral("0,5"));
    QCOMPARE(textColour(main.x(13)), QColor(Qt::black));
}

void RestrictionDialogsTest::focusOrderAndAccessibleNames_data()
{
    QTest::addColumn<bool>("sulcam");
    QTest::addColumn<RestrictionGroup>("group");
    QTest::addColumn<QStringList>("order");
    // Four text fields and then the two buttons; used for the groups whose order follows the field
    // numbers.
    const QStringList straight{"Text1", "Text2", "Text3", "Text4", "Command1", "Command2"};
    QTest::newRow("Tecnologiques") << true << RestrictionGroup::Tecnologiques << straight;
    // Text3 comes before Text2 here, which is why validation order and tab order have to be tested
    // apart.
    QTest::newRow("Maquina") << true << RestrictionGroup::Maquina
                             << QStringList{"Command2", "Command1", "Text1", "Text3", "Text2"};
    QTest::newRow("Eina") << false << RestrictionGroup::Eina << QStringList{"Command2", "Command1", "Text1", "Text2"};
    QTest::newRow("Altres in sulcam") << true << RestrictionGroup::Altres
                                      << QStringList{"Text2", "Text3", "Text4", "Command1", "Command2", "Text1"};
    QTest::newRow("Altres in planor") << false << RestrictionGroup::Altres << straight;
}

void RestrictionDialogsTest::focusOrderAndAccessibleNames()
{
    QFETCH(bool, sulcam);
    QFETCH(RestrictionGroup, group);
    QFETCH(QStringList, order);
    StandInMain main;
    DialogSet set(&main, sulcam ? DialogSwitches::sulcam() : DialogSwitches::planor());
    set.openRestrictions(group);
    QWidget *dialog = set.restrictionDialog(group);
    // The focus starts on the first field of the order, which runs on from there.
    QVERIFY(dialog->focusWidget());
    // The lists are rings and may begin with a button. The first name containing "Text" is where
    // the focus must start.
    const QString first = order.filter(QStringLiteral("Text")).first();
    QCOMPARE(dialog->focusWidget()->objectName(), first);
    const qsizetype at = order.indexOf(first);
    // Rotates the ring to begin at that field. For Maquina the field is at index 2, so Text1,
    // Text3, Text2 are followed by Command2, Command1. For Altres in sulcam the index is 0 and the
    // list stays as it is.
    QCOMPARE(tabOrder(dialog->focusWidget()), order.mid(at) + order.first(at));

    for (QWidget *w : dialog->findChildren<QWidget *>()) {
        // A label is read out by its own text and needs no separate name; the other widgets must
        // carry one.
        if (qobject_cast<QLabel *>(w))
            QVERIFY2(w->accessibleName().isEmpty(), qPrintable(w->objectName()));
        else
            QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
    }
    auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("Command1"));
    // In a QDialog, Enter pressed in a text field triggers a default or auto-default button.
    // Command1 must be neither, so that Enter does not accept the dialog halfway through typing.
    QVERIFY(!ok->autoDefault() && !ok->isDefault());
    if (group == RestrictionGroup::Tecnologiques)
        QCOMPARE(fieldOf(dialog, "Text3")->accessibleName(), QStringLiteral("Velocitat d'avanç màxima (ftmax), mm/rev"));
}

QTEST_MAIN(RestrictionDialogsTest)
#include "restriction_dialogs_test.moc"
