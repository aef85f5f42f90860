/*
 * Builds the main window from tables of rows and runs the calculation over its fields. The
 * constructor creates the shared grid, cells and buttons through the add functions, which also
 * collect the widgets that need restacking in m_shapes, m_lines and m_front. A program then adds
 * its own rows and has to call finish, which orders those lists in depth and links the tab order.
 * After that, widgets are looked up by objectName, both here and in WidgetFields, through which
 * the calculation reads and writes texts. Pressing `calcular` hands it those fields, a state kept
 * between runs, and the ports for messages and result screens.
 */
#include "main_screen.h"

#include "library_window.h"

#include "dialog_window.h"
#include "flow.h"
#include "job_actions.h"
#include "messagebox.h"
#include "sheet_actions.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStringList>

namespace torn::ui {

namespace {

// Client area and its place on the screen.
constexpr int kClientWidth = 10875;
constexpr int kClientHeight = 6585;
constexpr int kStartLeft = 1635;
constexpr int kStartTop = 2400;

// A straight line, one pixel wide, painted in black; it takes no clicks.
class Line : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), kBlack); }
};

// An outline rectangle without fill, its pen drawn inside the rectangle.
class Outline : public QWidget {
public:
    Outline(QWidget *parent, int pen) : QWidget(parent), m_pen(pen) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // Draws one nested rectangle per pixel of pen. The extra -1 is needed because drawRect
        // paints its right and bottom edges one pixel past the rectangle's size. With a 100 pixel
        // wide widget and a pen of 2, the passes cover columns 0 to 99 and then 1 to 98, so
        // nothing is clipped.
        for (int i = 0; i < m_pen; ++i)
            p.drawRect(rect().adjusted(i, i, -1 - i, -1 - i));
    }

private:
    int m_pen;
};

// Row texts are UTF-8 because the captions carry accents and Greek letters. A null pointer gives
// an empty string, which lets a row leave out its text.
QString text(const char *s) { return s ? QString::fromUtf8(s) : QString(); }

// Copies the label's palette and changes one role, so the colours set before this call stay as
// they are.
void setLabelTextColour(QLabel *label, const QColor &colour)
{
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
}

void applyLook(QLabel *label, Look look, double points)
{
    // Read once, at the first call, so a QApplication has to exist by then, and a later palette
    // change does not reach labels created afterwards.
    static const QColor windowColour = QApplication::palette().color(QPalette::Base);
    // Only N, Y, B and NWindow use `points`; the other looks ignore the size given in the row.
    // Title sets its own font, 11.25 bold.
    switch (look) {
    case Look::N: styleN(label, points); break;
    case Look::Y: styleY(label, points); break;
    case Look::B: styleB(label, points); break;
    case Look::G: styleG(label); break;
    case Look::NWindow:
        label->setFont(arial(points));
        paintLabel(label, &windowColour, false, Qt::AlignHCenter | Qt::AlignTop);
        break;
    case Look::Band: paintLabel(label, &kDarkBlue, true, Qt::AlignLeft | Qt::AlignTop); break;
    case Look::Title:
        label->setFont(arial(11.25, true));
        paintLabel(label, nullptr, false, Qt::AlignLeft | Qt::AlignTop);
        setLabelTextColour(label, kWhite);
        break;
    }
}

// Upper area, "RESTRICCIONS TÈCNIQUES".
const LabelRow kRestrictionBand[] = {
    {"Label1", {1260, 0, 8820, 420}, nullptr, Look::Band},
    {"Label2", {3840, 120, 3120, 270}, "RESTRICCIONS TÈCNIQUES", Look::Title},
};

const ButtonRow kRestrictionButtons[] = {
    {"Command1", {1265, 420, 2205, 315}, "TECNOLÒGIQUES"},
    {"Command2", {3470, 420, 2205, 315}, "MÀQUINA"},
    {"Command3", {5675, 420, 2205, 315}, "EINA"},
    {"Command4", {7880, 420, 2205, 315}, "ALTRES"},
};

