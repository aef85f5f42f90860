// Writes the README's pictures from the worked example, drawn by the program's own painting: the map
// of the plan, the staircase of akmax, and the plan beside the one akmax 7,1 gives.
// readme_pictures FOLDER
#include "compare.h"
#include "pictures.h"
#include "staircase.h"

#include "grooving_program.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "Ús: readme_pictures CARPETA\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    const torn::ProgramInfo &sulcam = torn::grooving::program();
    torn::JobTexts job;
    job.fields = {{"x1", "100000"}, {"x2", "0,2"}, {"x3", "100000"}, {"x4", "1E-10"},
                  {"x8", "5"},      {"x9", "0,3"}, {"x23", "1000"}};
    const torn::PlanRecord now = torn::planJob(sulcam, job);
    torn::JobTexts other = job;
    other.fields["x8"] = "7,1";
    const torn::PlanRecord then = torn::planJob(sulcam, other);

    const torn::pictures::PlanMap map = torn::pictures::planMap(now, *sulcam.variant);
    const torn::whatif::Staircase stairs = torn::whatif::staircase(sulcam, job, now, "x8");
    const torn::whatif::Comparison side = torn::whatif::compare(sulcam, job, now, other, then, "ara", "akmax 7,1");
    // 5 pixels a millimetre: legible, and small enough to keep in the repository.
    constexpr double kPxPerMm = 5;
    struct Picture {
        const char *file;
        torn::pictures::Painting paint;
        QSizeF size;
    } pictures[] = {
        {"mapa.png", [&](QPainter &p, const QRectF &a) { torn::pictures::paintMap(p, a, map); }, torn::pictures::kMapSize},
        {"escala.png", [&](QPainter &p, const QRectF &a) { torn::pictures::paintStaircase(p, a, stairs); },
         torn::pictures::kStaircaseSize},
        {"costat.png",
         [&](QPainter &p, const QRectF &a) {
             torn::pictures::paintComparison(p, a, side, QStringLiteral("ara"), QStringLiteral("akmax 7,1"));
         },
         torn::pictures::comparisonSize(side)},
    };
    for (const Picture &pic : pictures) {
        const QString path = dir.filePath(QString::fromLatin1(pic.file));
        if (!torn::pictures::pictureImage(pic.paint, pic.size, kPxPerMm).save(path, "PNG", 9)) {
            std::fprintf(stderr, "No s'ha pogut escriure %s.\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
