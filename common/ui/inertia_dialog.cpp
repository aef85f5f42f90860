/*
 * Lets the user choose one of four cross-sections, type its dimensions in millimetres and have its
 * second moment of area written into a named field of the main screen. Static tables describe the
 * controls, and a section's number links its option, its picture and its group of inputs, of which
 * one group shows at a time. On acceptance the chosen section's fields are read in turn, the
 * combination is checked, and a formula gives the value. A rejected field leaves the dialog open,
 * while an impossible combination empties the target field and returns to the main screen. The
 * options and input groups must exist before an option is first checked, because checking one
 * switches the groups.
 */
#include "inertia_dialog.h"

#include "flow.h"
#include "messagebox.h"
#include "notation.h"
#include "option_button.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>

namespace torn::ui {

// Fourth power of the diameter, so millimetres in give mm⁴ out: D = 10 gives 10000π/64, about
// 490.87.
double solidCylinderInertia(double D) { return (std::pow(D, 4) * kPi) / 64; }

// The outer disc less the hole, both about the same centre. D = 20 and d = 10 give 150000π/64,
// about 7363.1. The result is positive only for D > d, which acceptTubularCylinder checks first.
double tubularCylinderInertia(double D, double d) { return ((std::pow(D, 4) - std::pow(d, 4)) * kPi) / 64; }

// The height is cubed and the base is not, so the arguments must not be swapped: b = 10, h = 20
// gives about 6666.67, but b = 20, h = 10 only about 1666.67.
double solidRectangleInertia(double b, double h) { return (std::pow(h, 3) * b) * (1.0 / 12); }

// The outer rectangle less the inner one, which loses the wall e on both sides. B = 20, H = 40, e
// = 5 gives 106666.67 - 22500 = 84166.67. Callers must ensure 2e is below both sides: with B = H =
// 20 and e = 15 both inner sides are -10, the signs cancel, and a plausible but meaningless 12500
// comes out.
double tubularRectangleInertia(double B, double H, double e)
{
    return std::pow(H, 3) * ((1.0 / 12) * B) - std::pow(H - 2 * e, 3) * ((B - 2 * e) * (1.0 / 12));
}

namespace {

// The values index kOptions, m_options and m_groups, and are what InertiaEntries::option holds, so
// the order here and the order of the option rows must change together.
enum Kind { SolidCylinder, TubularCylinder, SolidRectangle, TubularRectangle };

// A section drawn as vectors, so it stays sharp at any scale: grey outline, pink hatching on white.
class SectionPicture : public QWidget {
public:
    SectionPicture(QWidget *parent, Kind kind) : QWidget(parent), m_kind(kind) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), Qt::white);
        const QRectF outer = QRectF(rect()).adjusted(8, 8, -8, -8);
        // A quarter off each side leaves a hole half as wide and half as high as the outer shape.
        const QRectF inner = outer.adjusted(outer.width() / 4, outer.height() / 4, -outer.width() / 4,
                                            -outer.height() / 4);
        QPainterPath material;
        // With odd-even filling, the inner contour added below becomes a hole instead of more
        // material.
        material.setFillRule(Qt::OddEvenFill);
        const bool round = m_kind == SolidCylinder || m_kind == TubularCylinder;
        const bool hollow = m_kind == TubularCylinder || m_kind == TubularRectangle;
        if (round)
            material.addEllipse(outer);
        else
            material.addRect(outer);
        if (hollow) {
            if (round)
                material.addEllipse(inner);
            else
                material.addRect(inner);
        }
        // The clip confines the hatching to the material. It is undone before the outline is
        // drawn, as otherwise the half of the stroke outside the material would be cut off.
        p.save();
        p.setClipPath(material);
        p.setPen(QPen(QColor(255, 128, 192), 1.2));
        const double w = width(), h = height();
        // Each line rises to the right by the full height, so the first must start one height left
        // of the widget for the hatching to cover the left side too. At 89 by 89 pixels x runs
        // from -89 to 85, 30 lines.
        for (double x = -h; x < w; x += 6)
            p.drawLine(QPointF(x, h), QPointF(x + h, 0));
        p.restore();
        p.setPen(QPen(kMidGrey, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawPath(material);
    }

private:
    Kind m_kind;
};

struct OptionRow {
    const char *option, *caption;
    Twips button;
    const char *picture;
    int pictureLeft, pictureTop;
};

// Option captions reach from the option's left to its picture.
const OptionRow kOptions[] = {
    {"Option1", "Cilindre massís", {240, 960, 1680, 255}, "Picture1", 1920, 960},
    {"Option2", "Cilindre tubular", {240, 2400, 1680, 255}, "Picture2", 1920, 2400},
    {"Option3", "Rectangle massís", {7080, 960, 1680, 255}, "Picture3", 8760, 960},
    {"Option4", "Rectangle tubular", {7080, 2400, 1680, 255}, "Picture4", 8760, 2400},
};
constexpr int kPictureSize = 1335;

// One heading per section; kind selects the group it is shown and hidden with.
struct HeadingRow {
    int kind;
    const char *name, *text;
    Twips at;
};
// Headings reach to the separating line on the left half and to the window's edge on the right.
const HeadingRow kHeadings[] = {
    {SolidCylinder, "Label2", "Introdueix el diàmetre de la secció massissa:", {3480, 1080, 3240, 450}},
    {TubularCylinder, "Label3", "Introdueix els diàmetres de la secció tubular:", {3480, 2400, 3240, 450}},
    {SolidRectangle, "Label4", "Introdueix els costats de la secció massissa:", {10320, 960, 3255, 450}},
    {TubularRectangle, "Label5", "Introdueix els costats de la secció tubular:", {10320, 2520, 3255, 450}},
};

// An input with its caption. The accessible name carries the unit, and message is what read()
// shows when the entry is rejected.
struct FieldRow {
    int kind;
    const char *field, *captionName, *caption, *accessible;
    Twips caption_at;
    int left, top;
    const char *message;
};
constexpr int kCaptionWidth = 1620, kCaptionHeight = 255, kFieldWidth = 1095, kFieldHeight = 315;
// The row number is the field's index in m_fields, in InertiaEntries::texts and in the calls to
// read(): 0 for the solid cylinder, 1 and 2 for the tubular one, 3 and 4 for the solid rectangle,
// 5 to 7 for the tubular one. Moving a row means changing those calls.
const FieldRow kFieldRows[] = {
    {SolidCylinder, "Text1", "Label6", "Diàmetre (mm):", "Diàmetre, mm", {3600, 1560, kCaptionWidth, kCaptionHeight},
     5280, 1560,
     "Siusplau, introdueixi un valor vàlid a la casella corresponent al diàmetre de la secció massissa"},
    {TubularCylinder, "Text2", "Label7", "Diàmetre exterior (mm):", "Diàmetre exterior, mm",
     {3600, 2880, kCaptionWidth, kCaptionHeight}, 5280, 2880,
     "Siusplau, introdueixi un valor vàlid a la casella corresponent al diàmetre exterior de la secció tubular"},
    {TubularCylinder, "Text3", "Label8", "Diàmetre interior (mm):", "Diàmetre interior, mm",
     {3600, 3360, kCaptionWidth, kCaptionHeight}, 5280, 3360,
     "Siusplau, introdueixi un valor vàlid a la casella corresponent al diàmetre interior de la secció tubular"},
    {SolidRectangle, "Text4", "Label9", "Base (mm):", "Base, mm", {10440, 1440, kCaptionWidth, kCaptionHeight},
     12120, 1440, "Siusplau, introdueixi un valor vàlid a la casella corresponent a la base de la secció massissa"},
    {SolidRectangle, "Text5", "Label10", "Alçada (mm):", "Alçada, mm", {10440, 1920, kCaptionWidth, kCaptionHeight},
     12120, 1920, "Siusplau, introdueixi un valor vàlid a la casella corresponent a l'alçada de la secció massissa"},
    {TubularRectangle, "Text6", "Label11", "Base exterior (mm):", "Base exterior, mm",
     {10440, 3000, kCaptionWidth, kCaptionHeight}, 12120, 3000,
     "Siusplau, introdueixi un valor vàlid a la casella corresponent a la base de la secció tubular"},
    {TubularRectangle, "Text7", "Label12", "Alçada exterior (mm):", "Alçada exterior, mm",
     {10440, 3480, kCaptionWidth, kCaptionHeight}, 12120, 3480,
     "Siusplau, introdueixi un valor vàlid a la casella corresponent a l'alçada de la secció tubular"},
    {TubularRectangle, "Text8", "Label13", "Espessor (mm):", "Espessor, mm", {10440, 3960, kCaptionWidth, kCaptionHeight},
     12120, 3960, "Siusplau, introdueixi un valor vàlid a la casella corresponent a l'espessor de la secció tubular"},
};

const char kInnerDiameterLarger[] = "El diàmetre interior no pot ser més gran que el diàmetre exterior";
const char kInnerDiameterEqual[] = "El diàmetre interior no pot ser igual que el diàmetre exterior";
const char kInnerSideLarger[] = "La base o l'alçada interior no pot ser més gran que la base o l'alçada exterior";
const char kInnerSideEqual[] = "La base o l'alçada interior no pot ser igual que la base o l'alçada exterior";

} // namespace

