#pragma once
// A job and the library: a job keeps a copy of an entry's values and a note of where they came from,
// and always plans from its copy. What the job shows on opening is worked out here from data: per
// group, whether its entry is unchanged, has other values now, or is not in this library.
#include "job.h"
#include "library.h"

#include <vector>

namespace torn::library {

// Copies the entry's values into the job's fields (and its dialog's texts, when it keeps them) and
// notes the entry's identifier, name and the digest of the values copied.
void applyToJob(jobs::Job &job, const Entry &entry, const ProgramInfo &program);

enum class RefState : std::uint8_t {
    current, // the entry is here with the values the job copied, or values this program does not read
    changed, // the entry's values differ now from the job's in the fields listed
    unknown, // no entry has this identifier here: deleted, or another planner's; offered for import
};

struct FieldChange {
    QString field;  // "x8"
    QString symbol; // "akmax"
    QString job, library;
};

struct GroupState {
    Kind kind = Kind::eina;
    jobs::LibraryRef ref;
    RefState state = RefState::current;
    std::vector<FieldChange> changes; // for `changed`
    const Entry *entry = nullptr;     // the entry of the same identifier, when there is one
    const Entry *namesake = nullptr;  // for `unknown`: an entry of the kind with the same name, another id
};

// Each group the job copied from the library, in the order of the kinds.
std::vector<GroupState> groupStates(const jobs::Job &job, const Library &library, const ProgramInfo &program);
// Whether a person must be told on opening: some group changed or is unknown here.
bool needsNotice(const std::vector<GroupState> &states);
// The job with the library's values taken for the changed groups, as "take the library's" does.
jobs::Job withLibraryValues(const jobs::Job &job, const std::vector<GroupState> &states, const ProgramInfo &program);
// An entry made from the job's copy of a group unknown here, under the job's identifier and name: the
// import of a deleted entry or another planner's.
Entry entryFromJob(const jobs::Job &job, Kind kind, const ProgramInfo &program);

// What the command line says of each group a job copied from the library: the entry's identifier and
// name as the job has them, whether the library holds it (unknown when no library could be read), and
// the job's fields whose text differs from the entry's now.
struct GroupReport {
    Kind kind = Kind::eina;
    jobs::LibraryRef ref;
    std::optional<bool> found;
    QStringList staleFields, staleSymbols; // "x8", "akmax"
};
std::vector<GroupReport> reportGroups(const jobs::Job &job, const Library *library, const ProgramInfo &program);

} // namespace torn::library
