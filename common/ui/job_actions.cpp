#include "job_actions.h"

#include "library_window.h"
#include "main_screen.h"

#include "messagebox.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

#include <functional>

namespace torn::ui {

namespace {

const char kClampingSimple[] = "simple";
const char kClampingDouble[] = "doble";

QString fileTitle() { return QStringLiteral("FITXER DE FEINA"); }

// The standard key of an action where the platform has one, and the key the programs promise anyway.
QList<QKeySequence> keys(QKeySequence::StandardKey standard, const QKeySequence &promised)
{
    QList<QKeySequence> list = QKeySequence::keyBindings(standard);
    if (!list.contains(promised))
        list.prepend(promised);
    return list;
}

bool sameJob(const torn::jobs::Job &a, const torn::jobs::Job &b)
{
    return a.fields == b.fields && a.clamping == b.clamping && a.dialogs == b.dialogs && a.library == b.library;
}

// A name typed without a suffix gets the program's, as the file dialog itself would add it.
QString withSuffix(QString path, const QString &suffix)
{
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + suffix;
    return path;
}

} // namespace

JobActions::JobActions(QWidget *mainScreen, const ProgramInfo &program, const QString &caption)
    : QObject(mainScreen), m_main(mainScreen), m_program(program), m_caption(caption)
{
    createActions();
}

void JobActions::createActions()
{
    struct Row {
        const char *name, *text;
        QList<QKeySequence> keys;
        std::function<void()> run;
        bool separatorBefore = false;
    };
    const Row rows[] = {
        {"obre", "Obre…", keys(QKeySequence::Open, QKeySequence(Qt::CTRL | Qt::Key_O)), [this] { open(); }},
        {"desa", "Desa", keys(QKeySequence::Save, QKeySequence(Qt::CTRL | Qt::Key_S)), [this] { save(); }},
        {"desaComA", "Desa com a…", keys(QKeySequence::SaveAs, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)),
         [this] { saveAs(); }},
        {"importa", "Importa…", {QKeySequence(Qt::CTRL | Qt::Key_I)}, [this] { import(); }, true},
    };
    for (const Row &row : rows) {
        if (row.separatorBefore) {
            auto *separator = new QAction(m_main);
            separator->setSeparator(true);
            m_main->addAction(separator);
        }
        auto *action = new QAction(QString::fromUtf8(row.text), m_main);
        action->setObjectName(QString::fromLatin1(row.name));
        action->setShortcuts(row.keys);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, row.run);
        m_main->addAction(action);
    }
    // Right click on the window's background; the fields keep their own editing menu.
    m_main->setContextMenuPolicy(Qt::ActionsContextMenu);
}

