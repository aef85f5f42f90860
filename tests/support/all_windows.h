#pragma once
// One program's main screen with every window it can open, each opened once: the restriction and
// inertia dialogs, planor's two thickness steps, the result screens and the error screen.
#include "facing/ui/general.h"
#include "grooving/ui/general.h"
#include "screen_set.h"
#include "ui_fixture.h"

#include <QList>
#include <QString>

#include <memory>

namespace torn::testing {

struct AllWindows {
    RecordedMessages messages;
    std::unique_ptr<torn::ui::MainScreen> main;
    QList<QWidget *> windows; // the main screen first

    // program: "sulcam" or "planor".
    explicit AllWindows(const QString &program)
    {
        using torn::ui::RestrictionGroup;
        if (program == QLatin1String("planor")) {
            auto *planor = new torn::facing::General;
            main.reset(planor);
            openThicknessSteps(*planor);
        } else {
            main = std::make_unique<torn::grooving::General>();
        }
        windows.prepend(main.get());
        for (auto g : {RestrictionGroup::Tecnologiques, RestrictionGroup::Maquina, RestrictionGroup::Eina,
                       RestrictionGroup::Altres}) {
            main->dialogs().openRestrictions(g);
            windows << main->dialogs().restrictionDialog(g);
        }
        main->dialogs().openInertia();
        windows << main->dialogs().inertiaDialog();
        for (torn::Screen s : {torn::Screen::rescil1, torn::Screen::rescil2, torn::Screen::rescil41,
                               torn::Screen::rescil3, torn::Screen::Formres1}) {
            main->screens().showScreen(s);
            windows << main->screens().window(s);
        }
    }

private:
    void openThicknessSteps(torn::facing::General &planor)
    {
        planor.thicknessDialogs().open();
        QWidget *gruix1 = planor.thicknessDialogs().gruix1();
        typeInto(gruix1, "Text1", QStringLiteral("50"));
        press(gruix1, "Command1");
        windows << gruix1 << planor.thicknessDialogs().gruix2();
    }
};

} // namespace torn::testing
