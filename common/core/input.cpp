/*
 * Turns the texts and options of the main screen into numbers in the calculation state. readAll
 * runs the steps in a fixed order and stops at the first refusal, after one message has been
 * shown. Values are stored and announced as they are read, so a refusal later on leaves the
 * earlier ones in the state. The input tables decide which fields are read, how, and under which
 * check.
 */
#include "input.h"

#include <iterator>

namespace torn {

std::string restrictionMessage(std::string_view symbol)
{
    return "Siusplau, introdueixi un valor vàlid a la casella corresponent a " + std::string(symbol);
}

InputReader::InputReader(CalcState &state, FieldsPort &f, MessagePort &m) : s(state), fields(f), messages(m) {}

// Always returns false, so a caller can show the message and give up in one return statement.
bool InputReader::refuse(const char *message, std::string_view field)
{
    messages.showMessage(message, field);
    return false;
}

bool InputReader::presenceChecks()
{
    // Each rule needs at least one non-empty field among the restrictions with its limits and
    // side. Only emptiness is tested here; whether the text is a number is found out in
    // readRestrictions.
    for (const PresenceRule &rule : kPresenceRules) {
        bool present = false;
        for (const RestrictionInfo &r : kRestrictionTable)
            present = present || (r.limits == rule.limits && r.upper == rule.upper && !fields.fieldText(r.name).empty());
        if (!present)
            return refuse(rule.message);
    }
    return true;
}

namespace {

// Whether a value read passes its field's check: the values that would undefine a formula are refused.
bool passes(Check check, double value)
{
    switch (check) {
    case Check::any: return true;
    case Check::positive: return value > 0;
    case Check::nonZero: return value != 0;
    }
    return true;
}

} // namespace

bool InputReader::readAll(const Variant &v)
{
    // The short-circuit keeps the order: nothing is written to the state until the presence checks
    // have passed.
    if (!presenceChecks() || !readMaterial() || !readOwnInputs(v.inputs))
        return false;
    // A variant without clamping options skips the step, which also keeps readClamping from
    // calling front() on an empty span.
    if (!v.clamping.empty() && !readClamping(v.clamping))
        return false;
    // A groove cannot be shorter than the tool that cuts it.
    const OwnInputInfo *length = inputOf(v.inputs, InputRole::length), *width = inputOf(v.inputs, InputRole::width);
    // Compares values that readOwnInputs has just stored, so it must come after it. Equal values
    // pass: width 5 with length 5 is accepted, length 4 is refused.
    if (length && width && s.*length->member < s.*width->member)
        return refuse(msg::kLengthBelowWidth, length->name);
    return readRestrictions();
}

bool InputReader::readMaterial()
{
    for (const PartInputInfo &p : kPartInputs) {
        double &value = s.*p.member;
        if (!readRequired(p.name, p.message, value))
            return false;
        if (!passes(p.check, value))
            return refuse(p.message, p.name);
    }
    return true;
}

bool InputReader::readOwnInputs(std::span<const OwnInputInfo> inputs)
{
    for (const OwnInputInfo &i : inputs) {
        double &value = s.*i.member;
        // Typed fields go through the number-entry rule and may be rewritten on screen; the others
        // are only parsed.
        const bool read = i.reading == Reading::typed ? readRequired(i.name, i.message, value)
                                                      : readWritten(i.name, i.message, value);
        if (!read)
            return false;
        if (!passes(i.check, value))
            return refuse(i.message, i.name);
    }
    return true;
}

bool InputReader::readClamping(std::span<const ClampingOption> options)
{
    // The first selected option in table order wins.
    for (const ClampingOption &o : options)
        if (fields.optionSelected(o.name)) {
            s.embridament = o.value;
            return true;
        }
    return refuse(msg::kClamping, options.front().name);
}

bool InputReader::readRequired(std::string_view field, const char *message, double &out)
{
    const std::string text = fields.fieldText(field);
    const Entry e = entryRule(text, EntryMode::Required);
    if (e.kind != Entry::Accepted)
        return refuse(message, field);
    // The rule's scratch positions, as the 16-bit values they are.
    auto p1 = text.find('.');
    // Counted from 1, with 0 for no point: an accepted "12.5" gives punt1 3 and llarg 4. Both
    // describe the text before any rewriting.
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
    // Cleared first, so that bits from an earlier reading don't survive.
    s.emptyRestrictions = 0;
    for (const RestrictionInfo &r : kRestrictionTable) {
        double &target = s.*r.member;
        const std::string text = fields.fieldText(r.name);
        if (text.empty()) {
            target = emptyRestrictionValue(r);
            // Records that the value is a default, since the number alone doesn't tell it from an
            // entered one.
            s.emptyRestrictions |= static_cast<std::uint16_t>(fieldBit(r.field));
            messages.fieldRead(r.name, target);
            continue;
        }
        auto value = R(text);
        if (!value) {
            // Only the dialogs write here; a text they could not have written is named like theirs.
            messages.showMessage(restrictionMessage(r.symbol), r.name);
            return false;
        }
        target = *value;
        messages.fieldRead(r.name, *value);
    }
    return true;
}

} // namespace torn
