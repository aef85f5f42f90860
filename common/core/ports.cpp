/*
 * Turns screens and diagnostics into their names and gives two typed writers a default form. Both
 * defaults reduce a value to text and hand it to writeCaption, so a port with only the pure
 * virtual calls still shows it.
 */
#include "ports.h"

#include "notation.h"

namespace torn {

const char *screenName(Screen screen)
{
    switch (screen) {
    case Screen::rescil1: return "rescil1";
    case Screen::rescil2: return "rescil2";
    case Screen::rescil41: return "rescil41";
    case Screen::rescil3: return "rescil3";
    case Screen::Formres1: return "Formres1";
    }
    return "";
}

void ScreensPort::writePlanValue(Screen screen, std::string_view control, const PlanValue &value)
{
    writeCaption(screen, control, value.caption);
}

void ScreensPort::writePassCount(Screen screen, std::string_view control, int count, const Reason &,
                                 const std::string &)
{
    // Reason and phrase are dropped here; a port that keeps them must override this method.
    writeCaption(screen, control, formatCount(count));
}

const char *diagnosticName(Diagnostic d)
{
    switch (d) {
    case Diagnostic::q1a: return "q1a";
    case Diagnostic::q1b: return "q1b";
    case Diagnostic::q1c: return "q1c";
    case Diagnostic::Q1d: return "Q1d";
    case Diagnostic::q1e: return "q1e";
    case Diagnostic::q1f: return "q1f";
    case Diagnostic::q1g: return "q1g";
    }
    return "";
}

} // namespace torn
