#pragma once
// planor as a front-end without windows sees it: its main-screen fields and its CÀLCUL.
#include "program.h"

namespace torn::facing {

const torn::ProgramInfo &program();

} // namespace torn::facing
