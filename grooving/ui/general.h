#pragma once
// sulcam's main screen: the shared main screen with the groove cells and the choice of clamping.
#include "main_screen.h"

namespace torn::grooving {

class General : public torn::ui::MainScreen {
    Q_OBJECT
public:
    explicit General(QWidget *parent = nullptr);

private:
    void createGrooveCells();
    void createClampingRow();
};

} // namespace torn::grooving
