#include "plan_record.h"

#include <algorithm>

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

std::vector<PassRow> passRows(const PlanRecord &record, const Variant &variant)
{
    std::vector<PassRow> rows;
    if (record.outcome != Outcome::plan || !record.screen)
        return rows;
    const std::string screen = screenName(*record.screen);
    auto add = [&](const char *kind, const char *label, const std::string &row) {
        const CaptionRecord *depth = record.caption(screen + "pas" + row);
        const CaptionRecord *feed = record.caption(screen + "ava" + row);
        if (depth || feed)
            rows.push_back({kind, label, 1, depth, feed});
    };
    auto addFirst = [&](const std::string &row) {
        const CaptionRecord *count = record.caption(screen + "num");
        const CaptionRecord *name = record.caption("Label8");
        add("primeres", name ? name->text.c_str() : "primeres passades", row);
        if (!rows.empty() && rows.back().kind == "primeres" && count)
            rows.back().count = std::stoi(count->text);
    };
    const char *const entry = "Entrada d'eina", *const ante = "Avantpenúltima passada",
                      *const pen = "Penúltima passada", *const fin = "Passada d'acabat";
    switch (*record.screen) {
    case Screen::rescil1:
        // The grooving screen shows the tool's single entry; the facing one the single pass.
        if (const CaptionRecord *depth = record.caption("rescil1pas"))
            rows.push_back({variant.hasToolEntryRow ? "entrada" : "acabat", variant.hasToolEntryRow ? entry : fin,
                            1, depth, record.caption("rescil1ava")});
        break;
    case Screen::rescil2:
        add("entrada", entry, "0");
        add("penultima", pen, "1");
        add("acabat", fin, "2");
        break;
    case Screen::rescil3:
        add("entrada", entry, "0");
        addFirst("1");
        add("avantpenultima", ante, "2");
        add("penultima", pen, "3");
        add("acabat", fin, "4");
        break;
    case Screen::rescil41:
        add("entrada", entry, "0");
        addFirst("1");
        add("penultima", pen, "2");
        add("acabat", fin, "3");
        break;
    case Screen::Formres1: break;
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
    for (BoundRecord &b : m_bounds)
        if (b.name == name) {
            b.value = value;
            b.source = source;
            return;
        }
    m_bounds.push_back({std::string(name), value, source, {}, {}});
}

void PlanCollector::recordConflict(const std::string &phrase) { m_conflicts.push_back(phrase); }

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
        if (c.screen != *m_shown || !c.visible)
            continue;
        if (r.outcome == Outcome::diagnostic && c.name.size() == 3 && (c.name[0] == 'q' || c.name[0] == 'Q'))
            r.diagnostic = c.name;
        if (c.written)
            shown.push_back({c.order, {std::move(c.name), std::move(c.text), c.value, std::move(c.why)}});
    }
    std::sort(shown.begin(), shown.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    r.captions.reserve(shown.size());
    for (auto &s : shown)
        r.captions.push_back(std::move(s.second));
    return r;
}

} // namespace torn
