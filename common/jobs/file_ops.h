#pragma once
// What every writer of a file needs to say and check alike, the command line's and the windows':
// the system's causes in Catalan, the refusals of a PDF's target, and a file that takes the place of
// another whole or not at all. QtCore only.
#include <QByteArray>
#include <QString>

#include <optional>
#include <sys/types.h>
#include <vector>

namespace torn::files {

// A name as a sentence quotes it.
QString quoted(const QString &s);

// What a file is when it is not a regular one, as "El fitxer … és %1, no una feina." says it.
QString kindOf(mode_t mode);

// A regular file read whole, without waiting on a FIFO: its bytes, or why not.
struct FileRead {
    std::optional<QByteArray> bytes;
    int error = 0;         // the errno of a failed open, stat or read
    mode_t notRegular = 0; // the file's type when it is no regular file
    bool tooLarge = false; // larger than the limit: nothing read
};
FileRead readRegularFile(const QByteArray &path, qint64 limit);

// Why a system call failed (its errno), as the end of a Catalan sentence ("…: el disc és ple").
QString systemReason(int error);

// A file the PDF is made from, which the PDF may never replace.
struct Input {
    QByteArray path;   // as the system has it; empty for standard input
    QString shown;     // as a person reads it
    bool standardInput = false;
};

// Why a PDF may not be written at `path` (the name's bytes), as the end of a sentence; empty when it
// may. It takes a new name, or replaces a PDF (or an empty file) that is a regular, writable file and
// none of the inputs; a read-only file is kept even from root, whose writes the bits would not stop.
QString pdfRefusal(const QByteArray &path, const std::vector<Input> &inputs);

// A new file that takes the place of `path` only on commit(). It is written beside the target under
// `name.XXXXXX`, with the old file's permission bits and, where the process may set them, its owner
// and group; until then the target stays as it was. The temporary file is removed when this dies
// uncommitted, after a failed write, when the process is stopped by SIGINT, SIGTERM or SIGHUP, and
// when it crashes (SIGABRT, SIGSEGV, SIGBUS).
// One at a time per process: the signals know of one temporary file.
class ReplacingFile {
public:
    explicit ReplacingFile(QByteArray path);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile &) = delete;
    ReplacingFile &operator=(const ReplacingFile &) = delete;

    // 0, or the errno of what failed.
    int open();
    // Whether a file stood at the target when it was opened.
    bool replacing() const { return m_replacing; }
    // All of it; 0, or the errno of the write that failed, after which the temporary file is gone
    // and every later write fails the same way.
    int write(const char *data, qint64 size);
    // The errno of the first write that failed, or 0.
    int writeError() const { return m_writeError; }
    // Onto the disk and into the target's place; 0 or an errno. The temporary file is gone either way.
    int commit();
    // Gives up: the temporary file is removed now, and the target stays as it was.
    void discard();

private:
    QByteArray m_path, m_temp;
    int m_fd = -1;
    int m_writeError = 0;
    bool m_replacing = false;
};

// Removes the temporary file of a ReplacingFile not yet committed, if there is one; safe where nothing
// may be allocated (a signal handler, std::terminate).
void removePendingFile();

} // namespace torn::files
