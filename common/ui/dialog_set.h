#pragma once
// The restriction dialogs and the inertia dialog of one main screen, created on first use.
#include "job_dialogs.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <vector>

class QWidget;

namespace torn::ui {

// What tells the two programs' dialogs apart.
struct DialogSwitches {
    bool noBoundValues;        // sulcam's acceptance: empty fields give 100000 / 1E-10 written in white; planor: the two-pass acceptance
    bool altresFromText2;      // sulcam's focus order of Altres starts at Text2
    const char *inertiaTarget; // the inertia's field: "x23" in sulcam, "x21" in planor
    static DialogSwitches sulcam();
    static DialogSwitches planor();
};

enum class RestrictionGroup { Tecnologiques, Maquina, Eina, Altres };
inline constexpr RestrictionGroup kRestrictionGroups[] = {RestrictionGroup::Tecnologiques, RestrictionGroup::Maquina,
                                                         RestrictionGroup::Eina, RestrictionGroup::Altres};

// A restriction dialog's own fields and what its acceptances leave behind.
struct RestrictionEntries {
    QStringList texts;         // Text1 …
    std::vector<bool> written; // the target holds this field's value (planor's two-pass acceptance)
    bool accepted = false;     // the main screen shows what this dialog's acceptance wrote
};

// The inertia dialog's chosen section (0 for Option1 …) and the texts of Text1 … Text8.
struct InertiaEntries {
    int option = 0;
    QStringList texts = QStringList(8);
};

class RestrictionDialog;
class InertiaDialog;

class DialogSet : public JobDialogs {
public:
    DialogSet(QWidget *mainScreen, DialogSwitches switches);
    ~DialogSet() override; // deletes the dialogs it created
    DialogSet(const DialogSet &) = delete;
    DialogSet &operator=(const DialogSet &) = delete;

    // Creates the dialog on first use (centred), shows it, then hides the main screen.
    void openRestrictions(RestrictionGroup g);
    void openInertia();
    QWidget *restrictionDialog(RestrictionGroup g) const; // nullptr before first use
    QWidget *inertiaDialog() const;                      // nullptr before first use

    // The dialogs' own fields, whether or not the dialog exists yet.
    RestrictionEntries restrictionEntries(RestrictionGroup g) const;
    void setRestrictionEntries(RestrictionGroup g, const RestrictionEntries &entries);
    // Fills the group's dialog with these texts by symbol ("akmax"; the others keep theirs) and
    // accepts it, as a person pressing D'acord would; the library's «Aplica».
    void acceptRestrictions(RestrictionGroup g, const std::map<QString, QString> &bySymbol);
    InertiaEntries inertiaEntries() const;
    void setInertiaEntries(const InertiaEntries &entries);

    void collectJob(torn::jobs::Job &job) const override;
    void applyJob(const torn::jobs::Job &job, bool whole) override;
    void setWatcher(std::function<void(QWidget *window)> watcher) override;

    // "Desa aquestes restriccions…" of a restriction dialog: the job that holds its restrictions.
    using PresetSaver = std::function<void(QWidget *dialog, const torn::jobs::Job &preset)>;
    void setPresetSaver(PresetSaver saver);

private:
    RestrictionDialog *createRestrictions(RestrictionGroup g);
    InertiaDialog *createInertia();

    QWidget *m_main;
    DialogSwitches m_switches;
    RestrictionDialog *m_restrictions[4] = {};
    InertiaDialog *m_inertia = nullptr;
    RestrictionEntries m_pendingRestrictions[4];
    InertiaEntries m_pendingInertia;
    std::function<void(QWidget *)> m_watcher;
    PresetSaver m_presetSaver;
};

} // namespace torn::ui
