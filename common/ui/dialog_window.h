#pragma once
// What every dialog of the system shares: a top-level window that is only ever hidden, whose
// window-frame close and Escape key do what its "Anul·la" does, that opens with the focus on its first
// field, buttons that are neither default nor cancel but show when they have the focus, and Ctrl+Enter
// (or Ctrl+Return) that does what its "D'acord" does from wherever the focus is.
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
    void keyPressEvent(QKeyEvent *event) override;
    // Chains the focus order through the named children, in the order given.
    void setFocusOrder(const std::vector<const char *> &names);
    // The button Escape clicks; without one, Escape cancels.
    void setEscapeButton(QPushButton *button) { m_escape = button; }
    // The button Ctrl+Enter and Ctrl+Return click wherever the focus is; its tooltip says so.
    void setAcceptButton(QPushButton *button);
    void showEvent(QShowEvent *event) override;

private:
    // The first field of the focus order (not a button; of a set of options, the one chosen) that
    // the person can reach, or else the first control that can take the focus.
    QWidget *firstField() const;

    QWidget *m_main;
    QPushButton *m_escape = nullptr;
    std::vector<QWidget *> m_focusOrder;
};

// A push button that acts only when clicked or pressed while it has the focus.
QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption, Twips t);
// Return and Enter press the button while it has the focus, as Space does, and a dotted rectangle
// inside it shows that it has the focus. The buttons stay neither default nor auto-default, so no
// window gains a default button and none changes its look otherwise.
void pressOnEnter(QPushButton *button);
// A single-line input field with its accessible name (caption and unit).
QLineEdit *makeField(QWidget *parent, const char *name, const QString &accessibleName, Twips t);

} // namespace torn::ui
