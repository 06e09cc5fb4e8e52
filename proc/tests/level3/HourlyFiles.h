// Synthetic hourly observations of one day for the composite tests: one
// MakeSyntheticL1B run per hour (its own time and seed, so clouds and
// chlorophyll move), whose truth L2A file holds every water product of a
// level-2A file. Made once per test program.
#pragma once

#include "TalvTest/TestSupport.h"
#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace hourly {

constexpr int kX = 2300;  // the window: sea, coast and land
constexpr int kY = 2900;
constexpr int kWidth = 48;
constexpr int kHeight = 40;

struct Hour {
    std::string l1b;  // level-1B (unsigned 32-bit counts)
    std::string l2a;  // level-2A (float products, mask)
};

// Hour h (0..7) of 2007-10-18 (or of the day yyyymmdd) over the window at
// (x, y); all files in `folder`.
inline Hour Make(const std::string& folder, int h, int x = kX, int y = kY, const char* day = "20071018")
{
    char time[32];
    std::snprintf(time, sizeof time, "%s0%d0000", day, h);
    int status = -1;
    const std::string out =
        talvtest::RunProgram({MAKE_SYNTHETIC_L1B, "--out",
                              folder + "/" + std::to_string(h) + "_" + std::to_string(x) + "_" + std::to_string(y),
                              "--start", std::to_string(x), std::to_string(y), "--size", std::to_string(kWidth),
                              std::to_string(kHeight), "--time", time, "--seed", std::to_string(h + 1), "--level2"},
                             &status);
    EXPECT_EQ(status, 0) << out;
    std::istringstream lines(out);
    std::vector<std::string> paths;
    for (std::string line; std::getline(lines, line);)
        paths.push_back(line);
    if (paths.size() < 3)
        return {};
    return {paths[0], paths[2]};
}

// A copy at `out` of an hourly level-2A file of the standard window with
// its scene (scan times) and every product but `id`; empty on failure.
inline std::string CopyWithout(const std::string& path, int id, const std::string& out)
{
    WvDataSetL2 source(3, ""), copy(1, "");
    if (!source.OpenDataSet(path.c_str(), SUBTYPE_L2A))
        return {};
    CArray<int, const int&> stored;
    source.GetAllProductIndex(stored);
    std::vector<int> kept;
    for (int i = 0; i < stored.GetSize(); ++i)
        if (stored[i] != id)
            kept.push_back(stored[i]);
    copy.SetFileName(out.c_str());
    if (kept.size() + 1 != static_cast<size_t>(stored.GetSize()) ||
        !copy.CreateDataSet(SUBTYPE_L2A, static_cast<int>(kept.size()), kept.data(), kX, kY, kWidth, kHeight, &source,
                            nullptr, nullptr))
        return {};
    for (int product : kept)
        if (!copy.WriteProduct(product, nullptr, nullptr, source.ReadProduct(product, nullptr, nullptr, nullptr)))
            return {};
    return copy.CloseFile() ? out : std::string();
}

// The day's eight hours over the standard window, made once.
inline const std::vector<Hour>& Day()
{
    static talvtest::TempFolder folder;
    static const std::vector<Hour> hours = [] {
        std::vector<Hour> made;
        for (int h = 0; h < 8; ++h)
            made.push_back(Make(folder.Path(), h));
        return made;
    }();
    return hours;
}

// A folder that lives as long as the test program.
inline const talvtest::TempFolder& Scratch()
{
    static talvtest::TempFolder folder;
    return folder;
}

// Runs the NumPy composite oracle over a job description (its lines in
// composite_oracle.py): empty when the product is the composite, else the
// differences.
inline std::string Oracle(const talvtest::TempFolder& folder, const std::string& job)
{
    const std::string path = folder.File("oracle_job.txt"), report = folder.File("oracle_report.txt");
    talvtest::WriteText(path, job + "report " + report + "\n");
    const int status = talvtest::RunPython(std::string(LEVEL3_SCRIPT_DIR) + "/composite_oracle.py", {"files", path});
    if (status == 0)
        return {};
    return "oracle exit " + std::to_string(status) + ":\n" +
           (talvtest::Exists(report) ? talvtest::ReadText(report) : std::string()) + "for:\n" + job;
}

}  // namespace hourly
