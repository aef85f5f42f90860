// The result screens and the error-management screen driven through the core's ScreensPort.
#include "diagnostic_texts.h"
#include "error_screen.h"
#include "metrics.h"
#include "planner.h"
#include "result_screens.h"
#include "screen_set.h"
#include "state.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>
#include <QWindow>
#include <QtTest>

#include <memory>

using namespace torn;
using namespace torn::ui;

// Tests ScreenSet, which builds the result windows and the error window, both by direct calls and
// through the core's Planner, which writes to the set as its output port. init() shows a small
// main window; each test then calls set() with the grooving or facing variant and looks up
// controls by object name. Expected places are given in twips and converted with rect(). Calling
// set() again destroys the previous set, so references and window pointers taken from it must not
// be used afterwards.
Q_DECLARE_METATYPE(torn::Screen)
Q_DECLARE_METATYPE(torn::Diagnostic)

namespace {

// The test tables carry the variant as text so that it appears in the row names. Any name other
// than "facing" selects grooving.
const Variant &variantNamed(const QString &name) { return name == QLatin1String("facing") ? kFacing : kGrooving; }

// Expected positions can thus be written in the same unit as the layout tables and compared
// directly with a widget's geometry in pixels.
QRect twips(int left, int top, int width, int height) { return rect(Twips{left, top, width, height}); }

// Searches direct children only, so a widget nested inside a control, such as the viewport of a
// text field, can never be returned by mistake. Gives null when the name does not exist.
QWidget *child(QWidget *window, const char *name)
{
    return window->findChild<QWidget *>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

// Null means either that the control is missing or that it is of another class. The inner call
// picks the plain overload, because W cannot be deduced from the arguments.
template <class W>
W *child(QWidget *window, const char *name)
{
    return qobject_cast<W *>(child(window, name));
}

const Screen kAllScreens[] = {Screen::rescil1, Screen::rescil2, Screen::rescil41, Screen::rescil3,
                              Screen::Formres1};
// The seven diagnostic texts, then the three controls of the asmax row that accompanies q1c. The
// case of the letters counts in the lookup: Q1d and Label2q1c begin with a capital, label1q1c does
// not.
const char *const kDiagnosticControls[] = {"q1a", "q1b", "q1c", "Q1d", "q1e", "q1f", "q1g",
                                           "textq1c", "label1q1c", "Label2q1c"};

// Every call of the diagnostic display procedure the core makes: the text and where it goes.
struct Displayed {
    Diagnostic d;
    // In twips, as the core passes them.
    int left, top;
    // Used only in row names, where it tells the two uses of q1b apart.
    const char *why;
};
// q1b is listed twice because it is shown at two heights, 2115 and 2715. q1c is absent: it comes
// with a row of its own and is produced through showQ1c().
const Displayed kDisplayed[] = {
    {Diagnostic::Q1d, 2730, 2835, "depth below aamin"},
    {Diagnostic::q1a, 2205, 3150, "roughness limits"},
    {Diagnostic::q1b, 1943, 2115, "finishing feed (limits)"},
    {Diagnostic::q1g, 2205, 2100, "roughing depth"},
    {Diagnostic::q1e, 2205, 2100, "finishing depth"},
    {Diagnostic::q1f, 2205, 2100, "antepenultimate depth"},
    {Diagnostic::q1b, 1943, 2715, "penultimate feed (pas11)"},
};

// Drives the core's q1c diagnosis: a depth under 2 · aamin but over asmax.
void showQ1c(Planner &planner, CalcState &state)
{
    // With these numbers 1.5 lies under 2 · 1 = 2 and over 0.4, so both conditions hold. The state
    // must be the one the planner was built on, or the values do not reach pas2().
    state.aamin = 1;
    // Both depths get the same value, so the same call works for grooving and for facing.
    state.pranura = state.gruix = 1.5;
    state.asmax = 0.4;
    planner.pas2();
}

// One line of a diagnostic text: its words, then its trailing spaces, then CR LF.
QString line(const char *text, int trailingSpaces)
{
    // Spaces at the end of a line are part of the stored text but invisible in source, so they are
    // given as a number. An empty text with 76 makes a line of 76 spaces.
    return QString::fromUtf8(text) + QString(trailingSpaces, QLatin1Char(' ')) + QStringLiteral("\r\n");
}

} // namespace

class ScreensTest : public QObject {
    Q_OBJECT

private:
    // Declared before m_set, which holds a pointer to it, so that the set is also destroyed first
    // if cleanup() has not run.
    std::unique_ptr<QWidget> m_main;
    std::unique_ptr<ScreenSet> m_set;

    ScreenSet &set(const Variant &variant)
    {
        // The new set is built before the old one is released, so for a moment both exist beside
        // the same main window.
        m_set = std::make_unique<ScreenSet>(variant, m_main.get());
        return *m_set;
    }

private slots:
    void init()
    {
        // Turns each warning that starts with "ScreenSet: " into a test failure. Qt Test forgets
        // the pattern at the end of a test function, so it is registered again here.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("^ScreenSet: ")));
        m_main = std::make_unique<QWidget>();
        m_main->setObjectName(QStringLiteral("General"));
        m_main->resize(200, 100);
        // The main window must be visible from the start, because several tests check that showing
        // a screen does not hide it.
        m_main->show();
    }

    void cleanup()
    {
        // The set goes first because it still refers to the main window.
        m_set.reset();
        m_main.reset();
    }

    void windowsAreCreatedWhenFirstNeeded()
    {
        ScreenSet &screens = set(kGrooving);
        // Asking for a window does not create it; a null answer means that nothing has needed it
        // so far.
        for (Screen s : kAllScreens)
            QCOMPARE(screens.window(s), nullptr);

        // Writing a caption is enough to create the window, but it stays hidden until showScreen()
        // is called, so the core can fill in a screen before the user sees it.
        screens.writeCaption(Screen::rescil2, "rescil2pas1", "1,25000");
        QWidget *rescil2 = screens.window(Screen::rescil2);
        QVERIFY(rescil2);
        QVERIFY(!rescil2->isVisible());
        QCOMPARE(child<QLabel>(rescil2, "rescil2pas1")->text(), QStringLiteral("1,25000"));
        // Creating one screen must not bring the others with it.
        QCOMPARE(screens.window(Screen::rescil1), nullptr);
        QCOMPARE(screens.window(Screen::Formres1), nullptr);

        // Hiding a control counts as a first use as well, even though the window itself is not
        // shown.
        screens.setControlVisible(Screen::Formres1, "q1a", false);
        QVERIFY(screens.window(Screen::Formres1));
        screens.showScreen(Screen::rescil3);
        QVERIFY(screens.window(Screen::rescil3)->isVisible());

        // A later write reaches the same window.
        screens.writeCaption(Screen::rescil2, "rescil2pas1", "2,00000");
        // The same pointer shows that the window is reused and not rebuilt, which would lose the
        // values written earlier.
        QCOMPARE(screens.window(Screen::rescil2), rescil2);
        QCOMPARE(child<QLabel>(rescil2, "rescil2pas1")->text(), QStringLiteral("2,00000"));
    }

