// The floor of the start-up benchmark: a bare Qt Widgets window with the client size of sulcam's
// main screen and as many child widgets (103: its labels, frames, lines and pictures stand as 65
// plain labels, its five formulas as five painted runs of text, its fields as 25 line edits, its
// buttons and options as 8 buttons), placed by absolute geometry, and the typography the main screen
// draws: the same eleven faces and sizes, so that the floor loads and rasterises the same fonts.
// Nothing else.
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QWidget>

namespace {

QFont arial(double points, bool bold = false)
{
    QFont f(QStringLiteral("Arial"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// The formulas' face is found as theirs is: the first family the font database has by name.
QFont serif(double points, bool italic)
{
    static const QString family = [] {
        for (const char *name : {"Times New Roman", "Liberation Serif", "Tinos", "Nimbus Roman"}) {
            if (QFontDatabase::hasFamily(QString::fromLatin1(name)))
                return QString::fromLatin1(name);
        }
        QFont wanted(QStringLiteral("Times New Roman"));
        wanted.setStyleHint(QFont::Serif);
        return QFontInfo(wanted).family();
    }();
    QFont f(family);
    f.setStyleHint(QFont::Serif);
    f.setPointSizeF(points);
    f.setItalic(italic);
    return f;
}

// A formula as the main screen paints one: runs of text in the serif face, each with its own size and
// slant, the index runs raised or lowered.
class Runs : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        static const QFont faces[] = {serif(8, true), serif(5, true), serif(11, false), serif(8, false),
                                      serif(5, false)};
        static const char *const texts[] = {"δ", "finish", "/", "mm", "2"};
        static const int shifts[] = {0, 2, 0, 0, -4};
        QPainter painter(this);
        double x = 2;
        for (int i = 0; i < 5; ++i) {
            painter.setFont(faces[i]);
            const QString text = QString::fromUtf8(texts[i]);
            painter.drawText(QPointF(x, height() - 5 + shifts[i]), text);
            x += QFontMetricsF(faces[i], this).horizontalAdvance(text);
        }
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("FLOOR"));
    window.setFixedSize(725, 439);

    // The main screen's Arial faces: fields 8.25; names, symbols and units 8.25, 9 and 9.75; the
    // band titles 11.25 bold; the buttons 9.75 bold and CÀLCUL 12 bold.
    const QFont labelFaces[] = {arial(8.25), arial(9), arial(9.75), arial(9.75, true), arial(11.25, true)};
    constexpr int labels = 65, formulas = 5, fields = 25, buttons = 8;
    // Labels and formulas on a 10 × 7 grid over the upper part, fields on a 5 × 5 grid beside them,
    // buttons in a row.
    for (int i = 0; i < labels + formulas; ++i) {
        const QRect cell(8 + (i % 10) * 46, 8 + (i / 10) * 30, 44, 26);
        if (i % 14 == 13) {
            (new Runs(&window))->setGeometry(cell);
            continue;
        }
        auto *label = new QLabel(QStringLiteral("Label %1").arg(i + 1), &window);
        label->setFont(labelFaces[i % 5]);
        label->setGeometry(cell);
    }
    for (int i = 0; i < fields; ++i) {
        auto *field = new QLineEdit(QString::number(i * 10), &window);
        field->setFont(arial(8.25));
        field->setGeometry(480 + (i % 5) * 48, 8 + (i / 5) * 30, 44, 26);
    }
    for (int i = 0; i < buttons; ++i) {
        auto *button = new QPushButton(QStringLiteral("Button %1").arg(i + 1), &window);
        button->setFont(i == 0 ? arial(12, true) : arial(9.75, true));
        button->setGeometry(8 + i * 88, 360, 84, 56);
    }

    window.move(109, 160);
    window.show();
    return app.exec();
}
