// The windows of both programs at Qt scale factors 1, 1.5 and 2 and with whatever sans face the
// machine resolves for Arial: the same layout in device pixels, only scaled; pictures and formulas
// drawn at the device's resolution; every text inside its control.
//
// A scale factor is fixed when the application starts, so the layout is read from this binary run
// again as a subprocess with QT_SCALE_FACTOR set (and, for the fallback face, its own fontconfig
// file); the subprocess prints what it finds and the test compares.
#include "all_windows.h"

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QProcess>
#include <QRadioButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <utility>

using namespace torn::testing;

namespace {

const char *const kDumpVariable = "TORNEIG_LAYOUT_DUMP";
const char *const kPrograms[] = {"sulcam", "planor"};

QString where(const QString &program, QWidget *window, QWidget *w = nullptr)
{
    QString at = program + QLatin1Char('/') + window->objectName();
    if (w)
        at += QLatin1Char('/') + w->objectName();
    return at;
}

// Texts that do not fit their control with the font the control resolves.
QStringList clippedTexts(QWidget *window)
{
    QStringList faults;
    auto fault = [&](QWidget *w, const QString &text, const QString &why) {
        faults << QStringLiteral("%1/%2 \"%3\": %4").arg(window->objectName(), w->objectName(), text, why);
    };
    for (QWidget *w : window->findChildren<QWidget *>()) {
        w->ensurePolished();
        const QFontMetricsF fm(w->font(), w);
        const QRectF room = w->contentsRect();
        if (auto *label = qobject_cast<QLabel *>(w)) {
            const QString text = label->text();
            if (text.isEmpty() || label->textFormat() == Qt::RichText)
                continue;
            // Wrapping breaks only between words; a word wider than its label is cut off.
            const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
            const QRectF need = fm.boundingRect(QRectF(QPointF(), room.size()), flags, text);
            if (need.width() > room.width())
                fault(w, text, QStringLiteral("%1 px wide in %2").arg(need.width()).arg(room.width()));
            // A line may lose the bottom of its descenders, never a whole line.
            const double lines = std::round(need.height() / fm.lineSpacing());
            if ((lines - 1) * fm.lineSpacing() + fm.ascent() > room.height() + 0.5)
                fault(w, text, QStringLiteral("%1 lines in %2 px").arg(lines).arg(room.height()));
        } else if (auto *radio = qobject_cast<QRadioButton *>(w)) {
            const int indicator = radio->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, radio) +
                                  radio->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, radio);
            if (indicator + fm.horizontalAdvance(radio->text()) > radio->width())
                fault(w, radio->text(), QStringLiteral("%1 px wide").arg(fm.horizontalAdvance(radio->text())));
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            // The button's frame takes 4 px on each side.
            const QStringList lines = button->text().split(QLatin1Char('\n'));
            for (const QString &line : lines)
                if (fm.horizontalAdvance(line) + 8 > button->width())
                    fault(w, line, QStringLiteral("%1 px wide").arg(fm.horizontalAdvance(line)));
            if (lines.size() * fm.lineSpacing() > button->height())
                fault(w, button->text(), QStringLiteral("%1 lines too high").arg(lines.size()));
        } else if (auto *field = qobject_cast<QLineEdit *>(w)) {
            // Qt keeps 2 px inside each edge of a field.
            if (fm.horizontalAdvance(field->text()) + 4 > field->width())
                fault(w, field->text(), QStringLiteral("%1 px wide").arg(fm.horizontalAdvance(field->text())));
        } else if (auto *edit = qobject_cast<QTextEdit *>(w)) {
            // Each line of a diagnostic stays one line, and the whole text fits without scrolling.
            std::unique_ptr<QTextDocument> doc(edit->document()->clone());
            doc->setDefaultFont(edit->font());
            doc->setDocumentMargin(edit->document()->documentMargin());
            doc->setTextWidth(room.width());
            for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
                if (b.layout()->lineCount() > 1)
                    fault(w, b.text(), QStringLiteral("wraps"));
            // The empty line after the final line break may fall outside.
            QTextBlock last = doc->lastBlock();
            while (last.isValid() && last.text().isEmpty())
                last = last.previous();
            const double bottom = last.isValid() ? doc->documentLayout()->blockBoundingRect(last).bottom() : 0;
            if (bottom > room.height())
                fault(w, last.text(), QStringLiteral("ends %1 px down in %2").arg(bottom).arg(room.height()));
        }
    }
    return faults;
}

