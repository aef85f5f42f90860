#include "job.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

namespace torn::jobs {

namespace {

struct DialogInfo {
    const char *name;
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
        if (name == QLatin1String(d.name))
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
        job.fields.emplace_hint(job.fields.end(), key, it.value().toString());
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
            if (option && !isOption(t.value().toString()))
                return QStringLiteral("té a la finestra %1 una opció desconeguda, %2: ha de ser de \"Option1\" a "
                                      "\"Option4\"")
                    .arg(it.key(), quoted(t.value().toString()));
            out[t.key()] = t.value().toString();
        }
    }
    return {};
}

ReadResult parse(const QByteArray &bytes, const ProgramInfo &program, const QString &subject)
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
    Job job;
    const QString wrong = check(doc.object(), program, job);
    if (!wrong.isEmpty())
        return fail(wrong);
    return {std::move(job), {}};
}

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

ReadResult readJob(const QByteArray &bytes, const ProgramInfo &program, const QString &subject)
{
    return parse(bytes, program, subject.isEmpty() ? QStringLiteral("El contingut") : subject);
}

ReadResult readJobFile(const QString &path, const ProgramInfo &program)
{
    const QString shown = quoted(QFileInfo(path).fileName());
    const QString subject = QStringLiteral("El fitxer ") + shown;
    const QFileInfo info(path);
    if (info.isDir())
        return {std::nullopt, QStringLiteral("%1 és una carpeta, no una feina.").arg(subject)};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, info.exists() ? QStringLiteral("No s'ha pogut llegir el fitxer %1.").arg(shown)
                                            : QStringLiteral("El fitxer %1 no existeix.").arg(shown)};
    // The size is checked before anything is read; a pipe or device is read one byte past the limit at most.
    if (!file.isSequential() && file.size() > kMaxFileSize)
        return parse(QByteArray(kMaxFileSize + 1, ' '), program, subject);
    const QByteArray bytes = file.read(kMaxFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        return {std::nullopt, QStringLiteral("No s'ha pogut llegir el fitxer %1.").arg(shown)};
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
            auto it = job.dialogs.find(QLatin1String(d.name));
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
    QSaveFile file(path);
    const QByteArray bytes = writeJob(job);
    // Unbuffered, so a short write (a full disk) shows in write()'s count: Qt's commit() does not
    // report a buffer that could not be flushed whole, and would rename a truncated file over the old one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (error)
            *error = QStringLiteral("No s'ha pogut desar la feina al fitxer %1: no s'hi pot escriure.").arg(shown);
        return false;
    }
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        file.cancelWriting();
        if (error)
            *error = QStringLiteral("No s'ha pogut desar la feina al fitxer %1: l'escriptura no s'ha pogut acabar, "
                                    "i el fitxer que hi havia no ha canviat.")
                         .arg(shown);
        return false;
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
