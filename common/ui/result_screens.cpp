/*
 * Builds the result windows from constant tables and supplies the window class behind them.
 * resultLayout picks a table by variant and screen, and createResultScreen turns its rows into
 * child widgets of a new ScreenWindow, working from back to front. The object names in the tables
 * are the link to ScreenSet, which finds the labels by name and replaces their design-time text. A
 * window is placed once, then hidden and shown again with its content; its save and return check
 * that the main screen still exists.
 */
#include "result_screens.h"

#include "plan_map_window.h"
#include "what_if_window.h"

#include "dialog_window.h"
#include "flow.h"
#include "job_actions.h"
#include "main_screen.h"
#include "sheet_actions.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QShortcut>

namespace torn::ui {

const char *const kReturnCaption = "RETORN A LA PANTALLA D'INTRODUCCIÓ DE DADES";
const char *const kReturnCaptionWrapped = "RETORN A LA PANTALLA\nD'INTRODUCCIÓ DE DADES";

FilledRectangle::FilledRectangle(QWidget *parent, const QColor &fill) : QWidget(parent), m_fill(fill)
{
    // Tells Qt not to erase the background first, so paintEvent has to cover the whole rectangle
    // itself. The fillRect over rect() does that, as long as the fill colour is opaque.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void FilledRectangle::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_fill);
    p.setPen(QPen(kBlack, 1));
    p.setBrush(Qt::NoBrush);
    // A 1-pixel pen draws the right and bottom edges one pixel beyond the rectangle's size. For a
    // widget of 100 × 50 the outline is drawn as 99 × 49, which covers pixels 0 to 99 and 0 to 49;
    // without the adjustment those two edges would be clipped.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// The null parent makes this a top-level window that the main screen does not own, so whoever
// creates it has to delete it. The main screen is held in a QPointer, which becomes null when that
// window is destroyed.
ScreenWindow::ScreenWindow(const char *name, const char *caption, int clientHeightTwips, Placement placement,
                           QWidget *mainScreen)
    : QWidget(nullptr), m_mainScreen(mainScreen), m_placement(placement)
{
    // The name is also a lookup key: the sheet actions ask for the kept sheet under
    // window->objectName(), and keepSheet files it under screenName(), so the two must stay equal.
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(QString::fromUtf8(caption));
    setClientSize(this, kScreenClientWidth, clientHeightTwips);
    addSheetActions(this, mainScreen);
    addWhatIfAction(this, mainScreen);
    addPlanMapAction(this, mainScreen);
    // The job is the main screen's, but a planner looking at its plan saves it from here too.
    auto *save = new QShortcut(this);
    // The platform's own bindings for Save may not include Ctrl+S. setKeys replaces the whole
    // list, so the addition below starts from the keys already set.
    save->setKeys(QKeySequence::Save);
    if (!save->keys().contains(QKeySequence(Qt::CTRL | Qt::Key_S)))
        save->setKeys(save->keys() << QKeySequence(Qt::CTRL | Qt::Key_S));
    save->setAutoRepeat(false);
    // The main screen is looked up at each press: if it is gone, or is not a MainScreen, the cast
    // gives null and the shortcut does nothing.
    connect(save, &QShortcut::activated, this, [this] {
        if (auto *main = qobject_cast<MainScreen *>(m_mainScreen.data()))
            main->jobs().save();
    });
}

QPushButton *ScreenWindow::addReturnButton(Twips at, double points)
{
    auto *button = make<QPushButton>(this, "Command1", at);
    button->setFont(arial(points, true));
    button->setText(QString::fromUtf8(kReturnCaptionWrapped));
    button->setAccessibleName(QString::fromUtf8(kReturnCaption));
    button->setAutoDefault(false);
    pressOnEnter(button);
    connect(button, &QPushButton::clicked, this, &ScreenWindow::returnToMainScreen);
    return button;
}

// Places the window only on the first call, before it is shown, so that it does not jump. After
// that the position is left alone, and one the user has chosen by moving the window is not
// overridden.
void ScreenWindow::showScreen()
{
    if (!m_placed) {
        if (m_placement.centred)
            centreOnScreen(this);
        else
            placeOnScreen(this, m_placement.left, m_placement.top);
        m_placed = true;
    }
    showWindow(this);
}

void ScreenWindow::returnToMainScreen()
{
    if (m_mainScreen)
        switchTo(m_mainScreen, this);
    else
        hide();
}

void ScreenWindow::closeEvent(QCloseEvent *event)
{
    // The frame's close does what the return button does. The close itself is accepted (it only hides
    // this window, as the return does): refusing it would also refuse the close that Qt sends every
    // visible window when the application quits, and the program could not end.
    event->accept();
    // Returning does not destroy the window: WA_DeleteOnClose is not set here, so the pointer that
    // ScreenSet keeps stays valid and the content is there at the next showScreen.
    returnToMainScreen();
}

namespace {

using K = ResultKind;
constexpr auto L = Qt::AlignLeft;
constexpr auto C = Qt::AlignHCenter;
constexpr auto R = Qt::AlignRight;

constexpr Placement kCentred{true, 0, 0};

const char *const kRequires = "LA TOTALITAT DEL MECANITZAT REQUEREIX";
const char *const kToolWidth = "Amplada eina (mm)";
const char *const kDepth = "Passada (mm)";
const char *const kFeed = "Avanç (mm/rev)";
const char *const kToolEntry = "Entrada d'eina";
const char *const kFirstPasses = "primeres passades";
const char *const kAntepenultimate = "Avantpenúltima passada";
const char *const kPenultimate = "Penúltima passada";
const char *const kFinishing = "Passada d'acabat";

// Design-time placeholders of the value labels: the tool-entry row, then the rows of passes.
const char *const kEntryDepth = "55555";
const char *const kEntryFeed = "4444";
const char *const kPassDepth = "5452542";
const char *const kPassFeed = "54422";
const char *const kCount = "5";

// Grooving program, sulcam: a tool-entry row first.

const ResultElement groovingRescil1[] = {
    {"Shape1", K::Band, {1785, 750, 8310, 1275}},
    {"Label1", K::Title, {2100, 960, 7680, 330}, "LA RANURA ES POT REALITZAR AMB", C},
    {"Label2", K::Title, {3600, 1485, 4695, 330}, "UNA SOLA ENTRADA DE L'EINA", C},
    {"Label11", K::Box, {5355, 2295, 3900, 780}},
    {"Label5", K::Header, {5460, 2400, 1695, 570}, kToolWidth, C},
    {"Label6", K::Header, {7350, 2520, 1800, 330}, kFeed, R},
    {"Shape2", K::RowShape, {2310, 3270, 7260, 750}},
    {"Label12", K::RowName, {2415, 3480, 2085, 330}, kToolEntry},
    {"rescil1pas", K::Value, {5355, 3480, 1800, 435}, kEntryDepth, C},
    {"rescil1ava", K::Value, {7455, 3480, 1800, 435}, kEntryFeed, C},
    {"Command1", K::Return, {4410, 4950, 3060, 645}},
};

// Each rectangle is left, top, width, height in twips. The digit after pas (first column) and ava
// (feed) numbers the row: 0 is the tool entry and the passes count from 1, with the finishing pass
// last. Here pas1 is the penultimate pass and pas2 the finishing one. A row's box lies behind its
// labels: Label6 runs from 5235 to 5985, and rescil2pas1 on it from 5445 to 5775.
const ResultElement groovingRescil2[] = {
    {"Shape1", K::Band, {1785, 600, 8310, 1275}},
    {"Label1", K::Title, {2640, 840, 6735, 375}, kRequires, L},
    {"Label2", K::Title, {3960, 1320, 5175, 375}, "DOS TIPUS DE PASSADES", L},
    {"Label11", K::Box, {5520, 2160, 3900, 780}},
    {"Label10", K::Header, {5670, 2280, 1695, 570}, kToolWidth, C},
    {"Label9", K::Header, {7560, 2400, 1800, 330}, kFeed, R},
    {"Label16", K::Box, {1995, 3120, 7890, 750}},
    {"Label12", K::RowName, {2415, 3330, 3165, 330}, kToolEntry},
    {"rescil2pas0", K::Value, {5775, 3330, 1485, 330}, kEntryDepth, C},
    {"rescil2ava0", K::Value, {7875, 3330, 1485, 330}, kEntryFeed, C},
    {"Label8", K::Box, {5565, 4500, 3900, 540}},
    {"Label3", K::Header, {5670, 4605, 1695, 330}, kDepth, R},
    {"Label4", K::Header, {7560, 4605, 1800, 330}, kFeed, R},
    {"Label6", K::Box, {1995, 5235, 7890, 750}},
    {"Label7", K::RowName, {2415, 5445, 3165, 330}, kPenultimate},
    {"rescil2pas1", K::Value, {5775, 5445, 1485, 330}, kPassDepth, C},
    {"rescil2ava1", K::Value, {7875, 5445, 1485, 330}, kPassFeed, C},
    {"Label5", K::Box, {1995, 6180, 7890, 750}},
    {"Label13", K::RowName, {2415, 6360, 2430, 330}, kFinishing},
    {"rescil2pas2", K::Value, {5775, 6390, 1485, 330}, kPassDepth, C},
    {"rescil2ava2", K::Value, {7875, 6390, 1485, 330}, kPassFeed, C},
    {"Command1", K::Return, {4410, 7560, 3060, 645}},
};

// Adds a row for the first passes, whose count is a label of its own: rescil41num ends at 2205 +
// 435 = 2640, about where Label8 starts (2625), so the two read as one phrase, such as "5 primeres
// passades". The boxes of the passes are 945 apart: 5640, 6585, 7530.
const ResultElement groovingRescil41[] = {
    {"Shape1", K::Band, {1785, 1050, 8310, 1275}},
    {"Label1", K::Title, {2730, 1365, 6630, 330}, kRequires, L},
    {"Label2", K::Title, {3885, 1785, 5160, 330}, "TRES TIPUS DE PASSADES", L},
    {"Label19", K::Box, {5355, 2640, 3900, 900}},
    {"Label10", K::Header, {5460, 2760, 1695, 570}, kToolWidth, C},
    {"Label9", K::Header, {7350, 2865, 1800, 330}, kFeed, R},
    {"Label18", K::Box, {1995, 3735, 7890, 750}},
    {"Label11", K::RowName, {2205, 3960, 2475, 330}, kToolEntry},
    {"rescil41pas0", K::Value, {5565, 3945, 1485, 330}, kEntryDepth, C},
    {"rescil41ava0", K::Value, {7665, 3945, 1485, 330}, kEntryFeed, C},
    {"Label14", K::Box, {5355, 4905, 3900, 540}},
    {"Label6", K::Header, {5460, 5010, 1695, 330}, kDepth, R},
    {"Label7", K::Header, {7350, 5010, 1800, 330}, kFeed, R},
    {"Label3", K::Box, {1995, 5640, 7890, 750}},
    {"rescil41num", K::Count, {2205, 5850, 435, 330}, kCount, C},
    {"Label8", K::RowName, {2625, 5850, 2220, 330}, kFirstPasses},
    {"rescil41pas1", K::Value, {5565, 5850, 1485, 330}, kPassDepth, C},
    {"rescil41ava1", K::Value, {7665, 5850, 1485, 330}, kPassFeed, C},
    {"Label5", K::Box, {1995, 6585, 7890, 750}},
    {"Label13", K::RowName, {2205, 6795, 2430, 330}, kPenultimate},
    {"rescil41pas2", K::Value, {5565, 6795, 1485, 330}, kPassDepth, C},
    {"rescil41ava2", K::Value, {7665, 6795, 1485, 330}, kPassFeed, C},
    {"Label4", K::Box, {1995, 7530, 7890, 750}},
    {"Label12", K::RowName, {2205, 7740, 2325, 330}, kFinishing},
    {"rescil41pas3", K::Value, {5565, 7845, 1485, 330}, kPassDepth, C},
    {"rescil41ava3", K::Value, {7665, 7845, 1485, 330}, kPassFeed, C},
    {"Command1", K::Return, {4410, 8685, 3060, 645}},
};

// The number in a screen's name is not its number of kinds of pass: rescil3 shows four, since it
// adds the antepenultimate pass, and rescil41 shows three. The added row shifts the digits after
// it, so the finishing pass is pas4 here and pas3 on rescil41.
const ResultElement groovingRescil3[] = {
    {"Shape1", K::Band, {1995, 720, 8310, 1275}},
    {"Label1", K::Title, {2940, 930, 6630, 330}, kRequires, L},
    {"Label2", K::Title, {3885, 1455, 5160, 330}, "QUATRE TIPUS DE PASSADES", L},
    {"Label21", K::Box, {5670, 2160, 3900, 780}},
    {"Label16", K::Header, {5775, 2265, 1695, 570}, kToolWidth, C},
    {"Label17", K::Header, {7665, 2385, 1800, 330}, kFeed, R},
    {"Label20", K::Box, {2205, 3255, 7890, 750}},
    {"Label19", K::RowName, {2415, 3480, 1875, 330}, kToolEntry},
    {"rescil3pas0", K::Value, {5775, 3465, 1485, 330}, kEntryDepth, C},
    {"rescil3ava0", K::Value, {7875, 3465, 1485, 330}, kEntryFeed, C},
    {"Label11", K::Box, {5670, 4350, 3900, 540}},
    {"Label10", K::Header, {5775, 4455, 1695, 330}, kDepth, R},
    {"Label9", K::Header, {7665, 4455, 1800, 330}, kFeed, R},
    {"Label3", K::Box, {2205, 5085, 7890, 750}},
    {"rescil3num", K::Count, {2415, 5280, 435, 330}, kCount, C},
    {"Label8", K::RowName, {2835, 5295, 2220, 330}, kFirstPasses},
    {"rescil3pas1", K::Value, {5775, 5295, 1485, 330}, kPassDepth, C},
    {"rescil3ava1", K::Value, {7875, 5295, 1485, 330}, kPassFeed, C},
    {"Label6", K::Box, {2205, 6030, 7890, 750}},
    {"Label7", K::RowName, {2415, 6240, 3165, 330}, kAntepenultimate},
    {"rescil3pas2", K::Value, {5775, 6240, 1485, 330}, kPassDepth, C},
    {"rescil3ava2", K::Value, {7875, 6240, 1485, 330}, kPassFeed, C},
    {"Label5", K::Box, {2205, 6975, 7890, 750}},
    {"Label13", K::RowName, {2415, 7185, 2430, 330}, kPenultimate},
    {"rescil3pas3", K::Value, {5775, 7185, 1485, 330}, kPassDepth, C},
    {"rescil3ava3", K::Value, {7875, 7185, 1485, 330}, kPassFeed, C},
    {"Label4", K::Box, {2205, 7920, 7890, 750}},
    {"Label12", K::RowName, {2415, 8130, 2325, 330}, kFinishing},
    {"rescil3pas4", K::Value, {5775, 8235, 1485, 330}, kPassDepth, C},
    {"rescil3ava4", K::Value, {7875, 8235, 1485, 330}, kPassFeed, C},
    {"Command1", K::Return, {4725, 8970, 3060, 645}},
};

// Facing program, planor: no tool-entry row; the first header box is "Passada (mm)".

const ResultElement facingRescil1[] = {
    {"Shape1", K::Band, {1785, 1470, 8310, 1275}},
    {"Label1", K::Title, {2100, 1680, 7680, 330}, "LA TOTALITAT DEL MECANITZAT ES POT REALITZAR", L},
    {"Label2", K::Title, {3885, 2205, 3795, 330}, "AMB UNA SOLA PASSADA", L},
    {"Label11", K::Box, {5355, 3255, 3900, 540}},
    {"Label5", K::Header, {5460, 3360, 1695, 330}, kDepth, R},
    {"Label6", K::Header, {7350, 3360, 1800, 330}, kFeed, R},
    {"Shape2", K::RowShape, {2310, 3990, 7260, 750}},
    {"Label12", K::RowName, {2415, 4200, 2325, 330}, kFinishing},
    {"rescil1pas", K::BoldValue, {5355, 4200, 1800, 435}, "", C},
    {"rescil1ava", K::BoldValue, {7455, 4200, 1800, 435}, "", C},
    {"Command1", K::Return, {4410, 5670, 3060, 645}},
};

// The row digits start at 1 because there is no tool-entry row, so rescil2pas1 means the same pass
// in both variants; writing rescil2pas0 here would find no control and only log a warning. rescil1
// is the exception: rescil1pas lies on the tool-entry row in the grooving table and on the
// finishing pass in the facing one.
const ResultElement facingRescil2[] = {
    {"Shape1", K::Band, {1785, 1365, 8310, 1275}},
    {"Label1", K::Title, {2625, 1680, 6630, 330}, kRequires, L},
    {"Label2", K::Title, {3990, 2100, 5160, 330}, "DOS TIPUS DE PASSADES", L},
    {"Label8", K::Box, {5565, 2940, 3900, 540}},
    {"Label3", K::Header, {5670, 3045, 1695, 330}, kDepth, R},
    {"Label4", K::Header, {7560, 3045, 1800, 330}, kFeed, R},
    {"Label6", K::Box, {1995, 3675, 7890, 750}},
    {"Label7", K::RowName, {2415, 3885, 3165, 330}, kPenultimate},
    {"rescil2pas1", K::Value, {5775, 3885, 1485, 330}, kPassDepth, C},
    {"rescil2ava1", K::Value, {7875, 3885, 1485, 330}, kPassFeed, C},
    {"Label5", K::Box, {1995, 4620, 7890, 750}},
    {"Label13", K::RowName, {2415, 4830, 2430, 330}, kFinishing},
    {"rescil2pas2", K::Value, {5775, 4830, 1485, 330}, kPassDepth, C},
    {"rescil2ava2", K::Value, {7875, 4830, 1485, 330}, kPassFeed, C},
    {"Command1", K::Return, {4410, 6195, 3060, 645}},
};

// From the header box down this is the lower part of groovingRescil41 moved up by 2280 twips:
// Label14 goes from 4905 to 2625 and Command1 from 8685 to 6405. The left edges are the same, so
// to keep the two alike a change in one has to be repeated in the other.
const ResultElement facingRescil41[] = {
    {"Shape1", K::Band, {1785, 1050, 8310, 1275}},
    {"Label1", K::Title, {2730, 1365, 6630, 330}, kRequires, L},
    {"Label2", K::Title, {3885, 1785, 5160, 330}, "TRES TIPUS DE PASSADES", L},
    {"Label14", K::Box, {5355, 2625, 3900, 540}},
    {"Label6", K::Header, {5460, 2730, 1695, 330}, kDepth, R},
    {"Label7", K::Header, {7350, 2730, 1800, 330}, kFeed, R},
    {"Label3", K::Box, {1995, 3360, 7890, 750}},
    {"rescil41num", K::Count, {2205, 3570, 435, 330}, kCount, C},
    {"Label8", K::RowName, {2625, 3570, 2220, 330}, kFirstPasses},
    {"rescil41pas1", K::Value, {5565, 3570, 1485, 330}, kPassDepth, C},
    {"rescil41ava1", K::Value, {7665, 3570, 1485, 330}, kPassFeed, C},
    {"Label5", K::Box, {1995, 4305, 7890, 750}},
    {"Label13", K::RowName, {2205, 4515, 2430, 330}, kPenultimate},
    {"rescil41pas2", K::Value, {5565, 4515, 1485, 330}, kPassDepth, C},
    {"rescil41ava2", K::Value, {7665, 4515, 1485, 330}, kPassFeed, C},
    {"Label4", K::Box, {1995, 5250, 7890, 750}},
    {"Label12", K::RowName, {2205, 5460, 2325, 330}, kFinishing},
    {"rescil41pas3", K::Value, {5565, 5565, 1485, 330}, kPassDepth, C},
    {"rescil41ava3", K::Value, {7665, 5565, 1485, 330}, kPassFeed, C},
    {"Command1", K::Return, {4410, 6405, 3060, 645}},
};

const ResultElement facingRescil3[] = {
    {"Shape1", K::Band, {1995, 840, 8310, 1275}},
    {"Label1", K::Title, {2940, 1050, 6630, 330}, kRequires, L},
    {"Label2", K::Title, {3885, 1575, 5160, 330}, "QUATRE TIPUS DE PASSADES", L},
    {"Label11", K::Box, {5670, 2310, 3900, 540}},
    {"Label10", K::Header, {5775, 2415, 1695, 330}, kDepth, R},
    {"Label9", K::Header, {7665, 2415, 1800, 330}, kFeed, R},
    {"Label3", K::Box, {2205, 3045, 7890, 750}},
    {"rescil3num", K::Count, {2415, 3255, 435, 330}, kCount, C},
    {"Label8", K::RowName, {2835, 3255, 2220, 330}, kFirstPasses},
    {"rescil3pas1", K::Value, {5775, 3255, 1485, 330}, kPassDepth, C},
    {"rescil3ava1", K::Value, {7875, 3255, 1485, 330}, kPassFeed, C},
    {"Label6", K::Box, {2205, 3990, 7890, 750}},
    {"Label7", K::RowName, {2415, 4200, 3165, 330}, kAntepenultimate},
    {"rescil3pas2", K::Value, {5775, 4200, 1485, 330}, kPassDepth, C},
    {"rescil3ava2", K::Value, {7875, 4200, 1485, 330}, kPassFeed, C},
    {"Label5", K::Box, {2205, 4935, 7890, 750}},
    {"Label13", K::RowName, {2415, 5145, 2430, 330}, kPenultimate},
    {"rescil3pas3", K::Value, {5775, 5145, 1485, 330}, kPassDepth, C},
    {"rescil3ava3", K::Value, {7875, 5145, 1485, 330}, kPassFeed, C},
    {"Label4", K::Box, {2205, 5880, 7890, 750}},
    {"Label12", K::RowName, {2415, 6090, 2325, 330}, kFinishing},
    {"rescil3pas4", K::Value, {5775, 6195, 1485, 330}, kPassDepth, C},
    {"rescil3ava4", K::Value, {7875, 6195, 1485, 330}, kPassFeed, C},
    {"Command1", K::Return, {4725, 6930, 3060, 645}},
};

// The height must leave room for the return button, the lowest element of each table: on rescil1
// it ends at 4950 + 645 = 5595 of 6420. A layout holds only a span over its table, so the table
// must have static storage, as these do.
const ResultLayout kGroovingLayouts[] = {
    {Screen::rescil1, "MECANITZAT AMB UNA ÚNICA PASSADA", 6420, kCentred, groovingRescil1},
    {Screen::rescil2, "MECANITZAT AMB DUES PASSADES", 8595, kCentred, groovingRescil2},
    {Screen::rescil41, "MECANITZAT AMB TRES PASSADES", 10185, kCentred, groovingRescil41},
    {Screen::rescil3, "MECANITZAT AMB QUATRE PASSADES", 10155, kCentred, groovingRescil3},
};

// Only rescil1 has a fixed position here; its client area opens at 1575, 1425. Both lists need the
// same number of entries, because the conditional in resultLayout binds one reference to either
// array.
const ResultLayout kFacingLayouts[] = {
    {Screen::rescil1, "MECANITZAT AMB UNA ÚNICA PASSADA", 8595, {false, 1575, 1425}, facingRescil1},
    {Screen::rescil2, "MECANITZAT AMB DUES PASSADES", 8595, kCentred, facingRescil2},
    {Screen::rescil41, "MECANITZAT AMB TRES PASSADES", 8595, kCentred, facingRescil41},
    {Screen::rescil3, "MECANITZAT AMB QUATRE PASSADES", 8595, kCentred, facingRescil3},
};

// Boxes and shapes are created first so that the texts, created after them, lie in front; the return
// button comes last, in front of everything.
int layer(ResultKind kind)
{
    // The result must be 0, 1 or 2: createResultScreen goes through just these, and an element on
    // another layer would never be created. The default takes the kinds that show text, so a new
    // kind lands between the boxes and the button unless it gets its own case.
    switch (kind) {
    case K::Band:
    case K::RowShape:
    case K::Box:
        return 0;
    case K::Return:
        return 2;
    default:
        return 1;
    }
}

void labelLook(QLabel *label, const QFont &font, const QColor &background, bool border, Qt::Alignment align)
{
    // By default QLabel guesses whether a text is rich text; with plain text fixed, a value that
    // looks like markup is shown as it is.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    paintLabel(label, &background, border, align | Qt::AlignTop);
}

void createElement(ScreenWindow *window, const ResultElement &e)
{
    if (e.kind == K::Return) {
        window->addReturnButton(e.at, 8.25);
        return;
    }
    if (e.kind == K::Band || e.kind == K::RowShape) {
        auto *shape = new FilledRectangle(window, e.kind == K::Band ? kDarkBlue : kWhite);
        shape->setObjectName(QString::fromLatin1(e.name));
        place(shape, e.at);
        return;
    }
    auto *label = make<QLabel>(window, e.name, e.at);
    switch (e.kind) {
    case K::Box:
        // A box is an empty label: it gives only the white ground and the border, and the texts in
        // front of it are its siblings, not its children.
        labelLook(label, arial(12), kWhite, true, Qt::AlignLeft);
        break;
    case K::Title: {
        labelLook(label, arial(14.25, true), kDarkBlue, false, e.align);
        // Taken after labelLook, so that whatever it set in the palette is kept and the text
        // colour alone changes, to white for the dark-blue ground.
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, kWhite);
        label->setPalette(pal);
        break;
    }
    case K::Header:
    case K::RowName:
    case K::BoldValue:
    case K::Count:
        labelLook(label, arial(12, true), kWhite, false, e.align);
        break;
    default:
        labelLook(label, arial(12), kWhite, false, e.align);
        break;
    }
    label->setText(QString::fromUtf8(e.text));
}

} // namespace

// Searches the variant's list for the screen. With a tool-entry row, rescil41 gives the third
// grooving layout, 10185 twips high; without one, the facing layout of 8595. The reference is to a
// static table, so it stays valid after the call.
const ResultLayout &resultLayout(Screen screen, const Variant &variant)
{
    const auto &layouts = variant.hasToolEntryRow ? kGroovingLayouts : kFacingLayouts;
    for (const ResultLayout &layout : layouts)
        if (layout.screen == screen)
            return layout;
    return layouts[0]; // Formres1 has its own layout (error_screen.h); never asked for here.
}

ScreenWindow *createResultScreen(Screen screen, const Variant &variant, QWidget *mainScreen)
{
    const ResultLayout &layout = resultLayout(screen, variant);
    auto *window = new ScreenWindow(screenName(screen), layout.caption, layout.clientHeight, layout.placement,
                                    mainScreen);
    // Qt stacks a new sibling in front of the earlier ones, so the order of creation is the
    // stacking order, and each layer takes its own pass over the table. For groovingRescil1, pass
    // 0 makes Shape1, Label11 and Shape2, pass 1 the seven texts, and pass 2 Command1. Within a
    // layer the table's order decides.
    for (int z = 0; z <= 2; ++z)
        for (const ResultElement &e : layout.elements)
            if (layer(e.kind) == z)
                createElement(window, e);
    return window;
}

} // namespace torn::ui
