#include "job.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <list>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace torn::jobs {

namespace {

struct DialogInfo {
    std::string_view name;
    int texts;        // Text1 … TextN
    bool hasOption;   // "option": "Option1" … "Option4"
    bool facingOnly;  // the thickness steps exist in planor only
};

constexpr DialogInfo kDialogs[] = {
    {"Tecnologiques", 4, false, false}, {"Maquina", 3, false, false}, {"Eina", 2, false, false},
    {"Altres", 4, false, false},        {"Inercia", 8, true, false},  {"Gruix1", 1, false, true},
    {"Gruix2", 1, false, true},
};

const QLatin1String kProgramKey("program"), kVersionKey("version"), kFieldsKey("fields"),
    kClampingKey("clamping"), kDialogsKey("dialogs"), kOptionKey("option");

QString quoted(const QString &s) { return QLatin1Char('"') + s + QLatin1Char('"'); }

const DialogInfo *dialogInfo(const QString &name, const ProgramInfo &program)
{
    for (const DialogInfo &d : kDialogs)
        if (name == QLatin1String(d.name.data(), qsizetype(d.name.size())))
            return d.facingOnly && !program.variant->depthIsThickness ? nullptr : &d;
    return nullptr;
}

// "Text3" → 3; 0 for anything else.
int textNumber(const QString &key)
{
    if (!key.startsWith(QLatin1String("Text")) || key.size() < 5 || key.size() > 6 || key.at(4) == QLatin1Char('0'))
        return 0;
    bool ok = false;
    const int n = key.mid(4).toInt(&ok);
    return ok && key.mid(4) == QString::number(n) ? n : 0;
}

// "x14" → 14 when the program has that field, else 0. Many thousand jobs a second pass here.
int fieldIndex(const QString &key, const ProgramInfo &program)
{
    const qsizetype n = key.size();
    if (n < 2 || n > 3 || key[0] != QLatin1Char('x') || key[1] < QLatin1Char('1') || key[1] > QLatin1Char('9') ||
        (n == 3 && (key[2] < QLatin1Char('0') || key[2] > QLatin1Char('9'))))
        return 0;
    const int index = n == 2 ? key[1].digitValue() : key[1].digitValue() * 10 + key[2].digitValue();
    // The tables list x1 … xN in order; the name is compared all the same.
    return index <= int(program.fields.size()) && key == QLatin1String(program.fields[index - 1].name) ? index : 0;
}

bool isOption(const QString &value)
{
    for (const char *o : {"Option1", "Option2", "Option3", "Option4"})
        if (value == QLatin1String(o))
            return true;
    return false;
}

// Checks the object whole; on the first fault returns what is wrong as a predicate of the file
// ("no és una feina de sulcam: és de planor"), so each caller can name its own subject.
QString check(const QJsonObject &root, const ProgramInfo &program, Job &job)
{
    const QString name = QString::fromLatin1(program.name);
    const QJsonValue prog = root.value(kProgramKey);
    if (prog.isUndefined())
        return QStringLiteral("no és una feina de %1: no diu de quin programa és (falta \"program\")").arg(name);
    if (prog.toString() != name) {
        for (const char *other : {"sulcam", "planor"})
            if (prog.toString() == QLatin1String(other))
                return QStringLiteral("no és una feina de %1: és de %2").arg(name, QLatin1String(other));
        return QStringLiteral("no és una feina de %1").arg(name);
    }
    job.program = name;

    for (auto it = root.begin(); it != root.end(); ++it) {
        const QString key = it.key();
        if (key != kProgramKey && key != kVersionKey && key != kFieldsKey && key != kDialogsKey &&
            !(key == kClampingKey && program.hasClamping))
            return key == kClampingKey
                       ? QStringLiteral("indica un embridament, i %1 no en té").arg(name)
                       : QStringLiteral("conté una clau desconeguda, %1").arg(quoted(key));
    }

    const QJsonValue version = root.value(kVersionKey);
    if (version.isUndefined())
        return QStringLiteral("no diu la versió del format de la feina (falta \"version\")");
    // A double first: a version beyond any integer type must be refused, not converted.
    const double v = version.toDouble(-1);
    if (!version.isDouble() || v < 1 || v != std::floor(v))
        return QStringLiteral("té una versió del format que no és un nombre enter positiu");
    if (v > kVersion)
        return QStringLiteral("és d'una versió del format més nova (%1) que la que llegeix aquest programa (%2)")
            .arg(v < 1e15 ? QString::number(static_cast<qint64>(v)) : QString::number(v, 'g', 3))
            .arg(kVersion);

    const QJsonValue fields = root.value(kFieldsKey);
    if (!fields.isUndefined() && !fields.isObject())
        return QStringLiteral("té unes caselles (\"fields\") que no són un objecte");
    const QJsonObject fieldObject = fields.toObject();
    for (auto it = fieldObject.begin(); it != fieldObject.end(); ++it) {
        const QString key = it.key();
        if (!fieldIndex(key, program))
            return QStringLiteral("conté una casella desconeguda, %1").arg(quoted(key));
        if (!it.value().isString())
            return QStringLiteral("té a la casella %1 un valor que no és un text").arg(key);
        QString text = it.value().toString();
        // A window's field would cut it without a word and plan another number: all or nothing.
        if (text.size() > kMaxTextLength)
            return QStringLiteral("té a la casella %1 un text massa llarg: una casella no pot passar de %2 caràcters")
                .arg(key)
                .arg(kMaxTextLength);
        job.fields.emplace_hint(job.fields.end(), key, std::move(text));
    }

    const QJsonValue clamping = root.value(kClampingKey);
    if (!clamping.isUndefined()) {
        if (!clamping.isString())
            return QStringLiteral("té un embridament (\"clamping\") que no és un text");
        if (clamping.toString() != QLatin1String("simple") && clamping.toString() != QLatin1String("doble"))
            return QStringLiteral("té un embridament desconegut, %1: ha de ser \"simple\" o \"doble\"")
                .arg(quoted(clamping.toString()));
        job.clamping = clamping.toString();
    }

    const QJsonValue dialogs = root.value(kDialogsKey);
    if (!dialogs.isUndefined() && !dialogs.isObject())
        return QStringLiteral("té unes finestres (\"dialogs\") que no són un objecte");
    const QJsonObject dialogObject = dialogs.toObject();
    for (auto it = dialogObject.begin(); it != dialogObject.end(); ++it) {
        const DialogInfo *info = dialogInfo(it.key(), program);
        if (!info)
            return QStringLiteral("conté una finestra desconeguda, %1").arg(quoted(it.key()));
        if (!it.value().isObject())
            return QStringLiteral("té a la finestra %1 uns camps que no són un objecte").arg(it.key());
        const QJsonObject texts = it.value().toObject();
        auto &out = job.dialogs[it.key()];
        for (auto t = texts.begin(); t != texts.end(); ++t) {
            const int n = textNumber(t.key());
            const bool option = info->hasOption && t.key() == kOptionKey;
            if (!option && (n < 1 || n > info->texts))
                return QStringLiteral("conté a la finestra %1 un camp desconegut, %2").arg(it.key(), quoted(t.key()));
            if (!t.value().isString())
                return QStringLiteral("té al camp %1 de la finestra %2 un valor que no és un text")
                    .arg(t.key(), it.key());
            QString text = t.value().toString();
            if (option && !isOption(text))
                return QStringLiteral("té a la finestra %1 una opció desconeguda, %2: ha de ser de \"Option1\" a "
                                      "\"Option4\"")
                    .arg(it.key(), quoted(text));
            if (text.size() > kMaxTextLength)
                return QStringLiteral("té al camp %1 de la finestra %2 un text massa llarg: un camp no pot passar de "
                                      "%3 caràcters")
                    .arg(t.key(), it.key())
                    .arg(kMaxTextLength);
            out[t.key()] = std::move(text);
        }
    }
    return {};
}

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

QString readReason(int cause)
{
    switch (cause) {
    case EACCES:
    case EPERM: return QStringLiteral("no hi teniu permís");
    case ENOTDIR: return QStringLiteral("una part del camí no és una carpeta");
    case ELOOP: return QStringLiteral("el camí té massa enllaços simbòlics");
    case ENAMETOOLONG: return QStringLiteral("el nom és massa llarg");
    case EIO: return QStringLiteral("el disc ha fallat en llegir");
    default: return QStringLiteral("error %1 del sistema").arg(cause);
    }
}

// The first key that an object holds twice, in the order of the text; empty when there is none.
// QJsonDocument keeps the last of equal keys, so the text itself is scanned; it is valid JSON by now.
// Many thousand jobs a second pass here: no allocation once warm, and strings skipped with memchr.
// Whatever the parser let through (a NUL it stopped at, say), the scan stays inside the text.
QString duplicateKey(const QByteArray &bytes)
{
    struct Object {
        std::size_t firstKey; // its keys are keys[firstKey…]
        bool isObject;        // or an array
        bool wantsKey;        // the next string is a key
        std::unordered_set<std::string_view> *many = nullptr; // its keys, once there are many
    };
    // A job has a few small objects; a huge one is looked up through a set instead of compared in turn.
    constexpr std::size_t kFew = 32;
    struct Key {
        std::uint64_t head; // the length and first bytes: most keys differ there, compared at once
        std::string_view name;
    };
    thread_local std::vector<Key> keys;
    thread_local std::vector<Object> objects; // the open objects and arrays
    keys.clear();
    objects.clear();
    std::list<std::string> decoded; // stable, and nothing allocated while unused
    std::list<std::unordered_set<std::string_view>> sets;
    const char *const end = bytes.constData() + bytes.size();
    for (const char *c = bytes.constData(); c < end; ++c) {
        switch (*c) {
        case '{': objects.push_back({keys.size(), true, true}); break;
        case '[': objects.push_back({keys.size(), false, false}); break;
        case '}':
        case ']':
            if (objects.empty())
                return {};
            keys.resize(objects.back().firstKey);
            objects.pop_back();
            break;
        case ',':
            if (!objects.empty())
                objects.back().wantsKey = objects.back().isObject;
            break;
        case '"': {
            const char *const start = c + 1;
            // The closing quote is the first one after an even number of backslashes.
            for (c = start;; ++c) {
                c = static_cast<const char *>(std::memchr(c, '"', std::size_t(end - c)));
                if (!c)
                    return {};
                const char *b = c;
                while (b > start && b[-1] == '\\')
                    --b;
                if ((c - b) % 2 == 0)
                    break;
            }
            if (objects.empty() || !objects.back().wantsKey)
                break;
            Object &o = objects.back();
            o.wantsKey = false;
            std::string_view key(start, std::size_t(c - start));
            if (key.find('\\') != std::string_view::npos) {
                // Equal keys may be spelt differently ("x2", "x\u0032"): compared as JSON reads them.
                const QByteArray text = "[\"" + QByteArray(key.data(), qsizetype(key.size())) + "\"]";
                key = decoded.emplace_back(QJsonDocument::fromJson(text).array().at(0).toString().toStdString());
            }
            std::uint64_t head = 0;
            if (std::endian::native == std::endian::little && end - key.data() >= 8) // one load, the rest masked off
                std::memcpy(&head, key.data(), 8);
            else
                std::memcpy(&head, key.data(), std::min<std::size_t>(key.size(), 7));
            head &= key.size() >= 7 ? 0x00ffffffffffffffu : (std::uint64_t(1) << (8 * key.size())) - 1;
            head |= std::uint64_t(std::min<std::size_t>(key.size(), 255)) << 56;
            const auto mine = keys.begin() + std::ptrdiff_t(o.firstKey);
            bool seen;
            if (o.many) {
                seen = !o.many->insert(key).second;
            } else {
                seen = std::any_of(mine, keys.end(), [&](const Key &k) { return k.head == head && k.name == key; });
                if (!seen && std::size_t(keys.end() - mine) + 1 == kFew) {
                    o.many = &sets.emplace_back();
                    for (auto k = mine; k != keys.end(); ++k)
                        o.many->insert(k->name);
                    o.many->insert(key);
                }
            }
            if (seen)
                return QString::fromUtf8(key.data(), qsizetype(key.size()));
            keys.push_back({head, key});
            break;
        }
        default: break;
        }
    }
    return {};
}

ReadResult parseFull(const QByteArray &bytes, const ProgramInfo &program, const QString &subject)
{
    auto fail = [&](const QString &what) { return ReadResult{std::nullopt, subject + QLatin1Char(' ') + what + '.'}; };
    if (bytes.size() > kMaxFileSize)
        return fail(QStringLiteral("és massa gran: una feina no pot passar d'1 MiB"));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return fail(QStringLiteral("no és JSON vàlid (error al caràcter %1)").arg(error.offset + 1));
    if (!doc.isObject())
        return fail(QStringLiteral("no és una feina: ha de ser un objecte JSON"));
    if (const QString twice = duplicateKey(bytes); !twice.isEmpty())
        return fail(QStringLiteral("conté dues vegades la clau %1").arg(quoted(twice)));
    Job job;
    const QString wrong = check(doc.object(), program, job);
    if (!wrong.isEmpty())
        return fail(wrong);
    return {std::move(job), {}};
}

// "x14" → 14 when the program has that field, else 0.
std::size_t plainFieldNumber(std::string_view name, const ProgramInfo &program)
{
    if (name.size() < 2 || name.size() > 3 || name[0] != 'x' || name[1] < '1' || name[1] > '9' ||
        (name.size() == 3 && (name[2] < '0' || name[2] > '9')))
        return 0;
    const std::size_t n = name.size() == 2 ? std::size_t(name[1] - '0') : std::size_t((name[1] - '0') * 10 + name[2] - '0');
    // The tables list x1 … xN in order; the name is compared all the same, without measuring it first.
    return n <= program.fields.size() && std::strncmp(program.fields[n - 1].name, name.data(), name.size()) == 0 &&
                   program.fields[n - 1].name[name.size()] == '\0'
               ? n
               : 0;
}

// The form the windows write: ASCII texts without escapes, the version as a plain integer, no key
// twice. Read in one pass over the bytes, without a document or a copy; anything else, every fault
// included, is left to parseFull() above, which alone words the refusals. So both read every input alike,
// and the many jobs of a batch, which are all in this form, cost a fraction of the full reading.
class PlainReader {
public:
    static constexpr std::size_t kMaxFields = 64;
    struct DialogText {
        const DialogInfo *dialog;
        std::string_view key, value;
    };
    struct Result {
        std::array<std::string_view, kMaxFields + 1> fields{}; // by field number
        std::array<bool, kMaxFields + 1> has{};
        std::optional<std::string_view> clamping;
        std::vector<const DialogInfo *> dialogs; // in the order of the text, when kept
        std::vector<DialogText> dialogTexts;
    };

