#pragma once
// What the pictures share of the sheet's typography: its typeface, the labels' number notation and
// the ticks of an axis. The sheet's page takes its typeface from here too.
#include <QFont>
#include <QString>

#include <cmath>

namespace torn::pictures::style {

inline QFont font(double points, bool bold = false)
{
    // The sheet's typeface, so that a picture on its page reads as part of it.
    QFont f(QStringLiteral("Arial"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// A value as a label quotes it: three significant digits, in the fields' notation ("0,0923", "1E+05").
inline QString shortNumber(double x)
{
    QString s = QString::number(x, 'g', 3);
    s.replace(QLatin1Char('.'), QLatin1Char(',')).replace(QLatin1Char('e'), QLatin1Char('E'));
    return s;
}

// A step of 1, 2 or 5 times a power of ten that divides [0, top] in four to eight parts.
inline double tickStep(double top)
{
    const double raw = top / 5;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * power >= raw * 0.8)
            return m * power;
    return 10 * power;
}

} // namespace torn::pictures::style
