// What the worker tests share: product files written by the data-set
// library, the pictures of surfaces as bytes, and running a job.
#pragma once

#include "TalvTest/RecordingOwner.h"
#include "TalvTest/TestSupport.h"
#include "WvDC/WvMemDC.h"
#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace masktest {

// Writes the products (one buffer each) over the window (x, y, width,
// height) of the grid into a new file of the kind; its error, or empty.
inline std::string WriteProducts(const std::string& path, int kind, const std::vector<int>& ids,
                                 const std::vector<void*>& buffers, int x, int y, int width, int height)
{
    WvDataSetL2 set(WvDataSet::kModeCreate, "");
    set.SetFileName(path.c_str());
    if (!set.CreateDataSet(kind, static_cast<int>(ids.size()), ids.data(), x, y, width, height, nullptr, nullptr,
                           nullptr))
        return set.GetLastError().GetString();
    int start[2] = {0, 0}, edge[2] = {width, height};
    for (size_t k = 0; k < ids.size(); ++k)
        if (!set.WriteProduct(ids[k], start, edge, buffers[k]))
            return set.GetLastError().GetString();
    return set.CloseFile() ? std::string() : set.GetLastError().GetString();
}

// The first width pixels of every row of the picture (rows from the top),
// blue, green, red.
inline std::string Pixels(const QImage& image, int width)
{
    std::string bytes;
    for (int r = 0; r < image.height(); ++r)
        bytes.append(reinterpret_cast<const char*>(image.constScanLine(r)), static_cast<size_t>(width) * 3);
    return bytes;
}

// Equal byte strings, or where they first differ.
inline ::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected, int width)
{
    if (actual == expected)
        return ::testing::AssertionSuccess();
    size_t i = 0;
    while (i < actual.size() && i < expected.size() && actual[i] == expected[i])
        ++i;
    const size_t pixel = i / 3;
    return ::testing::AssertionFailure() << "sizes " << actual.size() << " and " << expected.size()
                                         << ", first difference at pixel (" << pixel % width << ", "
                                         << pixel / width << ")";
}

// Runs a Python oracle of this folder whose first arguments are output
// files; their contents, in the order of outputs.
inline std::vector<std::string> Oracle(const talvtest::TempFolder& folder, const char* script,
                                       const std::vector<std::string>& outputs, std::vector<std::string> args)
{
    std::vector<std::string> paths;
    for (const std::string& o : outputs)
        paths.push_back(folder.File(o));
    args.insert(args.begin(), paths.begin(), paths.end());
    EXPECT_EQ(talvtest::RunPython(std::string(std::string(MASK_TEST_DIR) + "/") + script, args), 0) << script;
    std::vector<std::string> contents;
    for (const std::string& p : paths)
        contents.push_back(talvtest::Exists(p) ? talvtest::ReadText(p) : std::string());
    return contents;
}

}  // namespace masktest
