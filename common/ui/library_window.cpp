#include "library_window.h"

#include "dialog_set.h"
#include "job_actions.h"
#include "main_screen.h"
#include "messagebox.h"

#include <QAction>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace torn::ui {

namespace {

QString &pathOverride()
{
    static QString path;
    return path;
}

NameHandler &nameHandler()
{
    static NameHandler handler;
    return handler;
}

QString askName(QWidget *parent, const QString &title, const QString &current)
{
    if (nameHandler())
        return nameHandler()(parent, title, current).trimmed();
    bool ok = false;
    const QString name = QInputDialog::getText(parent, title, QStringLiteral("Nom de l'entrada:"), QLineEdit::Normal,
                                               current, &ok);
    return ok ? name.trimmed() : QString();
}

// The restriction dialogs are in the order of the groups they edit.
RestrictionGroup dialogOf(library::Kind kind)
{
    return static_cast<RestrictionGroup>(static_cast<int>(library::restrictionGroup(kind)));
}

// Saves the group's values on the main screen as a new entry; the job notes it.
void saveGroup(QWidget *parent, MainScreen &main, library::Kind kind)
{
    const QString name = askName(parent, QStringLiteral("Desa a la biblioteca"), QString());
    if (name.isEmpty())
        return;
    const ProgramInfo &program = main.program();
    library::Entry e;
    e.id = library::newId();
    e.kind = kind;
    e.name = name;
    e.programs = kind == library::Kind::eina ? QStringList{QString::fromLatin1(program.name)}
                                             : QStringList{QStringLiteral("sulcam"), QStringLiteral("planor")};
    e.values = library::valuesFromFields(kind, program, main.jobs().collect().fields);
    e.changed = library::now();
    QString error;
    if (!library::saveChanges(libraryPath(), {{e}, {}}, nullptr, &error)) {
        showMessage(parent, error);
        return;
    }
    main.jobs().noteLibrary(QLatin1String(library::kindKey(kind)), {e.id, e.name, library::valuesHash(e.values)});
}

NoticeHandler &noticeHandler()
{
    static NoticeHandler handler;
    return handler;
}

NoticeAnswer ask(QWidget *parent, const Notice &notice)
{
    if (noticeHandler())
        return noticeHandler()(parent, notice);
    QMessageBox box(QMessageBox::Information, QStringLiteral("Biblioteca"), notice.text, QMessageBox::NoButton, parent);
    QPushButton *keep = box.addButton(QStringLiteral("Conserva els valors de la feina"), QMessageBox::RejectRole);
    QPushButton *take = notice.canTake ? box.addButton(QStringLiteral("Pren els de la biblioteca"), QMessageBox::AcceptRole)
                                       : nullptr;
    QPushButton *import = notice.canImport
                              ? box.addButton(QStringLiteral("Importa-les a la biblioteca"), QMessageBox::ActionRole)
                              : nullptr;
    box.setDefaultButton(keep);
    box.exec();
    if (take && box.clickedButton() == take)
        return NoticeAnswer::take;
    if (import && box.clickedButton() == import)
        return NoticeAnswer::import;
    return NoticeAnswer::keep;
}

// "4 passades", "un diagnòstic": what a plan comes to, in a few words.
QString planWords(const ProgramInfo &program, const jobs::Job &job)
{
    const PlanRecord record = planJob(program, jobs::toTexts(job));
    if (record.outcome != Outcome::plan)
        return record.outcome == Outcome::diagnostic ? QStringLiteral("un diagnòstic") : QStringLiteral("un missatge");
    const int n = passCount(passRows(record, *program.variant));
    return n == 1 ? QStringLiteral("1 passada") : QStringLiteral("%1 passades").arg(n);
}

} // namespace

void setNoticeHandler(NoticeHandler handler) { noticeHandler() = std::move(handler); }

