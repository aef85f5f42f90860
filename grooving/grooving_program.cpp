#include "grooving_program.h"

#include "grooving_calculation.h"

namespace torn::grooving {

namespace {

// The groove and tool cells; the inertia is computed by its dialog.
constexpr torn::FieldInfo kOwnFields[] = {
    {"x20", torn::FieldGroup::Part, "3", "amplada", "Amplada eina", "mm"},
    {"x21", torn::FieldGroup::Part, "10", "an1", "Profunditat ranura", "mm"},
    {"x22", torn::FieldGroup::Part, "20", "an2", "Longitud ranura", "mm"},
    {"x23", torn::FieldGroup::Part, "", "I", "Inèrcia", "mm⁴"},
    {"x24", torn::FieldGroup::Part, "220", "Cp", "Força de tall", "N/mm²"},
};
constexpr auto kFields = torn::withSharedFields(kOwnFields);

constexpr torn::ProgramInfo kProgram{"sulcam", kFields, true, &calcular, &torn::kGrooving};

} // namespace

const torn::ProgramInfo &program() { return kProgram; }

} // namespace torn::grooving
