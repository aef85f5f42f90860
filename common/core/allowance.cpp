/*
 * Holds the lookup table of finishing allowances as constant data, with a marker value in the
 * cells that have none. Row 0 and column 0 are headings, so a lookup matches depth and feed
 * against them before reading a cell.
 */
#include "allowance.h"

namespace torn {

namespace {
// Far above the largest real entry, 4.4, so it can't be mistaken for an allowance; test for it
// before using a cell.
constexpr float X = 100000.0f; // no allowance for this depth and feed
}

const float kAllowance[kAllowanceRows][kAllowanceCols] = {
    {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f},
    {0.5f, 0.08f, 0.13f, X, X, X, X, X, X, X, X},
    {1.0f, 0.1f, 0.15f, 0.17f, X, X, X, X, X, X, X},
    {1.5f, 0.13f, 0.17f, 0.2f, 0.28f, 0.32f, X, X, X, X, X},
    {2.0f, 0.15f, 0.19f, 0.25f, 0.3f, 0.36f, 0.41f, 0.46f, 0.51f, X, X},
    {2.5f, 0.2f, 0.23f, 0.3f, 0.38f, 0.45f, 0.52f, 0.58f, 0.64f, 0.81f, 1.0f},
    {3.0f, X, 0.28f, 0.39f, 0.46f, 0.54f, 0.62f, 0.7f, 0.77f, 0.97f, 1.2f},
    {3.5f, X, X, 0.43f, 0.54f, 0.63f, 0.73f, 0.82f, 0.9f, 1.13f, 1.4f},
    {4.0f, X, X, X, 0.6f, 0.71f, 0.82f, 0.92f, 1.01f, 1.3f, 1.6f},
    {5.0f, X, X, 0.61f, 0.76f, 0.9f, 1.03f, 1.16f, 1.28f, 1.62f, 2.0f},
    {6.0f, X, X, 0.74f, 0.92f, 1.08f, 1.24f, 1.39f, 1.54f, 1.98f, 2.4f},
    {7.0f, X, X, 0.86f, 1.06f, 1.26f, 1.45f, 1.62f, 1.79f, 2.27f, 2.8f},
    {8.0f, X, X, X, 1.24f, 1.46f, 1.65f, 1.85f, 2.05f, 2.59f, 3.2f},
    {9.0f, X, X, X, 1.37f, 1.61f, 1.85f, 2.08f, 2.3f, 2.92f, 3.6f},
    {10.0f, X, X, X, X, 1.8f, 2.06f, 2.31f, 2.56f, 3.24f, 4.0f},
    {11.0f, X, X, X, X, 2.0f, 2.27f, 2.55f, 2.82f, 3.56f, 4.4f},
};

} // namespace torn
