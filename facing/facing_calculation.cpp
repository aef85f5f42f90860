#include "facing_calculation.h"

#include "input.h"
#include "planner.h"

namespace torn::facing {

namespace msg {
const char *const kCuttingForce =
    "Siusplau, introdueixi un valor vàlid a la casella corresponent al coeficient de força de tall Cp";
const char *const kThickness =
    "Siusplau, introdueixi un valor vàlid a la casella corresponent al gruix a mecanitzar";
} // namespace msg

namespace {

bool readInputs(InputReader &in)
{
    CalcState &s = in.s;
    if (!in.presenceChecks())
        return false;
    if (!in.readMaterial())
        return false;
    // Written only by the thickness and inertia dialogs; empty until they are used.
    if (!in.readWritten("x20", msg::kThickness, s.gruix) || !in.readWritten("x21", torn::msg::kInertia, s.I))
        return false;
    if (!in.readCuttingForce("x22", msg::kCuttingForce))
        return false;
    return in.readRestrictions();
}

} // namespace

void calcular(CalcState &state, FieldsPort &fields, MessagePort &messages, ScreensPort &screens)
{
    InputReader in(state, fields, messages);
    if (readInputs(in))
        plan(state, kFacing, screens, messages);
}

} // namespace torn::facing
