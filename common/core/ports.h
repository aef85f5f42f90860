#pragma once
// What the planning core needs from the windows, in the words of the screens.
#include <cstdint>
#include <string>
#include <string_view>

namespace torn {

// reason.h: what set a value, as data.
struct Reason;
enum class Bound : std::uint8_t;
enum class PlanRow : std::uint8_t;
enum class Quantity : std::uint8_t;

// The main screen: its fields' texts and its option buttons.
class FieldsPort {
public:
    virtual ~FieldsPort() = default;
    virtual std::string fieldText(std::string_view field) const = 0;
    virtual void setFieldText(std::string_view field, const std::string &text) = 0;
    virtual bool optionSelected(std::string_view option) const = 0;
};

// The modal message box of the system ("INTRODUCCIÓ DE DADES", warning icon, OK).
class MessagePort {
public:
    virtual ~MessagePort() = default;
    virtual void showMessage(const std::string &text) = 0;
    // The main-screen field the next message is about ("x14"), when there is one; windows ignore it.
    virtual void messageField(std::string_view /*field*/) {}
    // The number the calculation took from a main-screen field ("x22"), as it will use it; an empty
    // restriction field gives the reading's default. Windows ignore it; the plan sheet draws from it.
    virtual void fieldRead(std::string_view /*field*/, double /*value*/) {}
};

enum class Screen { rescil1, rescil2, rescil41, rescil3, Formres1 };

const char *screenName(Screen screen);

// The result screens and the error-management screen. Positions are in twips.
class ScreensPort {
public:
    virtual ~ScreensPort() = default;
    virtual void writeCaption(Screen screen, std::string_view control, const std::string &text) = 0;
    virtual void setControlVisible(Screen screen, std::string_view control, bool visible) = 0;
    virtual void moveControl(Screen screen, std::string_view control, int left, int top) = 0;
    virtual void setControlLeft(Screen screen, std::string_view control, int left) = 0;
    virtual void showScreen(Screen screen) = 0;
    // The exact value behind a number caption, just before it is rounded for display;
    // for checks of the plan's own arithmetic. Windows ignore it.
    virtual void writeValue(Screen, std::string_view /*control*/, double /*value*/) {}
    // What set the value just written to `control`, in one short Catalan phrase ("avmax (màquina)").
    virtual void writeReason(Screen, std::string_view /*control*/, const std::string & /*why*/) {}
    // A global bound of this calculation (aamax, aamin, famax, famin, asmax, fsmax, Facabat_max,
    // Fdesbast_max), its value and where it came from. A later call for the same name replaces it.
    virtual void recordBound(std::string_view /*name*/, double /*value*/, const std::string & /*source*/) {}
    // For a diagnostic: one bound that conflicts, with its value and source, and by how much.
    virtual void recordConflict(const std::string & /*phrase*/) {}
    // What set the value just written to `control`, as data: the row and quantity of the plan it is,
    // and its reason. Sent just before writeReason gives the same reason's phrase.
    virtual void writeCause(Screen, std::string_view /*control*/, PlanRow, Quantity, const Reason &) {}
    // A global bound's cause as data, sent just before recordBound gives its value and phrase.
    virtual void recordBoundCause(Bound, const Reason &) {}
    // One Catalan sentence for the planner: an input that acts otherwise than it may seem to.
    virtual void recordWarning(const std::string & /*sentence*/) {}
};

} // namespace torn
