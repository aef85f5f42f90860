/*
 * Shows which single-input changes would alter a kept job's plan, draws the selected one, and
 * writes it into the main screen on request. The window works out its answers once, when built,
 * and fills the table from them; the row number is the key from a table line back to its
 * suggestion. Selecting a line replans a copy of the job for the pictures. Edits in the main
 * screen trigger a comparison with the answered job, which decides whether a line may be applied.
 * The free functions add the same answers to a printed sheet and open the window from a screen's
 * menu.
 */
#include "what_if_window.h"

#include "dialog_set.h"
#include "dialog_window.h"
#include "job.h"
#include "job_actions.h"
#include "main_screen.h"
#include "compare.h"
#include "metrics.h"
#include "notation.h"
#include "picture_view.h"
#include "staircase.h"
#include "restriction_dialog.h"
#include "sheet_actions.h"
#include "what_if_text.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace torn::ui {

namespace {

QString qs(const std::string &s) { return QString::fromStdString(s); }

// The clamping line has no field and passes null here; it shares the general heading with the
// part's own fields.
QString groupName(const FieldInfo *f)
{
    if (!f)
        return QStringLiteral("Paràmetres");
    switch (f->group) {
    case FieldGroup::Tecnologiques: return QStringLiteral("Tecnològiques");
    case FieldGroup::Maquina: return QStringLiteral("Màquina");
    case FieldGroup::Eina: return QStringLiteral("Eina");
    case FieldGroup::Altres: return QStringLiteral("Altres");
    case FieldGroup::Part: break;
    }
    return QStringLiteral("Paràmetres");
}

QString passes(int n) { return QString::fromStdString(torn::passesPhrase(n)); }

QString withUnit(const FieldInfo *f, const std::string &text)
{
    // A field with an empty unit string gets the bare text, without a trailing space.
    return f && *f->unit ? qs(text) + QLatin1Char(' ') + QString::fromUtf8(f->unit) : qs(text);
}

// A field's text as the calculation reads it: CÀLCUL rewrites a typed full stop as the decimal comma,
// the same value.
std::string asRead(const std::string &text)
{
    // Text the rule does not accept, or accepts without rewriting, is compared as it stands.
    const Entry e = entryRule(text, EntryMode::Required);
    return e.kind == Entry::Accepted && e.rewritten ? *e.rewritten : text;
}

// A field the job does not mention counts as holding its startup text, so a job that omits it
// equals one that spells that text out.
std::string textOf(const FieldInfo &f, const JobTexts &job)
{
    const auto it = job.fields.find(std::string_view(f.name));
    return it == job.fields.end() ? std::string(f.startup) : it->second;
}

// Whether two jobs give the calculation the same inputs; the dialogs' own texts it never reads.
bool sameInputs(const ProgramInfo &program, const JobTexts &a, const JobTexts &b)
{
    for (const FieldInfo &f : program.fields)
        if (asRead(textOf(f, a)) != asRead(textOf(f, b)))
            return false;
    // An empty clamping means "simple", so the two compare equal; a program without the clamping
    // option ignores the difference altogether.
    const auto clamping = [](const std::string &c) { return c.empty() ? std::string("simple") : c; };
    return !program.hasClamping || clamping(a.clamping) == clamping(b.clamping);
}

} // namespace

