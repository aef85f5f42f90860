#include "grooving_calculation.h"

#include "input.h"
#include "planner.h"

namespace torn::grooving {

namespace msg {
const char *const kToolWidth = "Siusplau, introdueixi un valor vàlid a la casella corresponent a l'amplada de l'eina";
const char *const kGrooveDepth =
    "Siusplau, introdueixi un valor vàlid a la casella corresponent a la profunditat de ranura";
const char *const kGrooveLength =
    "Siusplau, introdueixi un valor vàlid a la casella corresponent a la longitud de ranura";
const char *const kCuttingForce = "Siusplau, introdueixi un valor vàlid a la casella corresponent a la força de tall";
const char *const kClamping = "Siusplau, esculli la tipologia d'embridament que més s'adapta a la utilitzada";
const char *const kLengthBelowWidth = "La longitud de la ranura no pot ser inferior a l'amplada de l'eina";
} // namespace msg

namespace {

bool readInputs(InputReader &in)
{
    CalcState &s = in.s;
    if (!in.presenceChecks())
        return false;
    if (!in.readMaterial())
        return false;
    if (!in.readRequired("x20", msg::kToolWidth, s.amplada) ||
        !in.readRequired("x21", msg::kGrooveDepth, s.pranura) ||
        !in.readRequired("x22", msg::kGrooveLength, s.lranura))
        return false;
    if (!in.readWritten("x23", torn::msg::kInertia, s.I))
        return false;
    if (!in.readCuttingForce("x24", msg::kCuttingForce))
        return false;
    if (in.fields.optionSelected("x25"))
        s.embridament = "simple";
    else if (in.fields.optionSelected("x26"))
        s.embridament = "doble";
    else
        return in.refuse(msg::kClamping, "x25");
    if (s.lranura < s.amplada)
        return in.refuse(msg::kLengthBelowWidth, "x22");
    return in.readRestrictions();
}

} // namespace

void calcular(CalcState &state, FieldsPort &fields, MessagePort &messages, ScreensPort &screens)
{
    InputReader in(state, fields, messages);
    if (readInputs(in))
        plan(state, kGrooving, screens, messages);
}

} // namespace torn::grooving
