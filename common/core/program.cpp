/*
 * Runs a program's calculation on plain texts instead of widgets. planJob gives it a fresh state,
 * a TextFields to read and rewrite, and one collector that takes both messages and screens, then
 * returns what was collected. A field's text comes from the calculation's own rewrites first, then
 * the job, then the start-up table.
 */
#include "program.h"

namespace torn {

const FieldInfo *ProgramInfo::field(std::string_view name) const
{
    // The tables list x1 … xN in order: "x14" is looked at first where it should be.
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'x') {
        std::size_t n = 0;
        // A non-digit resets n, and the name is compared again below, so "x05" reaches entry 5,
        // fails against "x5" and goes on to the full search.
        for (char c : name.substr(1))
            n = c >= '0' && c <= '9' ? n * 10 + std::size_t(c - '0') : 0;
        if (n >= 1 && n <= fields.size() && name == fields[n - 1].name)
            return &fields[n - 1];
    }
    for (const FieldInfo &f : fields)
        if (name == f.name)
            return &f;
    return nullptr;
}

TextFields::TextFields(const ProgramInfo &program, const JobTexts &job) : m_program(program), m_job(job) {}

std::string TextFields::fieldText(std::string_view field) const
{
    for (const auto &[name, text] : m_rewritten)
        if (name == field)
            return text;
    if (auto it = m_job.fields.find(field); it != m_job.fields.end())
        return it->second;
    const FieldInfo *f = m_program.field(field);
    return f ? std::string(f->startup) : std::string();
}

void TextFields::setFieldText(std::string_view field, const std::string &text)
{
    for (auto &[name, old] : m_rewritten)
        if (name == field) {
            old = text;
            return;
        }
    m_rewritten.emplace_back(std::string(field), text);
}

bool TextFields::optionSelected(std::string_view option) const
{
    // The job names its clamping by value; without one, the start-up option (the first) is chosen.
    const std::span<const ClampingOption> options = m_program.variant->clamping;
    // With an empty clamping text only the first option's address matches; a text equal to no
    // option's value selects none.
    for (const ClampingOption &o : options)
        if (option == o.name)
            return m_job.clamping.empty() ? &o == options.data() : m_job.clamping == o.value;
    return false;
}

PlanRecord planJob(const ProgramInfo &program, const JobTexts &job)
{
    CalcState state;
    TextFields fields(program, job);
    PlanCollector collector;
    program.calculation(state, fields, collector, collector);
    return collector.take();
}

} // namespace torn
