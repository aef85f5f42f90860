/*
 * Collects what one calculation sends through its ports and turns it into a PlanRecord, then
 * answers questions about that record. While the calculation runs, PlanCollector keeps one Control
 * per screen and name, whichever screen will be shown in the end. take() then picks the outcome,
 * keeps the written and visible controls of the shown screen in the order of their first writing,
 * and links the bounds to plan rows. governingValue() and passRows() read the finished record, and
 * the pointers they return stay usable as long as the record and its lists are unchanged.
 */
#include "plan_record.h"

#include "notation.h"
#include "restrictions.h"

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

const CaptionRecord *PlanRecord::shownBound(Bound b) const
{
    // The row test is needed because a pass whose value lies at the bound carries the same
    // reason.at; a caption that belongs to no row is the bound shown by itself.
    for (const CaptionRecord &c : captions)
        if (c.row == PlanRow::none && c.reason.at == b && c.value)
            return &c;
    return nullptr;
}

const CaptionRecord *governingValue(const PlanRecord &record)
{
    if (record.outcome != Outcome::plan)
        return nullptr;
    // The order is the rule: the tool's entry comes last, so it governs when no other depth is
    // shown.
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
    for (PlanRow kind : {PlanRow::entry, PlanRow::first, PlanRow::antepenultimate, PlanRow::penultimate,
                         PlanRow::finishing}) {
        const CaptionRecord *depth = record.caption(kind, Quantity::depth);
        const CaptionRecord *feed = record.caption(kind, Quantity::feed);
        // A row needs just one of the two values, so depth or feed may be null in the result.
        if (!depth && !feed)
            continue;
        PassRow r{kind, planRowLabel(kind), 1, depth, feed};
        r.number = sheetRowNumber(screen, kind);
        // The count comes from firstPassesCount, since its caption may be hidden. Without one the
        // row keeps a count of 1.
        if (kind == PlanRow::first && record.firstPassesCount) {
            // Named as the screen names it then ("Primera passada" or "primeres passades").
            r.count = record.firstPasses;
            r.label = planRowLabel(kind, r.count);
            r.countCaption = &*record.firstPassesCount;
        }
        rows.push_back(std::move(r));
    }
    return rows;
}

int passCount(const std::vector<PassRow> &rows)
{
    int n = 0;
    for (const PassRow &row : rows)
        if (row.kind != PlanRow::entry)
            n += row.count;
    return n;
}

// Finds the control or adds it unwritten and visible. The reference points into m_controls, and a
// later call that adds a control can move the list, so use it before calling at() again.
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

PlanCollector::Control &PlanCollector::written(Screen screen, std::string_view control, const std::string &text)
{
    Control &c = at(screen, control);
    c.text = text;
    // A control made visible before its first caption is still listed where it was first written.
    if (!c.written)
        c.order = m_next++;
    c.written = true;
    return c;
}

void PlanCollector::writeCaption(Screen screen, std::string_view control, const std::string &text)
{
    written(screen, control, text);
}

// A control not written yet is added here, so hiding it first and writing it afterwards still
// leaves it hidden.
void PlanCollector::setControlVisible(Screen screen, std::string_view control, bool visible)
{
    at(screen, control).visible = visible;
}

void PlanCollector::showScreen(Screen screen) { m_shown = screen; }

void PlanCollector::writePlanValue(Screen screen, std::string_view control, const PlanValue &v)
{
    Control &c = written(screen, control, v.caption);
    c.value = v.value;
    c.why = v.why;
    c.row = v.row;
    c.quantity = v.quantity;
    c.reason = v.reason;
}

void PlanCollector::writePassCount(Screen screen, std::string_view control, int count, const Reason &reason,
                                   const std::string &why)
{
    // The number goes into count and value stays empty. Quantity::count is what take() looks for
    // to fill firstPasses.
    Control &c = written(screen, control, formatCount(count));
    c.count = count;
    c.why = why;
    c.row = PlanRow::first;
    c.quantity = Quantity::count;
    c.reason = reason;
}

