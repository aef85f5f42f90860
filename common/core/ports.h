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
    // The message and the main-screen field it is about ("x14"), empty when it is about none; windows
    // show the text alone.
    virtual void showMessage(const std::string &text, std::string_view field) = 0;
    // The number the calculation took from a main-screen field ("x22"), as it will use it; an empty
    // restriction field gives the reading's default. Windows ignore it; the plan sheet draws from it.
    virtual void fieldRead(std::string_view /*field*/, double /*value*/) {}
};

enum class Screen { rescil1, rescil2, rescil41, rescil3, Formres1 };

const char *screenName(Screen screen);

enum class Diagnostic { q1a, q1b, q1c, Q1d, q1e, q1f, q1g };

const char *diagnosticName(Diagnostic d); // "q1a" … "q1g", as the error screen's controls are named

// One value of the plan as a result screen shows it: which row and quantity it is, the exact number,
// its caption, what set it as data and that reason's phrase.
struct PlanValue {
    PlanRow row;
    Quantity quantity;
    double value;
    std::string caption;
    const Reason &reason;
    const std::string &why;
};

// The result screens and the error-management screen. Positions are in twips.
class ScreensPort {
public:
    virtual ~ScreensPort() = default;
    // A fixed caption that is no value ("Primera passada").
    virtual void writeCaption(Screen screen, std::string_view control, const std::string &text) = 0;
    virtual void setControlVisible(Screen screen, std::string_view control, bool visible) = 0;
    virtual void moveControl(Screen screen, std::string_view control, int left, int top) = 0;
    virtual void setControlLeft(Screen screen, std::string_view control, int left) = 0;
    virtual void showScreen(Screen screen) = 0;
    // A value of the plan, written to the control that shows it; by default its caption only.
    virtual void writePlanValue(Screen screen, std::string_view control, const PlanValue &value);
    // The first passes' count, written to its control (hidden for a single first pass), with its reason;
    // by default its caption only.
    virtual void writePassCount(Screen screen, std::string_view control, int count, const Reason &reason,
                                const std::string &why);
    // A global bound of this calculation, its value and what set it, as data and as its phrase. A later
    // call for the same bound replaces it.
    virtual void recordBound(Bound /*bound*/, double /*value*/, const Reason & /*reason*/,
                             const std::string & /*source*/) {}
    // The diagnostic the error screen is about to show.
    virtual void recordDiagnostic(Diagnostic /*diagnostic*/) {}
    // For a diagnostic: one bound that conflicts, with its value and source, and by how much.
    virtual void recordConflict(const std::string & /*phrase*/) {}
    // One Catalan sentence for the planner: an input that acts otherwise than it may seem to.
    virtual void recordWarning(const std::string & /*sentence*/) {}
};

} // namespace torn
