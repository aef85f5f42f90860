#include "sheet.h"

#include "diagnostic_texts.h"
#include "notation.h"
#include "sheet_model.h"


#include <algorithm>
#include <unordered_map>
#include <cmath>

namespace torn::sheet {

namespace detail {

namespace {

QString qs(const std::string &s) { return QString::fromStdString(s); }
// The program's own constant texts, converted once: a sheet names every field, and the command line
// writes thousands of sheets.
QString qs(const char *s)
{
    if (!s)
        return QString();
    thread_local std::unordered_map<const char *, QString> converted;
    auto it = converted.find(s);
    if (it == converted.end())
        it = converted.emplace(s, QString::fromUtf8(s)).first;
    return it->second;
}

const char *groupTitle(FieldGroup group)
{
    switch (group) {
    case FieldGroup::Tecnologiques: return "Restriccions tecnològiques";
    case FieldGroup::Maquina: return "Restriccions de màquina";
    case FieldGroup::Eina: return "Restriccions d'eina";
    case FieldGroup::Altres: return "Altres restriccions";
    case FieldGroup::Part: return "Paràmetres tecnològics";
    }
    return "";
}

std::optional<double> captionNumber(const std::string &caption)
{
    std::string s = caption;
    std::replace(s.begin(), s.end(), ',', '.');
    try {
        std::size_t used = 0;
        const double v = std::stod(s, &used);
        if (used == s.size())
            return v;
    } catch (...) {
    }
    return std::nullopt;
}

// Longest texts a job can put in a cell of the sheet; the rest is cut with "…".
constexpr qsizetype kMaxValue = 24, kMaxName = 120;

// The restriction dialog that writes a group's fields, by its objectName; null for the part's band.
const char *restrictionDialog(FieldGroup group)
{
    switch (group) {
    case FieldGroup::Tecnologiques: return "Tecnologiques";
    case FieldGroup::Maquina: return "Maquina";
    case FieldGroup::Eina: return "Eina";
    case FieldGroup::Altres: return "Altres";
    case FieldGroup::Part: break;
    }
    return nullptr;
}

using DialogTexts = std::map<std::string, std::string, std::less<>>;

const DialogTexts *dialogOf(const JobTexts &texts, std::string_view name)
{
    auto it = texts.dialogs.find(name);
    return it == texts.dialogs.end() ? nullptr : &it->second;
}

const std::string *dialogText(const DialogTexts *dialog, std::string_view field)
{
    if (!dialog)
        return nullptr;
    auto it = dialog->find(field);
    return it == dialog->end() ? nullptr : &it->second;
}

// A dialog's own text as a number in the program's notation, or the text itself when it is none.
QString dialogNumber(const std::string &text)
{
    const Entry e = entryRule(text, EntryMode::Required);
    return e.kind == Entry::Accepted ? qs(W(e.value)) : printable(qs(text), kMaxValue);
}

// The inertia dialog's sections, as its options name them, and the fields each one reads.
struct Section {
    const char *option, *name;
    std::initializer_list<std::pair<const char *, const char *>> fields; // dialog field, its name
};
const Section kSections[] = {
    {"Option1", "cilindre massís", {{"Text1", "diàmetre"}}},
    {"Option2", "cilindre tubular", {{"Text2", "diàmetre exterior"}, {"Text3", "diàmetre interior"}}},
    {"Option3", "rectangle massís", {{"Text4", "base"}, {"Text5", "alçada"}}},
    {"Option4", "rectangle tubular", {{"Text6", "base exterior"}, {"Text7", "alçada exterior"}, {"Text8", "espessor"}}},
};

// Where the inertia came from: the section chosen in its dialog and the dimensions typed there.
QString inertiaOrigin(const JobTexts &texts)
{
    const DialogTexts *d = dialogOf(texts, "Inercia");
    const std::string *option = dialogText(d, "option");
    if (!option)
        return QString();
    for (const Section &sec : kSections) {
        if (*option != sec.option)
            continue;
        QStringList parts;
        for (const auto &[field, name] : sec.fields) {
            const std::string *t = dialogText(d, field);
            if (!t || t->empty())
                return QString();
            parts << QStringLiteral("%1 %2 mm").arg(qs(name), dialogNumber(*t));
        }
        return QStringLiteral("secció %1, %2").arg(qs(sec.name), parts.join(QStringLiteral(", ")));
    }
    return QString();
}

// Where planor's thickness came from: the raw and finished lengths of its two dialogs.
QString thicknessOrigin(const JobTexts &texts)
{
    const std::string *raw = dialogText(dialogOf(texts, "Gruix1"), "Text1");
    const std::string *finished = dialogText(dialogOf(texts, "Gruix2"), "Text1");
    if (!raw || !finished || raw->empty() || finished->empty())
        return QString();
    return QStringLiteral("longitud en brut %1 mm − longitud acabada %2 mm")
        .arg(dialogNumber(*raw), dialogNumber(*finished));
}

// The row that governs a plan, as the verdict names it: the row's one name for sentences.
QString governingRowName(PlanRow row)
{
    return row == PlanRow::none ? QStringLiteral("la passada") : qs(planRowWords(row, 1));
}

QString passesPhrase(int n) { return qs(torn::passesPhrase(n)); }

} // namespace

QString settingText(Setting setting) { return qs(settingName(setting)); }

const char *settingName(Setting setting)
{
    switch (setting) {
    case Setting::typed: return "introduït";
    case Setting::startup: return "inicial";
    case Setting::noBound: return "sense límit";
    case Setting::derived: return "calculat";
    }
    return "";
}

// A character that moves or hides what a terminal shows: the C0 and C1 controls, the bidirectional
// embeddings, overrides and isolates, and the line and paragraph separators.
static bool isControl(char16_t c)
{
    return c < 0x20 || (c >= 0x7f && c < 0xa0) || (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069) ||
           c == 0x2028 || c == 0x2029;
}

QString printable(const QString &text, qsizetype max)
{
    QString out;
    out.reserve(std::min(text.size(), max) + 1);
    qsizetype shown = 0; // characters as a reader counts them: an escape is one
    for (qsizetype i = 0; i < text.size(); ++i, ++shown) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        if (shown + 1 >= max && text.size() - i > (pair ? 2 : 1)) {
            out += QChar(0x2026);
            return out;
        }
        const char16_t c = text[i].unicode();
        if (isControl(c)) {
            out += QLatin1String("\\x");
            out += QString::number(unsigned(c), 16).toUpper().rightJustified(2, QLatin1Char('0'));
        } else {
            out += text[i];
            if (pair)
                out += text[++i];
        }
    }
    return out;
}

QString libraryLine(const library::GroupReport &group)
{
    const QString where = !group.found    ? QStringLiteral("biblioteca, que no s'ha pogut llegir")
                          : *group.found ? QStringLiteral("biblioteca")
                                         : QStringLiteral("ja no és a la biblioteca");
    QString line = QStringLiteral("%1: %2 (%3)").arg(library::kindTitle(group.kind), printable(group.ref.name, kMaxName), where);
    if (!group.staleSymbols.isEmpty())
        line += QStringLiteral(", desactualitzada: ") + group.staleSymbols.join(QStringLiteral(", "));
    return line;
}

QString fixed(double value, int decimals)
{
    // A number the program writes with an exponent keeps it here too: the same number never reads
    // "0,000001" in one column and "1E-06" in the phrase beside it.
    if (std::string w = W(value); w.find('E') != std::string::npos)
        return qs(w);
    int d = decimals;
    // Enough decimals for the value's own digits, up to the fifteen a double carries.
    if (value != 0 && std::isfinite(value))
        while (d < 15 && std::fabs(value) < std::pow(10.0, -d) * 0.5)
            ++d;
    QString s = QString::number(value, 'f', d);
    if (d > decimals) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
    }
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

namespace {

// A text that says the same as the field's start-up text: the same text, or the same number in
// another notation ("0,016" for "0.016", as CÀLCUL rewrites it).
bool sameAsStartup(std::string_view text, std::string_view startup)
{
    if (text == startup)
        return true;
    const Entry a = entryRule(text, EntryMode::Required), b = entryRule(startup, EntryMode::Required);
    return a.kind == Entry::Accepted && b.kind == Entry::Accepted && a.value == b.value;
}

// The job's inputs as the calculation read them, one line per field.
class InputReader {
public:
    InputReader(const SheetJob &job, const Variant &variant, bool facing)
        : m_job(job), m_program(*job.program), m_variant(variant)
    {
        m_depthField = m_program.field(fieldName(variant.depthField));
        m_inertiaField = m_program.field(fieldName(variant.inertiaField));
        m_thicknessField = facing ? m_depthField : nullptr;
    }