// The texts and the record are copied, but the program is kept by reference and must outlive the
// window. The answers come from the constructor's arguments and are not recomputed later, because
// the table's rows point into them.
WhatIfWindow::WhatIfWindow(QWidget *mainScreen, const ProgramInfo &program, const JobTexts &texts,
                           const PlanRecord &record)
    : QWidget(nullptr), m_main(mainScreen), m_program(program), m_texts(texts), m_record(record),
      m_answers(whatif::whatIf(program, texts, record))
{
    setObjectName(QStringLiteral("queCaldria"));
    setWindowTitle(QStringLiteral("Què caldria canviar"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Its suggestions are for that main screen's job: it goes with it.
    if (mainScreen)
        connect(mainScreen, &QObject::destroyed, this, &QWidget::close);
    // Needed before the introduction and before fill(), which both quote the present number of
    // passes.
    m_now = whatif::passCount(record, *program.variant);
    auto *intro = new QLabel(
        m_answers.plan
            ? QStringLiteral("El pla té %1. Per a cada dada, el valor més proper que estalvia una passada, i fins on es "
                             "pot estrènyer cada restricció que fixa el pla sense que canviï el nombre de passades.")
                  .arg(passes(m_now))
            : QStringLiteral("La feina no té pla. Per a cada dada, el valor més proper que en dona un."),
        this);
    intro->setWordWrap(true);
    m_otherJob = new QLabel(QStringLiteral("La pantalla principal ja no té la feina d'aquestes propostes (s'hi ha "
                                           "obert una altra feina o s'hi han canviat dades): no s'hi poden aplicar."),
                            this);
    m_otherJob->setObjectName(QStringLiteral("feinaCanviada"));
    m_otherJob->setWordWrap(true);
    QFont bold = m_otherJob->font();
    bold.setBold(true);
    m_otherJob->setFont(bold);
    m_otherJob->hide();
    m_table = new QTableWidget(0, 5, this);
    m_table->setObjectName(QStringLiteral("suggeriments"));
    // The value column holds the nearest value that saves a pass, the limit up to which the passes stay,
    // or the nearest value that gives a plan: a limit, in every kind of row.
    m_table->setHorizontalHeaderLabels({QStringLiteral("Grup"), QStringLiteral("Restricció"), QStringLiteral("Ara"),
                                        QStringLiteral("Valor límit"), QStringLiteral("Efecte")});
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab goes on to the buttons; the arrows move between the lines.
    m_table->setTabKeyNavigation(false);
    m_table->setWordWrap(true);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    // The effect takes the room the other columns leave, and each line is as tall as its wrapped effect.
    connect(m_table->horizontalHeader(), &QHeaderView::sectionResized, m_table, &QTableView::resizeRowsToContents);
    m_apply = new QPushButton(QStringLiteral("Aplica a la pantalla principal"), this);
    m_apply->setObjectName(QStringLiteral("aplica"));
    auto *close = new QPushButton(QStringLiteral("Tanca"), this);
    close->setObjectName(QStringLiteral("tanca"));
    for (QPushButton *b : {m_apply, close}) {
        b->setAutoDefault(false);
        pressOnEnter(b);
    }
    connect(m_apply, &QPushButton::clicked, this, &WhatIfWindow::applySelected);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    connect(m_table, &QTableWidget::cellDoubleClicked, this, &WhatIfWindow::applySelected);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_apply);
    buttons->addWidget(close);
    m_staircase = new PictureView(this, QStringLiteral("Escala"), pictures::kStaircaseSize);
    m_staircase->setObjectName(QStringLiteral("escala"));
    // A starting size only: showChosen() replaces it with the size each comparison needs.
    m_sideBySide = new PictureView(this, QStringLiteral("Dos plans de costat"), QSizeF(160, 80));
    m_sideBySide->setObjectName(QStringLiteral("costatACostat"));
    for (PictureView *v : {m_staircase, m_sideBySide}) {
        v->setMinimumSize(300, 240);
        // Tab stays between the lines and the buttons; a click, then Ctrl+C or the context menu, copies.
        v->setFocusPolicy(Qt::ClickFocus);
    }
    auto *pictures = new QHBoxLayout;
    pictures->addWidget(m_staircase, 1);
    pictures->addWidget(m_sideBySide, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(m_otherJob);
    layout->addWidget(m_table, 1);
    layout->addLayout(pictures, 2);
    layout->addLayout(buttons);
    // Connected before fill(), whose selection of the first row then draws the first pictures.
    // Both picture views must exist by this point, since showChosen() uses them.
    connect(m_table, &QTableWidget::currentCellChanged, this, &WhatIfWindow::showChosen);
    fill();
    // Every column at its contents' width, the effect's included: the window never narrows below that.
    int width = 2 * m_table->frameWidth() + m_table->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < m_table->columnCount(); ++c)
        width += m_table->horizontalHeader()->sectionSize(c);
    // The column widths summed above are those fill() has just fitted to the contents, so this has
    // to follow it.
    const QMargins margins = layout->contentsMargins();
    setMinimumWidth(width + margins.left() + margins.right());
    // Opens 960 wide unless the columns need more: a minimum of 800 gives 960, a minimum of 1100
    // gives 1100.
    resize(std::max(960, minimumWidth()), 720);

    // Whatever changes the main screen's inputs (typing, an option, a job opened or imported) is checked.
    if (mainScreen) {
        // Only the fields and options that exist now are watched; applySelected() checks again for
        // itself before it writes.
        for (QLineEdit *field : mainScreen->findChildren<QLineEdit *>())
            connect(field, &QLineEdit::textChanged, this, &WhatIfWindow::checkJob);
        for (QRadioButton *option : mainScreen->findChildren<QRadioButton *>())
            connect(option, &QRadioButton::toggled, this, &WhatIfWindow::checkJob);
    }
    // The main screen may already differ from the kept job when the window opens, so the notice
    // and the button are set from the start.
    checkJob();
}

// Lists the pass-saving changes first, then the room of the restrictions, then the changes that
// give a plan. Each table row is paired with the entry of the same index in m_rows.
void WhatIfWindow::fill()
{
    auto add = [this](const whatif::Suggestion &s, const QString &effect) {
        // Clamping is an option and not a field, so it has no symbol, label or unit to look up;
        // the null pointer selects the fixed wording below.
        const FieldInfo *f = s.field == "clamping" ? nullptr : m_program.field(s.field);
        const int row = m_table->rowCount();
        m_table->insertRow(row);
        const QString restriction =
            f ? QStringLiteral("%1 — %2").arg(QString::fromUtf8(f->symbol), QString::fromUtf8(f->label))
              : QStringLiteral("Embridament");
        const QString from = f ? withUnit(f, s.from) : qs(s.from), to = f ? withUnit(f, s.to) : qs(s.to);
        const QStringList cells{groupName(f), restriction, from, to, effect};
        for (int c = 0; c < cells.size(); ++c)
            m_table->setItem(row, c, new QTableWidgetItem(cells[c]));
        // Keeps a pointer into m_answers, so those lists must not change while the table stands.
        m_rows.push_back(&s);
    };
    // The effect sets the new count against the present one: with 4 passes proposed and 5 now, the
    // phrase for 4 is followed by "(ara 5)".
    for (const whatif::Suggestion &s : m_answers.savePass)
        add(s, QStringLiteral("%1 (ara %2)").arg(passes(s.passes)).arg(m_now));
    // A restriction without room still gets its line, with the reason in place of a range.
    for (const whatif::Suggestion &s : m_answers.slack)
        add(s, whatif::hasMargin(s) ? QStringLiteral("fins aquí ") + qs(whatif::slackPhrase(s))
                                    : QStringLiteral("cap marge: ") + QString::fromUtf8(whatif::kNoMargin));
    for (const whatif::Suggestion &s : m_answers.feasible)
        // The plan it would give, as the planner reads it: by its passes, not by its screen's name.
        add(s, QString::fromStdString(whatif::planPhrase(s.passes)));
    // The message takes a table row but adds nothing to m_rows, so row 0 is out of range for
    // showChosen() and applySelected(), and both leave it alone.
    if (m_rows.empty()) {
        m_table->insertRow(0);
        auto *none = new QTableWidgetItem(QStringLiteral("Cap canvi d'una sola dada no hi ajuda."));
        m_table->setItem(0, 0, none);
        m_table->setSpan(0, 0, 1, 5);
        m_apply->setEnabled(false);
    } else {
        m_table->selectRow(0);
    }
    m_table->resizeColumnsToContents();
    m_table->setFocus();
}

void WhatIfWindow::showChosen()
{
    const int row = m_table->currentRow();
    // Covers no current row as well as the message row; the pictures are emptied so that none
    // stays from an earlier choice.
    if (row < 0 || std::size_t(row) >= m_rows.size()) {
        m_staircase->setPainting({});
        m_sideBySide->setPainting({});
        return;
    }
    const whatif::Suggestion &s = *m_rows[std::size_t(row)];
    // Worked out from the job as it was answered: the pictures say what the line would do to it.
    auto stairs = std::make_shared<whatif::Staircase>(whatif::staircase(m_program, m_texts, m_record, s.field));
    const QString title = QStringLiteral("Passades segons %1").arg(qs(s.name));
    m_staircase->setTitle(title);
    m_staircase->setPainting([stairs, title](QPainter &p, const QRectF &area) { pictures::paintStaircase(p, area, *stairs, title); });
    // The proposal is tried on a copy with one value replaced and planned in full, so m_texts and
    // the main screen stay untouched. This runs at each change of the current cell.
    JobTexts changed = m_texts;
    if (s.field == "clamping")
        changed.clamping = s.to;
    else
        changed.fields[s.field] = s.to;
    const PlanRecord after = planJob(m_program, changed);
    auto comparison = std::make_shared<whatif::Comparison>(
        whatif::compare(m_program, m_texts, m_record, changed, after, "ara", "proposta"));
    m_sideBySide->setPictureSize(pictures::comparisonSize(*comparison));
    m_sideBySide->setPainting([comparison](QPainter &p, const QRectF &area) {
        pictures::paintComparison(p, area, *comparison, QStringLiteral("ara"), QStringLiteral("proposta"),
                                  QStringLiteral("El pla ara i amb la proposta"));
    });
}

void WhatIfWindow::checkJob()
{
    auto *main = qobject_cast<MainScreen *>(m_main);
    if (!main)
        return;
    // Compares by calculation input, not by file or name: typing a value and then restoring it
    // makes the lines applicable again.
    m_applicable = sameInputs(m_program, m_texts, torn::jobs::toTexts(main->jobs().collect()));
    m_otherJob->setVisible(!m_applicable);
    // With no suggestions the button stays disabled even when the job matches.
    m_apply->setEnabled(m_applicable && !m_rows.empty());
}

void WhatIfWindow::applySelected()
{
    const int row = m_table->currentRow();
    if (row < 0 || std::size_t(row) >= m_rows.size() || !m_main)
        return;
    // A double click or Enter in the table gets here without the button, so its disabled state is
    // not enough to stop a stale line.
    checkJob();
    if (!m_applicable)
        return;
    // Writing the value fires the main screen's change signals, which run checkJob() again and can
    // clear m_applicable. The decision was taken above, so the remaining steps do not consult it.
    applySuggestion(m_main, m_program, *m_rows[std::size_t(row)]);
    // CÀLCUL is the planner's: the main screen comes forward with it focused.
    m_main->activateWindow();
    m_main->raise();
    if (auto *main = qobject_cast<MainScreen *>(m_main))
        if (QPushButton *calcular = main->button("calcular"))
            calcular->setFocus();
    close();
}

void WhatIfWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter applies only while the table has the focus; elsewhere the key goes on to the base
        // class.
        if (focusWidget() == m_table) {
            applySelected();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

// Tries the clamping option first, then the restriction dialogs' rows, and last a plain field of
// the main screen. The first match ends the search, and a main screen of another type is left
// unchanged.
void applySuggestion(QWidget *mainScreen, const ProgramInfo &program, const whatif::Suggestion &s)
{
    auto *main = qobject_cast<MainScreen *>(mainScreen);
    if (!main)
        return;
    if (s.field == "clamping") {
        // Any value other than "doble" selects x25.
        if (auto *option = main->findChild<QRadioButton *>(QString::fromLatin1(s.to == "doble" ? "x26" : "x25")))
            option->setChecked(true);
        return;
    }
    // The program's variant decides the dialogs' row layout, and the row index found below is
    // valid only for that layout.
    const DialogSwitches switches =
        program.variant->dialogsWriteNoBound ? DialogSwitches::sulcam() : DialogSwitches::planor();
    for (RestrictionGroup g : kRestrictionGroups) {
        const RestrictionLayout layout = restrictionLayout(g, switches);
        for (std::size_t i = 0; i < layout.rows.size(); ++i) {
            if (s.field != layout.rows[i].target)
                continue;
            // The dialog keeps the value as its own field, as if typed and accepted there.
            RestrictionEntries entries = main->dialogs().restrictionEntries(g);
            // The stored list can be shorter than the layout, so it is lengthened until index i
            // exists; the texts already in it are kept.
            if (entries.texts.size() < qsizetype(layout.rows.size()))
                entries.texts.resize(qsizetype(layout.rows.size()));
            entries.texts[qsizetype(i)] = qs(s.to);
            entries.written.resize(layout.rows.size());
            // Only this row is newly marked as written; the marks of the other rows stay as they
            // were.
            entries.written[i] = true;
            main->dialogs().setRestrictionEntries(g, entries);
            if (QLineEdit *target = main->field(layout.rows[i].target)) {
                // The acceptance writes the value's display form; planor's also blackens the text.
                if (!switches.noBoundValues)
                    setTextColour(target, kBlack);
                // The dialog's entry keeps the suggestion's text as it is, while the summary field
                // gets the parsed number formatted again; text that yields no number is written as
                // 0.
                target->setText(QString::fromStdString(W(R(s.to).value_or(0))));
            }
            return;
        }
    }
    // Reached when no dialog row targets the field, so there are no dialog entries to keep in
    // step.
    if (QLineEdit *field = main->field(s.field.c_str()))
        field->setText(qs(s.to));
}

// An empty job, or one without a program, is returned as it came.
std::optional<sheet::SheetJob> withWhatIf(std::optional<sheet::SheetJob> job)
{
    // Worked out when the sheet is asked for, not at each CÀLCUL: a click stays as quick as before.
    if (job && job->program)
        job->whatIf = sheet::whatIfLists(*job->program, whatif::whatIf(*job->program, job->texts, job->record));
    return job;
}

void addWhatIfAction(QWidget *window, QWidget *mainScreen)
{
    // The action can outlive the main screen; the guarded pointer then turns null instead of
    // dangling.
    const QPointer<QWidget> main(mainScreen);
    auto *holder = new QObject;
    // The holder has no parent, so this connection is what frees it, and the action with it, when
    // the window goes.
    QObject::connect(window, &QObject::destroyed, [holder] { delete holder; });
    auto *action = new QAction(QStringLiteral("Què caldria canviar…"), holder);
    action->setObjectName(QStringLiteral("queCaldriaCanviar"));
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    QObject::connect(action, &QAction::triggered, window, [window, main] {
        // Looked up at each use, so the window opens on the latest CÀLCUL kept for this screen and
        // not on the one current when the action was added.
        const auto job = keptSheet(main, window->objectName());
        if (!job || !job->program)
            return;
        // Has no parent and deletes itself on closing. The local job ends with this handler, but
        // the window has copied its texts and record.
        auto *w = new WhatIfWindow(main, *job->program, job->texts, job->record);
        w->move(window->pos() + QPoint(40, 40));
        w->show();
        w->activateWindow();
    });
    window->addAction(action);
    // With this policy the context menu is built from the window's own actions, so the one
    // addAction() serves both the shortcut and the menu.
    window->setContextMenuPolicy(Qt::ActionsContextMenu);
}

} // namespace torn::ui
