#pragma once
// planor's main screen: the shared main screen with the thickness cell and no clamping choice.
#include "main_screen.h"

namespace torn::facing {

class General : public torn::ui::MainScreen {
    Q_OBJECT
public:
    explicit General(QWidget *parent = nullptr);

private:
    void createThicknessCell();
    void createDistanceCell();
};

} // namespace torn::facing
