// The floor of the start-up benchmark: a bare Qt Widgets window with the client size of sulcam's
// main screen and as many child widgets (103: its labels, frames, lines, pictures and formulas
// stand as 70 plain labels, its fields as 25 line edits, its buttons and options as 8 buttons),
// placed by absolute geometry, and nothing else.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("FLOOR"));
    window.setFixedSize(725, 439);

    constexpr int labels = 70, fields = 25, buttons = 8;
    // Labels on a 10 × 7 grid over the upper part, fields on a 5 × 5 grid beside them, buttons in a row.
    for (int i = 0; i < labels; ++i) {
        auto *label = new QLabel(QStringLiteral("Label %1").arg(i + 1), &window);
        label->setGeometry(8 + (i % 10) * 46, 8 + (i / 10) * 30, 44, 26);
    }
    for (int i = 0; i < fields; ++i) {
        auto *field = new QLineEdit(QString::number(i * 10), &window);
        field->setGeometry(480 + (i % 5) * 48, 8 + (i / 5) * 30, 44, 26);
    }
    for (int i = 0; i < buttons; ++i) {
        auto *button = new QPushButton(QStringLiteral("Button %1").arg(i + 1), &window);
        button->setGeometry(8 + i * 88, 360, 84, 56);
    }

    window.move(109, 160);
    window.show();
    return app.exec();
}
