// The GeoTIFF job as the workbench runs it, with a headless owner: the file
// it writes is checked by gdalinfo and pyproj (projection and corners) and
// against the product read with h5py; failures are reported, not written.
#include "WvConvertImageText/WvProcConvertGeoTiff.h"

#include "WvCommonObj/WvUIDataHeader.h"

#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <set>
#include <vector>

namespace {

const char* const kL1B = "ARDE_VEXA_L1B_GA_20071018030000.he5";

// Records what the job tells its owner; the end arrives last.
class Owner : public WvWorkStatOwner {
public:
    LRESULT OnWorkStat(WPARAM wParam, LPARAM lParam) override
    {
        auto* job = reinterpret_cast<WvProcConvertGeoTiff*>(lParam);
        if (wParam == WORK_STAT_PROGRESS)
            progress.push_back(job->GetProgress());
        else if (wParam == WORK_STAT_ERROR)
            errors.push_back(job->GetErrorMessage().GetString());
        else if (wParam == WORK_STAT_EXIT) {
            code = job->GetErrorCode();
            ended.set_value();
        }
        return 0;
    }
    std::vector<float> progress;
    std::vector<std::string> errors;
    int code = 0;
    std::promise<void> ended;
};

class GeoTiffTest : public talvtest::TempFolderTest {
protected:
    void SetUp() override
    {
        int rc = -1;
        talvtest::RunProgram({MAKE_SYNTHETIC_GRIDS, "--out", Dir().string(), "--size", "16", "12"}, &rc);
        ASSERT_EQ(rc, 0);
        ASSERT_EQ(headers_.AddHeader(Dir().c_str(), "SST_20071018.he5", CString()), 0);
        talvtest::RunProgram({MAKE_SYNTHETIC_L1B, "--out", Path("l1b"), "--start", "2600", "2700", "--size", "16",
                              "12"},
                             &rc);
        ASSERT_EQ(rc, 0);
        ASSERT_EQ(headers_.AddHeader(Path("l1b").c_str(), kL1B, CString()), 1);
    }

    // Runs the job to its end; the owner's record.
    std::unique_ptr<Owner> Run(int file, const std::string& path, int band)
    {
        auto owner = std::make_unique<Owner>();
        WvProcConvertGeoTiff job(owner.get());
        job.SetData(headers_.GetHeader(file), path.c_str(), band);
        std::future<void> ended = owner->ended.get_future();
        job.Start();
        EXPECT_EQ(ended.wait_for(std::chrono::seconds(60)), std::future_status::ready);
        return owner;
    }

    WvUIDataHeaderManager headers_;
};

TEST_F(GeoTiffTest, GdalinfoShowsTheGridsProjectionAndTheWindowsCorners)
{
    const std::string tif = Path("sst.tif");
    std::unique_ptr<Owner> owner = Run(0, tif, -1);
    EXPECT_EQ(owner->code, RESULT_FINISHED);
    EXPECT_TRUE(owner->errors.empty());
    ASSERT_FALSE(owner->progress.empty());
    EXPECT_EQ(owner->progress.back(), 100.0f);

    std::string problems;
    EXPECT_EQ(talvtest::RunPythonText(m_folder, talvtest::ReadText(GEOTIFF_CHECK),
                                      {tif, Path("SST_20071018.he5"), "0", "0"}, &problems),
              0);
    EXPECT_EQ(problems, "");
    // Nothing of the staging is left beside the file.
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Dir()))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"SST_20071018.he5", "PAR_20071018.he5", "sst.tif", "oracle.py",
                                            "oracle.out", "l1b"}));
}

// A window inside the grid, eight bands with their names.
TEST_F(GeoTiffTest, AWindowKeepsItsPlaceInTheGrid)
{
    const std::string tif = Path("l1b.tif");
    EXPECT_EQ(Run(1, tif, -1)->code, RESULT_FINISHED);
    std::string problems;
    EXPECT_EQ(talvtest::RunPythonText(m_folder, talvtest::ReadText(GEOTIFF_CHECK),
                                      {tif, Path("l1b/" + std::string(kL1B)), "2600", "2700"}, &problems),
              0);
    EXPECT_EQ(problems, "");
}

// A failure ends with the job failed and its reason; no file appears.
TEST_F(GeoTiffTest, FailuresAreReportedAndWriteNothing)
{
    struct Case {
        const char* what;
        std::string path;
        int band;
    };
    std::filesystem::create_directory(Path("taken.tif"));
    const Case cases[] = {
        {"image the file lacks", Path("none.tif"), 5},
        {"a folder in the file's place", Path("taken.tif"), -1},
        {"missing folder", Path("gone/sst.tif"), -1},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Owner> owner = Run(0, c.path, c.band);
        EXPECT_EQ(owner->code, RESULT_FAILED) << c.what;
        EXPECT_FALSE(owner->errors.empty()) << c.what;
        EXPECT_FALSE(std::filesystem::is_regular_file(c.path)) << c.what;
    }
}

}  // namespace
