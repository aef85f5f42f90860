/*
 * Draws the map of a plan with QPainter and turns pictures into files or clipboard images. A
 * MapPainter draws regions, lines, curves, crossings and passes inside a clipped plot, then axes,
 * side names and a legend around it; the clipped steps gather names in a shared list that is laid
 * out after them. savePicture picks the format by suffix, checks the target, encodes into memory
 * and opens the file last, so a failed encoding never touches it. PNG and clipboard share
 * pictureImage, SVG goes through a module loaded on demand, PDF through QPdfWriter.
 */
#include "pictures.h"

#include "file_ops.h"
#include "picture_style.h"
#include "restrictions.h"
#include "svg_entry.h"

#include <QBuffer>
#include <QClipboard>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLibrary>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>

namespace torn::pictures {

namespace {

// The two fills are shared by regions() and legend(), so the key shows the same grey and hatch as
// the plot.
const QColor kRegionGrey(222, 222, 222);
const QColor kHatchGrey(120, 120, 120);

using style::font;
using style::shortNumber;
using style::tickStep;

QString name(Bound b) { return QString::fromLatin1(boundName(b)); }

// The map's drawing: millimetres to the device's pixels, and the plan's values to the plot.
class MapPainter {
public:
    // k is device pixels per millimetre, taken from the device's logical resolution: 1200 dpi
    // gives about 47,2. The painter and the map are held by reference and must outlive this
    // object.
    MapPainter(QPainter &painter, const QRectF &area, const PlanMap &map)
        : p(painter), m(map), k(painter.device()->logicalDpiX() / 25.4), area(area)
    {
    }

    // Sets up the plot rectangle and runs the drawing steps in their layering order. Use an object
    // for one painting: m_rightLabels is filled on the way and never cleared.
    void paint(const QString &title)
    {
        // Pairs with a restore() on both ways out, so the caller's painter gets its pen, font and
        // clip back.
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(area, Qt::white);
        double top = area.top();
        if (!title.isEmpty()) {
            p.setFont(font(9.5, true));
            p.setPen(Qt::black);
            p.drawText(QRectF(area.left(), top, area.width(), 5 * k), Qt::AlignLeft | Qt::AlignTop, title);
            top += 6 * k;
        }
        // Without a plan or a diagnostic there is nothing to scale, so this leaves before `plot`
        // is set.
        if (m.outcome != Outcome::plan && m.outcome != Outcome::diagnostic) {
            p.setFont(font(9));
            p.drawText(QRectF(area.left(), top, area.width(), 10 * k), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                       QStringLiteral("Aquest càlcul no ha donat cap pla ni cap diagnòstic: no hi ha res a dibuixar."));
            p.restore();
            return;
        }
        // The margins hold what is written outside the plot: tick numbers on the left, limit names
        // on the right, and ticks, axis name and legend below. An untitled picture of 160 × 110 mm
        // leaves a plot of 113 × 90 mm.
        plot = QRectF(QPointF(area.left() + 15 * k, top + 5 * k), QPointF(area.right() - 32 * k, area.bottom() - 15 * k));
        // An inner save, so that the clip ends before axes(), outside() and legend() draw beyond
        // the plot.
        p.save();
        // Half a millimetre wider than the plot, so that a thick line lying on its edge keeps its
        // full width. Shapes that run past the drawing's range are cut here.
        p.setClipRect(plot.adjusted(-0.5 * k, -0.5 * k, 0.5 * k, 0.5 * k));
        regions();
        limits();
        curves();
        crossings();
        passes();
        p.restore();
        axes();
        // Must follow limits(), curves() and crossings(), which fill the list of names it lays
        // out.
        outside();
        legend();
        p.restore();
    }

private:
    // Feed 0 falls on the left edge and feedTop on the right. Nothing is clamped: a larger feed
    // lands beyond the plot and relies on the clip.
    double X(double feed) const { return plot.left() + feed / m.feedTop * plot.width(); }
    // Device y grows downwards, hence the subtraction: with depthTop 4, a depth of 1 lies a
    // quarter of the plot's height above its bottom.
    double Y(double depth) const { return plot.bottom() - depth / m.depthTop * plot.height(); }
    QPen pen(double widthMm, Qt::PenStyle style = Qt::SolidLine) const
    {
        // Widths are given in millimetres and scaled, so 0,25 mm is about 12 pixels at 1200 dpi.
        // Flat caps keep dashes and line ends from growing by half the pen's width.
        QPen pen(Qt::black, widthMm * k, style);
        pen.setCapStyle(Qt::FlatCap);
        return pen;
    }
    // The fallback decides what a missing limit means: regions() passes 0 for a minimum and twice
    // the drawing's range for a maximum.
    double value(Bound b, double otherwise) const
    {
        const MapLimit *l = m.limit(b);
        return l ? l->value : otherwise;
    }
    // `align` names the part of the text that sits on `at`: AlignRight puts the text to the left
    // of the point, AlignBottom above it. The painter's font and pen are left changed, so a caller
    // that draws a line afterwards has to set its pen again.
    void label(QPointF at, const QString &s, bool bold, int align, double points = 7.5)
    {
        p.setFont(font(points, bold));
        p.setPen(Qt::black);
        // Measured against the painter's device, since a font in points has a different pixel size
        // on each one. The extra pixel of width leaves room for rounding.
        const QSizeF size = QFontMetricsF(p.font(), p.device()).size(Qt::TextSingleLine, s) + QSizeF(1, 0);
        QPointF corner = at;
        if (align & Qt::AlignRight)
            corner.rx() -= size.width();
        else if (align & Qt::AlignHCenter)
            corner.rx() -= size.width() / 2;
        if (align & Qt::AlignBottom)
            corner.ry() -= size.height();
        else if (align & Qt::AlignVCenter)
            corner.ry() -= size.height() / 2;
        // A white ground, so that a label stays readable where it crosses a line.
        p.fillRect(QRectF(corner, size), QColor(255, 255, 255, 220));
        p.drawText(QRectF(corner, size), Qt::AlignLeft | Qt::AlignTop, s);
    }

