/*
 * Asks for a printer and paints one sheet on it: the page is set up first, the dialog or its
 * replacement may refuse, and only then does painting start.
 */
#include "sheet_print.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QWidget>

namespace torn::print {

namespace {

// Starts empty, which printWithDialog takes as the desktop's own dialog.
PrintDialogHandler &printDialogHandler()
{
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
    // A false here or from end() reaches the caller of printWithDialog as `failed`, distinct from
    // a refused dialog.
    if (!painter.begin(&printer))
        return false;
    sheet::paintSheet(painter, printer, job);
    return painter.end();
}

int printWithDialog(QWidget *window, const sheet::SheetJob &job)
{
    QPrinter printer(QPrinter::HighResolution);
    // The job's name is the print job's title, and the dialog's file proposes it (without its
    // extension) when the sheet is printed to a file.
    printer.setDocName(job.jobName.isEmpty() ? QStringLiteral("Full de pla") : job.jobName);
    // Set before asking, so the dialog opens on this page: 210 × 297 mm less the margins leaves
    // 186 × 273 mm.
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(12, 12, 12, 12),
                                      QPageLayout::Millimeter));
    // A copy, so replacing the handler while it runs cannot destroy it.
    const auto ask = printDialogHandler() ? printDialogHandler() : desktopPrintDialog;
    if (!ask(printer, window))
        return cancelled;
    return printSheet(printer, job) ? printed : failed;
}

} // namespace torn::print
