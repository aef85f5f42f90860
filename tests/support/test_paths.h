#pragma once
// Where the programs under test and the tests' own data lie. The build writes these paths into a file
// of its own (test_paths.cpp in the build folder) instead of into the tests' compile flags, so that a
// test compiles alike in every clone of the project and the compiler cache serves it to each.
namespace torn::testing {
extern const char *const sulcamExe;
extern const char *const planorExe;
extern const char *const sheetTestData;
extern const char *const cupsPdfScript;
} // namespace torn::testing
