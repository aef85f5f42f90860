#include "sheet_fixture.h"
#include "sheet_model.h"
#include "notation.h"
#include "test_paths.h"

#include <QFile>
#include <QGuiApplication>
#include <QDirIterator>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <QtTest>

using namespace torn;
using torn::testing::sheetJob;
using torn::testing::workedExample;

namespace {

QString readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The golden files are rewritten, instead of compared, when SHEET_GOLDEN_WRITE is set: after a
// deliberate change of the sheet, the diff of the data folder is what a reviewer reads.
void compareGolden(const QString &actual, const QString &name)
{
    const QString path = QString::fromUtf8(torn::testing::sheetTestData) + QLatin1Char('/') + name;
    if (qEnvironmentVariableIsSet("SHEET_GOLDEN_WRITE")) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(actual.toUtf8());
        return;
    }
    const QString expected = readFile(path);
    QVERIFY2(!expected.isEmpty(), qPrintable(path + " is missing"));
    if (actual != expected) {
        const QStringList a = actual.split('\n'), e = expected.split('\n');
        for (qsizetype i = 0; i < std::max(a.size(), e.size()); ++i)
            if (a.value(i) != e.value(i))
                QFAIL(qPrintable(QStringLiteral("%1, line %2:\n  expected: %3\n  actual:   %4")
                                     .arg(name)
                                     .arg(i + 1)
                                     .arg(e.value(i), a.value(i))));
    }
}

} // namespace

class SheetTest : public QObject {
    Q_OBJECT
private slots:
    // First: libcups reads CUPS_SERVER once, at the first use of a printer in the process.
    void printsThroughACupsPdfQueue();
    void workedExampleText();
    void verdictNamesWhatGoverns();
    void tableIsTheScreensRowsTabSeparated();
    void pdfHoldsEveryInputAndCaption_data();
    void pdfHoldsEveryInputAndCaption();
    void inputsSayHowTheyWereSet_data();
    void inputsSayHowTheyWereSet();
    void derivedInputsShowTheirDialog();
    void drawingUsesWhatTheCalculationRead();
    void boundsRowsAndWarningsComeFromTheRecord();
    void textWritesNoControlCharacterAndCutsLongTexts();
    void numbersKeepOneNotation_data();
    void numbersKeepOneNotation();
    void unsavedChangesAreNamed();
    void everyBlockIsPrintedWhole_data();
    void everyBlockIsPrintedWhole();
    void longInvalidTextStaysInItsCell();
    void namesEachGroupsLibraryEntry_data();
    void namesEachGroupsLibraryEntry();
    void libraryEntriesFitTheirColumnsAndThePage();
};

void SheetTest::workedExampleText()
{
    compareGolden(sheet::sheetText(sheetJob(workedExample())), QStringLiteral("worked_example.txt"));
}

void SheetTest::tableIsTheScreensRowsTabSeparated()
{
    const sheet::SheetJob job = sheetJob(workedExample());
    const QStringList lines = sheet::sheetTable(job).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 6);
    QCOMPARE(lines[0], QStringLiteral("Núm.\tPassada\tNombre\tProfunditat (mm)\tAvanç (mm/rev)\tProfunditat fixada per\t"
                                      "Avanç fixat per\tNombre fixat per"));
    // Depths and feeds exactly as the result screen's captions.
    const QStringList controls{"rescil3pas0", "rescil3pas1", "rescil3pas2", "rescil3pas3", "rescil3pas4"};
    for (int i = 0; i < 5; ++i) {
        const QStringList cells = lines[i + 1].split('\t');
        QCOMPARE(cells.size(), 8);
        // Every row says why it has its count: the first passes by their reason, the others as always one.
        QVERIFY2(!cells[7].isEmpty(), qPrintable(lines[i + 1]));
        QCOMPARE(cells[0], QString::number(i));
        QCOMPARE(cells[3], QString::fromStdString(job.record.caption(controls[i].toStdString())->text));
    }
    QCOMPARE(lines[2].section('\t', 1, 4), QStringLiteral("Primera passada\t1\t5,00000\t0,30000"));
    QCOMPARE(lines[2].section('\t', 7), QStringLiteral("passades d'adesb 5 mm que caben en 7,09819 mm"));
    QCOMPARE(lines[1].section('\t', 7), QStringLiteral("una sola entrada: el pla sempre en fa una"));
    QCOMPARE(lines[5].section('\t', 7), QStringLiteral("una sola passada: el pla sempre en fa una d'aquesta fila"));
}

// pdftotext's reading of a PDF, with its layout kept and the spaces of a line squeezed to one.
QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput()).replace(QRegularExpression(QStringLiteral("[ \\t]+")),
                                                                QStringLiteral(" "));
}

int pdfPages(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished(30000);
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The share of dark pixels of a PDF's first page, rendered in grey at a low resolution.
double inkOf(const QString &pdf)
{
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("page"));
    QProcess render;
    render.setStandardErrorFile(QProcess::nullDevice()); // the printed glyphs draw warnings, not faults
    // The printed page's glyphs are shapes and the written page's are fonts: anti-aliased, a font's small
    // text greys below the threshold where a shape's stays dark, so both are rasterised alike, without it.
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-gray"), QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-aa"),
                  QStringLiteral("no"), QStringLiteral("-aaVector"), QStringLiteral("no"), QStringLiteral("-singlefile"),
                  pdf, base});
    if (!render.waitForFinished(30000) || render.exitCode() != 0)
        return -1;
    const QImage page(base + QStringLiteral(".pgm"));
    if (page.isNull())
        return -1;
    qsizetype dark = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            dark += qGray(page.pixel(x, y)) < 160;
    return double(dark) / double(page.width() * page.height());
}