// Every named child of every window in device pixels, relative to its window:
// "program/window/control visible x y w h"; each window as "program/window shown w h" with the size
// of its rendering; then "dpr …", "face …" and any "clip …" lines.
QStringList describeLayout()
{
    QStringList out;
    for (const char *name : kPrograms) {
        const QString program = QString::fromLatin1(name);
        AllWindows all(program);
        for (QWidget *window : std::as_const(all.windows)) {
            const qreal dpr = window->devicePixelRatioF();
            const QPixmap shot = window->grab();
            out << QStringLiteral("%1 window %2 %3").arg(where(program, window)).arg(shot.width()).arg(shot.height());
            out << QStringLiteral("dpr %1").arg(dpr);
            for (QWidget *w : window->findChildren<QWidget *>()) {
                if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))
                    continue;
                const QRectF r(w->mapTo(window, QPoint(0, 0)), w->size());
                out << QStringLiteral("%1 %2 %3 %4 %5 %6")
                           .arg(where(program, window, w))
                           .arg(w->isVisibleTo(window) ? 1 : 0)
                           .arg(std::lround(r.x() * dpr))
                           .arg(std::lround(r.y() * dpr))
                           .arg(std::lround(r.width() * dpr))
                           .arg(std::lround(r.height() * dpr));
            }
            for (const QString &c : clippedTexts(window))
                out << QStringLiteral("clip %1/%2").arg(program, c);
        }
        out << QStringLiteral("face %1").arg(QFontInfo(torn::ui::arial(9.75)).family());
    }
    out.removeDuplicates();
    return out;
}

struct Dump {
    QMap<QString, QList<int>> rects; // key → visible, x, y, w, h (windows: w, h)
    QStringList dprs, faces, clipped;
};

Dump runAt(const QString &factor, const QString &fontconfig = QString())
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kDumpVariable), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), factor);
    for (const char *other : {"QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_ENABLE_HIGHDPI_SCALING",
                              "QT_FONT_DPI", "QT_USE_PHYSICAL_DPI"})
        env.remove(QString::fromLatin1(other));
    if (!fontconfig.isEmpty())
        env.insert(QStringLiteral("FONTCONFIG_FILE"), fontconfig);
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(), {});
    Dump d;
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        qWarning("%s", p.readAllStandardError().constData());
        return d;
    }
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("dpr ")))
            d.dprs << line.mid(4);
        else if (line.startsWith(QLatin1String("face ")))
            d.faces << line.mid(5);
        else if (line.startsWith(QLatin1String("clip ")))
            d.clipped << line.mid(5);
        else {
            QStringList parts = line.split(QLatin1Char(' '));
            const QString key = parts.takeFirst();
            QList<int> numbers;
            for (const QString &n : parts)
                numbers << (n == QLatin1String("window") ? -1 : n.toInt());
            d.rects.insert(key, numbers);
        }
    }
    d.dprs.removeDuplicates();
    d.faces.removeDuplicates();
    return d;
}

// A picture drawn from vectors has detail finer than a logical pixel at two device pixels per
// pixel: some 2 × 2 blocks are not one colour. A bitmap scaled up has none.
int finerThanPixels(QWidget *w)
{
    QImage image(w->size() * 2, QImage::Format_ARGB32);
    image.setDevicePixelRatio(2);
    image.fill(Qt::white);
    w->render(&image);
    int blocks = 0;
    for (int y = 0; y + 1 < image.height(); y += 2)
        for (int x = 0; x + 1 < image.width(); x += 2) {
            const QRgb c = image.pixel(x, y);
            if (image.pixel(x + 1, y) != c || image.pixel(x, y + 1) != c || image.pixel(x + 1, y + 1) != c)
                ++blocks;
        }
    return blocks;
}

} // namespace

class HighDpiTest : public QObject {
    Q_OBJECT

private slots:
    void scaledLayoutIsTheSameLayout_data()
    {
        QTest::addColumn<QString>("factor");
        QTest::newRow("1.5") << QStringLiteral("1.5");
        QTest::newRow("2") << QStringLiteral("2");
    }