    const FieldInfo *depthField() const { return m_depthField; }

    std::string_view text(const FieldInfo &f) const
    {
        auto it = m_job.texts.fields.find(f.name);
        return it == m_job.texts.fields.end() ? std::string_view(f.startup) : std::string_view(it->second);
    }

    // A number as the calculation read it; a field it did not reach is read by the entry rule.
    std::optional<double> numberOf(const FieldInfo &f) const
    {
        if (auto v = m_job.record.input(f.name))
            return v;
        const Entry e = entryRule(text(f), EntryMode::Required);
        return e.kind == Entry::Accepted ? std::optional(e.value) : std::nullopt;
    }

    InputLine line(const FieldInfo &f) const
    {
        const std::string_view t = text(f);
        InputLine l{qs(f.symbol), qs(f.label) == qs(f.symbol) ? QString() : qs(f.label), QStringLiteral("—"),
                    qs(f.unit), sameAsStartup(t, f.startup) ? Setting::startup : Setting::typed, QString()};
        if (!t.empty()) {
            const std::optional<double> v = numberOf(f);
            l.value = v ? qs(W(*v)) : printable(QString::fromUtf8(t.data(), qsizetype(t.size())), kMaxValue);
        }
        if (const char *dialog = restrictionDialog(f.group))
            restriction(l, f, t, dialog);
        else if (&f == m_inertiaField || &f == m_thicknessField) {
            l.origin = &f == m_inertiaField ? inertiaOrigin(m_job.texts) : thicknessOrigin(m_job.texts);
            if (!l.origin.isEmpty())
                l.setting = Setting::derived;
        }
        return l;
    }

private:
    // A restriction field is written only by its dialog: the dialog's own field says whether it was
    // left empty. A job without the dialog's texts still shows the value written for one.
    void restriction(InputLine &l, const FieldInfo &f, std::string_view t, const char *dialog) const
    {
        std::size_t row = 0;
        for (const FieldInfo &g : m_program.fields) {
            if (&g == &f)
                break;
            row += g.group == f.group;
        }
        const std::string *own = dialogText(dialogOf(m_job.texts, dialog), "Text" + std::to_string(row + 1));
        bool noBoundValue = false;
        if (const std::optional<double> v = R(t); v && !t.empty())
            noBoundValue = *v == kNoUpperBound || *v == kNoLowerBound;
        if (own ? own->empty() : m_variant.dialogsWriteNoBound && noBoundValue)
            l.setting = Setting::noBound;
        if (l.setting == Setting::noBound || t.empty())
            l.value = QStringLiteral("—");
    }