    // False when the bytes are not in the plain form or are not a good job: parseFull() decides then.
    static bool read(const QByteArray &bytes, const ProgramInfo &program, bool keepDialogs, Result &out)
    {
        if (bytes.size() > kMaxFileSize || program.fields.size() > kMaxFields)
            return false;
        PlainReader r{bytes.constData(), bytes.constData() + bytes.size(), program, keepDialogs, out};
        r.space();
        if (!r.root())
            return false;
        r.space();
        return r.p == r.end;
    }

private:
    PlainReader(const char *p, const char *end, const ProgramInfo &program, bool keepDialogs, Result &out)
        : p(p), end(end), program(program), keepDialogs(keepDialogs), out(out)
    {
    }

    void space()
    {
        while (p < end && (*p == ' ' || *p == '\n' || *p == '\t' || *p == '\r'))
            ++p;
    }
    bool take(char c)
    {
        space();
        if (p == end || *p != c)
            return false;
        ++p;
        space();
        return true;
    }
    bool string(std::string_view &s)
    {
        if (p == end || *p != '"')
            return false;
        const char *const start = ++p;
        while (p < end && kPlain[static_cast<unsigned char>(*p)])
            ++p;
        if (p == end || *p != '"')
            return false;
        s = std::string_view(start, std::size_t(p - start));
        ++p;
        return true;
    }
    // The bytes a plain text holds: printable ASCII but the quote and the backslash.
    static constexpr std::array<bool, 256> kPlain = [] {
        std::array<bool, 256> plain{};
        for (int c = 0x20; c < 0x80; ++c)
            plain[std::size_t(c)] = c != '"' && c != '\\';
        return plain;
    }();
    // Calls member(key) for each member, which reads the value; false at the first that fails.
    template <class Member>
    bool object(Member &&member)
    {
        if (!take('{'))
            return false;
        if (p < end && *p == '}') {
            ++p;
            return true;
        }
        for (;;) {
            std::string_view key;
            if (!string(key) || !take(':') || !member(key))
                return false;
            space();
            if (p == end)
                return false;
            if (*p == '}') {
                ++p;
                return true;
            }
            if (*p != ',')
                return false;
            ++p;
            space();
        }
    }
    bool text(std::string_view &s) { return string(s) && s.size() <= std::size_t(kMaxTextLength); }

