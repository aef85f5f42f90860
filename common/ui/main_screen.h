#pragma once
// What the main screens `General` of both programs share: the restriction area with its summary
// grid, the parameter band with the shared cells, the formulas, the CÀLCUL button and the
// calculation's computation state. Each program adds its own cells through the row tables below.
#include "dialog_set.h"
#include "formula.h"
#include "metrics.h"
#include "ports.h"
#include "program.h"
#include "screen_set.h"
#include "state.h"
#include "variant.h"

#include <QWidget>

#include <initializer_list>
#include <memory>
#include <span>

class QLineEdit;
class QPushButton;

namespace torn::ui {

class JobActions;
class JobDialogs;

// Label looks: the letters of the label styles, plus N on the window colour and blank cells.
enum class Look { N, Y, B, G, NWindow, Band, Title };

struct LabelRow {
    const char *name;
    Twips at;
    const char *text;
    Look look;
    double points = 9.75;
};

enum class FieldStyle { E, S, C };

struct FieldRow {
    const char *name;
    Twips at;
    FieldStyle style;
    const char *tooltip;    // nullptr: none
    const char *accessible; // cell name and unit
};

// Buttons in the desktop's default button font unless `points` is given.
struct ButtonRow {
    const char *name;
    Twips at;
    const char *caption;
    double points = 0;
    bool bold = false;
    const char *tooltip = nullptr;
};

// A line from one end point to the other (horizontal or vertical).
struct LineRow {
    const char *name;
    int x1, y1, x2, y2;
};

// An outline rectangle without fill; `pen` pixels wide, drawn inside the rectangle.
struct ShapeRow {
    const char *name;
    Twips at;
    int pen;
};

struct FormulaRow {
    const char *name;
    Twips at;
    std::span<const FormulaPart> parts;
    const char *spoken; // as a screen reader reads it
};

using Calculation = void (*)(CalcState &, FieldsPort &, MessagePort &, ScreensPort &);

// Where the two programs' main screens differ within the shared part.
struct MainScreenSwitches {
    const char *caption;           // "SULCAM" / "PLANOR"
    Variant variant;               // which result screens and rows
    Calculation calculation;       // what CÀLCUL runs
    Twips frame;                   // `Shape11`, the frame around both areas
    int buttonsTop;                // top of `Command5` and `calcular`
    const char *cuttingForceField; // Cp field
    DialogSwitches dialogs;        // this program's restriction and inertia dialogs, and the inertia field
    const ProgramInfo *program;    // the fields' start-up texts, and what a job file of this program holds
};

// The main screen's fields and option buttons, found by objectName.
class WidgetFields : public FieldsPort {
public:
    explicit WidgetFields(QWidget *window) : m_window(window) {}
    std::string fieldText(std::string_view field) const override;
    void setFieldText(std::string_view field, const std::string &text) override;
    bool optionSelected(std::string_view option) const override;

private:
    QWidget *m_window;
};

class MainScreen : public QWidget {
    Q_OBJECT
public:
    MainScreen(const MainScreenSwitches &switches, QWidget *parent = nullptr);
    ~MainScreen() override;

    // Places the client area at its start position, shows it and gives the focus to `calcular`.
    void showAtStart();

    CalcState &state() { return m_state; }
    DialogSet &dialogs() { return *m_dialogs; }
    FieldsPort &fields() { return m_fields; }
    ScreenSet &screens() { return *m_screens; }

    QLineEdit *field(const char *name) const;
    QPushButton *button(const char *name) const;

    // CÀLCUL: the program's calculation over this window's fields.
    void calcular_Click();

    // A job file given on the command line; a bad file changes nothing and shows one message.
    bool openJob(const QString &path);
    JobActions &jobs() { return *m_jobs; }
    const ProgramInfo &program() const { return *m_switches.program; }

protected:
    // Additions of each program; the same loops build the shared part.
    void addLabels(std::span<const LabelRow> rows);
    void addFields(std::span<const FieldRow> rows);
    void addButtons(std::span<const ButtonRow> rows);
    void addLines(std::span<const LineRow> rows);
    void addShapes(std::span<const ShapeRow> rows);
    void addFormulas(std::span<const FormulaRow> rows);
    // Registers a control that stands in front of the labels (pictures, option buttons).
    void addFront(QWidget *control);
    // Stacking, tab order from `calcular` on, and the initial focus.
    void finish(std::initializer_list<const char *> tabOrder);
    // A program's own dialogs whose texts its jobs keep.
    void addJobDialogs(JobDialogs &dialogs);

    void closeEvent(QCloseEvent *event) override;

private:
    void createRestrictionArea();
    void createRestrictionGrid();
    void createParameterBand();
    void createSharedCells();
    void createCalculationButtons();
    void createJobActions();

    MainScreenSwitches m_switches;
    CalcState m_state;
    WidgetFields m_fields;
    std::unique_ptr<ScreenSet> m_screens;
    std::unique_ptr<DialogSet> m_dialogs;
    JobActions *m_jobs = nullptr; // a child of this window
    std::vector<QWidget *> m_shapes, m_lines, m_front;
};

// A caption broken at word boundaries so that it fits the button's width, as a button wraps it.
QString wrappedCaption(const QFont &font, const QString &caption, int widthPixels);

} // namespace torn::ui