    const SheetJob &m_job;
    const ProgramInfo &m_program;
    const Variant &m_variant;
    const FieldInfo *m_depthField = nullptr, *m_inertiaField = nullptr, *m_thicknessField = nullptr;
};

// Inputs, grouped as on the main screen, and what the drawing needs of them.
void addInputs(Model &m, const SheetJob &job, const Variant &variant)
{
    if (!job.program)
        return;
    const ProgramInfo &program = *job.program;
    const InputReader reader(job, variant, m.facing);
    for (FieldGroup g :
         {FieldGroup::Tecnologiques, FieldGroup::Maquina, FieldGroup::Eina, FieldGroup::Altres, FieldGroup::Part}) {
        InputGroup group{qs(groupTitle(g)), {}, {}};
        for (const FieldInfo &f : program.fields)
            if (f.group == g)
                group.lines.push_back(reader.line(f));
        if (g == FieldGroup::Part && program.hasClamping) {
            const bool doble = job.texts.clamping == "doble";
            group.lines.push_back({QStringLiteral("Embridament"), QString(),
                                   doble ? QStringLiteral("Doble") : QStringLiteral("Simple"), QString(),
                                   !job.texts.clamping.empty() && job.texts.clamping != "simple" ? Setting::typed
                                                                                                  : Setting::startup,
                                   QString()});
        }
        // A material's hardness, modulus and cutting force sit in the part's group, but the entry is
        // chosen and applied as the technological restrictions': its line goes with those.
        for (const library::GroupReport &r : job.library)
            if (library::restrictionGroup(r.kind) == g)
                group.library << libraryLine(r);
        if (!group.lines.empty())
            m.inputs.push_back(std::move(group));
    }
    if (const FieldInfo *depthField = reader.depthField()) {
        m.depthName = qs(depthField->label);
        m.depth = reader.numberOf(*depthField);
        m.depthTarget = m.depth ? qs(W(*m.depth)) : printable(qs(std::string(reader.text(*depthField))), kMaxValue);
    }
    if (!m.facing) {
        if (const FieldInfo *f = program.field(fieldName(program.variant->lengthField)))
            m.grooveLength = reader.numberOf(*f);
        if (const FieldInfo *f = program.field(fieldName(program.variant->widthField)))
            m.toolWidth = reader.numberOf(*f);
    }
}

// The plan's rows, numbered as the sheet's table numbers them (the tool's entry is row 0), and their sum.
void addPasses(Model &m, const PlanRecord &r, const Variant &variant)
{
    int number = variant.hasToolEntryRow ? 0 : 1;
    for (const PassRow &row : passRows(r, variant)) {
        PassLine p;
        p.isEntry = row.kind == PlanRow::entry;
        p.number = QString::number(number++);
        p.label = qs(row.label);
        p.count = row.count;
        p.countWhy = qs(countWhy(row));
        if (row.depth) {
            p.depth = qs(row.depth->text);
            p.depthWhy = qs(row.depth->why);
            p.depthValue = row.depth->value ? row.depth->value : captionNumber(row.depth->text);
        }
        if (row.feed) {
            p.feed = qs(row.feed->text);
            p.feedWhy = qs(row.feed->why);
        }
        m.passes.push_back(p);
    }
    double sum = 0;
    bool summed = false;
    for (const PassLine &p : m.passes) {
        if (p.isEntry)
            continue;
        ++m.kinds;
        m.passCount += p.count;
        if (p.depthValue) {
            sum += p.count * *p.depthValue;
            summed = true;
        }
    }
    if (summed)
        m.total = qs(format(sum, Pattern::Fixed5));
}

// Bounds in the planner's reading order with the rows each one sets; the warnings and conflicts.
void addBounds(Model &m, const PlanRecord &r)
{
    // The order a planner reads them in is the order of their kinds: depths, feeds, the finishing
    // pass, the forces; a bound of no known kind comes after, as recorded.
    std::vector<const BoundRecord *> ordered;
    for (const BoundRecord &b : r.bounds)
        ordered.push_back(&b);
    const auto rank = [](const BoundRecord *b) { return b->bound == Bound::none ? 0x100 : int(b->bound); };
    std::stable_sort(ordered.begin(), ordered.end(),
                     [&](const BoundRecord *a, const BoundRecord *b) { return rank(a) < rank(b); });
    for (const BoundRecord *b : ordered) {
        QStringList rows;
        for (int row : b->rows)
            rows << QString::number(row);
        m.bounds.push_back(
            {qs(b->name), fixed(b->value, 5), QString::fromLatin1(boundUnit(b->bound)), qs(b->source),
             rows.join(QStringLiteral(", "))});
    }
    for (const std::string &w : r.warnings)
        m.warnings << qs(w);
    for (const std::string &c : r.conflicts)
        m.conflicts << qs(c);
}

// What governs the plan, named by its row: a single entry or a single pass governs too.
QString planVerdict(const Model &m, const PlanRecord &r, const Variant &variant)
{
    QStringList parts;
    if (m.kinds == 0)
        parts << passesPhrase(0);
    else
        parts << passesPhrase(m.passCount) +
                     (m.kinds == 1 ? QStringLiteral(" (1 tipus)") : QStringLiteral(" (%1 tipus)").arg(m.kinds)) +
                     (variant.hasToolEntryRow ? QStringLiteral(" i l'entrada d'eina") : QString());
    if (!m.depthName.isEmpty())
        parts << QStringLiteral("%1 %2 mm").arg(m.depthName, m.depthTarget);
    if (const CaptionRecord *g = governingValue(r); g && !g->why.empty())
        parts << QStringLiteral("governa %1: %2").arg(governingRowName(g->row), qs(g->why));
    return parts.join(QStringLiteral(" · "));
}

// The verdict line and, without a plan, the diagnostic or the message behind it.
void addVerdict(Model &m, const PlanRecord &r, const Variant &variant, const ProgramInfo *program)
{
    switch (r.outcome) {
    case Outcome::plan:
        m.verdict = planVerdict(m, r, variant);
        break;
    case Outcome::diagnostic:
        m.diagnosticName = qs(r.diagnostic);
        m.diagnosticText = qs(diagnosticText(r.diagnostic));
        m.verdict =
            QStringLiteral("sense pla · diagnòstic %1 de la pantalla de gestió d'errors").arg(m.diagnosticName);
        if (!m.conflicts.isEmpty())
            m.verdict += QStringLiteral(" · %1").arg(m.conflicts.front());
        // The asmax row of the error screen, when it is shown.
        if (const CaptionRecord *v = r.shownBound(Bound::asmax))
            m.diagnosticExtra << QStringLiteral("asmax = %1 mm").arg(qs(v->text));
        break;
    case Outcome::message:
        m.message = qs(r.message);
        if (!r.field.empty()) {
            const FieldInfo *f = program ? program->field(r.field) : nullptr;
            m.messageField = f ? QStringLiteral("%1 (%2)").arg(qs(r.field), qs(f->label)) : qs(r.field);
        }
        m.verdict = m.messageField.isEmpty()
                        ? QStringLiteral("sense pla · les dades no s'han acceptat")
                        : QStringLiteral("sense pla · les dades no s'han acceptat: camp %1").arg(m.messageField);
        break;
    case Outcome::error:
        m.message = qs(r.message);
        m.verdict = QStringLiteral("feina no planificada");
        break;
    }
}

} // namespace

Model buildModel(const SheetJob &job)
{
    Model m;
    const ProgramInfo *program = job.program;
    const Variant variant = program && program->variant ? *program->variant : kGrooving;
    m.facing = variant.depthIsThickness;
    const QString name = program ? qs(program->name).toUpper() : QString();
    m.title = QStringLiteral("FULL DE PLA · %1 %2 · %3")
                  .arg(name, job.version, m.facing ? QStringLiteral("refrentat") : QStringLiteral("ranurat"));
    m.job = job.jobName.isEmpty() ? QStringLiteral("(sense fitxer)") : printable(job.jobName, kMaxName);
    // The texts on the sheet are not those of the file it names.
    if (job.unsaved && !job.jobName.isEmpty())
        m.job += QStringLiteral(", amb canvis sense desar");
    m.when = job.when.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    m.chartsFollow = job.chartsFollow;
    m.whatIf = job.whatIf;
    addInputs(m, job, variant);
    addPasses(m, job.record, variant);
    addBounds(m, job.record);
    addVerdict(m, job.record, variant, program);
    return m;
}

} // namespace detail