void noticeOnOpening(MainScreen &main, const jobs::Job &job)
{
    if (job.library.empty())
        return;
    const library::ReadResult r = library::readLibraryFile(libraryPath());
    const library::Library lib = r.library ? *r.library : library::Library{};
    if (!r.library && !r.missing) {
        // Without its library the job still plans from its own values; the person is told why nothing is compared.
        showMessage(&main, r.error);
        return;
    }
    const ProgramInfo &program = main.program();
    const std::vector<library::GroupState> states = library::groupStates(job, lib, program);
    if (!library::needsNotice(states))
        return;
    Notice notice;
    QStringList lines;
    for (const library::GroupState &s : states) {
        const QString group = library::kindTitle(s.kind) + QStringLiteral(" «") + s.ref.name + QStringLiteral("»");
        if (s.state == library::RefState::changed) {
            notice.canTake = true;
            QStringList changes;
            for (const library::FieldChange &c : s.changes)
                changes << QStringLiteral("%1 %2 → %3").arg(c.symbol, c.job.isEmpty() ? QStringLiteral("buit") : c.job,
                                                            c.library.isEmpty() ? QStringLiteral("buit") : c.library);
            lines << QStringLiteral("%1 ha canviat a la biblioteca: %2.").arg(group, changes.join(QStringLiteral(", ")));
        } else if (s.state == library::RefState::unknown) {
            notice.canImport = true;
            lines << (s.namesake ? QStringLiteral("%1 no és a la biblioteca (n'hi ha una altra amb el mateix nom).").arg(group)
                                 : QStringLiteral("%1 no és a la biblioteca.").arg(group));
        }
    }
    if (notice.canTake)
        lines << QStringLiteral("Amb els valors de la feina el pla és de %1; amb els de la biblioteca seria de %2.")
                     .arg(planWords(program, job), planWords(program, library::withLibraryValues(job, states, program)));
    notice.text = lines.join(QLatin1Char('\n'));
    switch (ask(&main, notice)) {
    case NoticeAnswer::keep: return;
    case NoticeAnswer::take:
        for (const library::GroupState &s : states)
            if (s.state == library::RefState::changed)
                applyEntry(main, *s.entry);
        return;
    case NoticeAnswer::import: {
        library::Changes changes;
        for (const library::GroupState &s : states)
            if (s.state == library::RefState::unknown)
                changes.put.push_back(library::entryFromJob(job, s.kind, program));
        QString error;
        if (!library::saveChanges(libraryPath(), changes, nullptr, &error))
            showMessage(&main, error);
        return;
    }
    }
}

QString libraryPath() { return pathOverride().isEmpty() ? library::userLibraryPath() : pathOverride(); }
void setLibraryPath(const QString &path) { pathOverride() = path; }
void setNameHandler(NameHandler handler) { nameHandler() = std::move(handler); }

void applyEntry(MainScreen &main, const library::Entry &entry)
{
    const ProgramInfo &program = main.program();
    std::map<QString, QString> restrictions;
    for (const auto &[field, text] : library::fieldTexts(entry, program)) {
        const FieldInfo *f = program.field(field.toStdString());
        if (f->group == FieldGroup::Part) {
            if (QLineEdit *cell = main.field(f->name))
                cell->setText(text);
        } else {
            restrictions.emplace(QString::fromUtf8(f->symbol), text);
        }
    }
    // The restrictions take the dialog's own way to the main screen, white empty targets and all.
    main.dialogs().acceptRestrictions(dialogOf(entry.kind), restrictions);
    main.jobs().noteLibrary(QLatin1String(library::kindKey(entry.kind)),
                            {entry.id, entry.name, library::valuesHash(entry.values)});
}

void addLibraryActions(QWidget *window, MainScreen &main, std::optional<library::Kind> kind)
{
    auto *separator = new QAction(window);
    separator->setSeparator(true);
    window->addAction(separator);
    auto *open = new QAction(QStringLiteral("Biblioteca…"), window);
    open->setObjectName(QStringLiteral("biblioteca"));
    open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    open->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(open, &QAction::triggered, window, [&main, kind] {
        // One window per main screen, brought back with the list of the group it was opened from.
        auto *w = main.findChild<LibraryWindow *>(QStringLiteral("Biblioteca"), Qt::FindDirectChildrenOnly);
        if (w)
            w->deleteLater();
        w = new LibraryWindow(main, kind);
        w->show();
        w->raise();
        w->activateWindow();
    });
    window->addAction(open);
    if (kind) {
        auto *save = new QAction(QStringLiteral("Desa a la biblioteca…"), window);
        save->setObjectName(QStringLiteral("desaBiblioteca"));
        QObject::connect(save, &QAction::triggered, window, [window, &main, k = *kind] { saveGroup(window, main, k); });
        window->addAction(save);
    }
}

