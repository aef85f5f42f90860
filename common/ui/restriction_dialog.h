#pragma once
// One of the four restriction dialogs: bounds on the depth of cut and the feed from one source,
// handed to the main screen's summary fields on acceptance.
#include "dialog_set.h"
#include "dialog_window.h"

#include <optional>
#include <string>
#include <vector>

class QLineEdit;

namespace torn::ui {

// One restriction of a dialog, as its layout table gives it.
struct RestrictionRow {
    const char *field;   // Text1 ... Text4
    const char *symbol;  // atmax, ...
    const char *caption; // exact caption text
    int captionLeft;
    int left, top;       // the field
    const char *unit;    // "mm" or "mm/rev"
    int unitLeft;
    const char *target;  // x1 ... x13 of the main screen
    bool upperBound;     // symbol ends in max
};

struct RestrictionLayout {
    const char *name;  // window objectName
    const char *title; // window title and band title
    int clientWidth, clientHeight;
    Twips bandTitle;
    std::vector<RestrictionRow> rows;
    int acceptLeft, acceptTop, cancelLeft, cancelTop;
    std::vector<const char *> focusOrder;
};

// The layout of a group's dialog, with the program's focus order for Altres.
RestrictionLayout restrictionLayout(RestrictionGroup group, const DialogSwitches &switches);

class RestrictionDialog : public DialogWindow {
public:
    RestrictionDialog(QWidget *mainScreen, RestrictionGroup group, DialogSwitches switches);

    void accept(); // Command1 "D'acord"

    const RestrictionLayout &layout() const { return m_layout; }
    RestrictionEntries entries() const;
    void setEntries(const RestrictionEntries &entries);

    // "Desa aquestes restriccions…": the fields pass D'acord's rule, then the saver gets a job with
    // the targets as acceptance would write them and this dialog's texts. Nothing on screen changes.
    void setPresetSaver(DialogSet::PresetSaver saver) { m_presetSaver = std::move(saver); }
    void savePreset();

private:
    // The rule of D'acord over the fields in table order, without touching any field.
    struct Evaluation {
        std::size_t passed = 0; // fields that passed before the first rejected one
        bool accepted = false;
        std::vector<std::optional<double>> values; // nullopt: an empty field, no restriction
        std::vector<std::optional<std::string>> rewritten;
    };
    Evaluation evaluate() const;
    double noBoundValue(std::size_t i) const;

    void createTitleBand();
    void createFields();
    void createButtons();
    void createContextMenu();
    void acceptWithNoBounds(const Evaluation &e);
    void acceptInTwoPasses(const Evaluation &e);
    QLineEdit *field(std::size_t i) const { return m_fields[i]; }
    QLineEdit *target(std::size_t i) const;
    void reject(std::size_t i);

    RestrictionLayout m_layout;
    DialogSwitches m_switches;
    std::vector<QLineEdit *> m_fields;
    std::vector<bool> m_written; // the target holds this field's value (two-pass acceptance)
    bool m_accepted = false;
    DialogSet::PresetSaver m_presetSaver;
};

} // namespace torn::ui
