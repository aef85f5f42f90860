#include "sheet.h"

#include "sheet_model.h"

#include "picture_style.h"
#include "pictures.h"
#include "staircase.h"

#include <QBuffer>
#include <QHash>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace torn::sheet {

namespace {

using namespace detail;

// The page is designed for the printable area of A4 with 12 mm margins; a printer that leaves less
// gets the whole page reduced, which is why the drawing carries a scale bar besides its stated scale.
constexpr double kWidth = 186;
constexpr double kHeight = 273;
// Where a page after a job's first starts its content, below the head that names the job.
constexpr double kContentTop = 13;
constexpr double kLine = 3.9; // mm per line of 8-point text
// The lowest a block may reach: the footer's rule is at kHeight - 4.
constexpr double kBottom = kHeight - 6;

const QColor kBandGrey(222, 222, 222);
const QColor kRuleGrey(150, 150, 150);

// Millimetres on the device; fonts in points, as the device's resolution wants them. A dry page
// measures without drawing: a block is measured before it is placed, so that it is never cut.
class Page {
public:
    Page(QPainter &painter, double pxPerMm) : p(painter), k(pxPerMm) {}

    QPainter &p;
    const double k;
    bool dry = false;

private:
    mutable QHash<QString, double> m_heights;

public:

    QRectF rect(double x, double y, double w, double h) const { return {x * k, y * k, w * k, h * k}; }
    QPointF at(double x, double y) const { return {x * k, y * k}; }

    // The sheet's typeface, the one its pictures are drawn in.
    static QFont font(double points, bool bold = false) { return pictures::style::font(points, bold); }

    // Draws text wrapped to the width; returns the height it took, in millimetres.
    double text(double x, double y, double w, const QString &s, const QFont &f, int align = Qt::AlignLeft)
    {
        const double h = height(w, s, f);
        if (!dry) {
            p.setFont(f);
            p.setPen(Qt::black);
            p.drawText(rect(x, y, w, h), align | Qt::AlignTop | Qt::TextWordWrap, s);
        }
        return h;
    }
    // Text wrapped at its words; a word wider than the width alone (a name without spaces) may break
    // anywhere, so that it stays within its column, and the other words still break between them.
    double textWithin(double x, double y, double w, const QString &s, const QFont &f)
    {
        const QFontMetricsF metrics(f, p.device());
        QStringList words = s.split(QLatin1Char(' '));
        for (QString &word : words)
            if (metrics.horizontalAdvance(word) > w * k) {
                QString breakable;
                for (qsizetype i = 0; i < word.size(); ++i) {
                    breakable += word[i];
                    if (word[i].isHighSurrogate() && i + 1 < word.size())
                        breakable += word[++i];
                    breakable += QChar(0x200B); // a break that shows nothing
                }
                word = breakable;
            }
        return text(x, y, w, words.join(QLatin1Char(' ')), f);
    }
    // Draws text on one line, cut with "…" where it would pass the width: a cell never spills into
    // the rows below it.
    void cell(double x, double y, double w, const QString &s, const QFont &f, int align = Qt::AlignLeft)
    {
        if (dry)
            return;
        p.setFont(f);
        p.setPen(Qt::black);
        const QString shown = QFontMetricsF(f, p.device()).elidedText(s, Qt::ElideRight, w * k);
        p.drawText(rect(x, y, w, 1000), align | Qt::AlignTop | Qt::TextSingleLine, shown);
    }
    // The height of text wrapped to the width. Each text is laid out once: a block is measured
    // before it is drawn, and laying text out is most of a page's cost.
    // The width of text on one line, in millimetres.
    double advance(const QString &s, const QFont &f) const
    {
        return QFontMetricsF(f, p.device()).horizontalAdvance(s) / k;
    }
    double height(double w, const QString &s, const QFont &f) const
    {
        const QString key = QString::number(qRound(w * 1000)) + QLatin1Char(f.bold() ? 'b' : 'r') +
                            QLatin1Char(f.italic() ? 'i' : 'u') + QString::number(f.pointSizeF()) + QChar(0) + s;
        if (auto it = m_heights.constFind(key); it != m_heights.constEnd())
            return *it;
        p.setFont(f);
        const double h =
            p.boundingRect(rect(0, 0, w, 1000), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, s).height() / k;
        m_heights.insert(key, h);
        return h;
    }
    void line(double x1, double y1, double x2, double y2, double widthMm = 0.2, const QColor &c = Qt::black)
    {
        if (dry)
            return;
        p.setPen(QPen(c, widthMm * k));
        p.drawLine(at(x1, y1), at(x2, y2));
    }
    void box(double x, double y, double w, double h, double widthMm = 0.25, const QBrush &fill = Qt::NoBrush)
    {
        if (dry)
            return;
        p.setPen(QPen(Qt::black, widthMm * k));
        p.setBrush(fill);
        p.drawRect(rect(x, y, w, h));
        p.setBrush(Qt::NoBrush);
    }
    // A filled area with no outline.
    void fill(double x, double y, double w, double h, const QBrush &brush)
    {
        if (dry)
            return;
        p.setPen(Qt::NoPen);
        p.setBrush(brush);
        p.drawRect(rect(x, y, w, h));
        p.setBrush(Qt::NoBrush);
    }
    // A section's title with a rule under it; returns the y below it.
    double heading(double y, const QString &title)
    {
        text(0, y, kWidth, title, font(9.5, true));
        line(0, y + 4.6, kWidth, y + 4.6, 0.3);
        return y + 6;
    }
};

struct Column {
    QString header;
    double width;
    int align; // Qt::AlignLeft / AlignRight
};

// A table whose cells wrap within their columns; the header is bold and ruled. Returns the y below it.
double table(Page &page, double y, const std::vector<Column> &cols, const std::vector<QStringList> &rows,
             int boldLastRows = 0)
{
    const QFont regular = Page::font(8), bold = Page::font(8, true);
    auto drawRow = [&](const QStringList &cells, const QFont &f) {
        double h = kLine, x = 0;
        for (std::size_t i = 0; i < cols.size(); ++i)
            h = std::max(h, page.height(cols[i].width - 1.5, cells.value(qsizetype(i)), f) + 0.6);
        for (std::size_t i = 0; i < cols.size(); ++i) {
            page.text(x + 0.5, y + 0.3, cols[i].width - 1.5, cells.value(qsizetype(i)), f, cols[i].align);
            x += cols[i].width;
        }
        y += h;
    };
    QStringList headers;
    for (const Column &c : cols)
        headers << c.header;
    drawRow(headers, bold);
    page.line(0, y, kWidth, y, 0.2);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const bool last = r + std::size_t(boldLastRows) >= rows.size();
        if (last && boldLastRows && r + std::size_t(boldLastRows) == rows.size())
            page.line(0, y, kWidth, y, 0.2);
        drawRow(rows[r], last && boldLastRows ? bold : regular);
        if (!last)
            page.line(0, y, kWidth, y, 0.1, kRuleGrey);
    }
    return y + 1;
}

