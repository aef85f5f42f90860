#include "dialog_window.h"

#include "flow.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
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

void DialogWindow::setFocusOrder(const std::vector<const char *> &names)
{
    QWidget *previous = nullptr;
    for (const char *name : names) {
        auto *w = findChild<QWidget *>(QString::fromLatin1(name));
        if (!w || w->focusPolicy() == Qt::NoFocus)
            continue;
        if (!m_firstFocus)
            m_firstFocus = w;
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

void DialogWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_shownBefore && m_firstFocus)
        m_firstFocus->setFocus(Qt::OtherFocusReason);
    m_shownBefore = true;
}

namespace {

class PressOnEnter : public QObject {
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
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
