#include "facing_program.h"

#include "facing_calculation.h"

namespace torn::facing {

namespace {

// The thickness and the inertia are computed by their dialogs.
constexpr torn::FieldInfo kOwnFields[] = {
    {"x20", torn::FieldGroup::Part, "", "an", "Gruix a mecanitzar", "mm"},
    {"x21", torn::FieldGroup::Part, "", "I", "Inèrcia", "mm⁴"},
    {"x22", torn::FieldGroup::Part, "220", "Cp", "Força de tall", "N/mm²"},
};
constexpr auto kFields = torn::withSharedFields(kOwnFields);

constexpr torn::ProgramInfo kProgram{"planor", kFields, false, &calcular, &torn::kFacing};

} // namespace

const torn::ProgramInfo &program() { return kProgram; }

} // namespace torn::facing
