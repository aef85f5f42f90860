// What a screen reader meets in every window of both programs, found by walking the accessibility
// tree: a name on every control that takes the focus, the tooltips as descriptions, labels that
// speak their current text and diagnostic texts it can read.
#include "all_windows.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSet>
#include <QTextDocument>
#include <QTextEdit>
#include <QtTest>

#include <functional>
#include <memory>

using namespace torn;
using namespace torn::testing;

namespace {

// The program with every window opened, and the texts a calculation writes at run time.
struct Program : AllWindows {
    // AllWindows is built first, so every screen exists before these texts replace what it opened
    // with. Later tests depend on them: labelsSpeakWhatTheyShow expects "0,75000" in rescil3pas2
    // and diagnosticsAreReadable expects "0,40000" in textq1c, so a value changed here must be
    // changed there too.
    explicit Program(const QString &name) : AllWindows(name)
    {
        ui::ScreenSet &screens = main->screens();
        screens.writeCaption(Screen::rescil3, "rescil3pas2", "0,75000");
        screens.writeCaption(Screen::rescil41, "rescil41num", "3");
        screens.setControlVisible(Screen::Formres1, "q1c", true);
        screens.writeCaption(Screen::Formres1, "textq1c", "0,40000");
    }
};

// Visits every accessible object below `window`, the window included.
void walk(QWidget *window, const std::function<void(QAccessibleInterface *, QWidget *)> &visit)
{
    // A std::function, because the lambda calls itself by name. It visits a parent before its
    // children and skips children reported as null. The visitor gets a null widget for an
    // accessible object that is not backed by a QWidget, and must allow for that.
    std::function<void(QAccessibleInterface *)> down = [&](QAccessibleInterface *iface) {
        visit(iface, qobject_cast<QWidget *>(iface->object()));
        for (int i = 0; i < iface->childCount(); ++i)
            if (QAccessibleInterface *child = iface->child(i))
                down(child);
    };
    QAccessibleInterface *root = QAccessible::queryAccessibleInterface(window);
    // A failed QVERIFY2 marks the test as failed but returns only from walk, so the caller goes on
    // with its next window.
    QVERIFY2(root, qPrintable(window->objectName()));
    down(root);
}

QString where(QWidget *window, QWidget *w) { return window->objectName() + QLatin1Char('/') + w->objectName(); }

// What a label shows, as plain text.
QString shownText(const QLabel *label)
{
    // Only a label whose format is RichText goes through QTextDocument, which drops the tags;
    // other formats are returned as they stand.
    if (label->textFormat() != Qt::RichText)
        return label->text();
    QTextDocument doc;
    doc.setHtml(label->text());
    return doc.toPlainText();
}

} // namespace

// All tests but diagnosticsAreReadable share one pattern: a data row names a program, a fresh
// Program opens its windows, and walk hands each accessible object to a lambda. The lambda
// collects faults as text instead of asserting, because a failed QVERIFY inside it would return
// only from the lambda; this way one run lists them all.
class AccessibilityTest : public QObject {
    Q_OBJECT

    static void programs()
    {
        // Declared outside the private slots, so Qt Test does not run it as a test. The column
        // name must match the QFETCH variable.
        QTest::addColumn<QString>("program");
        QTest::newRow("sulcam") << QStringLiteral("sulcam");
        QTest::newRow("planor") << QStringLiteral("planor");
    }

private slots:
    void focusableControlsHaveTheirCaptionAsName_data() { programs(); }
    void focusableControlsHaveTheirCaptionAsName()
    {
        QFETCH(QString, program);
        Program p(program);
        // A field is named by its cell: name, comma, unit.
        const QRegularExpression cellAndUnit(QStringLiteral("^\\S[^,\\n]*, (mm|mm/rev|BHN|μm|N/mm²|mm4)$"));
        QStringList faults;
        for (QWidget *window : p.windows) {
            QSet<QWidget *> reached;
            walk(window, [&](QAccessibleInterface *iface, QWidget *w) {
                if (!w || !iface->state().focusable)
                    return;
                // Recorded before the name is checked, so a control with a bad name is not
                // reported again as missing from the tree.
                reached << w;
                const QString name = iface->text(QAccessible::Name);
                // An empty name is a fault for any focusable control; beyond that a button must
                // match its caption and a line edit the pattern. Other controls, such as text
                // edits, need only some name.
                if (name.isEmpty())
                    faults << where(window, w) + QStringLiteral(": no name");
                else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
                    // A wrapped caption is read as one line.
                    if (name != button->text().replace(QLatin1Char('\n'), QLatin1Char(' ')))
                        faults << where(window, w) + QStringLiteral(": \"%1\" is not the caption").arg(name);
                } else if (qobject_cast<QLineEdit *>(w) && !cellAndUnit.match(name).hasMatch()) {
                    // "asmax, mm" passes; "asmax" lacks the unit, and "a, b, mm" fails because the
                    // part before the unit may hold no comma.
                    faults << where(window, w) + QStringLiteral(": \"%1\" is not a cell and unit").arg(name);
                }
            });
            // The walk must reach every control Tab can reach, or it proves nothing.
            for (QWidget *w : window->findChildren<QWidget *>())
                if ((w->focusPolicy() & Qt::TabFocus) && !reached.contains(w))
                    faults << where(window, w) + QStringLiteral(": not in the accessibility tree");
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void descriptionsAreTheTooltips_data() { programs(); }
    void descriptionsAreTheTooltips()
    {
        QFETCH(QString, program);
        Program p(program);
        QStringList faults;
        // The comparisons below would also hold if every tooltip and description were empty; this
        // count rules that out.
        int described = 0;
        for (QWidget *window : p.windows)
            walk(window, [&](QAccessibleInterface *iface, QWidget *w) {
                if (!w || w == window)
                    return;
                const QString description = iface->text(QAccessible::Description);
                if (description != w->toolTip())
                    faults << where(window, w) + QStringLiteral(": \"%1\"").arg(description);
                // Set on the control itself, so it does not hang on the tooltip fallback.
                if (iface->state().focusable && w->accessibleDescription() != w->toolTip())
                    faults << where(window, w) + QStringLiteral(": description not set");
                if (!description.isEmpty())
                    ++described;
            });
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QVERIFY(described > 0);
        // One full text is pinned, since the checks above only compare the two properties with
        // each other and would pass if both were wrong alike.
        QCOMPARE(p.main->field("x14")->accessibleDescription(),
                 QStringLiteral("Duresa del material a mecanitzar donada en l'escala Brinell"));
    }

    void labelsSpeakWhatTheyShow_data() { programs(); }
    void labelsSpeakWhatTheyShow()
    {
        QFETCH(QString, program);
        Program p(program);
        QStringList faults;
        for (QWidget *window : p.windows)
            walk(window, [&](QAccessibleInterface *iface, QWidget *w) {
                auto *label = qobject_cast<QLabel *>(w);
                if (!label)
                    return;
                // A name would hide the value the label shows.
                if (!label->accessibleName().isEmpty())
                    faults << where(window, w) + QStringLiteral(": has a name");
                if (iface->text(QAccessible::Name) != shownText(label))
                    faults << where(window, w) + QStringLiteral(": reads \"%1\"").arg(iface->text(QAccessible::Name));
            });
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));