// Where the PDFs of a run go: a temporary folder, or SHEET_KEEP_PDF to look at them afterwards.
QString pdfPath(QTemporaryDir &dir, const QString &name)
{
    const QString keep = qEnvironmentVariable("SHEET_KEEP_PDF");
    return (keep.isEmpty() ? dir.path() : keep) + QLatin1Char('/') + name;
}

void SheetTest::pdfHoldsEveryInputAndCaption_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariantMap>("overrides");
    QTest::addColumn<QString>("clamping");
    QTest::newRow("worked example, four kinds of passes") << "rescil3" << QVariantMap{} << "";
    QTest::newRow("several first passes, double clamping")
        << "rescil41" << QVariantMap{{"x21", "25"}, {"x9", "0,5"}} << "doble";
    QTest::newRow("tool as wide as the groove: one entry") << "rescil1" << QVariantMap{{"x22", "3"}} << "";
    QTest::newRow("diagnostic") << "diagnostic" << QVariantMap{{"x2", "6"}} << "";
    QTest::newRow("message") << "message" << QVariantMap{{"x14", "abc"}} << "";
    // planor: the thickness instead of the groove, the inertia in x21, no clamping.
    QTest::newRow("facing, faced end") << "planor" << QVariantMap{{"x20", "12"}, {"x21", "1000"}, {"x23", ""}} << "";
}

void SheetTest::pdfHoldsEveryInputAndCaption()
{
    QFETCH(QString, name);
    QFETCH(QVariantMap, overrides);
    QFETCH(QString, clamping);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    JobTexts texts = workedExample();
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        texts.fields[it.key().toStdString()] = it.value().toString().toStdString();
    texts.clamping = clamping.toStdString();
    const bool facing = name == QStringLiteral("planor");
    if (facing)
        texts.fields.erase("x23");
    const ProgramInfo &program = facing ? torn::testing::kFacingProgram : torn::testing::kGroovingProgram;
    const sheet::SheetJob job = sheetJob(texts, QStringLiteral("ranura.sulcam"), program);

    QTemporaryDir dir;
    const QString pdf = pdfPath(dir, name + QStringLiteral(".pdf"));
    QString error;
    QVERIFY2(sheet::writeSheetsPdf(pdf, {job}, &error), qPrintable(error));
    QCOMPARE(pdfPages(pdf), 1);
    const QString text = pdfText(pdf);
    QVERIFY(!text.isEmpty());

    auto holds = [&](const QString &needle) {
        QVERIFY2(text.contains(needle), qPrintable(QStringLiteral("the PDF lacks \"%1\"").arg(needle)));
    };
    holds(QStringLiteral("ranura.sulcam"));
    holds(QStringLiteral("05/03/2024 09:07"));
    for (const FieldInfo &f : program.fields) {
        const auto t = texts.fields.find(f.name);
        const std::string value = t == texts.fields.end() ? f.startup : t->second;
        holds(QString::fromUtf8(f.symbol));
        // A restriction dialog's no-bound value reads as such; every other number in the program's notation.
        const std::optional<double> read = R(value);
        if (read && !facing && f.group != FieldGroup::Part && (*read == kNoUpperBound || *read == kNoLowerBound))
            holds(QStringLiteral("sense límit"));
        else if (const Entry e = entryRule(value, EntryMode::Required); e.kind == Entry::Accepted)
            holds(QString::fromStdString(W(e.value)));
        else if (!value.empty())
            holds(QString::fromStdString(value));
    }
    if (program.hasClamping)
        holds(clamping == QStringLiteral("doble") ? QStringLiteral("Doble") : QStringLiteral("Simple"));
    const PlanRecord &r = job.record;
    for (const CaptionRecord &c : r.captions)
        if (!c.control.starts_with("q1") && !c.control.starts_with("Q1"))
            holds(QString::fromStdString(c.text));
    if (r.outcome == Outcome::diagnostic) {
        QVERIFY(!r.diagnostic.empty());
        holds(QStringLiteral("DIAGNÒSTIC ") + QString::fromStdString(r.diagnostic));
    }
    if (r.outcome == Outcome::message)
        holds(QString::fromStdString(r.message).split('\n').first().simplified().left(30));
    if (r.outcome == Outcome::plan)
        holds(QStringLiteral("Escala "));
}

