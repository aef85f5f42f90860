#include "metrics.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QEvent>
#include <QWidget>

namespace torn::ui {

void place(QWidget *w, Twips t) { w->setGeometry(rect(t)); }

void setClientSize(QWidget *window, int widthTwips, int heightTwips)
{
    window->setFixedSize(px(widthTwips), px(heightTwips));
}

QFont arial(double points, bool bold)
{
    QFont f(QStringLiteral("Arial"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

QFont msSansSerif(double points)
{
    QFont f(QStringLiteral("MS Sans Serif"));
    // Where the face is missing, an Arial-metric face keeps captions inside their cells.
    f.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(points);
    return f;
}

namespace {

// Draws a one-pixel border over a widget once it has painted itself: a plain QLineEdit or QLabel stays
// plain, with no style sheet to parse and polish and no frame for the style to draw. A field's border
// is black; a label's is in its text colour, where QFrame's plain box drew it.
class BorderOver : public QObject {
public:
    explicit BorderOver(bool textColour) : m_textColour(textColour) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        watched->event(event);
        auto *widget = static_cast<QWidget *>(watched);
        const QColor colour = m_textColour ? widget->palette().color(QPalette::WindowText) : kBlack;
        // Four filled edges, one logical pixel wide at any scale.
        QPainter p(widget);
        const QRect r = widget->rect();
        p.fillRect(QRect(r.left(), r.top(), r.width(), 1), colour);
        p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), colour);
        p.fillRect(QRect(r.left(), r.top(), 1, r.height()), colour);
        p.fillRect(QRect(r.right(), r.top(), 1, r.height()), colour);
        return true;
    }

private:
    const bool m_textColour;
};

QObject *fieldBorder()
{
    static BorderOver *const painter = new BorderOver(false);
    return painter;
}

QObject *labelBorder()
{
    static BorderOver *const painter = new BorderOver(true);
    return painter;
}

void fieldLook(QLineEdit *field, const QColor &background, bool border)
{
    field->setFont(arial(8.25));
    field->setAlignment(Qt::AlignCenter);
    field->setFrame(false);
    QPalette pal = field->palette();
    pal.setColor(QPalette::Base, background);
    pal.setColor(QPalette::Disabled, QPalette::Base, background);
    field->setPalette(pal);
    field->setAutoFillBackground(true);
    field->setContentsMargins(0, 0, 0, 0);
    // The text keeps clear of the border by its width.
    const int margin = border ? 1 : 0;
    field->setTextMargins(margin, margin, margin, margin);
    if (border)
        field->installEventFilter(fieldBorder());
}

} // namespace

void styleE(QLineEdit *field) { fieldLook(field, kLightGrey, false); }

void styleS(QLineEdit *field)
{
    fieldLook(field, kWhite, true);
    field->setReadOnly(true);
}

void styleC(QLineEdit *field)
{
    fieldLook(field, kWhite, false);
    field->setReadOnly(true);
    field->setEnabled(false);
    field->setFocusPolicy(Qt::NoFocus);
}

void paintLabel(QLabel *label, const QColor *background, bool border, Qt::Alignment alignment)
{
    label->setAlignment(alignment);
    label->setWordWrap(true);
    label->setMargin(0);
    label->setIndent(0);
    // A palette and a one-pixel border in the text colour (black wherever there is a border) look as
    // a style sheet would, without a sheet to parse and polish for every label.
    if (background) {
        QPalette pal = label->palette();
        pal.setColor(QPalette::Window, *background);
        label->setPalette(pal);
    }
    label->setAutoFillBackground(background != nullptr);
    // The border is painted over the label, its contents one pixel in as a frame would place them:
    // the pixels of QFrame's plain box for a fraction of its drawing.
    label->setFrameStyle(QFrame::NoFrame);
    const int margin = border ? 1 : 0;
    label->setContentsMargins(margin, margin, margin, margin);
    if (border)
        label->installEventFilter(labelBorder());
    else
        label->removeEventFilter(labelBorder());
}

void styleN(QLabel *label, double points)
{
    label->setFont(arial(points));
    paintLabel(label, &kWhite, false, Qt::AlignHCenter | Qt::AlignTop);
}

void styleY(QLabel *label, double points) { styleN(label, points); }

void styleB(QLabel *label, double points)
{
    label->setFont(arial(points));
    paintLabel(label, &kWhite, true, Qt::AlignHCenter | Qt::AlignTop);
}

void styleG(QLabel *label)
{
    label->clear();
    paintLabel(label, &kMidGrey, true, Qt::AlignHCenter | Qt::AlignTop);
}

void fitText(QLabel *label)
{
    QFont font = label->font();
    const qreal needed = QFontMetricsF(font).horizontalAdvance(label->text());
    const qreal room = label->contentsRect().width();
    if (needed <= room || needed <= 0)
        return;
    font.setLetterSpacing(QFont::PercentageSpacing, std::max(90.0, std::floor(100.0 * room / needed)));
    label->setFont(font);
}

void setTextColour(QLineEdit *field, const QColor &colour)
{
    QPalette pal = field->palette();
    pal.setColor(QPalette::Text, colour);
    pal.setColor(QPalette::Disabled, QPalette::Text, colour);
    field->setPalette(pal);
}

} // namespace torn::ui
