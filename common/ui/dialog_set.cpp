/*
 * Keeps the entries of the restriction dialogs and the inertia dialog, and moves them to and from
 * a job. Until a dialog is created, its entries sit in a pending copy; creation hands them over,
 * and from then on the dialog itself holds them. The entry getters and setters choose between the
 * two, so collectJob and applyJob need no window to exist. applyJob also reads and colours the
 * main screen's fields, so these must already hold the job's values when it runs.
 */
#include "dialog_set.h"

#include "flow.h"
#include "inertia_dialog.h"
#include "metrics.h"
#include "restriction_dialog.h"
#include "variant.h"

#include <QLineEdit>

namespace torn::ui {

namespace {

const char kInertia[] = "Inercia";
const char kOption[] = "option";

// Indexes count from 0 but the names from 1: index 0 gives "Text1".
QString textName(int i) { return QStringLiteral("Text%1").arg(i + 1); }
QString optionName(int i) { return QStringLiteral("Option%1").arg(i + 1); }

// A null result means the name is missing, which differs from a stored empty text; applyJob relies
// on that. The pointer refers into the map, so it lasts only as long as the map's entry.
const QString *find(const std::map<QString, QString> &texts, const QString &name)
{
    auto it = texts.find(name);
    return it == texts.end() ? nullptr : &it->second;
}

} // namespace

// The inertia dialog writes the field the program's table gives the inertia.
DialogSwitches DialogSwitches::sulcam()
{
    return {torn::kGrooving.dialogsWriteNoBound, true, inputOf(torn::kGrooving.inputs, InputRole::inertia)->name};
}
DialogSwitches DialogSwitches::planor()
{
    return {torn::kFacing.dialogsWriteNoBound, false, inputOf(torn::kFacing.inputs, InputRole::inertia)->name};
}

DialogSet::DialogSet(QWidget *mainScreen, DialogSwitches switches) : m_main(mainScreen), m_switches(switches)
{
    for (RestrictionGroup g : kRestrictionGroups) {
        const std::size_t n = restrictionLayout(g, m_switches).rows.size();
        // The group's enum value, 0 to 3, is the index into both the dialog array and the pending
        // array.
        RestrictionEntries &pending = m_pendingRestrictions[static_cast<int>(g)];
        pending.texts = QStringList(qsizetype(n));
        pending.written.assign(n, false);
    }
}

DialogSet::~DialogSet()
{
    // Deleting a null pointer does nothing, so dialogs that were never opened need no check.
    for (auto *d : m_restrictions)
        delete d;
    delete m_inertia;
}

// Works without showing the dialog, creating it if needed. Symbols that match no row are ignored.
void DialogSet::acceptRestrictions(RestrictionGroup g, const std::map<QString, QString> &bySymbol)
{
    RestrictionDialog *dialog = createRestrictions(g);
    RestrictionEntries entries = dialog->entries();
    const auto &rows = dialog->layout().rows;
    for (std::size_t i = 0; i < rows.size() && i < std::size_t(entries.texts.size()); ++i)
        if (const auto it = bySymbol.find(QString::fromUtf8(rows[i].symbol)); it != bySymbol.end())
            entries.texts[qsizetype(i)] = it->second;
    dialog->setEntries(entries);
    dialog->accept();
}

// The pending entries go in before the watcher sees the dialog. They are not updated afterwards,
// so later reads must go through restrictionEntries.
RestrictionDialog *DialogSet::createRestrictions(RestrictionGroup g)
{
    auto &dialog = m_restrictions[static_cast<int>(g)];
    if (!dialog) {
        dialog = new RestrictionDialog(m_main, g, m_switches);
        dialog->setEntries(m_pendingRestrictions[static_cast<int>(g)]);
        dialog->setPresetSaver(m_presetSaver);
        centreOnScreen(dialog);
        if (m_watcher)
            m_watcher(dialog);
    }
    return dialog;
}

InertiaDialog *DialogSet::createInertia()
{
    if (!m_inertia) {
        m_inertia = new InertiaDialog(m_main, m_switches.inertiaTarget);
        m_inertia->setEntries(m_pendingInertia);
        centreOnScreen(m_inertia);
        if (m_watcher)
            m_watcher(m_inertia);
    }
    return m_inertia;
}

void DialogSet::openRestrictions(RestrictionGroup g) { switchTo(createRestrictions(g), m_main); }

void DialogSet::openInertia() { switchTo(createInertia(), m_main); }

QWidget *DialogSet::restrictionDialog(RestrictionGroup g) const
{
    return m_restrictions[static_cast<int>(g)];
}

QWidget *DialogSet::inertiaDialog() const { return m_inertia; }

RestrictionEntries DialogSet::restrictionEntries(RestrictionGroup g) const
{
    const int i = static_cast<int>(g);
    return m_restrictions[i] ? m_restrictions[i]->entries() : m_pendingRestrictions[i];
}

void DialogSet::setRestrictionEntries(RestrictionGroup g, const RestrictionEntries &entries)
{
    const int i = static_cast<int>(g);
    if (m_restrictions[i])
        m_restrictions[i]->setEntries(entries);
    else
        m_pendingRestrictions[i] = entries;
}

InertiaEntries DialogSet::inertiaEntries() const { return m_inertia ? m_inertia->entries() : m_pendingInertia; }

void DialogSet::setInertiaEntries(const InertiaEntries &entries)
{
    if (m_inertia)
        m_inertia->setEntries(entries);
    else
        m_pendingInertia = entries;
}

// Dialogs that already exist are reported at once, later ones when they are created. An empty
// watcher only stops the reports.
void DialogSet::setWatcher(std::function<void(QWidget *)> watcher)
{
    m_watcher = std::move(watcher);
    if (!m_watcher)
        return;
    for (auto *d : m_restrictions)
        if (d)
            m_watcher(d);
    if (m_inertia)
        m_watcher(m_inertia);
}

void DialogSet::setPresetSaver(PresetSaver saver)
{
    // Stored as well as passed on, so that dialogs created later receive it too.
    m_presetSaver = std::move(saver);
    for (auto *d : m_restrictions)
        if (d)
            d->setPresetSaver(m_presetSaver);
}

void DialogSet::collectJob(torn::jobs::Job &job) const
{
    // A restriction dialog is kept only once its acceptance produced the main screen's values: its
    // empty fields are what the white no-bound targets stand for.
    for (RestrictionGroup g : kRestrictionGroups) {
        const RestrictionEntries entries = restrictionEntries(g);
        if (!entries.accepted)
            continue;
        const RestrictionLayout layout = restrictionLayout(g, m_switches);
        auto &texts = job.dialogs[QString::fromLatin1(layout.name)];
        // Empty texts are stored too, so that a partial load can clear a field instead of skipping
        // it.
        for (std::size_t i = 0; i < layout.rows.size(); ++i)
            texts[QString::fromLatin1(layout.rows[i].field)] = entries.texts.value(qsizetype(i));
    }
    const InertiaEntries inertia = inertiaEntries();
    // Inertia is saved only when it differs from the defaults, option 0 and eight empty texts.
    // Option 2, for example, is saved as "Option3".
    if (inertia.option != InertiaEntries().option || inertia.texts != InertiaEntries().texts) {
        auto &texts = job.dialogs[QString::fromLatin1(kInertia)];
        texts[QString::fromLatin1(kOption)] = optionName(inertia.option);
        for (int i = 0; i < 8; ++i)
            texts[textName(i)] = inertia.texts.value(i);
    }
}

// With whole set, whatever the job lacks goes back to empty or default; otherwise it keeps its
// present value, except that a restriction field follows its target when the job holds the target
// but no entry for the dialog.
void DialogSet::applyJob(const torn::jobs::Job &job, bool whole)
{
    for (RestrictionGroup g : kRestrictionGroups) {
        const RestrictionLayout layout = restrictionLayout(g, m_switches);
        const std::size_t n = layout.rows.size();
        RestrictionEntries entries = restrictionEntries(g);
        if (whole) {
            // The written flags need no reset here: with whole set, no row is skipped, so the loop
            // assigns each of them.
            entries.texts = QStringList(qsizetype(n));
            entries.accepted = false;
        }
        const auto entry = job.dialogs.find(QString::fromLatin1(layout.name));
        for (std::size_t i = 0; i < n; ++i) {
            const RestrictionRow &row = layout.rows[i];
            auto *target = m_main->findChild<QLineEdit *>(QString::fromLatin1(row.target));
            const bool targetHeld = job.fields.count(QString::fromLatin1(row.target)) > 0;
            if (entry != job.dialogs.end()) {
                // As the dialog's acceptance left it: an empty field's target stands in white.
                if (const QString *text = find(entry->second, QString::fromLatin1(row.field)))
                    entries.texts[qsizetype(i)] = *text;
                else if (!whole)
                    continue;
                if (target)
                    setTextColour(target, entries.texts[qsizetype(i)].isEmpty() ? kWhite : kBlack);
            } else if (whole || targetHeld) {
                // Without the dialog's own texts, its fields show what the main screen shows.
                entries.texts[qsizetype(i)] = target ? target->text() : QString();
                if (target)
                    setTextColour(target, kBlack);
            } else {
                continue;
            }
            // Reads the main screen's text, not the dialog's: a field left empty in the dialog
            // still counts as written when its target shows a value.
            entries.written[i] = target && !target->text().isEmpty();
        }
        // Without an entry, a partial load leaves the flag as it was, while a whole load has
        // already cleared it.
        if (entry != job.dialogs.end())
            entries.accepted = true;
        setRestrictionEntries(g, entries);
    }

    InertiaEntries inertia = whole ? InertiaEntries() : inertiaEntries();
    const auto entry = job.dialogs.find(QString::fromLatin1(kInertia));
    if (entry != job.dialogs.end()) {
        // A name other than "Option1" to "Option4" matches nothing and leaves the option
        // unchanged.
        if (const QString *option = find(entry->second, QString::fromLatin1(kOption)))
            for (int k = 0; k < 4; ++k)
                if (*option == optionName(k))
                    inertia.option = k;
        for (int i = 0; i < 8; ++i)
            if (const QString *text = find(entry->second, textName(i)))
                inertia.texts[i] = *text;
    }
    setInertiaEntries(inertia);
}

} // namespace torn::ui
