// Expensive test data shared by every test program of the build.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace talvtest {

// Test data made once for every test process of the build tree and kept
// there: under CTest each test runs in a process of its own, so a suite's
// SetUpTestSuite alone would make it again for every test. The first
// process makes it with make(folder) under a lock, the others wait for it
// and find it complete. The folder's name holds a hash of `name` and of the
// contents of `sources` (the maker's scripts), so a changed maker makes new
// data in place of the old. Returns the folder, "" when make failed.
// Tests only read it.
std::string SharedData(const std::string& name, const std::vector<std::string>& sources,
                       const std::function<bool(const std::string& folder)>& make);

}  // namespace talvtest