    bool root()
    {
        enum : unsigned { kProgram = 1, kVersion_ = 2, kFields = 4, kClamping = 8, kDialogs = 16 };
        unsigned seen = 0;
        auto once = [&](unsigned bit) { return !(seen & bit) && (seen |= bit); };
        const bool ok = object([&](std::string_view key) {
            std::string_view value;
            if (key == "program")
                return once(kProgram) && string(value) && value == program.name;
            if (key == "version") {
                // Only a plain integer the program reads; "1.0", "2" or "1e0" go to the full reader.
                if (!once(kVersion_) || p == end || *p < '1' || *p > '9')
                    return false;
                int v = 0;
                for (; p < end && *p >= '0' && *p <= '9' && v <= kVersion; ++p)
                    v = v * 10 + (*p - '0');
                return v <= kVersion;
            }
            if (key == "fields")
                return once(kFields) && object([&](std::string_view name) {
                           const std::size_t n = fieldNumber(name);
                           if (!n || out.has[n])
                               return false;
                           out.has[n] = true;
                           return text(out.fields[n]);
                       });
            if (key == "clamping" && program.hasClamping)
                return once(kClamping) && string(value) && (value == "simple" || value == "doble") &&
                       (out.clamping = value, true);
            if (key == "dialogs")
                return once(kDialogs) && dialogs();
            return false;
        });
        return ok && (seen & kProgram) && (seen & kVersion_);
    }

