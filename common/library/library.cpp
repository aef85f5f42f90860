// The library file: its schema checked whole with a sentence for each fault, the form it is written
// in, and the save that merges onto what another program may have written meanwhile.
#include "library.h"

#include "file_ops.h"
#include "job.h"
#include "job_detail.h"
#include "notation.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QSet>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace torn::library {

using files::kindOf;
using files::quoted;

namespace {

// Each kind maps to its own group. The closing return is reached only by a value outside the enum;
// it yields Part, which none of the kinds uses. It must stay constexpr, because symbolCount and
// kSymbolsOf call it while compiling.
constexpr FieldGroup groupOf(Kind kind)
{
    switch (kind) {
    case Kind::eina: return FieldGroup::Eina;
    case Kind::maquina: return FieldGroup::Maquina;
    case Kind::material: return FieldGroup::Tecnologiques;
    case Kind::altres: return FieldGroup::Altres;
    }
    return FieldGroup::Part;
}

// What an entry carries besides its restriction group: the width of a grooving tool; the hardness and
// Young's modulus of the part's material (as the part's table names them) and its cutting force.
constexpr const char *kToolExtras[] = {"amplada"};
// kBHN and kE are field numbers, so subtracting the field of the first row gives the row to read.
// This holds only while the rows of kPartInputs follow one another in field order without gaps.
constexpr const char *kMaterialExtras[] = {kPartInputs[kBHN - kPartInputs[0].field].symbol,
                                           kPartInputs[kE - kPartInputs[0].field].symbol, "Cp"};

// The kinds without extras get an empty span, so the loops over it need no special case.
constexpr std::span<const char *const> extras(Kind kind)
{
    if (kind == Kind::eina)
        return kToolExtras;
    if (kind == Kind::material)
        return kMaterialExtras;
    return {};
}

// Sizes the array that kSymbolsOf fills. It has to count by the same tests as the two loops there:
// one match too few would write past the end, one too many would leave a null pointer among the
// symbols.
constexpr std::size_t symbolCount(Kind kind)
{
    std::size_t n = extras(kind).size();
    for (const RestrictionInfo &r : kRestrictionTable)
        n += r.group == groupOf(kind) ? 1 : 0;
    return n;
}

// One array per kind, built at compile time: the group's restrictions in table order, then the
// extras. Being static, it outlives the spans that kindSymbols hands out over it.
template <Kind K>
constexpr auto kSymbolsOf = [] {
    std::array<const char *, symbolCount(K)> all{};
    std::size_t i = 0;
    for (const RestrictionInfo &r : kRestrictionTable)
        if (r.group == groupOf(K))
            all[i++] = r.symbol;
    for (const char *s : extras(K))
        all[i++] = s;
    return all;
}();

// Looks through the restrictions of all groups, whatever the kind. That is enough for checkEntry,
// which has already confirmed that the symbol belongs to the entry's kind and only needs to tell
// restrictions from extras.
bool isRestriction(std::string_view symbol)
{
    return std::any_of(std::begin(kRestrictionTable), std::end(kRestrictionTable),
                       [&](const RestrictionInfo &r) { return symbol == r.symbol; });
}

// The order here is the order in which an entry's programs are kept and written, and the whole
// list is what an entry gets when it names none.
const QStringList kPrograms{QStringLiteral("sulcam"), QStringLiteral("planor")};

// QJsonDocument takes an array or an object at the top, not a bare string, so the text is escaped
// inside an array of one and the brackets are cut off: ["a"] has 5 bytes, and the 3 from position
// 1 are "a" with its quotes. The compact form adds no spaces that would upset the count.
QByteArray jsonString(const QString &s)
{
    const QByteArray array = QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

// "Text3" → 3; 0 for anything else.
int textNumber(const QString &key)
{
    // Exactly one digit from 1 to 9 is taken: "Text0" fails on the digit and "Text10" on the
    // length, so both give 0.
    if (!key.startsWith(QLatin1String("Text")) || key.size() != 5 || key.at(4) < QLatin1Char('1') ||
        key.at(4) > QLatin1Char('9'))
        return 0;
    return key.at(4).digitValue();
}

// A kind whose dialog is not in the table has 0 texts, and checkEntry then refuses any "TextN" key
// for it.
int dialogTexts(Kind kind)
{
    for (const jobs::detail::DialogInfo &d : jobs::detail::kDialogs)
        if (d.name == dialogName(kind))
            return d.texts;
    return 0;
}

// Checks one entry; on the first fault returns what is wrong as a predicate about the entry.
QString checkEntry(const QJsonObject &o, Entry &e)
{
    // An unknown key is refused rather than skipped: Entry has no place for it, so the next save
    // would drop it from the file.
    for (auto it = o.begin(); it != o.end(); ++it) {
        static const QStringList known{QStringLiteral("id"),     QStringLiteral("kind"),    QStringLiteral("name"),
                                       QStringLiteral("programs"), QStringLiteral("values"), QStringLiteral("note"),
                                       QStringLiteral("changed"), QStringLiteral("dialogs"), QStringLiteral("origin")};
        if (!known.contains(it.key()))
            return QStringLiteral("conté una clau desconeguda, %1").arg(quoted(it.key()));
    }
    const QJsonValue id = o.value(QLatin1String("id"));
    if (!id.isString())
        return id.isUndefined() ? QStringLiteral("no té identificador (falta \"id\")")
                                : QStringLiteral("té un identificador que no és un text");
    const QUuid uuid(id.toString());
    if (uuid.isNull())
        return QStringLiteral("té un identificador que no és un UUID, %1").arg(quoted(id.toString()));
    // The identifier is kept in one form, lower case without braces, whatever form the file used.
    // find, merge and the check for repeats compare identifiers as plain strings and depend on
    // this.
    e.id = uuid.toString(QUuid::WithoutBraces);

    const QJsonValue kind = o.value(QLatin1String("kind"));
    // A kind that is not a string and one that is not known both end up empty here; the message
    // below tells them apart from a missing key.
    const std::optional<Kind> k = kind.isString() ? kindFromKey(kind.toString()) : std::nullopt;
    if (!k)
        return kind.isUndefined() ? QStringLiteral("no diu de quina mena és (falta \"kind\")")
                                  : QStringLiteral("és d'una mena desconeguda, %1: ha de ser \"eina\", \"maquina\", "
                                                   "\"material\" o \"altres\"")
                                        .arg(quoted(kind.isString() ? kind.toString() : QStringLiteral("?")));
    e.kind = *k;

    const QJsonValue name = o.value(QLatin1String("name"));
    // The trimming is only for the test, so a name of mere spaces is refused while a good name
    // keeps the spaces around it.
    if (!name.isString() || name.toString().trimmed().isEmpty())
        return QStringLiteral("no té nom");
    if (name.toString().size() > jobs::kMaxTextLength)
        return QStringLiteral("té un nom massa llarg");
    e.name = name.toString();

    const QJsonValue programs = o.value(QLatin1String("programs"));
    // No "programs" key means both programs, whereas an empty list is a fault.
    if (programs.isUndefined()) {
        e.programs = kPrograms;
    } else {
        if (!programs.isArray() || programs.toArray().isEmpty())
            return QStringLiteral("té uns programs (\"programs\") que no són una llista de programes");
        QStringList list;
        for (const QJsonValue &p : programs.toArray()) {
            // An item that is not a string reads as an empty text, which is not in kPrograms, so
            // it is refused here too.
            if (!kPrograms.contains(p.toString()) || list.contains(p.toString()))
                return QStringLiteral("té un programa desconegut o repetit a \"programs\": ha de ser \"sulcam\" o "
                                      "\"planor\", un cop cadascun");
            list << p.toString();
        }
        // The list holds only known programs, once each, so having as many as kPrograms means
        // having them all.
        if ((e.kind == Kind::maquina || e.kind == Kind::material) && list.size() != kPrograms.size())
            return QStringLiteral("és una màquina o un material, que serveix tots dos programes, i en diu un de sol");
        // Kept in a fixed order, so that the same entry is written alike.
        for (const QString &p : kPrograms)
            if (list.contains(p))
                e.programs << p;
    }

    const QJsonValue values = o.value(QLatin1String("values"));
    if (!values.isObject())
        return values.isUndefined() ? QStringLiteral("no té valors (falta \"values\")")
                                    : QStringLiteral("té uns valors (\"values\") que no són un objecte");
    const QJsonObject valueObject = values.toObject();
    // The symbols depend on the kind, so the kind has to be settled before the values are read:
    // "BHN" is accepted in a material and refused in a tool.
    const std::span<const char *const> symbols = kindSymbols(e.kind);
    for (auto it = valueObject.begin(); it != valueObject.end(); ++it) {
        const QByteArray symbol = it.key().toUtf8();
        if (std::none_of(symbols.begin(), symbols.end(), [&](const char *s) { return symbol == s; }))
            return QStringLiteral("té un valor desconegut per a una entrada de la mena \"%1\", %2")
                .arg(QLatin1String(kindKey(e.kind)), quoted(it.key()));
        if (!it.value().isString())
            return QStringLiteral("té a %1 un valor que no és un text").arg(it.key());
        const QString text = it.value().toString();
        if (text.size() > jobs::kMaxTextLength)
            return QStringLiteral("té a %1 un text massa llarg").arg(it.key());
        // A restriction may be left empty, as its field may; the rest must be numbers.
        if (!(text.isEmpty() && isRestriction(symbol.toStdString())) && !N(text.toStdString()))
            return QStringLiteral("té a %1 un valor que no és un nombre, %2").arg(it.key(), quoted(text));
        // This needs e.programs already filled, which is why the programs are read before the
        // values. A tool with "amplada" and only "planor" is refused; one without a "programs" key
        // serves both and passes.
        if (symbol == "amplada" && !e.programs.contains(QStringLiteral("sulcam")))
            return QStringLiteral("té una amplada d'eina, i només sulcam en té");
        e.values.emplace(it.key(), text);
    }

    for (const char *key : {"note", "changed", "origin"}) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (!v.isUndefined() && !v.isString())
            return QStringLiteral("té a \"%1\" un valor que no és un text").arg(QLatin1String(key));
        // A missing key reads as an empty text, so it passes this test and leaves the member
        // empty.
        if (v.toString().size() > jobs::kMaxTextLength)
            return QStringLiteral("té a \"%1\" un text massa llarg").arg(QLatin1String(key));
    }
    e.note = o.value(QLatin1String("note")).toString();
    e.origin = o.value(QLatin1String("origin")).toString();
    e.changed = o.value(QLatin1String("changed")).toString();
    // The date is parsed only to validate it; the text itself is kept and written back as it came.
    // An empty date is allowed.
    if (!e.changed.isEmpty() && !QDateTime::fromString(e.changed, Qt::ISODateWithMs).isValid())
        return QStringLiteral("té una data de canvi que no és ISO 8601, %1").arg(quoted(e.changed));

    const QJsonValue dialogs = o.value(QLatin1String("dialogs"));
    if (!dialogs.isUndefined()) {
        if (!dialogs.isObject())
            return QStringLiteral("té unes finestres (\"dialogs\") que no són un objecte");
        const QJsonObject d = dialogs.toObject();
        for (auto it = d.begin(); it != d.end(); ++it) {
            // Only the dialog of the entry's own kind may appear, under the name dialogName gives,
            // so a tool cannot carry the texts of the machine dialog.
            if (it.key() != QLatin1String(dialogName(e.kind)) || !it.value().isObject())
                return QStringLiteral("conté una finestra que no és la seva, %1").arg(quoted(it.key()));
            const QJsonObject texts = it.value().toObject();
            for (auto t = texts.begin(); t != texts.end(); ++t) {
                const int n = textNumber(t.key());
                // textNumber gives 0 for a malformed key, which fails the lower bound. For a
                // dialog of three texts, "Text3" passes and "Text4" is refused.
                if (n < 1 || n > dialogTexts(e.kind) || !t.value().isString() ||
                    t.value().toString().size() > jobs::kMaxTextLength)
                    return QStringLiteral("té a la finestra %1 un camp desconegut o que no és un text, %2")
                        .arg(it.key(), quoted(t.key()));
                e.dialog[t.key()] = t.value().toString();
            }
        }
    }
    // An empty result means no fault. After a fault `e` may be half filled, so callers must not
    // use it then.
    return {};
}

// The whole file; on the first fault, what is wrong as a predicate of the file.
QString check(const QByteArray &bytes, Library &library)
{
    // Repeats the limit of readBytes because readLibrary passes in bytes that need not come from a
    // file. The shift by 20 turns bytes into MiB: 4 * 1024 * 1024 becomes 4.
    if (bytes.size() > kMaxFileSize)
        return QStringLiteral("és massa gran: una biblioteca no pot passar de %1 MiB").arg(kMaxFileSize >> 20);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return QStringLiteral("no és JSON vàlid (error al caràcter %1)").arg(error.offset + 1);
    if (!doc.isObject())
        return QStringLiteral("no és una biblioteca: ha de ser un objecte JSON");
    // Repeated keys are looked for in the raw bytes, since a parsed QJsonObject holds a single
    // value per key and no longer shows that there were two.
    if (const QString twice = jobs::detail::duplicateKey(bytes); !twice.isEmpty())
        return QStringLiteral("conté dues vegades la clau %1").arg(quoted(twice));
    const QJsonObject root = doc.object();
    for (auto it = root.begin(); it != root.end(); ++it)
        if (it.key() != QLatin1String("version") && it.key() != QLatin1String("entries"))
            return QStringLiteral("conté una clau desconeguda, %1").arg(quoted(it.key()));
    const QJsonValue version = root.value(QLatin1String("version"));
    if (version.isUndefined())
        return QStringLiteral("no diu la versió del format de la biblioteca (falta \"version\")");
    // A value that is not a number becomes -1. With kVersion at 1, a version of 1 passes, 1.5
    // fails as not whole, and 2 is reported below as newer than this program reads.
    const double v = version.toDouble(-1);
    if (!version.isDouble() || v < 1 || v != std::floor(v))
        return QStringLiteral("té una versió del format que no és un nombre enter positiu");
    if (v > kVersion)
        return QStringLiteral("és d'una versió del format més nova que la que llegeix aquest programa (%1)").arg(kVersion);
    const QJsonValue entries = root.value(QLatin1String("entries"));
    // A missing "entries" is accepted and read as an empty list; any other type than a list is a
    // fault.
    if (!entries.isUndefined() && !entries.isArray())
        return QStringLiteral("té unes entrades (\"entries\") que no són una llista");
    QSet<QString> ids;
    const QJsonArray list = entries.toArray();
    library.entries.reserve(std::size_t(list.size()));
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (!list[i].isObject())
            return QStringLiteral("té l'entrada %1, que no és un objecte").arg(i + 1);
        Entry e;
        if (const QString wrong = checkEntry(list[i].toObject(), e); !wrong.isEmpty())
            return QStringLiteral("té l'entrada %1 que %2").arg(i + 1).arg(wrong);
        // The identifiers compared are those checkEntry has normalised, so one UUID written once
        // in capitals and once in lower case counts as repeated.
        if (ids.contains(e.id))
            return QStringLiteral("conté dues vegades l'identificador %1").arg(quoted(e.id));
        ids.insert(e.id);
        library.entries.push_back(std::move(e));
    }
    return {};
}

