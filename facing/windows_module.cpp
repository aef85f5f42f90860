// planor's windows, as the executable starts them for a window run.
#include "general.h"
#include "window_module.h"
#include "windows_run.h"

#include <type_traits>

extern "C" Q_DECL_EXPORT int torn_windows_main(int argc, char **argv, const char *file)
{
    return torn::ui::runWindows<torn::facing::General>(argc, argv, file, "planor", TORNEIG_VERSION);
}

// The executable calls it through this type: a change on one side only must not compile.
static_assert(std::is_same_v<decltype(&torn_windows_main), TornWindowsMain>);
