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

using files::kindOf;
using files::quoted;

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
    const files::FileRead read = files::readRegularFile(localPath, kMaxFileSize);
    if (read.error)
        return cannot(read.error);
    if (read.notRegular)
        return {std::nullopt, QStringLiteral("%1 és %2, no una feina.").arg(subject, kindOf(read.notRegular))};
    // A file over the limit is refused as the parser refuses a text that long.
    if (read.tooLarge)
        return detail::parse(QByteArray(kMaxFileSize + 1, ' '), program, subject);
    return detail::parse(*read.bytes, program, subject);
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
