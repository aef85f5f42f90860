#include "error_screen.h"

#include "diagnostic_texts.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextOption>
#include <QtMath>

namespace torn::ui {

namespace {

using K = ErrorKind;

const ErrorElement kElements[] = {
    {"Shape2", K::Panel, {420, 525, 11040, 7050}, {420, 525, 11040, 7050}},
    {"Shape1", K::Panel, {735, 840, 10410, 6420}, {735, 840, 10410, 6420}},
    {"q1a", K::Diagnostic, {1575, 3150, 7470, 1485}, {1575, 3150, 7470, 1485}, kQ1a},
    {"q1b", K::Diagnostic, {1050, 1455, 7995, 3165}, {1050, 1575, 7995, 3165}, kQ1b},
    {"q1c", K::Diagnostic, {1365, 1575, 7470, 3165}, {1365, 1575, 7470, 3165}, kQ1c},
    {"Q1d", K::Diagnostic, {1680, 2625, 6525, 1800}, {1680, 2625, 6525, 1800}, kQ1d},
    {"q1e", K::Diagnostic, {1260, 1785, 7785, 3075}, {1260, 1785, 7785, 2955}, kQ1e},
    {"q1f", K::Diagnostic, {1260, 1575, 7890, 2955}, {1260, 1575, 7890, 2955}, kQ1f},
    {"q1g", K::Diagnostic, {1470, 1755, 7890, 3090}, {1470, 1995, 7890, 2850}, kQ1g},
    {"Label2q1c", K::Label, {4410, 5040, 960, 435}, {4410, 5040, 960, 435}, "asmax", 12},
    {"textq1c", K::Value, {5355, 5040, 1485, 435}, {5355, 5040, 1485, 435}, "", 11.25},
    {"label1q1c", K::Label, {6825, 5040, 645, 435}, {6825, 5040, 645, 435}, "mm", 11.25},
    {"Command1", K::Return, {4410, 6195, 3060, 645}, {4410, 6195, 3060, 645}, "", 9.75},
};

QTextEdit *createDiagnostic(QWidget *window, const char *name, Twips at, const char *text)
{
    auto *field = make<QTextEdit>(window, name, at);
    // Liberation Sans, which stands in for Arial, sets these lines about 2 % wider than the design
    // expects: the longest lines would wrap and push the end of the text out of its fixed field.
    // Tracking 3 % tighter keeps every line of every text on one line at any scale factor.
    QFont font = arial(12);
    font.setLetterSpacing(QFont::PercentageSpacing, 97);
    field->setFont(font);
    field->setAcceptRichText(false);
    field->setReadOnly(true);
    // The text has no caption of its own; the screen's caption says what it is, and the text itself
    // stays readable through the text interface.
    field->setAccessibleName(QString::fromUtf8(kErrorCaption));
    field->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    field->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    field->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    field->setLineWrapMode(QTextEdit::WidgetWidth);
    field->setWordWrapMode(QTextOption::WordWrap);
    // White with a plain black one-pixel frame, as for the labels: no style sheet to parse and polish.
    QPalette pal = field->palette();
    pal.setColor(QPalette::Base, kWhite);
    pal.setColor(QPalette::WindowText, kBlack);
    field->setPalette(pal);
    field->setFrameStyle(QFrame::Box | QFrame::Plain);
    field->setLineWidth(1);
    field->document()->setDocumentMargin(2);
    setDiagnosticText(field, QString::fromUtf8(text));
    field->hide();
    return field;
}

} // namespace

void setDiagnosticText(QTextEdit *field, const QString &text)
{
    // Plain text, never HTML: the spaces are part of the text. Qt makes each CR LF one line break.
    field->setPlainText(text);
    // Lines as far apart as the font is high, without the extra leading Qt adds: the design fits
    // ten or eleven lines into each field with no room to spare.
    QTextBlockFormat lines;
    lines.setLineHeight(qCeil(QFontMetricsF(field->font()).height()), QTextBlockFormat::FixedHeight);
    QTextCursor all(field->document());
    all.select(QTextCursor::Document);
    all.mergeBlockFormat(lines);
}

std::span<const ErrorElement> errorLayout() { return kElements; }

Placement errorPlacement(const Variant &variant)
{
    return facingDesign(variant) ? Placement{false, 1575, 1185} : Placement{true, 0, 0};
}

ScreenWindow *createErrorScreen(const Variant &variant, QWidget *mainScreen)
{
    auto *window = new ScreenWindow(screenName(Screen::Formres1), kErrorCaption, kErrorClientHeight,
                                    errorPlacement(variant), mainScreen);
    const bool facing = facingDesign(variant);
    for (const ErrorElement &e : kElements) {
        const Twips at = facing ? e.facing : e.grooving;
        switch (e.kind) {
        case K::Panel: {
            auto *panel = new FilledRectangle(window, std::string_view(e.name) == "Shape2" ? kLightGrey : kDarkBlue);
            panel->setObjectName(QString::fromLatin1(e.name));
            place(panel, at);
            break;
        }
        case K::Diagnostic:
            createDiagnostic(window, e.name, at, e.text);
            break;
        case K::Label: {
            auto *label = make<QLabel>(window, e.name, at);
            label->setTextFormat(Qt::PlainText);
            styleB(label, e.points);
            label->setText(QString::fromUtf8(e.text));
            label->hide();
            break;
        }
        case K::Value: {
            auto *field = make<QLineEdit>(window, e.name, at);
            styleS(field);
            field->setFont(arial(e.points));
            field->setAccessibleName(QStringLiteral("asmax, mm"));
            field->hide();
            break;
        }
        case K::Return:
            window->addReturnButton(at, e.points);
            break;
        }
    }
    return window;
}

} // namespace torn::ui
