#pragma once
// The plan sheet's content, laid out once from the job: the text, the table and the painted page all
// read this, so the three renderings cannot tell different stories.
#include "sheet.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace torn::sheet::detail {

struct InputLine {
    QString symbol; // "atmax", "BHN"
    QString label;  // the cell's name, or empty when it is only its symbol
    QString value;  // the text the calculation read; "—" for an empty field
    QString unit;
    bool typed;     // false: the start-up text of the field
};

struct InputGroup {
    QString title;
    std::vector<InputLine> lines;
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
    QString total;       // sum of the depths, "10,00000"
    QString depthTarget; // the field's text: what the depths must add up to
    QString depthName;   // "Profunditat ranura" / "Gruix a mecanitzar"
    QString diagnosticName, diagnosticText;
    QStringList diagnosticExtra; // further captions of the error screen ("asmax = 0,40 mm")
    QStringList conflicts;
    QString message, messageField;
    std::vector<std::pair<QString, QStringList>> whatIf; // «QUÈ CALDRIA», when the job carries it
    // For the drawing: the groove's length and the tool width (grooving), the depth to machine.
    std::optional<double> grooveLength, toolWidth, depth;
    bool facing = false;
};

Model buildModel(const SheetJob &job);

// Column headers of the plan table, shared by the text, the table and the page.
inline const char *const kColNumber = "Núm.";
inline const char *const kColPass = "Passada";
inline const char *const kColCount = "Nombre";
inline const char *const kColDepth = "Profunditat (mm)";
inline const char *const kColFeed = "Avanç (mm/rev)";
inline const char *const kColDepthWhy = "Profunditat fixada per";
inline const char *const kColFeedWhy = "Avanç fixat per";

} // namespace torn::sheet::detail
