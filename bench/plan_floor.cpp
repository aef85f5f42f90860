// The floor of the command-line start-up comparison: a bare QtCore program that reads one small
// file and prints one line. `sulcam --plan` of one job is measured against it (bench/run-plan).
#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QFile file(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString());
    if (!file.open(QIODevice::ReadOnly))
        return 2;
    const QByteArray bytes = file.readAll();
    std::printf("%lld bytes\n", static_cast<long long>(bytes.size()));
    return 0;
}
