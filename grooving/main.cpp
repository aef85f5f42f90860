// sulcam: the command line decides; the windows live in sulcam-windows.so, loaded only for them.
#include "cli.h"
#include "grooving_program.h"

int main(int argc, char *argv[])
{
    return torn::cli::run(torn::grooving::program(), TORNEIG_VERSION, argc, argv);
}
