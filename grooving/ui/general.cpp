/*
 * Builds the main screen of the grooving program from constant tables, whose rows hold an object
 * name, a place and the texts to show. The constructor turns them into widgets on top of what
 * MainScreen makes of kSwitches: first the groove cells, then the clamping row with its options
 * and pictures, and finish() closes the work. The pictures are painted from a Clamping value
 * alone, so a resize or repaint needs no stored drawing.
 */
#include "general.h"

#include "grooving_calculation.h"
#include "grooving_program.h"
#include "option_button.h"

#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QRadioButton>
#include <QtMath>

namespace torn::grooving {

using torn::ui::ButtonRow;
using torn::ui::FieldRow;
using torn::ui::FieldStyle;
using torn::ui::LabelRow;
using torn::ui::LineRow;
using torn::ui::Look;
using torn::ui::Twips;

namespace {

const torn::ui::MainScreenSwitches kSwitches{
    "SULCAM", torn::kGrooving, &torn::grooving::calcular,
    {1260, 0, 8835, 4860}, // Shape11 frames both areas and the clamping row
    5280, "x24", torn::ui::DialogSwitches::sulcam(), &torn::grooving::program(),
};

// Places are left, top, width and height in twips. Neighbours share an edge: Label15 ends at 7150
// + 1460 = 8610, where Label52 starts, and that one ends at 9345, where field x21 starts. Moving
// one cell means moving its neighbours.
const LabelRow kGrooveLabels[] = {
    {"Label15", {7150, 2415, 1460, 210}, "Profunditat ranura", Look::NWindow, 8.25},
    {"Label52", {8610, 2415, 735, 210}, "an1 (mm)", Look::Y, 8.25},
    {"Label16", {7150, 2625, 1455, 210}, "Longitud ranura", Look::NWindow, 8.25},
    {"Label53", {8610, 2625, 735, 210}, "an2 (mm)", Look::NWindow, 8.25},
    {"Label67", {4210, 3255, 2185, 210}, "Dist. eina-punt fixació", Look::N, 9},
    {"Label69", {4210, 3465, 2185, 210}, "Amplada eina", Look::N, 9},
};

const FieldRow kGrooveFields[] = {
    {"x21", {9345, 2415, 720, 210}, FieldStyle::E, "Profunditat de la ranura a mecanitzar",
     "Profunditat ranura, mm"},
    {"x22", {9345, 2630, 720, 210}, FieldStyle::E, "Longitud de la ranura a mecanitzar", "Longitud ranura, mm"},
    {"x19", {6405, 3265, 735, 210}, FieldStyle::E, "Distància entre el punt de fixació de la peça i l'eina",
     "Dist. eina-punt fixació, mm"},
    {"x20", {6405, 3465, 735, 210}, FieldStyle::E, "Amplada de l'eina de ranurar", "Amplada eina, mm"},
};

// The three labels stack into one column beside the options, from 3690 down to 4830; only the
// middle one has a caption.
const LabelRow kClampingLabels[] = {
    {"Label75", {1260, 3690, 1935, 420}, nullptr, Look::N},
    {"Label73", {1260, 4095, 1935, 315}, "Embridament", Look::N},
    {"Label74", {1260, 4410, 1935, 420}, nullptr, Look::N},
};

const LineRow kClampingLine[] = {{"Line1", 3120, 3720, 3120, 4800}};

struct OptionRow {
    const char *name;
    Twips at;
    const char *caption;
    bool checked;
};

const OptionRow kClampingOptions[] = {
    {"x25", {3120, 3685, 1185, 1145}, "Simple", true},
    {"x26", {6480, 3685, 1260, 1145}, "Doble", false},
};
const char *const kOptionTip = "Tipologia d'embridament";

enum class Clamping { OneEnd, BothEnds };

struct PictureRow {
    const char *name;
    Twips at;
    Clamping clamping;
    const char *tooltip;
};

// Each picture overlaps its option a little: x25 ends at 3120 + 1185 = 4305 but Picture1 starts at
// 4080. Whichever is stacked higher covers that strip.
const PictureRow kPictures[] = {
    {"Picture1", {4080, 3685, 2415, 1140}, Clamping::OneEnd,
     "Tipologia d'embridament consistent en la subjecció de la peça a mecanitzar per un dels extrems de forma que "
     "el seu comportament en quant a flexió és el d'una estructura en voladís."},
    {"Picture2", {7660, 3685, 2415, 1140}, Clamping::BothEnds,
     "Tipologia d'embridament consistent en la subjecció de la peça a mecanitzar pels dos extrems de forma que el "
     "seu comportament en quant a flexió és el d'una estructura simplement recolzada."},
};

// Fills a triangle with its point at tip and its two back corners 6 units away, 0.45 radians to
// either side of the line towards from. Only the direction of from counts, not its distance.
void arrowHead(QPainter &p, QPointF tip, QPointF from)
{
    const QLineF back(tip, from);
    const double a = qDegreesToRadians(back.angle());
    QPainterPath head;
    head.moveTo(tip);
    for (double side : {-0.45, 0.45}) {
        const double b = a + side;
        // QLineF::angle() runs counter-clockwise while y grows downwards on the widget, hence the
        // minus before the sine. With tip (142, 24) and from (138, 16) the angle is about 117° and
        // the corners fall near (141.9, 18) and (137.2, 20.3).
        head.lineTo(tip + QPointF(6 * std::cos(b), -6 * std::sin(b)));
    }
    head.closeSubpath();
    p.fillPath(head, Qt::black);
}

// A clamping arrangement as a line drawing on a 160 × 76 sheet.
class ClampingPicture : public QWidget {
public:
    ClampingPicture(QWidget *parent, Clamping clamping) : QWidget(parent), m_clamping(clamping)
    {
        // A plain QWidget subclass paints no background by itself; without this the parent would
        // show through and the white set below would have no effect.
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, torn::ui::kWhite);
        setPalette(pal);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Everything below is in sheet units. The axes scale separately, so a widget of another
        // shape stretches the drawing; 2415 × 1140 twips is 161 × 76 pixels at 96 dpi, almost one
        // to one.
        p.scale(width() / 160.0, height() / 76.0);
        p.setPen(QPen(Qt::black, 1));

