#pragma once
// Window flow: every switch shows the target first, then hides the source.
class QTranslator;
class QWidget;

namespace torn::ui {

// Makes the window visible, brings it to the front and gives it the keyboard focus.
void showWindow(QWidget *window);
// Shows `target`, then hides `source`.
void switchTo(QWidget *target, QWidget *source);
// Places a top-level window's client area centred on its screen, or at a twip position.
void centreOnScreen(QWidget *window);
void placeOnScreen(QWidget *window, int leftTwips, int topTwips);

// Loads Qt's own texts in Catalan (file and print dialogs, message-box buttons, the fields' edit menu)
// into `translator` and installs it; false where the catalogue is missing, and Qt stays in English.
bool installQtCatalan(QTranslator &translator);

} // namespace torn::ui
