#pragma once
// What a front-end needs to know of a program without its windows: its name, its main-screen fields
// with their start-up texts, names and units, the clamping choice, and its CÀLCUL.
#include "plan_record.h"
#include "ports.h"
#include "restrictions.h"
#include "state.h"
#include "variant.h"

#include <array>
#include <cstddef>
#include <iterator>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace torn {

using Calculation = void (*)(CalcState &, FieldsPort &, MessagePort &, ScreensPort &);

struct FieldInfo {
    const char *name;    // "x14"
    FieldGroup group;
    const char *startup; // the text the field shows at start-up ("" for empty)
    const char *symbol;  // "atmax", "BHN", … as the sheet names it
    const char *label;   // the cell's name on the main screen ("Duresa material")
    const char *unit;    // "mm", "mm/rev", "" …
};

// x1 … x19, the same in both programs: the restrictions (empty at start-up) and the part's material,
// deflections and distance to the clamping point, as the restriction and part tables give them.
inline constexpr auto kSharedFields = [] {
    std::array<FieldInfo, kRestrictionCount + std::size(kPartInputs)> all{};
    std::size_t i = 0;
    for (const RestrictionInfo &r : kRestrictionTable)
        all[i++] = {r.name, r.group, "", r.symbol, restrictionLabel(r), restrictionUnit(r)};
    for (const PartInputInfo &p : kPartInputs)
        all[i++] = {p.name, FieldGroup::Part, p.startup, p.symbol, p.label, p.unit};
    return all;
}();
inline constexpr std::size_t kSharedFieldCount = std::size(kSharedFields);

// A program's whole field list: the shared fields followed by its own inputs' (kGroovingInputs …).
template <std::size_t N>
constexpr std::array<FieldInfo, kSharedFieldCount + N> withSharedFields(const OwnInputInfo (&own)[N])
{
    std::array<FieldInfo, kSharedFieldCount + N> all{};
    for (std::size_t i = 0; i < kSharedFieldCount; ++i)
        all[i] = kSharedFields[i];
    for (std::size_t i = 0; i < N; ++i)
        all[kSharedFieldCount + i] = {own[i].name, FieldGroup::Part, own[i].startup, own[i].symbol, own[i].label,
                                      own[i].unit};
    return all;
}

struct ProgramInfo {
    const char *name;                  // "sulcam" / "planor"
    std::span<const FieldInfo> fields; // every main-screen field, restriction groups first
    Calculation calculation;
    const Variant *variant;
    bool hasClamping = variant->hasClampingChoice; // sulcam: its kClampingOptions, the first at start-up

    const FieldInfo *field(std::string_view name) const;
};

// The texts a job sets; fields it leaves out keep their start-up texts.
struct JobTexts {
    std::map<std::string, std::string, std::less<>> fields;
    std::string clamping; // "simple", "doble", or empty for the start-up choice
    // The dialogs' own fields, by dialog and field name ("Inercia" -> "Text1"); the calculation reads
    // none of them, the plan sheet shows where a dialog's result came from.
    std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>> dialogs;
};

// The main screen's fields as plain texts: a FieldsPort without widgets.
class TextFields : public FieldsPort {
public:
    // Reads through to `job` and `program`, which must outlive it.
    TextFields(const ProgramInfo &program, const JobTexts &job);
    std::string fieldText(std::string_view field) const override;
    void setFieldText(std::string_view field, const std::string &text) override;
    bool optionSelected(std::string_view option) const override;

private:
    const ProgramInfo &m_program;
    const JobTexts &m_job;
    // Only the texts the calculation rewrote: most jobs rewrite none, and nothing is copied for them.
    std::vector<std::pair<std::string, std::string>> m_rewritten;
};

// One CÀLCUL on a fresh start-up state with the job's texts, through the program's own calculation.
PlanRecord planJob(const ProgramInfo &program, const JobTexts &job);

} // namespace torn
