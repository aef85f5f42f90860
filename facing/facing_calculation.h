#pragma once
// The CÀLCUL click of the facing program.
#include "ports.h"
#include "state.h"

namespace torn::facing {

namespace msg {
extern const char *const kCuttingForce;
extern const char *const kThickness;
} // namespace msg

void calcular(CalcState &state, FieldsPort &fields, MessagePort &messages, ScreensPort &screens);

} // namespace torn::facing