    void windowProperties_data()
    {
        QTest::addColumn<QString>("variant");
        QTest::addColumn<Screen>("screen");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("clientHeight");
        const QString one = QStringLiteral("MECANITZAT AMB UNA ÚNICA PASSADA");
        const QString two = QStringLiteral("MECANITZAT AMB DUES PASSADES");
        const QString three = QStringLiteral("MECANITZAT AMB TRES PASSADES");
        const QString four = QStringLiteral("MECANITZAT AMB QUATRE PASSADES");
        const QString errors = QStringLiteral("PANTALLA DE GESTIÓ D'ERRORS");
        // In grooving the heights differ from screen to screen, while all facing windows are 8595
        // twips high. The width is 11880 in both and is checked in the test body.
        QTest::newRow("grooving rescil1") << "grooving" << Screen::rescil1 << one << 6420;
        QTest::newRow("grooving rescil2") << "grooving" << Screen::rescil2 << two << 8595;
        QTest::newRow("grooving rescil41") << "grooving" << Screen::rescil41 << three << 10185;
        QTest::newRow("grooving rescil3") << "grooving" << Screen::rescil3 << four << 10155;
        QTest::newRow("grooving Formres1") << "grooving" << Screen::Formres1 << errors << 8595;
        QTest::newRow("facing rescil1") << "facing" << Screen::rescil1 << one << 8595;
        QTest::newRow("facing rescil2") << "facing" << Screen::rescil2 << two << 8595;
        QTest::newRow("facing rescil41") << "facing" << Screen::rescil41 << three << 8595;
        QTest::newRow("facing rescil3") << "facing" << Screen::rescil3 << four << 8595;
        QTest::newRow("facing Formres1") << "facing" << Screen::Formres1 << errors << 8595;
    }

    void windowProperties()
    {
        QFETCH(QString, variant);
        QFETCH(Screen, screen);
        QFETCH(QString, caption);
        QFETCH(int, clientHeight);
        ScreenSet &screens = set(variantNamed(variant));
        screens.showScreen(screen);
        QWidget *w = screens.window(screen);
        QCOMPARE(w->objectName(), QString::fromLatin1(screenName(screen)));
        QCOMPARE(w->windowTitle(), caption);
        QVERIFY(w->isWindow());
        // Without a parent, the window is not hidden or deleted along with the main window, and
        // being non-modal it leaves the main window usable.
        QCOMPARE(w->parentWidget(), nullptr);
        QCOMPARE(w->windowModality(), Qt::NonModal);
        QCOMPARE(w->size(), QSize(px(11880), px(clientHeight)));
        // Equal minimum and maximum sizes fix the window's size, so the absolute positions of the
        // controls always fit.
        QCOMPARE(w->minimumSize(), w->maximumSize());
    }

    // Representative controls of every kind against their layout rows.
    void controlGeometry_data()
    {
        QTest::addColumn<QString>("variant");
        QTest::addColumn<Screen>("screen");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QRect>("geometry");
        // Builds the row name from the same values it stores, so a failure names the variant, the
        // screen and the control.
        auto row = [](const char *variant, Screen s, const char *control, QRect g) {
            QTest::addRow("%s %s %s", variant, screenName(s), control) << variant << s << control << g;
        };
        const char *g = "grooving";
        // Rows are chosen so that each kind of control occurs: bands, titles, header boxes, row
        // shapes, values and the return button. Related edges agree: the header box Label11 runs
        // from 5355, where the value rescil1pas also begins.
        row(g, Screen::rescil1, "Shape1", twips(1785, 750, 8310, 1275));
        row(g, Screen::rescil1, "Label1", twips(2100, 960, 7680, 330));
        row(g, Screen::rescil1, "Label11", twips(5355, 2295, 3900, 780));
        row(g, Screen::rescil1, "Label5", twips(5460, 2400, 1695, 570));
        row(g, Screen::rescil1, "Shape2", twips(2310, 3270, 7260, 750));
        row(g, Screen::rescil1, "Label12", twips(2415, 3480, 2085, 330));
        row(g, Screen::rescil1, "rescil1pas", twips(5355, 3480, 1800, 435));
        row(g, Screen::rescil1, "Command1", twips(4410, 4950, 3060, 645));
        row(g, Screen::rescil2, "Label16", twips(1995, 3120, 7890, 750));
        row(g, Screen::rescil2, "rescil2pas0", twips(5775, 3330, 1485, 330));
        row(g, Screen::rescil2, "Label8", twips(5565, 4500, 3900, 540));
        row(g, Screen::rescil2, "rescil2ava2", twips(7875, 6390, 1485, 330));
        row(g, Screen::rescil41, "Label19", twips(5355, 2640, 3900, 900));
        row(g, Screen::rescil41, "Label7", twips(7350, 5010, 1800, 330));
        row(g, Screen::rescil41, "rescil41num", twips(2205, 5850, 435, 330));
        row(g, Screen::rescil41, "Label8", twips(2625, 5850, 2220, 330));
        row(g, Screen::rescil41, "rescil41ava3", twips(7665, 7845, 1485, 330));
        row(g, Screen::rescil3, "Shape1", twips(1995, 720, 8310, 1275));
        row(g, Screen::rescil3, "Label20", twips(2205, 3255, 7890, 750));
        row(g, Screen::rescil3, "rescil3num", twips(2415, 5280, 435, 330));
        row(g, Screen::rescil3, "rescil3ava4", twips(7875, 8235, 1485, 330));
        row(g, Screen::rescil3, "Command1", twips(4725, 8970, 3060, 645));
        // The blue Shape1 lies inside the grey Shape2: it ends at 735 + 10410 = 11145 against 420
        // + 11040 = 11460. In the asmax row neighbours overlap by 15 twips: Label2q1c ends at 4410
        // + 960 = 5370, while textq1c begins at 5355.
        row(g, Screen::Formres1, "Shape2", twips(420, 525, 11040, 7050));
        row(g, Screen::Formres1, "Shape1", twips(735, 840, 10410, 6420));
        row(g, Screen::Formres1, "q1a", twips(1575, 3150, 7470, 1485));
        row(g, Screen::Formres1, "q1b", twips(1050, 1455, 7995, 3165));
        row(g, Screen::Formres1, "Q1d", twips(1680, 2625, 6525, 1800));
        row(g, Screen::Formres1, "q1e", twips(1260, 1785, 7785, 3075));
        row(g, Screen::Formres1, "q1g", twips(1470, 1755, 7890, 3090));
        row(g, Screen::Formres1, "Label2q1c", twips(4410, 5040, 960, 435));
        row(g, Screen::Formres1, "textq1c", twips(5355, 5040, 1485, 435));
        row(g, Screen::Formres1, "label1q1c", twips(6825, 5040, 645, 435));
        row(g, Screen::Formres1, "Command1", twips(4410, 6195, 3060, 645));
        const char *f = "facing";
        // The facing rows repeat names from the grooving ones with other positions, so a window
        // built from the wrong variant's table fails here. Label11 of rescil1, for example, is 780
        // high in grooving and 540 in facing.
        row(f, Screen::rescil1, "Shape1", twips(1785, 1470, 8310, 1275));
        row(f, Screen::rescil1, "Label2", twips(3885, 2205, 3795, 330));
        row(f, Screen::rescil1, "Label11", twips(5355, 3255, 3900, 540));
        row(f, Screen::rescil1, "rescil1ava", twips(7455, 4200, 1800, 435));
        row(f, Screen::rescil1, "Command1", twips(4410, 5670, 3060, 645));
        row(f, Screen::rescil2, "Label8", twips(5565, 2940, 3900, 540));
        row(f, Screen::rescil2, "rescil2pas1", twips(5775, 3885, 1485, 330));
        row(f, Screen::rescil2, "Command1", twips(4410, 6195, 3060, 645));
        row(f, Screen::rescil41, "rescil41num", twips(2205, 3570, 435, 330));
        row(f, Screen::rescil41, "rescil41ava3", twips(7665, 5565, 1485, 330));
        row(f, Screen::rescil3, "Label4", twips(2205, 5880, 7890, 750));
        row(f, Screen::rescil3, "rescil3pas4", twips(5775, 6195, 1485, 330));
        row(f, Screen::rescil3, "Command1", twips(4725, 6930, 3060, 645));
        // The texts also differ in height between the variants: q1g is 3090 in grooving and 2850
        // in facing.
        row(f, Screen::Formres1, "q1b", twips(1050, 1575, 7995, 3165));
        row(f, Screen::Formres1, "q1e", twips(1260, 1785, 7785, 2955));
        row(f, Screen::Formres1, "q1f", twips(1260, 1575, 7890, 2955));
        row(f, Screen::Formres1, "q1g", twips(1470, 1995, 7890, 2850));
    }