std::string countWhy(const PassRow &row)
{
    if (row.countCaption)
        return row.countCaption->why;
    if (row.kind == PlanRow::first)
        return std::string(); // a count the record gives no reason for
    // Every row but the first passes is one pass by the plan's own shape, not by a bound.
    return row.kind == PlanRow::entry ? "una sola entrada: el pla sempre en fa una"
                                     : "una sola passada: el pla sempre en fa una d'aquesta fila";
}

namespace {

using namespace detail;

constexpr int kWrap = 92;
// The widest a column of the text grows; the program's own phrases stay well within it.
constexpr qsizetype kMaxCell = 100;

// Writes a table as lines of `out`: `cells` row after row, `ncols` a row. Each column is padded to its
// widest cell but never beyond kMaxCell: a longer cell is cut with "…". `right` marks the columns
// aligned to the right. The cells are views: the table is written without copying them.
void columns(QString &out, std::vector<QStringView> cells, std::size_t ncols, const std::vector<bool> &right,
             QLatin1String indent)
{
    std::vector<QString> cut; // the cut cells' texts, which the views then point to
    cut.reserve(cells.size());
    std::vector<qsizetype> width(ncols, 0);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (cells[i].size() > kMaxCell) {
            cut.push_back(printable(cells[i].toString(), kMaxCell));
            cells[i] = cut.back();
        }
        width[i % ncols] = std::max(width[i % ncols], cells[i].size());
    }
    qsizetype lineLength = indent.size() + 2 * qsizetype(ncols - 1) + 1;
    for (qsizetype w : width)
        lineLength += w;
    // Each line is written into room made for it at once: a sheet has a few dozen cells to a line.
    for (std::size_t row = 0; row < cells.size(); row += ncols) {
        const qsizetype start = out.size();
        out.resize(start + lineLength);
        QChar *d = out.data() + start;
        QChar *const begin = d;
        d = std::copy(indent.begin(), indent.end(), d);
        for (std::size_t c = 0; c < ncols; ++c) {
            const QStringView cell = cells[row + c];
            const qsizetype pad = width[c] - cell.size();
            const bool r = c < right.size() && right[c];
            if (r)
                d = std::fill_n(d, pad, QLatin1Char(' '));
            d = std::copy(cell.begin(), cell.end(), d);
            if (!r)
                d = std::fill_n(d, pad, QLatin1Char(' '));
            if (c + 1 < ncols)
                d = std::fill_n(d, 2, QLatin1Char(' '));
        }
        while (d > begin && d[-1] == QLatin1Char(' '))
            --d;
        *d++ = QLatin1Char('\n');
        out.truncate(start + (d - begin));
    }
}