// As a person's print goes: a QPrinter naming a CUPS queue, the job through cupsd, its filters and the
// cups-pdf backend, and the PDF it writes. A private cupsd on a loopback port serves the queue.
void SheetTest::printsThroughACupsPdfQueue()
{
    // SHEET_CUPS_DIR keeps the server's configuration and logs where a failure can be read.
    QTemporaryDir dir;
    const QString root = qEnvironmentVariableIsSet("SHEET_CUPS_DIR") ? qEnvironmentVariable("SHEET_CUPS_DIR")
                                                                     : dir.filePath(QStringLiteral("cups"));
    // The filters run as the lp user, who must reach the spool: a temporary folder is private at first.
    QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) | QFile::ExeGroup | QFile::ExeOther);
    QProcess start;
    start.start(QStringLiteral("bash"), {QString::fromUtf8(torn::testing::cupsPdfScript), QStringLiteral("start"), root});
    QVERIFY(start.waitForFinished(60000));
    const QString why = QString::fromUtf8(start.readAllStandardError()).trimmed();
    if (start.exitCode() == 77)
        QSKIP(qPrintable(QStringLiteral("no private CUPS server with a PDF printer here: ") + why));
    QVERIFY2(start.exitCode() == 0, qPrintable(why));
    auto stop = qScopeGuard([&] {
        QProcess::execute(QStringLiteral("bash"), {QString::fromUtf8(torn::testing::cupsPdfScript), QStringLiteral("stop"), root});
    });
    QMap<QString, QString> server;
    for (const QString &line : QString::fromUtf8(start.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
        server[line.section('=', 0, 0)] = line.section('=', 1);
    qputenv("CUPS_SERVER", server.value(QStringLiteral("CUPS_SERVER")).toUtf8());

    const sheet::SheetJob job = sheetJob(workedExample());
    // cups-pdf names its file after the job's title; digits keep the name as it is.
    const QString title = QStringLiteral("fulldepla%1").arg(QDateTime::currentMSecsSinceEpoch());
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(server.value(QStringLiteral("PRINTER")));
    QVERIFY2(printer.isValid(), "Qt does not see the queue");
    QCOMPARE(printer.outputFormat(), QPrinter::NativeFormat);
    printer.setDocName(title);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(12, 12, 12, 12),
                                      QPageLayout::Millimeter));
    QPainter painter;
    QVERIFY(painter.begin(&printer));
    sheet::paintSheet(painter, printer, job);
    QVERIFY(painter.end());

    QString arrived;
    const QString out = server.value(QStringLiteral("OUT"));
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            QDirIterator it(out, {title + QStringLiteral("*.pdf")}, QDir::Files);
            if (it.hasNext())
                arrived = it.next();
            return !arrived.isEmpty();
        }(),
        30000);
    auto removeArrived = qScopeGuard([&] { QFile::remove(arrived); });
    QTRY_COMPARE_WITH_TIMEOUT(pdfPages(arrived), 1, 20000);
    // The PDF printer's filters redraw the text as glyph shapes that pdftotext cannot read, so the page is
    // compared by its ink with the same sheet written directly: a blank or cut page differs at once.
    const QString direct = dir.filePath(QStringLiteral("direct.pdf"));
    QVERIFY(sheet::writeSheetsPdf(direct, {job}, nullptr));
    const double printed = inkOf(arrived), written = inkOf(direct);
    QVERIFY2(written > 0.01, qPrintable(QString::number(written)));
    QVERIFY2(printed > 0.8 * written && printed < 1.25 * written,
             qPrintable(QStringLiteral("ink printed %1, written %2").arg(printed).arg(written)));
}

namespace {

const sheet::detail::InputLine *inputLine(const sheet::detail::Model &m, const QString &symbol)
{
    for (const auto &g : m.inputs)
        for (const auto &l : g.lines)
            if (l.symbol == symbol)
                return &l;
    return nullptr;
}

using Dialogs = std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>>;

} // namespace

void SheetTest::inputsSayHowTheyWereSet_data()
{
    QTest::addColumn<bool>("facing");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");  // the main screen's text; "-" leaves the field out of the job
    QTest::addColumn<bool>("dialogEmpty"); // the restriction dialog's own field: left empty, or typed
    QTest::addColumn<bool>("withDialog");  // whether the job keeps the dialog's texts at all
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("value");
    // sulcam's dialogs write 100000 / 1E-10 for an empty field: that is no bound, not a typed value.
    QTest::newRow("no-bound upper, dialog kept") << false << "x1" << "100000" << true << true << "sense límit" << "—";
    QTest::newRow("no-bound lower, dialog kept") << false << "x4" << "1E-10" << true << true << "sense límit" << "—";
    QTest::newRow("no-bound, older job without the dialog") << false << "x3" << "100000" << false << false
                                                            << "sense límit" << "—";
    // The same number typed in the dialog is a bound the person chose.
    QTest::newRow("100000 typed in the dialog") << false << "x1" << "100000" << false << true << "introduït"
                                                << "100000";
    // A restriction field holds what its dialog wrote, and is read with the full stop as a grouping mark:
    // the sheet shows the 25 the calculation used, not the text.
    QTest::newRow("restriction with a full stop") << false << "x2" << "0.25" << false << true << "introduït" << "25";
    QTest::newRow("main-screen field with a full stop") << false << "x22" << "20.5" << false << false << "introduït"
                                                        << "20,5";
    // planor's dialogs leave an empty field empty; a 100000 there was typed.
    QTest::newRow("planor: 100000 is typed") << true << "x1" << "100000" << false << false << "introduït"
                                             << "100000";
    QTest::newRow("planor: empty dialog field") << true << "x1" << "" << true << true << "sense límit" << "—";
    QTest::newRow("restriction never set") << false << "x5" << "-" << false << false << "inicial" << "—";
    // Start-up texts are written with a full stop; the sheet writes them as the program does.
    QTest::newRow("start-up deflection") << false << "x15" << "-" << false << false << "inicial" << "0,016";
    QTest::newRow("start-up roughness") << true << "x17" << "-" << false << false << "inicial" << "0,8";
    QTest::newRow("typed part value") << false << "x19" << "30,5" << false << false << "introduït" << "30,5";
    // CÀLCUL rewrites "0.016" as "0,016": the same start-up value, whatever its notation.
    QTest::newRow("start-up deflection as CÀLCUL rewrites it") << false << "x15" << "0,016" << false << false
                                                               << "inicial" << "0,016";
    QTest::newRow("start-up roughness with a trailing zero") << true << "x17" << "0,80" << false << false << "inicial"
                                                             << "0,8";
    QTest::newRow("a value next to the start-up one") << false << "x18" << "0,11" << false << false << "introduït"
                                                      << "0,11";
    QTest::newRow("start-up number spelt as a text it is not") << false << "x16" << "210000x" << false << false
                                                               << "introduït" << "210000x";
}