// The file's bytes, or what is wrong as a predicate ("no existeix"); `missing` when there is no file.
std::optional<QByteArray> readBytes(const QByteArray &path, QString &wrong, bool &missing)
{
    const files::FileRead read = files::readRegularFile(path, kMaxFileSize);
    // Absence is reported apart from other errors because update starts a new library in that case
    // and refuses in the rest. `wrong` is set only on a failure, and callers look at it only when
    // they get no bytes.
    missing = read.error == ENOENT;
    if (read.error)
        wrong = missing ? QStringLiteral("no existeix")
                        : QStringLiteral("no es pot llegir: %1").arg(files::systemReason(read.error));
    else if (read.notRegular)
        wrong = QStringLiteral("és %1, no una biblioteca").arg(kindOf(read.notRegular));
    else if (read.tooLarge)
        wrong = QStringLiteral("és massa gran: una biblioteca no pot passar de %1 MiB").arg(kMaxFileSize >> 20);
    return read.bytes;
}

QString shownName(const QString &path) { return quoted(QFileInfo(path).fileName()); }

} // namespace

// The enum value is the index into kLibraryGroups. The assertion below compares only the lengths,
// so a reordering of either list has to be matched by hand in the other.
const char *kindKey(Kind kind) { return jobs::kLibraryGroups[std::size_t(kind)]; }
static_assert(std::size(jobs::kLibraryGroups) == std::size(kKinds));

