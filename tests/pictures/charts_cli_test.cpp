// --sheet with --charts from the real executable, with no environment: a page of pictures after each
// job's sheet, the text output unchanged, and --charts without a PDF refused as a usage error.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include "test_paths.h"

namespace {

struct Result {
    int status = -1;
    QString out, err;
};

Result sulcam(const QStringList &args, const QByteArray &input = {})
{
    QProcess p;
    p.setProcessEnvironment(QProcessEnvironment());
    p.start(QStringLiteral("/usr/bin/env"), QStringList{QStringLiteral("-i"), QString::fromUtf8(torn::testing::sulcamExe)} + args);
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

QByteArray job(const char *x2)
{
    return QByteArray(R"({"program": "sulcam", "version": 1, "fields": {"x1": "100000", "x2": ")") + x2 +
           R"(", "x3": "100000", "x4": "1E-10", "x8": "5", "x9": "0,3", "x23": "1000"}})" + "\n";
}

QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

int pages(const QString &pdf)
{
    QFile f(pdf);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    return int(QString::fromLatin1(f.readAll()).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

TEST(ChartsCli, EachJobGainsAPageOfPicturesAndTheTextStaysTheSame)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("fulls.pdf")), charts = dir.filePath(QStringLiteral("grafics.pdf"));
    // A plan, a diagnostic (atmin 6 over asmax) and a message, which has no sheet.
    const QByteArray jobs = job("0,2") + job("6") + R"({"program": "sulcam", "version": 1, "fields": {"x14": "abc"}})" "\n";
    const Result a = sulcam({"--plan", "--sheet", plain, "-"}, jobs);
    const Result b = sulcam({"--plan", "--sheet", charts, "--charts", "-"}, jobs);
    EXPECT_EQ(b.status, a.status) << b.err.toStdString();
    EXPECT_EQ(b.err, a.err);
    // Dates aside, the text is the same with or without the pictures.
    const QRegularExpression when(QStringLiteral("\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d"));
    EXPECT_EQ(QString(b.out).remove(when), QString(a.out).remove(when));
    const int sheets = pages(plain);
    ASSERT_GT(sheets, 0);
    // One page of pictures for each job that has a sheet: the plan and the diagnostic.
    EXPECT_EQ(pages(charts), sheets + 2);
    // The sheet's last page says the pictures follow, and the pictures' page that it ends the job.
    const QString withCharts = pdfText(charts), without = pdfText(plain);
    EXPECT_EQ(withCharts.count(QStringLiteral("segueixen els gràfics")), 2) << withCharts.toStdString();
    EXPECT_EQ(withCharts.count(QStringLiteral("Gràfics, l'últim full")), 2);
    EXPECT_FALSE(without.contains(QStringLiteral("gràfics")));
}

TEST(ChartsCli, ChartsWithoutASheetIsAUsageError)
{
    struct Row {
        QStringList args;
        QString sentence;
    };
    const Row rows[] = {
        {{"--plan", "--charts", "-"}, "sulcam: --charts només serveix amb --sheet: els gràfics van al PDF.\n"},
        {{"--charts"}, "sulcam: --charts només serveix amb --plan i --sheet.\n"},
    };
    for (const Row &r : rows) {
        const Result res = sulcam(r.args, job("0,2"));
        EXPECT_EQ(res.status, 2) << r.args.join(' ').toStdString();
        EXPECT_EQ(res.out, "");
        EXPECT_TRUE(res.err.startsWith(r.sentence)) << res.err.toStdString();
    }
}

} // namespace