void SheetTest::inputsSayHowTheyWereSet()
{
    QFETCH(bool, facing);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(bool, dialogEmpty);
    QFETCH(bool, withDialog);
    QFETCH(QString, setting);
    QFETCH(QString, value);
    const ProgramInfo &program = facing ? torn::testing::kFacingProgram : torn::testing::kGroovingProgram;
    JobTexts texts = workedExample();
    if (facing)
        texts.fields = {{"x2", "0,2"}, {"x4", "0,01"}, {"x8", "5"}, {"x9", "0,3"}, {"x20", "12"}, {"x21", "1000"}};
    const FieldInfo *f = program.field(field.toStdString());
    QVERIFY(f);
    if (text == QStringLiteral("-"))
        texts.fields.erase(f->name);
    else
        texts.fields[f->name] = text.toStdString();
    if (withDialog) {
        // The dialog's row of this field: its place among the fields of its group.
        int row = 1;
        for (const FieldInfo &g : program.fields) {
            if (&g == f)
                break;
            row += g.group == f->group;
        }
        const char *dialog = f->group == FieldGroup::Tecnologiques ? "Tecnologiques"
                             : f->group == FieldGroup::Maquina     ? "Maquina"
                             : f->group == FieldGroup::Eina        ? "Eina"
                                                                   : "Altres";
        texts.dialogs[dialog]["Text" + std::to_string(row)] = dialogEmpty ? "" : text.toStdString();
    }
    const sheet::detail::Model m = sheet::detail::buildModel(sheetJob(texts, QStringLiteral("f"), program));
    const sheet::detail::InputLine *l = inputLine(m, QString::fromUtf8(f->symbol));
    QVERIFY(l);
    QCOMPARE(QString::fromUtf8(sheet::detail::settingName(l->setting)), setting);
    QCOMPARE(l->value, value);
}

void SheetTest::verdictNamesWhatGoverns()
{
    // Whatever row governs, the verdict names it and what set it, not always the first pass.
    struct Case {
        bool facing;
        std::map<std::string, std::string> fields;
        QStringList parts;
    };
    const Case cases[] = {
        {false, {{"x22", "3"}}, {"governa l'entrada d'eina: amplada de l'eina 3 mm"}},
        {true, {{"x20", "0,3"}}, {"governa la passada d'acabat: gruix a mecanitzar 0,3 mm"}},
        {false, {{"x21", "2"}}, {"governa la penúltima passada: ", "sobreespessor 0,19 mm"}},
        {false, {{"x18", "0,01"}}, {"governa la primera passada: ", "deflexió de desbast 0,01 mm"}},
    };
    for (const Case &c : cases) {
        JobTexts texts;
        for (const auto &[k, v] : c.facing ? torn::testing::facingWorkedTyped() : torn::testing::groovingWorkedTyped())
            texts.fields[k] = v;
        for (const auto &[k, v] : c.fields)
            texts.fields[k] = v;
        const sheet::detail::Model m = sheet::detail::buildModel(
            sheetJob(texts, QStringLiteral("f"), c.facing ? torn::testing::kFacingProgram : torn::testing::kGroovingProgram));
        for (const QString &part : c.parts)
            QVERIFY2(m.verdict.contains(part), qPrintable(m.verdict));
    }
}

void SheetTest::derivedInputsShowTheirDialog()
{
    JobTexts texts = workedExample();
    texts.dialogs["Inercia"] = {{"option", "Option2"}, {"Text2", "40"}, {"Text3", "30.5"}};
    QString text = sheet::sheetText(sheetJob(texts));
    QVERIFY2(text.contains(QStringLiteral("calculat")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("de: secció cilindre tubular, diàmetre exterior 40 mm, diàmetre interior 30,5 mm")),
             qPrintable(text));

    JobTexts planor{{{"x2", "0,2"}, {"x4", "0,01"}, {"x8", "5"}, {"x9", "0,3"}, {"x20", "2,5"}, {"x21", "1000"}}, {}, {}};
    planor.dialogs["Gruix1"] = {{"Text1", "52,5"}};
    planor.dialogs["Gruix2"] = {{"Text1", "50"}};
    text = sheet::sheetText(sheetJob(planor, QStringLiteral("cara.planor"), torn::testing::kFacingProgram));
    QVERIFY2(text.contains(QStringLiteral("de: longitud en brut 52,5 mm − longitud acabada 50 mm")), qPrintable(text));
    // Without the dialogs' texts the values are simply the job's.
    planor.dialogs.clear();
    text = sheet::sheetText(sheetJob(planor, QStringLiteral("cara.planor"), torn::testing::kFacingProgram));
    QVERIFY(!text.contains(QStringLiteral("de: ")));
    QVERIFY(!text.contains(QStringLiteral("calculat")));
}

