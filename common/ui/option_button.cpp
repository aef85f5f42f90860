/*
 * Lets the base class handle a focus-in first, then adds Tab focus back to every sibling option,
 * itself included.
 */
#include "option_button.h"

namespace torn::ui {

void TabStopOption::focusInEvent(QFocusEvent *event)
{
    QRadioButton::focusInEvent(event);
    if (QWidget *parent = parentWidget())
        for (auto *option : parent->findChildren<TabStopOption *>(Qt::FindDirectChildrenOnly))
            option->setFocusPolicy(Qt::FocusPolicy(option->focusPolicy() | Qt::TabFocus));
}

} // namespace torn::ui
