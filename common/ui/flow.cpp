#include "flow.h"

#include "metrics.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QScreen>
#include <QTranslator>
#include <QWidget>

namespace torn::ui {

void showWindow(QWidget *window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

void switchTo(QWidget *target, QWidget *source)
{
    showWindow(target);
    if (source && source != target)
        source->hide();
}

void centreOnScreen(QWidget *window)
{
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // setGeometry places the client area, so the client area itself is centred.
    QRect area = screen->geometry();
    QSize size = window->size();
    window->setGeometry(QRect(QPoint(area.x() + (area.width() - size.width()) / 2,
                                     area.y() + (area.height() - size.height()) / 2),
                              size));
}

bool installQtCatalan(QTranslator &translator)
{
    // One file by its exact name, mapped rather than read: no search through the locale's variants.
    if (!translator.load(QStringLiteral("qtbase_ca"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    return QCoreApplication::installTranslator(&translator);
}

void placeOnScreen(QWidget *window, int leftTwips, int topTwips)
{
    // setGeometry places the client area, not the frame.
    window->setGeometry(QRect(QPoint(px(leftTwips), px(topTwips)), window->size()));
}

} // namespace torn::ui