void SheetTest::drawingUsesWhatTheCalculationRead()
{
    // The calculation reads "20.5" as 20,5 mm; a rule that dropped the full stop would draw 205 mm.
    struct Case {
        std::map<std::string, std::string> fields;
        double length, width;
    };
    const Case cases[] = {{{{"x22", "20.5"}}, 20.5, 3}, {{{"x20", "3.5"}, {"x22", "10.5"}}, 10.5, 3.5}};
    for (const Case &c : cases) {
        JobTexts texts = workedExample();
        for (const auto &[k, v] : c.fields)
            texts.fields[k] = v;
        const sheet::SheetJob job = sheetJob(texts);
        QCOMPARE(job.record.outcome, Outcome::plan);
        QCOMPARE(job.record.input("x22"), std::optional(c.length));
        const sheet::detail::Model m = sheet::detail::buildModel(job);
        QCOMPARE(m.grooveLength, std::optional(c.length));
        QCOMPARE(m.toolWidth, std::optional(c.width));
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            continue;
        QTemporaryDir dir;
        const QString pdf = pdfPath(dir, QStringLiteral("drawing-%1.pdf").arg(c.length));
        QVERIFY(sheet::writeSheetsPdf(pdf, {job}, nullptr));
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("Longitud de la ranura %1 mm").arg(sheet::detail::fixed(c.length, 5))),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("amplada %1 mm").arg(sheet::detail::fixed(c.width, 5))), qPrintable(text));
    }
}

void SheetTest::boundsRowsAndWarningsComeFromTheRecord()
{
    // A record made by hand: the sheet takes the rows and the warnings as they are, whatever the phrases say.
    sheet::SheetJob job = sheetJob(workedExample());
    PlanRecord &r = job.record;
    QVERIFY(r.bound("famax") && r.bound("famin"));
    for (BoundRecord &b : r.bounds)
        b.rows = b.name == "famax" ? std::vector<int>{1, 3} : b.name == "aamin" ? std::vector<int>{4} : std::vector<int>{};
    r.warnings = {"aumin no intervé en cap límit.", "La passada 4 és més fina que aumin."};
    const sheet::detail::Model m = sheet::detail::buildModel(job);
    for (const auto &b : m.bounds) {
        if (b.name == QStringLiteral("famax"))
            QCOMPARE(b.binds, QStringLiteral("1, 3"));
        else if (b.name == QStringLiteral("aamin"))
            QCOMPARE(b.binds, QStringLiteral("4"));
        else
            QVERIFY2(b.binds.isEmpty(), qPrintable(b.name)); // its source phrase may name a row's reason: no matter
        // One notation per number: the exponent the program writes, as in the phrase beside it.
        QVERIFY2(!b.value.contains('.'), qPrintable(b.value));
        if (b.name == QStringLiteral("famin")) {
            QCOMPARE(b.value, QStringLiteral("1E-06"));
            QVERIFY2(b.source.contains(b.value), qPrintable(b.source));
        }
    }
    const QString text = sheet::sheetText(job);
    const qsizetype avisos = text.indexOf(QStringLiteral("\nAVISOS\n"));
    QVERIFY2(avisos > 0, qPrintable(text));
    QVERIFY(text.indexOf(QStringLiteral("  - aumin no intervé en cap límit.\n"), avisos) > avisos);
    QVERIFY(text.indexOf(QStringLiteral("  - La passada 4 és més fina que aumin.\n"), avisos) > avisos);
    if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        QTemporaryDir dir;
        const QString pdf = pdfPath(dir, QStringLiteral("avisos.pdf"));
        QVERIFY(sheet::writeSheetsPdf(pdf, {job}, nullptr));
        const QString page = pdfText(pdf);
        QVERIFY2(page.contains(QStringLiteral("AVISOS")) && page.contains(QStringLiteral("aumin no intervé en cap límit.")),
                 qPrintable(page));
    }
    // What would change the plan follows the warnings.
    job.whatIf = {{QStringLiteral("Per estalviar una passada"), {QStringLiteral("una línia")}}};
    QVERIFY(sheet::sheetText(job).endsWith(
        QStringLiteral("\nQUÈ CALDRIA\n  Per estalviar una passada:\n    una línia\n")));
    job.whatIf.clear();
    // No warnings: no block.
    r.warnings.clear();
    QVERIFY(!sheet::sheetText(job).contains(QStringLiteral("AVISOS")));
}

void SheetTest::textWritesNoControlCharacterAndCutsLongTexts()
{
    // Escape sequences, a bell, a carriage return: in the job's name and in a field that is no number.
    JobTexts texts = workedExample();
    texts.fields["x14"] = "1\x1b[2J\a\r8";
    sheet::SheetJob job = sheetJob(texts, QStringLiteral("feina\x1b]0;títol\x07.sulcam"));
    QCOMPARE(job.record.outcome, Outcome::message);
    QString text = sheet::sheetText(job);
    for (QChar c : text)
        QVERIFY2(c == '\n' || (c.unicode() >= 0x20 && (c.unicode() < 0x7f || c.unicode() >= 0xa0)),
                 qPrintable(QStringLiteral("U+%1 in the text").arg(c.unicode(), 4, 16, QLatin1Char('0'))));
    // Shown escaped, so that a person sees what the job holds.
    QVERIFY2(text.contains(QStringLiteral("1\\x1B[2J\\x07\\x0D8")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("feina\\x1B]0;títol\\x07.sulcam")), qPrintable(text));

    // A field of a million characters: cut with "…", the sheet stays the size of a sheet.
    texts.fields["x14"] = std::string(1000000, '7') + "x";
    job = sheetJob(texts, QStringLiteral("llarga.sulcam"));
    text = sheet::sheetText(job);
    QVERIFY2(text.size() < 8000, qPrintable(QString::number(text.size())));
    QVERIFY(text.contains(QStringLiteral("777…")));
    for (const QString &line : text.split('\n'))
        QVERIFY2(line.size() <= 160, qPrintable(line.left(200)));
    // A long job name is cut too; a text at the limit is kept whole.
    QCOMPARE(sheet::detail::printable(QStringLiteral("abcd"), 4), QStringLiteral("abcd"));
    QCOMPARE(sheet::detail::printable(QStringLiteral("abcde"), 4), QStringLiteral("abc…"));
    QCOMPARE(sheet::detail::printable(QStringLiteral("a\tb"), 4), QStringLiteral("a\\x09b"));
    QCOMPARE(sheet::detail::printable(QString::fromUtf8("ab\xF0\x9F\x98\x80"), 3), QString::fromUtf8("ab\xF0\x9F\x98\x80"));
    job = sheetJob(workedExample(), QString(5000, 'n'));
    text = sheet::sheetText(job);
    QVERIFY(text.size() < 8000);
}

