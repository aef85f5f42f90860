#pragma once
// Every metric of the windows in one place: twips, colours, fonts and the field and label styles.
#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QLabel;
class QLineEdit;
class QWidget;

namespace torn::ui {

// Layout figures stay in twips as the layout tables give them; 15 twips are one pixel at 96 dpi
// and Qt's high-DPI scaling does the rest.
inline constexpr int kTwipsPerPixel = 15;
constexpr int px(int twips) { return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel; }
struct Twips {
    int left, top, width, height;
};
constexpr QRect rect(Twips t) { return QRect(px(t.left), px(t.top), px(t.width), px(t.height)); }
void place(QWidget *w, Twips t);
void setClientSize(QWidget *window, int widthTwips, int heightTwips);

// Colours
inline const QColor kDarkBlue{0, 0, 192};
inline const QColor kLightGrey{224, 224, 224};
inline const QColor kMidGrey{128, 128, 128};
inline const QColor kWhite{255, 255, 255};
inline const QColor kBlack{0, 0, 0};

// Arial at a point size (Liberation Sans serves it); bold when asked.
QFont arial(double points, bool bold = false);
// The captions of the restriction dialogs.
QFont msSansSerif(double points);

// Field styles of the main screen.
void styleE(QLineEdit *field);  // editable input: no border, light grey, Arial 8.25, centred
void styleS(QLineEdit *field);  // summary: read-only, white, single border, Arial 8.25, centred
void styleC(QLineEdit *field);  // computed: white, read-only and disabled, no border

// Label styles.
void styleN(QLabel *label, double points = 9.75); // name cell: white, centred, no border
void styleY(QLabel *label, double points = 9.75); // symbol/unit cell: as N
void styleB(QLabel *label, double points = 9.75); // boxed cell: as N with a single border
void styleG(QLabel *label);                       // not applicable: mid grey, single border, no text

// A label with a background colour (or transparent), an optional single flat border and alignment.
void paintLabel(QLabel *label, const QColor *background, bool border, Qt::Alignment alignment);
// Tightens the letter spacing of a one-line caption just enough to fit its fixed label, where the
// Arial-metric face sets it a little wider than the label (never below 90 %).
void fitText(QLabel *label);
// Text colour of a field (restriction targets show no-bound values in white).
void setTextColour(QLineEdit *field, const QColor &colour);

// Creates a child with its objectName set, placed at its twip rectangle.
template <class W>
W *make(QWidget *parent, const char *name, Twips t)
{
    auto *w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    place(w, t);
    return w;
}

} // namespace torn::ui
