/*
 * Obtains the thickness to machine as the raw length minus the finished length, typed in two
 * successive dialogs. ThicknessDialogs creates each ThicknessStep on first use and supplies its
 * accept action: a valid raw length leads to the second step, and a valid finished length ends the
 * entry and, if smaller, writes the difference into x20. m_raw and m_finished hold the pair last
 * loaded or last turned into a thickness, and fill a step when it is created.
 */
#include "thickness_dialogs.h"

#include "dialog_window.h"
#include "flow.h"
#include "messagebox.h"
#include "notation.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

namespace torn::ui {

namespace {

// Holds what differs between the two steps, so one class builds both. A step keeps a reference to
// its layout, so an instance must outlive it; the names in focusOrder are those the constructor
// gives its widgets.
struct StepLayout {
    const char *name;
    int clientWidth, clientHeight, screenLeft, screenTop;
    const char *question;
    Twips label1, text1, label9, command1, command2;
    const char *accessible; // the field's name and unit
    std::vector<const char *> focusOrder;
    const char *invalid, *secondStop; // messages of the number-entry rule
};

const StepLayout kGruix1{
    "Gruix1", 5565, 1650, 4095, 3885, "Introdueix la longitud de la peça en brut:",
    {480, 480, 3015, 315}, {480, 960, 2775, 315}, {3360, 960, 375, 255},
    {4080, 360, 1215, 375}, {4080, 960, 1215, 375},
    "Longitud de la peça en brut, mm",
    {"Label1", "Text1", "Command1", "Command2", "Label9"},
    "Siusplau, introdueixi un valor vàlid a la casella corresponent a la longitud en brut de la peça",
    "Siusplau, introdueixi un valor vàlid a la casella corresponent a la la longitud en brut de la peça"};

const StepLayout kGruix2{
    "Gruix2", 5430, 1560, 4095, 3630, "Introdueix la longitud de la peça acabada:",
    {360, 360, 3000, 315}, {360, 840, 2895, 375}, {3360, 840, 375, 255},
    {3960, 240, 1200, 400}, {3960, 960, 1200, 400},
    "Longitud de la peça acabada, mm",
    {"Command2", "Text1", "Command1", "Label1", "Label9"},
    "Siusplau, introdueixi un valor vàlid a la casella corresponent a la longitud de la peça acabada",
    "Siusplau, introdueixi un valor vàlid a la casella corresponent a la la longitud de la peça acabada"};

const char kRawShorter[] = "La longitud de la peça en brut no pot ser menor que la longitud de la peça acabada";
const char kSameLength[] = "La longitud de la peça acabada no pot ser igual que la longitud de la peça en brut";

// The rule rejects for a second full stop only a numeric text other than "0".
bool secondFullStop(const std::string &t)
{
    // Only chooses the wording once entryRule has rejected the text. In "1.234.5" the first point
    // is at index 1 and the second at 5, so the answer then rests on N accepting the text as a
    // number.
    const auto p1 = t.find('.');
    return N(t) && t != "0" && p1 != std::string::npos && t.find('.', p1 + 1) != std::string::npos;
}

} // namespace

// One step of the thickness entry; what its "D'acord" does belongs to ThicknessDialogs.
class ThicknessStep : public DialogWindow {
public:
    ThicknessStep(QWidget *mainScreen, const StepLayout &layout, std::function<void()> onAccept)
        : DialogWindow(mainScreen), m_layout(layout)
    {
        setObjectName(QString::fromLatin1(layout.name));
        setWindowTitle(QStringLiteral("GRUIX A MECANITZAR"));
        setClientSize(this, layout.clientWidth, layout.clientHeight);

        auto *question = make<QLabel>(this, "Label1", layout.label1);
        question->setText(QString::fromUtf8(layout.question));
        fitText(question);
        text = makeField(this, "Text1", QString::fromUtf8(layout.accessible), layout.text1);
        make<QLabel>(this, "Label9", layout.label9)->setText(QStringLiteral("mm"));
        auto *ok = makeButton(this, "Command1", QStringLiteral("D'acord"), layout.command1);
        auto *cancelButton = makeButton(this, "Command2", QStringLiteral("Anul·la"), layout.command2);
        // The button does no checking of its own: the owner's action has to call read() and decide
        // which window follows.
        QObject::connect(ok, &QPushButton::clicked, this, std::move(onAccept));
        QObject::connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
        setEscapeButton(cancelButton);
        setAcceptButton(ok);
        setFocusOrder(layout.focusOrder);
        placeOnScreen(this, layout.screenLeft, layout.screenTop);
    }

    // Applies the number-entry rule to the field, reporting a rejection with this step's message.
    std::optional<double> read()
    {
        const std::string t = text->text().toStdString();
        Entry e = entryRule(t, EntryMode::Required);
        if (e.kind != Entry::Accepted) {
            // A rejection leaves the text and the stored value as they were, and the empty result
            // tells the caller to stay on this step.
            showMessage(this, QString::fromUtf8(secondFullStop(t) ? m_layout.secondStop : m_layout.invalid));
            return std::nullopt;
        }
        // The rewritten text replaces the typed one because acceptFinished later takes the lengths
        // from the fields, not just from value.
        if (e.rewritten)
            text->setText(QString::fromStdString(*e.rewritten));
        value = e.value;
        return e.value;
    }

