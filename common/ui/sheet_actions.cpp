#include "sheet_actions.h"

#include "file_ops.h"
#include "job_actions.h"
#include "job_library.h"
#include "library_window.h"
#include "messagebox.h"
#include "notation.h"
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
#include <vector>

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
void SheetTee::showMessage(const std::string &text, std::string_view field)
{
    m_collector.showMessage(text, field);
    m_messages.showMessage(text, field);
}

namespace {

// Lives as a child of the main screen: the sheets die with the window whose CÀLCUL made them.
class SheetKeeper : public QObject {
public:
    using QObject::QObject;
    std::map<QString, sheet::SheetJob> sheets; // by screen name
    // The library's entries the job named when its CÀLCUL made the sheet, by screen name; the sheet
    // says what the library holds of them when it is copied, printed or saved.
    std::map<QString, std::map<QString, torn::jobs::LibraryRef>> library;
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

print::Entry &givenPrinter()
{
    static print::Entry printer = nullptr;
    return printer;
}

// The printer given, else the printing module's entry, loaded the first time it is needed.
print::Entry printEntry()
{
    if (givenPrinter())
        return givenPrinter();
    static QLibrary module(QCoreApplication::applicationDirPath() + QStringLiteral("/" TORNEIG_MODULE_DIR "/") +
                           QLatin1String(print::kModuleName));
    return reinterpret_cast<print::Entry>(module.resolve(print::kEntryName));
}

// Two texts that say the same: the same text, or the same number however it is written (CÀLCUL
// rewrites "0.016" as "0,016" without changing the job).
bool sameText(std::string_view a, std::string_view b)
{
    if (a == b)
        return true;
    const Entry x = entryRule(a, EntryMode::Required), y = entryRule(b, EntryMode::Required);
    return x.kind == Entry::Accepted && y.kind == Entry::Accepted && x.value == y.value;
}

template <class Map>
bool sameTexts(const Map &a, const Map &b)
{
    if (a.size() != b.size())
        return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
        if (i->first != j->first || !sameText(i->second, j->second))
            return false;
    return true;
}

bool sameJob(const JobTexts &a, const JobTexts &b)
{
    if (a.clamping != b.clamping || !sameTexts(a.fields, b.fields) || a.dialogs.size() != b.dialogs.size())
        return false;
    for (auto i = a.dialogs.begin(), j = b.dialogs.begin(); i != a.dialogs.end(); ++i, ++j)
        if (i->first != j->first || !sameTexts(i->second, j->second))
            return false;
    return true;
}

// The job's name and its unsaved mark as the main screen has them now, for a sheet whose texts are
// still those on the main screen: a save after CÀLCUL drops the mark, a save under another name
// renames the sheet. A sheet of texts no longer on the screen keeps what was last known of them.
void nameAsNow(sheet::SheetJob &job, QWidget *mainScreen)
{
    const auto *jobs = mainScreen ? mainScreen->findChild<const JobActions *>() : nullptr;
    if (!jobs || !sameJob(job.texts, torn::jobs::toTexts(jobs->collect())))
        return;
    job.jobName = QFileInfo(mainScreen->windowFilePath()).fileName();
    job.unsaved = mainScreen->isWindowModified();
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
    job.unsaved = mainScreen->isWindowModified();
    job.texts = texts;
    job.record = record;
    job.when = QDateTime::currentDateTime();
    job.version = QCoreApplication::applicationVersion();
    const QString screen = QString::fromLatin1(screenName(*record.screen));
    k->sheets[screen] = std::move(job);
    if (const auto *jobs = mainScreen->findChild<const JobActions *>())
        k->library[screen] = jobs->collect().library;
    else
        k->library.erase(screen);
}

std::optional<sheet::SheetJob> withLibrary(std::optional<sheet::SheetJob> job, QWidget *mainScreen,
                                           const QString &screenName)
{
    SheetKeeper *k = keeper(mainScreen, false);
    if (!job || !k || !job->program)
        return job;
    const auto refs = k->library.find(screenName);
    if (refs == k->library.end() || refs->second.empty())
        return job;
    // Read now, not at start-up nor at CÀLCUL: the sheet says what the library holds when it is made.
    const library::ReadResult read = library::readLibraryFile(libraryPath());
    // A person without a library yet has an empty one; one that cannot be read is said on the sheet.
    const std::optional<library::Library> lib = read.library ? read.library
                                                : read.missing ? std::optional(library::Library{})
                                                               : std::nullopt;
    torn::jobs::Job source;
    source.library = refs->second;
    for (const auto &[field, text] : job->texts.fields)
        source.fields.emplace(QString::fromStdString(field), QString::fromStdString(text));
    job->library = library::reportGroups(source, lib ? &*lib : nullptr, *job->program);
    return job;
}

std::optional<sheet::SheetJob> keptSheet(QWidget *mainScreen, const QString &screenName)
{
    SheetKeeper *k = keeper(mainScreen, false);
    if (!k)
        return std::nullopt;
    auto it = k->sheets.find(screenName);
    if (it == k->sheets.end())
        return std::nullopt;
    // Kept: once saved, the sheet's texts are in the file whatever is typed after.
    nameAsNow(it->second, mainScreen);
    return it->second;
}

void copySheet(const sheet::SheetJob &job)
{
    auto *data = new QMimeData;
    data->setText(sheet::sheetText(job));
    data->setData(QStringLiteral("text/tab-separated-values"), sheet::sheetTable(job).toUtf8());
    QGuiApplication::clipboard()->setMimeData(data);
}

void setSheetPrinter(print::Entry printer) { givenPrinter() = printer; }

void addSheetActions(QWidget *window, QWidget *mainScreen)
{
    const QPointer<QWidget> main(mainScreen);
    auto job = [window, main]() {
        return withLibrary(withWhatIf(keptSheet(main, window->objectName())), main, window->objectName());
    };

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
        const print::Entry print = printEntry();
        if (!print || print(window, *j) == print::failed)
            showMessage(window, QStringLiteral("No s'ha pogut imprimir el full de pla."));
    });