// The inverse of kindKey, by exact match: "eina" is found and "Eina", the title, is not.
std::optional<Kind> kindFromKey(QStringView key)
{
    for (Kind k : kKinds)
        if (key == QLatin1String(kindKey(k)))
            return k;
    return std::nullopt;
}

// For display only. The file uses kindKey and dialogName, neither of which has the accent of
// "Màquina".
QString kindTitle(Kind kind)
{
    switch (kind) {
    case Kind::eina: return QStringLiteral("Eina");
    case Kind::maquina: return QStringLiteral("Màquina");
    case Kind::material: return QStringLiteral("Material");
    case Kind::altres: return QStringLiteral("Altres");
    }
    return {};
}

FieldGroup restrictionGroup(Kind kind) { return groupOf(kind); }

// The name is also the key under "dialogs" in the file, so changing one here would make checkEntry
// refuse entries already stored with the old one.
const char *dialogName(Kind kind)
{
    switch (kind) {
    case Kind::eina: return "Eina";
    case Kind::maquina: return "Maquina";
    case Kind::material: return "Tecnologiques";
    case Kind::altres: return "Altres";
    }
    return "";
}

// The span points at static arrays, so callers may keep it. Its order is the one in which
// writeLibrary writes values and valueChanges lists them.
std::span<const char *const> kindSymbols(Kind kind)
{
    switch (kind) {
    case Kind::eina: return kSymbolsOf<Kind::eina>;
    case Kind::maquina: return kSymbolsOf<Kind::maquina>;
    case Kind::material: return kSymbolsOf<Kind::material>;
    case Kind::altres: return kSymbolsOf<Kind::altres>;
    }
    return {};
}

