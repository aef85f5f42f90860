#pragma once
// What the job-file tests share: both programs' descriptions and plain reading and writing of a file.
#include "facing_program.h"
#include "grooving_program.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

namespace torn::jobs::test {

inline const ProgramInfo &sulcam() { return grooving::program(); }
inline const ProgramInfo &planor() { return facing::program(); }

inline QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

} // namespace torn::jobs::test
