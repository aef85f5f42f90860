#pragma once
// Headless widget-test fixture: recorded message boxes, a stand-in main screen, and a guard that fails
// the running test when a modal window (a message box, a file or print dialog) that no test asked for
// appears, and closes it so the test ends instead of waiting on it.
#include "messagebox.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <QtTest>
#include <functional>

namespace torn::testing {

class ModalGuard : public QObject {
public:
    // The modal windows a test expects to meet (it reads and closes them itself); none by default.
    static int &expected()
    {
        static int n = 0;
        return n;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(watched);
        if (!w->isWindow() || !w->isModal() || expected() > 0)
            return false;
        const auto *box = qobject_cast<QMessageBox *>(w);
        const QByteArray what = (QStringLiteral("an unexpected modal window appeared: ") +
                                 (box ? box->text() : w->metaObject()->className() + QStringLiteral(" ") +
                                                          w->windowTitle()))
                                    .toUtf8();
        QTest::qFail(what.constData(), __FILE__, __LINE__);
        // Closed once its own event loop runs, as a person's Escape would.
        QTimer::singleShot(0, w, [w] {
            if (auto *d = qobject_cast<QDialog *>(w))
                d->reject();
            else
                w->close();
        });
        return false;
    }
};

// Installed as the application starts, in every test that includes this fixture.
inline void installModalGuard() { qApp->installEventFilter(new ModalGuard); }

// While it lives, modal windows are the test's to meet (a test that reads Qt's own dialogs).
class ExpectModal {
public:
    ExpectModal() { ++ModalGuard::expected(); }
    ~ExpectModal() { --ModalGuard::expected(); }
    ExpectModal(const ExpectModal &) = delete;
    ExpectModal &operator=(const ExpectModal &) = delete;
};

// Answers every message box at once and keeps its text; `during` runs while the box would be up.
class RecordedMessages {
public:
    RecordedMessages()
    {
        torn::ui::setMessageHandler([this](QWidget *, const QString &text) {
            texts << text;
            if (during)
                during(text);
        });
    }
    ~RecordedMessages() { torn::ui::setMessageHandler({}); }
    RecordedMessages(const RecordedMessages &) = delete;
    RecordedMessages &operator=(const RecordedMessages &) = delete;

    QStringList texts;
    std::function<void(const QString &)> during;
};

// The main screen as the dialogs see it: a window named General with the fields x1 ... x23.
class StandInMain : public QWidget {
public:
    StandInMain()
    {
        setObjectName(QStringLiteral("General"));
        for (int i = 1; i <= 23; ++i) {
            auto *f = new QLineEdit(this);
            f->setObjectName(QStringLiteral("x%1").arg(i));
        }
        show();
    }
    QLineEdit *x(int i) const { return findChild<QLineEdit *>(QStringLiteral("x%1").arg(i)); }
};

inline QColor textColour(const QLineEdit *field) { return field->palette().color(QPalette::Text); }

inline QLineEdit *fieldOf(QWidget *window, const char *name)
{
    return window->findChild<QLineEdit *>(QString::fromLatin1(name));
}

inline void typeInto(QWidget *window, const char *name, const QString &text) { fieldOf(window, name)->setText(text); }

inline void press(QWidget *window, const char *button)
{
    window->findChild<QPushButton *>(QString::fromLatin1(button))->click();
}

// The program's top-level window of that objectName, shown or not.
inline QWidget *topLevel(const QString &name)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == name)
            return w;
    return nullptr;
}

// The objectNames of the visible top-level windows, sorted.
inline QStringList visibleTopLevels()
{
    QStringList names;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            names << w->objectName();
    names.sort();
    return names;
}

// The names of the focusable controls in the order Tab visits them, starting at `first`.
inline QStringList tabOrder(QWidget *first)
{
    QStringList names;
    QWidget *w = first;
    do {
        if (w->focusPolicy() & Qt::TabFocus)
            names << w->objectName();
        w = w->nextInFocusChain();
    } while (w && w != first && names.size() < 64);
    return names;
}

} // namespace torn::testing

namespace {
void installFixtureModalGuard() { torn::testing::installModalGuard(); }
} // namespace
Q_COREAPP_STARTUP_FUNCTION(installFixtureModalGuard)