double header(Page &page, const Model &m)
{
    page.text(0, 0, kWidth, m.title, Page::font(13, true));
    const QFont f = Page::font(9);
    page.text(0, 7, 25, QStringLiteral("Feina:"), f);
    page.cell(25, 7, 90, m.job, Page::font(9, true));
    page.text(118, 7, 25, QStringLiteral("Data i hora:"), f);
    page.cell(143, 7, 43, m.when, f);
    page.text(0, 12, 25, QStringLiteral("Planificador:"), f);
    page.line(25, 16, 115, 16, 0.15);
    page.text(118, 12, 25, QStringLiteral("Notes:"), f);
    page.line(143, 16, kWidth, 16, 0.15);
    // The verdict, boxed: the first thing read after the identity.
    const QString verdict = QStringLiteral("RESULTAT: ") + m.verdict;
    const double h = page.height(kWidth - 4, verdict, Page::font(10, true)) + 3;
    page.box(0, 19, kWidth, h, 0.5);
    page.text(2, 20.5, kWidth - 4, verdict, Page::font(10, true));
    return 19 + h + 3;
}

// The four restriction groups side by side, as the main screen's grid; the part's parameters in two columns.
double inputs(Page &page, double y, const Model &m)
{
    y = page.heading(y, QStringLiteral("DADES  (en cursiva, els valors inicials de la pantalla i els límits no fixats; "
                                       "la resta, introduïts o calculats)"));
    const QFont title = Page::font(8, true);
    // A restriction is named by its symbol alone, as in the main screen's grid: its long name
    // would not fit a quarter of the page.
    auto cell = [&](double x, double yy, double w, const InputLine &l, bool symbolOnly) {
        const bool plain = l.setting == Setting::typed || l.setting == Setting::derived;
        QFont value = Page::font(8, plain);
        value.setItalic(!plain);
        QFont sym = Page::font(8);
        sym.setItalic(!plain);
        const bool bare = symbolOnly || l.label.isEmpty();
        const double symW = symbolOnly || (bare && l.symbol.size() <= 6) ? 12 : std::min(w * 0.52, 48.0);
        const QString name = bare ? l.symbol : l.label + QStringLiteral(" (") + l.symbol + QStringLiteral(")");
        const QString shown = l.setting == Setting::noBound ? QString::fromUtf8(settingName(l.setting)) : l.value;
        page.cell(x, yy, symW, name, sym);
        // A long number takes the room its name leaves free before it is cut: 15 digits keep showing.
        double spare = 0;
        if (!page.dry && page.advance(shown, value) > 18)
            spare = std::max(0.0, symW - page.advance(name, sym) - 1.5);
        page.cell(x + symW - spare, yy, 18 + spare, shown, value, Qt::AlignRight);
        page.cell(x + symW + 19, yy, 12, l.unit, Page::font(8));
    };
    std::vector<const InputGroup *> restrictions;
    const InputGroup *part = nullptr;
    for (const InputGroup &g : m.inputs)
        (restrictions.size() < 4 && &g != &m.inputs.back() ? restrictions.push_back(&g) : void(part = &g));
    const double colW = kWidth / 4;
    double bottom = y;
    // The library's entries a group's values came from, under its title, smaller; upright, as italic
    // here means a start-up value.
    const QFont entryFont = Page::font(7.5);
    auto entries = [&](double x, double yy, double w, const InputGroup &g) {
        for (const QString &e : g.library)
            yy += page.textWithin(x, yy, w, e, entryFont) + 0.3;
        return g.library.isEmpty() ? yy : yy + 0.7;
    };
    for (std::size_t c = 0; c < restrictions.size(); ++c) {
        const double x = double(c) * colW;
        page.text(x, y, colW, restrictions[c]->title, title);
        double yy = entries(x, y + kLine, colW - 2, *restrictions[c]);
        for (const InputLine &l : restrictions[c]->lines) {
            cell(x, yy, colW - 2, l, true);
            yy += kLine;
        }
        bottom = std::max(bottom, yy);
    }
    if (!part)
        return bottom + 1;
    y = bottom + 1.5;
    page.text(0, y, kWidth, part->title, title);
    y = entries(0, y + kLine, kWidth, *part);
    const std::size_t half = (part->lines.size() + 1) / 2;
    for (std::size_t i = 0; i < part->lines.size(); ++i) {
        const double x = i < half ? 0 : kWidth / 2;
        cell(x, y + double(i % half) * kLine, kWidth / 2 - 4, part->lines[i], false);
    }
    y += double(half) * kLine;
    // Values a dialog computed, with what it computed them from.
    for (const InputGroup &g : m.inputs)
        for (const InputLine &l : g.lines)
            if (!l.origin.isEmpty())
                y += page.text(0, y, kWidth,
                               QStringLiteral("%1 (%2), del diàleg: %3").arg(l.label, l.symbol, l.origin),
                               Page::font(8)) +
                     0.3;
    return y + 1;
}

