#pragma once
// Window flow: every switch shows the target first, then hides the source.
class QWidget;

namespace torn::ui {

// Makes the window visible, brings it to the front and gives it the keyboard focus.
void showWindow(QWidget *window);
// Shows `target`, then hides `source`.
void switchTo(QWidget *target, QWidget *source);
// Places a top-level window's client area centred on its screen, or at a twip position.
void centreOnScreen(QWidget *window);
void placeOnScreen(QWidget *window, int leftTwips, int topTwips);

} // namespace torn::ui