        // Values written during a calculation are what is read, not the design-time placeholders.
        QWidget *rescil3 = p.main->screens().window(Screen::rescil3);
        // Program wrote this text after the window was opened, so a name fixed at design time
        // would fail here.
        auto *value = rescil3->findChild<QLabel *>(QStringLiteral("rescil3pas2"));
        QCOMPARE(QAccessible::queryAccessibleInterface(value)->text(QAccessible::Name), QStringLiteral("0,75000"));
        QCOMPARE(QAccessible::queryAccessibleInterface(value)->role(), QAccessible::StaticText);
    }

    // Options of which one is chosen are announced as radio buttons, not as check boxes that could
    // all be ticked, and say which one is chosen.
    void optionsAreRadioButtons_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("options");
        const QStringList inertia{"Inercia/Option1", "Inercia/Option2", "Inercia/Option3", "Inercia/Option4"};
        // Both lists must be written in sorted order, since the names found are sorted before the
        // comparison. planor's list has no option on the main screen.
        QTest::newRow("sulcam") << QStringLiteral("sulcam") << QStringList{"General/x25", "General/x26"} + inertia;
        QTest::newRow("planor") << QStringLiteral("planor") << inertia;
    }
    void optionsAreRadioButtons()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, options);
        Program p(program);
        QStringList found, faults;
        for (QWidget *window : p.windows)
            walk(window, [&](QAccessibleInterface *iface, QWidget *w) {
                auto *button = qobject_cast<QAbstractButton *>(w);
                if (!button || !button->isCheckable())
                    return;
                found << where(window, w);
                if (iface->role() != QAccessible::RadioButton)
                    faults << where(window, w) + QStringLiteral(": role %1").arg(iface->role());
                // The spoken state is compared with the button's own, so it must be right for
                // unchosen options as well as for the chosen one.
                if (!iface->state().checkable || iface->state().checked != button->isChecked())
                    faults << where(window, w) + QStringLiteral(": checked state not told");
            });
        found.sort();
        // A checkable button added to a window fails here until it is listed, as does a listed one
        // the walk no longer meets.
        QCOMPARE(found, options);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void diagnosticsAreReadable_data() { programs(); }
    void diagnosticsAreReadable()
    {
        QFETCH(QString, program);
        Program p(program);
        QWidget *errors = p.main->screens().window(Screen::Formres1);
        // Finds hidden text edits too, so diagnostics that are not on show are checked as well.
        const QList<QTextEdit *> diagnostics = errors->findChildren<QTextEdit *>();
        QVERIFY(!diagnostics.isEmpty());
        for (QTextEdit *d : diagnostics) {
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(d);
            QVERIFY(iface);
            QVERIFY2(iface->state().readOnly, qPrintable(d->objectName()));
            QAccessibleTextInterface *text = iface->textInterface();
            QVERIFY2(text, qPrintable(d->objectName()));
            const QString all = text->text(0, text->characterCount());
            QCOMPARE(all, d->toPlainText());
            // Rules out an empty or stub text, which would pass the comparison above.
            QVERIFY2(all.size() > 40, qPrintable(d->objectName()));
        }
        auto *q1c = errors->findChild<QTextEdit *>(QStringLiteral("q1c"));
        QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(q1c)->textInterface();
        QVERIFY(text->text(0, text->characterCount())
                    .startsWith(QStringLiteral("No es pot realitzar el mecanitzat amb una sola passada")));
        // Here meaning and content are told apart: the name stays "asmax, mm" while the value
        // carries the text Program wrote.
        auto *asmax = errors->findChild<QLineEdit *>(QStringLiteral("textq1c"));
        QCOMPARE(QAccessible::queryAccessibleInterface(asmax)->text(QAccessible::Name), QStringLiteral("asmax, mm"));
        QCOMPARE(QAccessible::queryAccessibleInterface(asmax)->text(QAccessible::Value), QStringLiteral("0,40000"));
    }
};

// Creates the application, whose start-up runs the hook in ui_fixture.h that installs the modal
// guard; an unexpected modal window therefore fails the running test.
QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
