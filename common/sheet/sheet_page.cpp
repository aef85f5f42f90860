#include "sheet.h"

#include "sheet_model.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

namespace torn::sheet {

void paintSheet(QPainter &, QPagedPaintDevice &, const SheetJob &) {}

bool writeSheetsPdf(const QString &, const std::vector<SheetJob> &, QString *error)
{
    if (error)
        *error = QStringLiteral("encara no");
    return false;
}

} // namespace torn::sheet