// Appends the text to `out` as lines of at most kWrap characters where its words allow.
void wrapped(QString &out, const QString &text, const QString &indent)
{
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        qsizetype line = 0;
        out += indent;
        for (const QString &word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (line > 0 && indent.size() + line + 1 + word.size() > kWrap) {
                out += QLatin1Char('\n');
                out += indent;
                line = 0;
            }
            if (line > 0) {
                out += QLatin1Char(' ');
                ++line;
            }
            out += word;
            line += word.size();
        }
        out += QLatin1Char('\n');
    }
}

QStringView orDash(const QString &s)
{
    static const QString dash = QStringLiteral("—");
    return s.isEmpty() ? QStringView(dash) : QStringView(s);
}

// The sheet's text, block by block, each block starting with an empty line.
class TextSheet {
public:
    explicit TextSheet(const Model &m) : m(m) { out.reserve(8192); }

    QString take()
    {
        identity();
        inputs();
        bounds();
        passes();
        blocks();
        // Nothing from a job reaches a terminal as a control character, whichever block carried it.
        for (QChar &c : out)
            if (c != QLatin1Char('\n') && isControl(c.unicode()))
                c = QChar(0xFFFD);
        return std::move(out);
    }

private:
    void line(const QString &s)
    {
        out += s;
        out += QLatin1Char('\n');
    }
    void heading(const QString &title)
    {
        out += QLatin1Char('\n');
        line(title);
    }