    QLineEdit *text = nullptr;
    // Changes only when read() accepts an entry; setting the text from a job does not touch it.
    double value = 0; // brut in Gruix1, acabada in Gruix2

private:
    const StepLayout &m_layout;
};

ThicknessDialogs::ThicknessDialogs(QWidget *mainScreen) : m_main(mainScreen) {}

ThicknessDialogs::~ThicknessDialogs()
{
    // A step that was never needed is still null, which delete accepts.
    delete m_gruix1;
    delete m_gruix2;
}

QWidget *ThicknessDialogs::gruix1() const { return m_gruix1; }
QWidget *ThicknessDialogs::gruix2() const { return m_gruix2; }

ThicknessStep *ThicknessDialogs::createGruix1()
{
    // Built once and then reused. The text is filled in before the watcher is called, so the
    // watcher receives a finished dialog.
    if (!m_gruix1) {
        m_gruix1 = new ThicknessStep(m_main, kGruix1, [this] { acceptRaw(); });
        m_gruix1->text->setText(m_raw);
        if (m_watcher)
            m_watcher(m_gruix1);
    }
    return m_gruix1;
}

void ThicknessDialogs::open()
{
    // Creating the step here also gives switchTo a valid m_gruix1. Only the dialogs' texts are
    // cleared; m_raw and m_finished stay, so cancelling does not lose the pair.
    createGruix1()->text->clear();
    if (m_gruix2)
        m_gruix2->text->clear();
    switchTo(m_gruix1, m_main);
}

ThicknessStep *ThicknessDialogs::createGruix2()
{
    if (!m_gruix2) {
        m_gruix2 = new ThicknessStep(m_main, kGruix2, [this] { acceptFinished(); });
        m_gruix2->text->setText(m_finished);
        if (m_watcher)
            m_watcher(m_gruix2);
    }
    return m_gruix2;
}

void ThicknessDialogs::setLengths(const QString &raw, const QString &finished)
{
    // Stored as well as shown, because a step not yet created takes its text from these members
    // later. x20 is left alone.
    m_raw = raw;
    m_finished = finished;
    if (m_gruix1)
        m_gruix1->text->setText(raw);
    if (m_gruix2)
        m_gruix2->text->setText(finished);
}

void ThicknessDialogs::collectJob(torn::jobs::Job &job) const
{
    // The keys, dialog name and then "Text1", must match those applyJob looks up. An empty length
    // gets no entry.
    const std::pair<const char *, QString> lengths[] = {{"Gruix1", rawLength()}, {"Gruix2", finishedLength()}};
    for (const auto &[name, text] : lengths)
        if (!text.isEmpty())
            job.dialogs[QString::fromLatin1(name)][QStringLiteral("Text1")] = text;
}

void ThicknessDialogs::applyJob(const torn::jobs::Job &job, bool whole)
{
    // Falls back to the given text only when the dialog or its Text1 entry is absent; an entry
    // that is present but empty still wins.
    auto length = [&job](const char *dialog, const QString &current) {
        auto entry = job.dialogs.find(QString::fromLatin1(dialog));
        if (entry != job.dialogs.end()) {
            auto text = entry->second.find(QStringLiteral("Text1"));
            if (text != entry->second.end())
                return text->second;
        }
        return current;
    };
    // With whole set, a length the job lacks becomes empty; otherwise the present one stays. If
    // 100 and 95 are held and the job has only Gruix1 = 120, the result is 120 and empty, or 120
    // and 95.
    const QString none;
    setLengths(length("Gruix1", whole ? none : rawLength()), length("Gruix2", whole ? none : finishedLength()));
}

void ThicknessDialogs::setWatcher(std::function<void(QWidget *)> watcher)
{
    // Steps that already exist are reported at once and later ones on creation, so the order of
    // the two does not matter. An empty function just stops the reports.
    m_watcher = std::move(watcher);
    if (!m_watcher)
        return;
    if (m_gruix1)
        m_watcher(m_gruix1);
    if (m_gruix2)
        m_watcher(m_gruix2);
}

void ThicknessDialogs::acceptRaw()
{
    if (!m_gruix1->read())
        return;
    // The second step is reached only after a valid raw length, so acceptFinished can rely on
    // m_gruix1 existing.
    switchTo(createGruix2(), m_gruix1);
}

void ThicknessDialogs::acceptFinished()
{
    // The raw length is read back from the text Gruix1 accepted, as the main screen would read it.
    const double raw = R(m_gruix1->text->text().toStdString()).value_or(m_gruix1->value);
    auto finished = m_gruix2->read();
    if (!finished)
        return;
    // With 120 raw and 117.5 finished, x20 receives 2.5. Equal or reversed lengths only show a
    // message, leaving x20 and the stored pair unchanged.
    if (raw > *finished) {
        // The lengths a job keeps are the ones that gave the thickness, set before x20 tells of the change.
        m_raw = m_gruix1->text->text();
        m_finished = m_gruix2->text->text();
        if (auto *x20 = m_main->findChild<QLineEdit *>(QStringLiteral("x20")))
            x20->setText(QString::fromStdString(W(raw - *finished)));
    } else if (raw < *finished) {
        showMessage(m_gruix2, QString::fromUtf8(kRawShorter));
    } else {
        showMessage(m_gruix2, QString::fromUtf8(kSameLength));
    }
    // Runs after a refused pair too: the entry ends on the main screen, whereas an invalid number
    // returned earlier and stayed on the second step.
    switchTo(m_main, m_gruix2);
}

} // namespace torn::ui