    // Where roughing passes may go (grey) and where the finishing pass may (hatched): drawn first, so
    // that every line lies on them.
    void regions()
    {
        // Maxima are capped at twice the visible range, which keeps the shape finite while its far
        // edge still falls outside the clip. With feedTop 0,5 a famax of 3 is drawn as 1.
        const double famin = std::max(0.0, value(Bound::famin, 0)), famax = std::min(value(Bound::famax, m.feedTop * 2), m.feedTop * 2);
        const double aamin = std::max(0.0, value(Bound::aamin, 0)), aamax = std::min(value(Bound::aamax, m.depthTop * 2), m.depthTop * 2);
        const MapCurve *rough = m.curve(Bound::Fdesbast_max);
        if (famin < famax && aamin < aamax) {
            QPainterPath path;
            constexpr int kSamples = 96;
            for (int i = 0; i <= kSamples; ++i) {
                const double f = famin + (famax - famin) * i / kSamples;
                double a = aamax;
                // The curve's formula divides by feed^0,75, so it is not asked at feed 0, where
                // aamax alone holds.
                if (rough && f > 0)
                    a = std::min(a, rough->depthAt(f));
                // The upper edge never drops below aamin, so the shape narrows to nothing instead
                // of turning inside out. With aamin 0,5 and aamax 4, a curve at 2,5 gives 2,5 and
                // a curve at 0,3 gives 0,5.
                a = std::max(a, aamin);
                const QPointF pt(X(f), Y(a));
                // The first sample starts the outline at the lower left corner and goes up; the
                // rest follow the upper edge to the right.
                i == 0 ? path.moveTo(X(f), Y(aamin)), path.lineTo(pt) : path.lineTo(pt);
            }
            path.lineTo(X(famax), Y(aamin));
            path.closeSubpath();
            p.fillPath(path, kRegionGrey);
        }
        // The finishing area needs both limits and runs from famin and aamin up to fsmax and
        // asmax.
        if (const MapLimit *fs = m.limit(Bound::fsmax), *as = m.limit(Bound::asmax); fs && as) {
            const QRectF r(QPointF(X(famin), Y(std::min(as->value, m.depthTop * 2))), QPointF(X(std::min(fs->value, m.feedTop * 2)), Y(aamin)));
            // Limits in the wrong order give a negative width or height, and then nothing is
            // hatched.
            if (r.width() > 0 && r.height() > 0) {
                QBrush hatch(kHatchGrey, Qt::BDiagPattern);
                // The hatch's spacing in millimetres, whatever the device's resolution.
                hatch.setTransform(QTransform::fromScale(k / 4, k / 4));
                p.fillRect(r, hatch);
            }
        }
    }

