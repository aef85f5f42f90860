#pragma once
// What `--plan` writes for each job: the plan sheet's text for a person, or one JSON line for a
// program; and, for --sheet, the jobs kept for the PDF. Memory stays flat otherwise: each job is
// written as soon as it is planned.
#include "plan_record.h"
#include "program.h"
#include "sheet.h"

#include <QDateTime>
#include <QString>

#include <string>
#include <vector>

namespace torn::cli {

class PlanOutput {
public:
    enum class Format { text, json };
    PlanOutput(const ProgramInfo &program, Format format, QDateTime when, QString version, bool keepSheets);
    ~PlanOutput();
    // Each plan and diagnostic also gets what would change it (what_if.h).
    void setWhatIf(bool on) { m_whatIf = on; }

    // One job that could be read, planned from a fresh start-up state.
    void planned(const QString &jobName, const JobTexts &texts);
    // One job that could not be read; the others are still planned.
    void error(const QString &jobName, const QString &message);
    // Writes what is left; the exit status of the jobs so far (0 plans, 1 diagnostic or message, 2 error).
    int finish();

    const std::vector<sheet::SheetJob> &sheets() const { return m_sheets; }

private:
    void write(const QString &jobName, const JobTexts &texts, const PlanRecord &record);
    void flush();

    const ProgramInfo &m_program;
    Format m_format;
    QDateTime m_when;
    QString m_version;
    bool m_keepSheets;
    int m_status = 0;
    std::string m_buffer;
    std::vector<sheet::SheetJob> m_sheets;
    bool m_first = true;
    bool m_whatIf = false;
};

// One job's JSON object, without the line's end (exposed for the tests).
void appendJson(std::string &out, const std::string &jobName, const ProgramInfo &program, const PlanRecord &record);

} // namespace torn::cli