// The summary grid: one column group per dialog, a symbol column and a value column.
constexpr int kGridRowTop[] = {735, 1050, 1365, 1680};
// The rows touch: each top is the one before plus 315, and the last ends at 1680 + 315 = 1995,
// where the band Label4 begins. Changing the height means moving the tops and the whole area
// below.
constexpr int kGridRowHeight = 315;
constexpr int kSymbolLeft[] = {1260, 3465, 5670, 7875};
constexpr int kSymbolWidth[] = {1102, 1102, 1102, 1095};
// A value cell starts where its symbol cell ends, 1260 + 1102 = 2362, and the next group follows
// at 2362 + 1103 = 3465. In the last group 7875 + 1095 = 8970 stops 7 short of 8977, and the grid
// ends at 8977 + 1103 = 10080, level with the bands.
constexpr int kValueLeft[] = {2362, 4567, 6772, 8977};
constexpr int kValueWidth = 1103;

// A cell pair of the grid; without a symbol the two labels are not-applicable (G) cells.
struct GridRow {
    // Indexes into the position arrays above, used without a bounds check, so both must lie
    // between 0 and 3.
    int group, row;
    const char *symbolLabel;
    const char *symbol; // nullptr: G cell
    const char *value;  // field, or the G label of the value column
    const char *unit;
};

// Each of the 4 x 4 combinations of group and row occurs once. Where the symbol is nullptr, the
// third text names a label instead of a field and the unit is not read.
const GridRow kGrid[] = {
    {0, 0, "Label8", "atmax", "x1", "mm"},      {1, 0, "Label30", "avmax", "x5", "mm"},
    {2, 0, "Label34", "akmax", "x8", "mm"},     {3, 0, "Label6", "aumax", "x10", "mm"},
    {0, 1, "Label11", "atmin", "x2", "mm"},     {1, 1, "Label20", "avmin", "x6", "mm"},
    {2, 1, "Label32", nullptr, "Label37", ""},  {3, 1, "Label12", "aumin", "x11", "mm"},
    {0, 2, "Label10", "ftmax", "x3", "mm/rev"}, {1, 2, "Label28", nullptr, "Label31", ""},
    {2, 2, "Label35", "fkmax", "x9", "mm/rev"}, {3, 2, "Label7", "fumax", "x12", "mm/rev"},
    {0, 3, "Label9", "ftmin", "x4", "mm/rev"},  {1, 3, "Label29", "fvmin", "x7", "mm/rev"},
    {2, 3, "Label33", nullptr, "Label36", ""},  {3, 3, "Label5", "fumin", "x13", "mm/rev"},
};

// Lower area, " PARÀMETRES TECNOLÒGICS".
const LabelRow kParameterBand[] = {
    {"Label4", {1260, 1995, 8820, 420}, nullptr, Look::Band},
    {"Label3", {3840, 2040, 3375, 225}, " PARÀMETRES TECNOLÒGICS", Look::Title},
};

const ShapeRow kCellOutlines[] = {
    {"Shape1", {1260, 2415, 2205, 420}, 1}, {"Shape2", {4200, 2415, 2205, 420}, 1},
    {"Shape3", {7140, 2415, 2220, 420}, 1}, {"Shape4", {1260, 2835, 2205, 420}, 1},
    {"Shape5", {4200, 2835, 2205, 420}, 1}, {"Shape8", {4200, 3255, 2205, 420}, 1},
};

const LineRow kGridLines[] = {
    {"Line3", 1260, 2835, 10080, 2835}, {"Line4", 1260, 3255, 10080, 3255}, {"Line5", 1260, 3675, 10080, 3675},
    {"Line6", 4200, 2415, 4200, 3685},  {"Line7", 7140, 2415, 7140, 3685},
};

