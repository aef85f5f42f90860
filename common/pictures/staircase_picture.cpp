/*
 * Paints the staircase of passes over one input's range. A painter object made for a single call
 * writes the heading and the note, and ends with a sentence when there are no steps to show.
 * Otherwise it fixes the plot's rectangle and the highest count, on which the X and Y scales
 * depend, and then draws the steps, the axes and the value now through those scales.
 */
#include "pictures.h"

#include "picture_style.h"
#include "staircase.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace torn::pictures {

using style::font;

namespace {

QString qs(const std::string &s) { return QString::fromStdString(s); }

class StaircasePainter {
public:
    // Keeps references to the painter and the staircase, so both must outlive it. The painter must
    // already be active, since `k`, the pixels per millimetre, is read from its device: 96 dpi
    // gives 3,78.
    StaircasePainter(QPainter &painter, const QRectF &area, const whatif::Staircase &s)
        : p(painter), s(s), k(painter.device()->logicalDpiX() / 25.4), area(area)
    {
    }

    void paint(const QString &title)
    {
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(area, Qt::white);
        double top = area.top();
        QString heading = title.isEmpty() ? QStringLiteral("Passades segons %1").arg(qs(s.name)) : title;
        if (!s.unit.empty())
            heading += QStringLiteral(" (%1)").arg(qs(s.unit));
        p.setFont(font(8.5, true));
        p.setPen(Qt::black);
        p.drawText(QRectF(area.left(), top, area.width(), 5 * k), Qt::AlignLeft | Qt::AlignTop, heading);
        top += 5 * k;
        if (!s.note.empty()) {
            p.setFont(font(7));
            p.drawText(QRectF(area.left(), top, area.width(), 4 * k), Qt::AlignLeft | Qt::AlignTop, qs(s.note));
            top += 4 * k;
        }
        if (!s.ok() || s.steps.empty()) {
            p.setFont(font(8));
            p.drawText(QRectF(area.left(), top, area.width(), 10 * k), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                       s.ok() ? QStringLiteral("Cap valor de l'interval no s'ha pogut planificar.") : qs(s.errorText));
            p.restore();
            return;
        }
        // The margins hold the labels: pass counts on the left, edge values and the range's ends
        // below. On a sheet 62 mm high with a note, the plot starts at 5 + 4 + 3 = 12 mm and ends
        // at 50, which leaves 38 mm.
        plot = QRectF(QPointF(area.left() + 12 * k, top + 3 * k), QPointF(area.right() - 4 * k, area.bottom() - 12 * k));
        maxPasses = 1;
        for (const whatif::StaircaseStep &st : s.steps)
            if (st.passes)
                maxPasses = std::max(maxPasses, *st.passes);
        // The order matters: the frame goes over the hatching, and the value now comes last so
        // that its label's pale backing covers what lies under it.
        steps();
        axes();
        current();
        p.restore();
    }

private:
    // Where a value sits across: the steps laid end to end, on the staircase's own scale; a choice of
    // two puts each option in its half.
    double X(double v) const
    {
        // Option 0 lands at a quarter of the width and option 1 at three quarters.
        if (s.choice)
            return plot.left() + (v + 0.5) / 2 * plot.width();
        // Needs `lo` above zero and different from `hi`. From 1 to 100, a value of 10 falls in the
        // middle.
        if (s.logScale)
            return plot.left() + std::log(v / s.lo) / std::log(s.hi / s.lo) * plot.width();
        return plot.left() + (v - s.lo) / (s.hi - s.lo) * plot.width();
    }
    // The extra row keeps the highest step off the frame and leaves room for its number: with at
    // most 4 passes, 4 sits at four fifths of the height.
    double Y(double passes) const { return plot.bottom() - passes / (maxPasses + 1.0) * plot.height(); }
    QPen pen(double mm, Qt::PenStyle style = Qt::SolidLine) const
    {
        QPen pen(Qt::black, mm * k, style);
        // Qt's default square cap would carry each line half its width past its ends, and so a
        // step past its threshold.
        pen.setCapStyle(Qt::FlatCap);
        return pen;
    }
    // `align` says which part of the text touches `at`; left and top are the default. The font is
    // set before measuring, so that the size fits it. Font and pen stay changed afterwards, so
    // callers set their pen again before drawing a line.
    void text(QPointF at, const QString &t, int align, double points = 7, bool bold = false)
    {
        p.setFont(font(points, bold));
        const QSizeF size = QFontMetricsF(p.font(), p.device()).size(Qt::TextSingleLine, t) + QSizeF(1, 0);
        QPointF c = at;
        if (align & Qt::AlignRight)
            c.rx() -= size.width();
        else if (align & Qt::AlignHCenter)
            c.rx() -= size.width() / 2;
        if (align & Qt::AlignBottom)
            c.ry() -= size.height();
        else if (align & Qt::AlignVCenter)
            c.ry() -= size.height() / 2;
        p.fillRect(QRectF(c, size), QColor(255, 255, 255, 220));
        p.setPen(Qt::black);
        p.drawText(QRectF(c, size), Qt::AlignLeft | Qt::AlignTop, t);
    }

