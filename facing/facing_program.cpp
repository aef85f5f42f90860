#include "facing_program.h"

#include "facing_calculation.h"

namespace torn::facing {

namespace {

using G = torn::FieldGroup;

// The one place that holds the start-up texts: the main screen's field rows take theirs from here.
// The restriction fields start empty; the thickness and the inertia are computed by their dialogs.
constexpr torn::FieldInfo kFields[] = {
    {"x1", G::Tecnologiques, "", "atmax", "Profunditat de passada màxima", "mm"},
    {"x2", G::Tecnologiques, "", "atmin", "Profunditat de passada mínima", "mm"},
    {"x3", G::Tecnologiques, "", "ftmax", "Velocitat d'avanç màxima", "mm/rev"},
    {"x4", G::Tecnologiques, "", "ftmin", "Velocitat d'avanç mínima", "mm/rev"},
    {"x5", G::Maquina, "", "avmax", "Profunditat de passada màxima", "mm"},
    {"x6", G::Maquina, "", "avmin", "Profunditat de passada mínima", "mm"},
    {"x7", G::Maquina, "", "fvmin", "Velocitat d'avanç mínima", "mm/rev"},
    {"x8", G::Eina, "", "akmax", "Profunditat de passada màxima", "mm"},
    {"x9", G::Eina, "", "fkmax", "Velocitat d'avanç màxima", "mm/rev"},
    {"x10", G::Altres, "", "aumax", "Profunditat de passada màxima", "mm"},
    {"x11", G::Altres, "", "aumin", "Profunditat de passada mínima", "mm"},
    {"x12", G::Altres, "", "fumax", "Velocitat d'avanç màxima", "mm/rev"},
    {"x13", G::Altres, "", "fumin", "Velocitat d'avanç mínima", "mm/rev"},
    {"x14", G::Part, "180", "BHN", "Duresa material", ""},
    {"x15", G::Part, "0.016", "δfinish", "Deflexió acabat", "mm"},
    {"x16", G::Part, "210000", "E", "Mòdul de Young", "N/mm²"},
    {"x17", G::Part, "0.8", "Ra", "Rug. superficial", "μm"},
    {"x18", G::Part, "0.1", "δrough", "Deflexió desbast", "mm"},
    {"x19", G::Part, "28", "L", "Dist. eina-punt fixació", "mm"},
    {"x20", G::Part, "", "an", "Gruix a mecanitzar", "mm"},
    {"x21", G::Part, "", "I", "Inèrcia", "mm⁴"},
    {"x22", G::Part, "220", "Cp", "Força de tall", "N/mm²"},
};

constexpr torn::ProgramInfo kProgram{"planor", kFields, false, &calcular, &torn::kFacing};

} // namespace

const torn::ProgramInfo &program() { return kProgram; }

} // namespace torn::facing