    void limits()
    {
        for (const MapLimit &l : m.limits) {
            const bool finishing = l.bound == Bound::asmax || l.bound == Bound::fsmax;
            const bool crossing = crosses(l.bound);
            // Heavy when the limit sets a pass or takes part in a diagnostic's crossing, thin
            // otherwise.
            p.setPen(pen(l.sets || crossing ? 0.6 : 0.25, finishing ? Qt::DashLine : Qt::SolidLine));
            const QString text = name(l.bound) + QLatin1Char(' ') + shortNumber(l.value);
            if (l.depth) {
                // A limit past the top gets no line here; outside() lists it by the same
                // comparison. One exactly at the top is still drawn.
                if (l.value > m.depthTop)
                    continue;
                p.drawLine(QPointF(plot.left(), Y(l.value)), QPointF(plot.right(), Y(l.value)));
                // Only noted for now: the name belongs right of the plot, where the clip would cut
                // it, and its final height depends on its neighbours.
                m_rightLabels.push_back({Y(l.value), text, l.sets || crossing});
            } else {
                if (l.value > m.feedTop)
                    continue;
                p.drawLine(QPointF(X(l.value), plot.top()), QPointF(X(l.value), plot.bottom()));
                // Up the line, near the top: feed limits close together do not write over each other.
                p.save();
                p.translate(X(l.value) - 0.6 * k, plot.top() + 1 * k);
                // After this turn the text runs upwards, so AlignRight makes it end at the top of
                // the line and AlignBottom puts it on the line's left.
                p.rotate(-90);
                label(QPointF(0, 0), text, l.sets || crossing, Qt::AlignRight | Qt::AlignBottom);
                p.restore();
            }
        }
    }

    void curves()
    {
        for (const MapCurve &c : m.curves) {
            const bool roughing = c.bound == Bound::Fdesbast_max;
            QPen curvePen = pen(c.sets || crosses(c.bound) ? 0.6 : 0.3, roughing ? Qt::DashDotLine : Qt::DotLine);
            p.setPen(curvePen);
            // From where the curve enters the plot's top to its right side.
            const double start = std::max(c.feedAt(m.depthTop * 1.05), m.feedTop / 400);
            // Negated so that a start that is not a number is skipped too. outside() uses the
            // matching test to name such a curve.
            if (!(start < m.feedTop))
                continue;
            QPainterPath path;
            constexpr int kSamples = 160;
            for (int i = 0; i <= kSamples; ++i) {
                // Denser where the curve is steep, near the start.
                const double f = start * std::pow(m.feedTop / start, double(i) / kSamples);
                // Feeds grow by a constant factor: from 0,01 to 1, half of the steps are spent
                // below 0,1. This needs a start above zero, which the floor of feedTop / 400
                // provides.
                const QPointF pt(X(f), Y(c.depthAt(f)));
                i == 0 ? path.moveTo(pt) : path.lineTo(pt);
            }
            p.drawPath(path);
            const double end = c.depthAt(m.feedTop);
            const QString text = name(c.bound) + QLatin1Char(' ') + shortNumber(c.force) + QStringLiteral(" N");
            // A curve that leaves through the right side is named there; one still above the top
            // at feedTop is named where it crosses the top edge.
            if (end <= m.depthTop)
                m_rightLabels.push_back({Y(end), text, c.sets});
            else
                label(QPointF(X(c.feedAt(m.depthTop)) + 1 * k, plot.top() + 0.5 * k), text, c.sets, Qt::AlignLeft | Qt::AlignTop);
            if (roughing && m.adesb && value(Bound::famax, 0) <= m.feedTop) {
                const QPointF at(X(value(Bound::famax, 0)), Y(*m.adesb));
                p.setPen(pen(0.3));
                p.setBrush(Qt::white);
                p.drawRect(QRectF(at - QPointF(0.8 * k, 0.8 * k), QSizeF(1.6 * k, 1.6 * k)));
                // Needed because drawPath() also fills: with the white brush left on, a curve
                // drawn next would cover what lies under it.
                p.setBrush(Qt::NoBrush);
                label(at + QPointF(1.2 * k, 0.6 * k), QStringLiteral("adesb ") + shortNumber(*m.adesb), m.sets(Bound::adesb),
                      Qt::AlignLeft | Qt::AlignTop);
            }
        }
    }

