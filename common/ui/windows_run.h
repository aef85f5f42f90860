#pragma once
// A program's windows as a person starts them: the application, the desktop's names for it, the main
// screen in its start-up state, and the job given on the command line opened in it.
#include "flow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QString>
#include <QTranslator>

namespace torn::ui {

template <class MainWindow>
int runWindows(int argc, char **argv, const char *file, const char *program, const char *version)
{
    QApplication app(argc, argv);
    // The desktop matches the window to its .desktop entry (and icon) by this name. No display name is
    // set: Qt would append it to every window title.
    QCoreApplication::setApplicationName(QString::fromLatin1(program));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(version));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(program));
    // Before any widget exists, so that no window has to be told of a language change.
    QTranslator qtTexts;
    installQtCatalan(qtTexts);
    MainWindow general;
    general.showAtStart();
    // A bad file leaves the start-up state and says why; the window stays.
    if (file)
        general.openJob(QString::fromLocal8Bit(file));
    return app.exec();
}

} // namespace torn::ui