void SheetTest::numbersKeepOneNotation_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("five decimals") << 0.016 << "0,01600";
    QTest::newRow("a force") << 459.183673469 << "459,18367";
    QTest::newRow("zero") << 0.0 << "0,00000";
    QTest::newRow("smallest without an exponent") << 0.0001 << "0,00010";
    QTest::newRow("a default feed, as its phrase writes it") << 1e-6 << "1E-06";
    QTest::newRow("tiny, with its digits") << 1.25e-7 << "1,25E-07";
    QTest::newRow("huge") << 1e300 << "1E+300";
}

void SheetTest::numbersKeepOneNotation()
{
    QFETCH(double, value);
    QFETCH(QString, shown);
    QCOMPARE(sheet::detail::fixed(value, 5), shown);
}

void SheetTest::unsavedChangesAreNamed()
{
    sheet::SheetJob job = sheetJob(workedExample());
    job.unsaved = true;
    QVERIFY(sheet::sheetText(job).contains(QStringLiteral("Feina:        ranura.sulcam, amb canvis sense desar\n")));
    job.unsaved = false;
    QVERIFY(sheet::sheetText(job).contains(QStringLiteral("Feina:        ranura.sulcam\n")));
    // Without a file there is nothing saved to differ from.
    job.jobName.clear();
    job.unsaved = true;
    QVERIFY(sheet::sheetText(job).contains(QStringLiteral("Feina:        (sense fitxer)\n")));
}

namespace {

// pdftotext's pages, in reading order, with the spaces of each squeezed to one.
QStringList pdfPagesText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    for (QString &page : pages)
        page = page.simplified();
    return pages;
}

} // namespace

void SheetTest::everyBlockIsPrintedWhole_data()
{
    QTest::addColumn<QVariantMap>("overrides");
    QTest::addColumn<int>("warnings"); // made-up warnings added to the record
    QTest::addColumn<int>("items");    // items of each of the two «QUÈ CALDRIA» lists
    QTest::addColumn<int>("pages");
    // The worked example's page is full down to its drawing: the block goes whole to a second page.
    QTest::newRow("what-if after the drawing") << QVariantMap{} << 0 << 3 << 2;
    // A diagnostic leaves room: the block stays on the first page.
    QTest::newRow("what-if on a diagnostic's page") << QVariantMap{{"x2", "6"}} << 0 << 2 << 1;
    // More warnings than a page holds: the block goes on with its heading.
    QTest::newRow("warnings over two more pages") << QVariantMap{} << 90 << 0 << 3;
    QTest::newRow("warnings, then what-if") << QVariantMap{} << 8 << 20 << 2;
}

void SheetTest::everyBlockIsPrintedWhole()
{
    QFETCH(QVariantMap, overrides);
    QFETCH(int, warnings);
    QFETCH(int, items);
    QFETCH(int, pages);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    JobTexts texts = workedExample();
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        texts.fields[it.key().toStdString()] = it.value().toString().toStdString();
    sheet::SheetJob job = sheetJob(texts);
    QStringList expected; // every line the blocks must show, in order
    for (int i = 1; i <= warnings; ++i) {
        job.record.warnings.push_back("Avís número " + std::to_string(i) + " de la prova.");
        expected << QStringLiteral("Avís número %1 de la prova.").arg(i);
    }
    if (items > 0)
        for (const QString &title : {QStringLiteral("Per estalviar una passada"), QStringLiteral("Marge")}) {
            QStringList list;
            for (int i = 1; i <= items; ++i)
                list << QStringLiteral("%1, canvi %2 → %3 passades").arg(title).arg(i).arg(i + 2);
            job.whatIf.emplace_back(title, list);
            expected << title << list;
        }

    QTemporaryDir dir;
    const QString pdf = pdfPath(dir, QStringLiteral("blocks.pdf"));
    QString error;
    QVERIFY2(sheet::writeSheetsPdf(pdf, {job}, &error), qPrintable(error));
    const QStringList text = pdfPagesText(pdf);
    QCOMPARE(text.size(), pages);
    const QString all = text.join(QLatin1Char(' '));
    qsizetype from = 0;
    for (const QString &line : expected) {
        const qsizetype at = all.indexOf(line, from);
        QVERIFY2(at >= 0, qPrintable(QStringLiteral("missing or out of order: ") + line));
        from = at + line.size();
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QString &page = text[i];
        // Each page names the job; all but the last say the sheet goes on.
        QVERIFY2(page.contains(QStringLiteral("ranura.sulcam")), qPrintable(page));
        QCOMPARE(page.contains(QStringLiteral("continua al full %1").arg(i + 2)), i + 1 < text.size());
        // A heading is followed on its page by its first line.
        for (const QString &heading : {QStringLiteral("AVISOS"), QStringLiteral("QUÈ CALDRIA")}) {
            const qsizetype at = page.indexOf(heading);
            if (at < 0)
                continue;
            const QString after = page.mid(at + heading.size(), 60);
            QVERIFY2(after.contains(QStringLiteral("Avís número")) || after.contains(QStringLiteral("Per estalviar")),
                     qPrintable(page));
        }
    }
    if (warnings > 40)
        QVERIFY(all.contains(QStringLiteral("AVISOS (continuació)")));
}

