#pragma once
// An option of a set of which exactly one is chosen, where every option is a stop of the Tab order.
#include <QRadioButton>

namespace torn::ui {

// The set stays automatically exclusive, so a click or an arrow key chooses one option and
// assistive technology announces radio buttons; Qt would also take the other options of such a set
// out of the Tab order whenever one of them takes the focus, and this option puts them back.
class TabStopOption : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    void focusInEvent(QFocusEvent *event) override;
};

} // namespace torn::ui
