#pragma once
// What the job format's reading and writing share inside common/jobs: the dialogs a job may hold and
// the two readers, the one-pass reader of the plain form and the full reader that words every refusal.
#include "job.h"

#include <string_view>

namespace torn::jobs::detail {

struct DialogInfo {
    std::string_view name;
    int texts;        // Text1 … TextN
    bool hasOption;   // "option": "Option1" … "Option4"
    bool facingOnly;  // the thickness steps exist in planor only
};

// In the order of the windows' buttons, which is the order they are written in.
inline constexpr DialogInfo kDialogs[] = {
    {"Tecnologiques", 4, false, false}, {"Maquina", 3, false, false}, {"Eina", 2, false, false},
    {"Altres", 4, false, false},        {"Inercia", 8, true, false},  {"Gruix1", 1, false, true},
    {"Gruix2", 1, false, true},
};

// The first key that an object holds twice, in the order of the text; empty when there is none.
// QJsonDocument keeps the last of equal keys, so the text itself is scanned; it must be valid JSON.
// The library's reader checks its files with it too.
QString duplicateKey(const QByteArray &bytes);

// The full reader (job_format.cpp): a JSON document, checked whole; the refusal is one sentence
// about `subject`.
ReadResult parseFull(const QByteArray &bytes, const ProgramInfo &program, const QString &subject);
// The plain form in one pass when the bytes are in it, else the full reader (job_reader.cpp).
ReadResult parse(const QByteArray &bytes, const ProgramInfo &program, const QString &subject);

} // namespace torn::jobs::detail