// A bound noted twice keeps its first place and takes the later value, source and reason, as when
// fsmax is set from the roughness and then lowered by the force. fields and rows stay empty until
// take() fills them.
void PlanCollector::recordBound(Bound bound, double value, const Reason &reason, const std::string &source)
{
    for (BoundRecord &b : m_bounds)
        if (b.bound == bound) {
            b.value = value;
            b.source = source;
            b.reason = reason;
            return;
        }
    if (m_bounds.empty())
        m_bounds.reserve(kBoundCount);
    m_bounds.push_back({boundName(bound), value, source, {}, {}, bound, reason});
}

void PlanCollector::recordDiagnostic(Diagnostic diagnostic) { m_diagnostic = diagnostic; }

void PlanCollector::recordConflict(const std::string &phrase) { m_conflicts.push_back(phrase); }

void PlanCollector::recordWarning(const std::string &sentence) { m_warnings.push_back(sentence); }

void PlanCollector::showMessage(const std::string &text, std::string_view field)
{
    // The first message ends the click; a person sees one box.
    if (m_message)
        return;
    m_message = text;
    m_field = field;
}

void PlanCollector::fieldRead(std::string_view field, double value)
{
    if (m_inputs.empty())
        m_inputs.reserve(32);
    m_inputs.emplace_back(field, value);
}

PlanRecord PlanCollector::take()
{
    PlanRecord r;
    // Moved before the outcome is known, so a message or a run that showed nothing also carries
    // the bounds, inputs and warnings gathered up to then.
    r.bounds = std::move(m_bounds);
    r.conflicts = std::move(m_conflicts);
    r.inputs = std::move(m_inputs);
    r.warnings = std::move(m_warnings);
    for (BoundRecord &b : r.bounds) {
        b.fields.reserve(std::popcount(b.reason.fields));
        forEachField(b.reason.fields, [&b](int n) { b.fields.push_back(fieldName(n)); });
    }
    // A message outranks a shown screen: the record then returns without screen or captions.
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
    if (r.outcome == Outcome::diagnostic && m_diagnostic) {
        r.diagnosticKind = m_diagnostic;
        r.diagnostic = diagnosticName(*m_diagnostic);
    }
    // The rows each bound sets: those whose depth, feed or count it stands behind, shown or hidden
    // (a single first pass's count is hidden, and still counts what fits).
    for (BoundRecord &b : r.bounds) {
        if (b.bound == Bound::none)
            continue;
        // Reads the controls of the shown screen, hidden ones included, and adds a row number once
        // even where depth and feed both rest on the bound.
        for (const Control &c : m_controls) {
            const int number = c.screen == *m_shown && c.written ? sheetRowNumber(*m_shown, c.row) : -1;
            if (number >= 0 && c.reason.involves(b.bound) &&
                std::find(b.rows.begin(), b.rows.end(), number) == b.rows.end())
                b.rows.push_back(number);
        }
        std::sort(b.rows.begin(), b.rows.end());
    }
    std::vector<std::pair<int, CaptionRecord>> shown;
    for (Control &c : m_controls) {
        if (c.screen == *m_shown && c.quantity == Quantity::count && c.written) {
            // Copied, not moved: if the count is visible, the block below still needs its name and
            // text for captions.
            r.firstPassesCount = CaptionRecord{c.name, c.text, c.value, c.why, c.row, c.quantity, c.reason};
            r.firstPasses = c.count;
        }
        if (c.screen != *m_shown || !c.visible)
            continue;
        if (c.written)
            shown.push_back({c.order, {std::move(c.name), std::move(c.text), c.value, std::move(c.why), c.row,
                                       c.quantity, c.reason}});
    }
    // order is unique per written control, so the sort has one possible result. The list itself
    // can be in another order, because setControlVisible() may add a control long before its first
    // text.
    std::sort(shown.begin(), shown.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    r.captions.reserve(shown.size());
    for (auto &s : shown)
        r.captions.push_back(std::move(s.second));
    return r;
}

} // namespace torn
