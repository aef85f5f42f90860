#pragma once
// The few places where the facing program differs from the grooving program.
#include "restrictions.h"

#include <span>

namespace torn {

struct Variant {
    // Grooving: the depth to machine is the groove depth `pranura`; facing: the thickness `gruix`.
    bool depthIsThickness;
    // Grooving: a groove exactly as long as the tool is wide is one entry of the tool.
    bool hasSingleEntryShortcut;
    // Grooving `pas10` writes the tool width and recomputes the finishing feed from Ra.
    bool pas10ShowsToolEntry;
    // Grooving result screens carry a first row for the tool's entry.
    bool hasToolEntryRow;
    // Grooving's restriction dialogs write 100000 / 1E-10 for a field left empty; facing's leave it empty.
    bool dialogsWriteNoBound;
    // The program's own inputs after x19, in reading order.
    std::span<const OwnInputInfo> inputs;
    // Grooving lets the user choose "doble" clamping; facing has no options and is always held at one end.
    std::span<const ClampingOption> clamping;

    // Derived from the tables above, never written: the main-screen fields (n of xn) of the inputs the
    // programs place differently, 0 for none.
    bool hasClampingChoice = !clamping.empty();
    int depthField = fieldOf(inputs, InputRole::depth);
    int widthField = fieldOf(inputs, InputRole::width);
    int lengthField = fieldOf(inputs, InputRole::length);
    int inertiaField = fieldOf(inputs, InputRole::inertia);
    int forceField = fieldOf(inputs, InputRole::force);
};

inline constexpr Variant kGrooving{false, true, true, true, true, kGroovingInputs, kClampingOptions};
inline constexpr Variant kFacing{true, false, false, false, false, kFacingInputs, {}};

} // namespace torn
