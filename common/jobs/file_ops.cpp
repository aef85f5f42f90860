#include "file_ops.h"

#include <QFile>

#include <algorithm>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace torn::files {

FileRead readRegularFile(const QByteArray &path, qint64 limit)
{
    FileRead r;
    // Not blocking: a FIFO would otherwise wait for a writer here, and is refused just below.
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        r.error = errno;
        return r;
    }
    const struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        r.error = errno;
        return r;
    }
    if (!S_ISREG(info.st_mode)) {
        r.notRegular = info.st_mode;
        return r;
    }
    // The size is checked before anything is read.
    if (info.st_size > limit) {
        r.tooLarge = true;
        return r;
    }
    QByteArray bytes(qsizetype(info.st_size) + 1, Qt::Uninitialized);
    qsizetype size = 0;
    // One byte past the size it had, in case it grows while read.
    while (size < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + size, std::size_t(bytes.size() - size));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            r.error = errno;
            return r;
        }
        if (got == 0)
            break;
        size += got;
        if (size == bytes.size() && size <= limit)
            bytes.resize(std::min<qsizetype>(size * 2, limit + 1));
    }
    bytes.truncate(size);
    r.bytes = std::move(bytes);
    return r;
}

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

QString quoted(const QString &s) { return QLatin1Char('"') + s + QLatin1Char('"'); }

QString systemReason(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT: return QStringLiteral("el disc és ple");
    case EACCES:
    case EPERM: return QStringLiteral("no hi teniu permís");
    case ENOENT: return QStringLiteral("no existeix");
    case EISDIR: return QStringLiteral("és una carpeta");
    case ENOTDIR: return QStringLiteral("una part del camí no és una carpeta");
    case EROFS: return QStringLiteral("el disc només es pot llegir");
    case EFBIG: return QStringLiteral("el fitxer passaria de la mida més gran permesa");
    case EIO: return QStringLiteral("el disc ha fallat en llegir o escriure");
    case ENAMETOOLONG: return QStringLiteral("el nom és massa llarg");
    case ELOOP: return QStringLiteral("el camí té massa enllaços simbòlics");
    case EMFILE:
    case ENFILE: return QStringLiteral("hi ha massa fitxers oberts alhora");
    case ENOMEM: return QStringLiteral("no hi ha prou memòria");
    // Only a standard stream meets these two.
    case EBADF: return QStringLiteral("no està oberta");
    case EPIPE: return QStringLiteral("el programa que la llegia ja l'ha tancada");
    default: return QStringLiteral("error %1 del sistema").arg(error);
    }
}

QString pdfRefusal(const QByteArray &path, const std::vector<Input> &inputs)
{
    struct stat info;
    if (::stat(path.constData(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            return QStringLiteral("és una carpeta");
        if (!S_ISREG(info.st_mode))
            return QStringLiteral("no és un fitxer normal (és una cua, un dispositiu o un sòcol), i el PDF només "
                                  "substitueix un fitxer normal");
        // The same file under any name: a hard link, another path, or standard input.
        for (const Input &input : inputs) {
            struct stat job;
            if ((input.standardInput ? ::fstat(0, &job) : ::stat(input.path.constData(), &job)) == 0 &&
                job.st_dev == info.st_dev && job.st_ino == info.st_ino)
                return input.standardInput
                           ? QStringLiteral("és el fitxer d'on es llegeix l'entrada estàndard, i el PDF el substituiria")
                           : QStringLiteral("és la feina %1, i el PDF la substituiria; doneu un nom al PDF")
                                 .arg(quoted(input.shown));
        }
        // `--plan --sheet *.sulcam` takes the first job for the PDF's name; a job saved under the
        // PDF's name while a batch runs is met here again before the rename.
        QFile existing(QFile::decodeName(path));
        if (info.st_size > 0 && existing.open(QIODevice::ReadOnly) && existing.read(5) != "%PDF-")
            return QStringLiteral("ja hi ha un fitxer amb aquest nom que no és un PDF, i no se substitueix; doneu un "
                                  "nom nou al PDF");
        // Root may write anything: the bits the person set still say "keep it".
        if ((info.st_mode & 0222) == 0)
            return QStringLiteral("el fitxer és només de lectura, i no se substitueix");
        if (::access(path.constData(), W_OK) != 0)
            return systemReason(errno);
    } else if (errno != ENOENT) {
        return systemReason(errno);
    }
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
    if (::access(folder.constData(), W_OK | X_OK) != 0) {
        const QString shownFolder = quoted(QFile::decodeName(folder));
        return errno == ENOENT    ? QStringLiteral("la carpeta %1 no existeix").arg(shownFolder)
               : errno == ENOTDIR ? QStringLiteral("%1 no és una carpeta").arg(shownFolder)
                                  : QStringLiteral("no es pot escriure a la carpeta %1: %2")
                                        .arg(shownFolder, systemReason(errno));
    }
    return {};
}

namespace {

// The temporary file a stop would leave behind, kept where a signal handler may read it.
char g_pending[PATH_MAX];
volatile std::sig_atomic_t g_hasPending = 0;

} // namespace

void removePendingFile()
{
    if (g_hasPending) {
        g_hasPending = 0;
        ::unlink(g_pending);
    }
}

namespace {

extern "C" void removePending(int signal)
{
    removePendingFile();
    // Then the stop the signal asked for, with its own status.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

void removePendingOnStop()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // The stops a person or a service sends, and the crashes a library may meet when memory runs out
    // (Qt goes on after zlib could not allocate): none leaves the temporary file behind.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGABRT, SIGSEGV, SIGBUS}) {
        struct sigaction old {};
        // A signal ignored by whoever started us (nohup) stays ignored, and one that something else
        // already handles (a sanitizer's crash report) stays theirs.
        if (::sigaction(signal, nullptr, &old) != 0 || (old.sa_flags & SA_SIGINFO) || old.sa_handler != SIG_DFL)
            continue;
        struct sigaction action {};
        action.sa_handler = removePending;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, nullptr);
    }
}

// The stopping signals held back while the temporary file is made and registered, so that no stop
// falls between the two.
class HeldSignals {
public:
    HeldSignals()
    {
        sigset_t held;
        sigemptyset(&held);
        for (const int signal : {SIGINT, SIGTERM, SIGHUP})
            sigaddset(&held, signal);
        ::sigprocmask(SIG_BLOCK, &held, &m_old);
    }
    ~HeldSignals() { ::sigprocmask(SIG_SETMASK, &m_old, nullptr); }

private:
    sigset_t m_old;
};

} // namespace