    void identity()
    {
        line(m.title);
        line(QStringLiteral("Feina:        ") + m.job);
        line(QStringLiteral("Data i hora:  ") + m.when);
        line(QStringLiteral("Planificador: ________________________________________"));
        out += QLatin1Char('\n');
        line(QStringLiteral("RESULTAT: ") + m.verdict);
    }

    void inputs()
    {
        heading(QStringLiteral("DADES"));
        std::vector<QString> settings;
        std::vector<QStringView> cells;
        cells.reserve(32 * 5);
        settings.reserve(32);
        for (const InputGroup &g : m.inputs)
            for (const InputLine &l : g.lines) {
                settings.push_back(settingText(l.setting));
                cells.insert(cells.end(), {l.symbol, l.value, l.unit, settings.back(), l.label});
            }
        QString lines;
        columns(lines, std::move(cells), 5, {false, true}, QLatin1String("    "));
        qsizetype from = 0;
        for (const InputGroup &g : m.inputs) {
            line(indent2 + g.title);
            for (const QString &entry : g.library)
                line(QStringLiteral("    ") + entry);
            for (const InputLine &l : g.lines) {
                const qsizetype end = lines.indexOf(QLatin1Char('\n'), from) + 1;
                out += QStringView(lines).sliced(from, end - from);
                from = end;
                if (!l.origin.isEmpty())
                    line(QStringLiteral("      de: ") + l.origin);
            }
        }
    }

