// Slot folders for the tests: a level-0 slot made by the fixture maker, and
// header texts edited key by key.
#pragma once

#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace rctest {

inline const char* kTime = "2010-08-20.01-16-41";

// The stem of slot n of the fixture maker's observation.
inline std::string Stem(int slot) { return std::string("VEXA_LV0_") + kTime + "_" + std::to_string(slot); }

// Writes `slots` level-0 slots in the radiometric correction's layout.
inline void MakeSlots(const std::string& folder, int slots = 1)
{
    int exitCode = -1;
    talvtest::RunProgram({MAKE_SYNTHETIC_SLOTS, "--out", folder, "--rc", "--slots", std::to_string(slots)}, &exitCode);
    ASSERT_EQ(exitCode, 0);
}

// Sets "key=value" on the first line that starts with "key=" (headers
// start with a section line, never with a key).
inline std::string SetKey(std::string text, const std::string& key, const std::string& value)
{
    const size_t found = text.find("\n" + key + "=");
    if (found == std::string::npos)
        return text;
    const size_t at = found + 1;
    return text.replace(at, text.find('\n', at) - at, key + "=" + value);
}

// Removes the line that starts with "key=".
inline std::string RemoveKey(std::string text, const std::string& key)
{
    const size_t at = text.find("\n" + key + "=");
    if (at == std::string::npos)
        return text;
    return text.erase(at, text.find('\n', at + 1) - at);
}

// Removes a section with its keys.
inline std::string RemoveSection(std::string text, const std::string& section)
{
    const size_t at = text.find("[" + section + "]\n");
    if (at == std::string::npos)
        return text;
    const size_t end = text.find("\n[", at);
    return text.erase(at, end == std::string::npos ? std::string::npos : end + 1 - at);
}

}  // namespace rctest
