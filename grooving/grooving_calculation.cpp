/*
 * Reads the input first and plans only if that succeeds; the reader is never given the screens.
 */
#include "grooving_calculation.h"

#include "input.h"
#include "planner.h"

namespace torn::grooving {

void calcular(CalcState &state, FieldsPort &fields, MessagePort &messages, ScreensPort &screens)
{
    InputReader in(state, fields, messages);
    if (in.readAll(kGrooving))
        plan(state, kGrooving, screens, messages);
}

} // namespace torn::grooving
