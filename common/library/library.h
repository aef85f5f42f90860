#pragma once
// The planner's library: named entries of tools, machines, materials and habitual restrictions, one
// UTF-8 JSON file per user in the style of the job files (version 1). A file is read whole and checked
// whole; a file that cannot be read is never written over. Values are kept by meaning (the symbols the
// sheet uses, "akmax", "BHN", "Cp", "amplada"), and reach a program's fields through its field list.
// QtCore only.
#include "program.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace torn::library {

inline constexpr int kVersion = 1;
// Thousands of entries take a few hundred KiB; anything past this is no library a person keeps.
inline constexpr qint64 kMaxFileSize = 4 * 1024 * 1024;

enum class Kind : std::uint8_t { eina, maquina, material, altres };
inline constexpr Kind kKinds[] = {Kind::eina, Kind::maquina, Kind::material, Kind::altres};

// "eina", "maquina", "material", "altres": the file's and the job's key.
const char *kindKey(Kind kind);
std::optional<Kind> kindFromKey(QStringView key);
// As a person reads it: "Eina", "Màquina", "Material", "Altres".
QString kindTitle(Kind kind);
// The restriction group an entry of the kind carries, and the dialog that edits it.
FieldGroup restrictionGroup(Kind kind);
const char *dialogName(Kind kind);

// The meanings an entry of the kind may hold, in the order they are written: the restrictions of its
// group as the restriction table lists them, then what else goes with it (a tool's width; a
// material's hardness, Young's modulus and cutting force).
std::span<const char *const> kindSymbols(Kind kind);
// The program's field that holds `symbol` for an entry of `kind`; null when the program has none
// (planor has no tool width).
const FieldInfo *fieldFor(const ProgramInfo &program, Kind kind, std::string_view symbol);

struct Entry {
    QString id; // a UUID without braces, lower case; never the name
    Kind kind = Kind::eina;
    QString name;
    QStringList programs;                // "sulcam", "planor"; machines and materials serve both
    std::map<QString, QString> values;   // by symbol, in the program's notation
    QString note;
    QString changed;                     // ISO 8601, UTC
    std::map<QString, QString> dialog;   // the texts of the kind's own dialog, when kept ("Text1" …)
    QString origin;                      // the file it was imported from beside a namesake, else empty

    bool serves(const ProgramInfo &program) const;
    bool operator==(const Entry &) const = default;
};

struct Library {
    std::vector<Entry> entries;
    const Entry *find(const QString &id) const;
    Entry *find(const QString &id);
};

struct ReadResult {
    std::optional<Library> library;
    QString error;        // one Catalan sentence naming the file and the fault, when there is no library
    bool missing = false; // the file does not exist (a new user's library is empty)
};

// Checks everything: JSON, duplicate keys and identifiers, kinds, symbols, values in the notation.
// The refusal is one sentence about `subject` (by default "El contingut").
ReadResult readLibrary(const QByteArray &bytes, const QString &subject = QString());
// What keeps the entry from being written, as a predicate ("té a akmax un valor que no és un nombre");
// empty when it may be. A save refuses the whole change for such an entry.
QString entryFault(const Entry &entry);
// Only a regular file of at most kMaxFileSize bytes is read; the refusal names the file.
ReadResult readLibraryFile(const QString &path);
// Entries ordered by kind, name and identifier, so that the same library is always the same bytes.
QByteArray writeLibrary(const Library &library);

// Edits to apply onto the library as it is on disk at the time of writing.
struct Changes {
    std::vector<Entry> put;   // replaces the entry of the same identifier, or is added
    QStringList removed;      // identifiers
    bool empty() const { return put.empty() && removed.isEmpty(); }
};
void apply(Library &library, const Changes &changes);

// Under a lock beside the file, re-reads the library, applies `changes` by identifier and writes the
// result whole in the file's place. A file that cannot be read is left untouched and the save refused.
// On success `written` (when given) holds the library as written.
bool saveChanges(const QString &path, const Changes &changes, Library *written, QString *error);
// The same with any edit of the library as read under the lock; the edit returns why it refuses (the
// end of the sentence "No s'ha pogut desar la biblioteca …: "), or nothing.
bool update(const QString &path, const std::function<QString(Library &)> &edit, Library *written, QString *error);

// Sharing. The same entry, whatever its date or where it was imported from.
bool sameContent(const Entry &a, const Entry &b);
struct ImportReport {
    int added = 0;       // new identifiers
    int same = 0;        // here already, the same
    int namesakes = 0;   // added beside an entry of the kind with the same name, marked with their origin
    int taken = 0;       // conflicts settled for the imported entry
    QStringList kept;    // names of the conflicts kept as they are here
};
// Merges by identifier, never by name: a new identifier is added; one that is here with the same
// content is left; one here with other content is a conflict, kept as it is here unless
// `takeImported`. An entry added beside one of the same kind and name is kept, marked with `origin`.
ImportReport merge(Library &library, const Library &incoming, const QString &origin, bool takeImported);
// The entries named by identifier or exact name (all when `which` is empty); the refusal names the
// first that matches none.
std::optional<Library> select(const Library &library, const QStringList &which, QString *error);
// Writes a library file (an export) at `path`: a new name, or a library file that is not the user's
// library `libraryPath` (which an export would replace with less).
bool exportLibrary(const QString &path, const Library &entries, const QString &libraryPath, QString *error);

// The user's library: one for both programs, in the suite's application data folder.
QString userLibraryPath();
QString newId();
QString now();

// A short digest of the values, as a job records the values it copied.
QString valuesHash(const std::map<QString, QString> &values);

// The text of each of the program's fields for the kind, from a job's fields over the start-up texts.
std::map<QString, QString> valuesFromFields(Kind kind, const ProgramInfo &program,
                                            const std::map<QString, QString> &fields);
// The job's fields (as "x8") that the entry sets, with the entry's texts.
std::vector<std::pair<QString, QString>> fieldTexts(const Entry &entry, const ProgramInfo &program);
// What replacing `before` by `after` changes, symbol by symbol in the kind's order (a symbol absent on
// one side is an empty text there): what a person is asked before an entry's values are replaced.
struct ValueChange {
    QString symbol, before, after;
};
std::vector<ValueChange> valueChanges(Kind kind, const std::map<QString, QString> &before,
                                      const std::map<QString, QString> &after);

// The job's fields whose text differs from the entry's now, in the program's field order.
QStringList staleFields(const Entry &entry, const ProgramInfo &program, const std::map<QString, QString> &fields);

} // namespace torn::library
