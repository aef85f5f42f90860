/*
 * Builds one of four dialogs from a layout table and carries its bounds to fields of the main
 * screen. Row i of the table, m_fields[i] and m_written[i] stand for the same restriction
 * throughout. Accepting and saving a preset both start from evaluate(), which reads the fields in
 * table order, changes none and stops at the first rejected one. Acceptance then writes the
 * targets in one of two ways, chosen by the noBoundValues switch, while a preset receives the
 * values in a job and leaves the fields as they are.
 */
#include "restriction_dialog.h"

#include "library_window.h"
#include "main_screen.h"

#include "flow.h"
#include "messagebox.h"
#include "notation.h"
#include "variant.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace torn::ui {

namespace {

// These sizes are in twips like the tables: a field of 1200 by 315 becomes 80 by 21 pixels.
constexpr int kFieldWidth = 1200, kFieldHeight = 315;
constexpr int kCaptionHeight = 315, kUnitHeight = 255;
constexpr int kButtonWidth = 1340, kButtonHeight = 400;
constexpr int kBandHeight = 420;

const char kMm[] = "mm";
const char kMmRev[] = "mm/rev";

// Compares the text rather than the pointers. The widths come to 25 pixels for mm and 41 for the
// longer unit.
int unitWidth(const char *unit) { return QString::fromLatin1(unit) == QLatin1String(kMm) ? 375 : 615; }

QString message(const char *symbol)
{
    return QStringLiteral("Siusplau, introdueixi un valor vàlid a la casella corresponent a ") +
           QString::fromLatin1(symbol);
}

} // namespace

// The order of the rows is the order of checking, so it decides which field is reported first. The
// focus order is separate: in Maquina it starts at the buttons and visits Text3 before Text2.
// Titles and captions hold accented letters and must be read as UTF-8.
RestrictionLayout restrictionLayout(RestrictionGroup group, const DialogSwitches &switches)
{
    switch (group) {
    case RestrictionGroup::Tecnologiques:
        return {"Tecnologiques", "RESTRICCIONS TECNOLÒGIQUES", 9405, 3930, {2842, 120, 3840, 270},
                {{"Text1", "atmax", "Profunditat de passada màxima (atmax):", 600, 4440, 720, kMm, 5760, "x1", true},
                 {"Text2", "atmin", "Profunditat de passada mínima (atmin):", 600, 4440, 1320, kMm, 5760, "x2", false},
                 {"Text3", "ftmax", "Velocitat d'avanç màxima (ftmax):", 600, 3720, 1920, kMmRev, 5040, "x3", true},
                 {"Text4", "ftmin", "Velocitat d'avanç mínima (ftmin):", 600, 3720, 2520, kMmRev, 5040, "x4", false}},
                3360, 3360, 4920, 3360,
                {"Text1", "Text2", "Text3", "Text4", "Command1", "Command2"}};
    case RestrictionGroup::Maquina:
        return {"Maquina", "RESTRICCIONS DE LA MÀQUINA", 9405, 3525, {2962, 120, 3600, 270},
                {{"Text1", "avmax", "Profunditat de passada màxima (avmax):", 1080, 5160, 840, kMm, 6480, "x5", true},
                 {"Text2", "avmin", "Profunditat de passada mínima (avmin):", 1080, 5160, 1440, kMm, 6480, "x6", false},
                 {"Text3", "fvmin", "Velocitat d'avanç mínima (fvmin):", 1200, 5160, 2040, kMmRev, 6480, "x7", false}},
                3600, 2760, 5400, 2760,
                {"Command2", "Command1", "Text1", "Text3", "Text2"}};
    case RestrictionGroup::Eina:
        return {"Eina", "RESTRICCIONS DE L'EINA", 9405, 3375, {3262, 120, 3000, 270},
                {{"Text1", "akmax", "Profunditat de passada màxima (akmax):", 1440, 5280, 840, kMm, 6600, "x8", true},
                 {"Text2", "fkmax", "Velocitat d'avanç màxima (fkmax):", 1440, 5280, 1440, kMmRev, 6600, "x9", true}},
                3240, 2400, 4920, 2400,
                {"Command2", "Command1", "Text1", "Text2"}};
    // Altres is built after the switch because its focus order can still change, and so that every
    // path returns a layout.
    case RestrictionGroup::Altres:
        break;
    }
    RestrictionLayout altres{
        "Altres", "ALTRES RESTRICCIONS", 7575, 3900, {2400, 120, 2760, 270},
        {{"Text1", "aumax", "Profunditat de passada màxima (aumax):", 960, 4920, 720, kMm, 6240, "x10", true},
         {"Text2", "aumin", "Profunditat de passada mínima (aumin):", 960, 4920, 1320, kMm, 6240, "x11", false},
         {"Text3", "fumax", "Velocitat d'avanç màxima (fumax):", 960, 4200, 1920, kMmRev, 5520, "x12", true},
         {"Text4", "fumin", "Velocitat d'avanç mínima (fumin):", 960, 4200, 2520, kMmRev, 5520, "x13", false}},
        2520, 3360, 4200, 3360,
        {"Text1", "Text2", "Text3", "Text4", "Command1", "Command2"}};
    // Starts the focus order at Text2 and moves Text1 to the end; positions and checking order
    // stay the same.
    if (switches.altresFromText2)
        altres.focusOrder = {"Text2", "Text3", "Text4", "Command1", "Command2", "Text1"};
    return altres;
}