LibraryWindow::LibraryWindow(MainScreen &main, std::optional<library::Kind> kind)
    : QWidget(&main, Qt::Window), m_main(main)
{
    setObjectName(QStringLiteral("Biblioteca"));
    setWindowTitle(QStringLiteral("Biblioteca"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("problema"));
    m_problem->setWordWrap(true);
    m_problem->hide();
    layout->addWidget(m_problem);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("cerca"));
    m_search->setPlaceholderText(QStringLiteral("Cerca per nom o nota"));
    m_search->setClearButtonEnabled(true);
    layout->addWidget(m_search);
    auto *row = new QHBoxLayout;
    m_tabs = new QTabWidget(this);
    for (library::Kind k : library::kKinds) {
        auto *list = new QListWidget(m_tabs);
        list->setObjectName(QLatin1String(library::kindKey(k)));
        m_lists[static_cast<int>(k)] = list;
        m_tabs->addTab(list, library::kindTitle(k));
        connect(list, &QListWidget::currentRowChanged, this, [this] { showCurrent(); });
        connect(list, &QListWidget::itemActivated, this, [this] { applyCurrent(); });
    }
    row->addWidget(m_tabs, 1);
    m_values = new QPlainTextEdit(this);
    m_values->setObjectName(QStringLiteral("valors"));
    m_values->setReadOnly(true);
    row->addWidget(m_values, 1);
    layout->addLayout(row);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_apply = new QPushButton(QStringLiteral("Aplica"), this);
    m_apply->setObjectName(QStringLiteral("aplica"));
    buttons->addWidget(m_apply);
    auto *close = new QPushButton(QStringLiteral("Tanca"), this);
    close->setObjectName(QStringLiteral("tanca"));
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(m_apply, &QPushButton::clicked, this, [this] { applyCurrent(); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] { showCurrent(); });
    connect(m_search, &QLineEdit::textChanged, this, [this] { fill(); });
    if (kind)
        m_tabs->setCurrentIndex(static_cast<int>(*kind));
    resize(640, 420);
    reload();
}

void LibraryWindow::reload()
{
    const library::ReadResult r = library::readLibraryFile(libraryPath());
    m_library = r.library ? std::move(*r.library) : library::Library{};
    // A new user has no library yet; any other fault is said, and the window works without it.
    m_problem->setText(r.library || r.missing ? QString() : r.error);
    m_problem->setVisible(!m_problem->text().isEmpty());
    fill();
}

void LibraryWindow::fill()
{
    const QString search = m_search->text().trimmed();
    const ProgramInfo &program = m_main.program();
    for (QListWidget *list : m_lists) {
        list->setUpdatesEnabled(false);
        list->clear();
    }
    for (std::size_t i = 0; i < m_library.entries.size(); ++i) {
        const library::Entry &e = m_library.entries[i];
        if (!e.serves(program))
            continue;
        if (!search.isEmpty() && !e.name.contains(search, Qt::CaseInsensitive) &&
            !e.note.contains(search, Qt::CaseInsensitive))
            continue;
        auto *item = new QListWidgetItem(e.origin.isEmpty() ? e.name
                                                            : QStringLiteral("%1 (de %2)").arg(e.name, e.origin));
        item->setData(Qt::UserRole, e.id);
        m_lists[static_cast<int>(e.kind)]->addItem(item);
    }
    for (QListWidget *list : m_lists) {
        list->sortItems();
        list->setUpdatesEnabled(true);
        if (list->count())
            list->setCurrentRow(0);
    }
    showCurrent();
}

const library::Entry *LibraryWindow::current() const
{
    const auto *list = static_cast<const QListWidget *>(m_tabs->currentWidget());
    const QListWidgetItem *item = list ? list->currentItem() : nullptr;
    return item ? m_library.find(item->data(Qt::UserRole).toString()) : nullptr;
}

void LibraryWindow::showCurrent()
{
    const library::Entry *e = current();
    m_apply->setEnabled(e != nullptr);
    if (!e) {
        m_values->clear();
        return;
    }
    const ProgramInfo &program = m_main.program();
    QString text = e->name + QLatin1Char('\n');
    for (const auto &[field, value] : library::fieldTexts(*e, program)) {
        const FieldInfo *f = program.field(field.toStdString());
        text += QStringLiteral("  %1  %2 %3  (%4, %5)\n")
                    .arg(QString::fromUtf8(f->symbol), value.isEmpty() ? QStringLiteral("—") : value,
                         QString::fromUtf8(f->unit), QString::fromUtf8(f->label), field);
    }
    if (!e->note.isEmpty())
        text += QStringLiteral("Nota: ") + e->note + QLatin1Char('\n');
    if (!e->changed.isEmpty())
        text += QStringLiteral("Canviada: ") + e->changed + QLatin1Char('\n');
    m_values->setPlainText(text);
}

bool LibraryWindow::applyCurrent()
{
    const library::Entry *e = current();
    if (!e)
        return false;
    applyEntry(m_main, *e);
    return true;
}

} // namespace torn::ui
