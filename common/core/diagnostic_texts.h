#pragma once
// The seven fixed texts of the error-management screen Formres1, identical in both programs.
#include <string_view>

namespace torn {

extern const char *const kQ1a; // q1a
extern const char *const kQ1b; // q1b
extern const char *const kQ1c; // q1c
extern const char *const kQ1d; // Q1d
extern const char *const kQ1e; // q1e
extern const char *const kQ1f; // q1f
extern const char *const kQ1g; // q1g

// The names of the diagnostic texts in the order of the layout table.
inline constexpr const char *kDiagnosticNames[] = {"q1a", "q1b", "q1c", "Q1d", "q1e", "q1f", "q1g"};

// The UTF-8 text of a diagnostic control by its name; nullptr for any other name.
const char *diagnosticText(std::string_view name);

} // namespace torn
