/*
 * Turns planning results into Catalan text or JSON, and collects a batch of them for standard
 * output. Each job enters through planned() or error(), which set the exit status and hand a
 * record to write(); that renders it into one shared buffer, optionally sends a page to the PDF
 * writer, and lets flush() empty the buffer once it is large enough. The JSON helpers append to a
 * string the caller owns, and those that add a member to a finished job first remove its closing
 * brace, so they must run right after appendJson() and before the line's end. The comparison
 * functions stand apart: they return a complete string and touch no batch state.
 */
#include "plan_output.h"

#include "sheet.h"
#include "sheet_model.h"
#include "notation.h"
#include "restrictions.h"
#include "system_io.h"
#include "what_if.h"
#include "what_if_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace torn::cli {

namespace {

// A job's name and its refusal quote a file's name, which may hold anything but '/' and NUL.
constexpr qsizetype kMaxJobName = 120, kMaxMessage = 2000;

// Copies stretches of harmless characters in one go and stops only at those JSON must escape. For
// a"b the quote at index 1 writes out a, then the escaped quote, and moves `run` to 2; the append
// after the loop adds b.
void appendString(std::string &out, std::string_view s)
{
    out += '"';
    std::size_t run = 0; // start of the characters not yet written, which need no escape
    for (std::size_t i = 0; i < s.size(); ++i) {
        // The cast matters where char is signed: a UTF-8 byte of 0x80 or more would compare as
        // negative, below 0x20, and be escaped as a control character. As unsigned it passes
        // through unchanged.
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

// An empty string stands for "none" in the records, so a reader of the JSON sees null and never an
// empty string in these members.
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
    // A missing value, an infinity and a NaN all become null, because to_chars would write words
    // such as inf, which no JSON parser accepts.
    if (!value || !std::isfinite(*value)) {
        out += "null";
        return;
    }
    // The longest shortest-form double takes 24 characters, for example -2.2250738585072014e-308,
    // so the result of to_chars needs no error check. It also ignores the locale, which keeps the
    // decimal point a point.
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, *value).ptr;
    out.append(buffer, end);
}

void appendInt(std::string &out, int n)
{
    // The longest int, -2147483648, takes 11 characters, so 16 always suffice.
    char buffer[16];
    out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, n).ptr);
}

// `"what_if": {…}` into the job's object, which `out` ends with.
void appendWhatIf(std::string &out, const whatif::Answers &a)
{
    // Writes one named array of suggestions. `screen` adds the member naming the screen, which
    // only the "feasible" list carries.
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
    // Removes the job's closing brace so that the new member lands inside the object; the two
    // braces at the end close what_if and then the job again. On a string that does not end with
    // the job's brace this would cut off something else.
    out.pop_back();
    out += ", \"what_if\": {";
    // A job with a plan gets the two lists about changing its passes; one without gets the list of
    // changes that would make it feasible. A reader can therefore tell the cases apart by the
    // keys.
    if (a.plan) {
        list("save_pass", a.savePass, false);
        out += ", ";
        list("slack", a.slack, false);
    } else {
        list("feasible", a.feasible, true);
    }
    out += "}}";
}

