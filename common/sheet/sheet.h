#pragma once
// The plan sheet: an A4 page with the job's inputs, the global bounds and their sources, the plan
// and what set each number, and a drawing of the passes; the blocks that follow go on to
// continuation pages where the first has no room for them. One piece of code renders it as text (the
// clipboard and the command line), as a tab-separated table (spreadsheets) and on a QPainter
// (printing and PDF). No widget is created here.
#include "job_library.h"
#include "plan_record.h"
#include "program.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

class QPainter;
class QPagedPaintDevice;

class QPdfWriter;

namespace torn::sheet {

// A further block of the sheet, after its warnings: a title and its lines.
struct SheetJob {
    const ProgramInfo *program = nullptr;
    QString jobName;   // the job's file name, "-:N" for a line of standard input, empty when none
    JobTexts texts;    // the texts the calculation read (fields left out: start-up texts)
    PlanRecord record; // what the calculation showed
    QDateTime when;    // date and time of the sheet
    QString version;   // the program's version
    bool unsaved = false; // the texts differ from the file the job names (the windows' unsaved changes)
    bool chartsFollow = false; // a page of pictures follows the sheet: its last page says so
    // «QUÈ CALDRIA»: each list's title and its nearest changes, as the what-if words them; empty: no block.
    std::vector<std::pair<QString, QStringList>> whatIf = {};
    // The groups whose values the job copied from the library, as the library holds them now (or could
    // not be read); each is named in its group of the inputs. Empty: the job names no entry.
    std::vector<library::GroupReport> library = {};
};

// Why a row of the plan has its number of passes: the first passes' count by its reason (empty when
// the record has none), every other row by the phrase that says it is always one. The JSON's
// `count_why` and the sheet's table say it.
std::string countWhy(const PassRow &row);

QString sheetText(const SheetJob &job);  // plain text, the same on the clipboard and the command line
QString sheetTable(const SheetJob &job); // the plan table, tab-separated, with a header row

// Paints one sheet from the device's current page on (A4 portrait): a sheet that does not fit one page
// goes on to continuation pages, each named with the job.
void paintSheet(QPainter &painter, QPagedPaintDevice &device, const SheetJob &job);
// Paints the sheet's page of pictures on the device's current page: the map of the plan and the
// staircases of the restrictions that set a row.
void paintChartsPage(QPainter &painter, QPagedPaintDevice &device, const SheetJob &job);
// One job's pages: its sheet and, with `charts`, for a plan or a diagnostic (a message has nothing to
// draw), its page of pictures, which the sheet's last page announces.
void paintJobPages(QPainter &painter, QPagedPaintDevice &device, const SheetJob &job, bool charts);
// Sets a PDF writer up for the sheet: A4 portrait with 12 mm margins, the sheet's resolution and title.
void setUpPdf(QPdfWriter &writer, const QString &creator);
// One sheet per job, each followed by its page of pictures when `charts`; needs a QGuiApplication (the
// offscreen platform serves without a display).
bool writeSheetsPdf(const QString &path, const std::vector<SheetJob> &jobs, QString *error, bool charts = false);

} // namespace torn::sheet
