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
    m_texts.reserve(program.fields.size());
    for (const FieldInfo &f : program.fields)
        m_texts.emplace_back(f.name, f.startup);
    for (const auto &[name, text] : job.fields)
        setFieldText(name, text);
}

std::string *TextFields::find(std::string_view field)
{
    for (auto &[name, text] : m_texts)
        if (name == field)
            return &text;
    return nullptr;
}

std::string TextFields::fieldText(std::string_view field) const
{
    for (const auto &[name, text] : m_texts)
        if (name == field)
            return text;
    return std::string();
}

void TextFields::setFieldText(std::string_view field, const std::string &text)
{
    if (std::string *t = find(field))
        *t = text;
    else
        m_texts.emplace_back(std::string(field), text);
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
