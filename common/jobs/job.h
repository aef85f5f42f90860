#pragma once
// Job files: everything a person typed for one calculation, as one UTF-8 JSON object (version 1).
// A file is read whole, checked whole, and only then handed out, so a bad file changes nothing.
// QtCore only: no widget is created here.
#include "program.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <optional>

namespace torn::jobs {

inline constexpr int kVersion = 1;
inline constexpr qint64 kMaxFileSize = 1024 * 1024;
// The longest text a window's field holds (UTF-16 units): a longer one would be cut without a word.
inline constexpr qsizetype kMaxTextLength = 32767;

// The library's kinds, as a job names the groups it copied from an entry (the library's own key).
inline constexpr const char *kLibraryGroups[] = {"eina", "maquina", "material", "altres"};

// Where a group of a job's values came from: the library entry's identifier and name, and a digest of
// its values as they were copied. Only a note: the job plans from its own values.
struct LibraryRef {
    QString id, name, hash;
    bool operator==(const LibraryRef &) const = default;
};

struct Job {
    QString program;                  // "sulcam" / "planor"
    std::map<QString, QString> fields; // only the fields the file holds, "x1" …
    std::optional<QString> clamping;  // sulcam: "simple" / "doble"; absent: the start-up choice
    // The dialogs' own fields, by dialog objectName ("Tecnologiques", "Maquina", "Eina", "Altres",
    // "Inercia", "Gruix1", "Gruix2") and field name ("Text1" …, and "option" for "Inercia": "Option1" …).
    std::map<QString, std::map<QString, QString>> dialogs;
    // By group ("eina" …): the entries the job's values were copied from. Optional; a job without it is
    // written as before.
    std::map<QString, LibraryRef> library;
};

struct ReadResult {
    std::optional<Job> job;
    QString error; // what is wrong, in Catalan, when there is no job
};

// Checks every key and type against the program; the error is one sentence about `subject`
// ("La línia 3 de l'entrada"; by default "El contingut") saying what is wrong.
ReadResult readJob(const QByteArray &bytes, const ProgramInfo &program, const QString &subject = QString());
// Reads a file of at most kMaxFileSize bytes; the error names the file and what is wrong. Only a
// regular file is read: a folder, FIFO, device or socket is refused without waiting on it.
ReadResult readJobFile(const QString &path, const ProgramInfo &program);
// The same by the name's bytes as the system has them, which need not be valid UTF-8.
ReadResult readJobFileRaw(const QByteArray &localPath, const ProgramInfo &program);

QByteArray writeJob(const Job &job);
// Atomic: the file that was there stays whole unless the new one is complete. Writes a new name or
// replaces a regular, writable file, keeping its permission bits and, where the process may set them,
// its owner and group; a folder, pipe, device or read-only file at the target is refused untouched.
bool saveJobFile(const QString &path, const Job &job, QString *error);

// The texts the core reads, the job's fields over the start-up texts.
JobTexts toTexts(const Job &job);
// readJob straight into the texts the core reads, for a batch of many jobs: the same checks and the
// same refusal (about "El contingut") in `error`; the dialogs are always checked, and kept only with
// `keepDialogs` (the plan sheet shows where a dialog's value came from; the JSON does not). `texts` is
// reused from job to job and keeps its storage; after a refusal it is left as it was.
bool readJobTexts(const QByteArray &bytes, const ProgramInfo &program, JobTexts &texts, QString *error,
                  bool keepDialogs);

} // namespace torn::jobs
