#include "sheet_actions.h"

#include "messagebox.h"
#include "sheet_print.h"
#include "what_if_window.h"

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibrary>
#include <QMimeData>
#include <QPointer>
#include <QWidget>

#include <map>

namespace torn::ui {

void SheetTee::writeCaption(Screen s, std::string_view c, const std::string &t)
{
    m_collector.writeCaption(s, c, t);
    m_screens.writeCaption(s, c, t);
}
void SheetTee::setControlVisible(Screen s, std::string_view c, bool v)
{
    m_collector.setControlVisible(s, c, v);
    m_screens.setControlVisible(s, c, v);
}
void SheetTee::moveControl(Screen s, std::string_view c, int l, int t) { m_screens.moveControl(s, c, l, t); }
void SheetTee::setControlLeft(Screen s, std::string_view c, int l) { m_screens.setControlLeft(s, c, l); }
void SheetTee::showScreen(Screen s)
{
    m_collector.showScreen(s);
    m_screens.showScreen(s);
}
void SheetTee::writePlanValue(Screen s, std::string_view c, const PlanValue &value)
{
    m_collector.writePlanValue(s, c, value);
    m_screens.writePlanValue(s, c, value);
}
void SheetTee::writePassCount(Screen s, std::string_view c, int count, const Reason &reason, const std::string &why)
{
    m_collector.writePassCount(s, c, count, reason, why);
    m_screens.writePassCount(s, c, count, reason, why);
}
void SheetTee::recordBound(Bound bound, double value, const Reason &reason, const std::string &source)
{
    m_collector.recordBound(bound, value, reason, source);
    m_screens.recordBound(bound, value, reason, source);
}
void SheetTee::recordDiagnostic(Diagnostic diagnostic)
{
    m_collector.recordDiagnostic(diagnostic);
    m_screens.recordDiagnostic(diagnostic);
}
void SheetTee::recordConflict(const std::string &phrase)
{
    m_collector.recordConflict(phrase);
    m_screens.recordConflict(phrase);
}
void SheetTee::recordWarning(const std::string &sentence)
{
    m_collector.recordWarning(sentence);
    m_screens.recordWarning(sentence);
}
void SheetTee::showMessage(const std::string &text)
{
    m_collector.showMessage(text);
    m_messages.showMessage(text);
}
void SheetTee::messageField(std::string_view field)
{
    m_collector.messageField(field);
    m_messages.messageField(field);
}

namespace {

// Lives as a child of the main screen: the sheets die with the window whose CÀLCUL made them.
class SheetKeeper : public QObject {
public:
    using QObject::QObject;
    std::map<QString, sheet::SheetJob> sheets; // by screen name
};

SheetKeeper *keeper(QWidget *mainScreen, bool create)
{
    if (!mainScreen)
        return nullptr;
    for (QObject *child : mainScreen->children())
        if (auto *k = dynamic_cast<SheetKeeper *>(child))
            return k;
    return create ? new SheetKeeper(mainScreen) : nullptr;
}

// Printing where it is linked in (the tests), else from its module, loaded the first time it is needed.
using PrintEntry = int (*)(QWidget *, const sheet::SheetJob &);
PrintEntry printEntry()
{
    if (&torn_print_sheet)
        return &torn_print_sheet;
    static QLibrary module(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/" TORNEIG_MODULE_DIR "/sheet-print.so"));
    return reinterpret_cast<PrintEntry>(module.resolve("torn_print_sheet"));
}

QString askPdfPath(QWidget *parent, const QString &suggested)
{
    QString path = chooseFile(parent, {FileChoice::Save, QStringLiteral("Desa el full de pla com a PDF"), suggested,
                                       QStringLiteral("pdf"), QStringLiteral("Documents PDF (*.pdf)")});
    if (!path.isEmpty() && !path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    return path;
}

QString suggestedPdf(QWidget *mainScreen)
{
    const QString job = mainScreen ? mainScreen->windowFilePath() : QString();
    if (job.isEmpty())
        return QDir::home().filePath(QStringLiteral("full_de_pla.pdf"));
    const QFileInfo info(job);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".pdf"));
}

} // namespace

void keepSheet(QWidget *mainScreen, const ProgramInfo *program, const JobTexts &texts, const PlanRecord &record)
{
    // Only a CÀLCUL that showed a screen changes that screen's sheet; a message leaves every screen as it was.
    if (!record.screen)
        return;
    SheetKeeper *k = keeper(mainScreen, true);
    sheet::SheetJob job;
    job.program = program;
    job.jobName = QFileInfo(mainScreen->windowFilePath()).fileName();
    job.texts = texts;
    job.record = record;
    job.when = QDateTime::currentDateTime();
    job.version = QCoreApplication::applicationVersion();
    k->sheets[QString::fromLatin1(screenName(*record.screen))] = std::move(job);
}

std::optional<sheet::SheetJob> keptSheet(QWidget *mainScreen, const QString &screenName)
{
    const SheetKeeper *k = keeper(mainScreen, false);
    if (!k)
        return std::nullopt;
    auto it = k->sheets.find(screenName);
    return it == k->sheets.end() ? std::nullopt : std::optional(it->second);
}

void copySheet(const sheet::SheetJob &job)
{
    auto *data = new QMimeData;
    data->setText(sheet::sheetText(job));
    data->setData(QStringLiteral("text/tab-separated-values"), sheet::sheetTable(job).toUtf8());
    QGuiApplication::clipboard()->setMimeData(data);
}

void addSheetActions(QWidget *window, QWidget *mainScreen)
{
    const QPointer<QWidget> main(mainScreen);
    auto job = [window, main]() { return withWhatIf(keptSheet(main, window->objectName())); };

    // The actions are kept out of the window's children, whose order is the order its controls stack in;
    // they die with the window all the same.
    auto *holder = new QObject;
    QObject::connect(window, &QObject::destroyed, [holder] { delete holder; });

    auto *copy = new QAction(QStringLiteral("Copia"), holder);
    copy->setObjectName(QStringLiteral("copiaFull"));
    copy->setShortcut(QKeySequence::Copy);
    QObject::connect(copy, &QAction::triggered, window, [job] {
        if (const auto j = job())
            copySheet(*j);
    });

    auto *print = new QAction(QStringLiteral("Imprimeix…"), holder);
    print->setObjectName(QStringLiteral("imprimeixFull"));
    print->setShortcut(QKeySequence::Print);
    QObject::connect(print, &QAction::triggered, window, [window, job] {
        const auto j = job();
        if (!j)
            return;
        const PrintEntry print = printEntry();
        if (!print || print(window, *j) == PrintFailed)
            showMessage(window, QStringLiteral("No s'ha pogut imprimir el full de pla."));
    });

    auto *pdf = new QAction(QStringLiteral("Desa com a PDF…"), holder);
    pdf->setObjectName(QStringLiteral("desaFullPdf"));
    QObject::connect(pdf, &QAction::triggered, window, [window, main, job] {
        const auto j = job();
        if (!j)
            return;
        const QString path = askPdfPath(window, suggestedPdf(main));
        QString error;
        if (!path.isEmpty() && !sheet::writeSheetsPdf(path, {*j}, &error))
            showMessage(window, error);
    });

    for (QAction *a : {copy, print, pdf})
        window->addAction(a);
    window->setContextMenuPolicy(Qt::ActionsContextMenu);
}

} // namespace torn::ui