RestrictionDialog::RestrictionDialog(QWidget *mainScreen, RestrictionGroup group, DialogSwitches switches)
    : DialogWindow(mainScreen), m_layout(restrictionLayout(group, switches)), m_switches(switches)
{
    // Set before createContextMenu(), which finds the library entries of this dialog by comparing
    // its object name.
    setObjectName(QString::fromLatin1(m_layout.name));
    setWindowTitle(QString::fromUtf8(m_layout.title));
    setClientSize(this, m_layout.clientWidth, m_layout.clientHeight);
    createTitleBand();
    createFields();
    createButtons();
    createContextMenu();
    // The order refers to widgets by name, so it comes after all of them have been created.
    setFocusOrder(m_layout.focusOrder);
}

void RestrictionDialog::createTitleBand()
{
    auto *band = make<QLabel>(this, "Banda", {0, 0, m_layout.clientWidth, kBandHeight});
    paintLabel(band, &kDarkBlue, true, Qt::AlignCenter);

    auto *title = make<QLabel>(this, "Titol", m_layout.bandTitle);
    title->setText(QString::fromUtf8(m_layout.title));
    title->setFont(arial(11.25, true));
    // Without a background the title is transparent and the blue band shows through, which is why
    // its text is then set to white.
    paintLabel(title, nullptr, false, Qt::AlignHCenter | Qt::AlignTop);
    QPalette pal = title->palette();
    pal.setColor(QPalette::WindowText, kWhite);
    title->setPalette(pal);
    title->raise();
}

void RestrictionDialog::createFields()
{
    for (const RestrictionRow &row : m_layout.rows) {
        const QString captionName = QString::fromLatin1(row.field) + QStringLiteral("_caption");
        // The caption takes all the room up to its field: for atmax 4440 - 600 = 3840 twips, or
        // 256 pixels.
        auto *caption = make<QLabel>(this, captionName.toLatin1().constData(),
                                     {row.captionLeft, row.top, row.left - row.captionLeft, kCaptionHeight});
        caption->setText(QString::fromUtf8(row.caption));
        caption->setFont(msSansSerif(9.75));

        const QString unitName = QString::fromLatin1(row.field) + QStringLiteral("_unit");
        auto *unit = make<QLabel>(this, unitName.toLatin1().constData(),
                                  {row.unitLeft, row.top, unitWidth(row.unit), kUnitHeight});
        unit->setText(QString::fromLatin1(row.unit));

        // "Profunditat de passada màxima (atmax):" becomes "Profunditat de passada màxima (atmax), mm".
        QString name = QString::fromUtf8(row.caption);
        name.chop(1);
        name += QStringLiteral(", ") + QString::fromLatin1(row.unit);
        m_fields.push_back(makeField(this, row.field, name, {row.left, row.top, kFieldWidth, kFieldHeight}));
    }
    // Sized here once; setEntries() and acceptInTwoPasses() index it without resizing.
    m_written.assign(m_layout.rows.size(), false);
}

