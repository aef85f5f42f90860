// The keys as a person presses them in an active window of either program: Return and Enter press
// the push button with the focus and nothing in a text field; Escape cancels a dialog; a dialog opens
// with the focus on its first field, and a focused button shows it; Qt's own dialogs speak Catalan.
#include "all_windows.h"
#include "dialog_window.h"
#include "flow.h"
#include "worked_example.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

#include <functional>
#include <memory>
#include <tuple>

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

// What a person reads on a window: its buttons, labels, tool tips and combo items, '&' marks removed.
QStringList textsOf(QWidget *window)
{
    QStringList texts;
    auto add = [&texts](QString t) {
        t.remove(QLatin1Char('&'));
        if (!t.trimmed().isEmpty())
            texts << t;
    };
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(window))
            continue;
        add(w->toolTip());
        if (auto *b = qobject_cast<QAbstractButton *>(w))
            add(b->text());
        else if (auto *l = qobject_cast<QLabel *>(w))
            add(l->text());
        else if (auto *c = qobject_cast<QComboBox *>(w))
            for (int i = 0; i < c->count(); ++i)
                add(c->itemText(i));
    }
    texts.removeDuplicates();
    texts.sort();
    return texts;
}

// Runs `open`, which starts a modal window, and reads that window's texts before `close` ends it.
QStringList textsOfModal(const std::function<void()> &open, const std::function<void(QWidget *)> &close)
{
    QStringList texts;
    bool seen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || seen || !modal->isVisible() || QApplication::activeWindow() != modal)
            return;
        seen = true;
        texts = textsOf(modal);
        close(modal);
    });
    poll.start(10);
    open();
    return seen ? texts : QStringList{QStringLiteral("(no modal window)")};
}

// A button painted on its own at a device pixel ratio, with or without the focus.
QImage paintAt(QPushButton *button, qreal ratio)
{
    QPixmap pixmap(button->size() * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    button->render(&pixmap);
    return pixmap.toImage();
}

} // namespace

class KeyboardTest : public QObject {
    Q_OBJECT

    static void programs()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("sulcam") << QStringLiteral("sulcam");
        QTest::newRow("planor") << QStringLiteral("planor");
    }

    // The windows' dialogs and the control each opens with the focus on; planor has the thickness steps.
    static QList<std::pair<QString, QString>> firstFields(const QString &program)
    {
        QList<std::pair<QString, QString>> first{{"Tecnologiques", "Text1"}, {"Maquina", "Text1"}, {"Eina", "Text1"},
                                                 {"Altres", program == QLatin1String("sulcam") ? "Text2" : "Text1"},
                                                 {"Inercia", "Option1"}};
        if (program == QLatin1String("planor"))
            first << std::pair<QString, QString>{"Gruix1", "Text1"} << std::pair<QString, QString>{"Gruix2", "Text1"};
        return first;
    }

    static QStringList mainTexts(QWidget *main)
    {
        QStringList texts;
        for (QLineEdit *field : main->findChildren<QLineEdit *>())
            texts << field->objectName() + QLatin1Char('=') + field->text();
        return texts;
    }

    QTranslator m_qtCatalan;