// targetName names the line edit on the main screen that receives the result. It is looked up only
// when a result is delivered, not here.
InertiaDialog::InertiaDialog(QWidget *mainScreen, const char *targetName)
    : DialogWindow(mainScreen), m_targetName(targetName)
{
    setObjectName(QStringLiteral("Inercia"));
    setWindowTitle(QStringLiteral("CÀLCUL DE L'INÈRCIA"));
    setClientSize(this, 13695, 5040);
    createOptions();
    createInputGroups();
    createButtons();
    // These names repeat those in the tables and in createButtons, so a renamed control must be
    // renamed here as well.
    setFocusOrder({"Option1", "Option2", "Command1", "Command2", "Text1", "Text2", "Text3", "Option4", "Option3",
                   "Text7", "Text6", "Text4", "Text5", "Text8"});
    // The solid cylinder is where the focus starts, and an option that takes the focus is chosen.
    m_options[SolidCylinder]->setChecked(true);
    // An option signals only a change of state, so the visible group is also set directly.
    showGroup(SolidCylinder);
}

void InertiaDialog::createOptions()
{
    auto *caption = make<QLabel>(this, "Label1", {240, 360, 4200, 255});
    caption->setText(QStringLiteral("Escull el tipus de secció a mecanitzar:"));

    for (int k = 0; k < 4; ++k) {
        const OptionRow &row = kOptions[k];
        auto *option = make<TabStopOption>(this, row.option, row.button);
        option->setText(QString::fromUtf8(row.caption));
        option->setAccessibleName(option->text());
        // The signal also comes from the option being switched off; reacting to that one would
        // show the group just left.
        connect(option, &QRadioButton::toggled, this, [this, k](bool on) {
            if (on)
                showGroup(k);
        });
        m_options[k] = option;

        auto *picture = new SectionPicture(this, static_cast<Kind>(k));
        picture->setObjectName(QString::fromLatin1(row.picture));
        place(picture, {row.pictureLeft, row.pictureTop, kPictureSize, kPictureSize});
    }

    auto *line = make<QFrame>(this, "Line1", {6840, 720, 15, 4080 - 720});
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Plain);
    line->setLineWidth(1);
}