double bounds(Page &page, double y, const Model &m)
{
    y = page.heading(y, QStringLiteral("LÍMITS GLOBALS"));
    if (m.bounds.empty()) {
        page.text(0, y, kWidth, QStringLiteral("El càlcul no n'ha registrat cap."), Page::font(8));
        return y + kLine + 1;
    }
    std::vector<QStringList> rows;
    for (const BoundLine &b : m.bounds)
        rows.push_back({b.name, b.value, b.unit, b.source.isEmpty() ? QStringLiteral("—") : b.source,
                        b.binds.isEmpty() ? QStringLiteral("—") : b.binds});
    return table(page, y,
                 {{QStringLiteral("Límit"), 24, Qt::AlignLeft},
                  {QStringLiteral("Valor"), 24, Qt::AlignRight},
                  {QStringLiteral("Unitat"), 14, Qt::AlignLeft},
                  {QStringLiteral("Origen"), 100, Qt::AlignLeft},
                  {QStringLiteral("Fixa les files"), 24, Qt::AlignLeft}},
                 rows);
}

double plan(Page &page, double y, const Model &m)
{
    y = page.heading(y, QStringLiteral("PLA DE PASSADES"));
    std::vector<QStringList> rows;
    bool entry = false;
    int count = 0;
    for (const PassLine &p : m.passes) {
        rows.push_back({p.number, p.label, QString::number(p.count), p.depth, p.feed,
                        p.depthWhy.isEmpty() ? QStringLiteral("—") : p.depthWhy,
                        p.feedWhy.isEmpty() ? QStringLiteral("—") : p.feedWhy});
        entry = entry || p.isEntry;
        count += p.isEntry ? 0 : p.count;
    }
    if (!m.total.isEmpty())
        rows.push_back({QString(), QStringLiteral("Total"), QString::number(count), m.total, QString(),
                        QStringLiteral("%1: %2 mm").arg(m.depthName, m.depthTarget), QString()});
    y = table(page, y,
              {{QString::fromUtf8(kColNumber), 9, Qt::AlignRight},
               {QString::fromUtf8(kColPass), 37, Qt::AlignLeft},
               {QString::fromUtf8(kColCount), 13, Qt::AlignRight},
               {QString::fromUtf8(kColDepth), 26, Qt::AlignRight},
               {QString::fromUtf8(kColFeed), 23, Qt::AlignRight},
               {QString::fromUtf8(kColDepthWhy), 40, Qt::AlignLeft},
               {QString::fromUtf8(kColFeedWhy), 38, Qt::AlignLeft}},
              rows, m.total.isEmpty() ? 0 : 1);
    if (entry) {
        page.text(0, y, kWidth, QStringLiteral("La fila 0 dona l'amplada de l'eina, com la pantalla; el total no la compta."),
                  Page::font(7.5));
        y += kLine;
    }
    return y + 1;
}