    void scaledLayoutIsTheSameLayout()
    {
        QFETCH(QString, factor);
        const double f = factor.toDouble();
        const Dump one = runAt(QStringLiteral("1"));
        const Dump scaled = runAt(factor);
        QVERIFY(!one.rects.isEmpty());
        QCOMPARE(one.dprs, QStringList{QStringLiteral("1")});
        QCOMPARE(scaled.dprs, QStringList{factor});
        QCOMPARE(scaled.rects.keys(), one.rects.keys());
        // Exactly scaled at a whole factor; at 1.5 an edge may round to the next device pixel.
        const int slack = f == std::floor(f) ? 0 : 1;
        QStringList faults;
        for (auto it = one.rects.cbegin(); it != one.rects.cend(); ++it) {
            const QList<int> &a = it.value();
            const QList<int> &b = scaled.rects.value(it.key());
            for (int i = 0; i < a.size(); ++i) {
                // The first number is the visibility, or the window's mark.
                const double expected = i == 0 ? a[i] : a[i] * f;
                if (std::abs(b.value(i) - expected) > (i == 0 ? 0 : slack))
                    faults << QStringLiteral("%1: %2 at 1, %3 at %4").arg(it.key(), QString::number(a[i]),
                                                                          QString::number(b.value(i)), factor);
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        // Fonts in points scale with the controls: nothing is cut off that is not cut off at 1.
        QCOMPARE(scaled.clipped, one.clipped);
    }

    // Liberation Sans serves Arial (fonts-liberation is a dependency of the package). Without it and
    // without the other faces fontconfig takes for Arial, the default sans face is some 10 % wider.
    void fallbackFaceKeepsTheLayout()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile conf(dir.filePath(QStringLiteral("fonts.conf")));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        QString rejected;
        for (const char *family : {"Liberation Sans", "Liberation Sans Narrow", "Arimo", "Nimbus Sans",
                                   "Nimbus Sans Narrow", "Arial", "Helvetica"})
            rejected += QStringLiteral("<pattern><patelt name=\"family\"><string>%1</string></patelt></pattern>")
                            .arg(QString::fromLatin1(family));
        conf.write(QStringLiteral("<?xml version=\"1.0\"?><fontconfig>"
                                  "<include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>"
                                  "<selectfont><rejectfont>%1</rejectfont></selectfont></fontconfig>")
                       .arg(rejected)
                       .toUtf8());
        conf.close();
        const Dump fallback = runAt(QStringLiteral("1"), conf.fileName());
        const Dump usual = runAt(QStringLiteral("1"));
        QVERIFY(!fallback.rects.isEmpty());
        QVERIFY2(!fallback.faces.contains(QStringLiteral("Liberation Sans")), qPrintable(fallback.faces.join(',')));
        qInfo("fallback face: %s", qPrintable(fallback.faces.join(QLatin1Char(','))));
        // The controls keep their fixed places and sizes whatever the face.
        QCOMPARE(fallback.rects, usual.rects);
        if (!fallback.clipped.isEmpty()) {
            QEXPECT_FAIL("", "the wider default face cuts captions off; the package depends on fonts-liberation",
                         Continue);
            QVERIFY2(fallback.clipped.isEmpty(), qPrintable(fallback.clipped.join(QLatin1Char('\n'))));
        }
    }

    void textsFitWithTheResolvedFace()
    {
        QStringList clipped;
        for (const char *name : kPrograms) {
            AllWindows all(QString::fromLatin1(name));
            qInfo("%s: Arial resolves to %s", name, qPrintable(QFontInfo(torn::ui::arial(9.75)).family()));
            for (QWidget *window : std::as_const(all.windows))
                for (const QString &c : clippedTexts(window))
                    clipped << QString::fromLatin1(name) + QLatin1Char('/') + c;
        }
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QLatin1Char('\n'))));
    }

    void picturesAndFormulasAreDrawnSharp()
    {
        AllWindows sulcam(QStringLiteral("sulcam"));
        QWidget *inertia = sulcam.main->dialogs().inertiaDialog();
        const QList<QWidget *> drawn{
            sulcam.main->findChild<QWidget *>(QStringLiteral("Picture1")),
            sulcam.main->findChild<QWidget *>(QStringLiteral("Picture2")),
            sulcam.main->findChild<QWidget *>(QStringLiteral("Equation2")),
            sulcam.main->findChild<QWidget *>(QStringLiteral("Equation4")),
            inertia->findChild<QWidget *>(QStringLiteral("Picture1")),
            inertia->findChild<QWidget *>(QStringLiteral("Picture4")),
        };
        for (QWidget *w : drawn) {
            QVERIFY(w);
            QVERIFY2(finerThanPixels(w) > 0, qPrintable(w->objectName()));
        }
    }
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(kDumpVariable)) {
        const QStringList lines = describeLayout();
        const QByteArray text = (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
        return 0;
    }
    HighDpiTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "high_dpi_test.moc"
