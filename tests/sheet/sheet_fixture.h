#pragma once
// A program description for the sheet's tests: the grooving program's main-screen fields with their
// symbols, names, units and start-up texts, and its CÀLCUL.
#include "grooving_calculation.h"
#include "program.h"
#include "sheet.h"

#include <QDateTime>

namespace torn::testing {

inline constexpr FieldInfo kGroovingFields[] = {
    {"x1", FieldGroup::Tecnologiques, "", "atmax", "atmax", "mm"},
    {"x2", FieldGroup::Tecnologiques, "", "atmin", "atmin", "mm"},
    {"x3", FieldGroup::Tecnologiques, "", "ftmax", "ftmax", "mm/rev"},
    {"x4", FieldGroup::Tecnologiques, "", "ftmin", "ftmin", "mm/rev"},
    {"x5", FieldGroup::Maquina, "", "avmax", "avmax", "mm"},
    {"x6", FieldGroup::Maquina, "", "avmin", "avmin", "mm"},
    {"x7", FieldGroup::Maquina, "", "fvmin", "fvmin", "mm/rev"},
    {"x8", FieldGroup::Eina, "", "akmax", "akmax", "mm"},
    {"x9", FieldGroup::Eina, "", "fkmax", "fkmax", "mm/rev"},
    {"x10", FieldGroup::Altres, "", "aumax", "aumax", "mm"},
    {"x11", FieldGroup::Altres, "", "aumin", "aumin", "mm"},
    {"x12", FieldGroup::Altres, "", "fumax", "fumax", "mm/rev"},
    {"x13", FieldGroup::Altres, "", "fumin", "fumin", "mm/rev"},
    {"x14", FieldGroup::Part, "180", "BHN", "Duresa material", ""},
    {"x17", FieldGroup::Part, "0.8", "Ra", "Rug. superficial", "μm"},
    {"x15", FieldGroup::Part, "0.016", "δacabat", "Deflexió acabat", "mm"},
    {"x18", FieldGroup::Part, "0.1", "δdesbast", "Deflexió desbast", "mm"},
    {"x16", FieldGroup::Part, "210000", "E", "Mòdul de Young", "N/mm²"},
    {"x19", FieldGroup::Part, "28", "L", "Dist. eina-punt fixació", "mm"},
    {"x20", FieldGroup::Part, "3", "amplada", "Amplada eina", "mm"},
    {"x21", FieldGroup::Part, "10", "an1", "Profunditat ranura", "mm"},
    {"x22", FieldGroup::Part, "20", "an2", "Longitud ranura", "mm"},
    {"x23", FieldGroup::Part, "", "I", "Inèrcia", "mm4"},
    {"x24", FieldGroup::Part, "220", "Cp", "Força de tall", "N/mm²"},
};

inline const ProgramInfo kGroovingProgram{"sulcam", kGroovingFields, true, &grooving::calcular, &kGrooving};

// The worked example: Tecnologiques accepted with only atmin 0.2, Eina with akmax 5 and fkmax 0.3, I = 1000.
inline JobTexts workedExample()
{
    JobTexts t;
    t.fields = {{"x1", "100000"}, {"x2", "0,2"}, {"x3", "100000"}, {"x4", "1E-10"},
                {"x8", "5"},      {"x9", "0,3"}, {"x23", "1000"}};
    return t;
}

inline sheet::SheetJob sheetJob(const JobTexts &texts, const QString &name = QStringLiteral("ranura.sulcam"))
{
    sheet::SheetJob job;
    job.program = &kGroovingProgram;
    job.jobName = name;
    job.texts = texts;
    job.record = planJob(kGroovingProgram, texts);
    job.when = QDateTime(QDate(2024, 3, 5), QTime(9, 7), Qt::UTC);
    job.version = QStringLiteral("1.0");
    return job;
}

} // namespace torn::testing
