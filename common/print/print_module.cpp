// The printing module's entry, the one symbol it exports.
#include "sheet_print.h"

extern "C" Q_DECL_EXPORT int torn_print_sheet(QWidget *window, const torn::sheet::SheetJob &job)
{
    return torn::print::printWithDialog(window, job);
}
static_assert(std::is_same_v<decltype(&torn_print_sheet), torn::print::Entry>);