// Spreads label positions apart by at least `gap`, keeping their order, within [lo, hi].
std::vector<double> spread(std::vector<double> want, double gap, double lo, double hi)
{
    for (std::size_t i = 0; i < want.size(); ++i) {
        want[i] = std::max(want[i], lo);
        if (i > 0)
            want[i] = std::max(want[i], want[i - 1] + gap);
    }
    for (std::size_t i = want.size(); i-- > 0;) {
        want[i] = std::min(want[i], hi - gap * double(want.size() - 1 - i));
        if (i + 1 < want.size())
            want[i] = std::min(want[i], want[i + 1] - gap);
    }
    return want;
}

// The largest drawing scale of the usual series (10:1 … 1:500) at which `extent` fits in `room` mm.
double drawingScale(double extent, double room)
{
    const double series[] = {10, 5, 2, 1, 0.5, 0.2, 0.1, 0.05, 0.02, 0.01, 0.005, 0.002};
    for (double s : series)
        if (extent * s <= room)
            return s;
    return series[std::size(series) - 1];
}

QString scaleText(double s)
{
    return s >= 1 ? QStringLiteral("%1:1").arg(s) : QStringLiteral("1:%1").arg(std::round(1 / s));
}

QString mmText(double v) { return fixed(v, 5); }

// One band per pass, outermost first: its row number and its depth in millimetres.
struct Band {
    QString number;
    double depth;
};

std::vector<Band> bandsOf(const Model &m)
{
    std::vector<Band> bands;
    for (const PassLine &p : m.passes)
        if (!p.isEntry && p.depthValue)
            for (int i = 0; i < p.count; ++i)
                bands.push_back({p.number, *p.depthValue});
    if (bands.empty() && !m.passes.empty() && m.depth) // a single entry of the tool cuts the whole groove
        bands.push_back({m.passes.front().number, *m.depth});
    return bands;
}

void scaleBar(Page &page, double x, double y, double s)
{
    const double steps[] = {500, 200, 100, 50, 20, 10, 5, 2, 1, 0.5, 0.2, 0.1, 0.05, 0.02, 0.01};
    double real = steps[std::size(steps) - 1];
    for (double v : steps)
        if (v * s <= 40) {
            real = v;
            break;
        }
    const double len = real * s;
    page.box(x, y, len / 2, 1.5, 0.2, Qt::black);
    page.box(x + len / 2, y, len / 2, 1.5, 0.2, Qt::white);
    const QFont f = Page::font(7);
    page.text(x - 5, y + 2, 10, QStringLiteral("0"), f, Qt::AlignHCenter);
    page.text(x + len - 15, y + 2, 30, QString::number(real).replace(QLatin1Char('.'), QLatin1Char(',')) +
                                           QStringLiteral(" mm"),
              f, Qt::AlignHCenter);
}

double bandsTotal(const std::vector<Band> &bands)
{
    double total = 0;
    for (const Band &b : bands)
        total += b.depth;
    return total;
}

bool hasDrawing(const Model &m)
{
    const std::vector<Band> bands = bandsOf(m);
    return !bands.empty() && bandsTotal(bands) > 0;
}

// The most room the drawing ever takes.
constexpr double kDrawingRoom = 75;

// The height the drawing may take below `y`: down to the footer, and at most `limit`.
double drawingRoom(double y, double limit = kDrawingRoom) { return std::min(kHeight - y - 14, limit); }

