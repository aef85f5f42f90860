// sulcam's main screen: start-up state, layout against its tables, fields port, wiring and end.
#include "grooving/ui/general.h"

#include "formula.h"
#include "messagebox.h"
#include "ui_fixture.h"
#include "metrics.h"

#include <QAccessible>
#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

#include <memory>

using torn::ui::rect;
using torn::ui::Twips;
// QTest::addColumn and QFETCH carry values in a QVariant, so Twips must be a registered metatype.
// The macro specialises a Qt template and has to stay at global scope, outside the unnamed
// namespace below.
Q_DECLARE_METATYPE(Twips)

using torn::testing::topLevel;
using torn::testing::visibleTopLevels;

namespace {

// Takes twips measured from the window's top left corner, 15 to the pixel: (1400, 60) reads pixel
// (93, 4). The image must hold one pixel per logical pixel, or the point lands elsewhere.
QColor pixelAt(const QImage &image, int leftTwips, int topTwips)
{
    return image.pixelColor(torn::ui::px(leftTwips), torn::ui::px(topTwips));
}

} // namespace

// Each test function, and each row of a data-driven one, gets a window of its own from init() and
// loses it in cleanup(), so no test depends on what an earlier one typed or opened.
class GeneralTest : public QObject {
    Q_OBJECT

    std::unique_ptr<torn::grooving::General> w;
    // Must be declared before messages: members are initialised in declaration order, and the
    // reference below binds to the list inside this object.
    torn::testing::RecordedMessages recorded;
    QStringList &messages = recorded.texts;

    // Looks in the window of the running test. The pointer dies with that window, so it must not
    // be kept beyond the test function.
    QLineEdit *field(const char *name) { return torn::testing::fieldOf(w.get(), name); }

private slots:
    void init()
    {
        // Cleared before the window is built, so a message raised during construction would still
        // be in the list for the test to see.
        messages.clear();
        w = std::make_unique<torn::grooving::General>();
    }
    // Destroys the window before the next init(). Assignment alone would build the new window
    // while the old one still existed, and tests that list the visible windows could then find
    // both.
    void cleanup() { w.reset(); }

