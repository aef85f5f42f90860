#pragma once
// What the printing module offers the windows: one entry, looked up by name the first time a person
// prints. The windows see only this header, never Qt Print Support.
class QWidget;

namespace torn::sheet {
struct SheetJob;
}

namespace torn::print {

enum Outcome : int { cancelled = 0, printed = 1, failed = 2 };

// Asks where to print, over `window`, and prints the sheet there.
using Entry = int (*)(QWidget *window, const sheet::SheetJob &job);

inline constexpr char kEntryName[] = "torn_print_sheet";
inline constexpr char kModuleName[] = "sheet-print.so";

} // namespace torn::print
