#pragma once
// What a front-end needs to know of a program without its windows: its name, its main-screen fields
// with their start-up texts, names and units, the clamping choice, and its CÀLCUL.
#include "plan_record.h"
#include "ports.h"
#include "state.h"
#include "variant.h"

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace torn {

using Calculation = void (*)(CalcState &, FieldsPort &, MessagePort &, ScreensPort &);

// Where a field sits on the main screen: one of the four restriction groups, or the part's band.
enum class FieldGroup { Tecnologiques, Maquina, Eina, Altres, Part };

struct FieldInfo {
    const char *name;    // "x14"
    FieldGroup group;
    const char *startup; // the text the field shows at start-up ("" for empty)
    const char *symbol;  // "atmax", "BHN", … as the sheet names it
    const char *label;   // the cell's name on the main screen ("Duresa material")
    const char *unit;    // "mm", "mm/rev", "" …
};

struct ProgramInfo {
    const char *name;                  // "sulcam" / "planor"
    std::span<const FieldInfo> fields; // every main-screen field, restriction groups first
    bool hasClamping;                  // sulcam: x25 "simple" / x26 "doble", x25 at start-up
    Calculation calculation;
    const Variant *variant;

    const FieldInfo *field(std::string_view name) const;
};

// The texts a job sets; fields it leaves out keep their start-up texts.
struct JobTexts {
    std::map<std::string, std::string, std::less<>> fields;
    std::string clamping; // "simple", "doble", or empty for the start-up choice
};

// The main screen's fields as plain texts: a FieldsPort without widgets.
class TextFields : public FieldsPort {
public:
    TextFields(const ProgramInfo &program, const JobTexts &job);
    std::string fieldText(std::string_view field) const override;
    void setFieldText(std::string_view field, const std::string &text) override;
    bool optionSelected(std::string_view option) const override;

private:
    std::string *find(std::string_view field);

    // A flat list in the program's order: one allocation per job instead of one per field.
    std::vector<std::pair<std::string, std::string>> m_texts;
    std::string m_clamping;
};

// One CÀLCUL on a fresh start-up state with the job's texts, through the program's own calculation.
PlanRecord planJob(const ProgramInfo &program, const JobTexts &job);

} // namespace torn
