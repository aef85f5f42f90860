#pragma once
// The four result screens rescil1, rescil2, rescil41, rescil3 and what they share with the
// error-management screen: the window that returns to the main screen and the painted rectangles.
#include "metrics.h"
#include "ports.h"
#include "variant.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <span>

class QPushButton;

namespace torn::ui {

// "RETORN A LA PANTALLA D'INTRODUCCIÓ DE DADES": the caption in one line (also the
// button's accessible name), and as shown, broken so that it wraps within the 3060 × 645 button.
extern const char *const kReturnCaption;
extern const char *const kReturnCaptionWrapped;

// A filled rectangle with a thin black outline (the title band, the row background, the panels of the
// error screen). It is a sibling painted behind the controls that lie on it and holds no children.
class FilledRectangle : public QWidget {
    Q_OBJECT
public:
    FilledRectangle(QWidget *parent, const QColor &fill);
    QColor fill() const { return m_fill; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill;
};

// Where a screen opens the first time it is shown: centred on the screen, or with its client area's
// top-left corner at a twip position.
struct Placement {
    bool centred;
    int left, top;
};

// A result or error screen: a top-level window with no owner, never modal, with a fixed client size.
// Its return button `Command1` and the close control of its frame both bring the main screen to the
// front and hide this window, which keeps its content.
class ScreenWindow : public QWidget {
    Q_OBJECT
public:
    ScreenWindow(const char *name, const char *caption, int clientHeightTwips, Placement placement,
                 QWidget *mainScreen);

    // The button `Command1` at its twip rectangle, Arial bold at the given size.
    QPushButton *addReturnButton(Twips at, double points);
    // Show, bring to the front and activate; the first time, place the window as its design says.
    void showScreen();
    void returnToMainScreen();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QPointer<QWidget> m_mainScreen;
    Placement m_placement;
    bool m_placed = false;
};

// One element of a result screen's layout table.
enum class ResultKind {
    Band,      // Shape1: dark-blue rectangle with a thin black outline
    RowShape,  // Shape2 of rescil1: white rectangle with a thin black outline
    Box,       // header or row box: white label, single flat border, no text
    Title,     // white Arial 14.25 bold on dark blue, no border
    Header,    // Arial 12 bold on white
    RowName,   // Arial 12 bold on white, left-aligned
    Value,     // value label: Arial 12 regular on white, centred
    BoldValue, // value label of the facing rescil1: Arial 12 bold on white, centred
    Count,     // count of first passes: Arial 12 bold on white, centred
    Return,    // Command1
};

struct ResultElement {
    const char *name;
    ResultKind kind;
    Twips at;
    const char *text = "";
    Qt::AlignmentFlag align = Qt::AlignLeft; // horizontal; text always starts at the top edge
};

struct ResultLayout {
    Screen screen;
    const char *caption;
    int clientHeight; // twips; the client width is 11880 on every screen
    Placement placement;
    std::span<const ResultElement> elements;
};

inline constexpr int kScreenClientWidth = 11880;

// The layout of a result screen (not Formres1). The grooving tables have the tool-entry row.
const ResultLayout &resultLayout(Screen screen, const Variant &variant);

// Creates the window with its design-time content, hidden.
ScreenWindow *createResultScreen(Screen screen, const Variant &variant, QWidget *mainScreen);

} // namespace torn::ui