// Two conditions must hold: the symbol belongs to the kind, and the program has a field for it. A
// symbol of another kind gives null even if the program has such a field. If several fields share
// the symbol, the first one wins, and fieldTexts counts on that.
const FieldInfo *fieldFor(const ProgramInfo &program, Kind kind, std::string_view symbol)
{
    const std::span<const char *const> symbols = kindSymbols(kind);
    if (std::none_of(symbols.begin(), symbols.end(), [&](const char *s) { return symbol == s; }))
        return nullptr;
    for (const FieldInfo &f : program.fields)
        if (symbol == f.symbol)
            return &f;
    return nullptr;
}

bool Entry::serves(const ProgramInfo &program) const { return programs.contains(QLatin1String(program.name)); }

// The pointer leads into the vector, so it must not be used after entries are added or erased.
const Entry *Library::find(const QString &id) const
{
    for (const Entry &e : entries)
        if (e.id == id)
            return &e;
    return nullptr;
}

Entry *Library::find(const QString &id)
{
    // Reuses the const search. Casting the const away is sound because this overload is called
    // only on a library that is not const.
    return const_cast<Entry *>(static_cast<const Library *>(this)->find(id));
}

// The fault arrives as a predicate and becomes a sentence with the subject in front, as in "El
// contingut no és una biblioteca: ha de ser un objecte JSON." What check had gathered before a
// fault is dropped, so a partly read library never leaves here.
ReadResult readLibrary(const QByteArray &bytes, const QString &subject)
{
    Library library;
    if (const QString wrong = check(bytes, library); !wrong.isEmpty())
        return {std::nullopt, (subject.isEmpty() ? QStringLiteral("El contingut") : subject) + QLatin1Char(' ') + wrong +
                                  QLatin1Char('.')};
    return {std::move(library), {}};
}

