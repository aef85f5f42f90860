#include "general.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    torn::grooving::General general;
    general.showAtStart();
    return app.exec();
}
