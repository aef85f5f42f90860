#pragma once
// planor's main screen: the shared main screen with the thickness cell and no clamping choice.
#include "main_screen.h"
#include "thickness_dialogs.h"

#include <memory>

namespace torn::facing {

class General : public torn::ui::MainScreen {
    Q_OBJECT
public:
    explicit General(QWidget *parent = nullptr);
    ~General() override;

    torn::ui::ThicknessDialogs &thicknessDialogs() { return *m_thickness; }

private:
    void createThicknessCell();
    void createDistanceCell();

    std::unique_ptr<torn::ui::ThicknessDialogs> m_thickness;
};

} // namespace torn::facing
