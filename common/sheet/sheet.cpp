#include "sheet.h"

#include "diagnostic_texts.h"
#include "notation.h"
#include "sheet_model.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace torn::sheet {

namespace detail {

namespace {

QString qs(const std::string &s) { return QString::fromStdString(s); }
QString qs(const char *s) { return s ? QString::fromUtf8(s) : QString(); }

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

// Bounds in the order a planner reads them: depths, feeds, the finishing pass, the forces.
const char *const kBoundOrder[] = {"aamax", "aamin", "famax", "famin", "asmax", "fsmax", "Facabat_max", "Fdesbast_max"};

QString boundUnit(const std::string &name)
{
    if (name.starts_with("F"))
        return QStringLiteral("N");
    if (name.starts_with("f"))
        return QStringLiteral("mm/rev");
    return QStringLiteral("mm");
}

// A bound's value as the screens write numbers (five decimals, decimal comma); the smallest values
// keep their significant digits rather than showing as zero.
QString boundValue(double v)
{
    if (v != 0 && std::fabs(v) < 1e-4)
        return qs(W(v));
    return qs(format(v, Pattern::Fixed5));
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

// Whether a reason names a bound as a word ("aamax (eina)" names aamax, not aamin).
bool names(const QString &why, const QString &bound)
{
    const QRegularExpression word(QStringLiteral("(^|[^\\w])") + QRegularExpression::escape(bound) +
                                  QStringLiteral("($|[^\\w])"));
    return word.match(why).hasMatch();
}

QString passesPhrase(int n)
{
    return n == 1 ? QStringLiteral("1 passada") : QStringLiteral("%1 passades").arg(n);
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
    m.job = job.jobName.isEmpty() ? QStringLiteral("(sense fitxer)") : job.jobName;
    m.when = job.when.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    m.whatIf = job.whatIf;

    // Inputs, grouped as on the main screen.
    auto text = [&](const FieldInfo &f) {
        auto it = job.texts.fields.find(f.name);
        return it == job.texts.fields.end() ? std::string(f.startup) : it->second;
    };
    if (program) {
        for (FieldGroup g : {FieldGroup::Tecnologiques, FieldGroup::Maquina, FieldGroup::Eina, FieldGroup::Altres,
                             FieldGroup::Part}) {
            InputGroup group{qs(groupTitle(g)), {}};
            for (const FieldInfo &f : program->fields) {
                if (f.group != g)
                    continue;
                const std::string t = text(f);
                const QString label = qs(f.label) == qs(f.symbol) ? QString() : qs(f.label);
                group.lines.push_back({qs(f.symbol), label, t.empty() ? QStringLiteral("—") : qs(t), qs(f.unit),
                                       t != f.startup});
            }
            if (g == FieldGroup::Part && program->hasClamping) {
                const bool doble = job.texts.clamping == "doble";
                group.lines.push_back({QStringLiteral("Embridament"), QString(),
                                       doble ? QStringLiteral("Doble") : QStringLiteral("Simple"), QString(),
                                       !job.texts.clamping.empty() && job.texts.clamping != "simple"});
            }
            if (!group.lines.empty())
                m.inputs.push_back(std::move(group));
        }
        const FieldInfo *depthField = program->field(m.facing ? "x20" : "x21");
        if (depthField) {
            m.depthName = qs(depthField->label);
            m.depthTarget = qs(text(*depthField));
            m.depth = R(text(*depthField));
        }
        if (!m.facing) {
            if (const FieldInfo *f = program->field("x22"))
                m.grooveLength = R(text(*f));
            if (const FieldInfo *f = program->field("x20"))
                m.toolWidth = R(text(*f));
        }
    }

    // The plan's rows, numbered as the sheet's table numbers them: the tool's entry is row 0.
    const PlanRecord &r = job.record;
    int number = variant.hasToolEntryRow ? 0 : 1;
    for (const PassRow &row : passRows(r, variant)) {
        PassLine p;
        p.isEntry = row.kind == "entrada";
        p.number = QString::number(number++);
        p.label = qs(row.label);
        p.count = row.count;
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
    int passes = 0, kinds = 0;
    bool summed = false;
    for (const PassLine &p : m.passes) {
        if (p.isEntry)
            continue;
        ++kinds;
        passes += p.count;
        if (p.depthValue) {
            sum += p.count * *p.depthValue;
            summed = true;
        }
    }
    if (summed)
        m.total = qs(format(sum, Pattern::Fixed5));

    // Bounds, with the rows whose reasons name them.
    std::vector<const BoundRecord *> ordered;
    for (const char *n : kBoundOrder)
        if (const BoundRecord *b = r.bound(n))
            ordered.push_back(b);
    for (const BoundRecord &b : r.bounds)
        if (std::find(ordered.begin(), ordered.end(), &b) == ordered.end())
            ordered.push_back(&b);
    for (const BoundRecord *b : ordered) {
        const QString n = qs(b->name), source = qs(b->source), unit = boundUnit(b->name);
        // A row is set by a bound when its reason names the bound, or is the bound's own source
        // for a value of the bound's kind (a depth for a depth bound, a feed for a feed bound).
        const bool depthBound = unit == QLatin1String("mm"), feedBound = unit == QLatin1String("mm/rev");
        QStringList rows;
        for (const PassLine &p : m.passes)
            if (names(p.depthWhy, n) || names(p.feedWhy, n) || (depthBound && !source.isEmpty() && p.depthWhy == source) ||
                (feedBound && !source.isEmpty() && p.feedWhy == source))
                rows << p.number;
        m.bounds.push_back({n, boundValue(b->value), unit, source, rows.join(QStringLiteral(", "))});
    }

    for (const std::string &c : r.conflicts)
        m.conflicts << qs(c);

    switch (r.outcome) {
    case Outcome::plan: {
        QString governs;
        for (const PassLine &p : m.passes)
            if (!p.isEntry) {
                governs = p.depthWhy;
                break;
            }
        QStringList parts;
        if (kinds == 0)
            parts << QStringLiteral("una sola entrada de l'eina");
        else
            parts << passesPhrase(passes) +
                         (kinds == 1 ? QStringLiteral(" (1 tipus)") : QStringLiteral(" (%1 tipus)").arg(kinds)) +
                         (variant.hasToolEntryRow ? QStringLiteral(" i l'entrada d'eina") : QString());
        if (!m.depthName.isEmpty())
            parts << QStringLiteral("%1 %2 mm").arg(m.depthName, m.depthTarget);
        if (!governs.isEmpty())
            parts << QStringLiteral("governa la primera passada: %1").arg(governs);
        m.verdict = parts.join(QStringLiteral(" · "));
        break;
    }
    case Outcome::diagnostic: {
        m.diagnosticName = qs(r.diagnostic);
        m.diagnosticText = qs(diagnosticText(r.diagnostic));
        m.verdict = QStringLiteral("sense pla · diagnòstic %1 de la pantalla de gestió d'errors").arg(m.diagnosticName);
        if (!m.conflicts.isEmpty())
            m.verdict += QStringLiteral(" · %1").arg(m.conflicts.front());
        // The asmax row of the error screen, when it is shown.
        if (const CaptionRecord *v = r.caption("textq1c"))
            m.diagnosticExtra << QStringLiteral("asmax = %1 mm").arg(qs(v->text));
        break;
    }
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
    return m;
}

} // namespace detail

namespace {

using namespace detail;

constexpr int kWrap = 92;

// Pads each column to its widest cell; `right` marks the columns aligned to the right.
QStringList columns(const std::vector<QStringList> &rows, const std::vector<bool> &right, const QString &indent)
{
    std::vector<qsizetype> width;
    for (const QStringList &row : rows)
        for (qsizetype i = 0; i < row.size(); ++i) {
            if (std::size_t(i) >= width.size())
                width.push_back(0);
            width[std::size_t(i)] = std::max(width[std::size_t(i)], row[i].size());
        }
    QStringList lines;
    for (const QStringList &row : rows) {
        QString line = indent;
        for (qsizetype i = 0; i < row.size(); ++i) {
            const qsizetype w = width[std::size_t(i)];
            const bool r = std::size_t(i) < right.size() && right[std::size_t(i)];
            line += r ? row[i].rightJustified(w) : row[i].leftJustified(w);
            if (i + 1 < row.size())
                line += QStringLiteral("  ");
        }
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        lines << line;
    }
    return lines;
}

QStringList wrapped(const QString &text, const QString &indent)
{
    QStringList lines;
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        QString line;
        for (const QString &word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (!line.isEmpty() && indent.size() + line.size() + 1 + word.size() > kWrap) {
                lines << indent + line;
                line.clear();
            }
            line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
        }
        lines << indent + line;
    }
    return lines;
}

QString orDash(const QString &s) { return s.isEmpty() ? QStringLiteral("—") : s; }

} // namespace

QString sheetText(const SheetJob &job)
{
    const Model m = buildModel(job);
    QStringList out;
    out << m.title;
    out << QStringLiteral("Feina:        %1").arg(m.job);
    out << QStringLiteral("Data i hora:  %1").arg(m.when);
    out << QStringLiteral("Planificador: ________________________________________");
    out << QString();
    out << QStringLiteral("RESULTAT: %1").arg(m.verdict);

    out << QString() << QStringLiteral("DADES");
    {
        std::vector<QStringList> rows;
        for (const InputGroup &g : m.inputs)
            for (const InputLine &l : g.lines)
                rows.push_back({l.symbol, l.value, l.unit, l.typed ? QStringLiteral("introduït") : QStringLiteral("inicial"),
                                l.label});
        const QStringList lines = columns(rows, {false, true}, QStringLiteral("    "));
        qsizetype i = 0;
        for (const InputGroup &g : m.inputs) {
            out << QStringLiteral("  ") + g.title;
            for (std::size_t k = 0; k < g.lines.size(); ++k)
                out << lines[i++];
        }
    }

    out << QString() << QStringLiteral("LÍMITS GLOBALS");
    if (m.bounds.empty()) {
        out << QStringLiteral("  (el càlcul no n'ha registrat cap)");
    } else {
        std::vector<QStringList> rows{{QStringLiteral("Límit"), QStringLiteral("Valor"), QStringLiteral("Unitat"),
                                       QStringLiteral("Origen"), QStringLiteral("Fixa les files")}};
        for (const BoundLine &b : m.bounds)
            rows.push_back({b.name, b.value, b.unit, orDash(b.source), orDash(b.binds)});
        out << columns(rows, {false, true}, QStringLiteral("  "));
    }

    if (!m.passes.empty()) {
        out << QString() << QStringLiteral("PLA DE PASSADES");
        std::vector<QStringList> rows{{qs(kColNumber), qs(kColPass), qs(kColCount), qs(kColDepth), qs(kColFeed),
                                       qs(kColDepthWhy), qs(kColFeedWhy)}};
        bool entry = false;
        for (const PassLine &p : m.passes) {
            rows.push_back({p.number, p.label, QString::number(p.count), p.depth, p.feed, orDash(p.depthWhy),
                            orDash(p.feedWhy)});
            entry = entry || p.isEntry;
        }
        if (!m.total.isEmpty()) {
            int count = 0;
            for (const PassLine &p : m.passes)
                count += p.isEntry ? 0 : p.count;
            rows.push_back({QString(), QStringLiteral("Total"), QString::number(count), m.total, QString(),
                            QStringLiteral("%1: %2 mm").arg(m.depthName, m.depthTarget)});
        }
        out << columns(rows, {true, false, true, true, true}, QStringLiteral("  "));
        if (entry)
            out << QStringLiteral("  La fila 0 dona l'amplada de l'eina, com la pantalla; el total no la compta.");
    }

    if (!m.diagnosticName.isEmpty()) {
        out << QString() << QStringLiteral("DIAGNÒSTIC %1").arg(m.diagnosticName);
        out << wrapped(m.diagnosticText, QStringLiteral("  "));
        for (const QString &e : m.diagnosticExtra)
            out << QStringLiteral("  ") + e;
    }
    if (!m.conflicts.isEmpty()) {
        out << QString() << QStringLiteral("LÍMITS EN CONFLICTE");
        for (const QString &c : m.conflicts)
            out << wrapped(QStringLiteral("- ") + c, QStringLiteral("  "));
    }
    if (!m.message.isEmpty()) {
        out << QString() << QStringLiteral("MISSATGE");
        out << wrapped(m.message, QStringLiteral("  "));
        if (!m.messageField.isEmpty())
            out << QStringLiteral("  Camp: %1").arg(m.messageField);
    }
    if (!m.whatIf.empty()) {
        out << QString() << QStringLiteral("QUÈ CALDRIA");
        for (const auto &[title, items] : m.whatIf) {
            out << QStringLiteral("  %1:").arg(title);
            for (const QString &item : items)
                out << wrapped(item, QStringLiteral("    "));
        }
    }
    return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString sheetTable(const SheetJob &job)
{
    // Only the rows of passes: a total row would be summed again by a spreadsheet's own total.
    const Model m = buildModel(job);
    QStringList lines{QStringList{qs(kColNumber), qs(kColPass), qs(kColCount), qs(kColDepth), qs(kColFeed),
                                  qs(kColDepthWhy), qs(kColFeedWhy)}
                          .join(QLatin1Char('\t'))};
    auto clean = [](QString s) { return s.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' ')); };
    for (const PassLine &p : m.passes)
        lines << QStringList{p.number, clean(p.label), QString::number(p.count), p.depth, p.feed, clean(p.depthWhy),
                             clean(p.feedWhy)}
                     .join(QLatin1Char('\t'));
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace torn::sheet
