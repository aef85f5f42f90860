#pragma once
// The CÀLCUL click of the facing program.
#include "ports.h"
#include "state.h"

namespace torn::facing {

void calcular(CalcState &state, FieldsPort &fields, MessagePort &messages, ScreensPort &screens);

} // namespace torn::facing
