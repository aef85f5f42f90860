/*
 * Ties a job's copied values to the library entries they came from, through one note per kind in
 * `job.library` holding identifier, name and a digest of the entry's values. applyToJob() writes
 * that note; the other functions start from it and pass over kinds the job has no note for.
 * groupStates() compares digests first and fields second, and its result feeds needsNotice() and
 * withLibraryValues(), which goes back through applyToJob() and so renews the note.
 */
#include "job_library.h"

#include <algorithm>

namespace torn::library {

void applyToJob(jobs::Job &job, const Entry &entry, const ProgramInfo &program)
{
    // Only the fields this entry yields for the program are overwritten; the job's others keep
    // their texts.
    for (const auto &[field, text] : fieldTexts(entry, program))
        job.fields[field] = text;
    // The dialog's texts say where the fields came from: an entry without them leaves none that would lie.
    if (!entry.dialog.empty())
        job.dialogs[QLatin1String(dialogName(entry.kind))] = entry.dialog;
    else
        job.dialogs.erase(QLatin1String(dialogName(entry.kind)));
    job.library[QLatin1String(kindKey(entry.kind))] = {entry.id, entry.name, valuesHash(entry.values)};
}

// The states point into `library`, so it must outlive them and its entries must not move
// meanwhile.
std::vector<GroupState> groupStates(const jobs::Job &job, const Library &library, const ProgramInfo &program)
{
    std::vector<GroupState> states;
    for (Kind kind : kKinds) {
        const auto ref = job.library.find(QLatin1String(kindKey(kind)));
        if (ref == job.library.end())
            continue;
        GroupState s;
        s.kind = kind;
        s.ref = ref->second;
        s.entry = library.find(ref->second.id);
        // The same identifier under another kind counts as unknown too, and `entry` goes back to
        // null so that nobody copies from it.
        if (!s.entry || s.entry->kind != kind) {
            s.entry = nullptr;
            s.state = RefState::unknown;
            for (const Entry &e : library.entries)
                if (e.kind == kind && e.name == ref->second.name)
                    s.namesake = &e;
        } else if (valuesHash(s.entry->values) != ref->second.hash) {
            // The entry was edited since the copy; what a person sees is the fields that differ now.
            for (const QString &field : staleFields(*s.entry, program, job.fields)) {
                const FieldInfo *f = program.field(field.toStdString());
                const auto mine = job.fields.find(field);
                s.changes.push_back({field, QString::fromUtf8(f->symbol),
                                     mine != job.fields.end() ? mine->second : QString::fromUtf8(f->startup),
                                     s.entry->values.at(QString::fromUtf8(f->symbol))});
            }
            // A new digest alone is not enough: when no field of this program differs, the group
            // stays `current`.
            if (!s.changes.empty())
                s.state = RefState::changed;
        }
        states.push_back(std::move(s));
    }
    return states;
}

bool needsNotice(const std::vector<GroupState> &states)
{
    return std::any_of(states.begin(), states.end(), [](const GroupState &s) { return s.state != RefState::current; });
}

// Works on a copy of the job. Only `changed` groups are applied, and for these groupStates() has
// left `entry` set.
jobs::Job withLibraryValues(const jobs::Job &job, const std::vector<GroupState> &states, const ProgramInfo &program)
{
    jobs::Job taken = job;
    for (const GroupState &s : states)
        if (s.state == RefState::changed)
            applyToJob(taken, *s.entry, program);
    return taken;
}

// The job must hold a note for `kind`, as at() has no fallback.
Entry entryFromJob(const jobs::Job &job, Kind kind, const ProgramInfo &program)
{
    Entry e;
    const jobs::LibraryRef &ref = job.library.at(QLatin1String(kindKey(kind)));
    e.id = ref.id;
    e.kind = kind;
    e.name = ref.name;
    e.programs = kind == Kind::eina ? QStringList{QString::fromLatin1(program.name)}
                                    : QStringList{QStringLiteral("sulcam"), QStringLiteral("planor")};
    e.values = valuesFromFields(kind, program, job.fields);
    if (const auto d = job.dialogs.find(QLatin1String(dialogName(kind))); d != job.dialogs.end())
        e.dialog = d->second;
    e.changed = now();
    return e;
}

// Unlike groupStates(), this compares fields without looking at the digest: if x8 was altered in
// the job while the entry stayed as copied, groupStates() says `current` but x8 is listed here.
std::vector<GroupReport> reportGroups(const jobs::Job &job, const Library *library, const ProgramInfo &program)
{
    std::vector<GroupReport> reports;
    for (Kind kind : kKinds) {
        const auto ref = job.library.find(QLatin1String(kindKey(kind)));
        if (ref == job.library.end())
            continue;
        GroupReport r;
        r.kind = kind;
        r.ref = ref->second;
        // Without a library `found` stays empty, which is distinct from false, a library that
        // lacks the entry.
        if (library) {
            const Entry *e = library->find(ref->second.id);
            r.found = e && e->kind == kind;
            if (*r.found)
                for (const QString &field : staleFields(*e, program, job.fields)) {
                    r.staleFields << field;
                    r.staleSymbols << QString::fromUtf8(program.field(field.toStdString())->symbol);
                }
        }
        reports.push_back(std::move(r));
    }
    return reports;
}

} // namespace torn::library
