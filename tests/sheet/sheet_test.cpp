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

QTEST_MAIN(SheetTest)
#include "sheet_test.moc"
