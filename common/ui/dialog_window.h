#pragma once
// What every dialog of the system shares: a top-level window that is only ever hidden, whose
// window-frame close does what its "Anul·la" does, and buttons that are neither default nor cancel.
#include "metrics.h"

#include <QWidget>
#include <vector>

class QLineEdit;
class QPushButton;

namespace torn::ui {

class DialogWindow : public QWidget {
public:
    explicit DialogWindow(QWidget *mainScreen);

    // Shows the main screen, then hides this dialog; nothing else changes.
    virtual void cancel();
    QWidget *mainScreen() const { return m_main; }

protected:
    void closeEvent(QCloseEvent *event) override;
    // Chains the focus order through the named children, in the order given; the first focusable
    // one holds the focus when the dialog is shown for the first time.
    void setFocusOrder(const std::vector<const char *> &names);
    void showEvent(QShowEvent *event) override;

private:
    QWidget *m_main;
    QWidget *m_firstFocus = nullptr;
    bool m_shownBefore = false;
};

// A push button that acts only when clicked or pressed while it has the focus.
QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption, Twips t);
// Return and Enter press the button while it has the focus, as Space does. The buttons stay
// neither default nor auto-default, so no window gains a default button and none changes its look.
void pressOnEnter(QPushButton *button);
// A single-line input field with its accessible name (caption and unit).
QLineEdit *makeField(QWidget *parent, const char *name, const QString &accessibleName, Twips t);

} // namespace torn::ui