QAction *JobActions::action(const char *name) const
{
    return m_main->findChild<QAction *>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

void JobActions::addDialogs(JobDialogs &dialogs)
{
    m_dialogs.push_back(&dialogs);
    dialogs.setWatcher([this](QWidget *window) { watch(window); });
}

void JobActions::watchMainScreen()
{
    watch(m_main);
    // The texts just read are the saved ones: nothing is modified, so there is nothing to refresh.
    m_saved = collect();
}

void JobActions::watch(QWidget *window)
{
    for (QLineEdit *field : window->findChildren<QLineEdit *>())
        connect(field, &QLineEdit::textChanged, this, &JobActions::refresh);
    for (QRadioButton *option : window->findChildren<QRadioButton *>())
        connect(option, &QRadioButton::toggled, this, &JobActions::refresh);
    // After the button's own work: an acceptance may change what the job keeps without changing a text.
    for (QPushButton *button : window->findChildren<QPushButton *>())
        connect(button, &QPushButton::clicked, this, &JobActions::refresh);
}

void JobActions::refresh()
{
    if (m_applying)
        return;
    const bool modified = !sameJob(collect(), m_saved);
    if (modified == m_modified)
        return;
    m_modified = modified;
    // Before a job is opened or saved the caption is the program's alone; it takes the marker only while
    // there is work to lose, so the start-up caption stays as it is.
    if (m_path.isEmpty() && modified)
        m_main->setWindowTitle(m_caption + QStringLiteral("[*]"));
    m_main->setWindowModified(modified);
    if (m_path.isEmpty() && !modified)
        m_main->setWindowTitle(m_caption);
}

void JobActions::rebase(const torn::jobs::Job &before)
{
    const torn::jobs::Job after = collect();
    for (const auto &[name, text] : after.fields) {
        auto was = before.fields.find(name);
        auto saved = m_saved.fields.find(name);
        if (was != before.fields.end() && saved != m_saved.fields.end() && was->second != text &&
            saved->second == was->second)
            saved->second = text;
    }
    refresh();
}

void JobActions::setJobPath(const QString &path)
{
    m_path = QFileInfo(path).absoluteFilePath();
    QString name = QFileInfo(path).fileName();
    name.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    // The desktop's usual caption: the document, its modified marker, then the program.
    m_main->setWindowTitle(QStringLiteral("%1[*] — %2").arg(name, m_caption));
    m_main->setWindowFilePath(m_path);
    m_modified = false;
    m_main->setWindowModified(false);
}

QString JobActions::suffix() const { return QString::fromLatin1(m_program.name); }

QString JobActions::filter() const
{
    return QStringLiteral("Feines de %1 (*.%1);;Tots els fitxers (*)").arg(suffix());
}

QString JobActions::startPath() const { return m_path.isEmpty() ? QString() : QFileInfo(m_path).absolutePath(); }

torn::jobs::Job JobActions::collect() const
{
    torn::jobs::Job job;
    job.program = QString::fromLatin1(m_program.name);
    for (const FieldInfo &f : m_program.fields) {
        const QString name = QString::fromLatin1(f.name);
        const auto *field = m_main->findChild<QLineEdit *>(name);
        job.fields[name] = field ? field->text() : QString::fromUtf8(f.startup);
    }
    if (m_program.hasClamping) {
        const auto *doubleEnded = m_main->findChild<QRadioButton *>(QStringLiteral("x26"));
        job.clamping = QString::fromLatin1(doubleEnded && doubleEnded->isChecked() ? kClampingDouble : kClampingSimple);
    }
    for (JobDialogs *d : m_dialogs)
        d->collectJob(job);
    job.library = m_library;
    return job;
}

void JobActions::apply(const torn::jobs::Job &job, bool whole)
{
    m_applying = true;
    for (const FieldInfo &f : m_program.fields) {
        const QString name = QString::fromLatin1(f.name);
        auto *field = m_main->findChild<QLineEdit *>(name);
        if (!field)
            continue;
        auto it = job.fields.find(name);
        if (it != job.fields.end())
            field->setText(it->second);
        else if (whole)
            field->setText(QString::fromUtf8(f.startup));
    }
    if (m_program.hasClamping && (job.clamping || whole)) {
        const bool doubleEnded = job.clamping.value_or(QString()) == QLatin1String(kClampingDouble);
        // Each option of the pair clears the other when it is chosen.
        if (auto *option = m_main->findChild<QRadioButton *>(QLatin1String(doubleEnded ? "x26" : "x25")))
            option->setChecked(true);
    }
    // The restriction dialogs read their targets' texts, so the fields come first.
    for (JobDialogs *d : m_dialogs)
        d->applyJob(job, whole);
    // Where the job's values came from in the library goes with them to the next save.
    if (whole)
        m_library = job.library;
    else
        for (const auto &[group, ref] : job.library)
            m_library[group] = ref;
    m_applying = false;
}

void JobActions::noteLibrary(const QString &group, const torn::jobs::LibraryRef &ref)
{
    m_library[group] = ref;
    refresh();
}

bool JobActions::openJob(const QString &path)
{
    const torn::jobs::ReadResult read = torn::jobs::readJobFile(path, m_program);
    if (!read.job) {
        showMessage(m_main, fileTitle(), read.error);
        return false;
    }
    apply(*read.job, true);
    setJobPath(path);
    // What the screen holds of it: a field the file leaves out shows its start-up text.
    m_saved = collect();
    // The entries it copied may have changed in the library since; the job keeps its values unless the
    // person takes the library's, which then count as a change to save.
    if (auto *main = qobject_cast<MainScreen *>(m_main))
        noticeOnOpening(*main, *read.job);
    return true;
}

bool JobActions::importJob(const QString &path)
{
    const torn::jobs::ReadResult read = torn::jobs::readJobFile(path, m_program);
    if (!read.job) {
        showMessage(m_main, fileTitle(), read.error);
        return false;
    }
    apply(*read.job, false);
    refresh();
    return true;
}

bool JobActions::saveJob(const QString &path)
{
    QString error;
    const torn::jobs::Job job = collect();
    if (!torn::jobs::saveJobFile(path, job, &error)) {
        showMessage(m_main, fileTitle(), error);
        return false;
    }
    setJobPath(path);
    m_saved = job;
    return true;
}

bool JobActions::keepChanges(const QString &question)
{
    refresh();
    if (!m_modified)
        return true;
    const QString text =
        m_path.isEmpty()
            ? QStringLiteral("Els canvis no s'han desat en cap fitxer de feina. %1").arg(question)
            : QStringLiteral("Els canvis de la feina \"%1\" no s'han desat. %2").arg(QFileInfo(m_path).fileName(),
                                                                                     question);
    switch (askToSave(m_main, m_caption, text)) {
    case SaveAnswer::Save: return save();
    case SaveAnswer::Discard: return true;
    case SaveAnswer::Cancel: break;
    }
    return false;
}

bool JobActions::mayClose() { return keepChanges(QStringLiteral("Vol desar-los abans de tancar?")); }

void JobActions::open()
{
    if (!keepChanges(QStringLiteral("Vol desar-los abans d'obrir-ne una altra?")))
        return;
    const QString path =
        chooseFile(m_main, {FileChoice::Open, QStringLiteral("Obre una feina"), startPath(), suffix(), filter()});
    if (!path.isEmpty())
        openJob(path);
}

bool JobActions::save() { return m_path.isEmpty() ? saveAs() : saveJob(m_path); }

bool JobActions::saveAs()
{
    const QString path = withSuffix(
        chooseFile(m_main, {FileChoice::Save, QStringLiteral("Desa la feina"), m_path, suffix(), filter()}), suffix());
    return !path.isEmpty() && saveJob(path);
}

void JobActions::import()
{
    const QString path = chooseFile(
        m_main, {FileChoice::Open, QStringLiteral("Importa les dades d'una feina"), startPath(), suffix(), filter()});
    if (!path.isEmpty())
        importJob(path);
}

void JobActions::savePreset(QWidget *dialog, const torn::jobs::Job &preset)
{
    torn::jobs::Job job = preset;
    job.program = QString::fromLatin1(m_program.name);
    QString suggested = dialog->objectName().toLower() + QLatin1Char('.') + suffix();
    if (!m_path.isEmpty())
        suggested = QDir(startPath()).filePath(suggested);
    const QString path = withSuffix(
        chooseFile(dialog, {FileChoice::Save, QStringLiteral("Desa les restriccions"), suggested, suffix(), filter()}),
        suffix());
    if (path.isEmpty())
        return;
    QString error;
    if (!torn::jobs::saveJobFile(path, job, &error))
        showMessage(dialog, fileTitle(), error);
}

} // namespace torn::ui
