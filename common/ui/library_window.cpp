/*
 * Moves groups of values between a main screen, its job and the library file, in both directions.
 * Saving reads the group from the screen, asks where it goes, writes the file and then notes in
 * the job the entry's id, name and value hash; applying an entry fills the screen and leaves the
 * same note. When a job is opened, those notes are compared with the library and the differences
 * are put to the person. The window works on its own copy of the library and rebuilds its lists
 * from it. Questions pass through replaceable handlers, which must be set before the question
 * comes up.
 */
#include "library_window.h"

#include "library_ask.h"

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

// Function-local statics like this one hold the settings shared by the setters and the code that
// reads them; they are built on first use. An empty path means that no override is set.
QString &pathOverride()
{
    static QString path;
    return path;
}

// Returned by reference so that the setter can assign it. An empty std::function tests false, and
// the caller then shows the real dialog.
NameHandler &nameHandler()
{
    static NameHandler handler;
    return handler;
}

QuestionHandler &questionHandler()
{
    static QuestionHandler handler;
    return handler;
}

TargetHandler &targetHandler()
{
    static TargetHandler handler;
    return handler;
}

// The restriction dialogs are in the order of the groups they edit.
RestrictionGroup dialogOf(library::Kind kind)
{
    // The group number is taken over as the enumerator's value, so changing the order of either
    // side would send values to the wrong dialog.
    return static_cast<RestrictionGroup>(static_cast<int>(library::restrictionGroup(kind)));
}

// Three outcomes must stay apart: no value when the person cancels, an empty text for a new entry,
// and an id for an entry to replace.
std::optional<QString> askTarget(QWidget *parent, const std::vector<const library::Entry *> &entries)
{
    if (targetHandler())
        return targetHandler()(parent, entries);
    QStringList items{QStringLiteral("Una entrada nova")};
    for (const library::Entry *e : entries)
        items << QStringLiteral("Substitueix els valors de «%1»").arg(e->name);
    bool ok = false;
    const QString item = QInputDialog::getItem(parent, QStringLiteral("Desa a la biblioteca"),
                                               QStringLiteral("On es desen els valors:"), items, 0, false, &ok);
    // The dialog gives back the chosen text, not its row, so the row is looked up in the same
    // list.
    const qsizetype i = items.indexOf(item);
    if (!ok || i < 0)
        return std::nullopt;
    // Row 0 is the new entry, which shifts the entries by one: row 2 stands for entries[1].
    return i == 0 ? QString() : entries[std::size_t(i - 1)]->id;
}

// "akmax 5 → 4, fkmax buit → 0,3": old and new, as the notice on opening says them.
QString changeList(const std::vector<library::ValueChange> &changes)
{
    QStringList said;
    for (const library::ValueChange &c : changes)
        said << changeText(c.symbol, c.before, c.after);
    return said.join(QStringLiteral(", "));
}

// The library window of the main screen, when it is open: it shows what was just written.
void reloadWindow(MainScreen &main)
{
    // The window is found by the object name its constructor sets and by being a direct child of
    // the main screen; changing either there breaks this lookup. With no window open there is
    // nothing to do.
    if (auto *w = main.findChild<LibraryWindow *>(QStringLiteral("Biblioteca"), Qt::FindDirectChildrenOnly))
        w->reload();
}

