#pragma once
// The command line of both programs: a headless run (--plan, --help, --version) on QtCore alone, or
// a window run through the program's window module, which is loaded only then, so that planning
// from the command line never loads Qt's GUI libraries nor needs a display.
#include "program.h"

namespace torn::cli {

// All of main(): decides from argv, before any application object exists, which run this is.
int run(const ProgramInfo &program, const char *version, int argc, char **argv);

} // namespace torn::cli
