#pragma once
// The CÀLCUL click of the grooving program.
#include "ports.h"
#include "state.h"

namespace torn::grooving {

void calcular(CalcState &state, FieldsPort &fields, MessagePort &messages, ScreensPort &screens);

} // namespace torn::grooving
