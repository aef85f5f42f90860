// The sheet part of each window module: painting needs QtGui, which the executable never links.
#include "system_io.h"
#include "window_module.h"

#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTemporaryDir>

#include <cerrno>
#include <memory>

namespace {

using torn::cli::SheetWriter;

QString quoted(const QString &s) { return QLatin1Char('"') + s + QLatin1Char('"'); }

// The pages go straight into a QSaveFile in the target's folder: only the page being painted is
// held in memory, and the target is replaced by a whole PDF or not at all.
class PdfSheets final : public SheetWriter {
public:
    explicit PdfSheets(const QString &path) : m_path(path), m_file(path) {}
    ~PdfSheets() override
    {
        // Ends the PDF in the temporary file, which the QSaveFile then removes.
        if (m_painter.isActive())
            m_painter.end();
    }

    bool open(const QString &creator)
    {
        if (!m_file.open(QIODevice::WriteOnly)) {
            const int cause = errno;
            return fail(QStringLiteral("No s'ha pogut crear el fitxer %1: %2.")
                            .arg(quoted(m_path), cause ? torn::cli::systemReason(cause) : QStringLiteral("no s'hi pot escriure")));
        }
        m_writer = std::make_unique<QPdfWriter>(&m_file);
        torn::sheet::setUpPdf(*m_writer, creator);
        if (!m_painter.begin(m_writer.get()))
            return fail(QStringLiteral("No s'ha pogut començar el PDF %1.").arg(quoted(m_path)));
        return true;
    }

    bool add(const torn::sheet::SheetJob &job) override
    {
        if (m_pages > 0)
            m_writer->newPage();
        torn::sheet::paintSheet(m_painter, *m_writer, job);
        ++m_pages;
        return written();
    }

    int pages() const override { return m_pages; }

    bool commit() override
    {
        m_painter.end();
        // Qt's commit() does not report a buffered tail it could not write: flushed and checked first.
        if (!m_file.flush())
            return writeFailed();
        if (!written())
            return false;
        if (!m_file.commit())
            return fail(QStringLiteral("No s'ha pogut desar el fitxer %1: %2, i el fitxer que hi havia no ha canviat.")
                            .arg(quoted(m_path), reason()));
        return true;
    }

    QString error() const override { return m_error; }

private:
    bool fail(const QString &why)
    {
        m_error = why;
        return false;
    }
    // Qt keeps the cause of a failed write only as a kind: a full disk is its own.
    QString reason() const
    {
        return m_file.error() == QFileDevice::ResourceError ? QStringLiteral("el disc és ple")
                                                             : QStringLiteral("l'escriptura no s'ha pogut acabar");
    }
    bool written() { return m_file.error() == QFileDevice::NoError || writeFailed(); }
    bool writeFailed()
    {
        return fail(QStringLiteral("No s'ha pogut escriure el fitxer %1: %2, i el fitxer que hi havia no ha canviat.")
                        .arg(quoted(m_path), reason()));
    }

    QString m_path, m_error;
    QSaveFile m_file;
    std::unique_ptr<QPdfWriter> m_writer;
    QPainter m_painter;
    int m_pages = 0;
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
