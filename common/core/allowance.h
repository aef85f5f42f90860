#pragma once
// Finishing allowances (mm) by penultimate depth (column 0) and feed (row 0), in single precision.

namespace torn {

inline constexpr int kAllowanceRows = 16;
inline constexpr int kAllowanceCols = 11;
extern const float kAllowance[kAllowanceRows][kAllowanceCols];

} // namespace torn
