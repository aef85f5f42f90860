#include "cli.h"

#include "job.h"
#include "plan_output.h"
#include "window_module.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QLibrary>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>

#ifndef TORNEIG_MODULE_DIR
#error "TORNEIG_MODULE_DIR: where the window modules lie, relative to the executable"
#endif

namespace torn::cli {

namespace {

void printErr(const QString &text) { std::fputs((text + QLatin1Char('\n')).toLocal8Bit().constData(), stderr); }

QString name(const ProgramInfo &program) { return QString::fromLatin1(program.name); }

QString helpText(const ProgramInfo &program)
{
    const QString n = name(program);
    const QString operation = program.variant->depthIsThickness ? QStringLiteral("refrentat")
                                                                 : QStringLiteral("ranurat");
    return QStringLiteral(
               "Ús: %1 [FITXER]\n"
               "    %1 --plan [--format text|json] [--sheet SORTIDA.pdf] [--what-if] FITXER… | -\n"
               "    %1 --help | --version\n"
               "\n"
               "Planifica les passades d'una operació de %2 en el torn.\n"
               "Sense arguments obre la pantalla principal; amb un FITXER (.%1) l'obre amb aquesta feina.\n"
               "\n"
               "Opcions:\n"
               "  --plan               planifica cada feina sense obrir cap finestra ni necessitar pantalla;\n"
               "                       - llegeix feines de l'entrada estàndard, un objecte JSON per línia\n"
               "  --format text|json   text: el full del pla per a una persona (per defecte);\n"
               "                       json: una línia JSON per feina, en l'ordre de les feines\n"
               "  --sheet SORTIDA.pdf  escriu també un PDF amb un full A4 per feina\n"
               "  --what-if            afegeix què caldria canviar: el valor més proper de cada dada que\n"
               "                       estalvia una passada, el marge de les restriccions que fixen el pla,\n"
               "                       o el valor que fa planificable una feina amb diagnòstic\n"
               "  -h, --help           mostra aquesta ajuda\n"
               "  -v, --version        mostra la versió\n"
               "\n"
               "Estat de sortida: 0 si totes les feines acaben en un pla; 1 si alguna acaba en un diagnòstic\n"
               "o en un missatge; 2 si l'ordre no és correcta o alguna feina no es pot llegir (les altres es\n"
               "planifiquen igualment).\n")
        .arg(n, operation);
}

struct Command {
    bool plan = false, help = false, version = false, json = false, whatIf = false;
    QString sheet;
    QStringList files;
    QString error; // a usage error, in Catalan
};

Command parse(const ProgramInfo &program, int argc, char **argv)
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, QString());
    const QCommandLineOption plan(QStringLiteral("plan"), QString());
    const QCommandLineOption format(QStringLiteral("format"), QString(), QStringLiteral("text|json"));
    const QCommandLineOption sheet(QStringLiteral("sheet"), QString(), QStringLiteral("SORTIDA.pdf"));
    const QCommandLineOption whatIf(QStringLiteral("what-if"), QString());
    parser.addOptions({help, version, plan, format, sheet, whatIf});
    Command c;
    if (!parser.parse(args)) {
        if (!parser.unknownOptionNames().isEmpty()) {
            const QString option = parser.unknownOptionNames().constFirst();
            c.error = QStringLiteral("l'opció %1%2 no existeix.")
                          .arg(option.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"), option);
        } else {
            // The parser's own text is English; it names the option between apostrophes.
            const QString text = parser.errorText();
            const qsizetype from = text.indexOf(QLatin1Char('\'')), to = text.lastIndexOf(QLatin1Char('\''));
            c.error = from >= 0 && to > from ? QStringLiteral("l'opció %1 necessita un valor.").arg(text.mid(from + 1, to - from - 1))
                                             : QStringLiteral("una opció necessita un valor.");
        }
        return c;
    }
    c.help = parser.isSet(help);
    c.version = parser.isSet(version);
    c.plan = parser.isSet(plan);
    c.whatIf = parser.isSet(whatIf);
    c.files = parser.positionalArguments();
    c.sheet = parser.value(sheet);
    const QString formatName = parser.isSet(format) ? parser.value(format) : QStringLiteral("text");
    if (formatName != QLatin1String("text") && formatName != QLatin1String("json"))
        c.error = QStringLiteral("el format «%1» no existeix: ha de ser text o json.").arg(formatName);
    c.json = formatName == QLatin1String("json");
    if (c.help || c.version || !c.error.isEmpty())
        return c;
    if (!c.plan) {
        if (parser.isSet(format) || parser.isSet(sheet))
            c.error = QStringLiteral("--format i --sheet només serveixen amb --plan.");
        else if (c.whatIf)
            c.error = QStringLiteral("--what-if només serveix amb --plan.");
        else if (c.files.contains(QStringLiteral("-")))
            c.error = QStringLiteral("- (l'entrada estàndard) només serveix amb --plan.");
        else if (c.files.size() > 1)
            c.error = QStringLiteral("sense --plan, %1 obre un sol fitxer de feina.").arg(name(program));
    } else if (c.files.isEmpty()) {
        c.error = QStringLiteral("--plan necessita almenys un fitxer de feina, o - per llegir-ne de l'entrada estàndard.");
    } else if (parser.isSet(sheet) && c.sheet.isEmpty()) {
        c.error = QStringLiteral("--sheet necessita el nom del PDF.");
    }
    return c;
}

// A window run needs a window system: an X or Wayland display, or a platform chosen by hand.
bool hasDisplay()
{
    for (const char *variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (!qEnvironmentVariableIsEmpty(variable))
            return true;
    return false;
}

// The window module lies at the same place relative to the executable in the build and once installed.
QString modulePath(const ProgramInfo &program)
{
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return QFileInfo(exe).absolutePath() + QStringLiteral("/" TORNEIG_MODULE_DIR "/") + name(program) +
           QStringLiteral("-windows.so");
}

QFunctionPointer resolve(QLibrary &module, const ProgramInfo &program, const char *symbol)
{
    if (!module.isLoaded() && !module.load()) {
        printErr(QStringLiteral("%1: no s'han pogut carregar les finestres del programa (%2).")
                     .arg(name(program), module.errorString()));
        return nullptr;
    }
    QFunctionPointer f = module.resolve(symbol);
    if (!f)
        printErr(QStringLiteral("%1: el mòdul de finestres %2 no és d'aquesta versió.").arg(name(program), module.fileName()));
    return f;
}

// Standard input, a line at a time; a line longer than a job may be is kept only up to the limit.
class LineReader {
public:
    // False at the end of the input. `line` is cut after kMaxFileSize + 1 bytes.
    bool next(QByteArray &line)
    {
        line.resize(0); // keeps the buffer for the next line, unlike clear()
        bool any = false;
        for (;;) {
            if (m_pos == m_end && !fill())
                return any;
            any = true;
            const char *start = m_buffer + m_pos;
            const void *nl = std::memchr(start, '\n', m_end - m_pos);
            const qsizetype n = nl ? static_cast<const char *>(nl) - start : m_end - m_pos;
            const qsizetype room = jobs::kMaxFileSize + 1 - line.size();
            line.append(start, std::min(n, room));
            m_pos += n + (nl ? 1 : 0);
            if (nl)
                return true;
        }
    }

private:
    bool fill()
    {
        ssize_t got;
        do
            got = ::read(0, m_buffer, sizeof m_buffer);
        while (got < 0 && errno == EINTR);
        m_pos = 0;
        m_end = got > 0 ? got : 0;
        return got > 0;
    }
    char m_buffer[1 << 16];
    qsizetype m_pos = 0, m_end = 0;
};

int plan(const ProgramInfo &program, const char *version, const Command &c, QLibrary &module)
{
    const TornWriteSheets writeSheets =
        c.sheet.isEmpty() ? nullptr : reinterpret_cast<TornWriteSheets>(resolve(module, program, kWriteSheets));
    if (!c.sheet.isEmpty() && !writeSheets)
        return 2;

    PlanOutput out(program, c.json ? PlanOutput::Format::json : PlanOutput::Format::text,
                   QDateTime::currentDateTime(), QString::fromLatin1(version), !c.sheet.isEmpty());
    out.setWhatIf(c.whatIf);
    auto planOne = [&](const QString &jobName, const jobs::ReadResult &read) {
        if (!read.job) {
            out.error(jobName, read.error);
            return;
        }
        out.planned(jobName, jobs::toTexts(*read.job));
    };
    for (const QString &file : c.files) {
        if (file != QLatin1String("-")) {
            planOne(file, jobs::readJobFile(file, program));
            continue;
        }
        LineReader lines;
        QByteArray line;
        for (int number = 1; lines.next(line); ++number) {
            if (line.trimmed().isEmpty())
                continue;
            // The line's name is written out only when a person has to read it.
            jobs::ReadResult read = jobs::readJob(line, program);
            if (!read.job)
                read = jobs::readJob(line, program, QStringLiteral("La línia %1 de l'entrada").arg(number));
            planOne(QStringLiteral("-:%1").arg(number), read);
        }
    }
    int status = out.finish();
    if (writeSheets) {
        QString error;
        if (!writeSheets(c.sheet, out.sheets(), &error)) {
            printErr(name(program) + QStringLiteral(": ") + error);
            status = 2;
        }
    }
    return status;
}

} // namespace

int run(const ProgramInfo &program, const char *version, int argc, char **argv)
{
    const Command c = parse(program, argc, argv);
    if (!c.error.isEmpty()) {
        printErr(QStringLiteral("%1: %2\nVegeu %1 --help.").arg(name(program), c.error));
        return 2;
    }
    if (c.help) {
        std::fputs(helpText(program).toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (c.version) {
        std::printf("%s %s\n", program.name, version);
        return 0;
    }

    QLibrary module(modulePath(program));
    if (!c.plan) {
        // Without a display Qt's window system would abort the program with its own English message.
        if (!hasDisplay()) {
            printErr(QStringLiteral("%1: no hi ha cap pantalla on obrir les finestres (DISPLAY, WAYLAND_DISPLAY i "
                                    "QT_QPA_PLATFORM no estan definides). Per planificar sense pantalla, feu servir "
                                    "--plan.\nVegeu %1 --help.")
                         .arg(name(program)));
            return 2;
        }
        const auto windowsMain = reinterpret_cast<TornWindowsMain>(resolve(module, program, kWindowsMain));
        if (!windowsMain)
            return 2;
        const QByteArray file = c.files.isEmpty() ? QByteArray() : c.files.constFirst().toLocal8Bit();
        return windowsMain(argc, argv, c.files.isEmpty() ? nullptr : file.constData());
    }

    // Planning needs an application object only for Qt's own services; --sheet paints, so it takes a
    // QGuiApplication from the window module.
    std::unique_ptr<QCoreApplication> app;
    if (!c.sheet.isEmpty()) {
        const auto make = reinterpret_cast<TornSheetApplication>(resolve(module, program, kSheetApplication));
        if (!make)
            return 2;
        app.reset(make(argv[0]));
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(name(program));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(version));
    return plan(program, version, c, module);
}

} // namespace torn::cli
