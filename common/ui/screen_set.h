#pragma once
// The core's ScreensPort on the real windows: the four result screens and the error-management screen,
// each created the first time it is needed and kept, only hidden and shown, until the set dies.
#include "ports.h"
#include "variant.h"

#include <QPointer>

#include <array>
#include <string_view>

class QWidget;

namespace torn::ui {

class ScreenWindow;

class ScreenSet : public torn::ScreensPort {
public:
    // variant: torn::kGrooving or torn::kFacing. The return buttons bring mainScreen back.
    ScreenSet(const torn::Variant &variant, QWidget *mainScreen);
    ~ScreenSet() override; // deletes the windows it created
    ScreenSet(const ScreenSet &) = delete;
    ScreenSet &operator=(const ScreenSet &) = delete;

    // nullptr until the window is first needed.
    QWidget *window(torn::Screen screen) const;

    void writeCaption(torn::Screen screen, std::string_view control, const std::string &text) override;
    void setControlVisible(torn::Screen screen, std::string_view control, bool visible) override;
    void moveControl(torn::Screen screen, std::string_view control, int left, int top) override;
    void setControlLeft(torn::Screen screen, std::string_view control, int left) override;
    void showScreen(torn::Screen screen) override;
    // The value label's tooltip says what set its value; caption, geometry and look stay as they are.
    void writePlanValue(torn::Screen screen, std::string_view control, const torn::PlanValue &value) override;
    void writePassCount(torn::Screen screen, std::string_view control, int count, const torn::Reason &reason,
                        const std::string &why) override;

private:
    ScreenWindow *ensure(torn::Screen screen);
    QWidget *control(torn::Screen screen, std::string_view name);

    torn::Variant m_variant;
    QPointer<QWidget> m_mainScreen;
    std::array<ScreenWindow *, 5> m_windows{};
};

} // namespace torn::ui
