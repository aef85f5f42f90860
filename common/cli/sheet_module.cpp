// The sheet part of each window module: painting needs QtGui, which the executable never links.
#include "window_module.h"

#include <QGuiApplication>

extern "C" Q_DECL_EXPORT QCoreApplication *torn_sheet_application(const char *argv0)
{
    // Chosen here, not through the environment: --sheet works with no display and no variable set.
    static char platformOption[] = "-platform", offscreen[] = "offscreen";
    static char *argv[] = {const_cast<char *>(argv0), platformOption, offscreen, nullptr};
    static int argc = 3;
    return new QGuiApplication(argc, argv);
}

extern "C" Q_DECL_EXPORT bool torn_write_sheets(const QString &path, const std::vector<torn::sheet::SheetJob> &jobs,
                                                QString *error)
{
    return torn::sheet::writeSheetsPdf(path, jobs, error);
}
