#include "input.h"

#include <iterator>

namespace torn {

namespace msg {
const char *const kNoUpperDepth = "Lús d'aquest algorisme no té sentit si no es proporciona com a mínim una cota "
                                  "superior per a la profunditat de passada";
const char *const kNoLowerDepth = "L'ús d'aquest algorisme no té sentit si no es proporciona com a mínim una cota "
                                  "inferior per a la profunditat de passada";
const char *const kNoUpperFeed = "L'ús d'aquest algorisme no té sentit si no es proporciona com a mínim una cota "
                                 "superior per a la velocitat d'avanç";
const char *const kNoLowerFeed = "L'ús d'aquest algorisme no té sentit si no es proporciona com a mínim una cota "
                                 "inferior per a la velocitat d'avanç";
const char *const kHardness =
    "Siusplau, introdueixi un valor vàlid a la casella corresponent a la duresa del material";
const char *const kFinishingDeflection =
    "Siusplau, introdueixi un valor vàlid a la casella corresponent a la deflexió d'acabat";
const char *const kYoung = "Siusplau, introdueixi un valor vàlid a la casella corresponent al mòdul de Young";
const char *const kRoughness =
    "Siusplau, introdueixi un valor vàlid a la casella corresponent a la rugositat superficial";
const char *const kRoughingDeflection =
    "Siusplau, introdueixi un valor vàlid a la casella corresponent a la deflexió de desbast";
const char *const kRadius = "Siusplau, introdueixi un valor vàlid a la casella corresponent al radi de la peça";
const char *const kInertia = "Siusplau, introdueixi un valor vàlid a la casella corresponent a la inèrcia";
} // namespace msg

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
    struct Group {
        std::initializer_list<const char *> fields;
        const char *message;
    };
    static const Group groups[] = {
        {{"x1", "x5", "x8", "x10"}, msg::kNoUpperDepth},
        {{"x2", "x6", "x11"}, msg::kNoLowerDepth},
        {{"x3", "x9", "x12"}, msg::kNoUpperFeed},
        {{"x4", "x7", "x13"}, msg::kNoLowerFeed},
    };
    for (const Group &g : groups) {
        bool present = false;
        for (const char *f : g.fields)
            present = present || !fields.fieldText(f).empty();
        if (!present)
            return refuse(g.message);
    }
    return true;
}

bool InputReader::readMaterial()
{
    using namespace msg;
    // Hardness and distance feed a power and a division: refuse the values that undefine them.
    if (!readRequired("x14", kHardness, s.BHN) || (!(s.BHN > 0) && !refuse(kHardness, "x14")))
        return false;
    if (!readRequired("x15", kFinishingDeflection, s.fletxa_acabat) || !readRequired("x16", kYoung, s.E) ||
        !readRequired("x17", kRoughness, s.Ra) || !readRequired("x18", kRoughingDeflection, s.fletxa_desbast))
        return false;
    return readRequired("x19", kRadius, s.L) && (s.L != 0 || refuse(kRadius, "x19"));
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
    struct Restriction {
        const char *field;
        const char *symbol;
        double CalcState::*target;
        bool upper;
    };
    static const Restriction table[] = {
        {"x1", "atmax", &CalcState::atmax, true},   {"x2", "atmin", &CalcState::atmin, false},
        {"x3", "ftmax", &CalcState::ftmax, true},   {"x4", "ftmin", &CalcState::ftmin, false},
        {"x5", "avmax", &CalcState::avmax, true},   {"x6", "avmin", &CalcState::avmin, false},
        {"x7", "fvmin", &CalcState::fvmin, false},  {"x8", "akmax", &CalcState::akmax, true},
        {"x9", "fkmax", &CalcState::fkmax, true},   {"x10", "aumax", &CalcState::aumax, true},
        {"x11", "aumin", &CalcState::aumin, false}, {"x12", "fumax", &CalcState::fumax, true},
        {"x13", "fumin", &CalcState::fumin, false},
    };
    s.emptyRestrictions = 0;
    for (std::size_t i = 0; i < std::size(table); ++i) {
        const Restriction &r = table[i];
        const std::string text = fields.fieldText(r.field);
        if (text.empty()) {
            s.*r.target = r.upper ? 1000000.0 : 0.000001;
            s.emptyRestrictions |= static_cast<std::uint16_t>(1u << i);
            messages.fieldRead(r.field, s.*r.target);
            continue;
        }
        auto value = R(text);
        if (!value) {
            // Only the dialogs write here; a text they could not have written is named like theirs.
            messages.messageField(r.field);
            messages.showMessage(restrictionMessage(r.symbol));
            return false;
        }
        s.*r.target = *value;
        messages.fieldRead(r.field, *value);
    }
    return true;
}

} // namespace torn
