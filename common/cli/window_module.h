#pragma once
// What a program's window module (`sulcam-windows.so`, `planor-windows.so`) offers the executable.
// The module holds everything that needs Qt's GUI libraries; the executable resolves these by name.
#include "sheet.h"

#include <vector>

class QCoreApplication;
class QString;

extern "C" {
// The program's windows as a person starts them; `file`, when not null, is a job to open.
using TornWindowsMain = int (*)(int argc, char **argv, const char *file);
// A QGuiApplication on the offscreen platform: the sheets are painted without a display.
using TornSheetApplication = QCoreApplication *(*)(const char *argv0);
using TornWriteSheets = bool (*)(const QString &path, const std::vector<torn::sheet::SheetJob> &jobs,
                                 QString *error);
}

namespace torn::cli {
inline constexpr char kWindowsMain[] = "torn_windows_main";
inline constexpr char kSheetApplication[] = "torn_sheet_application";
inline constexpr char kWriteSheets[] = "torn_write_sheets";
} // namespace torn::cli