// Cells both programs have, in their order in the grid; a "mm" unit follows the cell it lies in.
const LabelRow kSharedLabels[] = {
    {"Label45", {1260, 2415, 1470, 210}, "Duresa", Look::N},
    {"Label47", {1260, 2625, 1470, 210}, "material", Look::N},
    {"Label46", {2730, 2415, 765, 420}, "BHN", Look::Y},
    {"Label49", {4200, 2415, 1470, 420}, "Rug. superficial", Look::N},
    {"Label48", {5670, 2415, 735, 420}, "Ra", Look::Y},
    {"Label54", {1260, 2835, 1470, 210}, "Deflexió", Look::N},
    {"Label55", {1260, 3045, 1470, 210}, "acabat", Look::N},
    {"Label57", {2720, 2835, 765, 420}, nullptr, Look::NWindow},
    {"Label13", {2730, 3045, 765, 210}, "mm", Look::NWindow, 8.25},
    {"Label58", {4200, 2835, 1470, 420}, "Deflexió desbast", Look::NWindow},
    {"Label59", {5670, 2835, 735, 420}, nullptr, Look::NWindow},
    {"Label14", {5670, 3045, 735, 210}, "mm", Look::NWindow, 8.25},
    {"Label71", {8610, 2835, 735, 210}, "I", Look::Y, 8.25},
    {"Label70", {8610, 3045, 735, 210}, "mm4", Look::NWindow, 8.25},
    {"Label64", {1260, 3255, 1470, 420}, "Mòdul de Young", Look::N},
    {"Label65", {2730, 3255, 765, 420}, "E", Look::Y, 8.25},
    {"Label61", {7140, 3265, 1470, 400}, "Força de tall", Look::N},
    {"Label63", {8610, 3255, 735, 420}, "Cp", Look::Y, 9},
};

const char *const kCuttingForceTip =
    "Força de tall específica. Paràmetre tabulat en funció de les característiques del material i el tipus "
    "d'operació que pren un valor de 220 en els acers utilitzats habitualment en tornejats.";

const FieldRow kSharedFields[] = {
    {"x14", {3465, 2415, 725, 420}, FieldStyle::E, "Duresa del material a mecanitzar donada en l'escala Brinell",
     "Duresa material, BHN"},
    {"x17", {6405, 2415, 725, 420}, FieldStyle::E, "Rugositat superficial desitjada al final del mecanitzat.",
     "Rug. superficial, μm"},
    {"x15", {3465, 2845, 725, 400}, FieldStyle::E,
     "Fletxa màxima generada per la pressió de l'eina sobre la peça admissible durant la passada d'acabat.",
     "Deflexió acabat, mm"},
    {"x18", {6405, 2845, 725, 400}, FieldStyle::E,
     "Fletxa màxima generada per la pressió de l'eina sobre la peça admissible durant les passades de desbast.",
     "Deflexió desbast, mm"},
    {"x16", {3465, 3265, 735, 400}, FieldStyle::E,
     "Mòdul de Young corresponent al material de la peça a mecanitzar.", "Mòdul de Young, N/mm²"},
};

const ButtonRow kInertiaButton[] = {
    {"Command6", {7150, 2845, 1460, 400}, "Inèrcia"},
};

// Variables italic; Greek letters, digits and the slash upright.
const FormulaPart kMicrometre[] = {{QStringLiteral("μ")}, {QStringLiteral("m"), true}};
const FormulaPart kFinishing[] = {{QStringLiteral("δ"), false, Shift::None, true},
                                  {QStringLiteral("finish"), true, Shift::Sub}};
const FormulaPart kRoughing[] = {{QStringLiteral("δ"), false, Shift::None, true},
                                 {QStringLiteral("rough"), true, Shift::Sub}};
const FormulaPart kStress[] = {{QStringLiteral("N"), true},
                               {QStringLiteral("/")},
                               {QStringLiteral("mm"), true},
                               {QStringLiteral("2"), false, Shift::Super}};