void SheetTest::longInvalidTextStaysInItsCell()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    JobTexts texts = workedExample();
    texts.fields["x15"] = "ab cd ef gh ij kl mn op qr st uv wx yz";
    // A number of fifteen digits, as the inertia dialog writes one, is not cut: its name leaves it room.
    texts.fields["x23"] = "1963,49540849362";
    const sheet::SheetJob job = sheetJob(texts);
    QTemporaryDir dir;
    const QString pdf = pdfPath(dir, QStringLiteral("cell.pdf"));
    QVERIFY(sheet::writeSheetsPdf(pdf, {job}, nullptr));
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    QVERIFY(p.waitForFinished(30000));
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    // The words of the text, where pdftotext finds them: all on the line of their cell.
    const QRegularExpression word(QStringLiteral("yMin=\"([0-9.]+)\"[^>]*>(ab|cd|ef|gh|ij)</word>"));
    QList<double> tops;
    for (auto it = word.globalMatch(html); it.hasNext();)
        tops << it.next().captured(1).toDouble();
    QVERIFY2(tops.size() >= 2, qPrintable(html.left(2000)));
    for (double top : tops)
        QCOMPARE(top, tops.first());
    QVERIFY(html.contains(QStringLiteral(">1963,49540849362</word>")));
}

namespace {

library::GroupReport report(library::Kind kind, const QString &name, std::optional<bool> found,
                            const QStringList &stale = {})
{
    library::GroupReport r;
    r.kind = kind;
    r.ref = {QStringLiteral("0b5e7e8a-58b4-4c5e-9a43-2d1f0c6a7d11"), name, QStringLiteral("abc")};
    r.found = found;
    r.staleSymbols = stale;
    return r;
}

struct Word {
    QString text;
    int page;
    double xMin, xMax, yMin;
};

// pdftotext's words with their boxes, in points from the page's top left corner.
QList<Word> pdfWords(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression word(QStringLiteral("<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" "
                                                        "xMax=\"([0-9.]+)\" yMax=\"[0-9.]+\">([^<]*)</word>"));
    QList<Word> words;
    int page = 0;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(4).isEmpty() && m.captured(1).isEmpty()) {
            ++page;
            continue;
        }
        QString text = m.captured(4);
        text.replace(QStringLiteral("&amp;"), QStringLiteral("&")).replace(QStringLiteral("&apos;"), QStringLiteral("'"));
        text.remove(QChar(0x200B)); // where a long word may break
        words.push_back({text, page, m.captured(1).toDouble(), m.captured(3).toDouble(), m.captured(2).toDouble()});
    }
    return words;
}

// The restriction column of a group on the page, in points: the page's four quarters inside 12 mm margins.
std::pair<double, double> columnOf(int column)
{
    const double mm = 72 / 25.4, left = 12 * mm, width = 186 * mm / 4;
    return {left + column * width, left + (column + 1) * width};
}

} // namespace

void SheetTest::namesEachGroupsLibraryEntry_data()
{
    QTest::addColumn<bool>("facing");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("found"); // -1: the library could not be read
    QTest::addColumn<QStringList>("stale");
    QTest::addColumn<QString>("group");  // the group's title the entry goes under
    QTest::addColumn<int>("column");     // its column on the page
    QTest::addColumn<QString>("line");
    QTest::newRow("tool, as in the library") << false << int(library::Kind::eina) << "ranurador 3 mm" << 1 << QStringList{}
                                             << "Restriccions d'eina" << 2 << "Eina: ranurador 3 mm (biblioteca)";
    QTest::newRow("tool, edited since") << false << int(library::Kind::eina) << "ranurador 3 mm" << 1
                                        << QStringList{"akmax", "fkmax"} << "Restriccions d'eina" << 2
                                        << "Eina: ranurador 3 mm (biblioteca), desactualitzada: akmax, fkmax";
    QTest::newRow("machine, deleted") << false << int(library::Kind::maquina) << "torn CN" << 0 << QStringList{}
                                      << "Restriccions de màquina" << 1 << "Màquina: torn CN (ja no és a la biblioteca)";
    // A material's BHN, E and Cp are the part's, but the entry is the technological restrictions' group.
    QTest::newRow("material, library unreadable") << false << int(library::Kind::material) << "acer C45" << -1
                                                  << QStringList{} << "Restriccions tecnològiques" << 0
                                                  << "Material: acer C45 (biblioteca, que no s'ha pogut llegir)";
    QTest::newRow("material in planor, stale hardness")
        << true << int(library::Kind::material) << "fosa gris" << 1 << QStringList{"BHN"} << "Restriccions tecnològiques"
        << 0 << "Material: fosa gris (biblioteca), desactualitzada: BHN";
    QTest::newRow("habits in planor") << true << int(library::Kind::altres) << "hàbits del taller" << 1 << QStringList{}
                                      << "Altres restriccions" << 3 << "Altres: hàbits del taller (biblioteca)";
}