void InertiaDialog::createInputGroups()
{
    for (const HeadingRow &row : kHeadings) {
        auto *heading = make<QLabel>(this, row.name, row.at);
        heading->setText(QString::fromUtf8(row.text));
        heading->setWordWrap(true);
        heading->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        m_groups[row.kind].push_back(heading);
    }
    // Each field is held twice, in m_fields for reading by index and in its group for showing and
    // hiding.
    for (int i = 0; i < 8; ++i) {
        const FieldRow &row = kFieldRows[i];
        auto *caption = make<QLabel>(this, row.captionName, row.caption_at);
        caption->setText(QString::fromUtf8(row.caption));
        fitText(caption);
        m_fields[i] = makeField(this, row.field, QString::fromUtf8(row.accessible),
                                {row.left, row.top, kFieldWidth, kFieldHeight});
        m_groups[row.kind].push_back(caption);
        m_groups[row.kind].push_back(m_fields[i]);
    }
}

void InertiaDialog::createButtons()
{
    auto *ok = makeButton(this, "Command1", QStringLiteral("D'acord"), {5040, 4320, 1575, 495});
    auto *cancelButton = makeButton(this, "Command2", QStringLiteral("Anul·la"), {7080, 4320, 1575, 495});
    connect(ok, &QPushButton::clicked, this, [this] { accept(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
    // Escape and Ctrl+Enter click these buttons, so the keys take the same path as the mouse.
    setEscapeButton(cancelButton);
    setAcceptButton(ok);
}

// Takes the texts as typed, without validation, and includes the fields of the hidden groups.
InertiaEntries InertiaDialog::entries() const
{
    InertiaEntries entries;
    for (int k = 0; k < 4; ++k)
        if (m_options[k]->isChecked())
            entries.option = k;
    for (int i = 0; i < 8; ++i)
        entries.texts[i] = m_fields[i]->text();
    return entries;
}

// The option must be from 0 to 3, as it indexes m_options directly. Checking it brings up its
// group through the toggled signal, and a text absent from the entries leaves its field empty.
void InertiaDialog::setEntries(const InertiaEntries &entries)
{
    m_options[entries.option]->setChecked(true);
    for (int i = 0; i < 8; ++i)
        m_fields[i]->setText(entries.texts.value(i));
}

// Hiding a group keeps its texts, so they are still there when the section is chosen again.
void InertiaDialog::showGroup(int kind)
{
    for (int k = 0; k < 4; ++k)
        for (QWidget *w : m_groups[k])
            w->setVisible(k == kind);
}

// Null when the main screen has no line edit of that name; write() and closeEmptied() then skip
// the field but still switch back.
QLineEdit *InertiaDialog::target() const
{
    return mainScreen()->findChild<QLineEdit *>(QString::fromLatin1(m_targetName));
}

// Validates field i. A rejected entry shows that row's message and gives no value, and the caller
// must then stop, leaving the dialog open. An accepted entry may come back in a rewritten form,
// which replaces the text in the field.
std::optional<double> InertiaDialog::read(int i)
{
    Entry e = entryRule(m_fields[i]->text().toStdString(), EntryMode::Required);
    if (e.kind != Entry::Accepted) {
        showMessage(this, QString::fromUtf8(kFieldRows[i].message));
        return std::nullopt;
    }
    if (e.rewritten)
        m_fields[i]->setText(QString::fromStdString(*e.rewritten));
    return e.value;
}

void InertiaDialog::write(double inertia)
{
    if (QLineEdit *t = target())
        t->setText(QString::fromStdString(W(inertia)));
    switchTo(mainScreen(), this);
}

// For dimensions that are valid one by one but not together. The target is cleared so that no
// earlier result stays there looking current.
void InertiaDialog::closeEmptied(const QString &message)
{
    showMessage(this, message);
    if (QLineEdit *t = target())
        t->clear();
    switchTo(mainScreen(), this);
}

// Fields are read one at a time and the first rejection ends the attempt, so the user gets one
// message, not one for each bad field.
void InertiaDialog::accept()
{
    if (m_options[SolidCylinder]->isChecked()) {
        if (auto D = read(0))
            write(solidCylinderInertia(*D));
    } else if (m_options[TubularCylinder]->isChecked()) {
        acceptTubularCylinder();
    } else if (m_options[SolidRectangle]->isChecked()) {
        auto b = read(3);
        if (!b)
            return;
        if (auto h = read(4))
            write(solidRectangleInertia(*b, *h));
    } else if (m_options[TubularRectangle]->isChecked()) {
        acceptTubularRectangle();
    }
}

void InertiaDialog::acceptTubularCylinder()
{
    auto D = read(1);
    if (!D)
        return;
    auto d = read(2);
    if (!d)
        return;
    // D = 20 with d = 25 or d = 20 empties the target, each with its own message; only a strictly
    // smaller d, such as 10, reaches the formula.
    if (*D < *d)
        closeEmptied(QString::fromUtf8(kInnerDiameterLarger));
    else if (*D == *d)
        closeEmptied(QString::fromUtf8(kInnerDiameterEqual));
    else
        write(tubularCylinderInertia(*D, *d));
}

void InertiaDialog::acceptTubularRectangle()
{
    auto B = read(5);
    if (!B)
        return;
    auto H = read(6);
    if (!H)
        return;
    auto e = read(7);
    if (!e)
        return;
    // The formula runs only if twice the wall is strictly below both sides, so the inner rectangle
    // has positive sides. With B = 20 and H = 40, e = 5 passes, while e = 10 leaves no inner base
    // and empties the target.
    if (*B == *H && *B == *e)
        closeEmptied(QString::fromUtf8(kInnerSideLarger));
    else if (2 * *e < *B && 2 * *e < *H)
        write(tubularRectangleInertia(*B, *H, *e));
    else
        closeEmptied(QString::fromUtf8(kInnerSideEqual));
}

} // namespace torn::ui