// Saves the group's values on the main screen as a new entry, or as the values of an entry of the
// kind (asking first, field by field); the job notes the entry and the values it now has.
void saveGroup(QWidget *parent, MainScreen &main, library::Kind kind)
{
    const ProgramInfo &program = main.program();
    // Keyed by symbol, as an entry's values are, which is what lets the two maps be merged further
    // down.
    const std::map<QString, QString> mine = library::valuesFromFields(kind, program, main.jobs().collect().fields);
    const library::ReadResult r = library::readLibraryFile(libraryPath());
    // A missing file is no error here: it leaves no candidates and leads to a new entry. A file
    // that exists but cannot be read stops the save before anything is written.
    if (!r.library && !r.missing) {
        showMessage(parent, QStringLiteral("Biblioteca"), r.error);
        return;
    }
    // These pointers lead into r.library, so r has to live, unchanged, until the end of the
    // function.
    std::vector<const library::Entry *> candidates;
    if (r.library)
        for (const library::Entry &e : r.library->entries)
            if (e.kind == kind && e.serves(program))
                candidates.push_back(&e);
    std::sort(candidates.begin(), candidates.end(),
              [](const library::Entry *a, const library::Entry *b) { return a->name < b->name; });
    // Without candidates there is nothing to choose, so no question is asked. The empty QString
    // becomes an optional that holds a value, which means a new entry and not a cancelled one.
    const std::optional<QString> target = candidates.empty() ? QString() : askTarget(parent, candidates);
    if (!target)
        return;
    QString error;
    if (target->isEmpty()) {
        const QString name = askName(parent, QStringLiteral("Desa a la biblioteca"), QString());
        // Cancelling and typing only blanks both arrive as an empty name, and neither saves
        // anything.
        if (name.isEmpty())
            return;
        library::Entry e;
        e.id = library::newId();
        e.kind = kind;
        e.name = name;
        // An entry of kind eina is listed for the running program alone, while the other kinds are
        // offered in both programs.
        e.programs = kind == library::Kind::eina ? QStringList{QString::fromLatin1(program.name)}
                                                 : QStringList{QStringLiteral("sulcam"), QStringLiteral("planor")};
        e.values = mine;
        e.changed = library::now();
        if (!library::saveChanges(libraryPath(), {{e}, {}}, nullptr, &error)) {
            showMessage(parent, QStringLiteral("Biblioteca"), error);
            return;
        }
        // Noted only once the write has succeeded, so that the job does not name an entry that
        // failed to reach the file.
        main.jobs().noteLibrary(QLatin1String(library::kindKey(kind)), {e.id, e.name, library::valuesHash(e.values)});
        reloadWindow(main);
        return;
    }
    // Dereferenced without a check: the target must be the id of one of the candidates, which came
    // from this same library. A target handler has to keep to that too.
    const library::Entry &old = *r.library->find(*target);
    // The fields this program has take the group's values; those it lacks (planor's tool width) stay.
    std::map<QString, QString> values = old.values;
    // Symbols in the group overwrite or join the entry's, and none is removed. With old values
    // akmax 5 and fkmax 0,3 and a group holding just akmax 4, the result is akmax 4 and fkmax 0,3.
    for (const auto &[symbol, text] : mine)
        values[symbol] = text;
    // With no changes both the question and the write are skipped, but the job is still linked to
    // the entry at the end.
    const std::vector<library::ValueChange> changes = library::valueChanges(kind, old.values, values);
    if (!changes.empty() &&
        !confirm(parent,
                 QStringLiteral("Es canviaran els valors de l'entrada «%1» (%2): %3. Les feines que la fan servir ho "
                                "diran en obrir-les.")
                     .arg(old.name, library::kindTitle(kind).toLower(), changeList(changes)),
                 QStringLiteral("Substitueix")))
        return;
    // The function passed in works on the library that update() hands it, not on the copy read
    // above. It returns an empty text when the change may be written and the reason when it may
    // not.
    if (!changes.empty() &&
        !library::update(
            libraryPath(),
            [&](library::Library &l) {
                // Looked up again by id, because the file was read before the dialogs were shown
                // and may have changed while they were open.
                library::Entry *there = l.find(old.id);
                if (!there)
                    return QStringLiteral("l'entrada «%1» ja no hi és").arg(old.name);
                // What the person agreed to is what is written, or nothing.
                if (there->values != old.values)
                    return QStringLiteral("els valors de l'entrada «%1» han canviat mentrestant (potser en l'altre "
                                          "programa); torneu-ho a provar")
                        .arg(old.name);
                there->values = values;
                there->changed = library::now();
                // The check comes after the new values are in place, so it judges the entry as it
                // would be stored.
                if (const QString wrong = library::entryFault(*there); !wrong.isEmpty())
                    return QStringLiteral("l'entrada «%1» %2, i la biblioteca no s'ha tocat").arg(old.name, wrong);
                return QString();
            },
            nullptr, &error)) {
        showMessage(parent, QStringLiteral("Biblioteca"), error);
        return;
    }
    // The hash is taken over the merged values, not just the group's own, so that it matches what
    // the entry now holds, including values this program has no field for.
    main.jobs().noteLibrary(QLatin1String(library::kindKey(kind)), {old.id, old.name, library::valuesHash(values)});
    reloadWindow(main);
}