    void controlGeometry()
    {
        QFETCH(QString, variant);
        QFETCH(Screen, screen);
        QFETCH(QString, control);
        QFETCH(QRect, geometry);
        ScreenSet &screens = set(variantNamed(variant));
        // Nothing has moved a control yet, so the geometry read below is the design position.
        screens.showScreen(screen);
        QWidget *c = child(screens.window(screen), control.toLatin1().constData());
        QVERIFY(c);
        QCOMPARE(c->geometry(), geometry);
    }

    // Every element of every layout table exists once, as the right kind of widget, where its row says.
    void layoutTablesBuildTheirWindows_data()
    {
        QTest::addColumn<QString>("variant");
        for (const char *v : {"grooving", "facing"})
            for (Screen s : kAllScreens)
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(v), QLatin1String(screenName(s)))))
                    << QString::fromLatin1(v);
    }

    void layoutTablesBuildTheirWindows()
    {
        QFETCH(QString, variant);
        const Variant &v = variantNamed(variant);
        ScreenSet &screens = set(v);
        for (Screen s : kAllScreens) {
            screens.showScreen(s);
            QWidget *w = screens.window(s);
            QSet<QString> names;
            for (QObject *o : w->children())
                if (o->isWidgetType())
                    QVERIFY2(!names.contains(o->objectName()) || o->objectName().isEmpty(),
                             qPrintable(o->objectName()));
            if (s == Screen::Formres1) {
                // The error screen has one table for both variants, with a position for each in
                // every element, whereas the result screens have a table per screen and variant.
                for (const ErrorElement &e : errorLayout()) {
                    QWidget *c = child(w, e.name);
                    QVERIFY2(c, e.name);
                    QCOMPARE(c->geometry(), rect(facingDesign(v) ? e.facing : e.grooving));
                }
                // The error screen is finished here; the loop below reads the tables of the result
                // screens.
                continue;
            }
            for (const ResultElement &e : resultLayout(s, v).elements) {
                QWidget *c = child(w, e.name);
                QVERIFY2(c, e.name);
                QCOMPARE(c->geometry(), rect(e.at));
                // The kind decides the class: the return button is a QPushButton, bands and row
                // shapes are FilledRectangle, and all other kinds, boxes included, are QLabel.
                if (e.kind == ResultKind::Return)
                    QVERIFY(qobject_cast<QPushButton *>(c));
                else if (e.kind == ResultKind::Band || e.kind == ResultKind::RowShape)
                    QVERIFY(qobject_cast<FilledRectangle *>(c));
                else
                    QVERIFY(qobject_cast<QLabel *>(c));
            }
        }
    }

    void toolEntryRowOnlyInGrooving_data()
    {
        QTest::addColumn<QString>("variant");
        QTest::addColumn<Screen>("screen");
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("exists");
        // Grooving has a row numbered 0 for the tool's entry ahead of the passes. In facing
        // neither its values nor the boxes around them may exist, not even as hidden controls.
        QTest::newRow("grooving rescil2pas0") << "grooving" << Screen::rescil2 << "rescil2pas0" << true;
        QTest::newRow("grooving rescil41ava0") << "grooving" << Screen::rescil41 << "rescil41ava0" << true;
        QTest::newRow("grooving rescil3pas0") << "grooving" << Screen::rescil3 << "rescil3pas0" << true;
        QTest::newRow("facing rescil2pas0") << "facing" << Screen::rescil2 << "rescil2pas0" << false;
        QTest::newRow("facing rescil2ava0") << "facing" << Screen::rescil2 << "rescil2ava0" << false;
        QTest::newRow("facing rescil2 row box") << "facing" << Screen::rescil2 << "Label16" << false;
        QTest::newRow("facing rescil41pas0") << "facing" << Screen::rescil41 << "rescil41pas0" << false;
        QTest::newRow("facing rescil41 row box") << "facing" << Screen::rescil41 << "Label18" << false;
        QTest::newRow("facing rescil3ava0") << "facing" << Screen::rescil3 << "rescil3ava0" << false;
        QTest::newRow("facing rescil3 header box") << "facing" << Screen::rescil3 << "Label21" << false;
    }

    void toolEntryRowOnlyInGrooving()
    {
        QFETCH(QString, variant);
        QFETCH(Screen, screen);
        QFETCH(QString, control);
        QFETCH(bool, exists);
        ScreenSet &screens = set(variantNamed(variant));
        screens.showScreen(screen);
        // Comparing existence with the expected flag lets one body serve both the present and the
        // absent controls.
        QCOMPARE(child(screens.window(screen), control.toLatin1().constData()) != nullptr, exists);
    }

    void firstRowAndHeaders_data()
    {
        QTest::addColumn<QString>("variant");
        QTest::addColumn<Screen>("screen");
        QTest::addColumn<QString>("rowName");   // control of the first row's name
        QTest::addColumn<QString>("rowText");
        QTest::addColumn<QString>("header");    // depth header above it
        QTest::addColumn<QString>("headerText");
        const QString entry = QStringLiteral("Entrada d'eina");
        const QString width = QStringLiteral("Amplada eina (mm)");
        const QString depth = QStringLiteral("Passada (mm)");
        // The control names differ between the variants too: on rescil2 the first row's name is
        // Label12 in grooving and Label7 in facing, and the header is Label10 against Label3. Each
        // row therefore names both controls.
        QTest::newRow("grooving rescil1") << "grooving" << Screen::rescil1 << "Label12" << entry << "Label5" << width;
        QTest::newRow("grooving rescil2") << "grooving" << Screen::rescil2 << "Label12" << entry << "Label10" << width;
        QTest::newRow("grooving rescil41") << "grooving" << Screen::rescil41 << "Label11" << entry << "Label10" << width;
        QTest::newRow("grooving rescil3") << "grooving" << Screen::rescil3 << "Label19" << entry << "Label16" << width;
        // Facing has no entry row, so the first row is already a pass and its header speaks of
        // depth instead of tool width.
        QTest::newRow("facing rescil1") << "facing" << Screen::rescil1 << "Label12" << "Passada d'acabat" << "Label5"
                                        << depth;
        QTest::newRow("facing rescil2") << "facing" << Screen::rescil2 << "Label7" << "Penúltima passada" << "Label3"
                                        << depth;
        QTest::newRow("facing rescil41") << "facing" << Screen::rescil41 << "Label8" << "primeres passades"
                                         << "Label6" << depth;
        QTest::newRow("facing rescil3") << "facing" << Screen::rescil3 << "Label8" << "primeres passades" << "Label10"
                                        << depth;
    }

    void firstRowAndHeaders()
    {
        QFETCH(QString, variant);
        QFETCH(Screen, screen);
        QFETCH(QString, rowName);
        QFETCH(QString, rowText);
        QFETCH(QString, header);
        QFETCH(QString, headerText);
        ScreenSet &screens = set(variantNamed(variant));
        screens.showScreen(screen);
        QWidget *w = screens.window(screen);
        QCOMPARE(child<QLabel>(w, rowName.toLatin1().constData())->text(), rowText);
        QCOMPARE(child<QLabel>(w, header.toLatin1().constData())->text(), headerText);
    }

    void styles()
    {
        ScreenSet &screens = set(kGrooving);
        screens.showScreen(Screen::rescil41);
        QWidget *w = screens.window(Screen::rescil41);

        auto *band = child<FilledRectangle>(w, "Shape1");
        QCOMPARE(band->fill(), QColor(0, 0, 192));
        // The band is only a background; the title is a sibling lying over it and not its child.
        QVERIFY(band->children().isEmpty());

        auto *title = child<QLabel>(w, "Label1");
        QCOMPARE(title->text(), QStringLiteral("LA TOTALITAT DEL MECANITZAT REQUEREIX"));
        QCOMPARE(title->font().family(), QStringLiteral("Arial"));
        QCOMPARE(title->font().pointSizeF(), 14.25);
        QVERIFY(title->font().bold());
        QCOMPARE(title->palette().color(QPalette::WindowText), QColor(Qt::white));
        // QLabel keeps horizontal and vertical alignment in one value. The mask removes the
        // vertical part, which is not being checked.
        QCOMPARE(title->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);

        auto *header = child<QLabel>(w, "Label7");
        QCOMPARE(header->text(), QStringLiteral("Avanç (mm/rev)"));
        QCOMPARE(header->font().pointSizeF(), 12.0);
        QVERIFY(header->font().bold());
        QCOMPARE(header->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        QCOMPARE(child<QLabel>(w, "Label10")->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);

        auto *value = child<QLabel>(w, "rescil41pas1");
        QCOMPARE(value->font().pointSizeF(), 12.0);
        QVERIFY(!value->font().bold());
        QCOMPARE(value->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        // The placeholder shows that a value label holds text before the core writes to it.
        QVERIFY(!value->text().isEmpty()); // design-time placeholder
        // Plain text keeps QLabel from guessing a format and reading a written value as markup.
        QCOMPARE(value->textFormat(), Qt::PlainText);

        auto *count = child<QLabel>(w, "rescil41num");
        // "5" is the count set at design time; pas12 replaces it when it writes the real number of
        // passes.
        QCOMPARE(count->text(), QStringLiteral("5"));
        QVERIFY(count->font().bold());

        auto *button = child<QPushButton>(w, "Command1");
        QCOMPARE(button->font().pointSizeF(), 8.25);
        QVERIFY(button->font().bold());

        // The facing single-pass values are bold and empty at design time.
        ScreenSet &facing = set(kFacing);
        facing.showScreen(Screen::rescil1);
        auto *facingValue = child<QLabel>(facing.window(Screen::rescil1), "rescil1pas");
        QVERIFY(facingValue->font().bold());
        QVERIFY(facingValue->text().isEmpty());
        QCOMPARE(child<QLabel>(facing.window(Screen::rescil1), "Label1")->alignment() & Qt::AlignHorizontal_Mask,
                 Qt::AlignLeft);
    }

    void errorScreenStyles()
    {
        ScreenSet &screens = set(kGrooving);
        screens.showScreen(Screen::Formres1);
        QWidget *w = screens.window(Screen::Formres1);
        QCOMPARE(child<FilledRectangle>(w, "Shape2")->fill(), QColor(224, 224, 224));
        QCOMPARE(child<FilledRectangle>(w, "Shape1")->fill(), QColor(0, 0, 192));
        for (const char *name : kDiagnosticNames) {
            auto *text = child<QTextEdit>(w, name);
            QVERIFY2(text, name);
            QVERIFY(text->isReadOnly());
            QVERIFY(!text->acceptRichText());
            // Read-only text can still be selected with the keyboard, so the user can copy a
            // diagnostic.
            QVERIFY(text->textInteractionFlags() & Qt::TextSelectableByKeyboard);
            // With both scroll bars off, text that does not fit would be unreachable;
            // diagnosticTextsFitTheirFields() checks that this does not happen.
            QCOMPARE(text->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
            QCOMPARE(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
            QCOMPARE(text->lineWrapMode(), QTextEdit::WidgetWidth);
            QCOMPARE(text->wordWrapMode(), QTextOption::WordWrap);
            QCOMPARE(text->font().pointSizeF(), 12.0);
            // Showing the screen alone displays no diagnostic. isHidden() asks whether the control
            // itself was hidden, which does not depend on the state of its window.
            QVERIFY(text->isHidden());
        }
        auto *value = child<QLineEdit>(w, "textq1c");
        QVERIFY(value->isReadOnly());
        QCOMPARE(value->font().pointSizeF(), 11.25);
        QCOMPARE(value->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        // The value field is empty until the core writes the asmax figure; its name and unit,
        // checked next, are fixed labels.
        QVERIFY(value->text().isEmpty());
        QCOMPARE(child<QLabel>(w, "Label2q1c")->text(), QStringLiteral("asmax"));
        QCOMPARE(child<QLabel>(w, "label1q1c")->text(), QStringLiteral("mm"));
        QCOMPARE(child<QPushButton>(w, "Command1")->font().pointSizeF(), 9.75);
    }

    // The child widgets in the order they stack; a window's other children (its shortcuts) take no place.
    static QObjectList stackingOrder(QWidget *w)
    {
        // Qt keeps the child list from back to front, and raise() moves a widget to its end, so an
        // index in the filtered list is a height in the stack.
        QObjectList order;
        for (QObject *o : w->children())
            if (o->isWidgetType())
                order << o;
        return order;
    }

    // Texts lie in front of their boxes and bands, the return button in front of everything; the
    // rectangles hold nothing.
    void stacking()
    {
        for (const Variant *v : {&kGrooving, &kFacing}) {
            ScreenSet &screens = set(*v);
            for (Screen s : {Screen::rescil1, Screen::rescil2, Screen::rescil41, Screen::rescil3}) {
                screens.showScreen(s);
                QWidget *w = screens.window(s);
                const QObjectList order = stackingOrder(w);
                // Starting values for a search of the highest background and the lowest text.
                // Should a screen lack one of the two groups, -1 or the list's size still
                // satisfies the comparison below.
                int lastBehind = -1, firstText = order.size();
                for (const ResultElement &e : resultLayout(s, *v).elements) {
                    const int at = order.indexOf(child(w, e.name));
                    // A Box is a QLabel like the texts, but it counts as background because other
                    // texts lie over it.
                    const bool behind = e.kind == ResultKind::Band || e.kind == ResultKind::RowShape ||
                                        e.kind == ResultKind::Box;
                    if (behind)
                        lastBehind = std::max(lastBehind, at);
                    else
                        firstText = std::min(firstText, at);
                    // The button is left out because this rule is meant for rectangles and texts:
                    // they overlap as siblings and must not contain one another.
                    if (e.kind != ResultKind::Return)
                        QVERIFY(child(w, e.name)->children().isEmpty());
                }
                QVERIFY2(lastBehind < firstText, screenName(s));
                // The last place in the list is the front, so nothing can cover the button or take
                // its clicks.
                QCOMPARE(order.indexOf(child(w, "Command1")), order.size() - 1);
            }
        }
        ScreenSet &screens = set(kGrooving);
        screens.showScreen(Screen::Formres1);
        QWidget *w = screens.window(Screen::Formres1);
        const QObjectList order = stackingOrder(w);
        // The larger grey rectangle must be at the very back. Were the two swapped, it would cover
        // the blue one completely.
        QCOMPARE(order.indexOf(child(w, "Shape2")), 0);
        QCOMPARE(order.indexOf(child(w, "Shape1")), 1);
        QVERIFY(order.indexOf(child(w, "q1a")) > 1);
    }

    void returnCaptionWrapsInItsButton()
    {
        ScreenSet &screens = set(kGrooving);
        for (Screen s : kAllScreens) {
            screens.showScreen(s);
            auto *button = child<QPushButton>(screens.window(s), "Command1");
            // QPushButton does not wrap its caption, so the line breaks are part of the text.
            // Joining the lines with spaces must give the full sentence, which proves that no word
            // was lost or split.
            const QStringList lines = button->text().split(QLatin1Char('\n'));
            QCOMPARE(lines.join(QLatin1Char(' ')), QStringLiteral("RETORN A LA PANTALLA D'INTRODUCCIÓ DE DADES"));
            const QFontMetrics metrics(button->font());
            for (const QString &l : lines)
                QVERIFY2(metrics.horizontalAdvance(l) + 8 <= button->width(), qPrintable(l));
            QVERIFY(metrics.lineSpacing() * lines.size() + 4 <= button->height());
        }
    }

    void accessibility()
    {
        ScreenSet &screens = set(kGrooving);
        screens.writeCaption(Screen::rescil3, "rescil3pas2", "0,75000");
        QWidget *w = screens.window(Screen::rescil3);
        auto *value = child<QLabel>(w, "rescil3pas2");
        // The accessible name must stay unset. Qt then offers the label's text as its name, so a
        // screen reader hears the value last written; a fixed name would hide it.
        QVERIFY(value->accessibleName().isEmpty());
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(value);
        QVERIFY(iface);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("0,75000"));
        for (Screen s : kAllScreens) {
            screens.showScreen(s);
            // The button does need a name of its own: its caption contains line breaks, while the
            // name is the unbroken sentence.
            QCOMPARE(child(screens.window(s), "Command1")->accessibleName(),
                     QStringLiteral("RETORN A LA PANTALLA D'INTRODUCCIÓ DE DADES"));
        }
    }

    void captionsVisibilityAndPositions()
    {
        ScreenSet &screens = set(kGrooving);
        // What pas12 does for a single first pass on rescil41, then for three.
        screens.writeCaption(Screen::rescil41, "Label8", "Primera passada");
        screens.setControlVisible(Screen::rescil41, "rescil41num", false);
        // Moves the caption from 2625 to 2205, the place of the count that was just hidden, so
        // that no gap remains in front of it.
        screens.setControlLeft(Screen::rescil41, "Label8", 2205);
        screens.showScreen(Screen::rescil41);
        QWidget *w = screens.window(Screen::rescil41);
        auto *caption = child<QLabel>(w, "Label8");
        QCOMPARE(caption->text(), QStringLiteral("Primera passada"));
        QVERIFY(!child(w, "rescil41num")->isVisible());
        // Only the left edge has changed; the top and the size are those of the design row.
        QCOMPARE(caption->geometry(), twips(2205, 5850, 2220, 330));

        // The way back is tested on a visible window: the changes must show at once, without
        // another showScreen().
        screens.writeCaption(Screen::rescil41, "rescil41num", "3");
        screens.writeCaption(Screen::rescil41, "Label8", "primeres passades");
        screens.setControlVisible(Screen::rescil41, "rescil41num", true);
        screens.setControlLeft(Screen::rescil41, "Label8", 2625);
        QVERIFY(child(w, "rescil41num")->isVisible());
        QCOMPARE(child<QLabel>(w, "rescil41num")->text(), QStringLiteral("3"));
        QCOMPARE(caption->geometry(), twips(2625, 5850, 2220, 330));
        // The count lies immediately left of "primeres passades", on the same line.
        QCOMPARE(child(w, "rescil41num")->y(), caption->y());
        // The count ends at 2205 + 435 = 2640 twips, beyond the caption's start at 2625, so there
        // is no gap. QRect::right() is the last pixel inside the rectangle, hence the -1.
        QVERIFY(child(w, "rescil41num")->geometry().right() >= caption->x() - 1);

        // Unlike setControlLeft(), this sets both coordinates, and it works on a window that has
        // not been shown. The size stays 1485 by 435.
        screens.moveControl(Screen::Formres1, "textq1c", 5355, 4000);
        QCOMPARE(child(screens.window(Screen::Formres1), "textq1c")->geometry(), twips(5355, 4000, 1485, 435));
        // The same call serves labels and line edits; textq1c is a QLineEdit.
        screens.writeCaption(Screen::Formres1, "textq1c", "0,402");
        QCOMPARE(child<QLineEdit>(screens.window(Screen::Formres1), "textq1c")->text(), QStringLiteral("0,402"));
    }

    // The single-pass results as the core's pas10 writes them.
    void singlePassResult()
    {
        CalcState state;
        // The width and the thickness differ, so the text that appears shows which of them a
        // variant reports.
        state.amplada = 3;
        state.Ra = 0.8;
        state.gruix = 1.25;
        state.fsmax = 0.05;
        {
            ScreenSet &screens = set(kGrooving);
            Planner(state, kGrooving, screens).pas10();
            QWidget *w = screens.window(Screen::rescil1);
            QVERIFY(w->isVisible());
            // Grooving reports the tool width 3 with two decimals, while the feed beside it has
            // five.
            QCOMPARE(child<QLabel>(w, "rescil1pas")->text(), QStringLiteral("3,00"));
            QCOMPARE(child<QLabel>(w, "rescil1ava")->text(), QStringLiteral("0,08000"));
            QVERIFY(m_main->isVisible());
        }
        ScreenSet &screens = set(kFacing);
        // Set again so that the facing run starts from 0.05 whatever the grooving run left in the
        // shared state.
        state.fsmax = 0.05;
        Planner(state, kFacing, screens).pas10();
        QWidget *w = screens.window(Screen::rescil1);
        QVERIFY(w->isVisible());
        // Facing reports the thickness 1.25 as a depth with five decimals, and its feed equals
        // fsmax.
        QCOMPARE(child<QLabel>(w, "rescil1pas")->text(), QStringLiteral("1,25000"));
        QCOMPARE(child<QLabel>(w, "rescil1ava")->text(), QStringLiteral("0,05000"));
    }

    // The diagnostic display procedure as the core issues it, at every position it uses.
    void diagnosticProcedure_data()
    {
        QTest::addColumn<QString>("variant");
        QTest::addColumn<Diagnostic>("diagnostic");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("top");
        // Seven displays for each variant make 14 rows.
        for (const char *v : {"grooving", "facing"})
            for (const Displayed &r : kDisplayed)
                QTest::addRow("%s %s %s", v, diagnosticName(r.d), r.why)
                    << QString::fromLatin1(v) << r.d << r.left << r.top;
    }

    void diagnosticProcedure()
    {
        QFETCH(QString, variant);
        QFETCH(Diagnostic, diagnostic);
        QFETCH(int, left);
        QFETCH(int, top);
        const Variant &v = variantNamed(variant);
        ScreenSet &screens = set(v);
        CalcState state;
        Planner planner(state, v, screens);
        showQ1c(planner, state); // an earlier diagnosis with the asmax row must not leak into this one
        planner.showDiagnostic(diagnostic, left, top);

        QWidget *w = screens.window(Screen::Formres1);
        QVERIFY(w->isVisible());
        // The error screen opens beside the main window and does not replace it.
        QVERIFY(m_main->isVisible());
        const char *name = diagnosticName(diagnostic);
        // Checks all ten controls and not just the requested one: exactly one may be visible. The
        // string_view compares the characters; two plain pointers would compare addresses.
        for (const char *c : kDiagnosticControls)
            QCOMPARE(child(w, c)->isVisible(), std::string_view(c) == name);
        QWidget *shown = child(w, name);
        QCOMPARE(shown->pos(), QPoint(px(left), px(top)));
        // The procedure moves a text but must not resize it, so the expected size comes from the
        // layout table and the expected position from the call.
        const ErrorElement *design = nullptr;
        for (const ErrorElement &e : errorLayout())
            if (std::string_view(e.name) == name)
                design = &e;
        QCOMPARE(shown->size(), rect(facingDesign(v) ? design->facing : design->grooving).size());
    }

    void q1cShowsTheAsmaxRow_data()
    {
        QTest::addColumn<QString>("variant");
        QTest::newRow("grooving") << "grooving";
        QTest::newRow("facing") << "facing";
    }

    void q1cShowsTheAsmaxRow()
    {
        QFETCH(QString, variant);
        const Variant &v = variantNamed(variant);
        ScreenSet &screens = set(v);
        CalcState state;
        Planner planner(state, v, screens);
        // An ordinary diagnosis first, so that the test also proves q1a is hidden when q1c takes
        // over.
        planner.showDiagnostic(Diagnostic::q1a, 2205, 3150);
        showQ1c(planner, state);

        QWidget *w = screens.window(Screen::Formres1);
        QVERIFY(w->isVisible());
        for (const char *c : kDiagnosticControls) {
            const std::string_view n(c);
            // q1c is the one diagnosis that shows four controls: the text, the name asmax, its
            // value and its unit.
            const bool expected = n == "q1c" || n == "textq1c" || n == "label1q1c" || n == "Label2q1c";
            QVERIFY2(child(w, c)->isVisible() == expected, c);
        }
        // The 0.4 set by showQ1c() appears with three decimals and a comma.
        QCOMPARE(child<QLineEdit>(w, "textq1c")->text(), QStringLiteral("0,400"));
        QCOMPARE(child(w, "q1c")->geometry(), twips(2205, 1680, 7470, 3165));
        QCOMPARE(child(w, "textq1c")->geometry(), twips(5355, 5040, 1485, 435));
        QCOMPARE(child(w, "label1q1c")->geometry(), twips(6825, 5040, 645, 435));
        // The core places this label at 4403, seven twips to the left of its design position 4410,
        // so the design row cannot serve as the expected value here.
        QCOMPARE(child(w, "Label2q1c")->geometry(), twips(4403, 5040, 960, 435));

        // A following diagnosis hides the row again.
        planner.showDiagnostic(Diagnostic::q1e, 2205, 2100);
        for (const char *c : kDiagnosticControls)
            QVERIFY2(child(w, c)->isVisible() == (std::string_view(c) == "q1e"), c);
        // The later diagnosis reuses the window; a new one would have left the old one open on the
        // screen.
        QCOMPARE(screens.window(Screen::Formres1), w);
    }

    void diagnosticTextsAreVerbatim_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        // The texts are compared in full, odd spacing included: "El  gruix" in Q1d has two spaces,
        // and lines that look blank consist of spaces. The second argument of line() is the number
        // of spaces that end the line.
        QTest::newRow("q1a") << "q1a"
                             << line("Les restriccions imposades per la peça (rugositat superficial) són", 1) +
                                    line("excessivament exigents en relació als mitjans dels que es disposa.", 0) +
                                    line("En cas que sigui inviable augmentar la rugositat superficial admissible", 0) +
                                    line("s'haurà de buscar una màquina amb suficients prestacions com per fer", 0) +
                                    line("viable una disminució de les cotes inferiors globals, aamin i famin.", 0);
        QTest::newRow("Q1d") << "Q1d"
                             << line("La maquinària utilitzada i les limitacions tecnològiques no", 1) +
                                    line("permeten la realització d'un mecanitzat d'aquestes", 1) +
                                    line("característiques. El  gruix a mecanitzar és inferior a aamin.", 1) +
                                    line("", 76) +
                                    line("La única opció és recòrrer a una maquinària que imposi una", 1) +
                                    line("profunditat de passada mínima inferior.", 0);
        QTest::newRow("q1e") << "q1e"
                             << line("Les condicions en les que es du a terme el present mecanitzat surten del", 1) +
                                    line("marc de treball de l'estratègia d'optimització aplicada en el programa.", 2) +
                                    line("", 33) +
                                    line("El programa arriba a la conclusió que per tal d'optimitzar el procés de", 1) +
                                    line("mecanitzat la profunditat de passada de la passada de semiacabat ha de", 1) +
                                    line("ser inferior a la profunditat de passada mínima (aamin).", 32) +
                                    line("", 66) +
                                    line("Donat que aquesta configuració no és viable no s'assolirà el nivell", 1) +
                                    line("d'optimització que persegueix el programa i caldrà aplicar altres", 1) +
                                    line("metodologies.", 1);
    }

    void diagnosticTextsAreVerbatim()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(QString::fromUtf8(diagnosticText(name.toStdString())), expected);
    }

    // Line counts and trailing spaces of every text, line by line.
    void diagnosticTextShapes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QList<int>>("trailing");
        // One number per line, so the length of the list is also the number of lines: five for
        // q1a, eleven for q1b. q1e and q1f have the same shape except for their sixth line, with
        // 32 spaces against 24.
        QTest::newRow("q1a") << "q1a" << QList<int>{1, 0, 0, 0, 0};
        QTest::newRow("q1b") << "q1b" << QList<int>{1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 0};
        QTest::newRow("q1c") << "q1c" << QList<int>{1, 0, 1, 1, 1, 1, 0, 1, 1, 1, 0};
        QTest::newRow("Q1d") << "Q1d" << QList<int>{1, 1, 1, 76, 1, 0};
        QTest::newRow("q1e") << "q1e" << QList<int>{1, 2, 33, 1, 1, 32, 66, 1, 1, 1};
        QTest::newRow("q1f") << "q1f" << QList<int>{1, 2, 33, 1, 1, 24, 66, 1, 1, 1};
        QTest::newRow("q1g") << "q1g" << QList<int>{1, 1, 0, 1, 1, 1, 0, 1, 1, 0};
    }

    void diagnosticTextShapes()
    {
        QFETCH(QString, name);
        QFETCH(QList<int>, trailing);
        const QString text = QString::fromUtf8(diagnosticText(name.toStdString()));
        QVERIFY(text.endsWith(QStringLiteral("\r\n")));
        QStringList lines = text.split(QStringLiteral("\r\n"));
        // The text ends with CR LF, so the split leaves an empty piece at the end. It is no line
        // of its own and is taken off before counting.
        QVERIFY(lines.takeLast().isEmpty());
        QCOMPARE(lines.size(), trailing.size());
        // As many LF and CR characters as lines means that none stands alone outside a CR LF pair.
        QCOMPARE(text.count(QLatin1Char('\n')), trailing.size());
        QCOMPARE(text.count(QLatin1Char('\r')), trailing.size());
        for (int i = 0; i < lines.size(); ++i) {
            const QString &l = lines[i];
            int spaces = 0;
            // The length check stops the count at the start of a line made of spaces only, such as
            // the 76 in Q1d.
            while (spaces < l.size() && l[l.size() - 1 - spaces] == QLatin1Char(' '))
                ++spaces;
            // Reports the line counting from one, as a reader of the text would.
            QVERIFY2(spaces == trailing[i], qPrintable(QStringLiteral("line %1").arg(i + 1)));
        }
        // The double space after "El" belongs to the stored text and must survive any tidying of
        // it.
        if (name == QLatin1String("q1f"))
            QVERIFY(lines[3].startsWith(QStringLiteral("El  programa")));
    }

    // Each CR LF is one line break on the screen; no stray character shows and every space stays.
    void diagnosticTextsShowTheirLines()
    {
        ScreenSet &screens = set(kFacing);
        screens.showScreen(Screen::Formres1);
        QWidget *w = screens.window(Screen::Formres1);
        for (const char *name : kDiagnosticNames) {
            auto *field = child<QTextEdit>(w, name);
            const QString stored = QString::fromUtf8(diagnosticText(name));
            QStringList lines = stored.split(QStringLiteral("\r\n"));
            QTextDocument *doc = field->document();
            // A QTextDocument holds one block per paragraph. Had CR and LF each made a break,
            // there would be about twice as many blocks as lines.
            QCOMPARE(doc->blockCount(), lines.size()); // the final CR LF leaves an empty last line
            int i = 0;
            for (QTextBlock b = doc->begin(); b.isValid(); b = b.next(), ++i) {
                QCOMPARE(b.text(), lines[i]);
                QVERIFY(!b.text().contains(QLatin1Char('\r')));
                QVERIFY(!b.text().contains(QChar::ParagraphSeparator));
            }
            // The widget gives back its line breaks as a bare LF, so the stored text is converted
            // before the comparison.
            QCOMPARE(field->toPlainText(), QString(stored).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        }
    }

    // Every line of every text stays one line on the screen and the whole text fits its field, which
    // has no scroll bars: nothing is cut off at the bottom.
    void diagnosticTextsFitTheirFields_data()
    {
        QTest::addColumn<QString>("variant");
        QTest::newRow("grooving") << "grooving";
        QTest::newRow("facing") << "facing";
    }

    void diagnosticTextsFitTheirFields()
    {
        QFETCH(QString, variant);
        ScreenSet &screens = set(variantNamed(variant));
        screens.showScreen(Screen::Formres1);
        QWidget *w = screens.window(Screen::Formres1);
        for (const char *name : kDiagnosticNames) {
            // Only one text is shown at a time, and it is hidden again at the end of the pass, so
            // that each is drawn without another lying over it.
            screens.setControlVisible(Screen::Formres1, name, true);
            auto *field = child<QTextEdit>(w, name);
            (void)w->grab(); // lays the texts out
            // A block with more than one layout line has been wrapped, which would push the rest
            // of the text down.
            for (QTextBlock b = field->document()->begin(); b.isValid(); b = b.next())
                QVERIFY2(b.layout()->lineCount() == 1, qPrintable(QStringLiteral("%1: %2").arg(name, b.text())));
            // The last block is the empty one after the final CR LF, so the block before it holds
            // the last words. Its cursor must end above the lower edge of the viewport.
            const QTextCursor lastLine(field->document()->lastBlock().previous());
            QVERIFY2(field->cursorRect(lastLine).bottom() < field->viewport()->height(), name);
            screens.setControlVisible(Screen::Formres1, name, false);
        }
    }

    void returnButtonGoesBackToTheMainScreen_data()
    {
        QTest::addColumn<Screen>("screen");
        for (Screen s : kAllScreens)
            QTest::addRow("%s", screenName(s)) << s;
    }

    void returnButtonGoesBackToTheMainScreen()
    {
        QFETCH(Screen, screen);
        ScreenSet &screens = set(kGrooving);
        screens.showScreen(screen);
        QWidget *w = screens.window(screen);
        QVERIFY(w->isVisible());
        m_main->hide(); // to see that the return shows it
        // The label only serves to show that its text survives hiding and showing; each screen
        // needs one that exists there.
        auto *title = child<QWidget>(w, screen == Screen::Formres1 ? "Label2q1c" : "Label1");
        const QString before = qobject_cast<QLabel *>(title)->text();
        QTest::mouseClick(child<QPushButton>(w, "Command1"), Qt::LeftButton);
        QVERIFY(!w->isVisible());
        QVERIFY(m_main->isVisible());
        // Returning hides the window without destroying it, so the set still hands out the same
        // one.
        QCOMPARE(screens.window(screen), w);
        QCOMPARE(qobject_cast<QLabel *>(title)->text(), before);
        screens.showScreen(screen);
        QVERIFY(w->isVisible());
    }

    void frameCloseDoesWhatTheReturnButtonDoes()
    {
        ScreenSet &screens = set(kFacing);
        screens.writeCaption(Screen::rescil2, "rescil2pas1", "0,50000");
        screens.showScreen(Screen::rescil2);
        QWidget *w = screens.window(Screen::rescil2);
        // A QPointer becomes null when its widget is deleted, so it shows that closing merely
        // hides the window.
        QPointer<QWidget> alive(w);
        m_main->hide();
        // True means that the close event was accepted. The window also has to bring the main
        // window back, as the button does.
        QVERIFY(w->close());
        QVERIFY(alive);
        QVERIFY(!w->isVisible());
        QVERIFY(m_main->isVisible());
        QCOMPARE(child<QLabel>(w, "rescil2pas1")->text(), QStringLiteral("0,50000"));

        // The close the window system sends (the frame's close control, or the application quitting)
        // is accepted too, so it never keeps the program from ending.
        screens.showScreen(Screen::rescil2);
        // The native window exists once the widget has been shown; the next line needs it to send
        // a close by the window system's route.
        QVERIFY(w->windowHandle());
        QVERIFY(w->windowHandle()->close());
        QVERIFY(!w->isVisible());
        QVERIFY(m_main->isVisible());
    }

    void twoScreensInARowStayOpen()
    {
        ScreenSet &screens = set(kGrooving);
        screens.showScreen(Screen::rescil2);
        screens.showScreen(Screen::Formres1);
        // Showing a second screen must not close the first: the core may show a result and then a
        // diagnosis, and each is dismissed by its own button.
        QVERIFY(screens.window(Screen::rescil2)->isVisible());
        QVERIFY(screens.window(Screen::Formres1)->isVisible());
        QVERIFY(m_main->isVisible());
        QTest::mouseClick(child<QPushButton>(screens.window(Screen::Formres1), "Command1"), Qt::LeftButton);
        QVERIFY(screens.window(Screen::rescil2)->isVisible());
        QVERIFY(!screens.window(Screen::Formres1)->isVisible());
    }

    void firstShowingPlacesTheWindow_data()
    {
        QTest::addColumn<QString>("variant");
        QTest::addColumn<Screen>("screen");
        QTest::addColumn<bool>("centred");
        QTest::addColumn<QPoint>("topLeft");
        // In a centred row the point is a mere filler, which the test does not read.
        for (Screen s : kAllScreens)
            QTest::addRow("grooving %s", screenName(s)) << "grooving" << s << true << QPoint();
        // Two facing screens open at a fixed place instead: rescil1 and Formres1, with the same
        // left edge and different tops.
        QTest::newRow("facing rescil1") << "facing" << Screen::rescil1 << false << QPoint(px(1575), px(1425));
        QTest::newRow("facing rescil2") << "facing" << Screen::rescil2 << true << QPoint();
        QTest::newRow("facing rescil41") << "facing" << Screen::rescil41 << true << QPoint();
        QTest::newRow("facing rescil3") << "facing" << Screen::rescil3 << true << QPoint();
        QTest::newRow("facing Formres1") << "facing" << Screen::Formres1 << false << QPoint(px(1575), px(1185));
    }

    void firstShowingPlacesTheWindow()
    {
        QFETCH(QString, variant);
        QFETCH(Screen, screen);
        QFETCH(bool, centred);
        QFETCH(QPoint, topLeft);
        ScreenSet &screens = set(variantNamed(variant));
        screens.showScreen(screen);
        QWidget *w = screens.window(screen);
        if (centred) {
            // Centred within the size of the window frame, which the centring does not count.
            const QRect area = w->screen()->geometry();
            const QPoint offset = w->geometry().center() - area.center();
            // What the frame adds to the window. Half of it, plus one pixel for rounding, is the
            // permitted distance from the centre: a frame that adds 30 pixels in height allows 16.
            const QSize frame = w->frameGeometry().size() - w->size();
            QVERIFY2(qAbs(offset.x()) <= frame.width() / 2 + 1 && qAbs(offset.y()) <= frame.height() / 2 + 1,
                     qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
        } else {
            // geometry() leaves out the frame, so the fixed position is that of the window's
            // contents.
            QCOMPARE(w->geometry().topLeft(), topLeft);
        }
        // Later showings leave the window where it is.
        w->move(w->pos() + QPoint(30, 20));
        // Read back rather than calculated, because a window manager may adjust a requested
        // position.
        const QPoint moved = w->pos();
        QTest::mouseClick(child<QPushButton>(w, "Command1"), Qt::LeftButton);
        screens.showScreen(screen);
        QCOMPARE(w->pos(), moved);
    }

    // Pictures for a person to compare with the layout tables: TORNEIG_GRAB_DIR=/tmp/screens.
    void grabWindows()
    {
        const QString dir = qEnvironmentVariable("TORNEIG_GRAB_DIR");
        // An ordinary test run skips this slot and writes no files.
        if (dir.isEmpty())
            QSKIP("set TORNEIG_GRAB_DIR to write the pictures");
        QDir().mkpath(dir);
        for (const char *v : {"grooving", "facing"}) {
            ScreenSet &screens = set(variantNamed(QString::fromLatin1(v)));
            for (Screen s : kAllScreens) {
                screens.showScreen(s);
                QWidget *w = screens.window(s);
                // The error screen looks different for each diagnosis, so it gets eight pictures:
                // q1c with its row, then the seven entries of kDisplayed.
                if (s == Screen::Formres1) {
                    CalcState state;
                    Planner planner(state, variantNamed(QString::fromLatin1(v)), screens);
                    showQ1c(planner, state);
                    QVERIFY(w->grab().save(QStringLiteral("%1/%2-Formres1-q1c.png").arg(dir, v)));
                    for (const Displayed &d : kDisplayed) {
                        planner.showDiagnostic(d.d, d.left, d.top);
                        // The position is part of the file name because q1b occurs twice. Without
                        // it the picture at 2715 would overwrite the one at 2115.
                        QVERIFY(w->grab().save(QStringLiteral("%1/%2-Formres1-%3-%4-%5.png")
                                                   .arg(dir, v, diagnosticName(d.d))
                                                   .arg(d.left)
                                                   .arg(d.top)));
                    }
                    // Skips the plain picture below, which is for the four result screens.
                    continue;
                }
                QVERIFY(w->grab().save(QStringLiteral("%1/%2-%3.png").arg(dir, v, screenName(s))));
            }
        }
    }
};

QTEST_MAIN(ScreensTest)
#include "screens_test.moc"
