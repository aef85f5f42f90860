#pragma once
// The pictures of a plan painted with QPainter, in the plan sheet's typography: lines, dashes and
// labels that read in black and white, at the A4 scale and on screen alike. Sizes are in millimetres
// and fonts in points, so that one painting serves a window, a page and an image. Each picture saves
// as PNG, SVG or PDF and goes to the clipboard as an image.
#include "plan_map.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>

class QImage;
class QPainter;

namespace torn::whatif {
struct Staircase;
struct Comparison;
} // namespace torn::whatif

namespace torn::pictures {

// Paints a picture in `area`, in the painter's device pixels.
using Painting = std::function<void(QPainter &painter, const QRectF &area)>;

// The map of the plan, with its axes and the names of its limits; `title` above it, when not empty.
void paintMap(QPainter &painter, const QRectF &area, const PlanMap &map, const QString &title = {});

// The map's natural size on paper.
inline constexpr QSizeF kMapSize{160, 110};

// The staircase of one input: the passes as the input slides over its range, every edge at its value,
// the value now marked, the ranges with no plan hatched and named by their diagnostic.
void paintStaircase(QPainter &painter, const QRectF &area, const whatif::Staircase &staircase, const QString &title = {});
inline constexpr QSizeF kStaircaseSize{160, 62};

// Two plans side by side: the inputs that differ, the rows aligned by kind with depth, feed and the
// change, the total passes at the bottom. `nameA`, `nameB` head the two sides.
void paintComparison(QPainter &painter, const QRectF &area, const whatif::Comparison &comparison, const QString &nameA,
                     const QString &nameB, const QString &title = {});
// The side-by-side's size on paper, which grows with its lines.
QSizeF comparisonSize(const whatif::Comparison &comparison);

// A picture as an image `size` millimetres large at `pixelsPerMm` (at 96 dpi, 3,78 px/mm is 1×).
QImage pictureImage(const Painting &paint, QSizeF size, double pixelsPerMm);

enum class PictureFormat { png, svg, pdf };
// The format a file's name asks for; none for another suffix.
std::optional<PictureFormat> pictureFormat(const QString &path);

// Writes the picture whole or not at all: a file already there stays as it was when anything fails.
// False with one Catalan sentence in `error`.
bool savePicture(const QString &path, const Painting &paint, QSizeF size, const QString &title, QString *error);

// The picture on the clipboard as an image, at twice the screen's resolution.
void copyPicture(const Painting &paint, QSizeF size);

} // namespace torn::pictures