// Draws the passes at a stated scale below `y`, in at most `limit` mm; the caller leaves it at least
// 30 mm of room.
double drawing(Page &page, double y, const Model &m, double limit = kDrawingRoom)
{
    const std::vector<Band> bands = bandsOf(m);
    const double total = bandsTotal(bands);
    if (bands.empty() || total <= 0)
        return y;
    const double room = drawingRoom(y, limit);
    y = page.heading(y, m.facing ? QStringLiteral("PASSADES A ESCALA: L'EXTREM REFRENTAT EN SECCIÓ")
                                 : QStringLiteral("PASSADES A ESCALA: LA RANURA EN SECCIÓ"));
    const QFont labelFont = Page::font(7.5);
    const QBrush hatch(Qt::black, Qt::BDiagPattern);
    double s, under;
    if (!m.facing) {
        // The groove: its length across, its depth down, the passes as layers from the surface down.
        const double length = m.grooveLength.value_or(m.toolWidth.value_or(total));
        s = std::min(drawingScale(length, 110), drawingScale(total, room - 26));
        const double gw = length * s, gh = total * s;
        const double gx = 14, top = y + 14; // room above for the tool
        const double side = 12, foot = std::min(8.0, room - 26 - gh + 6);
        // Material around the groove, hatched.
        page.fill(gx - side, top, side, gh + foot, hatch);
        page.fill(gx + gw, top, side, gh + foot, hatch);
        page.fill(gx, top + gh, gw, foot, hatch);
        page.line(gx - side, top, gx, top, 0.35);
        page.line(gx + gw, top, gx + gw + side, top, 0.35);
        // The tool over the groove's left end, its width to scale.
        if (m.toolWidth) {
            const double tw = *m.toolWidth * s;
            page.box(gx, top - 11, tw, 9, 0.25, QBrush(kBandGrey));
            page.text(gx + tw + 2, top - 10, 80,
                      QStringLiteral("eina, amplada %1 mm (fila 0)").arg(mmText(*m.toolWidth)), labelFont);
        }
        std::vector<double> mids;
        double yy = top;
        for (std::size_t i = 0; i < bands.size(); ++i) {
            const double h = bands[i].depth * s;
            page.box(gx, yy, gw, h, 0.2, i % 2 ? QBrush(kBandGrey) : QBrush(Qt::white));
            mids.push_back(yy + h / 2);
            yy += h;
        }
        page.box(gx, top, gw, gh, 0.4);
        const double lx = gx + gw + side + 4;
        const std::vector<double> at = spread(mids, 3.4, top - 1, top + gh + foot + 4);
        for (std::size_t i = 0; i < bands.size(); ++i) {
            page.line(gx + gw, mids[i], lx, at[i], 0.12);
            page.text(lx + 1, at[i] - 1.6, 60,
                      QStringLiteral("%1   %2 mm").arg(bands[i].number, mmText(bands[i].depth)), labelFont);
        }
        under = std::max(top + gh + foot, at.back() + 2) + 3;
        page.text(110, y + 2, 76,
                  QStringLiteral("Cada banda és una passada, numerada com la seva fila del pla. "
                                 "Longitud de la ranura %1 mm, profunditat %2 mm.")
                      .arg(mmText(length), mmText(total)),
                  labelFont);
    } else {
        // The part's end: the axis across, the thickness removed as slices from the raw end inwards.
        s = drawingScale(total, 100);
        const double gw = total * s, ph = std::min(36.0, room - 28);
        const double face = 36, top = y + 12;
        page.fill(6, top, face - 6, ph, hatch);
        page.line(6, top, face, top, 0.35);
        page.line(6, top + ph, face, top + ph, 0.35);
        page.line(face, top - 3, face, top + ph + 3, 0.5);
        std::vector<double> mids;
        double x = face + gw;
        for (std::size_t i = 0; i < bands.size(); ++i) {
            const double w = bands[i].depth * s;
            x -= w;
            page.box(x, top, w, ph, 0.2, i % 2 ? QBrush(kBandGrey) : QBrush(Qt::white));
            mids.push_back(x + w / 2);
        }
        page.box(face, top, gw, ph, 0.4);
        // Labels above the slices, left to right; the outermost pass is the rightmost slice.
        std::vector<double> order(mids.rbegin(), mids.rend());
        const std::vector<double> at = spread(order, 7, 2, kWidth - 10);
        for (std::size_t i = 0; i < order.size(); ++i) {
            const Band &b = bands[bands.size() - 1 - i];
            page.line(order[i], top, at[i], top - 4, 0.12);
            page.text(at[i] - 5, top - 8.5, 10, b.number, labelFont, Qt::AlignHCenter);
        }
        page.text(face + gw + 6, top, kWidth - face - gw - 6,
                  QStringLiteral("Cada franja és una passada, numerada com la seva fila del pla; la primera és "
                                 "la més exterior. Gruix a mecanitzar %1 mm, a escala al llarg de l'eix; "
                                 "l'alçada de la peça no és a escala.")
                      .arg(mmText(total)),
                  labelFont);
        under = top + ph + 4;
    }
    page.text(0, under, 60, QStringLiteral("Escala %1 en A4").arg(scaleText(s)), Page::font(8, true));
    scaleBar(page, 40, under + 0.8, s);
    return under + 7;
}

