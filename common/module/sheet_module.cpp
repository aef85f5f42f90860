// The sheet part of each window module: painting needs QtGui, which the executable never links.
#include "file_ops.h"
#include "window_module.h"

#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <memory>
#include <type_traits>

namespace {

using torn::files::quoted;
using torn::files::systemReason;
using torn::module::SheetWriter;

// The temporary file as QPdfWriter's device: written in large pieces, and the first failure kept
// with its cause (errno), which Qt's own devices reduce to a kind.
class TemporaryPdf final : public QIODevice {
public:
    explicit TemporaryPdf(torn::files::ReplacingFile &file) : m_file(file) {}
    // Whatever is still held goes out; 0 or the errno of the write that failed.
    int drain()
    {
        const int cause = m_held.isEmpty() ? m_file.writeError() : m_file.write(m_held.constData(), m_held.size());
        m_held.clear();
        return cause;
    }
    int error() const { return m_file.writeError(); }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        if (m_file.writeError())
            return -1;
        m_held.append(data, size);
        if (m_held.size() >= kPiece && drain() != 0)
            return -1;
        return size;
    }

private:
    static constexpr qsizetype kPiece = 1 << 16;
    torn::files::ReplacingFile &m_file;
    QByteArray m_held;
};

// Only the page being painted is held in memory, and the target is replaced by a whole PDF or not
// at all.
class PdfSheets final : public SheetWriter {
public:
    explicit PdfSheets(const QString &path) : m_path(path), m_file(QFile::encodeName(path)), m_device(m_file) {}
    ~PdfSheets() override
    {
        // Ends the PDF in the temporary file, which the file then removes.
        if (m_painter.isActive())
            m_painter.end();
    }

    bool open(const QString &creator)
    {
        if (const int cause = m_file.open())
            return fail(QStringLiteral("No s'ha pogut crear el fitxer %1: %2.").arg(quoted(m_path), systemReason(cause)));
        m_device.open(QIODevice::WriteOnly);
        m_writer = std::make_unique<QPdfWriter>(&m_device);
        torn::sheet::setUpPdf(*m_writer, creator);
        if (!m_painter.begin(m_writer.get()))
            return fail(QStringLiteral("No s'ha pogut començar el PDF %1.").arg(quoted(m_path)));
        return true;
    }

    bool add(const torn::sheet::SheetJob &job) override
    {
        if (m_device.error())
            return writeFailed(m_device.error());
        if (m_pages > 0)
            m_writer->newPage();
        torn::sheet::paintJobPages(m_painter, *m_writer, job, m_charts);
        ++m_pages;
        return !m_device.error() || writeFailed(m_device.error());
    }

    void setCharts(bool charts) override { m_charts = charts; }
    int pages() const override { return m_pages; }

    bool commit() override
    {
        m_painter.end();
        if (const int cause = m_device.drain())
            return writeFailed(cause);
        if (const int cause = m_file.commit())
            return writeFailed(cause);
        return true;
    }

    QString error() const override { return m_error; }

private:
    bool fail(const QString &why)
    {
        m_error = why;
        return false;
    }
    bool writeFailed(int cause)
    {
        m_file.discard();
        return fail(m_file.replacing()
                        ? QStringLiteral("No s'ha pogut escriure el fitxer %1: %2, i el fitxer que hi havia no ha canviat.")
                              .arg(quoted(m_path), systemReason(cause))
                        : QStringLiteral("No s'ha pogut crear el fitxer %1: %2.").arg(quoted(m_path), systemReason(cause)));
    }

    QString m_path, m_error;
    torn::files::ReplacingFile m_file;
    TemporaryPdf m_device;
    std::unique_ptr<QPdfWriter> m_writer;
    QPainter m_painter;
    int m_pages = 0;
    bool m_charts = false;
};

} // namespace

extern "C" Q_DECL_EXPORT QCoreApplication *torn_sheet_application(const char *argv0)
{
    // Chosen here, not through the environment: --sheet works with no display and no variable set.
    static char platformOption[] = "-platform", offscreen[] = "offscreen";
    static char *argv[] = {const_cast<char *>(argv0), platformOption, offscreen, nullptr};
    static int argc = 3;
    // QGuiApplication looks for a sandbox's flatpak-info in the runtime folder; without
    // XDG_RUNTIME_DIR (env -i, cron, a service) Qt prints an English warning and creates
    // /tmp/runtime-<user>. A private empty folder answers the question and leaves nothing behind.
    const bool noRuntime = qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR");
    QTemporaryDir runtime;
    if (noRuntime && runtime.isValid())
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    auto *app = new QGuiApplication(argc, argv);
    if (noRuntime)
        qunsetenv("XDG_RUNTIME_DIR");
    return app;
}

extern "C" Q_DECL_EXPORT SheetWriter *torn_open_sheets(const QString &path, const QString &creator, QString *error)
{
    auto sheets = std::make_unique<PdfSheets>(path);
    if (!sheets->open(creator)) {
        *error = sheets->error();
        return nullptr;
    }
    return sheets.release();
}

extern "C" Q_DECL_EXPORT void torn_remove_pending() { torn::files::removePendingFile(); }

// The executable calls these through the types it shares with the module: a change on one side only
// must not compile.
static_assert(std::is_same_v<decltype(&torn_sheet_application), TornSheetApplication>);
static_assert(std::is_same_v<decltype(&torn_open_sheets), TornOpenSheets>);
static_assert(std::is_same_v<decltype(&torn_remove_pending), TornRemovePending>);
