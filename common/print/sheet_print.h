#pragma once
// Printing the plan sheet: the only code that needs Qt Print Support. The windows are given it through
// `setSheetPrinter`; the printing module (sheet-print.so) and the tests link it.
#include "print_entry.h"
#include "sheet.h"

#include <functional>
#include <type_traits>

class QPrinter;

namespace torn::print {

// The print dialog, replaceable so that tests run without a modal loop (the PDF's name is asked
// through chooseFile, as every file name is).
using PrintDialogHandler = std::function<bool(QPrinter &printer, QWidget *parent)>; // true: print
void setPrintDialogHandler(PrintDialogHandler handler); // an empty function restores the desktop's dialog

// Paints the sheet on a printer already set up (a QPrinter to a PDF file serves tests).
bool printSheet(QPrinter &printer, const sheet::SheetJob &job);

// Asks where to print on an A4 page and prints the sheet there: an Outcome.
int printWithDialog(QWidget *window, const sheet::SheetJob &job);
static_assert(std::is_same_v<decltype(&printWithDialog), Entry>);

} // namespace torn::print