// A line of a block below the plan: blocks are placed line by line, so that a block too long for a
// page goes on to the next with its heading, never cut inside a line.
struct BlockLine {
    QString text;
    double points = 9;
    bool bold = false;
    double indent = 0;
    bool keepWithNext = false; // a list's title stays with its first item
    double after = 1;          // the gap below it, in mm
};

struct Block {
    QString heading;
    std::vector<BlockLine> lines;
    double after = 2; // the gap below the block
};

std::vector<Block> blocksBelow(const Model &m)
{
    std::vector<Block> blocks;
    if (!m.diagnosticName.isEmpty()) {
        Block b{QStringLiteral("DIAGNÒSTIC %1").arg(m.diagnosticName), {}};
        b.lines.push_back({m.diagnosticText, 9, false, 0, false, 1.5});
        for (const QString &e : m.diagnosticExtra)
            b.lines.push_back({e, 9, true});
        blocks.push_back(std::move(b));
    }
    auto list = [&](const QString &title, const QStringList &items) {
        if (items.isEmpty())
            return;
        Block b{title, {}};
        for (const QString &i : items)
            b.lines.push_back({QStringLiteral("– ") + i, 9, false, 3});
        blocks.push_back(std::move(b));
    };
    list(QStringLiteral("LÍMITS EN CONFLICTE"), m.conflicts);
    if (!m.message.isEmpty()) {
        Block b{QStringLiteral("MISSATGE"), {{m.message, 9}}};
        if (!m.messageField.isEmpty())
            b.lines.push_back({QStringLiteral("Camp: ") + m.messageField, 9});
        blocks.push_back(std::move(b));
    }
    list(QStringLiteral("AVISOS"), m.warnings);
    if (!m.whatIf.empty()) {
        // The lists one under the other, across the page: each item on a line of its own.
        Block b{QStringLiteral("QUÈ CALDRIA"), {}, 1};
        for (const auto &[title, items] : m.whatIf) {
            b.lines.push_back({title, 8, true, 0, !items.isEmpty(), 0.3});
            for (const QString &item : items)
                b.lines.push_back({QStringLiteral("– ") + item, 8, false, 3, false, 0.3});
        }
        blocks.push_back(std::move(b));
    }
    return blocks;
}

// The head of every page after a job's first: its heading, then the job and its date under a rule, as
// the first page names them. Returns where the page's content starts.
double pageHeader(Page &page, const Model &m, const QString &heading)
{
    page.text(0, 0, kWidth, heading, Page::font(11, true));
    const QFont f = Page::font(9);
    page.text(0, 6, 25, QStringLiteral("Feina:"), f);
    page.cell(25, 6, 90, m.job, Page::font(9, true));
    page.text(118, 6, 25, QStringLiteral("Data i hora:"), f);
    page.cell(143, 6, 43, m.when, f);
    page.line(0, 11, kWidth, 11, 0.5);
    return kContentTop;
}

// Sets the painter up for a page of the sheet, reduced by `scale` where the printer leaves less than
// the page is designed for; restored at the page's end.
void beginPage(QPainter &painter, double scale)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (scale < 1)
        painter.scale(scale, scale);
}

// The first page of a job, fitted to what the printer leaves of it; returns the scale.
double beginFittedPage(QPainter &painter, QPagedPaintDevice &device)
{
    const QRectF area = device.pageLayout().paintRect(QPageLayout::Millimeter);
    const double fit = std::min({1.0, area.width() / kWidth, area.height() / kHeight});
    beginPage(painter, fit);
    return fit;
}

// The sheet page after page: a block goes where it fits whole, else to a continuation page that
// names the job; a block longer than a page goes on with its heading repeated. Every page but the
// last says, in its footer, that the sheet goes on.
class Flow {
public:
    Flow(Page &page, QPagedPaintDevice &device, const Model &m, double scale)
        : m_page(page), m_device(device), m(m), m_scale(scale)
    {
    }

    double y = 0;

