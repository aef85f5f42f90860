#include "plan_output.h"

#include "sheet.h"
#include "sheet_model.h"
#include "system_io.h"
#include "what_if.h"
#include "what_if_text.h"

#include <charconv>
#include <cmath>

namespace torn::cli {

namespace {

// A job's name and its refusal quote a file's name, which may hold anything but '/' and NUL.
constexpr qsizetype kMaxJobName = 120, kMaxMessage = 2000;

void appendString(std::string &out, std::string_view s)
{
    out += '"';
    std::size_t run = 0; // start of the characters not yet written, which need no escape
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        out.append(s.data() + run, i - run);
        run = i + 1;
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        default: {
            static const char hex[] = "0123456789abcdef";
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
        }
    }
    out.append(s.data() + run, s.size() - run);
    out += '"';
}

void appendStringOrNull(std::string &out, const std::string &s)
{
    if (s.empty())
        out += "null";
    else
        appendString(out, s);
}

// The shortest text that reads back as the same double; JSON has no infinities.
void appendNumber(std::string &out, std::optional<double> value)
{
    if (!value || !std::isfinite(*value)) {
        out += "null";
        return;
    }
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, *value).ptr;
    out.append(buffer, end);
}

void appendInt(std::string &out, int n)
{
    char buffer[16];
    out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, n).ptr);
}

// `"what_if": {…}` into the job's object, which `out` ends with.
void appendWhatIf(std::string &out, const whatif::Answers &a)
{
    auto list = [&out](const char *key, const std::vector<whatif::Suggestion> &items, bool screen) {
        out += '"';
        out += key;
        out += "\": [";
        const char *separator = "";
        for (const whatif::Suggestion &s : items) {
            out += separator;
            out += "{\"field\": ";
            appendString(out, s.field);
            out += ", \"name\": ";
            appendString(out, s.name);
            out += ", \"from\": ";
            appendString(out, s.from);
            out += ", \"to\": ";
            appendString(out, s.to);
            out += ", \"passes\": ";
            out += std::to_string(s.passes);
            if (screen) {
                out += ", \"screen\": ";
                appendString(out, s.screen);
            }
            out += '}';
            separator = ", ";
        }
        out += ']';
    };
    out.pop_back();
    out += ", \"what_if\": {";
    if (a.plan) {
        list("save_pass", a.savePass, false);
        out += ", ";
        list("slack", a.slack, false);
    } else {
        list("feasible", a.feasible, true);
    }
    out += "}}";
}

} // namespace

void appendJson(std::string &out, const std::string &jobName, const ProgramInfo &program, const PlanRecord &record)
{
    out += "{\"job\": ";
    appendString(out, jobName);
    out += ", \"program\": ";
    appendString(out, program.name);
    out += ", \"outcome\": ";
    appendString(out, outcomeName(record.outcome));
    out += ", \"screen\": ";
    appendStringOrNull(out, record.screen ? screenName(*record.screen) : std::string());
    out += ", \"captions\": {";
    const char *separator = "";
    for (const CaptionRecord &c : record.captions) {
        out += separator;
        appendString(out, c.control);
        out += ": ";
        appendString(out, c.text);
        separator = ", ";
    }
    out += "}, \"diagnostic\": ";
    appendStringOrNull(out, record.diagnostic);
    out += ", \"message\": ";
    appendStringOrNull(out, record.message);
    out += ", \"field\": ";
    appendStringOrNull(out, record.field);
    out += ", \"bounds\": {";
    separator = "";
    for (const BoundRecord &b : record.bounds) {
        out += separator;
        appendString(out, b.name);
        out += ": {\"value\": ";
        appendNumber(out, b.value);
        out += ", \"source\": ";
        appendString(out, b.source);
        out += ", \"fields\": [";
        for (std::size_t i = 0; i < b.fields.size(); ++i) {
            if (i)
                out += ", ";
            appendString(out, b.fields[i]);
        }
        out += "], \"rows\": [";
        for (std::size_t i = 0; i < b.rows.size(); ++i) {
            if (i)
                out += ", ";
            appendInt(out, b.rows[i]);
        }
        out += "]}";
        separator = ", ";
    }
    out += "}, \"passes\": [";
    separator = "";
    for (const PassRow &row : passRows(record, *program.variant)) {
        out += separator;
        out += "{\"kind\": ";
        appendString(out, planRowName(row.kind));
        out += ", \"count\": ";
        appendInt(out, row.count);
        out += ", \"depth\": ";
        appendNumber(out, row.depth ? row.depth->value : std::nullopt);
        out += ", \"feed\": ";
        appendNumber(out, row.feed ? row.feed->value : std::nullopt);
        out += ", \"depth_why\": ";
        appendStringOrNull(out, row.depth ? row.depth->why : std::string());
        out += ", \"feed_why\": ";
        appendStringOrNull(out, row.feed ? row.feed->why : std::string());
        out += ", \"count_why\": ";
        appendStringOrNull(out, sheet::countWhy(row));
        out += '}';
        separator = ", ";
    }
    out += "], \"warnings\": [";
    separator = "";
    for (const std::string &w : record.warnings) {
        out += separator;
        appendString(out, w);
        separator = ", ";
    }
    out += "]}";
}

