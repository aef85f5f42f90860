#pragma once
// Printing the plan sheet: the only code that needs Qt Print Support. The windows load it as a module
// the first time a person prints, so that no start of a window pays for that library; tests link it.
#include "sheet.h"

#include <functional>

class QPrinter;
class QWidget;

namespace torn::ui {

// The print dialog, replaceable so that tests run without a modal loop (the PDF's name is asked
// through chooseFile, as every file name is).
using PrintDialogHandler = std::function<bool(QPrinter &printer, QWidget *parent)>; // true: print
void setPrintDialogHandler(PrintDialogHandler handler); // an empty function restores the desktop's dialog

// Paints the sheet on a printer already set up (a QPrinter to a PDF file serves tests).
bool printSheet(QPrinter &printer, const sheet::SheetJob &job);

enum PrintOutcome : int { PrintCancelled = 0, Printed = 1, PrintFailed = 2 };

} // namespace torn::ui

// The module's entry: asks where to print on an A4 page and prints the sheet there.
// Weak: the windows' module does not link it and finds it null there.
extern "C" __attribute__((weak)) int torn_print_sheet(QWidget *window, const torn::sheet::SheetJob &job);
