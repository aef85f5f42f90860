// The one-pass reader of the plain form, the form the windows write, which nearly every job of a
// batch is in; anything else goes to the full reader, which alone words the refusals.
#include "job_detail.h"

#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torn::jobs {

using detail::DialogInfo;
using detail::kDialogs;
using detail::parseFull;

namespace {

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
// included, is left to parseFull(), which alone words the refusals. So both read every input alike,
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
} // namespace

// The plain form in one pass when the bytes are in it, else the full reader.
ReadResult detail::parse(const QByteArray &bytes, const ProgramInfo &program, const QString &subject)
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


ReadResult readJob(const QByteArray &bytes, const ProgramInfo &program, const QString &subject)
{
    return detail::parse(bytes, program, subject.isEmpty() ? QStringLiteral("El contingut") : subject);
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
} // namespace torn::jobs
