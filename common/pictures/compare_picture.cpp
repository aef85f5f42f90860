/*
 * Draws two plans side by side as one picture: a title, the inputs that differ, then a table of
 * depth, feed and pass counts with their changes. comparisonSize() gives the millimetres that
 * paintComparison() will fill, so a line added to one must be added to the other. Painting runs
 * down the page with a single cursor, y, which the cell and rule helpers read and the code between
 * them advances. A comparison that failed gets its error text in place of both tables.
 */
#include "pictures.h"

#include "compare.h"
#include "picture_style.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace torn::pictures {

using style::font;
using style::shortNumber;

namespace {

QString qs(const std::string &s) { return QString::fromStdString(s); }

constexpr double kLine = 4.6; // mm a line

// A dash means there is no change to quote, while "=" means both sides have a value and it is the
// same. A negative number brings its own sign, so only the plus is added: 0.05 gives "+0,05" and
// -0.05 gives "-0,05".
QString change(const whatif::ComparedValue &v)
{
    const auto c = v.change();
    if (!c)
        return QStringLiteral("—");
    if (*c == 0)
        return QStringLiteral("=");
    return (*c > 0 ? QStringLiteral("+") : QString()) + shortNumber(*c);
}

QString side(const std::string &text) { return text.empty() ? QStringLiteral("—") : qs(text); }

} // namespace

QSizeF comparisonSize(const whatif::Comparison &c)
{
    // Title 8, one heading line plus the inputs (or the single line that says there are none), a
    // gap of 2, then the rows with two heading lines and the total, and 4 to spare. Two inputs and
    // five rows give 8 + 13.8 + 2 + 36.8 + 4 = 64.6 mm.
    return {160, 8 + kLine * (1 + std::max<std::size_t>(1, c.inputs.size())) + 2 + kLine * (c.rows.size() + 3) + 4};
}

