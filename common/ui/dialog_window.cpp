#include "dialog_window.h"

#include "flow.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QShowEvent>

namespace torn::ui {

DialogWindow::DialogWindow(QWidget *mainScreen) : QWidget(nullptr), m_main(mainScreen)
{
    // The dialogs' own font, which units, fields and buttons keep.
    setFont(msSansSerif(8.25));
}

void DialogWindow::cancel() { switchTo(m_main, this); }

void DialogWindow::closeEvent(QCloseEvent *event)
{
    // Closing through the frame must never leave the program without a visible window.
    if (!isVisible()) {
        event->accept();
        return;
    }
    event->ignore();
    cancel();
}

void DialogWindow::keyPressEvent(QKeyEvent *event)
{
    // Escape reaches the window when the control with the focus has no use for it.
    if (event->key() != Qt::Key_Escape || (event->modifiers() & ~Qt::KeypadModifier)) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    // A held key cancels once: its repeats would land on the main screen.
    if (event->isAutoRepeat() || !isVisible())
        return;
    if (m_escape)
        m_escape->click();
    else
        cancel();
}

void DialogWindow::setFocusOrder(const std::vector<const char *> &names)
{
    m_focusOrder.clear();
    QWidget *previous = nullptr;
    for (const char *name : names) {
        auto *w = findChild<QWidget *>(QString::fromLatin1(name));
        if (!w || w->focusPolicy() == Qt::NoFocus)
            continue;
        m_focusOrder.push_back(w);
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

void DialogWindow::setAcceptButton(QPushButton *button)
{
    // The specified tab order ends on "Anul·la" in some dialogs, so Tab then Enter would drop what was
    // typed; Ctrl+Enter accepts without a walk to "D'acord", and no control moves or changes for it.
    const QString tip = QStringLiteral("Accepta les dades. Ctrl+Retorn fa el mateix des de qualsevol lloc del diàleg.");
    button->setToolTip(tip);
    button->setAccessibleDescription(tip);
    auto *shortcut = new QShortcut(this);
    shortcut->setKeys({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    // A held key accepts once: its repeats would land on the main screen.
    shortcut->setAutoRepeat(false);
    connect(shortcut, &QShortcut::activated, button, &QPushButton::click);
}

QWidget *DialogWindow::firstField() const
{
    bool optionChosen = false;
    for (QWidget *w : m_focusOrder)
        if (auto *option = qobject_cast<QRadioButton *>(w))
            optionChosen = optionChosen || option->isChecked();
    QWidget *firstControl = nullptr;
    for (QWidget *w : m_focusOrder) {
        if (!w->isVisibleTo(this) || !w->isEnabled())
            continue;
        if (!firstControl)
            firstControl = w;
        if (qobject_cast<QPushButton *>(w))
            continue;
        if (auto *option = qobject_cast<QRadioButton *>(w); option && optionChosen && !option->isChecked())
            continue;
        return w;
    }
    return firstControl;
}

void DialogWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Each opening starts on the first field, so that typing goes there and Enter cancels nothing;
    // a window restored by the window system keeps its focus.
    if (event->spontaneous())
        return;
    if (QWidget *first = firstField())
        first->setFocus(Qt::OtherFocusReason);
}

namespace {

class PressOnEnter : public QObject {
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            return paintFocus(static_cast<QPushButton *>(watched), event);
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            (key->modifiers() & ~Qt::KeypadModifier))
            return false;
        // A held key presses once: its repeats would land on whatever window the press opened.
        if (!key->isAutoRepeat())
            static_cast<QPushButton *>(watched)->click();
        return true;
    }

private:
    // The style marks no focused button that is not a default one; a dotted rectangle in the text's
    // colour, inside the button's edge, marks it as desktops of the windows' era did. It is drawn in
    // logical pixels, so it scales with the button at every scale factor.
    static bool paintFocus(QPushButton *button, QEvent *event)
    {
        if (!button->hasFocus())
            return false;
        static_cast<QObject *>(button)->event(event);
        QPainter p(button);
        p.setPen(QPen(button->palette().color(QPalette::ButtonText), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(button->rect().adjusted(3, 3, -4, -4));
        return true;
    }
};

} // namespace

void pressOnEnter(QPushButton *button)
{
    static PressOnEnter *const filter = new PressOnEnter;
    button->installEventFilter(filter);
}

QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption, Twips t)
{
    auto *b = make<QPushButton>(parent, name, t);
    b->setText(caption);
    b->setAutoDefault(false);
    b->setDefault(false);
    b->setAccessibleName(caption);
    pressOnEnter(b);
    return b;
}

QLineEdit *makeField(QWidget *parent, const char *name, const QString &accessibleName, Twips t)
{
    auto *f = make<QLineEdit>(parent, name, t);
    f->setAccessibleName(accessibleName);
    return f;
}

} // namespace torn::ui