NoticeHandler &noticeHandler()
{
    static NoticeHandler handler;
    return handler;
}

// The second and third buttons exist only if the notice allows them, and whatever is not one of
// those two clicks counts as keeping the job's values.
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
    // The pointer is tested first because an absent button is null, and so is clickedButton() when
    // no button was clicked; comparing the two alone would read that as a choice.
    if (take && box.clickedButton() == take)
        return NoticeAnswer::take;
    if (import && box.clickedButton() == import)
        return NoticeAnswer::import;
    return NoticeAnswer::keep;
}

// "4 passades", "un diagnòstic": what a plan comes to, in a few words.
QString planWords(const ProgramInfo &program, const jobs::Job &job)
{
    // Plans from the job's texts and not from the screen, so it can also measure a job that exists
    // only in memory, such as the one withLibraryValues() builds.
    const PlanRecord record = planJob(program, jobs::toTexts(job));
    if (record.outcome != Outcome::plan)
        return record.outcome == Outcome::diagnostic ? QStringLiteral("un diagnòstic") : QStringLiteral("un missatge");
    const int n = passCount(passRows(record, *program.variant));
    return n == 1 ? QStringLiteral("1 passada") : QStringLiteral("%1 passades").arg(n);
}

} // namespace

// The result is trimmed whether it comes from the handler or the dialog, so callers need only test
// for an empty text to cover both cancelling and a blank name.
QString askName(QWidget *parent, const QString &title, const QString &current)
{
    if (nameHandler())
        return nameHandler()(parent, title, current).trimmed();
    bool ok = false;
    const QString name = QInputDialog::getText(parent, title, QStringLiteral("Nom de l'entrada:"), QLineEdit::Normal,
                                               current, &ok);
    return ok ? name.trimmed() : QString();
}

QString changeText(const QString &symbol, const QString &before, const QString &after)
{
    const auto said = [](const QString &text) { return text.isEmpty() ? QStringLiteral("buit") : text; };
    // All three texts are put in by one arg() call, so a value that itself contains something like
    // %1 is not expanded again.
    return QStringLiteral("%1 %2 → %3").arg(symbol, said(before), said(after));
}

bool confirm(QWidget *parent, const QString &text, const QString &yes)
{
    if (questionHandler())
        return questionHandler()(parent, text, yes);
    QMessageBox box(QMessageBox::Question, QStringLiteral("Biblioteca"), text, QMessageBox::NoButton, parent);
    QPushButton *ok = box.addButton(yes, QMessageBox::AcceptRole);
    QPushButton *cancel = box.addButton(QStringLiteral("Anul·la"), QMessageBox::RejectRole);
    // Nothing is lost by a key pressed without reading.
    box.setDefaultButton(cancel);
    // Escape and closing the box then count as the cancel button, and the function returns false.
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == ok;
}

// Setting an empty handler brings the real message box back.
void setNoticeHandler(NoticeHandler handler) { noticeHandler() = std::move(handler); }