// The parts are spans over the arrays above. Those have static storage, so the spans stay valid
// for the whole run and two equations can share kStress.
const FormulaRow kFormulas[] = {
    {"Equation1", {5880, 2640, 405, 195}, kMicrometre, "μm"},
    {"Equation2", {2730, 2770, 765, 330}, kFinishing, "δ finish"},
    {"Equation3", {5760, 2770, 525, 330}, kRoughing, "δ rough"},
    {"Equation4", {8640, 3460, 720, 210}, kStress, "N/mm²"},
    {"Equation5", {2880, 3480, 600, 255}, kStress, "N/mm²"},
};

} // namespace

// Fills each line greedily: a word joins the current line while the joined text still fits,
// otherwise it opens the next one. If "Retorn al" fits but "Retorn al menú" does not, the result
// starts "Retorn al", line break, "menú". Runs of spaces collapse to one, and an empty caption
// gives an empty text.
QString wrappedCaption(const QFont &font, const QString &caption, int widthPixels)
{
    const QFontMetrics fm(font);
    const QStringList words = caption.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList lines;
    QString line;
    for (const QString &word : words) {
        const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        // The test for an empty line lets a word wider than the button stand alone on its own
        // line, instead of pushing an empty line out before it.
        if (!line.isEmpty() && fm.horizontalAdvance(candidate) > widthPixels) {
            lines << line;
            line = word;
        } else {
            line = candidate;
        }
    }
    // The last line is still pending when the words run out, since the loop stores a line only
    // when the next one begins.
    if (!line.isEmpty())
        lines << line;
    return lines.join(QLatin1Char('\n'));
}

// A name without a matching line edit reads as an empty text, so the caller cannot tell it from a
// blank field. The size is passed along because a string_view need not end in a null character.
std::string WidgetFields::fieldText(std::string_view field) const
{
    const auto *edit = m_window->findChild<QLineEdit *>(QString::fromUtf8(field.data(), qsizetype(field.size())));
    return edit ? edit->text().toStdString() : std::string();
}

// An unknown name is ignored. The search covers all descendants of the window, so a field name has
// to be unique among the line edits below it.
void WidgetFields::setFieldText(std::string_view field, const std::string &text)
{
    if (auto *edit = m_window->findChild<QLineEdit *>(QString::fromUtf8(field.data(), qsizetype(field.size()))))
        edit->setText(QString::fromStdString(text));
}

// An option that this program's screen does not have counts as not selected.
bool WidgetFields::optionSelected(std::string_view option) const
{
    const auto *radio = m_window->findChild<QRadioButton *>(QString::fromUtf8(option.data(), qsizetype(option.size())));
    return radio && radio->isChecked();
}

// The switches are copied, but their texts and the ProgramInfo are held by pointer and must
// outlive the window. createJobActions runs last, so m_jobs is still null while the shared cells
// are built; addJobDialogs and openJob can be called only once this constructor has finished.
MainScreen::MainScreen(const MainScreenSwitches &switches, QWidget *parent)
    : QWidget(parent), m_switches(switches), m_fields(this),
      m_screens(std::make_unique<ScreenSet>(switches.variant, this)),
      m_dialogs(std::make_unique<DialogSet>(this, switches.dialogs))
{
    setObjectName(QStringLiteral("General"));
    setWindowTitle(text(switches.caption));
    setClientSize(this, kClientWidth, kClientHeight);
    createRestrictionArea();
    createRestrictionGrid();
    createParameterBand();
    createSharedCells();
    createCalculationButtons();
    createJobActions();
}

// The members go first, so the dialogs and result screens are destroyed before QWidget deletes its
// children, m_jobs among them. JobActions must therefore not touch the dialogs while it is being
// destroyed.
MainScreen::~MainScreen() = default;