    std::size_t fieldNumber(std::string_view name) const { return plainFieldNumber(name, program); }

    bool dialogs()
    {
        unsigned seenDialogs = 0;
        return object([&](std::string_view name) {
            const DialogInfo *info = nullptr;
            for (const DialogInfo &d : kDialogs)
                if (name == d.name && (!d.facingOnly || program.variant->depthIsThickness))
                    info = &d;
            const unsigned bit = info ? 1u << (info - kDialogs) : 0;
            if (!info || (seenDialogs & bit))
                return false;
            seenDialogs |= bit;
            if (keepDialogs)
                out.dialogs.push_back(info);
            unsigned seenTexts = 0; // bit 0: "option", bit n: Textn
            return object([&](std::string_view key) {
                unsigned n = 0;
                if (info->hasOption && key == "option")
                    n = 0;
                else if (key.size() == 5 && key.substr(0, 4) == "Text" && key[4] >= '1' && key[4] <= '9')
                    n = unsigned(key[4] - '0');
                else
                    return false;
                if (n > unsigned(info->texts) || (seenTexts & (1u << n)))
                    return false;
                seenTexts |= 1u << n;
                std::string_view value;
                if (!text(value) || (n == 0 && !(value.size() == 7 && value.substr(0, 6) == "Option" &&
                                                  value[6] >= '1' && value[6] <= '4')))
                    return false;
                if (keepDialogs)
                    out.dialogTexts.push_back({info, key, value});
                return true;
            });
        });
    }