ReplacingFile::ReplacingFile(QByteArray path) : m_path(std::move(path)) {}

ReplacingFile::~ReplacingFile() { discard(); }

int ReplacingFile::open()
{
    // A symbolic link stays one: the file it names is replaced, beside itself.
    char resolved[PATH_MAX];
    if (::realpath(m_path.constData(), resolved))
        m_path = resolved;
    struct stat old {};
    m_replacing = ::stat(m_path.constData(), &old) == 0;
    QByteArray name = m_path + ".XXXXXX";
    if (name.size() >= qsizetype(sizeof g_pending))
        return ENAMETOOLONG;
    removePendingOnStop();
    {
        const HeldSignals held;
        m_fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (m_fd < 0)
            return errno;
        m_temp = name;
        g_hasPending = 0;
        std::memcpy(g_pending, name.constData(), std::size_t(name.size()) + 1);
        g_hasPending = 1;
    }
    if (m_replacing) {
        // Its owner and group where the process may set them (the group alone when only that is
        // allowed), then every permission bit, set-id bits included, which a change of owner clears.
        if (::fchown(m_fd, old.st_uid, old.st_gid) != 0 && ::fchown(m_fd, uid_t(-1), old.st_gid) != 0) {
            // Neither is allowed: the file becomes the writer's, as a new one would.
        }
        if (::fchmod(m_fd, old.st_mode & 07777) != 0) {
            const int cause = errno;
            discard();
            return cause;
        }
    } else {
        // mkostemp makes it private; a new file gets what the umask leaves, as any other would.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        if (::fchmod(m_fd, 0666 & ~mask) != 0) {
            const int cause = errno;
            discard();
            return cause;
        }
    }
    return 0;
}

int ReplacingFile::write(const char *data, qint64 size)
{
    if (m_writeError)
        return m_writeError;
    if (m_fd < 0)
        return m_writeError = EBADF;
    while (size > 0) {
        const ssize_t done = ::write(m_fd, data, std::size_t(size));
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0) {
            m_writeError = done < 0 ? errno : EIO;
            // A full disk gets its room back at once, not at the end of the batch.
            discard();
            return m_writeError;
        }
        data += done;
        size -= done;
    }
    return 0;
}

int ReplacingFile::commit()
{
    if (m_writeError)
        return m_writeError;
    if (m_fd < 0)
        return EBADF;
    int cause = 0;
    if (::fsync(m_fd) != 0)
        cause = errno;
    if (::close(m_fd) != 0 && !cause)
        cause = errno;
    m_fd = -1;
    if (!cause && ::rename(m_temp.constData(), m_path.constData()) != 0)
        cause = errno;
    if (cause) {
        discard();
        return cause;
    }
    g_hasPending = 0;
    m_temp.clear();
    return 0;
}

void ReplacingFile::discard()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_temp.isEmpty()) {
        g_hasPending = 0;
        ::unlink(m_temp.constData());
        m_temp.clear();
    }
}

} // namespace torn::files
