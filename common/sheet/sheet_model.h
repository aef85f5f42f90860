#pragma once
// The plan sheet's content, laid out once from the job: the text, the table and the painted page all
// read this, so the three renderings cannot tell different stories.
#include "sheet.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace torn::sheet::detail {

// How an input came to hold its value.
enum class Setting {
    typed,   // «introduït»: a person typed it, on the main screen or in a dialog
    startup, // «inicial»: the field's start-up text
    noBound, // «sense límit»: a restriction dialog's field left empty
    derived, // «calculat»: a dialog computed it from the values in `origin`
};

const char *settingName(Setting setting);
QString settingText(Setting setting);

struct InputLine {
    QString symbol; // "atmax", "BHN"
    QString label;  // the cell's name, or empty when it is only its symbol
    QString value;  // the number the calculation read, in the program's notation; "—" for none
    QString unit;
    Setting setting = Setting::typed;
    QString origin; // for a derived value, what the dialog computed it from; else empty
};

struct InputGroup {
    QString title;
    std::vector<InputLine> lines;
    QStringList library; // the library's entries its values came from, as libraryLine words them
};

struct BoundLine {
    QString name, value, unit, source, binds; // binds: the table rows it sets, "1, 2", or empty
};

struct PassLine {
    QString number; // row number, "0" for the tool's entry
    QString label;  // as the screen names the row
    int count = 1;
    QString depth, feed;       // captions exactly as shown
    QString depthWhy, feedWhy; // what set them; empty when the record names nothing
    QString countWhy;          // what set the count
    bool isEntry = false;      // the tool's entry: its depth column holds the tool width
    std::optional<double> depthValue; // exact, else read back from the caption
};

struct Model {
    QString title;   // "FULL DE PLA · SULCAM 1.0 · ranurat"
    QString job;     // file name, or "(sense fitxer)"
    QString when;    // "dd/MM/yyyy HH:mm"
    QString verdict; // one line
    std::vector<InputGroup> inputs;
    std::vector<BoundLine> bounds;
    std::vector<PassLine> passes;
    int passCount = 0, kinds = 0; // passes and kinds of pass, the tool's entry left out
    QString total;       // sum of the depths, "10,00000"
    QString depthTarget; // the field's text: what the depths must add up to
    QString depthName;   // "Profunditat ranura" / "Gruix a mecanitzar"
    QString diagnosticName, diagnosticText;
    QStringList diagnosticExtra; // further captions of the error screen ("asmax = 0,40 mm")
    QStringList conflicts;
    QString message, messageField;
    QStringList warnings; // «AVISOS»: what the planner should know about the inputs and the plan
    std::vector<std::pair<QString, QStringList>> whatIf; // «QUÈ CALDRIA», when the job carries it
    // For the drawing, as the calculation read them: the groove's length and the tool width
    // (grooving), the depth to machine.
    std::optional<double> grooveLength, toolWidth, depth;
    bool facing = false;
    bool chartsFollow = false; // the last page says that a page of pictures follows
};

Model buildModel(const SheetJob &job);

// A text from a job made safe to print: control characters shown as "\xHH", and a text longer than
// `max` characters cut to `max` with "…" at the end.
QString printable(const QString &text, qsizetype max);
// What a job's group says of its library entry, the same words wherever they are written: "Eina:
// ranurador 3 mm (biblioteca)", and ", desactualitzada: akmax" when the entry's values differ now.
QString libraryLine(const library::GroupReport &group);

// A number in the program's notation with `decimals` decimals ("0,01600"); a value too small for
// them keeps its significant digits ("0,00004") instead of showing as zero, and a value the program
// writes with an exponent is written so ("1E-06", "1E+300").
QString fixed(double value, int decimals);

// Column headers of the plan table, shared by the text, the table and the page.
inline const char *const kColNumber = "Núm.";
inline const char *const kColPass = "Passada";
inline const char *const kColCount = "Nombre";
inline const char *const kColDepth = "Profunditat (mm)";
inline const char *const kColFeed = "Avanç (mm/rev)";
inline const char *const kColDepthWhy = "Profunditat fixada per";
inline const char *const kColFeedWhy = "Avanç fixat per";
inline const char *const kColCountWhy = "Nombre fixat per";

} // namespace torn::sheet::detail