void RestrictionDialog::createButtons()
{
    auto *ok = makeButton(this, "Command1", QStringLiteral("D'acord"),
                          {m_layout.acceptLeft, m_layout.acceptTop, kButtonWidth, kButtonHeight});
    auto *cancelButton = makeButton(this, "Command2", QStringLiteral("Anul·la"),
                                    {m_layout.cancelLeft, m_layout.cancelTop, kButtonWidth, kButtonHeight});
    connect(ok, &QPushButton::clicked, this, [this] { accept(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
    setEscapeButton(cancelButton);
    setAcceptButton(ok);
}

// The library entries are added only if the main screen really is a MainScreen; otherwise they are
// left out and saving is still offered.
void RestrictionDialog::createContextMenu()
{
    // Right click on the dialog's background; the fields keep their own editing menu.
    auto *save = new QAction(QStringLiteral("Desa aquestes restriccions…"), this);
    save->setObjectName(QStringLiteral("desaRestriccions"));
    connect(save, &QAction::triggered, this, [this] { savePreset(); });
    addAction(save);
    // The library's entries of this dialog's group.
    if (auto *main = qobject_cast<MainScreen *>(mainScreen()))
        for (library::Kind kind : library::kKinds)
            if (objectName() == QLatin1String(library::dialogName(kind)))
                addLibraryActions(this, *main, kind);
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

// Searches the main screen by object name on each call. The result is null when it has no such
// field, so callers test it before use.
QLineEdit *RestrictionDialog::target(std::size_t i) const
{
    return mainScreen()->findChild<QLineEdit *>(QString::fromLatin1(m_layout.rows[i].target));
}

void RestrictionDialog::reject(std::size_t i) { showMessage(this, message(m_layout.rows[i].symbol)); }

// The value that stands for an absent bound: a row marked upperBound gets the upper one, any other
// row the lower one. It is used only with the noBoundValues switch.
double RestrictionDialog::noBoundValue(std::size_t i) const
{
    return m_layout.rows[i].upperBound ? kNoUpperBound : kNoLowerBound;
}

// On rejection, passed is also the index of the offending field. If the third of four fields is
// rejected, passed is 2, accepted is false, the first two results are filled in and the last two
// stay nullopt. Callers must therefore look at accepted before they use all the values.
RestrictionDialog::Evaluation RestrictionDialog::evaluate() const
{
    Evaluation e;
    e.values.resize(m_fields.size());
    e.rewritten.resize(m_fields.size());
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        const std::string text = field(i)->text().toStdString();
        if (m_switches.noBoundValues) {
            Entry entry = entryRule(text, EntryMode::Optional);
            if (entry.kind == Entry::Rejected)
                return e;
            // An entry that is neither rejected nor accepted still counts as passed; its value
            // stays nullopt, meaning no restriction.
            if (entry.kind == Entry::Accepted) {
                e.values[i] = entry.value;
                e.rewritten[i] = entry.rewritten;
            }
        } else if (!text.empty()) {
            // An empty field is no restriction; any other text must pass the rule, numeric or not.
            Entry entry = entryRule(text, EntryMode::Required);
            if (entry.kind != Entry::Accepted)
                return e;
            e.values[i] = entry.value;
            e.rewritten[i] = entry.rewritten;
        }
        e.passed = i + 1;
    }
    e.accepted = true;
    return e;
}

// Targets turn black before the check, so white left by an earlier acceptance goes away even when
// this attempt is rejected. The evaluation is finished before either method rewrites a field, so
// both work from the texts as the user left them.
void RestrictionDialog::accept()
{
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        if (QLineEdit *t = target(i))
            setTextColour(t, kBlack);
    const Evaluation e = evaluate();
    if (m_switches.noBoundValues)
        acceptWithNoBounds(e);
    else
        acceptInTwoPasses(e);
}

// Writes every target, giving an empty field the value for no bound in white text. With atmax
// empty and atmin accepted as 2, x1 receives the no-upper-bound value in white and x2 receives 2
// in black. Since each target is overwritten, m_written is not needed here.
void RestrictionDialog::acceptWithNoBounds(const Evaluation &e)
{
    // The fields before a rejected one are already rewritten, and their empty targets whitened.
    for (std::size_t i = 0; i < e.passed; ++i) {
        if (!e.values[i]) {
            if (QLineEdit *t = target(i))
                setTextColour(t, kWhite);
        } else if (e.rewritten[i]) {
            field(i)->setText(QString::fromStdString(*e.rewritten[i]));
        }
    }
    // From here on a rejection leaves the texts of all targets unchanged, since they are written
    // only after every field has passed.
    if (!e.accepted) {
        reject(e.passed);
        return;
    }
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        if (QLineEdit *t = target(i))
            t->setText(QString::fromStdString(W(e.values[i].value_or(noBoundValue(i)))));
    m_accepted = true;
    switchTo(mainScreen(), this);
}

// The first pass puts the rewritten texts into the fields; the second, reached only if all passed,
// updates the targets. An empty field clears its target only if this dialog filled it. Accepting
// atmax as 3 writes x1 and sets m_written[0]; emptying atmax and accepting again clears x1 and
// resets the flag. Text that x1 got in another way stays and only changes colour.
void RestrictionDialog::acceptInTwoPasses(const Evaluation &e)
{
    for (std::size_t i = 0; i < e.passed; ++i)
        if (e.rewritten[i])
            field(i)->setText(QString::fromStdString(*e.rewritten[i]));
    if (!e.accepted) {
        reject(e.passed);
        return;
    }
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        QLineEdit *t = target(i);
        if (!t)
            continue;
        if (!e.values[i]) {
            setTextColour(t, kWhite);
            // A bound the user has removed must not stay behind on the main screen.
            if (m_written[i])
                t->clear();
            m_written[i] = false;
        } else {
            setTextColour(t, kBlack);
            t->setText(QString::fromStdString(W(*e.values[i])));
            m_written[i] = true;
        }
    }
    m_accepted = true;
    switchTo(mainScreen(), this);
}

// Takes the texts as they stand, checked or not, together with the flags that a later acceptance
// depends on.
RestrictionEntries RestrictionDialog::entries() const
{
    RestrictionEntries entries;
    for (QLineEdit *f : m_fields)
        entries.texts << f->text();
    entries.written = m_written;
    entries.accepted = m_accepted;
    return entries;
}

// A list of texts shorter than the fields empties the remaining ones, and missing flags count as
// false. The flags must come back with the texts, or a bound removed later would stay in its
// target. Nothing is checked until the next acceptance or preset.
void RestrictionDialog::setEntries(const RestrictionEntries &entries)
{
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        field(i)->setText(entries.texts.value(qsizetype(i)));
        m_written[i] = i < entries.written.size() && entries.written[i];
    }
    m_accepted = entries.accepted;
}

// A rejected field gives the same message as acceptance and nothing is saved.
void RestrictionDialog::savePreset()
{
    const Evaluation e = evaluate();
    if (!e.accepted) {
        reject(e.passed);
        return;
    }
    torn::jobs::Job preset;
    auto &texts = preset.dialogs[QString::fromLatin1(m_layout.name)];
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        const RestrictionRow &row = m_layout.rows[i];
        // The rewritten text goes into the preset only, so the field on screen keeps what the user
        // typed.
        texts[QString::fromLatin1(row.field)] =
            e.rewritten[i] ? QString::fromStdString(*e.rewritten[i]) : field(i)->text();
        // What D'acord would write; planor's empty field leaves no bound, so the preset holds none.
        std::string written;
        if (e.values[i])
            written = W(*e.values[i]);
        else if (m_switches.noBoundValues)
            written = W(noBoundValue(i));
        // Every target gets an entry, even an empty one. For an empty atmax, x1 is the
        // no-upper-bound value with the noBoundValues switch and an empty string without it.
        preset.fields[QString::fromLatin1(row.target)] = QString::fromStdString(written);
    }
    // Without a saver the preset is dropped, though the fields have still been checked.
    if (m_presetSaver)
        m_presetSaver(this, preset);
}

} // namespace torn::ui