void MainScreen::createJobActions()
{
    m_jobs = new JobActions(this, *m_switches.program, text(m_switches.caption));
    m_jobs->addDialogs(*m_dialogs);
    // The saver captures this window and reads m_jobs when it is called, so it works only while
    // the window and its JobActions exist.
    m_dialogs->setPresetSaver(
        [this](QWidget *dialog, const torn::jobs::Job &preset) { m_jobs->savePreset(dialog, preset); });
    addLibraryActions(this, *this, std::nullopt);
}

void MainScreen::addJobDialogs(JobDialogs &dialogs) { m_jobs->addDialogs(dialogs); }

bool MainScreen::openJob(const QString &path) { return m_jobs->openJob(path); }

void MainScreen::createRestrictionArea()
{
    addLabels(kRestrictionBand);
    addButtons(kRestrictionButtons);
    // The buttons are looked up by these names, so addButtons has to run before the loop. Each
    // name here must match one in kRestrictionButtons; connecting a button that was not found only
    // prints a Qt warning.
    const std::pair<const char *, RestrictionGroup> opens[] = {
        {"Command1", RestrictionGroup::Tecnologiques},
        {"Command2", RestrictionGroup::Maquina},
        {"Command3", RestrictionGroup::Eina},
        {"Command4", RestrictionGroup::Altres},
    };
    for (auto [name, group] : opens)
        connect(button(name), &QPushButton::clicked, this,
                [this, group = group] { m_dialogs->openRestrictions(group); });
}

void MainScreen::createRestrictionGrid()
{
    for (const GridRow &g : kGrid) {
        const Twips symbolCell{kSymbolLeft[g.group], kGridRowTop[g.row], kSymbolWidth[g.group], kGridRowHeight};
        const Twips valueCell{kValueLeft[g.group], kGridRowTop[g.row], kValueWidth, kGridRowHeight};
        // A pair without a symbol becomes two labels and no line edit, so reading such a cell
        // through WidgetFields gives an empty text.
        if (!g.symbol) {
            const LabelRow cells[] = {{g.symbolLabel, symbolCell, nullptr, Look::G},
                                      {g.value, valueCell, nullptr, Look::G}};
            addLabels(cells);
            continue;
        }
        const LabelRow symbol[] = {{g.symbolLabel, symbolCell, g.symbol, Look::B}};
        addLabels(symbol);
        // Gives a screen reader the symbol and the unit, for example "atmax, mm". It is a named
        // variable because the row below keeps only a pointer into it, which must stay valid until
        // addFields has copied the text.
        const QByteArray accessible = QByteArray(g.symbol) + ", " + g.unit;
        const FieldRow value[] = {{g.value, valueCell, FieldStyle::S, nullptr, accessible.constData()}};
        addFields(value);
    }
}

void MainScreen::createParameterBand()
{
    // The outlines stand behind everything, so they come first.
    addShapes(kCellOutlines);
    const ShapeRow frame[] = {{"Shape11", m_switches.frame, 2}};
    addShapes(frame);
    addLabels(kParameterBand);
    addLines(kGridLines);
}

void MainScreen::createSharedCells()
{
    // Labels are not restacked later, so creation order decides which one lies on top. That is why
    // Label13, the "mm" at the foot of Label57, must come after it in the table.
    addLabels(kSharedLabels);
    addFields(kSharedFields);
    addButtons(kInertiaButton);
    connect(button("Command6"), &QPushButton::clicked, this, [this] { m_dialogs->openInertia(); });
    // These two names differ between the programs. The inertia field takes its name from the same
    // switches that configure the dialogs, so the field created here and the dialogs' target stay
    // in step.
    const FieldRow computed[] = {
        {m_switches.dialogs.inertiaTarget, {9345, 2845, 735, 400}, FieldStyle::C, nullptr, "Inèrcia, mm4"},
        {m_switches.cuttingForceField, {9345, 3265, 735, 400}, FieldStyle::E, kCuttingForceTip,
         "Força de tall, N/mm²"},
    };
    addFields(computed);
    addFormulas(kFormulas);
}

