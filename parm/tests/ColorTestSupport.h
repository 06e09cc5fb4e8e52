// The independent Python checkers of the colour-table and style tests.
#pragma once

#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Runs python3 on one of the checker scripts; its exit code (0 = passed).
// The checker explains a failure on stderr.
int RunChecker(const std::string& script, const std::vector<std::string>& args);