    void bounds()
    {
        heading(QStringLiteral("LÍMITS GLOBALS"));
        if (m.bounds.empty()) {
            line(QStringLiteral("  (el càlcul no n'ha registrat cap)"));
            return;
        }
        static const QString header[] = {QStringLiteral("Límit"), QStringLiteral("Valor"), QStringLiteral("Unitat"),
                                         QStringLiteral("Origen"), QStringLiteral("Fixa les files")};
        std::vector<QStringView> cells(std::begin(header), std::end(header));
        for (const BoundLine &b : m.bounds)
            cells.insert(cells.end(), {b.name, b.value, b.unit, orDash(b.source), orDash(b.binds)});
        columns(out, std::move(cells), 5, {false, true}, QLatin1String("  "));
    }

    void passes()
    {
        if (m.passes.empty())
            return;
        heading(QStringLiteral("PLA DE PASSADES"));
        static const QString header[] = {qs(kColNumber), qs(kColPass),     qs(kColCount),  qs(kColDepth),
                                         qs(kColFeed),   qs(kColDepthWhy), qs(kColFeedWhy)};
        static const QString totalLabel = QStringLiteral("Total");
        std::vector<QStringView> cells(std::begin(header), std::end(header));
        std::vector<QString> counts;
        counts.reserve(m.passes.size() + 2);
        bool entry = false;
        for (const PassLine &p : m.passes) {
            counts.push_back(QString::number(p.count));
            cells.insert(cells.end(), {p.number, p.label, counts.back(), p.depth, p.feed, orDash(p.depthWhy),
                                       orDash(p.feedWhy)});
            entry = entry || p.isEntry;
        }
        if (!m.total.isEmpty()) {
            counts.push_back(QString::number(m.passCount));
            counts.push_back(m.depthName + QStringLiteral(": ") + m.depthTarget + QStringLiteral(" mm"));
            cells.insert(cells.end(), {QStringView(), totalLabel, counts[counts.size() - 2], m.total, QStringView(),
                                       counts.back(), QStringView()});
        }
        columns(out, std::move(cells), 7, {true, false, true, true, true}, QLatin1String("  "));
        if (entry)
            line(QStringLiteral("  La fila 0 dona l'amplada de l'eina, com la pantalla; el total no la compta."));
    }

    // The blocks after the plan, each whole: what the text keeps, the page keeps too.
    void blocks()
    {
        if (!m.diagnosticName.isEmpty()) {
            heading(QStringLiteral("DIAGNÒSTIC ") + m.diagnosticName);
            wrapped(out, m.diagnosticText, indent2);
            for (const QString &e : m.diagnosticExtra)
                line(indent2 + e);
        }
        list(QStringLiteral("LÍMITS EN CONFLICTE"), m.conflicts);
        if (!m.message.isEmpty()) {
            heading(QStringLiteral("MISSATGE"));
            wrapped(out, m.message, indent2);
            if (!m.messageField.isEmpty())
                line(QStringLiteral("  Camp: ") + m.messageField);
        }
        list(QStringLiteral("AVISOS"), m.warnings);
        if (!m.whatIf.empty()) {
            heading(QStringLiteral("QUÈ CALDRIA"));
            for (const auto &[title, items] : m.whatIf) {
                line(indent2 + title + QLatin1Char(':'));
                for (const QString &item : items)
                    wrapped(out, item, indent2 + indent2);
            }
        }
    }

    void list(const QString &title, const QStringList &items)
    {
        if (items.isEmpty())
            return;
        heading(title);
        for (const QString &i : items)
            wrapped(out, QStringLiteral("- ") + i, indent2);
    }

    const Model &m;
    QString out;
    const QString indent2 = QStringLiteral("  ");
};

} // namespace

QString sheetText(const SheetJob &job)
{
    const Model m = buildModel(job);
    return TextSheet(m).take();
}

QString sheetTable(const SheetJob &job)
{
    // Only the rows of passes: a total row would be summed again by a spreadsheet's own total.
    const Model m = buildModel(job);
    QStringList lines{QStringList{qs(kColNumber), qs(kColPass), qs(kColCount), qs(kColDepth), qs(kColFeed),
                                  qs(kColDepthWhy), qs(kColFeedWhy), qs(kColCountWhy)}
                          .join(QLatin1Char('\t'))};
    auto clean = [](QString s) { return s.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' ')); };
    for (const PassLine &p : m.passes)
        lines << QStringList{p.number,   clean(p.label),     QString::number(p.count), p.depth,
                             p.feed,     clean(p.depthWhy), clean(p.feedWhy),         clean(p.countWhy)}
                     .join(QLatin1Char('\t'));
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace torn::sheet
