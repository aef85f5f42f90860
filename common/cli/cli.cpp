#include "cli.h"

#include "job.h"
#include "job_library.h"
#include "plan_output.h"
#include "staircase.h"
#include "system_io.h"
#include "window_module.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <exception>
#include <new>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef TORNEIG_MODULE_DIR
#error "TORNEIG_MODULE_DIR: where the window modules lie, relative to the executable"
#endif

namespace torn::cli {

namespace {

void printErr(const QString &text) { std::fputs((text + QLatin1Char('\n')).toLocal8Bit().constData(), stderr); }

QString name(const ProgramInfo &program) { return QString::fromLatin1(program.name); }

using files::quoted;

// Standard output for --help and --version, checked like the plans.
bool printOut(const ProgramInfo &program, const QByteArray &text)
{
    if (const int error = writeAll(1, text.constData(), std::size_t(text.size()))) {
        printErr(QStringLiteral("%1: No s'ha pogut escriure la sortida estàndard: %2.").arg(name(program), systemReason(error)));
        return false;
    }
    return true;
}

// An argument as QCommandLineParser takes it. A file name need not be valid UTF-8, and such a name
// would not come back from a QString as it was: its bytes above ASCII travel as lone surrogates
// (U+DC80…U+DCFF, which decoding never produces) and bytesOf() gives them back exactly.
QString argument(const char *arg)
{
    const QByteArray raw(arg);
    QString s = QFile::decodeName(raw);
    if (QFile::encodeName(s) == raw)
        return s;
    s.clear();
    for (const char c : raw) {
        const auto b = static_cast<unsigned char>(c);
        s += QChar(char16_t(b < 0x80 ? b : 0xDC00 + b));
    }
    return s;
}

bool isExact(const QString &arg)
{
    return std::none_of(arg.begin(), arg.end(), [](QChar c) { return c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF; });
}

QByteArray bytesOf(const QString &arg)
{
    if (isExact(arg))
        return QFile::encodeName(arg);
    QByteArray raw;
    for (const QChar c : arg)
        raw += char(c.unicode() < 0x80 ? c.unicode() : c.unicode() - 0xDC00);
    return raw;
}

// The name as a person reads it: a byte that is not UTF-8 shows as the replacement character.
QString shown(const QString &arg) { return isExact(arg) ? arg : QString::fromUtf8(bytesOf(arg)); }

QString helpText(const ProgramInfo &program)
{
    const QString n = name(program);
    const QString operation = program.variant->depthIsThickness ? QStringLiteral("refrentat")
                                                                 : QStringLiteral("ranurat");
    return QStringLiteral(
               "Ús: %1 [FITXER]\n"
               "    %1 --plan [--format text|json] [--sheet SORTIDA.pdf [--charts]] [--what-if]\n"
               "         [--library BIBLIOTECA] [--staircase DADA [--staircase-range MIN:MAX]] FITXER… | -\n"
               "    %1 --compare [--format text|json] FITXER_A FITXER_B\n"
               "    %1 --import-library FITXER [--take-imported] [--library BIBLIOTECA]\n"
               "    %1 --export-library SORTIDA [--library BIBLIOTECA] [NOM_O_ID…]\n"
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
               "  --charts             afegeix al PDF, després del full de cada feina, una pàgina amb el mapa\n"
               "                       del pla i les escales de les restriccions que fixen una fila\n"
               "  --what-if            afegeix què caldria canviar: el valor més proper de cada dada que\n"
               "                       estalvia una passada, el marge de les restriccions que fixen el pla,\n"
               "                       o el valor que fa planificable una feina amb diagnòstic\n"
               "  --staircase DADA     afegeix l'escala de passades: el nombre de passades quan la DADA\n"
               "                       (x8 o akmax, Ra, embridament…) va de la desena part al decuple\n"
               "                       del valor de la feina, amb cada llindar a tres xifres\n"
               "  --staircase-range MIN:MAX\n"
               "                       l'interval de l'escala, en la notació del programa (0,5:50)\n"
               "  --compare            compara dues feines: les dades que canvien i les passades\n"
               "                       de cada fila, l'una al costat de l'altra\n"
               "  --library BIBLIOTECA diu de quina entrada de la biblioteca (per defecte, la de l'usuari)\n"
               "                       ve cada grup copiat d'una biblioteca, i si ha canviat; les feines es\n"
               "                       planifiquen sempre amb els seus propis valors\n"
               "  --import-library FITXER\n"
               "                       afegeix a la biblioteca les entrades d'un fitxer exportat, per\n"
               "                       identificador: una que ja hi és no es duplica, una amb el nom d'una\n"
               "                       altra s'afegeix marcada, i una que hi és amb uns altres valors es\n"
               "                       deixa com era (amb --take-imported, es pren la importada)\n"
               "  --export-library SORTIDA\n"
               "                       escriu a SORTIDA les entrades de la biblioteca amb aquests noms o\n"
               "                       identificadors (totes, si no se'n dona cap)\n"
               "  -h, --help           mostra aquesta ajuda\n"
               "  -v, --version        mostra la versió\n"
               "\n"
               "Estat de sortida: 0 si totes les feines acaben en un pla; 1 si alguna acaba en un diagnòstic\n"
               "o en un missatge; 2 si l'ordre no és correcta o alguna feina no es pot llegir (les altres es\n"
               "planifiquen igualment).\n")
        .arg(n, operation);
}

// The option among `withValue` that ends the arguments without its value; empty when there is none.
// Read from the arguments themselves, as the parser will take them: such an option takes the next
// argument, whatever it is, and "--" ends the options.
QString lastWithoutValue(const QStringList &args, const QStringList &withValue)
{
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--"))
            return {};
        if (withValue.contains(args[i])) {
            if (i + 1 == args.size())
                return args[i];
            ++i;
        }
    }
    return {};
}

struct Command {
    bool plan = false, help = false, version = false, json = false, whatIf = false, compare = false,
         charts = false;
    QString sheet;
    std::string staircase; // the field's name ("x8"), empty without --staircase
    std::optional<whatif::StaircaseRange> range;
    std::optional<QString> library; // --library; absent: the user's
    QString importFrom, exportTo;   // --import-library, --export-library
    bool takeImported = false;
    QStringList files;
    QString error; // a usage error, in Catalan
};

Command parse(const ProgramInfo &program, int argc, char **argv)
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << argument(argv[i]);
    QCommandLineParser parser;
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, QString());
    const QCommandLineOption plan(QStringLiteral("plan"), QString());
    const QCommandLineOption format(QStringLiteral("format"), QString(), QStringLiteral("text|json"));
    const QCommandLineOption sheet(QStringLiteral("sheet"), QString(), QStringLiteral("SORTIDA.pdf"));
    const QCommandLineOption whatIf(QStringLiteral("what-if"), QString());
    const QCommandLineOption staircase(QStringLiteral("staircase"), QString(), QStringLiteral("DADA"));
    const QCommandLineOption range(QStringLiteral("staircase-range"), QString(), QStringLiteral("MIN:MAX"));
    const QCommandLineOption compare(QStringLiteral("compare"), QString());
    const QCommandLineOption library(QStringLiteral("library"), QString(), QStringLiteral("BIBLIOTECA"));
    const QCommandLineOption importFrom(QStringLiteral("import-library"), QString(), QStringLiteral("FITXER"));
    const QCommandLineOption exportTo(QStringLiteral("export-library"), QString(), QStringLiteral("SORTIDA"));
    const QCommandLineOption takeImported(QStringLiteral("take-imported"), QString());
    const QCommandLineOption charts(QStringLiteral("charts"), QString());
    parser.addOptions({help, version, plan, format, sheet, whatIf, staircase, range, compare, library, importFrom,
                       exportTo, takeImported, charts});
    Command c;
    // The options that take a value, which QCommandLineParser takes from the next argument.
    if (const QString bare = lastWithoutValue(args, {QStringLiteral("--format"), QStringLiteral("--sheet"),
                                                     QStringLiteral("--staircase"), QStringLiteral("--staircase-range"),
                                                     QStringLiteral("--library"), QStringLiteral("--import-library"),
                                                     QStringLiteral("--export-library")});
        !bare.isEmpty()) {
        c.error = QStringLiteral("l'opció %1 necessita un valor.").arg(bare);
        return c;
    }
    if (!parser.parse(args)) {
        // With every value present, only an unknown option is left to fail on; the parser's own text
        // is English, and is never read.
        const QStringList unknown = parser.unknownOptionNames();
        const QString option = unknown.isEmpty() ? QString() : unknown.constFirst();
        c.error = option.isEmpty() ? QStringLiteral("l'ordre no és correcta.")
                                   : QStringLiteral("l'opció %1%2 no existeix.")
                                         .arg(option.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"), option);
        return c;
    }
    c.help = parser.isSet(help);
    c.version = parser.isSet(version);
    c.plan = parser.isSet(plan);
    c.whatIf = parser.isSet(whatIf);
    c.compare = parser.isSet(compare);
    c.charts = parser.isSet(charts);
    c.files = parser.positionalArguments();
    c.sheet = parser.value(sheet);
    if (parser.isSet(library))
        c.library = parser.value(library);
    c.importFrom = parser.value(importFrom);
    c.exportTo = parser.value(exportTo);
    c.takeImported = parser.isSet(takeImported);
    const QString formatName = parser.isSet(format) ? parser.value(format) : QStringLiteral("text");
    if (formatName != QLatin1String("text") && formatName != QLatin1String("json"))
        c.error = QStringLiteral("el format «%1» no existeix: ha de ser text o json.").arg(shown(formatName));
    c.json = formatName == QLatin1String("json");
    if (c.help || c.version || !c.error.isEmpty())
        return c;
    if (parser.isSet(staircase)) {
        const whatif::FieldChoice field = whatif::staircaseField(program, parser.value(staircase).toStdString());
        if (field.error != whatif::StaircaseError::none) {
            c.error = QStringLiteral("--staircase: %1").arg(QString::fromStdString(field.errorText));
            return c;
        }
        c.staircase = field.field;
    }
    if (parser.isSet(range)) {
        const QStringList ends = parser.value(range).split(QLatin1Char(':'));
        if (!parser.isSet(staircase)) {
            c.error = QStringLiteral("--staircase-range només serveix amb --staircase.");
            return c;
        }
        if (c.staircase == "clamping") {
            c.error = QStringLiteral("--staircase-range: l'embridament és una tria de dues, sense interval.");
            return c;
        }
        if (ends.size() != 2) {
            c.error = QStringLiteral("--staircase-range: l'interval «%1» no és correcte: han de ser dos nombres "
                                     "separats per dos punts, com 0,5:50.")
                          .arg(shown(parser.value(range)));
            return c;
        }
        c.range = whatif::StaircaseRange{ends[0].toStdString(), ends[1].toStdString()};
        if (const std::string why = whatif::rangeRefusal(*c.range); !why.empty()) {
            c.error = QStringLiteral("--staircase-range: %1").arg(QString::fromStdString(why));
            return c;
        }
    }
    if (c.compare) {
        if (c.plan || parser.isSet(sheet) || c.whatIf || parser.isSet(staircase) || c.library ||
            parser.isSet(importFrom) || parser.isSet(exportTo) || c.takeImported || c.charts)
            c.error = QStringLiteral("--compare no es combina amb --plan, --sheet, --what-if, --staircase ni les "
                                     "opcions de la biblioteca.");
        else if (c.files.size() != 2)
            c.error = QStringLiteral("--compare necessita exactament dos fitxers de feina.");
        else if (c.files.contains(QStringLiteral("-")))
            c.error = QStringLiteral("--compare llegeix dos fitxers, no l'entrada estàndard.");
        return c;
    }
    if (parser.isSet(importFrom) || parser.isSet(exportTo)) {
        // The library's own commands stand alone: they plan nothing.
        if (parser.isSet(importFrom) && parser.isSet(exportTo))
            c.error = QStringLiteral("--import-library i --export-library no van junts.");
        else if (c.plan || c.whatIf || parser.isSet(format) || parser.isSet(sheet) || parser.isSet(staircase) ||
                 c.charts)
            c.error = QStringLiteral("%1 no planifica: no va amb --plan, --format, --sheet, --what-if ni --staircase.")
                          .arg(parser.isSet(importFrom) ? QStringLiteral("--import-library") : QStringLiteral("--export-library"));
        else if (c.importFrom.isEmpty() && c.exportTo.isEmpty())
            c.error = QStringLiteral("%1 necessita el nom d'un fitxer.")
                          .arg(parser.isSet(importFrom) ? QStringLiteral("--import-library") : QStringLiteral("--export-library"));
        else if (parser.isSet(importFrom) && !c.files.isEmpty())
            c.error = QStringLiteral("--import-library llegeix un sol fitxer.");
        else if (c.takeImported && !parser.isSet(importFrom))
            c.error = QStringLiteral("--take-imported només serveix amb --import-library.");
        else if (c.library && c.library->isEmpty())
            c.error = QStringLiteral("--library necessita el nom del fitxer de la biblioteca.");
        return c;
    }
    if (c.takeImported) {
        c.error = QStringLiteral("--take-imported només serveix amb --import-library.");
        return c;
    }
    if (!c.plan) {
        if (parser.isSet(format) || parser.isSet(sheet))
            c.error = QStringLiteral("--format i --sheet només serveixen amb --plan.");
        else if (c.whatIf)
            c.error = QStringLiteral("--what-if només serveix amb --plan.");
        else if (parser.isSet(staircase))
            c.error = QStringLiteral("--staircase només serveix amb --plan.");
        else if (c.library)
            c.error = QStringLiteral("--library només serveix amb --plan.");
        else if (c.charts)
            c.error = QStringLiteral("--charts només serveix amb --plan i --sheet.");
        else if (c.files.contains(QStringLiteral("-")))
            c.error = QStringLiteral("- (l'entrada estàndard) només serveix amb --plan.");
        else if (c.files.size() > 1)
            c.error = QStringLiteral("sense --plan, %1 obre un sol fitxer de feina.").arg(name(program));
    } else if (c.files.isEmpty()) {
        c.error = QStringLiteral("--plan necessita almenys un fitxer de feina, o - per llegir-ne de l'entrada estàndard.");
    } else if (c.library && c.library->isEmpty()) {
        c.error = QStringLiteral("--library necessita el nom del fitxer de la biblioteca.");
    } else if (parser.isSet(sheet) && c.sheet.isEmpty()) {
        c.error = QStringLiteral("--sheet necessita el nom del PDF.");
    } else if (c.sheet == QLatin1String("-")) {
        // A PDF is no text for a terminal or a pipe; a file that is really called "-" is ./-.
        c.error = QStringLiteral("--sheet necessita el nom d'un fitxer: el PDF no s'escriu a la sortida estàndard "
                                 "(per a un fitxer anomenat -, doneu ./-).");
    } else if (c.charts && c.sheet.isEmpty()) {
        c.error = QStringLiteral("--charts només serveix amb --sheet: els gràfics van al PDF.");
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

// The module's libraries (Qt Widgets, Qt Gui and theirs) find each other's symbols first among
// themselves, as they would linked into the executable, instead of after every library Qt Core brings:
// loading them binds thousands of symbols, and each search through the longer list costs more. The
// sanitizers' runtime refuses this binding (it must see every allocation), so their builds go without.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kDeepBind = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kDeepBind = false;
#else
constexpr bool kDeepBind = true;
#endif
#else
constexpr bool kDeepBind = true;
#endif

QFunctionPointer resolve(QLibrary &module, const ProgramInfo &program, const char *symbol)
{
    if (!module.isLoaded() && kDeepBind)
        module.setLoadHints(QLibrary::DeepBindHint);
    if (!module.isLoaded() && !module.load()) {
        // QLibrary's own text is English: the two causes a person can act on, in Catalan.
        printErr(QStringLiteral("%1: no s'han pogut carregar les finestres del programa: %2.")
                     .arg(name(program), QFileInfo::exists(module.fileName())
                                             ? QStringLiteral("el fitxer %1 no es pot carregar (potser hi falta alguna "
                                                              "biblioteca de Qt)").arg(module.fileName())
                                             : QStringLiteral("falta el fitxer %1").arg(module.fileName())));
        return nullptr;
    }
    QFunctionPointer f = module.resolve(symbol);
    if (!f)
        printErr(QStringLiteral("%1: el mòdul de finestres %2 no és d'aquesta versió.").arg(name(program), module.fileName()));
    return f;
}

// Standard input, a line at a time; a line longer than a job may be is kept only up to the limit.
// Before each read, which may wait, the results so far are written out.
class LineReader {
public:
    explicit LineReader(PlanOutput &out) : m_out(out) {}

    // The errno of a read that failed, which ended the input; 0 at a true end.
    int error() const { return m_error; }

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
        m_out.flush();
        ssize_t got;
        do
            got = ::read(0, m_buffer, sizeof m_buffer);
        while (got < 0 && (errno == EINTR || ((errno == EAGAIN || errno == EWOULDBLOCK) && waitFor(0, POLLIN))));
        m_pos = 0;
        m_end = got > 0 ? got : 0;
        if (got < 0)
            m_error = errno;
        return got > 0;
    }
    PlanOutput &m_out;
    char m_buffer[1 << 16];
    qsizetype m_pos = 0, m_end = 0;
    int m_error = 0;
};

// Why the PDF may not be written where --sheet says, checked before anything is planned and again
// before it takes the target's place; empty when it may.
QString sheetRefusal(const Command &c)
{
    auto refuse = [&](const QString &why) {
        return QStringLiteral("No s'ha escrit el PDF %1: %2.").arg(quoted(shown(c.sheet)), why);
    };
    // QPdfWriter's file takes a QString: such a name would be written under another one.
    if (!isExact(c.sheet))
        return refuse(QStringLiteral("el nom no és UTF-8 vàlid, i el PDF tindria un altre nom; doneu-li un nom en UTF-8"));
    std::vector<files::Input> inputs;
    for (const QString &file : c.files)
        inputs.push_back(file == QLatin1String("-") ? files::Input{{}, {}, true} : files::Input{bytesOf(file), shown(file)});
    const QString why = files::pdfRefusal(bytesOf(c.sheet), inputs);
    return why.isEmpty() ? why : refuse(why);
}

// The library, read at the first job that copied an entry from it, so that a batch without such jobs
// never touches it. One that cannot be read is a warning: the jobs plan from their own values anyway.
class LibrarySource {
public:
    LibrarySource(const ProgramInfo &program, const Command &c) : m_program(program), m_command(c) {}
    const library::Library *get(PlanOutput &out)
    {
        if (!m_read) {
            m_read = true;
            const QString path = m_command.library ? *m_command.library : library::userLibraryPath();
            library::ReadResult r = m_command.library && !isExact(*m_command.library)
                                        ? library::ReadResult{std::nullopt, QStringLiteral("La biblioteca %1 no té un nom "
                                                                                         "UTF-8 vàlid.").arg(quoted(shown(*m_command.library)))}
                                        : library::readLibraryFile(path);
            if (r.library) {
                m_library = std::move(*r.library);
            } else if (r.missing && !m_command.library) {
                // A new user has no library yet: it is empty, not missed.
                m_library.emplace();
            } else {
                out.flush();
                r.error.chop(1);
                printErr(QStringLiteral("%1: avís: %2; les feines es planifiquen igualment amb els seus valors.")
                             .arg(name(m_program), r.error));
            }
        }
        return m_library ? &*m_library : nullptr;
    }

private:
    const ProgramInfo &m_program;
    const Command &m_command;
    bool m_read = false;
    std::optional<library::Library> m_library;
};

// --import-library and --export-library: one sentence on standard output when done; 1 when a
// conflict was left as it was, 2 when nothing could be done.
int transfer(const ProgramInfo &program, const Command &c)
{
    for (const QString *file : {&c.importFrom, &c.exportTo, c.library ? &*c.library : nullptr})
        if (file && !isExact(*file)) {
            printErr(QStringLiteral("%1: El nom %2 no és UTF-8 vàlid; doneu-li un nom en UTF-8.").arg(name(program), quoted(shown(*file))));
            return 2;
        }
    const QString libraryPath = c.library ? *c.library : library::userLibraryPath();
    if (!c.exportTo.isEmpty()) {
        const library::ReadResult r = library::readLibraryFile(libraryPath);
        QString error;
        std::optional<library::Library> chosen = r.library ? library::select(*r.library, c.files, &error) : std::nullopt;
        if (!r.library)
            error = r.error;
        if (!chosen || !library::exportLibrary(c.exportTo, *chosen, libraryPath, &error)) {
            printErr(name(program) + QStringLiteral(": ") + error);
            return 2;
        }
        return printOut(program, QStringLiteral("S'han exportat %1 a %2.\n")
                                     .arg(QString::number(chosen->entries.size()) +
                                          (chosen->entries.size() == 1 ? QStringLiteral(" entrada") : QStringLiteral(" entrades")))
                                     .arg(quoted(c.exportTo))
                                     .toUtf8())
                   ? 0
                   : 2;
    }
    const library::ReadResult incoming = library::readLibraryFile(c.importFrom);
    if (!incoming.library) {
        printErr(name(program) + QStringLiteral(": ") + incoming.error);
        return 2;
    }
    library::ImportReport report;
    QString error;
    const QString origin = QFileInfo(c.importFrom).fileName();
    if (!library::update(
            libraryPath,
            [&](library::Library &l) {
                report = library::merge(l, *incoming.library, origin, c.takeImported);
                return QString();
            },
            nullptr, &error)) {
        printErr(name(program) + QStringLiteral(": ") + error);
        return 2;
    }
    // "1 entrada", "2 entrades": the counts agree with their words.
    auto count = [](qsizetype n, const char *one, const char *many) {
        return QString::number(n) + QLatin1Char(' ') + QString::fromUtf8(n == 1 ? one : many);
    };
    QString said = QStringLiteral("De %1 s'han afegit a la biblioteca %2 (%3)")
                       .arg(quoted(origin), count(report.added, "entrada", "entrades"),
                            count(report.same, "ja hi era", "ja hi eren"));
    if (report.namesakes)
        said += QStringLiteral(", %1 amb el nom d'una altra entrada, marcada amb l'origen").arg(report.namesakes);
    if (report.taken)
        said += QStringLiteral(", i les que hi eren amb uns altres valors (%1) s'han pres del fitxer").arg(report.taken);
    if (!report.kept.isEmpty())
        said += QStringLiteral(", i les que hi són amb uns altres valors s'han deixat com eren: %1 (per prendre les del "
                               "fitxer, torneu-hi amb --take-imported)")
                    .arg(report.kept.join(QStringLiteral(", ")));
    if (!printOut(program, (said + QStringLiteral(".\n")).toUtf8()))
        return 2;
    return report.kept.isEmpty() ? 0 : 1;
}

// The PDF's temporary file, which only the module that writes it can name.
TornRemovePending removePending = nullptr;

int plan(const ProgramInfo &program, const char *version, const Command &c, QLibrary &module)
{
    std::unique_ptr<module::SheetWriter> sheets;
    if (!c.sheet.isEmpty()) {
        const auto open = reinterpret_cast<TornOpenSheets>(resolve(module, program, module::kOpenSheets));
        removePending = reinterpret_cast<TornRemovePending>(resolve(module, program, module::kRemovePending));
        if (!open || !removePending)
            return 2;
        QString error;
        sheets.reset(open(shown(c.sheet), name(program) + QLatin1Char(' ') + QLatin1String(version), &error));
        if (!sheets) {
            printErr(name(program) + QStringLiteral(": ") + error);
            return 2;
        }
        sheets->setCharts(c.charts);
    }

    PlanOutput out(program, c.json ? PlanOutput::Format::json : PlanOutput::Format::text,
                   QDateTime::currentDateTime(), QString::fromLatin1(version), sheets.get());
    out.setWhatIf(c.whatIf);
    if (!c.staircase.empty())
        out.setStaircase(c.staircase, c.range);
    int status = 0;
    LibrarySource library(program, c);
    auto planOne = [&](const QString &jobName, const jobs::ReadResult &read) {
        if (!read.job) {
            out.error(jobName, read.error);
            return;
        }
        if (read.job->library.empty()) {
            out.planned(jobName, jobs::toTexts(*read.job));
            return;
        }
        const std::vector<library::GroupReport> groups = library::reportGroups(*read.job, library.get(out), program);
        out.planned(jobName, jobs::toTexts(*read.job), &groups);
    };
    for (const QString &file : c.files) {
        if (out.failed())
            break;
        if (file != QLatin1String("-")) {
            planOne(shown(file), jobs::readJobFileRaw(bytesOf(file), program));
            out.flush();
            continue;
        }
        LineReader lines(out);
        QByteArray line;
        JobTexts texts; // reused: each job's texts go into the storage of the one before
        const bool keepDialogs = !c.json || sheets; // only the plan sheet shows what the dialogs held
        for (int number = 1; !out.failed() && lines.next(line); ++number) {
            if (line.trimmed().isEmpty())
                continue;
            const QString jobName = QStringLiteral("-:") + QString::number(number);
            // A job that copied entries from the library is read whole, for its note of them.
            if (!line.contains("\"library\"") && jobs::readJobTexts(line, program, texts, nullptr, keepDialogs)) {
                out.planned(jobName, texts);
                continue;
            }
            // The line's name is written out only when a person has to read it.
            planOne(jobName, jobs::readJob(line, program, QStringLiteral("La línia %1 de l'entrada").arg(number)));
        }
        if (lines.error()) {
            out.flush();
            printErr(QStringLiteral("%1: No s'ha pogut llegir l'entrada estàndard: %2; les feines que no s'han llegit "
                                    "no s'han planificat.")
                         .arg(name(program), systemReason(lines.error())));
            status = 2;
        }
    }
    status = std::max(status, out.finish());
    // After a failed write nothing more is written: the batch stops and the PDF stays unwritten.
    if (out.failed()) {
        printErr(name(program) + QStringLiteral(": ") + out.failure());
        return 2;
    }
    if (sheets) {
        if (out.sheetFailed()) {
            // Every job went to standard output all the same; only the PDF is missing.
            printErr(name(program) + QStringLiteral(": ") + sheets->error());
            status = 2;
        } else if (sheets->pages() == 0) {
            printErr(QStringLiteral("%1: No s'ha escrit el PDF %2: no s'ha pogut llegir cap feina.")
                         .arg(name(program), quoted(shown(c.sheet))));
            status = 2;
        } else if (const QString refusal = sheetRefusal(c); !refusal.isEmpty()) {
            // What stands at the target now, after a batch that may have been long, decides.
            printErr(name(program) + QStringLiteral(": ") + refusal);
            status = 2;
        } else if (!sheets->commit()) {
            printErr(name(program) + QStringLiteral(": ") + sheets->error());
            status = 2;
        }
    }
    return status;
}

// --compare: both jobs read, both planned, the side-by-side written; a side that is no plan is said
// in one sentence.
int compareJobs(const ProgramInfo &program, const Command &c)
{
    const QString nameA = shown(c.files[0]), nameB = shown(c.files[1]);
    const jobs::ReadResult a = jobs::readJobFileRaw(bytesOf(c.files[0]), program);
    const jobs::ReadResult b = jobs::readJobFileRaw(bytesOf(c.files[1]), program);
    if (!a.job || !b.job) {
        printErr(name(program) + QStringLiteral(": ") + (!a.job ? a.error : b.error));
        return 2;
    }
    const JobTexts ta = jobs::toTexts(*a.job), tb = jobs::toTexts(*b.job);
    const PlanRecord ra = planJob(program, ta), rb = planJob(program, tb);
    const whatif::Comparison cmp =
        whatif::compare(program, ta, ra, tb, rb, nameA.toStdString(), nameB.toStdString());
    if (!cmp.ok()) {
        printErr(name(program) + QStringLiteral(": No es pot comparar: ") + QString::fromStdString(cmp.errorText));
        return 1;
    }
    const std::string text = c.json ? compareJson(program, nameA.toStdString(), nameB.toStdString(), cmp)
                                    : compareText(program, nameA.toStdString(), nameB.toStdString(), cmp);
    return printOut(program, QByteArray::fromStdString(text)) ? 0 : 2;
}

// Descriptors the window module and Qt's plugins open besides the jobs and the PDF; under fewer,
// Qt would stop the program with its own English text.
constexpr rlim_t kModuleDescriptors = 16;

// True when at least `needed` files may be open at once, raising the soft limit where it may.
bool enoughDescriptors(rlim_t needed, rlim_t &limit)
{
    rlimit r{};
    if (::getrlimit(RLIMIT_NOFILE, &r) != 0 || r.rlim_cur >= needed)
        return true;
    limit = r.rlim_cur;
    if (r.rlim_max < needed)
        return false;
    r.rlim_cur = needed;
    return ::setrlimit(RLIMIT_NOFILE, &r) == 0;
}

// Address space for the module, Qt's GUI libraries, the fonts and a page being painted; a batch
// of 300 jobs was measured to run in 120 MiB, and memory stays flat as pages are added.
constexpr rlim_t kSheetMemory = rlim_t(192) << 20;

bool enoughMemory(rlim_t needed, rlim_t &limit)
{
    rlimit r{};
    if (::getrlimit(RLIMIT_AS, &r) != 0 || r.rlim_cur == RLIM_INFINITY || r.rlim_cur >= needed)
        return true;
    limit = r.rlim_cur;
    if (r.rlim_max != RLIM_INFINITY && r.rlim_max < needed)
        return false;
    r.rlim_cur = needed;
    return ::setrlimit(RLIMIT_AS, &r) == 0;
}

int runChecked(const ProgramInfo &program, const char *version, int argc, char **argv, bool &sheet)
{
    const Command c = parse(program, argc, argv);
    if (!c.error.isEmpty()) {
        printErr(QStringLiteral("%1: %2\nVegeu %1 --help.").arg(name(program), c.error));
        return 2;
    }
    sheet = !c.sheet.isEmpty();
    // A reader that goes away, or a file that reaches the size limit, is a failed write, reported as
    // one, not a silent death.
    if (c.plan || c.help || c.version || c.compare || !c.importFrom.isEmpty() || !c.exportTo.isEmpty())
        std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    if (c.help)
        return printOut(program, helpText(program).toUtf8()) ? 0 : 2;
    if (c.version)
        return printOut(program, QByteArray(program.name) + ' ' + version + '\n') ? 0 : 2;
    if (!c.importFrom.isEmpty() || !c.exportTo.isEmpty())
        return transfer(program, c);

    // Under less memory than a sheet needs, Qt's PDF writer would end the program in English, or
    // worse, go on without the memory it asked for.
    if (rlim_t limit = 0; sheet && !enoughMemory(kSheetMemory, limit)) {
        printErr(QStringLiteral("%1: el sistema només deixa fer servir %2 MiB de memòria (ulimit -v), i el PDF en "
                                "necessita almenys %3.")
                     .arg(name(program))
                     .arg(qulonglong(limit >> 20))
                     .arg(qulonglong(kSheetMemory >> 20)));
        return 2;
    }
    if (rlim_t limit = 0; (!c.plan || sheet) && !enoughDescriptors(kModuleDescriptors, limit)) {
        printErr(QStringLiteral("%1: el sistema només deixa obrir %2 fitxers alhora (ulimit -n), i %3 en necessita "
                                "almenys %4.")
                     .arg(name(program))
                     .arg(qulonglong(limit))
                     .arg(c.plan ? QStringLiteral("el PDF") : QStringLiteral("les finestres"))
                     .arg(qulonglong(kModuleDescriptors)));
        return 2;
    }
    if (c.compare) {
        QCoreApplication app(argc, argv);
        return compareJobs(program, c);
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
        const auto windowsMain = reinterpret_cast<TornWindowsMain>(resolve(module, program, module::kWindowsMain));
        if (!windowsMain)
            return 2;
        const QByteArray file = c.files.isEmpty() ? QByteArray() : bytesOf(c.files.constFirst());
        return windowsMain(argc, argv, c.files.isEmpty() ? nullptr : file.constData());
    }

    if (!c.sheet.isEmpty()) {
        if (const QString refusal = sheetRefusal(c); !refusal.isEmpty()) {
            printErr(name(program) + QStringLiteral(": ") + refusal);
            return 2;
        }
    }

    // Planning needs an application object only for Qt's own services; --sheet paints, so it takes a
    // QGuiApplication from the window module.
    std::unique_ptr<QCoreApplication> app;
    if (!c.sheet.isEmpty()) {
        const auto make = reinterpret_cast<TornSheetApplication>(resolve(module, program, module::kSheetApplication));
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

} // namespace

int run(const ProgramInfo &program, const char *version, int argc, char **argv)
{
    holdClosedStandardStreams();
    // Static, as the handler below reads it even after run() has returned (a static's destructor).
    static bool sheet = false;
    // Made while there is memory: an allocation that fails where Qt cannot pass it on (a noexcept
    // function, a destructor) ends in std::terminate, which says this and nothing in English.
    static QByteArray noMemory[2];
    for (const bool withSheet : {false, true})
        noMemory[withSheet] = (QStringLiteral("%1: No hi ha prou memòria per continuar; les feines que no surten a la "
                                              "sortida estàndard no s'han planificat%2.\n")
                                   .arg(name(program), withSheet ? QStringLiteral(", i el PDF no s'ha escrit") : QString()))
                                  .toLocal8Bit();
    std::set_terminate([] {
        if (const std::exception_ptr e = std::current_exception()) {
            try {
                std::rethrow_exception(e);
            } catch (const std::bad_alloc &) {
                if (removePending)
                    removePending();
                const QByteArray &text = noMemory[sheet];
                writeAll(2, text.constData(), std::size_t(text.size()));
                ::_exit(2);
            } catch (...) {
            }
        }
        std::abort();
    });
    try {
        return runChecked(program, version, argc, argv, sheet);
    } catch (const std::bad_alloc &) {
        // By now the stack is unwound: the plans finished so far are out, the PDF's temporary file is
        // gone, and there is memory again for one sentence.
        const QByteArray &text = noMemory[sheet];
        writeAll(2, text.constData(), std::size_t(text.size()));
        return 2;
    }
}

} // namespace torn::cli
