#pragma once
// The few places where the facing program differs from the grooving program.

namespace torn {

// What grooving's restriction dialogs write for a field left empty: no bound at all.
inline constexpr double kNoUpperBound = 100000, kNoLowerBound = 1E-10;

struct Variant {
    // Grooving: the depth to machine is the groove depth `pranura`; facing: the thickness `gruix`.
    bool depthIsThickness;
    // Grooving lets the user choose "doble" clamping; facing is always held at one end.
    bool hasClampingChoice;
    // Grooving: a groove exactly as long as the tool is wide is one entry of the tool.
    bool hasSingleEntryShortcut;
    // Grooving `pas10` writes the tool width and recomputes the finishing feed from Ra.
    bool pas10ShowsToolEntry;
    // Grooving result screens carry a first row for the tool's entry.
    bool hasToolEntryRow;
    // Grooving's restriction dialogs write 100000 / 1E-10 for a field left empty; facing's leave it empty.
    bool dialogsWriteNoBound;
};

inline constexpr Variant kGrooving{false, true, true, true, true, true};
inline constexpr Variant kFacing{true, false, false, false, false, false};

} // namespace torn
