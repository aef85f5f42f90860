// Job files on the file system: only a regular file is read, and a save replaces the old file
// whole or not at all.
#include "file_ops.h"
#include "job_detail.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace torn::jobs {

using files::quoted;

namespace {

// What a file is when it is not a regular one, as "El fitxer … és %1, no una feina." says it.
QString kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("una carpeta");
    if (S_ISFIFO(mode))
        return QStringLiteral("una cua (FIFO)");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("un dispositiu");
    if (S_ISSOCK(mode))
        return QStringLiteral("un sòcol");
    return QStringLiteral("un fitxer especial");
}
} // namespace

ReadResult readJobFile(const QString &path, const ProgramInfo &program)
{
    return readJobFileRaw(QFile::encodeName(path), program);
}

ReadResult readJobFileRaw(const QByteArray &localPath, const ProgramInfo &program)
{
    const QString shown = quoted(QFileInfo(QFile::decodeName(localPath)).fileName());
    const QString subject = QStringLiteral("El fitxer ") + shown;
    auto cannot = [&](int cause) {
        return ReadResult{std::nullopt, cause == ENOENT ? QStringLiteral("%1 no existeix.").arg(subject)
                                                        : QStringLiteral("No s'ha pogut llegir el fitxer %1: %2.")
                                                              .arg(shown, files::systemReason(cause))};
    };
    // Not blocking: a FIFO would otherwise wait for a writer here, and is refused just below.
    const int fd = ::open(localPath.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return cannot(errno);
    const struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info;
    if (::fstat(fd, &info) != 0)
        return cannot(errno);
    if (!S_ISREG(info.st_mode))
        return {std::nullopt, QStringLiteral("%1 és %2, no una feina.").arg(subject, kindOf(info.st_mode))};
    // The size is checked before anything is read.
    if (info.st_size > kMaxFileSize)
        return detail::parse(QByteArray(kMaxFileSize + 1, ' '), program, subject);
    QByteArray bytes(qsizetype(info.st_size) + 1, Qt::Uninitialized);
    qsizetype size = 0;
    // One byte past the size it had, in case it grows while read.
    while (size < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + size, std::size_t(bytes.size() - size));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return cannot(errno);
        if (got == 0)
            break;
        size += got;
        if (size == bytes.size() && size <= kMaxFileSize)
            bytes.resize(std::min<qsizetype>(size * 2, kMaxFileSize + 1));
    }
    bytes.truncate(size);
    return detail::parse(bytes, program, subject);
}
bool saveJobFile(const QString &path, const Job &job, QString *error)
{
    const QString shown = quoted(QFileInfo(path).fileName());
    auto fail = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("No s'ha pogut desar la feina al fitxer %1: %2.").arg(shown, why);
        return false;
    };
    // What stands at the target decides before anything is opened: a pipe or a device would block or
    // be replaced by a file, and a read-only job is one its owner chose to keep as it is.
    const QByteArray encoded = QFile::encodeName(path);
    struct stat target {};
    const bool replacing = ::stat(encoded.constData(), &target) == 0;
    if (replacing) {
        if (S_ISDIR(target.st_mode))
            return fail(QStringLiteral("és una carpeta"));
        if (!S_ISREG(target.st_mode))
            return fail(QStringLiteral("no és un fitxer ordinari (és una canonada, un dispositiu o un sòcol), i no "
                                       "s'ha tocat"));
        // Root may write anything: the bits the person set still say "keep it".
        if ((target.st_mode & 0222) == 0 || ::access(encoded.constData(), W_OK) != 0)
            return fail(QStringLiteral("el fitxer és només de lectura, i no ha canviat"));
    }
    QSaveFile file(path);
    const QByteArray bytes = writeJob(job);
    // Unbuffered, so a short write (a full disk) shows in write()'s count: Qt's commit() does not
    // report a buffer that could not be flushed whole, and would rename a truncated file over the old one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(QStringLiteral("no s'hi pot escriure"));
    if (replacing) {
        // The new file takes the old one's place: its owner and group where the process may set them
        // (the group alone when only that is allowed), then every permission bit, set-id bits included,
        // which a change of owner clears.
        const int fd = file.handle();
        if (::fchown(fd, target.st_uid, target.st_gid) != 0 && ::fchown(fd, uid_t(-1), target.st_gid) != 0) {
            // Neither is allowed: the file becomes the saver's, as a new one would.
        }
        if (::fchmod(fd, target.st_mode & 07777) != 0) {
            file.cancelWriting();
            return fail(QStringLiteral("no s'hi pot escriure"));
        }
    }
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        file.cancelWriting();
        return fail(QStringLiteral("l'escriptura no s'ha pogut acabar, i el fitxer que hi havia no ha canviat"));
    }
    return true;
}
} // namespace torn::jobs