    // Both sides are compared through drawnAs(), so a crossing that involves adesb makes the
    // roughing curve heavy. Sides that are no bound are left out, as they have no line among the
    // limits.
    bool crosses(Bound b) const
    {
        for (const Crossing &c : m.crossings)
            if ((c.low.bound != Bound::none && drawnAs(c.low.bound) == drawnAs(b)) ||
                (c.high.bound != Bound::none && drawnAs(c.high.bound) == drawnAs(b)))
                return true;
        return false;
    }

    // The band between two limits that should be in order and are not: where the plan would have to be.
    void crossings()
    {
        QStringList lines;
        for (const Crossing &c : m.crossings) {
            auto said = [](const CrossingSide &s) {
                return QString::fromStdString(s.name) + (s.value ? QLatin1Char(' ') + shortNumber(*s.value) : QString());
            };
            lines << QStringLiteral("%1 hauria de quedar per sota de %2").arg(said(c.low), said(c.high));
            // A side that is no bound has no line from limits(), so it gets its own here, provided
            // its value is known and falls inside the drawing.
            for (const CrossingSide *s : {&c.low, &c.high})
                if (s->bound == Bound::none && s->value && s->value <= (s->depth ? m.depthTop : m.feedTop)) {
                    p.setPen(pen(0.6, Qt::DashDotDotLine));
                    if (s->depth) {
                        p.drawLine(QPointF(plot.left(), Y(*s->value)), QPointF(plot.right(), Y(*s->value)));
                        m_rightLabels.push_back({Y(*s->value), said(*s), true});
                    } else {
                        p.drawLine(QPointF(X(*s->value), plot.top()), QPointF(X(*s->value), plot.bottom()));
                    }
                }
            // A band needs two values on the same axis. The sentence was added above, so the
            // crossing is still told in words.
            if (!c.low.value || !c.high.value || c.low.depth != c.high.depth)
                continue;
            // Sorted because the low side is normally the larger here: 2,5 that should stay under
            // 1,5 gives a band from 1,5 to 2,5.
            const double lo = std::min(*c.low.value, *c.high.value), hi = std::max(*c.low.value, *c.high.value);
            QBrush cross(Qt::black, Qt::DiagCrossPattern);
            cross.setTransform(QTransform::fromScale(k / 4, k / 4));
            const QRectF band = c.low.depth ? QRectF(QPointF(plot.left(), Y(hi)), QPointF(plot.right(), Y(lo)))
                                            : QRectF(QPointF(X(lo), plot.top()), QPointF(X(hi), plot.bottom()));
            // The added height keeps a depth band visible when its two values are equal: it is
            // then 0,8 mm high.
            p.fillRect(band.normalized().adjusted(0, -0.4 * k, 0, 0.4 * k), cross);
        }
        if (lines.isEmpty())
            return;
        const QString text = QStringLiteral("Sense pla: ") + lines.join(QStringLiteral("; ")) + QLatin1Char('.');
        p.setFont(font(8, true));
        const QRectF box(plot.left() + 2 * k, plot.top() + 2 * k, plot.width() * 0.6, plot.height() / 2);
        // Measured with the font, box and flags that drawText() uses below, so the frame fits the
        // wrapped lines. Changing one call means changing the other.
        const QRectF used = p.boundingRect(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
        p.fillRect(used.adjusted(-1 * k, -1 * k, 1 * k, 1 * k), Qt::white);
        p.setPen(pen(0.3));
        p.drawRect(used.adjusted(-1 * k, -1 * k, 1 * k, 1 * k));
        p.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    }

    void passes()
    {
        p.setPen(pen(0.25));
        for (const MapPass &pass : m.passes) {
            const QPointF at(X(pass.feed), Y(pass.depth));
            // The tool's entry is no pass: an open ring; the passes are dots.
            p.setBrush(pass.row == PlanRow::entry ? QBrush(Qt::white) : QBrush(Qt::black));
            p.setPen(pen(0.3));
            p.drawEllipse(at, 0.9 * k, 0.9 * k);
            p.setBrush(Qt::NoBrush);
            QString text = QString::number(pass.number);
            // A row of several passes shows its range: number 2 with count 3 reads "2–4".
            if (pass.count > 1)
                text += QStringLiteral("–%1").arg(pass.number + pass.count - 1);
            label(at + QPointF(1.1 * k, -0.6 * k), text, true, Qt::AlignLeft | Qt::AlignBottom, 8);
        }
    }

    void axes()
    {
        p.setPen(pen(0.3));
        p.drawRect(plot);
        p.setFont(font(7));
        const double fs = tickStep(m.feedTop), ds = tickStep(m.depthTop);
        // The tolerance keeps the last tick when rounding pushes it past the end: with feedTop 0,6
        // the step is 0,1, and 6 × 0,1 comes out slightly above 0,6 in doubles.
        for (int i = 0; i * fs <= m.feedTop * (1 + 1e-9); ++i) {
            const double x = X(i * fs);
            // Set again on each turn, because label() leaves its own black pen behind.
            p.setPen(pen(0.2));
            p.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + 1 * k));
            label(QPointF(x, plot.bottom() + 1.2 * k), shortNumber(i * fs), false, Qt::AlignHCenter | Qt::AlignTop, 7);
        }
        for (int i = 0; i * ds <= m.depthTop * (1 + 1e-9); ++i) {
            const double y = Y(i * ds);
            p.setPen(pen(0.2));
            p.drawLine(QPointF(plot.left() - 1 * k, y), QPointF(plot.left(), y));
            label(QPointF(plot.left() - 1.3 * k, y), shortNumber(i * ds), false, Qt::AlignRight | Qt::AlignVCenter, 7);
        }
        label(QPointF(plot.right(), plot.bottom() + 5 * k), QStringLiteral("Avanç (mm/rev)"), true,
              Qt::AlignRight | Qt::AlignTop, 7.5);
        label(QPointF(plot.left() - 13 * k, plot.top() - 1 * k), QStringLiteral("Profunditat (mm)"), true,
              Qt::AlignLeft | Qt::AlignBottom, 7.5);
    }

