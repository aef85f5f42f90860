#include "sheet_fixture.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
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
    const sheet::SheetJob job = sheetJob(texts);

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
    for (const FieldInfo &f : torn::testing::kGroovingFields) {
        const auto t = texts.fields.find(f.name);
        const std::string value = t == texts.fields.end() ? f.startup : t->second;
        holds(QString::fromUtf8(f.symbol));
        if (!value.empty())
            holds(QString::fromStdString(value));
    }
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

QTEST_MAIN(SheetTest)
#include "sheet_test.moc"
