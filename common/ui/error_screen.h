#pragma once
// The error-management screen Formres1: seven fixed diagnostic texts, the asmax row and the
// return button on a blue panel framed in grey.
#include "result_screens.h"

class QTextEdit;

namespace torn::ui {

enum class ErrorKind {
    Panel,      // Shape2 light grey, then Shape1 dark blue, each with a thin black outline
    Diagnostic, // read-only multi-line text, white, single border, Arial 12, word wrap, no scroll bars
    Label,      // asmax / mm: white, single border, centred
    Value,      // textq1c: read-only single-line field, white, single border, Arial 11.25, centred
    Return,     // Command1, Arial 9.75 bold
};

struct ErrorElement {
    const char *name;
    ErrorKind kind;
    Twips grooving; // design-time rectangle in sulcam
    Twips facing;   // and in planor (three of the diagnostic texts differ)
    const char *text = "";
    double points = 12;
};

inline constexpr const char *kErrorCaption = "PANTALLA DE GESTIÓ D'ERRORS";
inline constexpr int kErrorClientHeight = 8595;

// The elements of Formres1, backmost first.
std::span<const ErrorElement> errorLayout();
// sulcam's Formres1 opens centred, planor's at 1575, 1185.
Placement errorPlacement(const Variant &variant);
// planor, the program that machines a thickness, has its own design-time positions.
inline bool facingDesign(const Variant &variant) { return variant.depthIsThickness; }

// Sets a diagnostic text as plain text, with the line spacing of the design.
void setDiagnosticText(QTextEdit *field, const QString &text);

// Creates the window with its design-time content, hidden, every diagnostic and the asmax row hidden.
ScreenWindow *createErrorScreen(const Variant &variant, QWidget *mainScreen);

} // namespace torn::ui
