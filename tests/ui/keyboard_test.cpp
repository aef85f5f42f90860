// Return and Enter as a person presses them in an active window of either program: on a push button
// with the focus they press it, in a text field they press nothing.
#include "all_windows.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace torn;
using namespace torn::testing;

namespace {

// Shows `window` alone, active, with the keyboard focus on `control`.
bool focusIn(QWidget *window, QWidget *control)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != window)
            w->hide();
    window->show();
    window->activateWindow();
    // The window system reports the hidden windows' deactivation on its own time; the focus is
    // settled once it has reported this window active.
    return QTest::qWaitFor([&] {
        if (QApplication::activeWindow() == window && QApplication::focusWidget() != control)
            control->setFocus(Qt::TabFocusReason);
        return QApplication::focusWidget() == control;
    });
}

QString where(QWidget *w) { return w->window()->objectName() + QLatin1Char('/') + w->objectName(); }

} // namespace

class KeyboardTest : public QObject {
    Q_OBJECT

    static void programs()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("sulcam") << QStringLiteral("sulcam");
        QTest::newRow("planor") << QStringLiteral("planor");
    }

private slots:
    void enterPressesTheFocusedButton_data() { programs(); }
    void enterPressesTheFocusedButton()
    {
        QFETCH(QString, program);
        AllWindows p(program);
        QStringList faults;
        int pressed = 0;
        for (QWidget *window : p.windows)
            for (QPushButton *button : window->findChildren<QPushButton *>()) {
                if (!button->isVisibleTo(window) || !(button->focusPolicy() & Qt::TabFocus))
                    continue;
                // Return on the main keyboard, Enter on the keypad.
                for (auto [key, modifiers] : {std::pair{Qt::Key_Return, Qt::NoModifier},
                                              std::pair{Qt::Key_Enter, Qt::KeypadModifier}}) {
                    if (!focusIn(window, button)) {
                        faults << where(button) + QStringLiteral(": cannot take the focus");
                        continue;
                    }
                    QSignalSpy clicked(button, &QAbstractButton::clicked);
                    QTest::keyClick(button, key, modifiers);
                    if (clicked.size() != 1)
                        faults << where(button) + QStringLiteral(": key %1 pressed it %2 times")
                                                      .arg(key, 0, 16)
                                                      .arg(clicked.size());
                    else
                        ++pressed;
                }
            }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        // CÀLCUL, four restriction buttons, inertia, return, D'acord and Anul·la of six dialogs,
        // five return buttons of the screens; planor adds its thickness button.
        QCOMPARE(pressed, 2 * (program == QLatin1String("planor") ? 8 + 2 * 7 + 5 : 7 + 2 * 5 + 5));
    }

    void enterInATextFieldPressesNothing_data() { programs(); }
    void enterInATextFieldPressesNothing()
    {
        QFETCH(QString, program);
        AllWindows p(program);
        for (QWidget *window : p.windows) {
            std::vector<std::pair<QPushButton *, std::unique_ptr<QSignalSpy>>> spies;
            for (QPushButton *button : window->findChildren<QPushButton *>())
                spies.emplace_back(button, std::make_unique<QSignalSpy>(button, &QAbstractButton::clicked));
            for (QLineEdit *field : window->findChildren<QLineEdit *>()) {
                if (!field->isVisibleTo(window) || !(field->focusPolicy() & Qt::TabFocus))
                    continue;
                QVERIFY2(focusIn(window, field), qPrintable(where(field)));
                const QString before = field->text();
                QTest::keyClick(field, Qt::Key_Return);
                QTest::keyClick(field, Qt::Key_Enter, Qt::KeypadModifier);
                QCOMPARE(QApplication::focusWidget(), field);
                QCOMPARE(field->text(), before);
                QCOMPARE(visibleTopLevels(), QStringList{window->objectName()});
            }
            for (const auto &[button, spy] : spies)
                QVERIFY2(spy->isEmpty(), qPrintable(where(button)));
        }
        QVERIFY(p.messages.texts.isEmpty());
    }

    // sulcam as a new user meets it: the focus starts on CÀLCUL and Enter calculates; the worked
    // example's bounds go in through the restriction dialogs with Tab, typing and Enter alone.
    void enterCalculatesAndReturns()
    {
        RecordedMessages messages;
        grooving::General w;
        w.showAtStart();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto *calcular = w.findChild<QPushButton *>(QStringLiteral("calcular"));
        QCOMPARE(QApplication::focusWidget(), calcular);
        QTest::keyClick(calcular, Qt::Key_Return);
        QCOMPARE(messages.texts, QStringList{QString::fromUtf8("Lús d'aquest algorisme no té sentit si no es proporciona "
                                                               "com a mínim una cota superior per a la profunditat de "
                                                               "passada")});
        messages.texts.clear();

        auto keys = [](const QString &dialog, const QStringList &typed) {
            QWidget *d = topLevel(dialog);
            QVERIFY(QTest::qWaitForWindowActive(d));
            for (const QString &k : typed) {
                QWidget *focus = QApplication::focusWidget();
                QVERIFY(focus && focus->window() == d);
                if (k == QLatin1String("Tab"))
                    QTest::keyClick(focus, Qt::Key_Tab);
                else if (k == QLatin1String("Enter"))
                    QTest::keyClick(focus, Qt::Key_Return);
                else
                    QTest::keyClicks(focus, k);
            }
        };
        // Tecnologiques: the focus starts on atmax; atmin, then D'acord.
        QVERIFY(focusIn(&w, w.findChild<QPushButton *>(QStringLiteral("Command1"))));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        keys("Tecnologiques", {"Tab", "0.2", "Tab", "Tab", "Tab", "Enter"});
        QCOMPARE(visibleTopLevels(), QStringList{"General"});
        // Eina: the focus starts on Anul·la; akmax, fkmax, round to D'acord.
        QVERIFY(focusIn(&w, w.findChild<QPushButton *>(QStringLiteral("Command3"))));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        keys("Eina", {"Tab", "Tab", "5", "Tab", "0.3", "Tab", "Tab", "Enter"});
        QCOMPARE(visibleTopLevels(), QStringList{"General"});
        QCOMPARE(w.field("x2")->text(), QStringLiteral("0,2"));
        QCOMPARE(w.field("x9")->text(), QStringLiteral("0,3"));
        w.field("x23")->setText(QStringLiteral("1000"));

        QVERIFY(focusIn(&w, calcular));
        QTest::keyClick(calcular, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(messages.texts, QStringList());
        QCOMPARE(visibleTopLevels(), (QStringList{"General", "rescil3"}));
        QWidget *screen = topLevel(QStringLiteral("rescil3"));
        QCOMPARE(screen->findChild<QLabel *>(QStringLiteral("rescil3pas1"))->text(), QStringLiteral("5,00000"));
        QVERIFY(QTest::qWaitForWindowActive(screen));
        auto *back = screen->findChild<QPushButton *>(QStringLiteral("Command1"));
        QCOMPARE(QApplication::focusWidget(), back);

        QTest::keyClick(back, Qt::Key_Return);
        QCOMPARE(visibleTopLevels(), QStringList{"General"});
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(QApplication::focusWidget(), calcular);
    }

    // A held key presses once; its repeats would otherwise press whatever the first press opened.
    void heldEnterPressesOnce()
    {
        RecordedMessages messages;
        grooving::General w;
        w.showAtStart();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto *restrictions = w.findChild<QPushButton *>(QStringLiteral("Command1"));
        QVERIFY(focusIn(&w, restrictions));
        QSignalSpy clicked(restrictions, &QAbstractButton::clicked);
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
        QApplication::sendEvent(restrictions, &repeat);
        QCOMPARE(clicked.size(), 0);
        QCOMPARE(visibleTopLevels(), QStringList{"General"});
        // With a modifier, Return is some other command's, not a press.
        QTest::keyClick(restrictions, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(clicked.size(), 0);
    }
};

QTEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