    const char *p;
    const char *const end;
    const ProgramInfo &program;
    const bool keepDialogs;
    Result &out;
};

QString latin1(std::string_view s) { return QString::fromLatin1(s.data(), qsizetype(s.size())); }

// x2 before x10, Text2 before Text10: the order a person reads them in.
bool naturalLess(const QString &a, const QString &b)
{
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

QByteArray jsonString(const QString &s)
{
    // QJsonDocument escapes exactly as a reader expects; the array's brackets are cut off.
    const QByteArray array = QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

void writeTexts(QByteArray &out, const std::map<QString, QString> &texts, const QByteArray &indent)
{
    std::vector<QString> keys;
    for (const auto &[key, value] : texts)
        keys.push_back(key);
    // "option" comes before the texts it chooses among.
    std::sort(keys.begin(), keys.end(), [](const QString &a, const QString &b) {
        if ((a == kOptionKey) != (b == kOptionKey))
            return a == kOptionKey;
        return naturalLess(a, b);
    });
    out += "{";
    const char *separator = "\n";
    for (const QString &key : keys) {
        out += separator + indent + "    " + jsonString(key) + ": " + jsonString(texts.at(key));
        separator = ",\n";
    }
    out += keys.empty() ? QByteArray("}") : "\n" + indent + "}";
}

// The plain form in one pass when the bytes are in it, else the full reader.
ReadResult parse(const QByteArray &bytes, const ProgramInfo &program, const QString &subject)
{
    PlainReader::Result plain;
    if (!PlainReader::read(bytes, program, true, plain))
        return parseFull(bytes, program, subject);
    Job job;
    job.program = QString::fromLatin1(program.name);
    for (std::size_t n = 1; n <= program.fields.size(); ++n)
        if (plain.has[n])
            job.fields.emplace(QLatin1String(program.fields[n - 1].name), latin1(plain.fields[n]));
    if (plain.clamping)
        job.clamping = latin1(*plain.clamping);
    // An empty dialog is kept as one, as the full reader keeps it.
    for (const DialogInfo *d : plain.dialogs)
        job.dialogs[latin1(d->name)];
    for (const PlainReader::DialogText &t : plain.dialogTexts)
        job.dialogs[latin1(t.dialog->name)][latin1(t.key)] = latin1(t.value);
    return {std::move(job), {}};
}

} // namespace

ReadResult readJob(const QByteArray &bytes, const ProgramInfo &program, const QString &subject)
{
    return parse(bytes, program, subject.isEmpty() ? QStringLiteral("El contingut") : subject);
}

bool readJobTexts(const QByteArray &bytes, const ProgramInfo &program, JobTexts &texts, QString *error,
                  bool keepDialogs)
{
    // One per thread and reused: its views point into `bytes`, and its storage stays warm.
    thread_local PlainReader::Result plain;
    plain.has.fill(false);
    plain.clamping.reset();
    plain.dialogs.clear();
    plain.dialogTexts.clear();
    if (!PlainReader::read(bytes, program, keepDialogs, plain)) {
        ReadResult read = parseFull(bytes, program, QStringLiteral("El contingut"));
        if (!read.job) {
            if (error)
                *error = read.error;
            return false;
        }
        texts = toTexts(*read.job);
        if (!keepDialogs)
            texts.dialogs.clear();
        return true;
    }
    // The map keeps its nodes from the last job: the same fields come back, only their texts change.
    std::array<bool, PlainReader::kMaxFields + 1> done{};
    for (auto it = texts.fields.begin(); it != texts.fields.end();) {
        // Its keys are the program's own names, put there by this function or by toTexts().
        const std::size_t n = plainFieldNumber(it->first, program);
        if (n && plain.has[n]) {
            it->second.assign(plain.fields[n]);
            done[n] = true;
            ++it;
        } else {
            it = texts.fields.erase(it);
        }
    }
    for (std::size_t n = 1; n <= program.fields.size(); ++n)
        if (plain.has[n] && !done[n])
            texts.fields.emplace(program.fields[n - 1].name, plain.fields[n]);
    texts.clamping.assign(plain.clamping ? *plain.clamping : std::string_view());
    // Nothing of an earlier job's dialogs may stay behind.
    texts.dialogs.clear();
    for (const DialogInfo *d : plain.dialogs)
        texts.dialogs[std::string(d->name)];
    for (const PlainReader::DialogText &t : plain.dialogTexts)
        texts.dialogs[std::string(t.dialog->name)][std::string(t.key)] = std::string(t.value);
    return true;
}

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
                                                              .arg(shown, readReason(cause))};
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
        return parse(QByteArray(kMaxFileSize + 1, ' '), program, subject);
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
    return parse(bytes, program, subject);
}

