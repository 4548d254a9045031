#pragma once

#include <string>
#include <string_view>
#include <vector>

// The Qt Test cases of one test folder are linked into one program (see testentry.h);
// each registers its entry here under the name of its source file.
namespace keyloft::test {

using TestMain = int (*)(int argc, char **argv);

// Records entry under the base name of sourceFile ("mainwindow_test" for
// ".../mainwindow_test.cpp"). Called during static initialisation; returns true.
bool registerTest(const char *sourceFile, TestMain entry);

// The entry registered under name, or nullptr.
TestMain findTest(std::string_view name);

// Every registered name, sorted.
std::vector<std::string> testNames();

} // namespace keyloft::test
