// The command line shows what the windows show: for one table of jobs, the real main screen
// (fields filled, CÀLCUL clicked), planJob's record and the executable's JSON give the same screen,
// captions, diagnostic and message.
#include "facing/facing_program.h"
#include "facing/ui/general.h"
#include "grooving/grooving_program.h"
#include "grooving/ui/general.h"
#include "job.h"
#include "job_table.h"
#include "test_paths.h"
#include "ui_fixture.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

#include <QTest>

using namespace torn;
using torn::testing::TableJob;

namespace {

// clickThrough tests these in order and overwrites the screen name at each visible one, so if two
// were open, the later would be reported with the captions of both.
const Screen kScreens[] = {Screen::rescil1, Screen::rescil2, Screen::rescil3, Screen::rescil41, Screen::Formres1};
// Spelled exactly as the object names, capital Q in Q1d included: findChild is case-sensitive, and
// a name it can't find is silently passed over.
const char *const kDiagnostics[] = {"q1a", "q1b", "q1c", "Q1d", "q1e", "q1f", "q1g"};

// Reads by property name, so one function serves unrelated widget classes. A class without a
// "text" property gives an invalid QVariant and falls back to "plainText"; with neither, the
// result is empty.
QString widgetText(const QWidget *w)
{
    const QVariant text = w->property("text");
    return text.isValid() ? text.toString() : w->property("plainText").toString();
}

// What a person sees after one click on a fresh main screen, in the record's terms.
struct Seen {
    // Empty means not shown; fromRecord and fromJson use the same convention, so the three sources
    // compare directly.
    QString screen, diagnostic, message;
    std::map<QString, QString> captions; // the shown screen's dynamic labels that are visible
};

// Of the expected record only the caption names are used, never the texts, so what lands in Seen
// comes from the widgets themselves.
Seen clickThrough(ui::MainScreen &main, const JobTexts &texts, const PlanRecord &expected)
{
    testing::RecordedMessages messages;
    main.showAtStart();
    for (const auto &[name, text] : texts.fields)
        main.field(name.c_str())->setText(QString::fromStdString(text));
    // Only "doble" clicks a radio button; any other value leaves the choice as the fresh screen
    // set it.
    if (texts.clamping == "doble")
        QTest::mouseClick(main.findChild<QRadioButton *>(QStringLiteral("x26")), Qt::LeftButton);
    // The windows are read straight after this call, with no waiting, so the result must be on
    // screen by the time mouseClick returns.
    QTest::mouseClick(main.button("calcular"), Qt::LeftButton);

    Seen seen;
    // Joining keeps a second box noticeable: "A" followed by "B" gives "A|B", which equals neither
    // message alone.
    seen.message = messages.texts.join(QLatin1Char('|'));
    for (Screen s : kScreens) {
        QWidget *w = main.screens().window(s);
        if (!w || !w->isVisible())
            continue;
        seen.screen = QString::fromLatin1(screenName(s));
        for (const char *d : kDiagnostics)
            if (auto *label = w->findChild<QWidget *>(QString::fromLatin1(d)); label && label->isVisible())
                seen.diagnostic = QString::fromLatin1(d);
        // The captions the record names, and every row label of the screen, read off the window.
        QStringList names;
        // Two sources are needed. The record's names find captions it expects; the pattern below
        // finds visible row labels it doesn't mention, which then upset the size check in compare.
        // A name found twice is harmless in the map.
        for (const CaptionRecord &c : expected.captions)
            names << QString::fromStdString(c.control);
        // Label8 names the first passes on rescil3 and rescil41 only; elsewhere it is a fixed label.
        const bool firstPasses = s == Screen::rescil3 || s == Screen::rescil41;
        // For rescil3 this accepts rescil3pas1, rescil3ava2, rescil3num, textq1c and Label8. It
        // relies on seen.screen having been set above.
        const QRegularExpression row(QStringLiteral("^%1(pas|ava)\\d*$|^%1num$|^textq1c$%2")
                                         .arg(seen.screen, firstPasses ? QStringLiteral("|^Label8$") : QString()));
        for (QWidget *child : w->findChildren<QWidget *>())
            if (row.match(child->objectName()).hasMatch())
                names << child->objectName();
        // A hidden caption is left out, so a record that names it fails the comparison.
        for (const QString &name : names)
            if (QWidget *child = w->findChild<QWidget *>(name); child && child->isVisible())
                seen.captions[name] = widgetText(child);
    }
    return seen;
}

Seen fromRecord(const PlanRecord &r)
{
    Seen seen;
    seen.screen = r.screen ? QString::fromLatin1(screenName(*r.screen)) : QString();
    seen.diagnostic = QString::fromStdString(r.diagnostic);
    seen.message = QString::fromStdString(r.message);
    for (const CaptionRecord &c : r.captions)
        seen.captions[QString::fromStdString(c.control)] = QString::fromStdString(c.text);
    return seen;
}

Seen fromJson(const QJsonObject &o)
{
    Seen seen;
    // A missing key or a non-string value reads as an empty string, the same as a part that was
    // not shown.
    seen.screen = o.value("screen").toString();
    seen.diagnostic = o.value("diagnostic").toString();
    seen.message = o.value("message").toString();
    const QJsonObject captions = o.value("captions").toObject();
    for (auto it = captions.begin(); it != captions.end(); ++it)
        seen.captions[it.key()] = it.value().toString();
    return seen;
}

// A failed check returns from compare only; by default agree carries on with its next comparison.
void compare(const Seen &a, const Seen &b, const char *what)
{
    QVERIFY2(a.screen == b.screen, qPrintable(QStringLiteral("%1: screen %2 / %3").arg(what, a.screen, b.screen)));
    QVERIFY2(a.diagnostic == b.diagnostic, what);
    QVERIFY2(a.message == b.message, qPrintable(QStringLiteral("%1: %2 / %3").arg(what, a.message, b.message)));
    // The loop proves that a's captions are in b, and the size check that b has no others: {p1}
    // against {p1, p2} passes the loop and fails on 1 against 2. count comes first because at
    // throws on an absent key.
    for (const auto &[name, text] : a.captions)
        QVERIFY2(b.captions.count(name) && b.captions.at(name) == text,
                 qPrintable(QStringLiteral("%1: %2 = %3").arg(what, name, text)));
    QCOMPARE(a.captions.size(), b.captions.size());
}

// All the table's jobs through the real executable, as one JSON Lines input, with no environment.
QList<QJsonObject> runExecutable(const char *exe, const std::vector<TableJob> &table)
{
    QProcess p;
    p.setProcessEnvironment(QProcessEnvironment());
    // env -i empties the environment, so no inherited variable can sway the output. The final "-"
    // goes with the jobs being written to standard input.
    p.start(QStringLiteral("/usr/bin/env"), {QStringLiteral("-i"), QString::fromLocal8Bit(exe), QStringLiteral("--plan"),
                                             QStringLiteral("--format"), QStringLiteral("json"), QStringLiteral("-")});
    for (const TableJob &j : table)
        p.write(QByteArray::fromStdString(j.line + "\n"));
    // Signals end of input, without which a program reading to the end would keep waiting.
    p.closeWriteChannel();
    // The outcome is not tested here; a failed start yields no lines, and the size check in agree
    // reports it.
    p.waitForFinished(30000);
    QList<QJsonObject> out;
    // Output ending in a newline splits into one extra empty piece, skipped here. An unparsable
    // line still adds an empty object, so later results keep their positions.
    for (const QByteArray &line : p.readAllStandardOutput().split('\n'))
        if (!line.isEmpty())
            out << QJsonDocument::fromJson(line).object();
    return out;
}

template <class General>
void agree(const ProgramInfo &program, const char *exe, const std::vector<TableJob> &table)
{
    const QList<QJsonObject> json = runExecutable(exe, table);
    // Results are paired with jobs by index, so this check also protects json[i] in the loop.
    QCOMPARE(json.size(), qsizetype(table.size()));
    for (size_t i = 0; i < table.size(); ++i) {
        const TableJob &job = table[i];
        const jobs::ReadResult read = jobs::readJob(QByteArray::fromStdString(job.line), program);
        QVERIFY2(read.job, qPrintable(read.error));
        const JobTexts texts = jobs::toTexts(*read.job);
        const PlanRecord record = planJob(program, texts);
        // A new main screen for each job, so no text or radio choice carries over from the
        // previous one.
        General window;
        const Seen seen = clickThrough(window, texts, record);
        const QByteArray where = QByteArray(program.name) + ", " + job.tag;
        compare(seen, fromRecord(record), (where + ": windows / planJob").constData());
        // With the windows already matched to planJob, matching the JSON to the windows ties all
        // three together.
        compare(fromJson(json[qsizetype(i)]), seen, (where + ": --plan / windows").constData());
        // Jobs are numbered from 1: index 0 must come back as "-:1".
        QCOMPARE(json[qsizetype(i)].value("job").toString(), QStringLiteral("-:%1").arg(i + 1));
        // The field name is not something Seen holds, so it is checked here between the JSON and
        // the record only.
        QCOMPARE(json[qsizetype(i)].value("field").toString(), QString::fromStdString(record.field));
    }
}

template <class General>
void fieldsAreTheTables(const ProgramInfo &program)
{
    General window;
    QStringList onScreen;
    // The template keyword is required because window has a dependent type. The anchored pattern
    // takes only names such as x14.
    for (QLineEdit *edit : window.template findChildren<QLineEdit *>(QRegularExpression(QStringLiteral("^x\\d+$"))))
        onScreen << edit->objectName();
    // Equal counts, together with finding each table field below, reveal an input that exists on
    // one side only.
    QCOMPARE(onScreen.size(), qsizetype(program.fields.size()));
    for (const FieldInfo &f : program.fields) {
        QLineEdit *edit = window.field(f.name);
        QVERIFY2(edit, f.name);
        QCOMPARE(edit->text(), QString::fromUtf8(f.startup));
    }
}

} // namespace

class WindowsAgree : public QObject {
    Q_OBJECT
private slots:
    void fieldsOfTheMainScreensAreTheProgramTables()
    {
        fieldsAreTheTables<grooving::General>(grooving::program());
        fieldsAreTheTables<facing::General>(facing::program());
    }
    void sulcam() { agree<grooving::General>(grooving::program(), torn::testing::sulcamExe, testing::groovingTable()); }
    void planor() { agree<facing::General>(facing::program(), torn::testing::planorExe, testing::facingTable()); }
};

// Creates the application object before the slots run; widgets can't be constructed without it.
// The .moc include follows because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(WindowsAgree)
#include "windows_agree_test.moc"
