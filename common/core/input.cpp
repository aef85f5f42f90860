#include "input.h"

#include <iterator>

namespace torn {

std::string restrictionMessage(std::string_view symbol)
{
    return "Siusplau, introdueixi un valor vàlid a la casella corresponent a " + std::string(symbol);
}

InputReader::InputReader(CalcState &state, FieldsPort &f, MessagePort &m) : s(state), fields(f), messages(m) {}

bool InputReader::refuse(const char *message, std::string_view field)
{
    if (!field.empty())
        messages.messageField(field);
    messages.showMessage(message);
    return false;
}

bool InputReader::presenceChecks()
{
    for (const PresenceRule &rule : kPresenceRules) {
        bool present = false;
        for (const RestrictionInfo &r : kRestrictionTable)
            present = present || (r.limits == rule.limits && r.upper == rule.upper && !fields.fieldText(r.name).empty());
        if (!present)
            return refuse(rule.message);
    }
    return true;
}

bool InputReader::readMaterial()
{
    for (const PartInputInfo &p : kPartInputs) {
        double &value = s.*p.member;
        if (!readRequired(p.name, p.message, value))
            return false;
        if ((p.check == Check::positive && !(value > 0)) || (p.check == Check::nonZero && value == 0))
            return refuse(p.message, p.name);
    }
    return true;
}

bool InputReader::readCuttingForce(std::string_view field, const char *message)
{
    return readRequired(field, message, s.Cp) && (s.Cp != 0 || refuse(message, field));
}

bool InputReader::readRequired(std::string_view field, const char *message, double &out)
{
    const std::string text = fields.fieldText(field);
    const Entry e = entryRule(text, EntryMode::Required);
    if (e.kind != Entry::Accepted)
        return refuse(message, field);
    // The rule's scratch positions, as the 16-bit values they are.
    auto p1 = text.find('.');
    s.punt1 = static_cast<std::int16_t>(p1 == std::string::npos ? 0 : p1 + 1);
    s.punt2 = 0;
    s.llarg = static_cast<std::int16_t>(text.size());
    out = e.value;
    messages.fieldRead(field, out);
    if (e.rewritten)
        fields.setFieldText(field, *e.rewritten);
    return true;
}

bool InputReader::readWritten(std::string_view field, const char *message, double &out)
{
    auto value = R(fields.fieldText(field));
    if (!value)
        return refuse(message, field);
    out = *value;
    messages.fieldRead(field, out);
    return true;
}

bool InputReader::readRestrictions()
{
    s.emptyRestrictions = 0;
    for (const RestrictionInfo &r : kRestrictionTable) {
        double &target = s.*r.member;
        const std::string text = fields.fieldText(r.name);
        if (text.empty()) {
            target = emptyRestrictionValue(r);
            s.emptyRestrictions |= static_cast<std::uint16_t>(fieldBit(r.field));
            messages.fieldRead(r.name, target);
            continue;
        }
        auto value = R(text);
        if (!value) {
            // Only the dialogs write here; a text they could not have written is named like theirs.
            messages.messageField(r.name);
            messages.showMessage(restrictionMessage(r.symbol));
            return false;
        }
        target = *value;
        messages.fieldRead(r.name, *value);
    }
    return true;
}

} // namespace torn