void MainScreen::createCalculationButtons()
{
    const int top = m_switches.buttonsTop;
    const ButtonRow buttons[] = {
        {"Command5", {1800, top, 1170, 840}, "Retorn al menú anterior", 9.75, true},
        {"calcular", {3600, top, 4110, 855}, "CÀLCUL", 12, true,
         "Comandament que permet executar l'algorisme d'optimització."},
    };
    addButtons(buttons);
    // Command5 has nothing to return to: there is no menu before this screen.
    connect(button("calcular"), &QPushButton::clicked, this, &MainScreen::calcular_Click);
    // CÀLCUL lies many Tabs from the fields; F9 presses it from wherever the focus is, as a click would,
    // so whatever watches the button's clicks sees this press too.
    auto *f9 = new QShortcut(QKeySequence(Qt::Key_F9), this);
    // Holding the key down would otherwise start one calculation after another.
    f9->setAutoRepeat(false);
    connect(f9, &QShortcut::activated, button("calcular"), &QPushButton::click);
}

// Labels are not registered in any list: finish leaves them between the shapes it lowers and the
// lines and controls it raises.
void MainScreen::addLabels(std::span<const LabelRow> rows)
{
    for (const LabelRow &r : rows) {
        auto *label = make<QLabel>(this, r.name, r.at);
        label->setTextFormat(Qt::PlainText);
        label->setText(text(r.text));
        applyLook(label, r.look, r.points);
    }
}

void MainScreen::addFields(std::span<const FieldRow> rows)
{
    for (const FieldRow &r : rows) {
        auto *edit = make<QLineEdit>(this, r.name, r.at);
        switch (r.style) {
        case FieldStyle::E: styleE(edit); break;
        case FieldStyle::S: styleS(edit); break;
        case FieldStyle::C: styleC(edit); break;
        }
        // The start-up text comes from the program's field table, looked up by the same name as
        // the widget. A field the table does not know starts empty.
        const FieldInfo *info = m_switches.program->field(r.name);
        edit->setText(text(info ? info->startup : nullptr));
        edit->setAccessibleName(text(r.accessible));
        if (r.tooltip) {
            edit->setToolTip(text(r.tooltip));
            edit->setAccessibleDescription(text(r.tooltip));
        }
        // Registered for finish, which raises it above the labels and lines that would otherwise
        // cover its edges.
        m_front.push_back(edit);
    }
}

void MainScreen::addButtons(std::span<const ButtonRow> rows)
{
    for (const ButtonRow &r : rows) {
        auto *b = make<QPushButton>(this, r.name, r.at);
        if (r.points > 0)
            b->setFont(arial(r.points, r.bold));
        b->setAutoDefault(false);
        pressOnEnter(b);
        const QString caption = text(r.caption);
        // The wrap is measured with the button's own font and width, so both must be set before
        // this line. 8 pixels are kept free for the border. The accessible name below takes the
        // caption without the line breaks.
        b->setText(wrappedCaption(b->font(), caption, b->width() - 8));
        b->setAccessibleName(caption);
        if (r.tooltip) {
            b->setToolTip(text(r.tooltip));
            b->setAccessibleDescription(text(r.tooltip));
        }
        m_front.push_back(b);
    }
}

void MainScreen::addLines(std::span<const LineRow> rows)
{
    for (const LineRow &r : rows) {
        auto *line = new Line(this);
        line->setObjectName(QString::fromLatin1(r.name));
        const int x = px(r.x1), y = px(r.y1);
        // The size is the difference of the converted end points, at least one pixel. Line3 has y1
        // = y2 = 2835, so its height of 0 becomes 1; Line6 gets its width the same way. Rows must
        // run left to right or top to bottom, as a reversed line would shrink to a single pixel.
        line->setGeometry(x, y, std::max(1, px(r.x2) - x), std::max(1, px(r.y2) - y));
        line->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_lines.push_back(line);
    }
}