    void startsWithItsDefaults_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("tooltip");
        QTest::newRow("hardness") << "x14" << "180" << "Duresa del material a mecanitzar donada en l'escala Brinell";
        QTest::newRow("roughness") << "x17" << "0.8" << "Rugositat superficial desitjada al final del mecanitzat.";
        QTest::newRow("groove depth") << "x21" << "10" << "Profunditat de la ranura a mecanitzar";
        QTest::newRow("groove length") << "x22" << "20" << "Longitud de la ranura a mecanitzar";
        QTest::newRow("finishing deflection")
            << "x15" << "0.016"
            << "Fletxa màxima generada per la pressió de l'eina sobre la peça admissible durant la passada d'acabat.";
        QTest::newRow("roughing deflection")
            << "x18" << "0.1"
            << "Fletxa màxima generada per la pressió de l'eina sobre la peça admissible durant les passades de "
               "desbast.";
        QTest::newRow("Young") << "x16" << "210000" << "Mòdul de Young corresponent al material de la peça a mecanitzar.";
        QTest::newRow("distance") << "x19" << "28" << "Distància entre el punt de fixació de la peça i l'eina";
        QTest::newRow("tool width") << "x20" << "3" << "Amplada de l'eina de ranurar";
        QTest::newRow("cutting force")
            << "x24" << "220"
            << "Força de tall específica. Paràmetre tabulat en funció de les característiques del material i el "
               "tipus d'operació que pren un valor de 220 en els acers utilitzats habitualment en tornejats.";
        // x23 starts empty and without a tooltip, unlike the input fields above. It must still
        // have an accessible name, which the test asks of each row.
        QTest::newRow("inertia, computed") << "x23" << "" << "";
        for (int i = 1; i <= 13; ++i)
            QTest::addRow("summary x%d", i) << QStringLiteral("x%1").arg(i) << "" << "";
    }
    void startsWithItsDefaults()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, tooltip);
        auto *f = w->findChild<QLineEdit *>(name);
        QVERIFY(f);
        QCOMPARE(f->text(), text);
        QCOMPARE(f->toolTip(), tooltip);
        // The tooltip's text must also be the accessible description, so a screen reader gives the
        // same help as the mouse pointer.
        QCOMPARE(f->accessibleDescription(), tooltip);
        QVERIFY(!f->accessibleName().isEmpty());
    }

    void windowAndClampingAtStart()
    {
        QCOMPARE(w->objectName(), QStringLiteral("General"));
        QCOMPARE(w->windowTitle(), QStringLiteral("SULCAM"));
        // At 15 twips to the pixel, 10875 / 15 = 725 and 6585 / 15 = 439.
        QCOMPARE(w->size(), QSize(725, 439)); // 10875 × 6585 twips
        // Equal minimum and maximum sizes are what keep the user from resizing the window, whose
        // controls have fixed places.
        QCOMPARE(w->minimumSize(), w->maximumSize());
        auto *simple = w->findChild<QRadioButton *>("x25");
        auto *doble = w->findChild<QRadioButton *>("x26");
        QVERIFY(simple->isChecked());
        QVERIFY(!doble->isChecked());
        QCOMPARE(simple->text(), QStringLiteral("Simple"));
        QCOMPARE(doble->text(), QStringLiteral("Doble"));
        QCOMPARE(simple->toolTip(), QStringLiteral("Tipologia d'embridament"));
        QCOMPARE(w->findChild<QPushButton *>("calcular")->toolTip(),
                 QStringLiteral("Comandament que permet executar l'algorisme d'optimització."));
        // The two tooltips are told apart by their endings, cantilever for Picture1 and simple
        // support for Picture2, so swapped pictures would fail here.
        QVERIFY(w->findChild<QWidget *>("Picture1")->toolTip().endsWith("d'una estructura en voladís."));
        QVERIFY(w->findChild<QWidget *>("Picture2")->toolTip().endsWith("d'una estructura simplement recolzada."));
    }

    void startsAtItsPlaceWithFocusOnCalcular()
    {
        w->showAtStart();
        // QApplication::focusWidget() is null while no window of the program is active, so the
        // wait has to come before the focus is read.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QCOMPARE(w->geometry().topLeft(), QPoint(109, 160)); // 1635, 2400 twips
        QCOMPARE(QApplication::focusWidget(), w->findChild<QPushButton *>("calcular"));
    }

    void tabVisitsTheListedOrder()
    {
        // The list starts and ends with calcular to prove that the chain closes: 33 entries, 32
        // key presses. Both options are stops of their own, the unselected x26 before the selected
        // x25, and x23 is absent because it is disabled and takes no focus.
        const QStringList order = {"calcular", "x19", "x24", "x18", "x15", "x21", "x17", "x14", "x2",
                                   "x1", "x4", "x3", "x7", "x6", "x5", "x8", "x9", "Command5",
                                   "Command1", "Command2", "Command3", "Command6", "x16", "Command4",
                                   "x13", "x12", "x11", "x10", "x26", "x25", "x22", "x20", "calcular"};
        w->showAtStart();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        // The first entry is wherever the focus starts, without a key press, which is why the loop
        // begins at 1.
        QStringList visited{QApplication::focusWidget()->objectName()};
        for (int i = 1; i < order.size(); ++i) {
            // The key goes to whichever control has the focus now, so the walk follows the
            // window's own chain and not the expected list. One wrong stop shifts the rest, and
            // the final comparison shows the whole path.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(visited, order);
    }

    void controlsSitAtTheirTableRows_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Twips>("at");
        // The four numbers are left, top, width and height in twips. This row becomes 84, 0, 588,
        // 28 in pixels.
        QTest::newRow("band") << "Label1" << Twips{1260, 0, 8820, 420};
        QTest::newRow("title") << "Label2" << Twips{3840, 120, 3120, 270};
        QTest::newRow("restriction button") << "Command3" << Twips{5675, 420, 2205, 315};
        QTest::newRow("grid symbol, fourth column") << "Label5" << Twips{7875, 1680, 1095, 315};
        QTest::newRow("grid value") << "x9" << Twips{6772, 1365, 1103, 315};
        QTest::newRow("grid G cell") << "Label37" << Twips{6772, 1050, 1103, 315};
        QTest::newRow("lower title") << "Label3" << Twips{3840, 2040, 3375, 225};
        QTest::newRow("name label") << "Label47" << Twips{1260, 2625, 1470, 210};
        QTest::newRow("unit in its cell") << "Label13" << Twips{2730, 3045, 765, 210};
        QTest::newRow("field E") << "x22" << Twips{9345, 2630, 720, 210};
        QTest::newRow("field C") << "x23" << Twips{9345, 2845, 735, 400};
        QTest::newRow("inertia button") << "Command6" << Twips{7150, 2845, 1460, 400};
        QTest::newRow("formula") << "Equation2" << Twips{2730, 2770, 765, 330};
        QTest::newRow("outline") << "Shape3" << Twips{7140, 2415, 2220, 420};
        QTest::newRow("frame") << "Shape11" << Twips{1260, 0, 8835, 4860};
        QTest::newRow("option") << "x26" << Twips{6480, 3685, 1260, 1145};
        QTest::newRow("picture") << "Picture1" << Twips{4080, 3685, 2415, 1140};
        QTest::newRow("clamping name") << "Label73" << Twips{1260, 4095, 1935, 315};
        QTest::newRow("return button") << "Command5" << Twips{1800, 5280, 1170, 840};
        QTest::newRow("CÀLCUL") << "calcular" << Twips{3600, 5280, 4110, 855};
    }
    void controlsSitAtTheirTableRows()
    {
        QFETCH(QString, name);
        QFETCH(Twips, at);
        auto *c = w->findChild<QWidget *>(name);
        QVERIFY(c);
        // geometry() is relative to the parent, so the rows hold as window coordinates only for
        // direct children of the window. Rows that are not whole pixels, such as Command3's left
        // edge (5675 / 15 = 378.33), are compared after the rounding in rect().
        QCOMPARE(c->geometry(), rect(at));
    }

    void linesRunBetweenTheirEndPoints_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("pixels");
        QTest::newRow("horizontal") << "Line4" << QRect(84, 217, 588, 1);  // 1260,3255 → 10080,3255
        // The length need not be a whole number of pixels: (3685 - 2415) / 15 = 84.67, drawn as
        // 85. The thickness is one pixel whatever the length.
        QTest::newRow("vertical") << "Line7" << QRect(476, 161, 1, 85);    // 7140,2415 → 7140,3685
        QTest::newRow("clamping") << "Line1" << QRect(208, 248, 1, 72);    // 3120,3720 → 3120,4800
    }
    void linesRunBetweenTheirEndPoints()
    {
        QFETCH(QString, name);
        QFETCH(QRect, pixels);
        QCOMPARE(w->findChild<QWidget *>(name)->geometry(), pixels);
    }

    void fontsFollowTheirRows_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("points");
        QTest::addColumn<bool>("bold");
        QTest::newRow("title") << "Label2" << 11.25 << true;
        QTest::newRow("grid symbol") << "Label8" << 9.75 << false;
        QTest::newRow("field") << "x14" << 8.25 << false;
        QTest::newRow("small name") << "Label15" << 8.25 << false;
        QTest::newRow("Arial 9") << "Label67" << 9.0 << false;
        QTest::newRow("option") << "x25" << 9.75 << false;
        QTest::newRow("return button") << "Command5" << 9.75 << true;
        QTest::newRow("CÀLCUL") << "calcular" << 12.0 << true;
    }
    void fontsFollowTheirRows()
    {
        QFETCH(QString, name);
        QFETCH(double, points);
        QFETCH(bool, bold);
        const QFont f = w->findChild<QWidget *>(name)->font();
        // family() returns the family that was asked for, not the face the machine found for it,
        // so this also passes where Arial is not installed.
        QCOMPARE(f.family(), QStringLiteral("Arial"));
        // pointSizeF() is -1 for a font sized in pixels, so this also proves that the size was
        // given in points.
        QCOMPARE(f.pointSizeF(), points);
        QCOMPARE(f.bold(), bold);
    }

    void restrictionButtonsKeepTheDesktopFont()
    {
        for (const char *name : {"Command1", "Command2", "Command3", "Command4", "Command6"}) {
            auto *b = w->findChild<QPushButton *>(name);
            // Qt sets WA_SetFont when a widget is given a font of its own. While it is unset, the
            // button follows the font it inherits.
            QVERIFY2(!b->testAttribute(Qt::WA_SetFont), name);
        }
        QCOMPARE(w->findChild<QPushButton *>("Command1")->text(), QStringLiteral("TECNOLÒGIQUES"));
    }

    void captionsArePlainText()
    {
        auto *lower = w->findChild<QLabel *>("Label3");
        // The leading space belongs to the caption and must survive.
        QCOMPARE(lower->text(), QStringLiteral(" PARÀMETRES TECNOLÒGICS"));
        QCOMPARE(lower->textFormat(), Qt::PlainText);
        // The return button wraps at word boundaries and is still read as one caption.
        auto *back = w->findChild<QPushButton *>("Command5");
        QVERIFY(back->text().contains('\n'));
        // text() returns a copy, so replacing the line break here leaves the button as it is. The
        // break stands in place of a space: putting the space back must give the exact caption.
        QCOMPARE(back->text().replace('\n', ' '), QStringLiteral("Retorn al menú anterior"));
        QCOMPARE(back->accessibleName(), QStringLiteral("Retorn al menú anterior"));
    }

    void formulasShowTheirSymbols_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("setting");
        QTest::newRow("micrometre") << "Equation1" << QStringLiteral("μm") << QStringLiteral("μ<i>m</i>");
        QTest::newRow("finishing deflection")
            << "Equation2" << QStringLiteral("δfinish") << QStringLiteral("<big>δ</big><sub><i>finish</i></sub>");
        QTest::newRow("roughing deflection")
            << "Equation3" << QStringLiteral("δrough") << QStringLiteral("<big>δ</big><sub><i>rough</i></sub>");
        QTest::newRow("Cp unit") << "Equation4" << QStringLiteral("N/mm2") << QStringLiteral("<i>N</i>/<i>mm</i><sup>2</sup>");
        QTest::newRow("E unit") << "Equation5" << QStringLiteral("N/mm2") << QStringLiteral("<i>N</i>/<i>mm</i><sup>2</sup>");
    }
    void formulasShowTheirSymbols()
    {
        using torn::ui::Formula;
        using torn::ui::Shift;
        QFETCH(QString, name);
        QFETCH(QString, plain);
        QFETCH(QString, setting);
        auto *formula = w->findChild<Formula *>(name);
        QVERIFY(formula);
        QCOMPARE(formula->text(), plain);
        // How each run is set, written as markup: variables italic, indices lowered or raised.
        QString set;
        // The reference for the size checks below: a run with nothing but its text set. Large runs
        // must be bigger than this and shifted ones smaller, so no run can be both.
        const QFont &text = Formula::font({QStringLiteral("x")});
        for (const torn::ui::FormulaPart &part : formula->parts()) {
            const QFont &f = Formula::font(part);
            QCOMPARE(f.italic(), part.italic);
            // Found by its own name in the font database, not through a fallback search.
            QCOMPARE(QFontInfo(f).family(), f.family());
            // The tags nest from the inside out: italic, then size, then shift. An italic lowered
            // "finish" becomes <sub><i>finish</i></sub>, which is how the expected strings in the
            // data are written.
            QString run = part.italic ? "<i>" + part.text + "</i>" : part.text;
            if (part.large) {
                QVERIFY(f.pointSizeF() > text.pointSizeF());
                run = "<big>" + run + "</big>";
            }
            if (part.shift != Shift::None) {
                QVERIFY(f.pointSizeF() < text.pointSizeF());
                run = (part.shift == Shift::Sub ? "<sub>" + run + "</sub>" : "<sup>" + run + "</sup>");
            }
            set += run;
        }
        QCOMPARE(set, setting);
    }

    void formulasAreDrawnWhereTheirIndicesGo()
    {
        // The subscript reaches below the δ's foot; the superscript above the top of "mm". Columns
        // count from the first and from the last column with ink.
        struct Ink {
            QImage image;
            // -1 stands for no ink at all. The tests check left before they use the columns.
            int left = -1, right = -1;
            explicit Ink(QWidget *formula) : image(formula->size(), QImage::Format_ARGB32)
            {
                // A new QImage has undefined contents, so without the fill, leftover memory could
                // count as ink wherever the formula paints nothing.
                image.fill(Qt::white);
                formula->render(&image);
                // Columns are the outer loop and run left to right, so the first dark pixel fixes
                // left and the last one met leaves right at the last column with ink.
                for (int x = 0; x < image.width(); ++x)
                    for (int y = 0; y < image.height(); ++y)
                        if (dark(x, y)) {
                            left = left < 0 ? x : left;
                            right = x;
                        }
            }
            // Only pixels in the darker half of the grey range count as ink, which leaves out the
            // pale edges of smoothed letters.
            bool dark(int x, int y) const { return qGray(image.pixel(x, y)) < 128; }
            // Top and bottom ink rows between two columns, both included.
            std::pair<int, int> rows(int from, int to) const
            {
                // Starting values that any dark pixel replaces. If the columns hold no ink they
                // are returned unchanged, as top = height and bottom = -1.
                int top = image.height(), bottom = -1;
                // The range is cut to the image, because callers count back from the last ink
                // column and may pass a negative start.
                for (int x = std::max(from, 0); x <= std::min(to, image.width() - 1); ++x)
                    for (int y = 0; y < image.height(); ++y)
                        if (dark(x, y)) {
                            top = std::min(top, y);
                            bottom = std::max(bottom, y);
                        }
                return {top, bottom};
            }
        };
        const Ink deflection(w->findChild<QWidget *>("Equation2"));
        QVERIFY(deflection.left >= 0);
        // The first four ink columns belong to the δ and the last seven to the end of its index.
        const auto delta = deflection.rows(deflection.left, deflection.left + 3);
        const auto index = deflection.rows(deflection.right - 6, deflection.right);
        // Rows count downwards, so the larger bottom row is the lower one.
        QVERIFY2(index.second > delta.second, qPrintable(QString("%1 %2").arg(index.second).arg(delta.second)));
        const Ink unit(w->findChild<QWidget *>("Equation4"));
        QVERIFY(unit.left >= 0);
        const auto square = unit.rows(unit.right - 1, unit.right);
        // Skips the raised 2 in the last two columns and takes five columns further left, in the
        // last letter of "mm".
        const auto mm = unit.rows(unit.right - 9, unit.right - 5);
        QVERIFY2(square.first < mm.first, qPrintable(QString("%1 %2").arg(square.first).arg(mm.first)));
        // The foot must be higher too; otherwise a merely taller digit would pass. This check also
        // fails if the "mm" columns hold no ink, since their bottom would be -1.
        QVERIFY2(square.second < mm.second, qPrintable(QString("%1 %2").arg(square.second).arg(mm.second)));
    }

    void formulasAreReadAsStaticText()
    {
        // Qt keeps the interface in its own cache, so the test must not delete it.
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w->findChild<QWidget *>("Equation5"));
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::StaticText);
        // The spoken name uses the real superscript character, while the same formula's text() is
        // "N/mm2". The name is therefore set separately and is not a copy of the text.
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("N/mm²"));
    }

    void coloursAsSeen()
    {
        // grab() paints the window with its children without showing it, so the test needs no
        // active window. The points below are chosen beside the text, so that they read the fill
        // and not a letter.
        const QImage image = w->grab().toImage();
        QCOMPARE(pixelAt(image, 1400, 60), torn::ui::kDarkBlue);       // band Label1
        QCOMPARE(pixelAt(image, 7300, 1200), torn::ui::kMidGrey);      // G cell Label37
        QCOMPARE(pixelAt(image, 3500, 2460), torn::ui::kLightGrey);    // field E x14, left of its text
        QCOMPARE(pixelAt(image, 2460, 800), torn::ui::kWhite);         // field S x1
        QCOMPARE(pixelAt(image, 4000, 3760), torn::ui::kLightGrey);    // option x25, right of its caption
        QCOMPARE(pixelAt(image, 3400, 2900), QColor(Qt::white));       // Label57 on the window colour
        // The title's white letters stand on the blue band.
        const QRect title = rect({3840, 120, 3120, 270});
        // Counts only pixels of exactly the title's white, so blended letter edges add nothing.
        // The title covers 208 × 18 = 3744 pixels, and the low bound of 50 leaves room for
        // different faces.
        int white = 0;
        for (int y = title.top(); y <= title.bottom(); ++y)
            for (int x = title.left(); x <= title.right(); ++x)
                white += image.pixelColor(x, y) == torn::ui::kWhite;
        QVERIFY(white > 50);
    }

    void summaryFieldsAreBoxedInBlack()
    {
        // A one-pixel black box on the field's own edges, its white inside and its text within it.
        QLineEdit *x1 = field("x1");
        // x1 is read-only for the user but still takes text from code. A row of eights gives
        // plenty of ink to count.
        x1->setText(QStringLiteral("88888888"));
        QImage image(x1->size(), QImage::Format_ARGB32);
        x1->render(&image);
        const QRect r = x1->rect();
        // The middle of each side. QRect's right() and bottom() are the last pixels inside the
        // rectangle, so these points lie on the field's outermost pixels.
        for (QPoint edge : {QPoint(r.center().x(), r.top()), QPoint(r.center().x(), r.bottom()),
                            QPoint(r.left(), r.center().y()), QPoint(r.right(), r.center().y())})
            QCOMPARE(image.pixelColor(edge), torn::ui::kBlack);
        // One step in from the corner is already white, which limits the box to a single pixel.
        QCOMPARE(image.pixelColor(r.left() + 1, r.top() + 1), torn::ui::kWhite);
        int ink = 0;
        // The loops start one pixel in and stop before the last row and column, so the black box
        // itself is not counted as text.
        for (int y = r.top() + 1; y < r.bottom(); ++y)
            for (int x = r.left() + 1; x < r.right(); ++x)
                ink += qGray(image.pixel(x, y)) < 128;
        QVERIFY(ink > 20);
        // Input fields have no box.
        QLineEdit *x14 = field("x14");
        QImage plain(x14->size(), QImage::Format_ARGB32);
        x14->render(&plain);
        QCOMPARE(plain.pixelColor(x14->rect().left(), x14->rect().center().y()), torn::ui::kLightGrey);
    }

    void stackingPutsControlsInFrontOfLabels()
    {
        // Qt paints sibling widgets in the order of the children list, so a higher index means
        // further in front.
        const QObjectList order = w->children();
        auto index = [&](const char *name) { return order.indexOf(w->findChild<QWidget *>(name)); };
        // Starting values that the first caption found replaces: -1 for a maximum, the list's
        // length for a minimum.
        int lastLabel = -1, firstLabel = int(order.size());
        for (int i = 0; i < order.size(); ++i) {
            auto *label = qobject_cast<QLabel *>(order[i]);
            // Only labels in plain text format count as captions here. A QLabel with another
            // format does not move the bounds.
            if (label && label->textFormat() == Qt::PlainText) {
                lastLabel = std::max(lastLabel, i);
                firstLabel = std::min(firstLabel, i);
            }
        }
        for (const char *front : {"Line3", "Line1", "x14", "x1", "Command6", "calcular", "x25", "Picture2",
                                  "Equation1", "Equation5"})
            QVERIFY2(index(front) > lastLabel, front);
        for (const char *behind : {"Shape1", "Shape8", "Shape11"})
            QVERIFY2(index(behind) < firstLabel, behind);
        // These pairs overlap. The title's rectangle, for one, lies wholly inside the band's, so
        // with the order reversed the band would be painted over it.
        QVERIFY(index("Label2") > index("Label1"));
        QVERIFY(index("Label3") > index("Label4"));
        QVERIFY(index("Label13") > index("Label57"));
        QVERIFY(index("Label14") > index("Label59"));
    }

    void accessibleNamesForControlsNotLabels()
    {
        // Labels must have no accessible name set, while whatever Tab can reach must have one, or
        // a screen reader would stop there without saying what it is. The disabled x23 takes no
        // focus and so falls outside this rule.
        for (QWidget *c : w->findChildren<QWidget *>()) {
            if (qobject_cast<QLabel *>(c))
                QVERIFY2(c->accessibleName().isEmpty(), qPrintable(c->objectName()));
            else if (c->focusPolicy() & Qt::TabFocus)
                QVERIFY2(!c->accessibleName().isEmpty(), qPrintable(c->objectName()));
        }
        QCOMPARE(field("x14")->accessibleName(), QStringLiteral("Duresa material, BHN"));
        QCOMPARE(field("x9")->accessibleName(), QStringLiteral("fkmax, mm/rev"));
    }

    void summaryAndComputedFieldsRefuseTyping()
    {
        w->showAtStart();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        for (int i = 1; i <= 13; ++i) {
            // The temporary string behind qPrintable lives until the end of this statement, long
            // enough for the lookup. The pointer must not be stored for later use.
            QLineEdit *f = field(qPrintable(QStringLiteral("x%1").arg(i)));
            QVERIFY(f->isReadOnly());
            f->setFocus();
            QTest::keyClicks(f, "5");
            QCOMPARE(f->text(), QString());
        }
        QLineEdit *inertia = field("x23");
        QVERIFY(!inertia->isEnabled());
        // Disabled and without a focus policy, x23 can be filled only by code, and Tab passes it
        // by.
        QCOMPARE(inertia->focusPolicy(), Qt::NoFocus);
    }

    void fieldsPortReadsAndWritesTheControls()
    {
        torn::FieldsPort &port = w->fields();
        QCOMPARE(port.fieldText("x14"), std::string("180"));
        QCOMPARE(port.fieldText("x24"), std::string("220"));
        // An unknown name reads as empty text and, for options further down, as not selected.
        // Neither is an error.
        QCOMPARE(port.fieldText("x99"), std::string());
        field("x3")->setText(QStringLiteral("0,25"));
        // The decimal comma comes through as typed: the port hands over text and converts no
        // numbers.
        QCOMPARE(port.fieldText("x3"), std::string("0,25"));
        port.setFieldText("x17", "0,8");
        QCOMPARE(field("x17")->text(), QStringLiteral("0,8"));
        QCOMPARE(field("x21")->text(), QStringLiteral("10")); // and nothing else

        QVERIFY(port.optionSelected("x25"));
        QVERIFY(!port.optionSelected("x26"));
        QVERIFY(!port.optionSelected("x99"));
        // Real clicks, so that the options' exclusivity is tested as well: choosing one must
        // release the other without help from the port.
        w->findChild<QRadioButton *>("x26")->click();
        QVERIFY(!port.optionSelected("x25"));
        QVERIFY(port.optionSelected("x26"));
        w->findChild<QRadioButton *>("x25")->click();
        QVERIFY(port.optionSelected("x25"));
        QVERIFY(!port.optionSelected("x26"));
        w->findChild<QRadioButton *>("x25")->click(); // a chosen option stays chosen
        QVERIFY(port.optionSelected("x25"));
        QVERIFY(!port.optionSelected("x26"));
    }

    void buttonsOpenTheirDialogs_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("technological") << "Command1" << "Tecnologiques";
        QTest::newRow("machine") << "Command2" << "Maquina";
        QTest::newRow("tool") << "Command3" << "Eina";
        QTest::newRow("others") << "Command4" << "Altres";
        QTest::newRow("inertia") << "Command6" << "Inercia";
    }
    void buttonsOpenTheirDialogs()
    {
        QFETCH(QString, button);
        QFETCH(QString, dialog);
        w->showAtStart();
        w->findChild<QPushButton *>(button)->click();
        // The line is reached with the dialog still open, so click() does not block until it
        // closes. The exact list also proves that the main window is hidden meanwhile.
        QCOMPARE(visibleTopLevels(), QStringList{dialog});
        // Command2 is the cancel button in each of the five dialogs, and leaving through it must
        // bring the main window back.
        topLevel(dialog)->findChild<QPushButton *>("Command2")->click(); // Anul·la
        QCOMPARE(visibleTopLevels(), QStringList{"General"});
    }

    void calculationEndsOnTheWorkedExample()
    {
        w->showAtStart();
        // Tecnologiques with atmin only, Eina with akmax and fkmax, as a person accepts them.
        const std::pair<const char *, std::vector<std::pair<const char *, const char *>>> accepted[] = {
            {"Command1", {{"Text2", "0,2"}}},
            {"Command3", {{"Text1", "5"}, {"Text2", "0,3"}}},
        };
        for (const auto &[opener, typed] : accepted) {
            w->findChild<QPushButton *>(opener)->click();
            // The dialog is taken from the visible windows rather than by an expected name. There
            // must be exactly one, and not the main window.
            const QStringList open = visibleTopLevels();
            QCOMPARE(open.size(), 1);
            QWidget *dialog = topLevel(open.front());
            QVERIFY(dialog != w.get());
            for (const auto &[name, value] : typed)
                dialog->findChild<QLineEdit *>(name)->setText(QString::fromUtf8(value));
            dialog->findChild<QPushButton *>("Command1")->click(); // D'acord
            QCOMPARE(visibleTopLevels(), QStringList{"General"});
        }
        // Accepting a dialog copies its values to the summary: 0,2 from Command1's dialog reaches
        // x2, and 0,3 from Command3's reaches x9.
        QCOMPARE(field("x2")->text(), QStringLiteral("0,2"));
        QCOMPARE(field("x9")->text(), QStringLiteral("0,3"));
        // Fills in the inertia directly instead of going through its dialog. setText works on a
        // disabled field.
        field("x23")->setText(QStringLiteral("1000"));

        w->findChild<QPushButton *>("calcular")->click();
        QCOMPARE(messages, QStringList());
        // Unlike the input dialogs, the result screen opens beside the main window, which stays
        // visible.
        QCOMPARE(visibleTopLevels(), (QStringList{"General", "rescil3"}));
        QWidget *screen = topLevel("rescil3");
        auto caption = [&](const char *name) { return screen->findChild<QLabel *>(name)->text(); };
        // Results are shown with five decimals and a comma: the accepted 5 reads 5,00000 and the
        // accepted 0,3 reads 0,30000.
        QCOMPARE(caption("rescil3pas1"), QStringLiteral("5,00000"));
        QCOMPARE(caption("rescil3ava1"), QStringLiteral("0,30000"));
        QCOMPARE(caption("Label8"), QStringLiteral("Primera passada"));
        // isVisibleTo(screen) tells whether the label itself is hidden, whatever the state of the
        // window around it.
        QVERIFY(!screen->findChild<QLabel *>("rescil3num")->isVisibleTo(screen));
        // QCOMPARE wants both sides of the same type, hence the explicit 16-bit value.
        QCOMPARE(w->state().nprim, std::int16_t(2));
        QCOMPARE(w->state().aamax, 5.0);
        // Typed full stops became decimal commas.
        QCOMPARE(field("x17")->text(), QStringLiteral("0,8"));
    }

    void refusedInputLeavesEveryWindowAsItWas()
    {
        w->showAtStart();
        QStringList before;
        // Names are stored with the texts so that a failure shows which field changed. Both passes
        // visit the fields in the same order, so the lists can be compared directly.
        for (QLineEdit *f : w->findChildren<QLineEdit *>())
            before << f->objectName() + '=' + f->text();
        w->findChild<QPushButton *>("calcular")->click();
        // No dialog has been accepted, so the summary holds no upper bound for the depth of cut.
        // Exactly one message must appear.
        QCOMPARE(messages, QStringList{QString::fromUtf8("Lús d'aquest algorisme no té sentit si no es proporciona com "
                                                         "a mínim una cota superior per a la profunditat de passada")});
        QStringList after;
        for (QLineEdit *f : w->findChildren<QLineEdit *>())
            after << f->objectName() + '=' + f->text();
        // The comparison is literal, so x17 must still read 0.8 with its full stop. The change to
        // decimal commas may happen only when the input is accepted.
        QCOMPARE(after, before);
        QCOMPARE(visibleTopLevels(), QStringList{"General"});
    }

    void returnButtonIsInert()
    {
        w->showAtStart();
        // The click must neither hide the window nor open another, and it must raise no message.
        w->findChild<QPushButton *>("Command5")->click();
        QCOMPARE(visibleTopLevels(), QStringList{"General"});
        QVERIFY(messages.isEmpty());
    }

    void closingGeneralEndsTheProgram()
    {
        w->showAtStart();
        // Queued, so that the window closes only once exec() below is running. Closing it earlier
        // would leave the loop with no last window to end it.
        QTimer::singleShot(0, w.get(), [this] { w->close(); });
        QTimer guard;
        guard.setSingleShot(true);
        // Turns a hang into a failure: if closing does not end the loop within five seconds,
        // exec() returns 1. A result of 0 therefore means that the program ended by itself.
        connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        guard.start(5000);
        QCOMPARE(QCoreApplication::exec(), 0);
    }
};

// Supplies main() with a QApplication, which the widgets need, and runs the private slots. The moc
// file is included below because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_MAIN(GeneralTest)
#include "general_test.moc"
