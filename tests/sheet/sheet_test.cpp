#include "sheet_fixture.h"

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
    const QString path = QStringLiteral(SHEET_TEST_DATA "/") + name;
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
    void tableIsTheScreensRowsTabSeparated();
    void pdfHoldsEveryInputAndCaption_data();
    void pdfHoldsEveryInputAndCaption();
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
                                      "Avanç fixat per"));
    // Depths and feeds exactly as the result screen's captions.
    const QStringList controls{"rescil3pas0", "rescil3pas1", "rescil3pas2", "rescil3pas3", "rescil3pas4"};
    for (int i = 0; i < 5; ++i) {
        const QStringList cells = lines[i + 1].split('\t');
        QCOMPARE(cells.size(), 7);
        QCOMPARE(cells[0], QString::number(i));
        QCOMPARE(cells[3], QString::fromStdString(job.record.caption(controls[i].toStdString())->text));
    }
    QCOMPARE(lines[2].section('\t', 1, 4), QStringLiteral("Primera passada\t1\t5,00000\t0,30000"));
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
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-gray"), QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-singlefile"), pdf, base});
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
        if (!value.empty())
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
    start.start(QStringLiteral("bash"), {QStringLiteral(CUPS_PDF_SCRIPT), QStringLiteral("start"), root});
    QVERIFY(start.waitForFinished(60000));
    const QString why = QString::fromUtf8(start.readAllStandardError()).trimmed();
    if (start.exitCode() == 77)
        QSKIP(qPrintable(QStringLiteral("no private CUPS server with a PDF printer here: ") + why));
    QVERIFY2(start.exitCode() == 0, qPrintable(why));
    auto stop = qScopeGuard([&] {
        QProcess::execute(QStringLiteral("bash"), {QStringLiteral(CUPS_PDF_SCRIPT), QStringLiteral("stop"), root});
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

QTEST_MAIN(SheetTest)
#include "sheet_test.moc"