// Characters, not bytes: the texts are UTF-8.
std::size_t width(std::string_view s)
{
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted. "−1" takes four
    // bytes, as the minus sign alone has three, but its width is 2; counting bytes would push
    // table columns out of line.
    return std::size_t(std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Fills with spaces up to `n` characters and never shortens: a text already that wide comes back
// as it was.
std::string padded(std::string s, std::size_t n)
{
    const std::size_t w = width(s);
    if (w < n)
        s.append(n - w, ' ');
    return s;
}

// The value's name as the plan sheet gives it: a restriction with its group ("akmax (eina)").
std::string valueName(const ProgramInfo &program, const std::string &field, const std::string &name)
{
    // "clamping" is not looked up among the program's fields, and a field the program does not
    // know gives null; both keep the bare name, as does a field of the Part group.
    const FieldInfo *f = field == "clamping" ? nullptr : program.field(field);
    if (!f || f->group == FieldGroup::Part)
        return name;
    return name + " (" + groupWords(f->group) + ")";
}

// What a step gives, in words: "4 passades", "cap pla: diagnòstic q1c", "cap pla: un missatge".
std::string stepWords(const whatif::StaircaseStep &step)
{
    // The order decides: a pass count wins, then a diagnostic, and whatever is left ended in a
    // message.
    if (step.passes)
        return passesPhrase(*step.passes);
    if (step.diagnostic)
        return "cap pla: diagnòstic " + step.diagnosticName;
    return "cap pla: un missatge";
}

// A signed difference: a count as a whole number ("−1"), a depth or feed as the result screens write
// the values ("+2,09819").
std::string signedText(int d) { return d == 0 ? "0" : (d > 0 ? "+" : "−") + std::to_string(std::abs(d)); }
// Meant for differences other than zero, since zero would take the minus sign; compareText()
// filters those out before calling. The sign is written apart from the absolute value so that it
// is the typographic minus, as in the whole-number form.
std::string signedText(double d) { return (d > 0 ? "+" : "−") + format(std::abs(d), Pattern::Fixed5); }

} // namespace

// Keeps every top-level member present in every outcome: what a job lacks is null or an empty list
// or object, so a reader need not test for missing keys. `program.variant` is dereferenced and
// must not be null. The object is left ending with its brace and without a newline, which the
// functions that add members afterwards depend on.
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
    // Bounds are keyed by name, so a name that occurred twice in the record would give a repeated
    // key. `fields` and `rows` list what each bound refers to and may be empty.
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
        // A row may lack a depth or feed altogether, or have one without a value; both end as null
        // here, and a missing one also gives a null reason below.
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

// Writes an object keyed by the group's kind, on its own and without touching what `out` already
// holds; write() places it inside the job.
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
        // Three states, not two: null when it is not known whether the group is still in the
        // library, otherwise true or false. The emptiness test must come first, before the value
        // is read.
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

// Opens with a blank line, as the block follows a sheet that is already in the buffer.
std::string libraryText(const std::vector<library::GroupReport> &groups)
{
    QString text = QStringLiteral("\nBIBLIOTECA\n");
    for (const library::GroupReport &g : groups)
        text += QStringLiteral("  ") + sheet::detail::libraryLine(g) + QLatin1Char('\n');
    return text.toStdString();
}

// `program` is kept as a reference and `sheets` as a plain pointer that is not deleted here, so
// the caller must keep both alive while jobs are being written.
PlanOutput::PlanOutput(const ProgramInfo &program, Format format, QDateTime when, QString version,
                       module::SheetWriter *sheets)
    : m_program(program), m_format(format), m_when(std::move(when)), m_version(std::move(version)), m_sheets(sheets)
{
    // Twice the size at which write() flushes: the buffer holds less than 64 KiB when a job
    // starts, so a job of up to 64 KiB more fits without a reallocation.
    m_buffer.reserve(1 << 17);
}

// Writes what is left when finish() was not reached; after finish() the buffer is empty and this
// does nothing. A failure at this point can no longer be asked for.
PlanOutput::~PlanOutput() { flush(); }

// Plans the job and raises the status to 1 for any outcome but a plan. An empty library list is
// passed on as null, so that a job with nothing copied from the library gets no library member or
// block.
void PlanOutput::planned(const QString &jobName, const JobTexts &texts, const std::vector<library::GroupReport> *library)
{
    const PlanRecord record = planJob(m_program, texts);
    // The maximum keeps a 2 left by an earlier unreadable job: the status only rises, so 2, 0, 1
    // ends as 2.
    if (record.outcome != Outcome::plan)
        m_status = std::max(m_status, 1);
    write(jobName, texts, record, library && !library->empty() ? library : nullptr);
}

// Builds a record holding nothing but the outcome and the message, so that an unreadable job goes
// through the same write() as the others. 2 is the highest status, so it is set without a
// comparison.
void PlanOutput::error(const QString &jobName, const QString &message)
{
    PlanRecord record;
    record.outcome = Outcome::error;
    record.message = message.toStdString();
    m_status = 2;
    write(jobName, {}, record);
}

// Works out the optional analyses once and then uses the same results for standard output and the
// PDF page. In JSON the order is fixed: the job's object, then each extra member, then the
// newline, because every addition reopens the brace that the previous step left at the end.
void PlanOutput::write(const QString &jobName, const JobTexts &texts, const PlanRecord &record,
                       const std::vector<library::GroupReport> *library)
{
    std::optional<whatif::Answers> whatIf;
    if (m_whatIf && (record.outcome == Outcome::plan || record.outcome == Outcome::diagnostic))
        whatIf = whatif::whatIf(m_program, texts, record);
    // A job that could not be read has no staircase; one that ends in a message says why it has none.
    std::optional<whatif::Staircase> staircase;
    if (!m_staircase.empty() && record.outcome != Outcome::error)
        staircase = whatif::staircase(m_program, texts, record, m_staircase, m_range);
    if (m_format == Format::json) {
        appendJson(m_buffer, jobName.toStdString(), m_program, record);
        if (whatIf)
            appendWhatIf(m_buffer, *whatIf);
        if (staircase)
            appendStaircase(m_buffer, *staircase);
        if (library) {
            // The same reopening as for the other extra members, done here because
            // appendLibraryJson() writes only the inner object.
            m_buffer.pop_back();
            m_buffer += ", \"library\": ";
            appendLibraryJson(m_buffer, *library);
            m_buffer += '}';
        }
        m_buffer += '\n';
    } else {
        // A blank line goes between text sheets, not before the first; JSON lines follow each
        // other directly.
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
        if (staircase)
            m_buffer += staircaseText(m_program, *staircase);
    }
    m_first = false;
    // The page comes before the flush below, so a failed standard output stops pages from the next
    // job on, not this one. A failed page sets only its own flag: the later jobs skip the PDF but
    // still go to standard output.
    if (m_sheets && record.outcome != Outcome::error && !failed() && !m_sheetFailed) {
        sheet::SheetJob job{&m_program, jobName, texts, record, m_when, m_version};
        if (library)
            job.library = *library;
        if (whatIf)
            job.whatIf = sheet::whatIfLists(m_program, *whatIf);
        m_sheetFailed = !m_sheets->add(job);
    }
    // Flushing at 64 KiB bounds what a long batch holds in memory while sparing a system call for
    // each job.
    if (m_buffer.size() >= (1 << 16))
        flush();
}

// Hands the buffer to descriptor 1, standard output. The first error is recorded and
// `m_outputFailed` stops any further attempt.
void PlanOutput::flush()
{
    if (!m_buffer.empty() && !m_outputFailed)
        if (const int error = writeAll(1, m_buffer.data(), m_buffer.size())) {
            m_outputFailed = true;
            if (!failed())
                m_failure = QStringLiteral("No s'ha pogut escriure la sortida estàndard: %1.").arg(systemReason(error));
        }
    // Cleared even when the write failed or was skipped; otherwise the buffer would grow with each
    // remaining job.
    m_buffer.clear();
}

// Flushes first, so that failed() already reflects the last write when the caller reads the
// status. The status itself covers the jobs only and does not change when output fails.
int PlanOutput::finish()
{
    flush();
    return m_status;
}

} // namespace torn::cli

