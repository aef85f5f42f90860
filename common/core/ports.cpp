#include "ports.h"

namespace torn {

const char *screenName(Screen screen)
{
    switch (screen) {
    case Screen::rescil1: return "rescil1";
    case Screen::rescil2: return "rescil2";
    case Screen::rescil41: return "rescil41";
    case Screen::rescil3: return "rescil3";
    case Screen::Formres1: return "Formres1";
    }
    return "";
}

} // namespace torn
