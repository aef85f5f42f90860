#pragma once
// Input reading shared by both programs' CÀLCUL: presence checks, field rule, restriction fields.
#include "notation.h"
#include "ports.h"
#include "restrictions.h"
#include "state.h"

#include <string>

namespace torn {


// The message of a restriction field, naming its symbol.
std::string restrictionMessage(std::string_view symbol);

// Steps shared by both readers. Each returns false after showing its message.
class InputReader {
public:
    InputReader(CalcState &state, FieldsPort &fields, MessagePort &messages);

    bool presenceChecks();
    // x14 … x19, the same fields in both programs.
    bool readMaterial();
    // The specific cutting force divides the force formulas: zero is refused with the field's message.
    bool readCuttingForce(std::string_view field, const char *message);
    // The number-entry rule in the required mode on a main-screen field.
    bool readRequired(std::string_view field, const char *message, double &out);
    // x1 … x13 as the dialogs wrote them; an empty field takes the reading's default.
    bool readRestrictions();
    // A field written by a dialog (inertia, thickness): present and a number, read without the point rule.
    bool readWritten(std::string_view field, const char *message, double &out);
    // Shows the message, naming the field it is about where there is one.
    bool refuse(const char *message, std::string_view field = {});

    CalcState &s;
    FieldsPort &fields;
    MessagePort &messages;
};

} // namespace torn
