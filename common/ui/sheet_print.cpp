/*
 * Lays the plan sheet out on a printer and reports the outcome as cancelled, printed or failed.
 * The exported entry prepares the printer, asks through the replaceable handler or the desktop
 * dialog, and paints only after acceptance.
 */
#include "sheet_print.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QWidget>

namespace torn::ui {

namespace {

PrintDialogHandler &printDialogHandler()
{
    // Empty until a handler is set, which stands for the desktop's dialog.
    static PrintDialogHandler h;
    return h;
}

bool desktopPrintDialog(QPrinter &printer, QWidget *parent)
{
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Imprimeix el full de pla"));
    return dialog.exec() == QDialog::Accepted;
}

} // namespace

void setPrintDialogHandler(PrintDialogHandler h) { printDialogHandler() = std::move(h); }

bool printSheet(QPrinter &printer, const sheet::SheetJob &job)
{
    QPainter painter;
    // When the printer cannot be started nothing is painted, and the entry answers PrintFailed.
    if (!painter.begin(&printer))
        return false;
    sheet::paintSheet(painter, printer, job);
    return painter.end();
}

} // namespace torn::ui

extern "C" Q_DECL_EXPORT int torn_print_sheet(QWidget *window, const torn::sheet::SheetJob &job)
{
    using namespace torn::ui;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Full de pla"));
    // Set before the question, so the dialog opens with this page already chosen.
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(12, 12, 12, 12),
                                      QPageLayout::Millimeter));
    const auto ask = printDialogHandler() ? printDialogHandler() : desktopPrintDialog;
    if (!ask(printer, window))
        return PrintCancelled;
    return printSheet(printer, job) ? Printed : PrintFailed;
}