// Writes the entry in a library of its own and checks it as read back, so the rules for saving are
// those for reading, with no second list to keep in step. An entry whose programs have been
// emptied, for example, is written with an empty list and refused.
QString entryFault(const Entry &entry)
{
    Library one;
    one.entries = {entry};
    const QByteArray bytes = writeLibrary(one);
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    Entry back;
    return checkEntry(doc.object().value(QLatin1String("entries")).toArray().at(0).toObject(), back);
}

ReadResult readLibraryFile(const QString &path)
{
    const QString subject = QStringLiteral("La biblioteca ") + shownName(path);
    QString wrong;
    bool missing = false;
    const std::optional<QByteArray> bytes = readBytes(QFile::encodeName(path), wrong, missing);
    if (!bytes) {
        ReadResult r{std::nullopt, subject + QLatin1Char(' ') + wrong + QLatin1Char('.')};
        r.missing = missing;
        return r;
    }
    return readLibrary(*bytes, subject);
}

// The text is put together by hand to keep the keys in a chosen order, identifier and kind first;
// a QJsonObject would sort them by name.
QByteArray writeLibrary(const Library &library)
{
    // Pointers are sorted instead of entries, which leaves the caller's library in its own order
    // and copies nothing.
    std::vector<const Entry *> order;
    for (const Entry &e : library.entries)
        order.push_back(&e);
    std::sort(order.begin(), order.end(), [](const Entry *a, const Entry *b) {
        if (a->kind != b->kind)
            return a->kind < b->kind;
        // The comparison follows the user's locale, so the order of names can differ between
        // locales. Names that compare equal fall through to the identifier, which settles the
        // order that std::sort would otherwise leave open.
        if (const int c = a->name.localeAwareCompare(b->name); c != 0)
            return c < 0;
        return a->id < b->id;
    });
    QByteArray out = "{\n    \"version\": " + QByteArray::number(kVersion) + ",\n    \"entries\": [";
    // The separator goes before each entry and gains its comma after the first, so there is none
    // before the first entry or after the last. `inner` does the same for the values.
    const char *separator = "\n";
    for (const Entry *e : order) {
        out += separator;
        separator = ",\n";
        out += "        {\n            \"id\": " + jsonString(e->id) + ",\n            \"kind\": \"" + kindKey(e->kind) +
               "\",\n            \"name\": " + jsonString(e->name) + ",\n            \"programs\": [";
        for (qsizetype i = 0; i < e->programs.size(); ++i)
            out += (i ? ", " : "") + jsonString(e->programs[i]);
        out += "],\n            \"values\": {";
        const char *inner = "\n";
        // Walks the kind's symbols rather than the map, to write the values in the kind's order
        // instead of alphabetically. A symbol the entry lacks is left out, while one with an empty
        // text is written.
        for (const char *symbol : kindSymbols(e->kind)) {
            const auto it = e->values.find(QLatin1String(symbol));
            if (it == e->values.end())
                continue;
            out += inner + QByteArray("                ") + jsonString(it->first) + ": " + jsonString(it->second);
            inner = ",\n";
        }
        // With no values the brace closes on the same line, giving {}; otherwise it goes on a line
        // of its own.
        out += e->values.empty() ? QByteArray("}") : QByteArray("\n            }");
        // The optional texts are written only when they hold something. checkEntry reads a missing
        // one as empty, so the entry comes back the same.
        if (!e->note.isEmpty())
            out += ",\n            \"note\": " + jsonString(e->note);
        if (!e->changed.isEmpty())
            out += ",\n            \"changed\": " + jsonString(e->changed);
        if (!e->origin.isEmpty())
            out += ",\n            \"origin\": " + jsonString(e->origin);
        if (!e->dialog.empty()) {
            out += ",\n            \"dialogs\": {" + jsonString(QLatin1String(dialogName(e->kind))) + ": {";
            std::vector<QString> keys;
            for (const auto &[key, text] : e->dialog)
                keys.push_back(key);
            std::sort(keys.begin(), keys.end());
            for (std::size_t i = 0; i < keys.size(); ++i)
                out += (i ? ", " : "") + jsonString(keys[i]) + ": " + jsonString(e->dialog.at(keys[i]));
            out += "}}";
        }
        out += "\n        }";
    }
    out += library.entries.empty() ? "]\n}\n" : "\n    ]\n}\n";
    return out;
}

