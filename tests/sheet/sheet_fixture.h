#pragma once
// The sheet's tests: both programs' descriptions and the worked example as a sheet.
#include "facing_program.h"
#include "grooving_program.h"
#include "program.h"
#include "sheet.h"
#include "worked_example.h"

#include <QDateTime>

namespace torn::testing {

// The programs' own descriptions: the sheet names every field as the main screen does.
inline const ProgramInfo &kGroovingProgram = grooving::program();
inline const ProgramInfo &kFacingProgram = facing::program();

// The worked example as a person typed it; the rest is the start-up text.
inline JobTexts workedExample()
{
    JobTexts t;
    for (const auto &[field, text] : groovingWorkedTyped())
        t.fields.emplace(field, text);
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
