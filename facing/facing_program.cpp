/*
 * Binds the facing input fields, calculation and variant into one constant record that callers get
 * by reference.
 */
#include "facing_program.h"

#include "facing_calculation.h"

namespace torn::facing {

namespace {

constexpr auto kFields = torn::withSharedFields(torn::kFacingInputs);

constexpr torn::ProgramInfo kProgram{"planor", kFields, &calcular, &torn::kFacing};

} // namespace

const torn::ProgramInfo &program() { return kProgram; }

} // namespace torn::facing