void paintComparison(QPainter &p, const QRectF &area, const whatif::Comparison &c, const QString &nameA, const QString &nameB,
                     const QString &title)
{
    // Device pixels per millimetre; at 1200 dpi this is about 47.2. Fonts are set in points, so
    // they keep in step with it.
    const double k = p.device()->logicalDpiX() / 25.4;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(area, Qt::white);
    p.setPen(Qt::black);
    // Columns in millimetres from the left, scaled to the area's width.
    const double w = area.width() / k;
    // The columns stretch with the area, but text and line heights do not: in an area 80 mm wide,
    // column 40 starts at 20 mm and its text is cut sooner.
    auto X = [&](double mm) { return area.left() + mm / 160 * w * k; };
    double y = area.top();
    // Draws at the current y without moving it, so the cells of one line are drawn first and y is
    // advanced once after them. The cell ends 1 mm short of the next column, and longer text is
    // cut with an ellipsis. The pen is set again because rule() and the grey row lines leave their
    // own.
    auto cell = [&](double x0, double x1, const QString &t, bool bold = false, int align = Qt::AlignLeft) {
        p.setFont(font(7.5, bold));
        p.setPen(Qt::black);
        const QRectF r(X(x0), y, X(x1) - X(x0) - 1 * k, kLine * k);
        p.drawText(r, align | Qt::AlignVCenter,
                   QFontMetricsF(p.font(), p.device()).elidedText(t, Qt::ElideRight, r.width()));
    };
    auto rule = [&](double width) {
        p.setPen(QPen(Qt::black, width * k));
        p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
    };
    p.setFont(font(9.5, true));
    p.drawText(QRectF(area.left(), y, area.width(), 6 * k), Qt::AlignLeft | Qt::AlignTop,
               title.isEmpty() ? QStringLiteral("Dos plans de costat") : title);
    y += 8 * k;
    // The restore() here pairs with the save() above; leaving without it would hand the caller a
    // changed painter.
    if (!c.ok()) {
        p.setFont(font(8));
        p.drawText(QRectF(area.left(), y, area.width(), 20 * k), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, qs(c.errorText));
        p.restore();
        return;
    }
    // The inputs that differ, first: what makes the two plans differ.
    cell(0, 60, QStringLiteral("Entrades que canvien"), true);
    cell(60, 100, nameA, true, Qt::AlignRight);
    cell(100, 140, nameB, true, Qt::AlignRight);
    y += kLine * k;
    rule(0.3);
    if (c.inputs.empty()) {
        cell(0, 160, QStringLiteral("Cap: les dues feines planifiquen amb les mateixes dades."));
        y += kLine * k;
    }
    for (const whatif::InputDifference &d : c.inputs) {
        cell(0, 60, qs(d.name) + QStringLiteral(" · ") + qs(d.label));
        // The space belongs to the unit, so a value without one gets no trailing blank.
        const QString unit = d.unit.empty() ? QString() : QLatin1Char(' ') + qs(d.unit);
        cell(60, 100, qs(d.a) + unit, false, Qt::AlignRight);
        cell(100, 140, qs(d.b) + unit, true, Qt::AlignRight);
        y += kLine * k;
    }
    y += 2 * k;
    // The rows by kind: depth and feed on each side and the change; a side without the row has a dash.
    const double cols[] = {0, 36, 55, 74, 88, 106, 124, 136, 160};
    // Two lines of headings: the quantity over its three columns, then the sides and the change.
    cell(cols[1], cols[4], QStringLiteral("Profunditat (mm)"), true, Qt::AlignHCenter);
    cell(cols[4], cols[7], QStringLiteral("Avanç (mm/rev)"), true, Qt::AlignHCenter);
    cell(cols[7], cols[8], QStringLiteral("Passades"), true, Qt::AlignRight);
    y += kLine * k;
    const QString heads[] = {QStringLiteral("Fila"), nameA, nameB, QStringLiteral("canvi"), nameA, nameB,
                             QStringLiteral("canvi"), nameA + QStringLiteral(" → ") + nameB};
    // Nine edges make eight columns: heading i sits between cols[i] and cols[i + 1], the same
    // edges that the rows use below.
    for (int i = 0; i < 8; ++i)
        cell(cols[i], cols[i + 1], heads[i], true, i == 0 ? Qt::AlignLeft : Qt::AlignRight);
    y += kLine * k;
    rule(0.3);
    for (const whatif::ComparedRow &r : c.rows) {
        const QString count = QStringLiteral("%1 → %2")
                                  .arg(r.countA ? QString::number(*r.countA) : QStringLiteral("—"),
                                       r.countB ? QString::number(*r.countB) : QStringLiteral("—"));
        // An absent change counts as 0 here, so a row that only one plan has is caught by inA and
        // inB instead. Equal depth and feed with 3 → 4 passes still makes the label, the changes
        // and the count bold.
        const bool changed = r.inA != r.inB || r.depth.change().value_or(0) != 0 || r.feed.change().value_or(0) != 0 ||
                             r.countA != r.countB;
        cell(cols[0], cols[1], qs(r.label), changed);
        cell(cols[1], cols[2], side(r.depth.textA), false, Qt::AlignRight);
        cell(cols[2], cols[3], side(r.depth.textB), false, Qt::AlignRight);
        cell(cols[3], cols[4], change(r.depth), changed, Qt::AlignRight);
        cell(cols[4], cols[5], side(r.feed.textA), false, Qt::AlignRight);
        cell(cols[5], cols[6], side(r.feed.textB), false, Qt::AlignRight);
        cell(cols[6], cols[7], change(r.feed), changed, Qt::AlignRight);
        cell(cols[7], cols[8], count, changed, Qt::AlignRight);
        y += kLine * k;
        // y has already moved on, so this line falls under the row just written.
        p.setPen(QPen(QColor(150, 150, 150), 0.15 * k));
        p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
    }
    y += 0.5 * k;
    rule(0.3);
    cell(cols[0], cols[7], QStringLiteral("Total de passades (l'entrada d'eina no hi compta)"), true);
    cell(cols[7], cols[8], QStringLiteral("%1 → %2").arg(c.passesA).arg(c.passesB), true, Qt::AlignRight);
    p.restore();
}

} // namespace torn::pictures
