#pragma once
// «Mapa del pla» of the result and error screens: the map of the plan their last CÀLCUL showed (feed
// across, depth up, the limits and every pass), and a list of the inputs to pick one for its staircase.
#include "picture_view.h"
#include "plan_map.h"
#include "sheet.h"

#include <QWidget>

class QListWidget;

namespace torn::ui {

class PlanMapWindow : public QWidget {
public:
    explicit PlanMapWindow(const sheet::SheetJob &job);

    PictureView *map() const { return m_map; }
    QListWidget *inputs() const { return m_inputs; }
    PictureView *staircase() const { return m_staircase; }
    const pictures::PlanMap &model() const { return m_model; }

private:
    void createInputList();
    // Draws the staircase of the input chosen in the list.
    void showStaircase();

    sheet::SheetJob m_job;
    pictures::PlanMap m_model;
    PictureView *m_map;
    QListWidget *m_inputs;
    PictureView *m_staircase;
};

// Adds «Mapa del pla» (Ctrl+M) to a result or error screen's shortcuts and context menu. It opens the
// window over the job whose sheet the screen keeps; before any CÀLCUL it does nothing.
void addPlanMapAction(QWidget *screenWindow, QWidget *mainScreen);

// The window's title and the map's: «Mapa del pla · feina.sulcam».
QString planMapTitle(const sheet::SheetJob &job);

} // namespace torn::ui