    void steps()
    {
        const double lastEdgeLabel = -1e9;
        double lastLabel = lastEdgeLabel;
        for (std::size_t i = 0; i < s.steps.size(); ++i) {
            const whatif::StaircaseStep &st = s.steps[i];
            // For a choice the step's index stands for the option, and each step fills its half of
            // the plot. Otherwise a step runs on to its `next`, and the last one stops at its
            // `to`.
            const double x0 = s.choice ? X(double(i)) - plot.width() / 4 : X(st.from);
            const double x1 = s.choice ? X(double(i)) + plot.width() / 4 : X(i + 1 < s.steps.size() ? st.next : st.to);
            if (st.passes) {
                p.setPen(pen(0.6));
                p.drawLine(QPointF(x0, Y(*st.passes)), QPointF(x1, Y(*st.passes)));
                // The count over the middle of its step, or of the wider side of the value now's line.
                double mid = (x0 + x1) / 2;
                const double now = s.currentStep >= 0 && !s.choice ? X(s.current) : -1e9;
                // On a step from 0 to 40 mm with the value now at 21, the middle at 20 is too
                // close; the left side is wider, 21 against 19, so the number moves to 10,5.
                if (std::abs(mid - now) < 3 * k && now > x0 && now < x1)
                    mid = now - x0 > x1 - now ? (x0 + now) / 2 : (now + x1) / 2;
                if (x1 - x0 > 6 * k)
                    text(QPointF(mid, Y(*st.passes) - 0.5 * k), QString::number(*st.passes), Qt::AlignHCenter | Qt::AlignBottom,
                         7.5, true);
            } else {
                // No plan here: hatched over the whole height, named by the diagnostic or the message.
                QBrush hatch(Qt::black, Qt::BDiagPattern);
                // Brush patterns are measured in pixels; scaling by `k` keeps the hatching equally
                // coarse on paper at any resolution.
                hatch.setTransform(QTransform::fromScale(k / 4, k / 4));
                p.fillRect(QRectF(QPointF(x0, plot.top()), QPointF(x1, plot.bottom())), hatch);
                const QString why = !st.diagnosticName.empty() ? qs(st.diagnosticName)
                                    : st.outcome == Outcome::message ? QStringLiteral("missatge")
                                                                     : QStringLiteral("sense pla");
                if (x1 - x0 > 4 * k)
                    text(QPointF((x0 + x1) / 2, plot.top() + 1 * k), why, Qt::AlignHCenter | Qt::AlignTop, 7, true);
            }
            // The edge into the next step: a riser at the exact threshold, with its value.
            if (i + 1 < s.steps.size() && !s.choice) {
                const whatif::StaircaseStep &nx = s.steps[i + 1];
                const double xe = X(nx.from);
                p.setPen(pen(0.3, Qt::DotLine));
                p.drawLine(QPointF(xe, plot.top()), QPointF(xe, plot.bottom()));
                // Beside a range with no plan there is no count to join, so only the dotted line
                // marks the edge.
                if (st.passes && nx.passes) {
                    p.setPen(pen(0.6));
                    p.drawLine(QPointF(xe, Y(*st.passes)), QPointF(xe, Y(*nx.passes)));
                }
                // Edges too close to name each are left to the ones that have room.
                if (xe - lastLabel > 3.2 * k) {
                    p.save();
                    p.translate(xe, plot.bottom() + 1 * k);
                    // After the turn the text reads upwards, and aligning it right puts its end
                    // just under the plot, with the rest hanging below. The save and restore keep
                    // the turn from reaching the next edge.
                    p.rotate(-90);
                    text(QPointF(0, 0), qs(nx.fromText), Qt::AlignRight | Qt::AlignVCenter);
                    p.restore();
                    // Moves only when a label is drawn. With edges at 10, 12 and 14 mm, 12 is
                    // skipped and 14 is named, being 4 mm from 10.
                    lastLabel = xe;
                }
            }
        }
    }

