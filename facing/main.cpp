// planor: the command line decides; the windows live in planor-windows.so, loaded only for them.
#include "cli.h"
#include "facing_program.h"

int main(int argc, char *argv[])
{
    return torn::cli::run(torn::facing::program(), TORNEIG_VERSION, argc, argv);
}