private slots:
    void initTestCase() { QVERIFY(torn::ui::installQtCatalan(m_qtCatalan)); }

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
        // Eina: the focus starts on akmax; fkmax, then Anul·la and D'acord.
        QVERIFY(focusIn(&w, w.findChild<QPushButton *>(QStringLiteral("Command3"))));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        keys("Eina", {"5", "Tab", "0.3", "Tab", "Tab", "Enter"});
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

    // Escape, wherever the focus is in a dialog and whatever was typed, does what its Anul·la does:
    // back to the main screen, which keeps every text it had.
    void escapeCancelsEveryDialog_data() { programs(); }
    void escapeCancelsEveryDialog()
    {
        QFETCH(QString, program);
        AllWindows p(program);
        QWidget *main = p.windows.first();
        main->findChild<QLineEdit *>(QStringLiteral("x1"))->setText(QStringLiteral("3"));
        const QStringList before = mainTexts(main);
        QStringList dialogs;
        for (QWidget *window : p.windows) {
            if (!dynamic_cast<torn::ui::DialogWindow *>(window))
                continue;
            dialogs << window->objectName();
            for (QWidget *control : window->findChildren<QWidget *>()) {
                if (!control->isVisibleTo(window) || !(control->focusPolicy() & Qt::TabFocus))
                    continue;
                QVERIFY2(focusIn(window, control), qPrintable(where(control)));
                if (auto *field = qobject_cast<QLineEdit *>(control))
                    QTest::keyClicks(field, QStringLiteral("7,5"));
                QTest::keyClick(control, Qt::Key_Escape);
                QVERIFY2(!window->isVisible(), qPrintable(where(control)));
                QCOMPARE(visibleTopLevels(), QStringList{QStringLiteral("General")});
                QCOMPARE(mainTexts(main), before);
            }
        }
        QVERIFY(p.messages.texts.isEmpty());
        QStringList expected;
        for (const auto &dialog : firstFields(program))
            expected << dialog.first;
        dialogs.sort();
        expected.sort();
        QCOMPARE(dialogs, expected);
    }

    // sulcam as a person meets it: MÀQUINA with Enter, a value typed, Escape; the value is not taken.
    void escapeLeavesTheMainScreenAsItWas()
    {
        RecordedMessages messages;
        grooving::General w;
        w.showAtStart();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        const QStringList before = mainTexts(&w);
        QVERIFY(focusIn(&w, w.findChild<QPushButton *>(QStringLiteral("Command2"))));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QWidget *maquina = topLevel(QStringLiteral("Maquina"));
        QVERIFY(QTest::qWaitForWindowActive(maquina));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("4"));
        QCOMPARE(fieldOf(maquina, "Text1")->text(), QStringLiteral("4"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(visibleTopLevels(), QStringList{"General"});
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(mainTexts(&w), before);
        QVERIFY(!w.isWindowModified());
        QVERIFY(messages.texts.isEmpty());
        // A held Escape cancels once and does nothing to the main screen.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(QApplication::focusWidget(), &repeat);
        QCOMPARE(visibleTopLevels(), QStringList{"General"});
    }

    // Every opening, the first one or after Anul·la was clicked, starts on the dialog's first field.
    void dialogsOpenOnTheirFirstField_data() { programs(); }
    void dialogsOpenOnTheirFirstField()
    {
        QFETCH(QString, program);
        AllWindows p(program);
        for (const auto &[name, first] : firstFields(program)) {
            QWidget *dialog = topLevel(name);
            QVERIFY2(dialog, qPrintable(name));
            for (int opening = 0; opening < 2; ++opening) {
                for (QWidget *w : QApplication::topLevelWidgets())
                    w->hide();
                torn::ui::showWindow(dialog);
                QVERIFY(QTest::qWaitFor([&] { return QApplication::activeWindow() == dialog; }));
                QVERIFY2(QApplication::focusWidget(), qPrintable(name));
                QCOMPARE(where(QApplication::focusWidget()), name + QLatin1Char('/') + first);
                // The person clicks Anul·la, which takes the focus with the click.
                auto *cancel = dialog->findChild<QPushButton *>(QStringLiteral("Command2"));
                QTest::mouseClick(cancel, Qt::LeftButton);
                QVERIFY2(!dialog->isVisible(), qPrintable(name));
            }
        }
    }

    // planor as a person meets it: EINA with Enter from the main screen, then straight to typing.
    void planorEinaOpensOnItsFirstField()
    {
        RecordedMessages messages;
        facing::General w;
        w.showAtStart();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QVERIFY(focusIn(&w, w.findChild<QPushButton *>(QStringLiteral("Command3"))));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QWidget *eina = topLevel(QStringLiteral("Eina"));
        QVERIFY(QTest::qWaitForWindowActive(eina));
        QCOMPARE(where(QApplication::focusWidget()), QStringLiteral("Eina/Text1"));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("5"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(visibleTopLevels(), QStringList{"Eina"});
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("0.3"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(where(QApplication::focusWidget()), QStringLiteral("Eina/Command1"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(visibleTopLevels(), QStringList{"General"});
        QCOMPARE(w.field("x8")->text(), QStringLiteral("5"));
        QCOMPARE(w.field("x9")->text(), QStringLiteral("0,3"));
        QVERIFY(messages.texts.isEmpty());
    }

    // Every push button of every window, painted at each scale factor: with the focus it looks
    // different from without; without it, exactly as a plain button of the same text and size.
    void aFocusedButtonShows_data() { programs(); }
    void aFocusedButtonShows()
    {
        QFETCH(QString, program);
        AllWindows p(program);
        int buttons = 0;
        for (QWidget *window : p.windows)
            for (QPushButton *button : window->findChildren<QPushButton *>()) {
                if (!button->isVisibleTo(window))
                    continue;
                QPushButton plain(button->text());
                plain.setFont(button->font());
                plain.resize(button->size());
                plain.setAutoDefault(false);
                QVERIFY(focusIn(window, button));
                for (qreal ratio : {1.0, 1.5, 2.0}) {
                    const QImage focused = paintAt(button, ratio);
                    QVERIFY2(focused != paintAt(&plain, ratio),
                             qPrintable(where(button) + QStringLiteral(" at %1").arg(ratio)));
                }
                window->setFocus(); // the window itself holds the focus now, no button
                QVERIFY(!button->hasFocus());
                for (qreal ratio : {1.0, 1.5, 2.0})
                    QVERIFY2(paintAt(button, ratio) == paintAt(&plain, ratio),
                             qPrintable(where(button) + QStringLiteral(" at %1 unfocused").arg(ratio)));
                ++buttons;
            }
        QVERIFY(buttons >= 20);
    }

    // Qt's own texts in the windows are Catalan: the open dialog that Ctrl+O shows, the message box
    // that Enter on CÀLCUL shows with an empty screen, and a field's edit menu. Each is read once
    // without Qt's catalogue (English) and once with it: no English text of Qt's remains.
    void qtTextsAreCatalan()
    {
        RecordedMessages recorded; // set aside below: the real message box is what is read
        torn::ui::setMessageHandler({});
        ExpectModal modals;
        grooving::General w;
        w.showAtStart();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto *calcular = w.findChild<QPushButton *>(QStringLiteral("calcular"));

        auto fileDialog = [&] {
            return textsOfModal([&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::ControlModifier); },
                                [](QWidget *d) { QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key_Escape); });
        };
        auto messageBox = [&] {
            return textsOfModal([&] { QTest::keyClick(calcular, Qt::Key_Return); },
                                [](QWidget *box) { QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return); });
        };
        auto editMenu = [&] {
            std::unique_ptr<QMenu> menu(w.field("x1")->createStandardContextMenu());
            QStringList texts;
            for (QAction *a : menu->actions())
                if (!a->isSeparator())
                    texts << a->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0);
            return texts;
        };
        auto read = [&](QStringList &files, QStringList &box, QStringList &menu) {
            QVERIFY(focusIn(&w, calcular));
            files = fileDialog();
            w.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&w));
            QVERIFY(focusIn(&w, calcular));
            box = messageBox();
            menu = editMenu();
        };

        QStringList files, box, menu;
        read(files, box, menu);
        QCoreApplication::removeTranslator(&m_qtCatalan);
        QStringList englishFiles, englishBox, englishMenu;
        read(englishFiles, englishBox, englishMenu);
        QCoreApplication::installTranslator(&m_qtCatalan);
        torn::ui::setMessageHandler({});

        // The English readings are Qt's texts and the program's own (the title, filter, folder),
        // which are the same in both; Qt's are those the catalogue changes.
        QVERIFY2(englishFiles.contains(QStringLiteral("Cancel")), qPrintable(englishFiles.join(QLatin1Char('|'))));
        QStringList english;
        for (const QString &t : englishFiles)
            if (!files.contains(t))
                english << t;
        QVERIFY2(english.size() >= 5, qPrintable(english.join(QLatin1Char('|'))));
        for (const QString &t : files)
            QVERIFY2(!english.contains(t), qPrintable(t));
        QVERIFY2(files.contains(QStringLiteral("Cancel·la")), qPrintable(files.join(QLatin1Char('|'))));

        QCOMPARE(englishBox.filter(QStringLiteral("OK")).size(), 1);
        QVERIFY2(box.contains(QStringLiteral("D'acord")), qPrintable(box.join(QLatin1Char('|'))));
        QVERIFY2(!box.contains(QStringLiteral("OK")), qPrintable(box.join(QLatin1Char('|'))));

        QCOMPARE(menu.size(), englishMenu.size());
        for (int i = 0; i < menu.size(); ++i)
            QVERIFY2(menu[i] != englishMenu[i], qPrintable(menu[i]));
        QVERIFY(recorded.texts.isEmpty());
    }

    // Ctrl+P on a result screen loads the printing module, as the program does, and its print
    // dialog speaks Catalan too; Escape leaves it without printing.
    void printDialogIsCatalan()
    {
        RecordedMessages messages;
        ExpectModal printDialog;
        grooving::General w;
        w.showAtStart();
        // The worked example's bounds, through the dialogs that write them.
        using torn::ui::RestrictionGroup;
        for (auto [group, field, text] : {std::tuple{RestrictionGroup::Tecnologiques, "Text2", "0.2"},
                                          std::tuple{RestrictionGroup::Eina, "Text1", "5"},
                                          std::tuple{RestrictionGroup::Eina, "Text2", "0.3"}}) {
            w.dialogs().openRestrictions(group);
            typeInto(w.dialogs().restrictionDialog(group), field, QString::fromLatin1(text));
            if (QString::fromLatin1(field) != QLatin1String("Text1") || group != RestrictionGroup::Eina)
                press(w.dialogs().restrictionDialog(group), "Command1");
        }
        w.field("x23")->setText(QStringLiteral("1000"));
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QVERIFY(focusIn(&w, w.findChild<QPushButton *>(QStringLiteral("calcular"))));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QWidget *screen = topLevel(QStringLiteral("rescil3"));
        QVERIFY2(screen && screen->isVisible(), qPrintable(messages.texts.join(QLatin1Char('|'))));
        QVERIFY(QTest::qWaitFor([&] { return QApplication::activeWindow() == screen; }));
        const QStringList texts = textsOfModal(
            [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::ControlModifier); },
            [](QWidget *d) { QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key_Escape); });
        const QString all = texts.join(QLatin1Char('|'));
        QVERIFY2(texts.contains(QStringLiteral("Imprimeix")), qPrintable(all));
        QVERIFY2(texts.contains(QStringLiteral("Cancel·la")), qPrintable(all));
        for (const char *english : {"Print", "Cancel", "Copies:", "Properties", "Options >>"})
            QVERIFY2(!texts.contains(QString::fromLatin1(english)), qPrintable(all));
        QVERIFY2(messages.texts.isEmpty(), qPrintable(messages.texts.join(QLatin1Char('|'))));
    }

    // The Tab trap of the dialogs whose tab order ends on Anul·la: the values typed, Tab to Anul·la, and
    // Ctrl+Return (or Ctrl+Enter on the keypad) still accepts them as D'acord does, which says so.
    void ctrlEnterAcceptsEveryDialog_data() { programs(); }
    void ctrlEnterAcceptsEveryDialog()
    {
        QFETCH(QString, program);
        AllWindows p(program);
        const bool planor = program == QLatin1String("planor");
        struct Row {
            const char *dialog, *typed, *text;
            const char *shows; // the window the acceptance shows
            const char *field, *expected;
        };
        const QList<Row> rows{
            {"Tecnologiques", "Text1", "3", "General", "x1", "3"},
            {"Maquina", "Text1", "4", "General", "x5", "4"},
            {"Eina", "Text1", "5.5", "General", "x8", "5,5"},
            {"Altres", "Text3", "0,7", "General", "x12", "0,7"},
            {"Inercia", "Text1", "20", "General", planor ? "x21" : "x23", "7853,981635"},
            {"Gruix1", "Text1", "50", "Gruix2", nullptr, nullptr},
            {"Gruix2", "Text1", "45", "General", "x20", "5"},
        };
        const QString tip =
            QStringLiteral("Accepta les dades. Ctrl+Retorn fa el mateix des de qualsevol lloc del diàleg.");
        int accepted = 0;
        for (const Row &row : rows) {
            QWidget *dialog = topLevel(QString::fromLatin1(row.dialog));
            if (!dialog)
                continue; // sulcam has no thickness steps
            QCOMPARE(dialog->findChild<QPushButton *>(QStringLiteral("Command1"))->toolTip(), tip);
            using Keys = std::pair<Qt::Key, Qt::KeyboardModifiers>;
            for (auto [key, modifiers] : {Keys{Qt::Key_Return, Qt::ControlModifier},
                                          Keys{Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier}}) {
                if (row.field)
                    p.main->field(row.field)->clear();
                QLineEdit *field = fieldOf(dialog, row.typed);
                field->clear();
                QVERIFY(focusIn(dialog, field));
                QTest::keyClicks(field, QString::fromLatin1(row.text));
                auto *cancel = dialog->findChild<QPushButton *>(QStringLiteral("Command2"));
                for (int tabs = 0; tabs < 16 && QApplication::focusWidget() != cancel; ++tabs)
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QCOMPARE(QApplication::focusWidget(), cancel);
                QTest::keyClick(QApplication::focusWidget(), key, modifiers);
                QCOMPARE(visibleTopLevels(), QStringList{QString::fromLatin1(row.shows)});
                if (row.field)
                    QCOMPARE(p.main->field(row.field)->text(), QString::fromLatin1(row.expected));
                ++accepted;
            }
        }
        QCOMPARE(accepted, 2 * (planor ? 7 : 5));
        QVERIFY(p.messages.texts.isEmpty());

        // A text D'acord refuses is refused the same way, and the dialog stays with it.
        QWidget *tecnologiques = topLevel(QStringLiteral("Tecnologiques"));
        QVERIFY(focusIn(tecnologiques, fieldOf(tecnologiques, "Text1")));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(p.messages.texts,
                 QStringList{QStringLiteral("Siusplau, introdueixi un valor vàlid a la casella corresponent a atmax")});
        QVERIFY(tecnologiques->isVisible());
        QCOMPARE(p.main->field("x1")->text(), QStringLiteral("3"));
    }

    // F9 presses CÀLCUL from wherever the focus is on the main screen, as a click does.
    void f9CalculatesFromAnywhereOnTheMainScreen_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("focus");
        for (const char *program : {"sulcam", "planor"})
            for (const char *focus : {"x14", "Command3", "calcular"})
                QTest::addRow("%s, focus on %s", program, focus) << program << focus;
    }
    void f9CalculatesFromAnywhereOnTheMainScreen()
    {
        QFETCH(QString, program);
        QFETCH(QString, focus);
        RecordedMessages messages;
        std::unique_ptr<torn::ui::MainScreen> w;
        if (program == QLatin1String("planor"))
            w = std::make_unique<facing::General>();
        else
            w = std::make_unique<grooving::General>();
        w->showAtStart();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        const WorkedTexts typed = program == QLatin1String("planor") ? facingWorkedTyped() : groovingWorkedTyped();
        for (const auto &[name, text] : typed)
            w->field(name.c_str())->setText(QString::fromStdString(text));
        QVERIFY(focusIn(w.get(), w->findChild<QWidget *>(focus)));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);
        QVERIFY2(messages.texts.isEmpty(), qPrintable(messages.texts.join(QLatin1Char('|'))));
        const QStringList shown = visibleTopLevels();
        QCOMPARE(shown.size(), 2);
        QVERIFY2(shown.contains(QStringLiteral("rescil3")) || shown.contains(QStringLiteral("rescil41")),
                 qPrintable(shown.join(QLatin1Char(' '))));
        // With nothing to plan, F9 gives CÀLCUL's own message.
        for (const auto &[name, text] : typed)
            w->field(name.c_str())->clear();
        QVERIFY(focusIn(w.get(), w->findChild<QWidget *>(focus)));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);
        QCOMPARE(messages.texts.size(), 1);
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
