#pragma once
// Headless widget-test fixture: recorded message boxes and a stand-in main screen.
#include "messagebox.h"

#include <QApplication>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QStringList>
#include <QWidget>
#include <functional>

namespace torn::testing {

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
