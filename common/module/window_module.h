#pragma once
// What a program's window module (`sulcam-windows.so`, `planor-windows.so`) offers the executable.
// The module holds everything that needs Qt's GUI libraries; the executable resolves these by name.
#include "sheet.h"

#include <QString>

class QCoreApplication;

namespace torn::module {

// A PDF of plan sheets, written page by page as the jobs are planned, so that memory stays flat.
// The pages go to a temporary file beside the target: the target changes only on commit(), and
// deleting the writer without it, or a stop by a signal, leaves the target as it was and nothing else.
class SheetWriter {
public:
    virtual ~SheetWriter() = default;
    // One more page; false once the PDF cannot be written any more (error() says why). The temporary
    // file is gone by then, and later pages are not painted.
    virtual bool add(const sheet::SheetJob &job) = 0;
    // Each job's sheet followed by its page of pictures (--charts).
    virtual void setCharts(bool charts) = 0;
    virtual int pages() const = 0;
    // Puts the finished PDF in the target's place.
    virtual bool commit() = 0;
    // Why the last call failed: one Catalan sentence, which says whether a file was there before.
    virtual QString error() const = 0;
};

} // namespace torn::module

extern "C" {
// The program's windows as a person starts them; `file`, when not null, is a job to open.
using TornWindowsMain = int (*)(int argc, char **argv, const char *file);
// A QGuiApplication on the offscreen platform: the sheets are painted without a display.
using TornSheetApplication = QCoreApplication *(*)(const char *argv0);
// Starts the PDF at `path` (a regular file or a new name, checked by the caller); null, with
// `error` set, when it cannot be created. `creator` names the program and its version.
using TornOpenSheets = torn::module::SheetWriter *(*)(const QString &path, const QString &creator, QString *error);
// Removes the temporary file of the PDF being written, if any; safe inside std::terminate. The module
// keeps its own copy of the file operations, so only it knows that file's name.
using TornRemovePending = void (*)();
}

namespace torn::module {
inline constexpr char kWindowsMain[] = "torn_windows_main";
inline constexpr char kSheetApplication[] = "torn_sheet_application";
inline constexpr char kOpenSheets[] = "torn_open_sheets";
inline constexpr char kRemovePending[] = "torn_remove_pending";
} // namespace torn::module