    void paint()
    {
        const std::vector<Block> blocks = blocksBelow(m);
        y = header(m_page, m);
        place([&](double at) { return inputs(m_page, at, m); });
        place([&](double at) { return bounds(m_page, at + 1, m); });
        if (!m.passes.empty()) {
            place([&](double at) { return plan(m_page, at + 1, m); });
            if (hasDrawing(m)) {
                // The drawing scales itself to the room it has down to the footer, within limits.
                if (drawingRoom(y + 1) < kMinDrawingRoom)
                    nextPage();
                y = drawing(m_page, y + 1, m, drawingLimit(blocks));
            }
        }
        y += 1;
        for (const Block &b : blocks)
            place(b);
        footer(false);
    }

private:
    double top() const { return m_pageNumber == 1 ? 0 : kContentTop; }

    template <class Paint>
    void place(Paint paint)
    {
        m_page.dry = true;
        const double h = paint(y) - y;
        m_page.dry = false;
        if (y + h > kBottom && y > top())
            nextPage();
        y = paint(y);
    }

    // The drawing's room: all it would take, or less, down to kMinShrunkRoom, where that keeps the
    // blocks below it on its page.
    double drawingLimit(const std::vector<Block> &blocks)
    {
        double below = 1;
        for (const Block &b : blocks)
            below += wholeHeight(b);
        auto end = [&](double limit) {
            m_page.dry = true;
            const double e = drawing(m_page, y + 1, m, limit);
            m_page.dry = false;
            return e;
        };
        const double full = end(kDrawingRoom);
        if (blocks.empty() || full + below <= kBottom)
            return kDrawingRoom;
        const double smaller = drawingRoom(y + 1) - (full + below - kBottom);
        return smaller >= kMinShrunkRoom && end(smaller) + below <= kBottom ? smaller : kDrawingRoom;
    }

    double wholeHeight(const Block &b)
    {
        double h = kHeading + b.after;
        for (const BlockLine &l : b.lines)
            h += lineHeight(l);
        return h;
    }

    double lineHeight(const BlockLine &l)
    {
        m_page.dry = true;
        const double h = m_page.text(l.indent, 0, kWidth - l.indent, l.text, Page::font(l.points, l.bold)) + l.after;
        m_page.dry = false;
        return h;
    }

    void place(const Block &b)
    {
        std::vector<double> heights;
        double whole = kHeading + b.after;
        for (const BlockLine &l : b.lines)
            whole += heights.emplace_back(lineHeight(l));
        // Whole on this page, or whole on the next; only a block longer than a page is divided.
        if (y + whole > kBottom && y > top() && top() + whole <= kBottom)
            nextPage();
        bool headingDue = true;
        for (std::size_t i = 0; i < b.lines.size();) {
            // A line and those it keeps with it go together, with the heading where one is due.
            std::size_t end = i + 1;
            double group = heights[i];
            while (end < b.lines.size() && b.lines[end - 1].keepWithNext)
                group += heights[end++];
            if (y + (headingDue ? kHeading : 0) + group > kBottom && y > top()) {
                nextPage();
                headingDue = true;
            }
            if (headingDue) {
                y = m_page.heading(y, i > 0 ? b.heading + QStringLiteral(" (continuació)") : b.heading);
                headingDue = false;
            }
            for (; i < end; ++i) {
                const BlockLine &l = b.lines[i];
                y += m_page.text(l.indent, y, kWidth - l.indent, l.text, Page::font(l.points, l.bold)) + l.after;
            }
        }
        y += b.after;
    }

    void footer(bool goesOn)
    {
        m_page.line(0, kHeight - 4, kWidth, kHeight - 4, 0.15);
        const QFont f = Page::font(7);
        if (goesOn || m_pageNumber > 1 || m.chartsFollow)
            m_page.cell(0, kHeight - 3.5, 50,
                        goesOn           ? QStringLiteral("Full %1 · continua al full %2").arg(m_pageNumber).arg(m_pageNumber + 1)
                        : m.chartsFollow ? QStringLiteral("Full %1 · segueixen els gràfics").arg(m_pageNumber)
                                         : QStringLiteral("Full %1, l'últim").arg(m_pageNumber),
                        Page::font(7, true));
        m_page.cell(50, kHeight - 3.5, kWidth - 50, m.title + QStringLiteral(" · ") + m.job + QStringLiteral(" · ") + m.when,
                    f, Qt::AlignRight);
    }

    // Ends the page with its footer and starts a continuation page with the job's name.
    void nextPage()
    {
        footer(true);
        m_page.p.restore();
        m_device.newPage();
        beginPage(m_page.p, m_scale);
        ++m_pageNumber;
        y = pageHeader(m_page, m, QStringLiteral("%1 · full %2").arg(m.title).arg(m_pageNumber));
    }

