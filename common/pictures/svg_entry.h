#pragma once
// What the SVG module offers the pictures: one entry, looked up by name the first time a picture is
// saved as SVG. Qt SVG is linked into that module alone, so that starting the windows does not load
// it: only the person who saves an SVG pays for it.
#include "pictures.h"

class QIODevice;

namespace torn::pictures {

// Writes `paint` as an SVG document of `size` millimetres, titled `title`, to `out`; false when the
// painter could not begin on it.
using SvgEntry = bool (*)(QIODevice *out, const Painting &paint, QSizeF size, const QString &title);

inline constexpr char kSvgEntryName[] = "torn_write_svg";
inline constexpr char kSvgModuleName[] = "picture-svg.so";

} // namespace torn::pictures