// Additions come before removals, so an identifier in both lists ends up removed. If `put` repeats
// an identifier the last entry wins, and removing one that is not there does nothing.
void apply(Library &library, const Changes &changes)
{
    for (const Entry &e : changes.put) {
        if (Entry *there = library.find(e.id))
            *there = e;
        else
            library.entries.push_back(e);
    }
    std::erase_if(library.entries, [&](const Entry &e) { return changes.removed.contains(e.id); });
}

// Makes the folder, takes the lock, reads and checks the file, runs the edit, then writes the
// result and puts it in place. The edit therefore works on what is on disk now, not on what the
// caller read earlier. Any failure ends in one sentence in `error`.
bool update(const QString &path, const std::function<QString(Library &)> &edit, Library *written, QString *error)
{
    const QString shown = shownName(path);
    auto fail = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("No s'ha pogut desar la biblioteca %1: %2.").arg(shown, why);
        return false;
    };
    const QFileInfo info(path);
    // The folder has to exist before the lock is tried, because the lock file is created in it.
    if (!QDir().mkpath(info.absolutePath()))
        return fail(QStringLiteral("no s'ha pogut crear la carpeta %1").arg(quoted(info.absolutePath())));
    // Both programs may write at once: the one that holds the lock reads what the other wrote last.
    QLockFile lock(path + QStringLiteral(".lock"));
    // Waits up to 5 seconds for the other holder. The lock is released when `lock` goes out of
    // scope, so every return below gives it up, and the reading, the edit and the writing all
    // happen under it.
    if (!lock.tryLock(5000))
        return fail(lock.error() == QLockFile::LockFailedError
                        ? QStringLiteral("l'altre programa la té oberta per escriure-hi i no l'ha deixada")
                        : QStringLiteral("no s'hi pot crear el fitxer de bloqueig, i no s'ha tocat"));
    Library library;
    QString wrong;
    bool missing = false;
    // A file that is there must pass the whole check, since writing over one that was not
    // understood would lose its contents. Only a missing file lets the edit start from an empty
    // library.
    if (const std::optional<QByteArray> bytes = readBytes(QFile::encodeName(path), wrong, missing)) {
        if (const QString bad = check(*bytes, library); !bad.isEmpty())
            return fail(QStringLiteral("el fitxer que hi ha %1, i no s'ha tocat").arg(bad));
    } else if (!missing) {
        return fail(QStringLiteral("el fitxer que hi ha %1, i no s'ha tocat").arg(wrong));
    }
    // The edit may have changed `library` before refusing. That does no harm: it is a local copy,
    // and nothing has been written yet.
    if (const QString refused = edit(library); !refused.isEmpty())
        return fail(refused);
    const QByteArray bytes = writeLibrary(library);
    files::ReplacingFile file(QFile::encodeName(path));
    // 0 means success. Each step runs only if the one before it succeeded, so `cause` keeps the
    // first error and commit is never reached after a failed write.
    int cause = file.open();
    if (!cause)
        cause = file.write(bytes.constData(), bytes.size());
    if (!cause)
        cause = file.commit();
    if (cause)
        return fail(files::systemReason(cause) + (missing ? QStringLiteral(", i no s'ha creat cap fitxer")
                                                          : QStringLiteral(", i el fitxer que hi havia no ha canviat")));
    // Filled only after the commit, so on failure the caller's library is left as it was.
    if (written)
        *written = std::move(library);
    return true;
}

