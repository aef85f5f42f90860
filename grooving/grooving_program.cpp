/*
 * Bundles the program's name, fields, calculation and groove settings into one compile-time
 * constant, handed out by reference.
 */
#include "grooving_program.h"

#include "grooving_calculation.h"

namespace torn::grooving {

namespace {

constexpr auto kFields = torn::withSharedFields(torn::kGroovingInputs);

constexpr torn::ProgramInfo kProgram{"sulcam", kFields, &calcular, &torn::kGrooving};

} // namespace

const torn::ProgramInfo &program() { return kProgram; }

} // namespace torn::grooving