// Shows the differences once and acts on one answer for the whole job. Taking touches just the
// changed groups and importing just the unknown ones, so with one of each, the group the answer
// does not concern stays as it is.
void noticeOnOpening(MainScreen &main, const jobs::Job &job)
{
    // A job that notes no entries has nothing to compare, and the library file is not even read.
    if (job.library.empty())
        return;
    const library::ReadResult r = library::readLibraryFile(libraryPath());
    // A missing file is compared as an empty library; only a file that cannot be read ends the
    // check below.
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
        // Groups in a state other than changed or unknown add no line, even when another group
        // makes the notice necessary.
        if (s.state == library::RefState::changed) {
            notice.canTake = true;
            QStringList changes;
            for (const library::FieldChange &c : s.changes)
                changes << changeText(c.symbol, c.job, c.library);
            lines << QStringLiteral("%1 ha canviat a la biblioteca: %2.").arg(group, changes.join(QStringLiteral(", ")));
        } else if (s.state == library::RefState::unknown) {
            notice.canImport = true;
            lines << (s.namesake ? QStringLiteral("%1 no és a la biblioteca (n'hi ha una altra amb el mateix nom).").arg(group)
                                 : QStringLiteral("%1 no és a la biblioteca.").arg(group));
        }
    }
    // The job is planned twice here, once with its own values and once with the library's, and
    // only if there are values to take.
    if (notice.canTake)
        lines << QStringLiteral("Amb els valors de la feina el pla és de %1; amb els de la biblioteca seria de %2.")
                     .arg(planWords(program, job), planWords(program, library::withLibraryValues(job, states, program)));
    notice.text = lines.join(QLatin1Char('\n'));
    switch (ask(&main, notice)) {
    case NoticeAnswer::keep: return;
    case NoticeAnswer::take:
        // Fills the screen and updates the job's notes; neither the library nor a job file is
        // written here.
        for (const library::GroupState &s : states)
            if (s.state == library::RefState::changed)
                applyEntry(main, *s.entry);
        return;
    case NoticeAnswer::import: {
        // The entries are gathered first and written in one call, so that a failure gives one
        // message.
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

// Evaluated at each call, so a new override holds from the next read or write on, and setting an
// empty path returns to the user's library.
QString libraryPath() { return pathOverride().isEmpty() ? library::userLibraryPath() : pathOverride(); }
void setLibraryPath(const QString &path) { pathOverride() = path; }
void setNameHandler(NameHandler handler) { nameHandler() = std::move(handler); }
void setQuestionHandler(QuestionHandler handler) { questionHandler() = std::move(handler); }
void setTargetHandler(TargetHandler handler) { targetHandler() = std::move(handler); }

// Splits the entry's fields by where they live: those of the Part group go straight into their
// line edits, and the rest are collected and handed over together as one accepted restriction
// dialog.
void applyEntry(MainScreen &main, const library::Entry &entry)
{
    const ProgramInfo &program = main.program();
    std::map<QString, QString> restrictions;
    for (const auto &[field, text] : library::fieldTexts(entry, program)) {
        // Used without a null check, which relies on fieldTexts() giving only fields that this
        // program knows.
        const FieldInfo *f = program.field(field.toStdString());
        if (f->group == FieldGroup::Part) {
            // A field without a line edit on the main screen is passed over.
            if (QLineEdit *cell = main.field(f->name))
                cell->setText(text);
        } else {
            // The dialog's values go by symbol, not by field name. Should two fields share a
            // symbol, emplace keeps the first text.
            restrictions.emplace(QString::fromUtf8(f->symbol), text);
        }
    }
    // The restrictions take the dialog's own way to the main screen, white empty targets and all.
    main.dialogs().acceptRestrictions(dialogOf(entry.kind), restrictions);
    // The hash covers the entry's stored values, not the texts put on the screen, which is also
    // how saving notes it.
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
    // With the window context the key works wherever the focus is inside this window.
    open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    open->setShortcutContext(Qt::WindowShortcut);
    // Passing the window as context ends the connection when the window is destroyed. The main
    // screen is captured by reference and must outlive it.
    QObject::connect(open, &QAction::triggered, window, [&main, kind] {
        // One window per main screen, brought back with the list of the group it was opened from.
        auto *w = main.findChild<LibraryWindow *>(QStringLiteral("Biblioteca"), Qt::FindDirectChildrenOnly);
        // The old window is destroyed only when control returns to the event loop. Its undo
        // history goes with it, being a member, so reopening the library starts a fresh one.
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
        // The kind is copied into the lambda, because the parameter is gone by the time the action
        // is triggered.
        QObject::connect(save, &QAction::triggered, window, [window, &main, k = *kind] { saveGroup(window, main, k); });
        window->addAction(save);
    }
}

// Builds the widgets first, then connects the signals that reach across them, and reads the
// library last. The main screen is the parent, so it owns the window, while the Window flag still
// makes it a separate one.
LibraryWindow::LibraryWindow(MainScreen &main, std::optional<library::Kind> kind)
    : QWidget(&main, Qt::Window), m_main(main)
{
    setObjectName(QStringLiteral("Biblioteca"));
    setWindowTitle(QStringLiteral("Biblioteca"));
    // Closing destroys the window, so looking it up by name afterwards finds nothing and the next
    // opening reads the file anew.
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
    m_empty = new QLabel(QStringLiteral("Encara no hi ha cap entrada. Deseu els valors d'un diàleg de restriccions amb "
                                        "«Desa a la biblioteca…» del seu menú contextual, o importeu-ne d'un fitxer "
                                        "amb «Importa…»."),
                         this);
    m_empty->setObjectName(QStringLiteral("buida"));
    m_empty->setWordWrap(true);
    m_empty->hide();
    layout->addWidget(m_empty);

    // Creates and connects an action but attaches it to no widget. Its shortcut acts only through
    // the widgets it is later added to, which is how the list keys stay out of the search field.
    auto action = [this](const char *name, const QString &text, QList<QKeySequence> keys, Qt::ShortcutContext context,
                         auto slot) {
        auto *a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        a->setShortcuts(keys);
        a->setShortcutContext(context);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    // The keys of an entry act in the lists only: in the search field F2, Del and Ctrl+D keep their
    // meaning. Undo and redo are the window's, as the search field's own undo takes them there.
    m_rename = action("reanomena", QStringLiteral("Reanomena…"), {Qt::Key_F2}, Qt::WidgetWithChildrenShortcut,
                      [this] { renameCurrent(); });
    m_duplicate = action("duplica", QStringLiteral("Duplica"), {Qt::CTRL | Qt::Key_D}, Qt::WidgetWithChildrenShortcut,
                         [this] { duplicateCurrent(); });
    m_delete = action("suprimeix", QStringLiteral("Suprimeix…"), QKeySequence::keyBindings(QKeySequence::Delete),
                      Qt::WidgetWithChildrenShortcut, [this] { deleteSelected(); });
    m_undo = action("desfes", QStringLiteral("Desfés"), QKeySequence::keyBindings(QKeySequence::Undo),
                    Qt::WindowShortcut, [this] { undo(); });
    // The platform's own redo keys come first, then Ctrl+Shift+Z and Ctrl+Y if they are not among
    // them. Where the platform binds just Ctrl+Y, for example, only Ctrl+Shift+Z is added.
    QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
    for (const QKeySequence &k : {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)})
        if (!redoKeys.contains(k))
            redoKeys << k;
    m_redo = action("refes", QStringLiteral("Refés"), redoKeys, Qt::WindowShortcut, [this] { redo(); });
    m_exportChosen = action("exporta", QStringLiteral("Exporta…"), {}, Qt::WindowShortcut, [this] { exportEntries(false); });
    m_exportAll = action("exportaTotes", QStringLiteral("Exporta-les totes…"), {}, Qt::WindowShortcut,
                         [this] { exportEntries(true); });
    QAction *import = action("importa", QStringLiteral("Importa…"), {}, Qt::WindowShortcut, [this] { importFile(); });
    // Added to the window itself so that their keys work from any widget in it; adding them to the
    // lists as well puts them in the context menus.
    addActions({m_undo, m_redo});
    auto separator = [this] {
        auto *a = new QAction(this);
        a->setSeparator(true);
        return a;
    };
    // The lists share these same action objects, so enabling or disabling one changes it in each
    // list's menu.
    const QList<QAction *> menu{m_rename, m_duplicate, m_delete, separator(), m_undo, m_redo, separator(),
                                m_exportChosen, m_exportAll, import};

    auto *row = new QHBoxLayout;
    m_tabs = new QTabWidget(this);
    for (library::Kind k : library::kKinds) {
        auto *list = new QListWidget(m_tabs);
        list->setObjectName(QLatin1String(library::kindKey(k)));
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        list->setContextMenuPolicy(Qt::ActionsContextMenu);
        list->addActions(menu);
        // The kind's number serves as the index here and as the tab index elsewhere. So kKinds
        // must follow the enumeration's order from 0, and a fifth kind would need a larger array.
        m_lists[static_cast<int>(k)] = list;
        m_tabs->addTab(list, library::kindTitle(k));
        connect(list, &QListWidget::currentRowChanged, this, [this] { showCurrent(); });
        connect(list, &QListWidget::itemSelectionChanged, this, [this] { updateActions(); });
        connect(list, &QListWidget::itemActivated, this, [this] { applyCurrent(); });
    }
    row->addWidget(m_tabs, 1);
    m_values = new QPlainTextEdit(this);
    m_values->setObjectName(QStringLiteral("valors"));
    m_values->setReadOnly(true);
    row->addWidget(m_values, 1);
    layout->addLayout(row);
    m_said = new QLabel(this);
    m_said->setObjectName(QStringLiteral("fet"));
    m_said->setWordWrap(true);
    m_said->hide();
    layout->addWidget(m_said);
    auto *buttons = new QHBoxLayout;
    auto *importButton = new QPushButton(QStringLiteral("Importa…"), this);
    importButton->setObjectName(QStringLiteral("importaBoto"));
    buttons->addWidget(importButton);
    m_export = new QPushButton(QStringLiteral("Exporta…"), this);
    m_export->setObjectName(QStringLiteral("exportaBoto"));
    buttons->addWidget(m_export);
    buttons->addStretch();
    m_apply = new QPushButton(QStringLiteral("Aplica"), this);
    m_apply->setObjectName(QStringLiteral("aplica"));
    buttons->addWidget(m_apply);
    auto *close = new QPushButton(QStringLiteral("Tanca"), this);
    close->setObjectName(QStringLiteral("tanca"));
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(importButton, &QPushButton::clicked, this, [this] { importFile(); });
    connect(m_export, &QPushButton::clicked, this, [this] { exportEntries(false); });
    connect(m_apply, &QPushButton::clicked, this, [this] { applyCurrent(); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // Connected only now, because showCurrent() uses the value pane and the buttons: addTab()
    // above already changes the current tab, before those exist.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] { showCurrent(); });
    // Each change of the search text refills the lists from the copy in memory, without reading
    // the file.
    connect(m_search, &QLineEdit::textChanged, this, [this] { fill(); });
    if (kind)
        m_tabs->setCurrentIndex(static_cast<int>(*kind));
    resize(640, 420);
    // Has to come after the widgets are complete. It also shows the first entry when the wanted
    // tab was already the current one and setCurrentIndex() sent no signal.
    reload();
}

void LibraryWindow::reload()
{
    const library::ReadResult r = library::readLibraryFile(libraryPath());
    // When the file gives no library the copy becomes empty, so entries shown earlier disappear
    // from the lists.
    m_library = r.library ? std::move(*r.library) : library::Library{};
    // A new user has no library yet; any other fault is said, and the window works without it.
    m_problem->setText(r.library || r.missing ? QString() : r.error);
    // Settled before fill(), which shows the hint about an empty library only when there is no
    // problem text.
    m_problem->setVisible(!m_problem->text().isEmpty());
    fill();
}

// Rebuilds the lists in three steps: remember the chosen ids, add the entries that pass the
// program and search filters, then sort and restore the choice. Rows cannot be remembered instead,
// since clearing and sorting change them.
void LibraryWindow::fill(const QString &select)
{
    const QString search = m_search->text().trimmed();
    const ProgramInfo &program = m_main.program();
    QString chosen[std::size(m_lists)];
    for (std::size_t i = 0; i < std::size(m_lists); ++i) {
        QListWidget *list = m_lists[i];
        if (const QListWidgetItem *item = list->currentItem())
            chosen[i] = item->data(Qt::UserRole).toString();
        list->setUpdatesEnabled(false);
        // Clearing moves the current row, so showCurrent() can run while the lists are half built.
        // It copes because current() returns null when there is no item or its id is not in the
        // library.
        list->clear();
    }
    bool any = false;
    for (std::size_t i = 0; i < m_library.entries.size(); ++i) {
        const library::Entry &e = m_library.entries[i];
        if (!e.serves(program))
            continue;
        // Set before the search filter, so a search that finds nothing leaves the lists empty
        // without claiming that the library has no entries.
        any = true;
        if (!search.isEmpty() && !e.name.contains(search, Qt::CaseInsensitive) &&
            !e.note.contains(search, Qt::CaseInsensitive))
            continue;
        auto *item = new QListWidgetItem(e.origin.isEmpty() ? e.name
                                                            : QStringLiteral("%1 (de %2)").arg(e.name, e.origin));
        // The id is what ties a row to its entry; the text cannot, as it may carry the origin and
        // names may repeat.
        item->setData(Qt::UserRole, e.id);
        m_lists[static_cast<int>(e.kind)]->addItem(item);
    }
    if (!select.isEmpty())
        if (const library::Entry *e = m_library.find(select)) {
            // Overrides the remembered choice of that one list and brings its tab forward; an id
            // that is not in the library changes nothing.
            chosen[static_cast<int>(e->kind)] = select;
            m_tabs->setCurrentIndex(static_cast<int>(e->kind));
        }
    for (std::size_t i = 0; i < std::size(m_lists); ++i) {
        QListWidget *list = m_lists[i];
        list->sortItems();
        list->setUpdatesEnabled(true);
        // The first row is the fallback and -1 means no row. If the chosen entry was deleted or
        // the search hides it, the list goes to row 0.
        int row = list->count() ? 0 : -1;
        if (!chosen[i].isEmpty())
            for (int r = 0; r < list->count(); ++r)
                if (list->item(r)->data(Qt::UserRole).toString() == chosen[i])
                    row = r;
        list->setCurrentRow(row);
    }
    m_empty->setVisible(!any && m_problem->text().isEmpty());
    // Called outright because setCurrentRow() sends no signal when the row does not change, as
    // when an empty list stays at -1.
    showCurrent();
}

// The pointer leads into m_library and is void after the next reload(). The cast holds because the
// tabs contain nothing but list widgets.
const library::Entry *LibraryWindow::current() const
{
    const auto *list = static_cast<const QListWidget *>(m_tabs->currentWidget());
    const QListWidgetItem *item = list ? list->currentItem() : nullptr;
    return item ? m_library.find(item->data(Qt::UserRole).toString()) : nullptr;
}

// Gives the entries in the order of the list, not of the clicks; the pointers last no longer than
// those of current().
std::vector<const library::Entry *> LibraryWindow::selected() const
{
    std::vector<const library::Entry *> chosen;
    const auto *list = static_cast<const QListWidget *>(m_tabs->currentWidget());
    for (int r = 0; r < list->count(); ++r)
        if (list->item(r)->isSelected())
            if (const library::Entry *e = m_library.find(list->item(r)->data(Qt::UserRole).toString()))
                chosen.push_back(e);
    // A chosen entry that a click left unselected is still the one the person means.
    if (chosen.empty() && current())
        chosen.push_back(current());
    return chosen;
}

void LibraryWindow::updateActions()
{
    const bool any = current() != nullptr;
    for (QAction *a : {m_rename, m_duplicate, m_delete, m_exportChosen})
        a->setEnabled(any);
    m_export->setEnabled(any);
    const auto *list = static_cast<const QListWidget *>(m_tabs->currentWidget());
    // Depends on the rows now listed, so it is off when the search leaves this tab empty.
    m_exportAll->setEnabled(list && list->count() > 0);
    m_undo->setEnabled(m_history.canUndo());
    // The tooltip names the step that would be undone, and is cleared when there is none.
    m_undo->setToolTip(m_history.canUndo() ? QStringLiteral("Desfés %1").arg(m_history.undoText()) : QString());
    m_redo->setEnabled(m_history.canRedo());
    m_redo->setToolTip(m_history.canRedo() ? QStringLiteral("Refés %1").arg(m_history.redoText()) : QString());
}

void LibraryWindow::showCurrent()
{
    // Comes before the early return, so the actions are also brought up to date when no entry is
    // chosen.
    updateActions();
    const library::Entry *e = current();
    m_apply->setEnabled(e != nullptr);
    if (!e) {
        m_values->clear();
        return;
    }
    const ProgramInfo &program = m_main.program();
    QString text = e->name + QLatin1Char('\n');
    // Goes through the fields as this program knows them, the same set that applying the entry
    // would fill; a blank value is shown as a dash.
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

// Returns false, with the screen untouched, when no entry is chosen. The window stays open after
// applying.
bool LibraryWindow::applyCurrent()
{
    const library::Entry *e = current();
    if (!e)
        return false;
    applyEntry(m_main, *e);
    return true;
}

} // namespace torn::ui