    static constexpr double kMinDrawingRoom = 30, kMinShrunkRoom = 45;
    static constexpr double kHeading = 6; // a block's heading and its rule
    Page &m_page;
    QPagedPaintDevice &m_device;
    const Model &m;
    const double m_scale;
    int m_pageNumber = 1;
};

} // namespace

void paintSheet(QPainter &painter, QPagedPaintDevice &device, const SheetJob &job)
{
    const Model m = buildModel(job);
    const double fit = beginFittedPage(painter, device);
    Page page(painter, device.logicalDpiX() / 25.4);
    Flow(page, device, m, fit).paint();
    painter.restore();
}

void paintChartsPage(QPainter &painter, QPagedPaintDevice &device, const SheetJob &job)
{
    const Model m = buildModel(job);
    beginFittedPage(painter, device);
    Page page(painter, device.logicalDpiX() / 25.4);
    double y = pageHeader(page, m, m.title + QStringLiteral(" · gràfics"));
    if (job.program) {
        y = page.heading(y, QStringLiteral("MAPA DEL PLA"));
        const pictures::PlanMap map = pictures::planMap(job.record, *job.program->variant);
        pictures::paintMap(painter, page.rect(0, y, kWidth, 120), map);
        y += 122;
        // The staircases of the restrictions that set a row, sharing what is left of the page.
        const std::vector<std::string> fields = whatif::rowSettingFields(*job.program, job.record);
        if (!fields.empty()) {
            y = page.heading(y, QStringLiteral("ESCALES DE LES RESTRICCIONS QUE FIXEN EL PLA"));
            const double each = std::min(55.0, (kBottom - y) / double(fields.size()));
            for (const std::string &field : fields) {
                const whatif::Staircase s = whatif::staircase(*job.program, job.texts, job.record, field);
                pictures::paintStaircase(painter, page.rect(0, y, kWidth, each - 2), s);
                y += each;
            }
        }
    }
    page.line(0, kHeight - 4, kWidth, kHeight - 4, 0.15);
    page.cell(0, kHeight - 3.5, 50, QStringLiteral("Gràfics, l'últim full"), Page::font(7, true));
    page.cell(50, kHeight - 3.5, kWidth - 50, m.title + QStringLiteral(" · ") + m.job + QStringLiteral(" · ") + m.when,
              Page::font(7), Qt::AlignRight);
    painter.restore();
}

void paintJobPages(QPainter &painter, QPagedPaintDevice &device, const SheetJob &job, bool charts)
{
    if (!charts || (job.record.outcome != Outcome::plan && job.record.outcome != Outcome::diagnostic)) {
        paintSheet(painter, device, job);
        return;
    }
    SheetJob sheet = job;
    sheet.chartsFollow = true;
    paintSheet(painter, device, sheet);
    device.newPage();
    paintChartsPage(painter, device, sheet);
}

void setUpPdf(QPdfWriter &writer, const QString &creator)
{
    writer.setResolution(1200);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(12, 12, 12, 12),
                                     QPageLayout::Millimeter));
    writer.setCreator(creator);
    writer.setTitle(QStringLiteral("Full de pla"));
}

bool writeSheetsPdf(const QString &path, const std::vector<SheetJob> &jobs, QString *error, bool charts)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    // The pages are made in memory and written in one unbuffered write: Qt's commit() does not report
    // a buffer it could not flush whole, and would rename a truncated file over the old one.
    QBuffer pages;
    pages.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pages);
        setUpPdf(writer, jobs.empty() || !jobs.front().program
                             ? QString()
                             : QString::fromUtf8(jobs.front().program->name) + QLatin1Char(' ') + jobs.front().version);
        QPainter painter;
        if (!painter.begin(&writer))
            return fail(QStringLiteral("No s'ha pogut escriure el PDF %1.").arg(path));
        for (std::size_t i = 0; i < jobs.size(); ++i) {
            if (i > 0)
                writer.newPage();
            paintJobPages(painter, writer, jobs[i], charts);
        }
        painter.end();
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        // Qt's own reason is English: the person reads the cause in the program's words.
        return fail(file.error() == QFileDevice::PermissionsError
                        ? QStringLiteral("No s'ha pogut crear el fitxer %1: no hi teniu permís.").arg(path)
                        : QStringLiteral("No s'ha pogut crear el fitxer %1.").arg(path));
    const QByteArray &bytes = pages.data();
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        file.cancelWriting();
        return fail(QStringLiteral("No s'ha pogut desar el fitxer %1: l'escriptura no s'ha pogut acabar.").arg(path));
    }
    return true;
}

} // namespace torn::sheet