namespace torn::cli {

// Reopens the job's object as appendWhatIf() does. A staircase that could not be made carries only
// its field and an error, so a reader should look for "error" before the other members.
void appendStaircase(std::string &out, const whatif::Staircase &s)
{
    out.pop_back();
    out += ", \"staircase\": {\"field\": ";
    appendString(out, s.field);
    if (!s.ok()) {
        out += ", \"error\": ";
        appendString(out, s.errorText);
        out += "}}";
        return;
    }
    out += ", \"name\": ";
    appendString(out, s.name);
    out += ", \"unit\": ";
    appendString(out, s.unit);
    out += ", \"current\": ";
    appendString(out, s.currentText);
    out += ", \"current_step\": ";
    // A negative index means that no step holds the current value.
    if (s.currentStep < 0)
        out += "null";
    else
        appendInt(out, s.currentStep);
    out += ", \"range\": [";
    appendString(out, s.loText);
    out += ", ";
    appendString(out, s.hiText);
    out += "], \"scale\": ";
    // A choice takes precedence over the scale flag, which counts only for numeric ranges.
    appendString(out, s.choice ? "choice" : s.logScale ? "log" : "linear");
    out += ", \"note\": ";
    appendStringOrNull(out, s.note);
    out += ", \"plans\": ";
    appendInt(out, s.plans);
    out += ", \"steps\": [";
    const char *separator = "";
    for (const whatif::StaircaseStep &step : s.steps) {
        out += separator;
        out += "{\"from\": ";
        appendString(out, step.fromText);
        out += ", \"to\": ";
        appendString(out, step.toText);
        out += ", \"passes\": ";
        if (step.passes)
            appendInt(out, *step.passes);
        else
            out += "null";
        out += ", \"outcome\": ";
        appendString(out, outcomeName(step.outcome));
        out += ", \"screen\": ";
        appendStringOrNull(out, step.screen);
        out += ", \"diagnostic\": ";
        appendStringOrNull(out, step.diagnosticName);
        out += '}';
        separator = ", ";
    }
    out += "]}}";
}

// Builds the block in two passes over the steps: the first makes the labels and finds the widest,
// the second writes the lines, so that the results start in one column.
std::string staircaseText(const ProgramInfo &program, const whatif::Staircase &s)
{
    std::string out = "\nESCALA DE PASSADES\n";
    if (!s.ok())
        return out + "  " + s.errorText + "\n";
    const std::string unit = s.unit.empty() ? std::string() : " " + s.unit;
    const std::string who = valueName(program, s.field, s.name);
    if (s.choice) {
        out += "  " + who + " (ara " + s.currentText + ")\n";
    } else {
        out += "  " + who + ", de " + s.loText + " a " + s.hiText + unit + ", escala " +
               (s.logScale ? "logarítmica" : "lineal") + " (ara " + (s.currentText.empty() ? "buit" : s.currentText) +
               ")\n";
        if (!s.note.empty())
            out += "  " + s.note + "\n";
    }
    std::vector<std::string> ends;
    std::size_t w = 0;
    for (const whatif::StaircaseStep &step : s.steps) {
        // A choice shows its single text; a range whose two ends read the same shows it once, and
        // otherwise both: 1 and 2 give "de 1 a 2".
        ends.push_back(s.choice ? step.fromText
                                : step.fromText == step.toText ? step.fromText
                                                               : "de " + step.fromText + " a " + step.toText);
        w = std::max(w, width(ends.back()));
    }
    for (std::size_t i = 0; i < s.steps.size(); ++i) {
        out += "    " + padded(ends[i], w) + "  " + stepWords(s.steps[i]);
        // A current step of −1 matches no index, so no line is marked.
        if (int(i) == s.currentStep)
            out += "  ← ara";
        out += '\n';
    }
    return out;
}

namespace {

// Gives, for instance, "3 × 0,5 / 0,1". Without a count the whole cell is a dash, whatever the
// depth and feed hold; with one, each missing part gets its own dash.
std::string rowQuantity(const std::optional<int> &count, const std::string &depth, const std::string &feed)
{
    if (!count)
        return "—";
    return std::to_string(*count) + " × " + (depth.empty() ? "—" : depth) + " / " + (feed.empty() ? "—" : feed);
}

// `depth` and `feed` hold the values of both jobs, and `a` picks the side. The whole side is null
// when the row is not in that job; a row that is there without a count gets 0.
void appendSide(std::string &out, bool present, int number, const std::optional<int> &count,
                const whatif::ComparedValue &depth, const whatif::ComparedValue &feed, bool a)
{
    if (!present) {
        out += "null";
        return;
    }
    out += "{\"number\": ";
    appendInt(out, number);
    out += ", \"count\": ";
    appendInt(out, count.value_or(0));
    out += ", \"depth\": ";
    appendNumber(out, a ? depth.a : depth.b);
    out += ", \"feed\": ";
    appendNumber(out, a ? feed.a : feed.b);
    out += '}';
}

} // namespace

// Lays out two tables, the inputs that differ and the passes, measuring each before writing it.
// Changes read from A to B: 5 passes against 4 give "−1".
std::string compareText(const ProgramInfo &program, const std::string &nameA, const std::string &nameB,
                        const whatif::Comparison &c)
{
    std::string out = "COMPARACIÓ DE DOS PLANS (" + std::string(program.name) + ")\n";
    out += "  A: " + nameA + "\n  B: " + nameB + "\n";
    out += "\nDADES QUE CANVIEN\n";
    if (c.inputs.empty())
        out += "  cap: les dues feines tenen les mateixes dades\n";
    // Only the name and A's value need a width, since B's value and the unit end the line. An
    // empty value is measured as "(buit)", the text that will be printed.
    std::size_t wName = 0, wA = 0;
    for (const whatif::InputDifference &d : c.inputs) {
        wName = std::max(wName, width(valueName(program, d.field, d.name)));
        wA = std::max(wA, width(d.a.empty() ? "(buit)" : d.a));
    }
    for (const whatif::InputDifference &d : c.inputs)
        out += "  " + padded(valueName(program, d.field, d.name), wName) + "  " +
               padded(d.a.empty() ? "(buit)" : d.a, wA) + " → " + (d.b.empty() ? "(buit)" : d.b) +
               (d.unit.empty() ? "" : " " + d.unit) + "\n";
    out += "\nPASSADES (n × profunditat mm / avanç mm/rev)\n";
    // The headings are the first row of the cells and the total the last, so both take part in the
    // column widths.
    std::vector<std::array<std::string, 4>> cells{{"", "A", "B", "canvi"}};
    for (const whatif::ComparedRow &r : c.rows) {
        std::string change;
        if (r.countA && r.countB) {
            std::vector<std::string> parts;
            if (*r.countA != *r.countB)
                parts.push_back("n " + signedText(*r.countB - *r.countA));
            // A change that is missing or exactly zero is left out; if nothing remains, the row
            // says "igual".
            if (auto d = r.depth.change(); d && *d != 0)
                parts.push_back("prof. " + signedText(*d));
            if (auto f = r.feed.change(); f && *f != 0)
                parts.push_back("avanç " + signedText(*f));
            for (std::size_t i = 0; i < parts.size(); ++i)
                change += (i ? ", " : "") + parts[i];
            if (change.empty())
                change = "igual";
        } else {
            change = r.inA ? "només a A" : "només a B";
        }
        cells.push_back({r.label, rowQuantity(r.countA, r.depth.textA, r.feed.textA),
                         rowQuantity(r.countB, r.depth.textB, r.feed.textB), change});
    }
    cells.push_back({"Total de passades", std::to_string(c.passesA), std::to_string(c.passesB),
                     c.passesA == c.passesB ? "igual" : signedText(c.passesB - c.passesA)});
    // Three widths for four columns: the last one ends the line and needs no padding.
    std::size_t w[3] = {0, 0, 0};
    for (const auto &row : cells)
        for (std::size_t i = 0; i < 3; ++i)
            w[i] = std::max(w[i], width(row[i]));
    for (const auto &row : cells) {
        std::string line = "  " + padded(row[0], w[0]) + "  " + padded(row[1], w[1]) + "  " + padded(row[2], w[2]) +
                           "  " + row[3];
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        out += line + "\n";
    }
    return out;
}

// Unlike appendJson() this returns the finished line, newline included. Differences are B minus A,
// as in the text, but zero is written as 0 instead of being left out.
std::string compareJson(const ProgramInfo &program, const std::string &nameA, const std::string &nameB,
                        const whatif::Comparison &c)
{
    std::string out = "{\"program\": ";
    appendString(out, program.name);
    out += ", \"a\": ";
    appendString(out, nameA);
    out += ", \"b\": ";
    appendString(out, nameB);
    out += ", \"compare\": {\"inputs\": [";
    const char *separator = "";
    for (const whatif::InputDifference &d : c.inputs) {
        out += separator;
        out += "{\"field\": ";
        appendString(out, d.field);
        out += ", \"name\": ";
        appendString(out, d.name);
        out += ", \"unit\": ";
        appendString(out, d.unit);
        out += ", \"a\": ";
        appendString(out, d.a);
        out += ", \"b\": ";
        appendString(out, d.b);
        out += '}';
        separator = ", ";
    }
    out += "], \"rows\": [";
    separator = "";
    for (const whatif::ComparedRow &r : c.rows) {
        out += separator;
        out += "{\"kind\": ";
        appendString(out, planRowName(r.kind));
        out += ", \"label\": ";
        appendString(out, r.label);
        out += ", \"a\": ";
        appendSide(out, r.inA, r.numberA, r.countA, r.depth, r.feed, true);
        out += ", \"b\": ";
        appendSide(out, r.inB, r.numberB, r.countB, r.depth, r.feed, false);
        out += ", \"change\": ";
        // Only a row found in both jobs has a change; otherwise the member is null. A missing
        // count is taken as 0 here, as in appendSide(), so the change agrees with the two counts
        // shown.
        if (r.inA && r.inB) {
            out += "{\"count\": ";
            appendInt(out, r.countB.value_or(0) - r.countA.value_or(0));
            out += ", \"depth\": ";
            appendNumber(out, r.depth.change());
            out += ", \"feed\": ";
            appendNumber(out, r.feed.change());
            out += '}';
        } else {
            out += "null";
        }
        out += '}';
        separator = ", ";
    }
    out += "], \"passes\": {\"a\": ";
    appendInt(out, c.passesA);
    out += ", \"b\": ";
    appendInt(out, c.passesB);
    out += ", \"change\": ";
    appendInt(out, c.passesB - c.passesA);
    // Closes passes, compare and the whole object, in that order.
    out += "}}}\n";
    return out;
}

} // namespace torn::cli
