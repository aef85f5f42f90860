#pragma once
// The restriction dialogs and the inertia dialog of one main screen, created on first use.
class QWidget;

namespace torn::ui {

// What tells the two programs' dialogs apart.
struct DialogSwitches {
    bool noBoundValues;        // sulcam's acceptance: empty fields give 100000 / 1E-10 written in white; planor: the two-pass acceptance
    bool altresFromText2;      // sulcam's focus order of Altres starts at Text2
    const char *inertiaTarget; // "x23" in sulcam, "x21" in planor
    static DialogSwitches sulcam();
    static DialogSwitches planor();
};

enum class RestrictionGroup { Tecnologiques, Maquina, Eina, Altres };

class RestrictionDialog;
class InertiaDialog;

class DialogSet {
public:
    DialogSet(QWidget *mainScreen, DialogSwitches switches);
    ~DialogSet(); // deletes the dialogs it created
    DialogSet(const DialogSet &) = delete;
    DialogSet &operator=(const DialogSet &) = delete;

    // Creates the dialog on first use (centred), shows it, then hides the main screen.
    void openRestrictions(RestrictionGroup g);
    void openInertia();
    QWidget *restrictionDialog(RestrictionGroup g) const; // nullptr before first use
    QWidget *inertiaDialog() const;                      // nullptr before first use

private:
    QWidget *m_main;
    DialogSwitches m_switches;
    RestrictionDialog *m_restrictions[4] = {};
    InertiaDialog *m_inertia = nullptr;
};

} // namespace torn::ui
