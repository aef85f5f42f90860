/*
 * Builds planor's main screen by adding a thickness cell and a distance cell to the shared
 * MainScreen. Constant tables hold the cells' geometry and texts; the constructor registers the
 * thickness dialogs, creates both cells and then hands finish the list of control names. The
 * thickness button opens the dialogs, whose result ends up in x20.
 */
#include "general.h"

#include "facing_calculation.h"
#include "facing_program.h"

#include <QPushButton>

namespace torn::facing {

using torn::ui::ButtonRow;
using torn::ui::FieldRow;
using torn::ui::FieldStyle;
using torn::ui::LabelRow;
using torn::ui::Look;

namespace {

const torn::ui::MainScreenSwitches kSwitches{
    "PLANOR", torn::kFacing, &torn::facing::calcular,
    {1262, 0, 8835, 3700}, // no clamping row: the frame ends under the third parameter row
    4680, "x22", torn::ui::DialogSwitches::planor(), &torn::facing::program(),
};

const ButtonRow kThicknessButton[] = {
    {"Command7", {7150, 2415, 1460, 420}, "Gruix a mecanitzar"},
};

const LabelRow kThicknessLabels[] = {
    {"Label52", {8610, 2415, 735, 210}, "an", Look::Y, 11.25},
    {"Label53", {8610, 2625, 735, 210}, "mm", Look::NWindow, 8.25},
};

const FieldRow kThicknessField[] = {
    {"x20", {9345, 2415, 735, 420}, FieldStyle::C, nullptr, "Gruix a mecanitzar, mm"},
};

const LabelRow kDistanceLabels[] = {
    {"Label67", {4200, 3255, 1470, 420}, "Dist. eina-punt fixació", Look::N, 9},
    {"Label68", {5670, 3255, 735, 210}, "L", Look::Y, 8.25},
    {"Label69", {5670, 3465, 735, 210}, "mm", Look::Y, 8.25},
};

const FieldRow kDistanceField[] = {
    {"x19", {6405, 3265, 735, 400}, FieldStyle::E, "Distància entre el punt de fixació de la peça i l'eina.",
     "Dist. eina-punt fixació, mm"},
};

} // namespace

General::General(QWidget *parent)
    : MainScreen(kSwitches, parent), m_thickness(std::make_unique<torn::ui::ThicknessDialogs>(this))
{
    addJobDialogs(*m_thickness);
    createThicknessCell();
    createDistanceCell();
    // Comes after both cells because the list names Command7 and x19, which those two calls
    // create.
    finish({"calcular", "x19", "x22", "x18", "x15", "x17", "x14", "x2", "x1", "x4", "x3", "x7", "x6", "x5", "x8",
            "x9", "Command5", "Command1", "Command2", "Command3", "Command6", "Command7", "x16", "Command4", "x13",
            "x12", "x11", "x10"});
}

// m_thickness is destroyed before the MainScreen base, so the dialogs go while the base they point
// to still exists.
General::~General() = default;

void General::createThicknessCell()
{
    addButtons(kThicknessButton);
    // Must follow addButtons, which makes the Command7 looked up here.
    connect(button("Command7"), &QPushButton::clicked, this, [this] { m_thickness->open(); });
    addLabels(kThicknessLabels);
    addFields(kThicknessField);
}

void General::createDistanceCell()
{
    addLabels(kDistanceLabels);
    addFields(kDistanceField);
}

} // namespace torn::facing