        // Chuck with its jaws gripping the left end of the part.
        p.drawRect(QRectF(8, 12, 18, 52));
        p.drawRect(QRectF(26, 20, 10, 10));
        p.drawRect(QRectF(26, 46, 10, 10));
        // The cylindrical part and its axis.
        const double right = m_clamping == Clamping::OneEnd ? 122 : 128;
        p.drawLine(QPointF(26, 30), QPointF(right, 30));
        p.drawLine(QPointF(26, 46), QPointF(right, 46));
        p.drawEllipse(QRectF(right - 4, 30, 8, 16));
        p.setPen(QPen(Qt::black, 0.6, Qt::DashDotLine));
        p.drawLine(QPointF(4, 38), QPointF(156, 38));
        // Back to the solid pen, or the arrows and the tailstock would be drawn in the axis's
        // dash-dot line.
        p.setPen(QPen(Qt::black, 1));

        if (m_clamping == Clamping::OneEnd) {
            // The free end bends: curved arrows around it.
            QPainterPath upper;
            upper.moveTo(104, 22);
            upper.quadTo(132, 8, 142, 24);
            QPainterPath lower;
            lower.moveTo(104, 54);
            lower.quadTo(132, 68, 142, 52);
            p.drawPath(upper);
            p.drawPath(lower);
            // The second point is not on the curve. It gives the head the direction (4, 8), near
            // the curve's closing tangent (10, 16); the lower arrow mirrors it about the axis at y
            // = 38.
            arrowHead(p, QPointF(142, 24), QPointF(138, 16));
            arrowHead(p, QPointF(142, 52), QPointF(138, 60));
        } else {
            // Tailstock centre carrying the right end.
            QPolygonF centre{QPointF(132, 38), QPointF(144, 30), QPointF(144, 46)};
            p.drawPolygon(centre);
            p.drawRect(QRectF(144, 26, 12, 24));
            // Crossing arrows at mid-length: the part sags between its two supports.
            p.drawLine(QPointF(64, 8), QPointF(88, 26));
            p.drawLine(QPointF(88, 8), QPointF(64, 26));
            arrowHead(p, QPointF(88, 26), QPointF(64, 8));
            arrowHead(p, QPointF(64, 26), QPointF(88, 8));
            p.drawLine(QPointF(64, 68), QPointF(88, 50));
            p.drawLine(QPointF(88, 68), QPointF(64, 50));
            arrowHead(p, QPointF(88, 50), QPointF(64, 68));
            arrowHead(p, QPointF(64, 50), QPointF(88, 68));
        }
    }

private:
    Clamping m_clamping;
};

} // namespace

General::General(QWidget *parent) : MainScreen(kSwitches, parent)
{
    createGrooveCells();
    createClampingRow();
    // Comes after both create calls, since the list names widgets they make: x19 to x22, x25 and
    // x26.
    finish({"calcular", "x19", "x24", "x18", "x15", "x21", "x17", "x14", "x2", "x1", "x4", "x3", "x7", "x6", "x5",
            "x8", "x9", "Command5", "Command1", "Command2", "Command3", "Command6", "x16", "Command4", "x13", "x12",
            "x11", "x10", "x26", "x25", "x22", "x20"});
}

void General::createGrooveCells()
{
    addLabels(kGrooveLabels);
    addFields(kGrooveFields);
}

void General::createClampingRow()
{
    addLabels(kClampingLabels);
    addLines(kClampingLine);
    for (const OptionRow &r : kClampingOptions) {
        auto *option = torn::ui::make<torn::ui::TabStopOption>(this, r.name, r.at);
        option->setText(QString::fromUtf8(r.caption));
        option->setFont(torn::ui::arial(9.75));
        option->setAutoFillBackground(true);
        QPalette pal = option->palette();
        pal.setColor(QPalette::Window, torn::ui::kLightGrey);
        pal.setColor(QPalette::Button, torn::ui::kLightGrey);
        option->setPalette(pal);
        option->setChecked(r.checked);
        // The name and the description are copied from the button, so each must follow the call
        // that sets its text or tooltip.
        option->setAccessibleName(option->text());
        option->setToolTip(QString::fromUtf8(kOptionTip));
        option->setAccessibleDescription(option->toolTip());
        addFront(option);
    }
    // Decoration: the pictures take no focus and do nothing when clicked.
    for (const PictureRow &r : kPictures) {
        // The screen is the picture's parent and deletes it.
        auto *picture = new ClampingPicture(this, r.clamping);
        // Object names are plain ASCII; the tooltips have accents and need fromUtf8.
        picture->setObjectName(QString::fromLatin1(r.name));
        torn::ui::place(picture, r.at);
        picture->setToolTip(QString::fromUtf8(r.tooltip));
        addFront(picture);
    }
}

} // namespace torn::grooving