    auto *pdf = new QAction(QStringLiteral("Desa com a PDF…"), holder);
    pdf->setObjectName(QStringLiteral("desaFullPdf"));
    // The same PDF with a page of pictures after the sheet: the map and the staircases.
    auto *pdfCharts = new QAction(QStringLiteral("Desa com a PDF amb els gràfics…"), holder);
    pdfCharts->setObjectName(QStringLiteral("desaFullPdfGrafics"));
    auto savePdf = [window, main, job](bool charts) {
        const auto j = job();
        if (!j)
            return;
        const QString path = askPdfPath(window, suggestedPdf(main));
        if (path.isEmpty())
            return;
        // The command line's refusals: only a PDF or a new name, and never the job on the main screen.
        std::vector<files::Input> jobs;
        if (const QString file = main ? main->windowFilePath() : QString(); !file.isEmpty())
            jobs.push_back({QFile::encodeName(file), QFileInfo(file).fileName()});
        if (const QString why = files::pdfRefusal(QFile::encodeName(path), jobs); !why.isEmpty()) {
            showMessage(window, QStringLiteral("No s'ha pogut desar el full de pla com a PDF a %1: %2.")
                                    .arg(files::quoted(QFileInfo(path).fileName()), why));
            return;
        }
        QString error;
        if (!sheet::writeSheetsPdf(path, {*j}, &error, charts))
            showMessage(window, error);
    };
    QObject::connect(pdf, &QAction::triggered, window, [savePdf] { savePdf(false); });
    QObject::connect(pdfCharts, &QAction::triggered, window, [savePdf] { savePdf(true); });

    for (QAction *a : {copy, print, pdf, pdfCharts})
        window->addAction(a);
    window->setContextMenuPolicy(Qt::ActionsContextMenu);
}

} // namespace torn::ui
