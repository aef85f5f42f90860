#pragma once
// The CÀLCUL click of the grooving program.
#include "ports.h"
#include "state.h"

namespace torn::grooving {

namespace msg {
extern const char *const kToolWidth;
extern const char *const kGrooveDepth;
extern const char *const kGrooveLength;
extern const char *const kCuttingForce;
extern const char *const kClamping;
extern const char *const kLengthBelowWidth;
} // namespace msg

void calcular(CalcState &state, FieldsPort &fields, MessagePort &messages, ScreensPort &screens);

} // namespace torn::grooving
