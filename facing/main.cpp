#include "general.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    torn::facing::General general;
    general.showAtStart();
    return app.exec();
}
