// The job format: its schema, checked key by key with a sentence for each fault, the duplicate keys
// that QJsonDocument would hide, and the form the windows write.
#include "file_ops.h"
#include "job_detail.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <list>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace torn::jobs {

using detail::DialogInfo;
using detail::kDialogs;
using files::quoted;

namespace {

const QLatin1String kProgramKey("program"), kVersionKey("version"), kFieldsKey("fields"),
    kClampingKey("clamping"), kDialogsKey("dialogs"), kOptionKey("option"), kLibraryKey("library");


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

// The groups a job copied from the library: by group, the entry's identifier (a UUID), name and digest.
QString checkLibrary(const QJsonValue &library, Job &job)
{
    if (library.isUndefined())
        return {};
    if (!library.isObject())
        return QStringLiteral("té unes entrades de biblioteca (\"library\") que no són un objecte");
    const QJsonObject groups = library.toObject();
    for (auto it = groups.begin(); it != groups.end(); ++it) {
        if (std::none_of(std::begin(kLibraryGroups), std::end(kLibraryGroups),
                         [&](const char *g) { return it.key() == QLatin1String(g); }))
            return QStringLiteral("té a \"library\" un grup desconegut, %1").arg(quoted(it.key()));
        if (!it.value().isObject())
            return QStringLiteral("té a \"library\" el grup %1, que no és un objecte").arg(it.key());
        const QJsonObject ref = it.value().toObject();
        for (auto k = ref.begin(); k != ref.end(); ++k)
            if (k.key() != QLatin1String("id") && k.key() != QLatin1String("name") && k.key() != QLatin1String("hash"))
                return QStringLiteral("té a l'entrada de biblioteca %1 una clau desconeguda, %2").arg(it.key(), quoted(k.key()));
        LibraryRef out;
        for (auto [key, to] : {std::pair{"id", &out.id}, std::pair{"name", &out.name}, std::pair{"hash", &out.hash}}) {
            const QJsonValue v = ref.value(QLatin1String(key));
            if (!v.isString() || v.toString().isEmpty() || v.toString().size() > kMaxTextLength)
                return QStringLiteral("té a l'entrada de biblioteca %1 un \"%2\" que no és un text")
                    .arg(it.key(), QLatin1String(key));
            *to = v.toString();
        }
        const QUuid id(out.id);
        if (id.isNull())
            return QStringLiteral("té a l'entrada de biblioteca %1 un identificador que no és un UUID").arg(it.key());
        out.id = id.toString(QUuid::WithoutBraces);
        job.library.emplace(it.key(), std::move(out));
    }
    return {};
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
        if (key != kProgramKey && key != kVersionKey && key != kFieldsKey && key != kDialogsKey && key != kLibraryKey &&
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
    return checkLibrary(root.value(kLibraryKey), job);
}

} // namespace

// Many thousand jobs a second pass here: no allocation once warm, and strings skipped with memchr.
// Whatever the parser let through (a NUL it stopped at, say), the scan stays inside the text.
QString detail::duplicateKey(const QByteArray &bytes)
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

namespace {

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

} // namespace

ReadResult detail::parseFull(const QByteArray &bytes, const ProgramInfo &program, const QString &subject)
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
    if (const QString twice = detail::duplicateKey(bytes); !twice.isEmpty())
        return fail(QStringLiteral("conté dues vegades la clau %1").arg(quoted(twice)));
    Job job;
    const QString wrong = check(doc.object(), program, job);
    if (!wrong.isEmpty())
        return fail(wrong);
    return {std::move(job), {}};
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
    if (!job.library.empty()) {
        out += ",\n    \"library\": {";
        const char *separator = "\n";
        for (const char *group : kLibraryGroups) {
            const auto it = job.library.find(QLatin1String(group));
            if (it == job.library.end())
                continue;
            out += separator + QByteArray("        \"") + group + "\": {\"id\": " + jsonString(it->second.id) +
                   ", \"name\": " + jsonString(it->second.name) + ", \"hash\": " + jsonString(it->second.hash) + "}";
            separator = ",\n";
        }
        out += "\n    }";
    }
    out += "\n}\n";
    return out;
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