// Checks each entry to put before applying anything, so one faulty entry refuses the whole change,
// removals included. The lambda runs under the lock of update, and its empty text means the edit
// is accepted.
bool saveChanges(const QString &path, const Changes &changes, Library *written, QString *error)
{
    return update(
        path,
        [&](Library &library) {
            // Nothing is written that the next reading would refuse.
            for (const Entry &e : changes.put)
                if (const QString wrong = entryFault(e); !wrong.isEmpty())
                    return QStringLiteral("l'entrada %1 %2, i la biblioteca no s'ha tocat").arg(quoted(e.name), wrong);
            apply(library, changes);
            return QString();
        },
        written, error);
}

bool sameContent(const Entry &a, const Entry &b)
{
    // `changed` and `origin` are left out on purpose. The programs compare equal whatever order
    // the files had, since checkEntry puts them in a fixed one. Values compare strictly: an empty
    // "akmax" and no "akmax" are different content here, though valueChanges treats them alike.
    return a.id == b.id && a.kind == b.kind && a.name == b.name && a.programs == b.programs && a.values == b.values &&
           a.note == b.note && a.dialog == b.dialog;
}

// Changes only the library in memory; saving it is left to the caller. An entry added beside a
// namesake counts both in `added` and in `namesakes`, so the two numbers are not to be summed.
ImportReport merge(Library &library, const Library &incoming, const QString &origin, bool takeImported)
{
    ImportReport report;
    for (const Entry &in : incoming.entries) {
        if (Entry *here = library.find(in.id)) {
            if (sameContent(*here, in)) {
                ++report.same;
            } else if (takeImported) {
                Entry taken = in;
                // The origin tells how the local entry got here, so it survives when the content
                // is replaced by the imported one.
                taken.origin = here->origin;
                *here = std::move(taken);
                ++report.taken;
            } else {
                // The name reported is the local one, which may differ from the incoming name.
                report.kept << here->name;
            }
            continue;
        }
        Entry added = in;
        // The search covers entries added earlier in this same merge. If the import brings two new
        // entries of one kind and name, and there was none here, the first goes in unmarked and
        // the second is marked with `origin`.
        const bool namesake = std::any_of(library.entries.begin(), library.entries.end(), [&](const Entry &e) {
            return e.kind == in.kind && e.name == in.name;
        });
        if (namesake) {
            added.origin = origin;
            ++report.namesakes;
        }
        library.entries.push_back(std::move(added));
        ++report.added;
    }
    return report;
}

std::optional<Library> select(const Library &library, const QStringList &which, QString *error)
{
    // An empty list means the whole library, not an empty selection.
    if (which.isEmpty())
        return library;
    Library chosen;
    for (const QString &w : which) {
        // A text that is not a UUID gives a null one, and the test below then matches by name
        // alone. A UUID typed with braces or capitals still matches, because it is brought to the
        // stored form first.
        const QUuid asId(w);
        bool any = false;
        // The search does not stop at the first match, since several entries may share a name and
        // all of them are wanted.
        for (const Entry &e : library.entries)
            if ((!asId.isNull() && e.id == asId.toString(QUuid::WithoutBraces)) || e.name == w) {
                any = true;
                // Keeps an entry from being taken twice when it is asked for both by name and by
                // identifier. The result follows the order of `which`, and the library's order
                // within one name.
                if (!chosen.find(e.id))
                    chosen.entries.push_back(e);
            }
        // One text without a match refuses the whole selection, even if others were found.
        if (!any) {
            if (error)
                *error = QStringLiteral("La biblioteca no té cap entrada amb el nom o l'identificador %1.").arg(quoted(w));
            return std::nullopt;
        }
    }
    return chosen;
}

bool exportLibrary(const QString &path, const Library &entries, const QString &libraryPath, QString *error)
{
    const QString shown = shownName(path);
    auto fail = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("No s'ha pogut exportar a %1: %2.").arg(shown, why);
        return false;
    };
    struct stat target, mine;
    const QByteArray encoded = QFile::encodeName(path);
    if (::stat(encoded.constData(), &target) == 0) {
        // Device and inode together identify the file itself, so the user's library is recognised
        // even through another spelling of the path, a symbolic link or a hard link.
        if (::stat(QFile::encodeName(libraryPath).constData(), &mine) == 0 && mine.st_dev == target.st_dev &&
            mine.st_ino == target.st_ino)
            return fail(QStringLiteral("és la mateixa biblioteca, que l'exportació substituiria per menys"));
        // A file already there is replaced only if it reads as a whole library, so a mistyped path
        // does not cost the user some other document.
        const ReadResult there = readLibraryFile(path);
        if (!there.library)
            return fail(QStringLiteral("ja hi ha un fitxer que no és una biblioteca, i no se substitueix"));
    } else if (errno != ENOENT) {
        // errno is still that of the stat on the target, as nothing has run in between. ENOENT is
        // the ordinary case of a new file and goes on to the writing.
        return fail(files::systemReason(errno));
    }
    const QByteArray bytes = writeLibrary(entries);
    files::ReplacingFile file(encoded);
    int cause = file.open();
    if (!cause)
        cause = file.write(bytes.constData(), bytes.size());
    if (!cause)
        cause = file.commit();
    if (cause)
        return fail(files::systemReason(cause) + QStringLiteral(", i no s'ha escrit res"));
    return true;
}

