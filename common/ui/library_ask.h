#pragma once
// The library windows' questions, each answered by a test's handler when one is set.
#include <QString>

class QWidget;

namespace torn::ui {

// The name a person gives an entry, trimmed; empty when they cancel.
QString askName(QWidget *parent, const QString &title, const QString &current);
// Whether the person confirms with the `yes` button; cancelling is the default.
bool confirm(QWidget *parent, const QString &text, const QString &yes);
// One value's change as every question and notice of the library words it: "akmax 5 → 4", an empty
// text said as "buit".
QString changeText(const QString &symbol, const QString &before, const QString &after);

} // namespace torn::ui