void SheetTest::namesEachGroupsLibraryEntry()
{
    QFETCH(bool, facing);
    QFETCH(int, kind);
    QFETCH(QString, name);
    QFETCH(int, found);
    QFETCH(QStringList, stale);
    QFETCH(QString, group);
    QFETCH(int, column);
    QFETCH(QString, line);
    const ProgramInfo &program = facing ? torn::testing::kFacingProgram : torn::testing::kGroovingProgram;
    JobTexts texts;
    if (facing)
        for (const auto &[field, text] : torn::testing::facingWorkedTyped())
            texts.fields.emplace(field, text);
    else
        texts = workedExample();
    sheet::SheetJob job = sheetJob(texts, QStringLiteral("ranura.sulcam"), program);
    const QString without = sheet::sheetText(job);
    job.library = {report(library::Kind(kind), name, found < 0 ? std::nullopt : std::optional(found == 1), stale)};

    // The text: the line right under its group's title, and nothing else changed.
    const QString text = sheet::sheetText(job);
    const QString expected = QStringLiteral("  %1\n    %2\n").arg(group, line);
    QVERIFY2(text.contains(expected), qPrintable(text));
    QCOMPARE(QString(text).remove(text.indexOf(expected) + group.size() + 3, line.size() + 5), without);
    // The table has the plan's rows only.
    QCOMPARE(sheet::sheetTable(job), sheet::sheetTable(sheetJob(texts, QStringLiteral("ranura.sulcam"), program)));

    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    QTemporaryDir dir;
    const QString pdf = pdfPath(dir, QStringLiteral("biblioteca-%1.pdf").arg(QTest::currentDataTag()).replace(' ', '_'));
    QString error;
    QVERIFY2(sheet::writeSheetsPdf(pdf, {job}, &error), qPrintable(error));
    QCOMPARE(pdfPages(pdf), 1);
    // The line's words, in order, within the group's column, below its title.
    const QList<Word> words = pdfWords(pdf);
    const auto [left, right] = columnOf(column);
    double titleY = -1;
    for (const Word &w : words)
        if (w.text == group.section(' ', -1) && w.xMin >= left - 1 && w.xMax <= right + 1 && titleY < 0)
            titleY = w.yMin;
    QVERIFY2(titleY > 0, qPrintable(group));
    QStringList shown;
    for (const Word &w : words)
        if (w.xMin >= left - 1 && w.xMax <= right + 1 && w.yMin > titleY && w.yMin < titleY + 25)
            shown << w.text;
    QVERIFY2(shown.join(' ').contains(line), qPrintable(shown.join(' ')));
}

void SheetTest::libraryEntriesFitTheirColumnsAndThePage()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    // Every group from the library, each stale in every field, and names as long as a job may give,
    // one of them without a space: the inputs block grows, the page still holds the worked example whole.
    sheet::SheetJob job = sheetJob(workedExample());
    const QString unbroken(200, QLatin1Char('w'));
    const QString spaced = QStringLiteral("eina de ranurar amb placa intercanviable i suport reforçat ").repeated(4);
    job.library = {report(library::Kind::eina, unbroken, true, {"akmax", "fkmax"}),
                   report(library::Kind::maquina, spaced, true, {"amax", "fmax", "Pmax", "Fmax"}),
                   report(library::Kind::material, spaced, false),
                   report(library::Kind::altres, spaced, std::nullopt)};
    const sheet::detail::Model m = sheet::detail::buildModel(job);
    for (const auto &g : m.inputs)
        for (const QString &l : g.library)
            QVERIFY2(l.size() < 200, qPrintable(l)); // a name is cut as the job's name is
    QTemporaryDir dir;
    const QString pdf = pdfPath(dir, QStringLiteral("biblioteca-llarga.pdf"));
    QVERIFY(sheet::writeSheetsPdf(pdf, {job}, nullptr));
    const QStringList pages = pdfPagesText(pdf);
    const QString all = pages.join(' ');
    // The plan's last row and the drawing's scale are still there, and every entry's stale fields.
    for (const QString &must : {QStringLiteral("Escala"), QStringLiteral("desactualitzada: akmax, fkmax"),
                                QStringLiteral("Pmax, Fmax"), QStringLiteral("que no s'ha pogut llegir"),
                                QStringLiteral("ja no és a la biblioteca"), QStringLiteral("PLA DE PASSADES")})
        QVERIFY2(all.contains(must), qPrintable(must + QStringLiteral(" missing: ") + all));
    // No word leaves its column, nor the page.
    const QList<Word> words = pdfWords(pdf);
    qsizetype letters = 0; // the name's letters, which pdftotext may read as words of their own
    for (const Word &w : words) {
        QVERIFY2(w.xMax <= 595 - 12 * 72 / 25.4 + 1, qPrintable(w.text));
        if (!w.text.isEmpty() && w.text.count(QLatin1Char('w')) == w.text.size()) {
            letters += w.text.size();
            const auto [left, right] = columnOf(2);
            QVERIFY2(w.xMin >= left - 1 && w.xMax <= right + 1, qPrintable(QString::number(w.xMax)));
        }
    }
    QVERIFY2(letters > 100, qPrintable(QString::number(letters)));
}

QTEST_MAIN(SheetTest)
#include "sheet_test.moc"
