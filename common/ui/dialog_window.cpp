#include "dialog_window.h"

#include "flow.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

namespace torn::ui {

DialogWindow::DialogWindow(QWidget *mainScreen) : QWidget(nullptr), m_main(mainScreen) {}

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

QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption, Twips t)
{
    auto *b = make<QPushButton>(parent, name, t);
    b->setText(caption);
    b->setAutoDefault(false);
    b->setDefault(false);
    b->setAccessibleName(caption);
    return b;
}

QLineEdit *makeField(QWidget *parent, const char *name, const QString &accessibleName, Twips t)
{
    auto *f = make<QLineEdit>(parent, name, t);
    f->setAccessibleName(accessibleName);
    return f;
}

} // namespace torn::ui