    // The names of the lines that end on the right side, moved apart where they would overlap, and
    // the limits that lie beyond the drawing.
    void outside()
    {
        // Top to bottom, as the spacing below compares each name only with the one before it.
        std::sort(m_rightLabels.begin(), m_rightLabels.end(), [](const Side &a, const Side &b) { return a.y < b.y; });
        const double gap = 3.2 * k;
        // One gap above the plot, so the first name may sit at its top edge but no higher.
        double last = plot.top() - gap;
        std::vector<double> ys;
        // Each name keeps its line's height or moves down to one gap below the previous name. In
        // millimetres, lines at 10, 11 and 20 get names at 10, 13,2 and 20.
        for (const Side &s : m_rightLabels)
            ys.push_back(last = std::max(s.y, last + gap));
        // Pushed below the plot's bottom: moved back up as a whole.
        if (!ys.empty() && ys.back() > plot.bottom() + gap) {
            // The same shift for the whole column keeps the gaps and puts the last name on the
            // plot's bottom edge.
            const double over = ys.back() - plot.bottom();
            for (double &y : ys)
                y -= over;
        }
        for (std::size_t i = 0; i < m_rightLabels.size(); ++i) {
            // A name moved by more than 0,3 mm gets a thin leader back to the height of its line.
            if (std::abs(ys[i] - m_rightLabels[i].y) > 0.3 * k) {
                p.setPen(pen(0.15));
                p.drawLine(QPointF(plot.right(), m_rightLabels[i].y), QPointF(plot.right() + 1.5 * k, ys[i]));
            }
            label(QPointF(plot.right() + 1.7 * k, ys[i]), m_rightLabels[i].text, m_rightLabels[i].bold,
                  Qt::AlignLeft | Qt::AlignVCenter);
        }
        QStringList beyond;
        for (const MapLimit &l : m.limits)
            if (l.value > (l.depth ? m.depthTop : m.feedTop))
                beyond << name(l.bound) + QLatin1Char(' ') + shortNumber(l.value);
        // A force curve that passes above the whole drawing limits nothing on it.
        for (const MapCurve &c : m.curves)
            if (!(c.feedAt(m.depthTop * 1.05) < m.feedTop))
                beyond << name(c.bound) + QLatin1Char(' ') + shortNumber(c.force) + QStringLiteral(" N");
        if (!beyond.isEmpty())
            label(QPointF(plot.right(), plot.top() - 1 * k),
                  QStringLiteral("Fora del dibuix: ") + beyond.join(QStringLiteral(", ")), false,
                  Qt::AlignRight | Qt::AlignBottom, 7);
    }