    void axes()
    {
        p.setPen(pen(0.3));
        p.drawRect(plot);
        // Goes one past the highest count, to the top of the frame. Above 12 passes only multiples
        // of 5 are marked.
        for (int n = 0; n <= maxPasses + 1; ++n) {
            if (maxPasses > 12 && n % 5)
                continue;
            p.setPen(pen(0.2));
            p.drawLine(QPointF(plot.left() - 1 * k, Y(n)), QPointF(plot.left(), Y(n)));
            text(QPointF(plot.left() - 1.3 * k, Y(n)), QString::number(n), Qt::AlignRight | Qt::AlignVCenter);
        }
        text(QPointF(area.left(), plot.top() - 0.5 * k), QStringLiteral("Passades"), Qt::AlignLeft | Qt::AlignBottom, 7, true);
        if (s.choice) {
            text(QPointF(X(0), plot.bottom() + 1 * k), QStringLiteral("simple"), Qt::AlignHCenter | Qt::AlignTop);
            text(QPointF(X(1), plot.bottom() + 1 * k), QStringLiteral("doble"), Qt::AlignHCenter | Qt::AlignTop);
            return;
        }
        // Set 8 mm down to leave room for the upright edge values, inside the 12 mm margin that
        // `paint` keeps.
        text(QPointF(plot.left(), plot.bottom() + 8 * k), qs(s.loText), Qt::AlignLeft | Qt::AlignTop);
        text(QPointF(plot.right(), plot.bottom() + 8 * k), qs(s.hiText), Qt::AlignRight | Qt::AlignTop);
        text(QPointF(plot.center().x(), plot.bottom() + 8 * k),
             s.logScale ? QStringLiteral("%1, escala logarítmica").arg(qs(s.name)) : QStringLiteral("%1, escala lineal").arg(qs(s.name)),
             Qt::AlignHCenter | Qt::AlignTop, 7, true);
    }

    // The value now: a dashed line and its value, in bold.
    void current()
    {
        if (s.currentStep < 0)
            return;
        const double x = s.choice ? X(s.current) : X(s.current);
        // A value outside the range gets no line; the tenth of a pixel forgives rounding at either
        // end.
        if (x < plot.left() - 0.1 || x > plot.right() + 0.1)
            return;
        p.setPen(pen(0.45, Qt::DashLine));
        p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        text(QPointF(x + 0.8 * k, plot.top() + 0.8 * k), QStringLiteral("ara %1").arg(qs(s.currentText)),
             Qt::AlignLeft | Qt::AlignTop, 7.5, true);
    }

    QPainter &p;
    const whatif::Staircase &s;
    const double k;
    const QRectF area;
    QRectF plot;
    int maxPasses = 1;
};

} // namespace

void paintStaircase(QPainter &painter, const QRectF &area, const whatif::Staircase &staircase, const QString &title)
{
    StaircasePainter(painter, area, staircase).paint(title);
}

} // namespace torn::pictures
