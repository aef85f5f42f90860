// planor's windows, as the executable starts them for a window run.
#include "general.h"
#include "window_module.h"

#include <QApplication>
#include <QGuiApplication>

extern "C" Q_DECL_EXPORT int torn_windows_main(int argc, char **argv, const char *file)
{
    QApplication app(argc, argv);
    // The desktop matches the window to its planor.desktop entry (and icon) by this name. No display
    // name is set: Qt would append it to every window title.
    QCoreApplication::setApplicationName(QStringLiteral("planor"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TORNEIG_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("planor"));
    torn::facing::General general;
    general.showAtStart();
    // A bad file leaves the start-up state and says why; the window stays.
    if (file)
        general.openJob(QString::fromLocal8Bit(file));
    return app.exec();
}
