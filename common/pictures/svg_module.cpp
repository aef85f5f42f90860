// The SVG module's entry, the one symbol it exports.
#include "svg_entry.h"

#include <QPainter>
#include <QSvgGenerator>

// Runs the caller's `paint` on a QPainter that writes SVG to `out`; false means painting could not
// begin and `paint` was not called.
extern "C" Q_DECL_EXPORT bool torn_write_svg(QIODevice *out, const torn::pictures::Painting &paint, QSizeF size,
                                             const QString &title)
{
    QSvgGenerator svg;
    svg.setOutputDevice(out);
    svg.setResolution(96);
    // Millimetres to pixels at 96 per inch: a 210 mm width gives 793.7, rounded to 794.
    const QSize px(qRound(size.width() * 96 / 25.4), qRound(size.height() * 96 / 25.4));
    svg.setSize(px);
    svg.setViewBox(QRect(QPoint(0, 0), px));
    svg.setTitle(title);
    QPainter painter;
    if (!painter.begin(&svg))
        return false;
    paint(painter, QRectF(QPointF(0, 0), QSizeF(px)));
    painter.end();
    return true;
}
static_assert(std::is_same_v<decltype(&torn_write_svg), torn::pictures::SvgEntry>);