void MainScreen::addShapes(std::span<const ShapeRow> rows)
{
    for (const ShapeRow &r : rows) {
        auto *shape = new Outline(this, r.pen);
        shape->setObjectName(QString::fromLatin1(r.name));
        place(shape, r.at);
        // Clicks pass through to what lies beneath, as the widget covers its whole rectangle and
        // not just the drawn edge.
        shape->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_shapes.push_back(shape);
    }
}

void MainScreen::addFormulas(std::span<const FormulaRow> rows)
{
    for (const FormulaRow &r : rows) {
        auto *formula = new Formula(this, r.parts, text(r.spoken));
        formula->setObjectName(QString::fromLatin1(r.name));
        place(formula, r.at);
        m_front.push_back(formula);
    }
}

void MainScreen::addFront(QWidget *control) { m_front.push_back(control); }

// Call it once all rows and extra controls have been added, since only registered widgets are
// restacked. Each lower() goes beneath the ones before, so the shape added last ends up at the
// very bottom; each raise() goes above the ones before, so the control added last ends up on top.
void MainScreen::finish(std::initializer_list<const char *> tabOrder)
{
    // Outlines behind the labels; lines, then fields, buttons, pictures and formulas in front.
    for (QWidget *w : m_shapes)
        w->lower();
    for (QWidget *w : m_lines)
        w->raise();
    for (QWidget *w : m_front)
        w->raise();

    // Links neighbours pairwise: the names a, b, c give the links a to b and b to c. The first
    // name has no predecessor, and a list of one name sets nothing. Each name must belong to an
    // existing child, which the assertion checks in debug builds.
    QWidget *previous = nullptr;
    for (const char *name : tabOrder) {
        QWidget *w = findChild<QWidget *>(QString::fromLatin1(name));
        Q_ASSERT(w);
        if (previous)
            setTabOrder(previous, w);
        previous = w;
    }
    button("calcular")->setFocus();
    m_jobs->watchMainScreen();
}

void MainScreen::showAtStart()
{
    placeOnScreen(this, kStartLeft, kStartTop);
    showWindow(this);
    button("calcular")->setFocus();
}

// Returns nullptr when no line edit has this name, so a caller that is not sure of the name must
// test the result.
QLineEdit *MainScreen::field(const char *name) const { return findChild<QLineEdit *>(QString::fromLatin1(name)); }

QPushButton *MainScreen::button(const char *name) const
{
    return findChild<QPushButton *>(QString::fromLatin1(name));
}

void MainScreen::calcular_Click()
{
    // Both objects live only for this call, so the calculation must not keep a reference to them.
    // The sheet stands in for two ports at once, messages and screens, and is built over the real
    // ones.
    MessageBoxPort messages(this);
    SheetTee sheet(*m_screens, messages);
    // The texts as the calculation reads them, before it rewrites any: what the job holds.
    const JobTexts texts = torn::jobs::toTexts(m_jobs->collect());
    // m_state is a member and is not reset here, so a run starts from what the last one left. The
    // lambda must have run by the time withoutMarking returns, because the next line takes the
    // record that the calculation left in the sheet.
    m_jobs->withoutMarking([&] { m_switches.calculation(m_state, m_fields, sheet, sheet); });
    keepSheet(this, m_switches.program, texts, sheet.takeRecord());
}

void MainScreen::closeEvent(QCloseEvent *event)
{
    if (!m_jobs->mayClose()) {
        event->ignore();
        return;
    }
    // The main screen is the program: closing it ends every window with it.
    event->accept();
    // Leaves the event loop directly, since Qt's own exit on the last closed window would wait
    // while a result screen or dialog is still open.
    QCoreApplication::exit(0);
}

} // namespace torn::ui