QByteArray writeJob(const Job &job)
{
    QByteArray out = "{\n    \"program\": " + jsonString(job.program) + ",\n    \"version\": " +
                     QByteArray::number(kVersion) + ",\n    \"fields\": ";
    writeTexts(out, job.fields, "    ");
    if (job.clamping)
        out += ",\n    \"clamping\": " + jsonString(*job.clamping);
    if (!job.dialogs.empty()) {
        out += ",\n    \"dialogs\": {";
        const char *separator = "\n";
        // The dialogs in the order of the windows' buttons.
        for (const DialogInfo &d : kDialogs) {
            auto it = job.dialogs.find(QLatin1String(d.name.data(), qsizetype(d.name.size())));
            if (it == job.dialogs.end())
                continue;
            out += separator + QByteArray("        ") + jsonString(it->first) + ": ";
            writeTexts(out, it->second, "        ");
            separator = ",\n";
        }
        out += "\n    }";
    }
    out += "\n}\n";
    return out;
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

JobTexts toTexts(const Job &job)
{
    JobTexts texts;
    // Field names are ASCII: both maps keep them in the same order, so each goes in at the end.
    for (const auto &[name, text] : job.fields)
        texts.fields.emplace_hint(texts.fields.end(), name.toStdString(), text.toStdString());
    if (job.clamping)
        texts.clamping = job.clamping->toStdString();
    for (const auto &[dialog, fields] : job.dialogs) {
        auto &to = texts.dialogs[dialog.toStdString()];
        for (const auto &[name, text] : fields)
            to.emplace(name.toStdString(), text.toStdString());
    }
    return texts;
}

} // namespace torn::jobs