    void legend()
    {
        const double y = plot.bottom() + 10 * k;
        // The helpers below draw at x and then advance it, so the order of the calls is the
        // legend's layout.
        double x = plot.left();
        auto swatch = [&](const QBrush &b) {
            const QRectF r(x, y, 4 * k, 2.6 * k);
            p.fillRect(r, b);
            p.setPen(pen(0.15));
            p.drawRect(r);
            x += 5 * k;
        };
        auto line = [&](Qt::PenStyle style) {
            p.setPen(pen(0.3, style));
            p.drawLine(QPointF(x, y + 1.3 * k), QPointF(x + 6 * k, y + 1.3 * k));
            x += 7 * k;
        };
        auto text = [&](const QString &s) {
            label(QPointF(x, y + 1.3 * k), s, false, Qt::AlignLeft | Qt::AlignVCenter, 7);
            // The width is measured at 7 points, the size given to label() above; if they
            // differed, the entries would overlap or drift apart.
            x += QFontMetricsF(font(7), p.device()).horizontalAdvance(s) + 4 * k;
        };
        swatch(kRegionGrey);
        text(QStringLiteral("desbast"));
        QBrush hatch(kHatchGrey, Qt::BDiagPattern);
        hatch.setTransform(QTransform::fromScale(k / 4, k / 4));
        swatch(hatch);
        text(QStringLiteral("acabat"));
        line(Qt::DashLine);
        text(QStringLiteral("asmax, fsmax"));
        line(Qt::DotLine);
        text(QStringLiteral("Facabat_max"));
        line(Qt::DashDotLine);
        text(QStringLiteral("Fdesbast_max"));
        text(QStringLiteral("negreta: fixa una passada"));
    }

    struct Side {
        // The height of the line itself in device pixels; outside() keeps the moved heights apart,
        // to draw the leaders between the two.
        double y;
        QString text;
        bool bold;
    };

    QPainter &p;
    const PlanMap &m;
    const double k;
    const QRectF area;
    QRectF plot;
    std::vector<Side> m_rightLabels;
};

// Tells why `path` cannot be written, or gives an empty string when it can. A name that does not
// exist yet is accepted; another failure of stat() is reported with the system's reason.
QString refusal(const QString &path)
{
    struct stat st;
    const QByteArray name = QFile::encodeName(path);
    if (::stat(name.constData(), &st) != 0)
        return errno == ENOENT ? QString() : files::systemReason(errno);
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("no és un fitxer normal");
    // The mode bits are looked at as well because access() grants root writing regardless of them:
    // a file with mode 0444 is refused for root too.
    if (::access(name.constData(), W_OK) != 0 || !(st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)))
        return QStringLiteral("el fitxer és només de lectura");
    return QString();
}

} // namespace

void paintMap(QPainter &painter, const QRectF &area, const PlanMap &map, const QString &title)
{
    MapPainter(painter, area, map).paint(title);
}

QImage pictureImage(const Painting &paint, QSizeF size, double pixelsPerMm)
{
    // Rounded to whole pixels: 160 × 110 mm at 8 pixels a millimetre is 1280 × 880.
    QImage image(qRound(size.width() * pixelsPerMm), qRound(size.height() * pixelsPerMm), QImage::Format_RGB32);
    // The image's resolution makes the fonts' points the same millimetres as on paper.
    image.setDotsPerMeterX(qRound(pixelsPerMm * 1000));
    image.setDotsPerMeterY(qRound(pixelsPerMm * 1000));
    // A new QImage holds uninitialised pixels, so whatever the painting leaves bare needs this
    // ground.
    image.fill(Qt::white);
    QPainter painter(&image);
    paint(painter, QRectF(QPointF(0, 0), QSizeF(image.size())));
    return image;
}

std::optional<PictureFormat> pictureFormat(const QString &path)
{
    // The part after the last dot, in any case: "mapa.v2.PNG" is a PNG, and a name without a dot
    // has no format.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("png"))
        return PictureFormat::png;
    if (suffix == QLatin1String("svg"))
        return PictureFormat::svg;
    if (suffix == QLatin1String("pdf"))
        return PictureFormat::pdf;
    return std::nullopt;
}

