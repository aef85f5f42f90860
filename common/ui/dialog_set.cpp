#include "dialog_set.h"

#include "flow.h"
#include "inertia_dialog.h"
#include "restriction_dialog.h"

namespace torn::ui {

DialogSwitches DialogSwitches::sulcam() { return {true, true, "x23"}; }
DialogSwitches DialogSwitches::planor() { return {false, false, "x21"}; }

DialogSet::DialogSet(QWidget *mainScreen, DialogSwitches switches) : m_main(mainScreen), m_switches(switches) {}

DialogSet::~DialogSet()
{
    for (auto *d : m_restrictions)
        delete d;
    delete m_inertia;
}

void DialogSet::openRestrictions(RestrictionGroup g)
{
    auto &dialog = m_restrictions[static_cast<int>(g)];
    if (!dialog) {
        dialog = new RestrictionDialog(m_main, g, m_switches);
        centreOnScreen(dialog);
    }
    switchTo(dialog, m_main);
}

void DialogSet::openInertia()
{
    if (!m_inertia) {
        m_inertia = new InertiaDialog(m_main, m_switches.inertiaTarget);
        centreOnScreen(m_inertia);
    }
    switchTo(m_inertia, m_main);
}

QWidget *DialogSet::restrictionDialog(RestrictionGroup g) const
{
    return m_restrictions[static_cast<int>(g)];
}

QWidget *DialogSet::inertiaDialog() const { return m_inertia; }

} // namespace torn::ui
