#include "grooving_program.h"

#include "grooving_calculation.h"

namespace torn::grooving {

namespace {

using G = torn::FieldGroup;

// The one place that holds the start-up texts: the main screen's field rows take theirs from here.
// The restriction fields start empty; the inertia is computed by its dialog.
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
    {"x20", G::Part, "3", "amplada", "Amplada eina", "mm"},
    {"x21", G::Part, "10", "an1", "Profunditat ranura", "mm"},
    {"x22", G::Part, "20", "an2", "Longitud ranura", "mm"},
    {"x23", G::Part, "", "I", "Inèrcia", "mm⁴"},
    {"x24", G::Part, "220", "Cp", "Força de tall", "N/mm²"},
};

constexpr torn::ProgramInfo kProgram{"sulcam", kFields, true, &calcular, &torn::kGrooving};

} // namespace

const torn::ProgramInfo &program() { return kProgram; }

} // namespace torn::grooving
