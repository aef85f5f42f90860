#pragma once
// The sheet's tests: both programs' descriptions and the worked example as a sheet.
#include "facing_program.h"
#include "grooving_program.h"
#include "program.h"
#include "sheet.h"

#include <QDateTime>

namespace torn::testing {

// The programs' own descriptions: the sheet names every field as the main screen does.
inline const ProgramInfo &kGroovingProgram = grooving::program();
inline const ProgramInfo &kFacingProgram = facing::program();

// The worked example: Tecnologiques accepted with only atmin 0.2, Eina with akmax 5 and fkmax 0.3, I = 1000.
inline JobTexts workedExample()
{
    JobTexts t;
    t.fields = {{"x1", "100000"}, {"x2", "0,2"}, {"x3", "100000"}, {"x4", "1E-10"},
                {"x8", "5"},      {"x9", "0,3"}, {"x23", "1000"}};
    return t;
}

inline sheet::SheetJob sheetJob(const JobTexts &texts, const QString &name = QStringLiteral("ranura.sulcam"),
                                const ProgramInfo &program = kGroovingProgram)
{
    sheet::SheetJob job;
    job.program = &program;
    job.jobName = name;
    job.texts = texts;
    job.record = planJob(program, texts);
    job.when = QDateTime(QDate(2024, 3, 5), QTime(9, 7), Qt::UTC);
    job.version = QStringLiteral("1.0");
    return job;
}

} // namespace torn::testing