namespace {

// The SVG module's entry, loaded beside the window modules the first time a picture is saved as SVG.
SvgEntry svgEntry()
{
    // Static, so one library object serves later saves as well. The path starts from the
    // executable's directory, not the working directory.
    static QLibrary module(QCoreApplication::applicationDirPath() + QStringLiteral("/" TORNEIG_MODULE_DIR "/") +
                           QLatin1String(kSvgModuleName));
    // resolve() loads the library if needed and gives null when the file or the symbol is not
    // found; savePicture() turns that into a message.
    return reinterpret_cast<SvgEntry>(module.resolve(kSvgEntryName));
}

} // namespace

bool savePicture(const QString &path, const Painting &paint, QSizeF size, const QString &title, QString *error)
{
    // Returns false so that each failure is a single return statement. `why` comes without a final
    // full stop, which the sentence adds; a null `error` is allowed.
    auto fail = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("No s'ha pogut desar la imatge a %1: %2.").arg(files::quoted(path), why);
        return false;
    };
    const std::optional<PictureFormat> format = pictureFormat(path);
    if (!format)
        return fail(QStringLiteral("el nom ha d'acabar en .png, .svg o .pdf"));
    if (const QString why = refusal(path); !why.isEmpty())
        return fail(why);
    // The encoders write to memory, so the target is opened only once the picture is complete.
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    switch (*format) {
    case PictureFormat::png: {
        // 8 pixels a millimetre: about 200 dpi, sharp on paper and at 2× on screen.
        if (!pictureImage(paint, size, 8).save(&bytes, "PNG"))
            return fail(QStringLiteral("la imatge no s'ha pogut codificar"));
        break;
    }
    case PictureFormat::svg: {
        const SvgEntry write = svgEntry();
        if (!write)
            return fail(QStringLiteral("no s'ha pogut carregar el mòdul que escriu SVG (%1)").arg(QLatin1String(kSvgModuleName)));
        if (!write(&bytes, paint, size, title))
            return fail(QStringLiteral("la imatge no s'ha pogut començar"));
        break;
    }
    case PictureFormat::pdf: {
        QPdfWriter pdf(&bytes);
        pdf.setResolution(1200);
        // The page is exactly the picture, without margins, so the painting's area can start at 0,
        // 0.
        pdf.setPageLayout(QPageLayout(QPageSize(size, QPageSize::Millimeter), QPageLayout::Portrait, QMarginsF(),
                                      QPageLayout::Millimeter));
        pdf.setTitle(title);
        QPainter painter;
        if (!painter.begin(&pdf))
            return fail(QStringLiteral("la imatge no s'ha pogut començar"));
        // Pixels per millimetre at the resolution set above; the two 1200s must agree. A width of
        // 160 mm becomes about 7559 pixels.
        const double k = 1200 / 25.4;
        paint(painter, QRectF(0, 0, size.width() * k, size.height() * k));
        // Ends the document, so that the buffer holds the finished PDF when it is read after the
        // switch.
        painter.end();
        break;
    }
    }
    files::ReplacingFile file(QFile::encodeName(path));
    // open(), write() and commit() give 0 on success and otherwise a cause that systemReason()
    // puts into words.
    if (const int cause = file.open())
        return fail(files::systemReason(cause));
    const QByteArray &data = bytes.data();
    // The remark that the old file is unchanged is added only when there was one to replace.
    if (const int cause = file.write(data.constData(), data.size()))
        return fail(files::systemReason(cause) + (file.replacing() ? QStringLiteral(", i el fitxer que hi havia no ha canviat") : QString()));
    // The last step that can fail; true is returned only after it.
    if (const int cause = file.commit())
        return fail(files::systemReason(cause) + (file.replacing() ? QStringLiteral(", i el fitxer que hi havia no ha canviat") : QString()));
    return true;
}

void copyPicture(const Painting &paint, QSizeF size)
{
    // Twice 96 dpi is about 7,56 pixels a millimetre, so a 160 × 110 mm picture becomes 1209 × 831
    // pixels. The clipboard needs a running QGuiApplication.
    QGuiApplication::clipboard()->setImage(pictureImage(paint, size, 2 * 96 / 25.4));
}

} // namespace torn::pictures
