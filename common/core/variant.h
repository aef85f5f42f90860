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
    // The main-screen fields (n of xn) of the inputs the programs place differently; 0 for none. The
    // depth to machine is the groove depth or the thickness; only grooving has a tool width and a
    // groove length.
    int depthField, widthField, lengthField, inertiaField, forceField;
};

inline constexpr Variant kGrooving{false, true, true, true, true, true, 21, 20, 22, 23, 24};
inline constexpr Variant kFacing{true, false, false, false, false, false, 20, 0, 0, 21, 22};

} // namespace torn
