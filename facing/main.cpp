#include "general.h"

#include <QApplication>
#include <QGuiApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The desktop matches the window to its planor.desktop entry (and icon) by this name. No display
    // name is set: Qt would append it to every window title.
    QCoreApplication::setApplicationName(QStringLiteral("planor"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TORNEIG_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("planor"));
    torn::facing::General general;
    general.showAtStart();
    return app.exec();
}
