#include "formula.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace torn::ui {

namespace {

// Text size, symbol size, and the index size: two thirds of the text size in whole points.
constexpr double kTextPoints = 8;
constexpr double kSymbolPoints = 11;
constexpr double kIndexPoints = 5;
// Index offsets as a share of the index font's height: a subscript a sixth down, a superscript
// half up, where a text layout puts them.
constexpr double kSubDrop = 1.0 / 6;
constexpr double kSuperRise = 0.5;

// The serif face that serves Times New Roman here, looked up once: a family the font database
// knows by name is found at once for every size and style, a missing one goes through the
// fallback search each time. The faces made on its metrics are taken by name, as fontconfig's
// aliases take them, before anything is searched.
const QString &serifFamily()
{
    static const QString family = [] {
        for (const char *name : {"Times New Roman", "Liberation Serif", "Tinos", "Nimbus Roman"}) {
            const QString candidate = QString::fromLatin1(name);
            if (QFontDatabase::hasFamily(candidate))
                return candidate;
        }
        QFont wanted(QStringLiteral("Times New Roman"));
        wanted.setStyleHint(QFont::Serif);
        return QFontInfo(wanted).family();
    }();
    return family;
}

QFont serif(double points, bool italic)
{
    QFont f(serifFamily());
    f.setStyleHint(QFont::Serif);
    f.setPointSizeF(points);
    f.setItalic(italic);
    return f;
}

double shiftOf(const FormulaPart &part, const QFontMetricsF &fm)
{
    switch (part.shift) {
    case Shift::Sub: return fm.height() * kSubDrop;
    case Shift::Super: return -fm.height() * kSuperRise;
    case Shift::None: break;
    }
    return 0;
}

// Read by a screen reader as a static text, its name what the formula says.
class FormulaAccessible : public QAccessibleWidget {
public:
    explicit FormulaAccessible(QWidget *w) : QAccessibleWidget(w, QAccessible::StaticText) {}
};

QAccessibleInterface *formulaAccessible(const QString &key, QObject *object)
{
    if (key == QLatin1String("torn::ui::Formula") && object && object->isWidgetType())
        return new FormulaAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

Formula::Formula(QWidget *parent, std::span<const FormulaPart> parts, const QString &spoken)
    : QWidget(parent), m_parts(parts.begin(), parts.end())
{
    static const bool factory = (QAccessible::installFactory(formulaAccessible), true);
    Q_UNUSED(factory);
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(spoken);
}

QString Formula::text() const
{
    QString all;
    for (const FormulaPart &p : m_parts)
        all += p.text;
    return all;
}

const QFont &Formula::font(const FormulaPart &part)
{
    static const QFont text = serif(kTextPoints, false), textItalic = serif(kTextPoints, true),
                       symbol = serif(kSymbolPoints, false), index = serif(kIndexPoints, false),
                       indexItalic = serif(kIndexPoints, true);
    if (part.shift != Shift::None)
        return part.italic ? indexItalic : index;
    if (part.large)
        return symbol;
    return part.italic ? textItalic : text;
}

void Formula::paintEvent(QPaintEvent *)
{
    // One line, centred both ways in the widget as the line box of its runs.
    double width = 0, ascent = 0, descent = 0;
    for (const FormulaPart &p : m_parts) {
        const QFontMetricsF fm(font(p), this);
        const double shift = shiftOf(p, fm);
        width += fm.horizontalAdvance(p.text);
        ascent = std::max(ascent, fm.ascent() - shift);
        descent = std::max(descent, fm.descent() + shift);
    }
    const double top = std::max(0.0, (height() - ascent - descent) / 2);
    QPointF at((this->width() - width) / 2, top + ascent);

    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    for (const FormulaPart &p : m_parts) {
        const QFont &f = font(p);
        const QFontMetricsF fm(f, this);
        painter.setFont(f);
        painter.drawText(at + QPointF(0, shiftOf(p, fm)), p.text);
        at.rx() += fm.horizontalAdvance(p.text);
    }
}

} // namespace torn::ui
