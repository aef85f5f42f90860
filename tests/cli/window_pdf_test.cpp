// «Desa com a PDF…» in the windows refuses what --sheet refuses, in one message box, and leaves the
// target as it was: a FIFO, a device reached through a link, the job on the main screen, a file that
// is not a PDF, a read-only PDF.
#include "grooving/ui/general.h"
#include "tests/sheet/sheet_fixture.h"

#include "messagebox.h"
#include "ui_fixture.h"

#include <QAction>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// What stands at a path, by type and bytes; a FIFO or a device is never opened.
QByteArray state(const QString &path)
{
    // stat() follows symbolic links, so a link to /dev/null reads as the device behind it,
    // "special 20000" (the file type in octal), while a link with no target reads as "absent".
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return "absent";
    if (!S_ISREG(info.st_mode))
        return "special " + QByteArray::number(uint(info.st_mode & S_IFMT), 8);
    QFile f(path);
    // Mode bits and contents go into one value, so a comparison catches a changed permission as
    // well as a changed byte.
    return f.open(QIODevice::ReadOnly) ? "file " + QByteArray::number(uint(info.st_mode & 07777), 8) + ' ' + f.readAll()
                                       : "unreadable";
}

} // namespace

class WindowPdfTest : public QObject {
    Q_OBJECT
private slots:
    void refusesWhatTheCommandLineRefuses_data();
    void refusesWhatTheCommandLineRefuses();
};

void WindowPdfTest::refusesWhatTheCommandLineRefuses_data()
{
    using Make = std::function<bool(const QString &dir)>; // makes "pla.pdf" in `dir`
    // QFETCH looks a column up by name and checks its type, so this alias and the one in the test
    // function must name the same std::function.
    QTest::addColumn<Make>("make");
    QTest::addColumn<QString>("why");
    const QString special = "no és un fitxer normal (és una cua, un dispositiu o un sòcol), i el PDF només substitueix "
                            "un fitxer normal";
    QTest::newRow("a FIFO") << Make([](const QString &d) {
        return ::mkfifo(QFile::encodeName(d + "/pla.pdf").constData(), 0644) == 0;
    }) << special;
    QTest::newRow("a device through a symbolic link") << Make([](const QString &d) {
        return QFile::link("/dev/null", d + "/pla.pdf");
    }) << special;
    QTest::newRow("the job on the main screen, through a hard link") << Make([](const QString &d) {
        // Both names share one inode, so comparing paths would not reveal that the target is the
        // job. The job file has to exist before this runs.
        return ::link(QFile::encodeName(d + "/eix.sulcam").constData(), QFile::encodeName(d + "/pla.pdf").constData()) == 0;
    }) << "és la feina \"eix.sulcam\", i el PDF la substituiria; doneu un nom al PDF";
    QTest::newRow("a file that is not a PDF") << Make([](const QString &d) {
        QFile f(d + "/pla.pdf");
        return f.open(QIODevice::WriteOnly) && f.write("notes del torn\n") > 0;
    }) << "ja hi ha un fitxer amb aquest nom que no és un PDF, i no se substitueix; doneu un nom nou al PDF";
    QTest::newRow("a read-only PDF, for root too") << Make([](const QString &d) {
        QFile f(d + "/pla.pdf");
        // Root can open a file whatever these bits say, so as root the refusal has to come from
        // looking at the mode, not from a failed open.
        return f.open(QIODevice::WriteOnly) && f.write("%PDF-1.4\n% el d'ahir\n") > 0 &&
               f.setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    }) << "el fitxer és només de lectura, i no se substitueix";
}

void WindowPdfTest::refusesWhatTheCommandLineRefuses()
{
    using Make = std::function<bool(const QString &dir)>;
    QFETCH(Make, make);
    QFETCH(QString, why);
    QTemporaryDir dir;
    const QString job = dir.filePath("eix.sulcam"), target = dir.filePath("pla.pdf");
    {
        // The inner block closes the file, which flushes the job to disk before it is linked and
        // read back.
        QFile f(job);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(R"({"program": "sulcam", "version": 1})") > 0);
    }
    QVERIFY(make(dir.path()));
    const QByteArray jobBefore = state(job), targetBefore = state(target);

    torn::testing::RecordedMessages messages;
    torn::grooving::General main;
    main.setWindowFilePath(job);
    main.showAtStart();
    for (const auto &[name, text] : torn::testing::workedExample().fields)
        main.field(name.c_str())->setText(QString::fromStdString(text));
    torn::testing::press(&main, "calcular");
    QWidget *result = nullptr;
    // Which result screen opens depends on the computed plan, so each candidate is tried and the
    // visible one is kept.
    for (torn::Screen s : {torn::Screen::rescil1, torn::Screen::rescil2, torn::Screen::rescil41, torn::Screen::rescil3})
        if (QWidget *w = main.screens().window(s); w && w->isVisible())
            result = w;
    QVERIFY(result);
    QAction *save = nullptr;
    for (QAction *a : result->actions())
        if (a->objectName() == QStringLiteral("desaFullPdf"))
            save = a;
    QVERIFY(save);
    // The handler answers with the target path in place of a user. It captures a local by
    // reference, so it is cleared right after the trigger.
    torn::ui::setFileHandler([&](QWidget *, const torn::ui::FileRequest &) { return target; });
    save->trigger();
    torn::ui::setFileHandler({});

    // Comparing the whole list fails on a second message box as well as on none. The closing full
    // stop is added here, so the rows leave it out.
    QCOMPARE(messages.texts, QStringList{"No s'ha pogut desar el full de pla com a PDF a \"pla.pdf\": " + why + "."});
    QCOMPARE(state(target), targetBefore);
    QCOMPARE(state(job), jobBefore);
    // A save that put a regular file in place of the device, as root could, would show here as
    // "file …".
    QCOMPARE(state("/dev/null"), QByteArray("special ") + QByteArray::number(uint(S_IFCHR), 8));
}

QTEST_MAIN(WindowPdfTest)
#include "window_pdf_test.moc"
