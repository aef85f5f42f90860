#pragma once
// A sulcam job typed into a file, opened on the real main screen, and its CÀLCUL pressed: what the
// windows that read a plan (the what-if, the map of the plan) are opened from.
#include "grooving/ui/general.h"
#include "ui_fixture.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QtTest>

namespace torn::testing {

// Presses CÀLCUL on the main screen as it stands; the result or error screen it shows, active.
inline QWidget *pressCalcular(torn::grooving::General &main)
{
    press(&main, "calcular");
    for (torn::Screen s : {torn::Screen::rescil1, torn::Screen::rescil2, torn::Screen::rescil41, torn::Screen::rescil3,
                           torn::Screen::Formres1})
        if (QWidget *w = main.screens().window(s); w && w->isVisible())
            return QTest::qWaitForWindowActive(w) ? w : nullptr;
    return nullptr;
}

// Saves a job of these fields as `name` in `dir`, opens it and presses CÀLCUL; the screen it shows.
inline QWidget *calculateJob(torn::grooving::General &main, const QTemporaryDir &dir, const QByteArray &fields,
                             const QString &name = QStringLiteral("eix.sulcam"))
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return nullptr;
    f.write(R"({"program": "sulcam", "version": 1, "fields": {)" + fields + "}}");
    f.close();
    return main.openJob(path) ? pressCalcular(main) : nullptr;
}

} // namespace torn::testing
