#include "program.h"

namespace torn {

const FieldInfo *ProgramInfo::field(std::string_view name) const
{
    for (const FieldInfo &f : fields)
        if (name == f.name)
            return &f;
    return nullptr;
}

TextFields::TextFields(const ProgramInfo &program, const JobTexts &job)
    : m_clamping(job.clamping.empty() ? "simple" : job.clamping)
{
    for (const FieldInfo &f : program.fields)
        m_texts.emplace(f.name, f.startup);
    for (const auto &[name, text] : job.fields)
        m_texts[name] = text;
}

std::string TextFields::fieldText(std::string_view field) const
{
    auto it = m_texts.find(field);
    return it == m_texts.end() ? std::string() : it->second;
}

void TextFields::setFieldText(std::string_view field, const std::string &text)
{
    auto it = m_texts.find(field);
    if (it != m_texts.end())
        it->second = text;
    else
        m_texts.emplace(std::string(field), text);
}

bool TextFields::optionSelected(std::string_view option) const
{
    return (option == "x25" && m_clamping == "simple") || (option == "x26" && m_clamping == "doble");
}

PlanRecord planJob(const ProgramInfo &program, const JobTexts &job)
{
    CalcState state;
    TextFields fields(program, job);
    PlanCollector collector;
    program.calculation(state, fields, collector, collector);
    return collector.record();
}

} // namespace torn
