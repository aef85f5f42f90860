/*
 * Runs one facing calculation: reads the inputs into the shared state and plans only if reading
 * succeeds.
 */
#include "facing_calculation.h"

#include "input.h"
#include "planner.h"

namespace torn::facing {

void calcular(CalcState &state, FieldsPort &fields, MessagePort &messages, ScreensPort &screens)
{
    InputReader in(state, fields, messages);
    if (in.readAll(kFacing))
        plan(state, kFacing, screens, messages);
}

} // namespace torn::facing
