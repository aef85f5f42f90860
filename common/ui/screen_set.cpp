/*
 * Carries the core's calls onto real widgets. A call on a control reaches its window through
 * ensure, which builds the window on first use, and then finds the widget by its object name; a
 * name that is not there is logged and the call has no further effect. Windows stay alive, hidden
 * or shown, until the set is destroyed.
 */
#include "screen_set.h"

#include "error_screen.h"
#include "metrics.h"
#include "notation.h"
#include "result_screens.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <QtDebug>

namespace torn::ui {

ScreenSet::ScreenSet(const Variant &variant, QWidget *mainScreen) : m_variant(variant), m_mainScreen(mainScreen)
{
}

// The windows have no parent to delete them. Slots never used are null, and deleting null does
// nothing.
ScreenSet::~ScreenSet()
{
    for (ScreenWindow *w : m_windows)
        delete w;
}

QWidget *ScreenSet::window(Screen screen) const { return m_windows[static_cast<std::size_t>(screen)]; }

ScreenWindow *ScreenSet::ensure(Screen screen)
{
    // A reference, so that a new window is stored in its slot. The screen's value is the index and
    // is not checked: it must be below 5.
    ScreenWindow *&w = m_windows[static_cast<std::size_t>(screen)];
    if (!w)
        w = screen == Screen::Formres1 ? createErrorScreen(m_variant, m_mainScreen)
                                       : createResultScreen(screen, m_variant, m_mainScreen);
    return w;
}

QWidget *ScreenSet::control(Screen screen, std::string_view name)
{
    const QString objectName = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    QWidget *c = ensure(screen)->findChild<QWidget *>(objectName, Qt::FindDirectChildrenOnly);
    if (!c)
        qWarning("ScreenSet: %s has no control %s", screenName(screen), qPrintable(objectName));
    return c;
}

void ScreenSet::writeCaption(Screen screen, std::string_view name, const std::string &text)
{
    QWidget *c = control(screen, name);
    const QString caption = QString::fromStdString(text);
    // The widget's type decides how the text is set; a null from control fails every cast, so a
    // missing name changes nothing.
    if (auto *label = qobject_cast<QLabel *>(c))
        label->setText(caption);
    else if (auto *field = qobject_cast<QLineEdit *>(c))
        field->setText(caption);
    else if (auto *button = qobject_cast<QAbstractButton *>(c))
        button->setText(caption);
    else if (auto *edit = qobject_cast<QTextEdit *>(c))
        setDiagnosticText(edit, caption);
}

void ScreenSet::setControlVisible(Screen screen, std::string_view name, bool visible)
{
    if (QWidget *c = control(screen, name))
        c->setVisible(visible);
}

void ScreenSet::moveControl(Screen screen, std::string_view name, int left, int top)
{
    if (QWidget *c = control(screen, name))
        c->move(px(left), px(top));
}

void ScreenSet::setControlLeft(Screen screen, std::string_view name, int left)
{
    if (QWidget *c = control(screen, name))
        c->move(px(left), c->y());
}

void ScreenSet::showScreen(Screen screen) { ensure(screen)->showScreen(); }

void ScreenSet::writePlanValue(Screen screen, std::string_view name, const PlanValue &value)
{
    writeCaption(screen, name, value.caption);
    // Set even when the reason is empty: the window is reused, and an empty text clears the
    // tooltip of an earlier plan.
    if (QWidget *c = control(screen, name))
        c->setToolTip(QString::fromStdString(value.why));
}

void ScreenSet::writePassCount(Screen screen, std::string_view name, int count, const Reason &, const std::string &why)
{
    writeCaption(screen, name, formatCount(count));
    if (QWidget *c = control(screen, name))
        c->setToolTip(QString::fromStdString(why));
}

} // namespace torn::ui
