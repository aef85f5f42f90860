#pragma once
// What `--plan` writes for each job: the plan sheet's text for a person, or one JSON line for a
// program; and, for --sheet, one page of the PDF. Memory stays flat: each job is written as soon as
// it is planned. Every write is checked; after the first that fails nothing more is written.
#include "job_library.h"
#include "plan_record.h"
#include "program.h"
#include "sheet.h"
#include "compare.h"
#include "staircase.h"
#include "window_module.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace torn::cli {

class PlanOutput {
public:
    enum class Format { text, json };
    // `sheets`, when not null, receives a page for each job that could be read.
    PlanOutput(const ProgramInfo &program, Format format, QDateTime when, QString version, module::SheetWriter *sheets);
    ~PlanOutput();
    // Each plan and diagnostic also gets what would change it (what_if.h).
    void setWhatIf(bool on) { m_whatIf = on; }
    // Each plan and diagnostic also gets the staircase of `field` (staircase.h), over `range` when given.
    void setStaircase(std::string field, std::optional<whatif::StaircaseRange> range)
    {
        m_staircase = std::move(field);
        m_range = std::move(range);
    }

    // One job that could be read, planned from a fresh start-up state.
    // `library`, when given, says what each group the job copied from the library is now.
    void planned(const QString &jobName, const JobTexts &texts,
                 const std::vector<library::GroupReport> *library = nullptr);
    // One job that could not be read; the others are still planned.
    void error(const QString &jobName, const QString &message);
    // Writes what is left; the exit status of the jobs so far (0 plans, 1 diagnostic or message, 2 error).
    int finish();
    // Writes out what the finished jobs printed: before input that may keep us waiting.
    void flush();

    // A write to standard output or to the PDF failed; failure() says which and why, in Catalan. The
    // batch stops there; what the finished jobs printed is still written, if standard output can be.
    bool failed() const { return !m_failure.isEmpty(); }
    const QString &failure() const { return m_failure; }
    // The PDF could not be written; the batch goes on to standard output, and the sheets' writer says why.
    bool sheetFailed() const { return m_sheetFailed; }

private:
    void write(const QString &jobName, const JobTexts &texts, const PlanRecord &record,
               const std::vector<library::GroupReport> *library = nullptr);

    const ProgramInfo &m_program;
    Format m_format;
    QDateTime m_when;
    QString m_version;
    module::SheetWriter *m_sheets;
    int m_status = 0;
    std::string m_buffer;
    QString m_failure;
    bool m_outputFailed = false;
    bool m_sheetFailed = false;
    bool m_first = true;
    bool m_whatIf = false;
    std::string m_staircase; // empty: none
    std::optional<whatif::StaircaseRange> m_range;
};

// One job's JSON object, without the line's end (exposed for the tests).
void appendJson(std::string &out, const std::string &jobName, const ProgramInfo &program, const PlanRecord &record);
// `"staircase": {…}` into the job's object, which `out` ends with.
void appendStaircase(std::string &out, const whatif::Staircase &s);
// The «ESCALA DE PASSADES» block of the text.
std::string staircaseText(const ProgramInfo &program, const whatif::Staircase &s);

// --compare: the side-by-side of two jobs as text, or as one JSON line.
std::string compareText(const ProgramInfo &program, const std::string &nameA, const std::string &nameB,
                        const whatif::Comparison &c);
std::string compareJson(const ProgramInfo &program, const std::string &nameA, const std::string &nameB,
                        const whatif::Comparison &c);

// The JSON member of a job's groups from the library, and their lines in the text (exposed for the tests).
void appendLibraryJson(std::string &out, const std::vector<library::GroupReport> &groups);
std::string libraryText(const std::vector<library::GroupReport> &groups);

} // namespace torn::cli
