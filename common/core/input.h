#pragma once
// Input reading shared by both programs' CÀLCUL: presence checks, field rule, restriction fields.
#include "notation.h"
#include "ports.h"
#include "restrictions.h"
#include "state.h"
#include "variant.h"

#include <span>
#include <string>

namespace torn {

// The message of a restriction field, naming its symbol.
std::string restrictionMessage(std::string_view symbol);

// The reading of the main screen, the same steps for both programs, each driven by the input tables.
// Each step returns false after showing its message.
class InputReader {
public:
    InputReader(CalcState &state, FieldsPort &fields, MessagePort &messages);

    // Every input of the program, in the order its CÀLCUL reads them.
    bool readAll(const Variant &variant);

    bool presenceChecks();
    // x14 … x19, the same fields in both programs.
    bool readMaterial();
    // The program's own inputs after x19, in table order.
    bool readOwnInputs(std::span<const OwnInputInfo> inputs);
    // One of the clamping options must be chosen.
    bool readClamping(std::span<const ClampingOption> options);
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