void appendLibraryJson(std::string &out, const std::vector<library::GroupReport> &groups)
{
    out += '{';
    const char *separator = "";
    for (const library::GroupReport &g : groups) {
        out += separator;
        separator = ", ";
        appendString(out, library::kindKey(g.kind));
        out += ": {\"id\": ";
        appendString(out, g.ref.id.toStdString());
        out += ", \"name\": ";
        appendString(out, g.ref.name.toStdString());
        out += ", \"found\": ";
        out += !g.found ? "null" : *g.found ? "true" : "false";
        out += ", \"stale\": [";
        for (qsizetype i = 0; i < g.staleFields.size(); ++i) {
            if (i)
                out += ", ";
            appendString(out, g.staleFields[i].toStdString());
        }
        out += "]}";
    }
    out += '}';
}

std::string libraryText(const std::vector<library::GroupReport> &groups)
{
    QString text = QStringLiteral("\nBIBLIOTECA\n");
    for (const library::GroupReport &g : groups) {
        const QString where = !g.found    ? QStringLiteral("biblioteca, que no s'ha pogut llegir")
                              : *g.found ? QStringLiteral("biblioteca")
                                         : QStringLiteral("ja no és a la biblioteca");
        text += QStringLiteral("  %1: %2 (%3)").arg(library::kindTitle(g.kind), sheet::detail::printable(g.ref.name, kMaxJobName), where);
        if (!g.staleSymbols.isEmpty())
            text += QStringLiteral(", desactualitzada: ") + g.staleSymbols.join(QStringLiteral(", "));
        text += QLatin1Char('\n');
    }
    return text.toStdString();
}

PlanOutput::PlanOutput(const ProgramInfo &program, Format format, QDateTime when, QString version,
                       module::SheetWriter *sheets)
    : m_program(program), m_format(format), m_when(std::move(when)), m_version(std::move(version)), m_sheets(sheets)
{
    m_buffer.reserve(1 << 17);
}

PlanOutput::~PlanOutput() { flush(); }

void PlanOutput::planned(const QString &jobName, const JobTexts &texts, const std::vector<library::GroupReport> *library)
{
    const PlanRecord record = planJob(m_program, texts);
    if (record.outcome != Outcome::plan)
        m_status = std::max(m_status, 1);
    write(jobName, texts, record, library && !library->empty() ? library : nullptr);
}

void PlanOutput::error(const QString &jobName, const QString &message)
{
    PlanRecord record;
    record.outcome = Outcome::error;
    record.message = message.toStdString();
    m_status = 2;
    write(jobName, {}, record);
}

void PlanOutput::write(const QString &jobName, const JobTexts &texts, const PlanRecord &record,
                       const std::vector<library::GroupReport> *library)
{
    std::optional<whatif::Answers> whatIf;
    if (m_whatIf && (record.outcome == Outcome::plan || record.outcome == Outcome::diagnostic))
        whatIf = whatif::whatIf(m_program, texts, record);
    if (m_format == Format::json) {
        appendJson(m_buffer, jobName.toStdString(), m_program, record);
        if (whatIf)
            appendWhatIf(m_buffer, *whatIf);
        if (library) {
            m_buffer.pop_back();
            m_buffer += ", \"library\": ";
            appendLibraryJson(m_buffer, *library);
            m_buffer += '}';
        }
        m_buffer += '\n';
    } else {
        if (!m_first)
            m_buffer += '\n';
        // A job that could not be read has no inputs to show: a sheet of start-up texts would mislead.
        if (record.outcome == Outcome::error)
            m_buffer += QStringLiteral("Feina:        %1\nNO S'HA POGUT LLEGIR\n  %2\n")
                            .arg(sheet::detail::printable(jobName, kMaxJobName),
                                 sheet::detail::printable(QString::fromStdString(record.message), kMaxMessage))
                            .toStdString();
        else
            m_buffer += sheet::sheetText({&m_program, jobName, texts, record, m_when, m_version}).toStdString();
        if (library)
            m_buffer += libraryText(*library);
        if (whatIf)
            m_buffer += whatif::textBlock(m_program, *whatIf);
    }
    m_first = false;
    if (m_sheets && record.outcome != Outcome::error && !failed() && !m_sheetFailed) {
        sheet::SheetJob job{&m_program, jobName, texts, record, m_when, m_version};
        if (whatIf)
            job.whatIf = sheet::whatIfLists(m_program, *whatIf);
        m_sheetFailed = !m_sheets->add(job);
    }
    if (m_buffer.size() >= (1 << 16))
        flush();
}

void PlanOutput::flush()
{
    if (!m_buffer.empty() && !m_outputFailed)
        if (const int error = writeAll(1, m_buffer.data(), m_buffer.size())) {
            m_outputFailed = true;
            if (!failed())
                m_failure = QStringLiteral("No s'ha pogut escriure la sortida estàndard: %1.").arg(systemReason(error));
        }
    m_buffer.clear();
}

int PlanOutput::finish()
{
    flush();
    return m_status;
}

} // namespace torn::cli