// Only works out the path. The folder may not exist yet; update creates it on the first save.
QString userLibraryPath()
{
    // The application data folder of the suite rather than of one program: both share one library.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/torneig/biblioteca.json");
}

// The same form that checkEntry gives to identifiers, so a new one compares equal to itself once
// written and read back.
QString newId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// Whole seconds in UTC, a form that the date check of checkEntry accepts.
QString now() { return QDateTime::currentDateTimeUtc().toString(Qt::ISODate); }

// The map is sorted by symbol, so the digest does not depend on the order in which values were
// set. It is taken over the texts, not the numbers: "10" and "10.0" give different digests, and so
// do an empty value and a missing one.
QString valuesHash(const std::map<QString, QString> &values)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const auto &[symbol, text] : values) {
        hash.addData(symbol.toUtf8());
        // The two separators mark where a symbol and a text end. Without them "a" with "bc" and
        // "ab" with "c" would both be hashed as "abc".
        hash.addData(QByteArrayView("\x1f", 1));
        hash.addData(text.toUtf8());
        hash.addData(QByteArrayView("\x1e", 1));
    }
    // Keeps 16 hexadecimal digits, that is 64 bits of the 256. Digests are compared as texts, so
    // another length or separator would no longer match those recorded before.
    return QString::fromLatin1(hash.result().toHex().left(16));
}

// Turns field names into symbols, the reverse of fieldTexts. A symbol for which the program has no
// field is left out, not set to empty.
std::map<QString, QString> valuesFromFields(Kind kind, const ProgramInfo &program,
                                            const std::map<QString, QString> &fields)
{
    std::map<QString, QString> values;
    for (const char *symbol : kindSymbols(kind))
        if (const FieldInfo *f = fieldFor(program, kind, symbol)) {
            const auto it = fields.find(QLatin1String(f->name));
            // A field the job does not mention takes its start-up text, so the result has a value
            // for each symbol the program can hold.
            values.emplace(QLatin1String(symbol), it != fields.end() ? it->second : QString::fromUtf8(f->startup));
        }
    return values;
}

std::vector<std::pair<QString, QString>> fieldTexts(const Entry &entry, const ProgramInfo &program)
{
    std::vector<std::pair<QString, QString>> texts;
    for (const FieldInfo &f : program.fields) {
        const auto it = entry.values.find(QString::fromUtf8(f.symbol));
        // Comparing addresses keeps only the field that fieldFor picks. A field of another kind is
        // skipped, and so is a second field with the same symbol.
        if (it != entry.values.end() && fieldFor(program, entry.kind, f.symbol) == &f)
            texts.emplace_back(QLatin1String(f.name), it->second);
    }
    return texts;
}

// Walks the kind's symbols, so a value under any other symbol is not reported. With "akmax" at
// "10" before and "12" after, the result is one change holding the symbol and both texts.
std::vector<ValueChange> valueChanges(Kind kind, const std::map<QString, QString> &before,
                                      const std::map<QString, QString> &after)
{
    auto text = [](const std::map<QString, QString> &values, const QString &symbol) {
        const auto it = values.find(symbol);
        return it != values.end() ? it->second : QString();
    };
    std::vector<ValueChange> changes;
    for (const char *s : kindSymbols(kind)) {
        const QString symbol = QString::fromLatin1(s);
        const QString was = text(before, symbol), becomes = text(after, symbol);
        // An empty text and no text leave the field the same: both are "not set".
        if (was != becomes)
            changes.push_back({symbol, was, becomes});
    }
    return changes;
}

// Only the fields the entry sets are compared, so a symbol it lacks never makes a field stale. The
// comparison is by text: "10" against "10.0" counts as different.
QStringList staleFields(const Entry &entry, const ProgramInfo &program, const std::map<QString, QString> &fields)
{
    QStringList stale;
    for (const auto &[field, text] : fieldTexts(entry, program)) {
        const auto it = fields.find(field);
        // A field missing from the job is judged by its start-up text, as in valuesFromFields. The
        // name comes from this same program's list, which is why the lookup is used without a null
        // test.
        const QString mine = it != fields.end() ? it->second : QString::fromUtf8(program.field(field.toStdString())->startup);
        if (mine != text)
            stale << field;
    }
    return stale;
}

} // namespace torn::library
