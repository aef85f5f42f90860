#include "plan_record.h"

#include <algorithm>
#include <bit>

namespace torn {

const char *outcomeName(Outcome outcome)
{
    switch (outcome) {
    case Outcome::plan: return "plan";
    case Outcome::diagnostic: return "diagnostic";
    case Outcome::message: return "message";
    case Outcome::error: return "error";
    }
    return "";
}

const CaptionRecord *PlanRecord::caption(std::string_view control) const
{
    for (const CaptionRecord &c : captions)
        if (c.control == control)
            return &c;
    return nullptr;
}

const BoundRecord *PlanRecord::bound(std::string_view name) const
{
    for (const BoundRecord &b : bounds)
        if (b.name == name)
            return &b;
    return nullptr;
}

std::optional<double> PlanRecord::input(std::string_view field) const
{
    for (const auto &[name, value] : inputs)
        if (name == field)
            return value;
    return std::nullopt;
}

const CaptionRecord *PlanRecord::caption(PlanRow row, Quantity quantity) const
{
    for (const CaptionRecord &c : captions)
        if (c.row == row && c.quantity == quantity)
            return &c;
    return nullptr;
}

const BoundRecord *PlanRecord::bound(Bound b) const
{
    for (const BoundRecord &r : bounds)
        if (r.bound == b)
            return &r;
    return nullptr;
}

const CaptionRecord *governingValue(const PlanRecord &record)
{
    if (record.outcome != Outcome::plan)
        return nullptr;
    for (PlanRow row : {PlanRow::first, PlanRow::antepenultimate, PlanRow::penultimate, PlanRow::finishing,
                        PlanRow::entry})
        if (const CaptionRecord *c = record.caption(row, Quantity::depth))
            return c;
    return nullptr;
}

std::vector<PassRow> passRows(const PlanRecord &record, const Variant &)
{
    std::vector<PassRow> rows;
    if (record.outcome != Outcome::plan || !record.screen)
        return rows;
    const Screen screen = *record.screen;
    struct Kind {
        PlanRow row;
        const char *label;
    };
    static const Kind kinds[] = {{PlanRow::entry, "Entrada d'eina"},
                                 {PlanRow::first, "primeres passades"},
                                 {PlanRow::antepenultimate, "Avantpenúltima passada"},
                                 {PlanRow::penultimate, "Penúltima passada"},
                                 {PlanRow::finishing, "Passada d'acabat"}};
    for (const Kind &k : kinds) {
        const CaptionRecord *depth = record.caption(k.row, Quantity::depth);
        const CaptionRecord *feed = record.caption(k.row, Quantity::feed);
        if (!depth && !feed)
            continue;
        PassRow r{planRowName(k.row), k.label, 1, depth, feed};
        r.row = k.row;
        r.number = sheetRowNumber(screen, k.row);
        if (k.row == PlanRow::first) {
            // The screen's own caption ("Primera passada" or "primeres passades") and its count.
            if (const CaptionRecord *name = record.caption("Label8"))
                r.label = name->text;
            if (record.firstPassesCount) {
                r.countCaption = &*record.firstPassesCount;
                r.count = std::stoi(record.firstPassesCount->text);
            }
        }
        rows.push_back(std::move(r));
    }
    return rows;
}

PlanCollector::Control &PlanCollector::at(Screen screen, std::string_view control)
{
    for (Control &c : m_controls)
        if (c.screen == screen && c.name == control)
            return c;
    if (m_controls.empty())
        m_controls.reserve(32);
    Control &c = m_controls.emplace_back();
    c.screen = screen;
    c.name = control;
    return c;
}

void PlanCollector::writeCaption(Screen screen, std::string_view control, const std::string &text)
{
    Control &c = at(screen, control);
    c.text = text;
    // A control made visible before its first caption is still listed where it was first written.
    if (!c.written)
        c.order = m_next++;
    c.written = true;
}

void PlanCollector::setControlVisible(Screen screen, std::string_view control, bool visible)
{
    at(screen, control).visible = visible;
}

void PlanCollector::showScreen(Screen screen) { m_shown = screen; }

void PlanCollector::writeValue(Screen screen, std::string_view control, double value)
{
    at(screen, control).value = value;
}

void PlanCollector::writeReason(Screen screen, std::string_view control, const std::string &why)
{
    at(screen, control).why = why;
}

void PlanCollector::recordBound(std::string_view name, double value, const std::string &source)
{
    // The cause sent just before, when it is this bound's.
    // (The planner sends each bound's cause right before its value.)
    const bool caused = m_pendingBound != Bound::none;
    const Bound bound = caused ? m_pendingBound : Bound::none;
    const Reason reason = caused ? m_pendingBoundReason : Reason{};
    m_pendingBound = Bound::none;
    for (BoundRecord &b : m_bounds)
        if (b.name == name) {
            b.value = value;
            b.source = source;
            b.bound = bound;
            b.reason = reason;
            return;
        }
    if (m_bounds.empty())
        m_bounds.reserve(kBoundCount);
    m_bounds.push_back({std::string(name), value, source, {}, {}, bound, reason});
}

void PlanCollector::recordConflict(const std::string &phrase) { m_conflicts.push_back(phrase); }

void PlanCollector::writeCause(Screen screen, std::string_view control, PlanRow row, Quantity quantity,
                               const Reason &reason)
{
    Control &c = at(screen, control);
    c.row = row;
    c.quantity = quantity;
    c.reason = reason;
}

void PlanCollector::recordBoundCause(Bound bound, const Reason &reason)
{
    m_pendingBound = bound;
    m_pendingBoundReason = reason;
}

void PlanCollector::recordWarning(const std::string &sentence) { m_warnings.push_back(sentence); }

void PlanCollector::showMessage(const std::string &text)
{
    // The first message ends the click; a person sees one box.
    if (m_message)
        return;
    m_message = text;
    m_field = m_pendingField;
}

void PlanCollector::messageField(std::string_view field) { m_pendingField = field; }

void PlanCollector::fieldRead(std::string_view field, double value)
{
    if (m_inputs.empty())
        m_inputs.reserve(32);
    m_inputs.emplace_back(field, value);
}

PlanRecord PlanCollector::take()
{
    PlanRecord r;
    r.bounds = std::move(m_bounds);
    r.conflicts = std::move(m_conflicts);
    r.inputs = std::move(m_inputs);
    r.warnings = std::move(m_warnings);
    for (BoundRecord &b : r.bounds) {
        b.fields.reserve(std::popcount(b.reason.fields));
        forEachField(b.reason.fields, [&b](int n) {
            const char name[3] = {'x', char(n < 10 ? '0' + n : '0' + n / 10), char('0' + n % 10)};
            b.fields.emplace_back(name, n < 10 ? 2 : 3);
        });
    }
    if (m_message) {
        r.outcome = Outcome::message;
        r.message = std::move(*m_message);
        r.field = std::move(m_field);
        return r;
    }
    if (!m_shown)
        return r; // nothing shown: no outcome a person could read
    r.screen = m_shown;
    r.outcome = *m_shown == Screen::Formres1 ? Outcome::diagnostic : Outcome::plan;
    std::vector<std::pair<int, CaptionRecord>> shown;
    for (Control &c : m_controls) {
        if (c.screen == *m_shown && c.quantity == Quantity::count && c.written)
            r.firstPassesCount = CaptionRecord{c.name, c.text, c.value, c.why, c.row, c.quantity, c.reason};
        if (c.screen != *m_shown || !c.visible)
            continue;
        if (r.outcome == Outcome::diagnostic)
            for (const char *d : {"q1a", "q1b", "q1c", "Q1d", "q1e", "q1f", "q1g"})
                if (c.name == d)
                    r.diagnostic = c.name;
        if (c.written)
            shown.push_back({c.order, {std::move(c.name), std::move(c.text), c.value, std::move(c.why), c.row,
                                       c.quantity, c.reason}});
    }
    std::sort(shown.begin(), shown.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    r.captions.reserve(shown.size());
    for (auto &s : shown)
        r.captions.push_back(std::move(s.second));
    // The rows each bound sets: those whose depth, feed or count it stands behind.
    for (BoundRecord &b : r.bounds) {
        if (b.bound == Bound::none)
            continue;
        for (const CaptionRecord &c : r.captions) {
            const int number = sheetRowNumber(*m_shown, c.row);
            if (number >= 0 && c.reason.involves(b.bound) &&
                std::find(b.rows.begin(), b.rows.end(), number) == b.rows.end())
                b.rows.push_back(number);
        }
        std::sort(b.rows.begin(), b.rows.end());
    }
    return r;
}

} // namespace torn
