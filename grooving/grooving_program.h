#pragma once
// sulcam as a front-end without windows sees it: its main-screen fields and its CÀLCUL.
#include "program.h"

namespace torn::grooving {

const torn::ProgramInfo &program();

} // namespace torn::grooving
