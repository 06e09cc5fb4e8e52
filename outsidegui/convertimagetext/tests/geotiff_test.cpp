// The GeoTIFF job as the workbench runs it, with a headless owner: the file
// it writes is checked by gdalinfo and pyproj (projection and corners) and
// against the product read with h5py; failures are reported, not written.
#include "WvConvertImageText/WvProcConvertGeoTiff.h"
#include "WvConvertImageText/WvUIDlgConvertAscii.h"

#include "WvCommonObj/WvUIDataHeader.h"
#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"

#include "TalvTest/GuiTest.h"
#include "TalvTest/OutputCheck.h"
#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <fstream>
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
        job.SetData({.header = headers_.GetHeader(file), .path = path.c_str(), .band = band});
        std::future<void> ended = owner->ended.get_future();
        job.Start();
        EXPECT_EQ(ended.wait_for(std::chrono::seconds(60)), std::future_status::ready);
        return owner;
    }

    WvUIDataHeaderManager headers_;
};

// The conversion dialogs over the same opened files: what OK refuses.
TEST_F(GeoTiffTest, ConversionDialogValidateWantsAFileABandAndAnOutput)
{
    guitest::App();
    CArray<int> none;
    WvUIDlgConvertBinary dialog(&headers_, headers_.GetHeader(0), "", none, 0);
    auto bands = [](std::initializer_list<int> list) {
        CArray<int> out;
        for (int band : list)
            out.Add(band);
        return out;
    };
    const struct {
        int file;
        CArray<int> bands;
        QString output;
        QString message;
    } cases[] = {
        {0, bands({0}), "/tmp/out.bin", ""},
        {1, bands({2, 5}), " out.bin ", ""},
        {-1, bands({0}), "out.bin", "Select a file."},
        {2, bands({0}), "out.bin", "Select a file."},
        {0, bands({}), "out.bin", "Select band."},
        {1, bands({1}), "  ", "Output file is empty."},
        {-1, bands({}), "", "Select a file."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dialog.Validate({c.file, c.bands, c.output}), c.message) << c.file << c.output.toStdString();
}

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

// A level-2A file of a float product and its 8-bit mask, each with fill
// pixels; the header index it was added at.
int AddMixedProduct(WvUIDataHeaderManager& headers, const talvtest::TempFolder& folder)
{
    constexpr int w = 6, h = 4;
    std::vector<float> chl(w * h);
    std::vector<uint8_t> mask(w * h);
    for (int k = 0; k < w * h; ++k) {
        chl[k] = k % 5 == 0 ? -999.0f : 0.5f * static_cast<float>(k);
        mask[k] = k % 7 == 0 ? 255 : static_cast<uint8_t>(k);
    }
    WvDataSetL2 set(1, "");
    const int ids[2] = {WvProductId::L2A_CHL, WvProductId::L2A_MASK};
    void* const buffers[2] = {chl.data(), mask.data()};
    const CTime day(2007, 10, 18, 3, 0, 0);
    const std::string path = folder.File("mixed.he5");
    EXPECT_TRUE(set.CreateBlank(path.c_str(), w, h, SUBTYPE_L2A, 2, ids, buffers, day, day, day));
    EXPECT_TRUE(set.CloseFile());
    return headers.AddHeader(folder.Path().c_str(), "mixed.he5", CString());
}

// GIS tools read the fill as "no data": the file's type, no-data value and
// values, per band, as GDAL reads them.
TEST_F(GeoTiffTest, FillValuesAreNoDataAndAMaskAloneKeepsItsIntegerType)
{
    const int file = AddMixedProduct(headers_, m_folder);
    ASSERT_GE(file, 0);
    struct Case {
        const char* what;
        int band;
        const char* type;
        const char* noData;
    };
    const Case cases[] = {
        {"both images", -1, "Float32", "-999"},
        {"the mask alone", 1, "Byte", "255"},
        {"the product alone", 0, "Float32", "-999"},
    };
    const std::string check = R"(
import sys
import h5py
import numpy as np
from osgeo import gdal
out, tif, product, want_type, want_nodata = sys.argv[1:6]
fields = {}
with h5py.File(product, "r") as f:
    for name, d in f["/HDFEOS/GRIDS/Image Data/Data Fields"].items():
        fields[name] = (d[()].astype(np.float64), float(d.attrs["_FillValue"][()]))
ds = gdal.Open(tif)
problems = []
for k in range(ds.RasterCount):
    band = ds.GetRasterBand(k + 1)
    if gdal.GetDataTypeName(band.DataType) != want_type:
        problems.append("type %s" % gdal.GetDataTypeName(band.DataType))
    if band.GetNoDataValue() != float(want_nodata):
        problems.append("no data %s" % band.GetNoDataValue())
    values, fill = fields[band.GetDescription()]
    want = np.where(values == fill, float(want_nodata), values)
    if not np.array_equal(band.ReadAsArray().astype(np.float64), want):
        problems.append("values of %s" % band.GetDescription())
open(out, "w").write("\n".join(problems))
)";
    for (const Case& c : cases) {
        const std::string tif = Path(std::string("mixed") + std::to_string(c.band + 1) + ".tif");
        ASSERT_EQ(Run(file, tif, c.band)->code, RESULT_FINISHED) << c.what;
        std::string problems;
        EXPECT_EQ(talvtest::RunPythonText(m_folder, check, {tif, Path("mixed.he5"), c.type, c.noData}, &problems), 0);
        EXPECT_EQ(problems, "") << c.what;
    }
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

// On a small disk of its own, filled to leave less room than the file
// takes, page by page up to its size: wherever the write meets the full
// disk (a band, the last directory at the close), the job fails saying so
// and leaves nothing on the disk.
TEST_F(GeoTiffTest, FullDiskAtAnyPointOfTheWriteSaysSo)
{
    const std::string disk = talvtest::SmallDisk();
    if (disk.empty())
        GTEST_SKIP() << "run on a small disk of its own";
    // A grid of many pages, so that the room left ends in every part of the
    // write.
    int rc = -1;
    talvtest::RunProgram({MAKE_SYNTHETIC_L1B, "--out", Path("large"), "--start", "2600", "2700", "--size", "160",
                          "120"},
                         &rc);
    ASSERT_EQ(rc, 0);
    ASSERT_EQ(headers_.AddHeader(Path("large").c_str(), kL1B, CString()), 2);
    const std::string tif = disk + "/scene.tif";
    ASSERT_EQ(Run(2, tif, -1)->code, RESULT_FINISHED);
    const auto size = static_cast<std::uintmax_t>(std::filesystem::file_size(tif));
    std::filesystem::remove(tif);
    constexpr std::uintmax_t kPage = 4096;
    for (std::uintmax_t room = 0; room < size; room += kPage) {
        SCOPED_TRACE(room);
        talvtest::FillDisk(disk);
        const std::string filler = disk + "/filler";
        const std::uintmax_t filled = std::filesystem::file_size(filler);
        std::filesystem::resize_file(filler, filled - std::min(room, filled));
        const std::vector<std::string> before = talvtest::Listing(disk);
        const std::unique_ptr<Owner> owner = Run(2, tif, -1);
        EXPECT_EQ(owner->code, RESULT_FAILED);
        std::string said;
        for (const std::string& e : owner->errors)
            said += e + "\n";
        EXPECT_NE(said.find("No space left on device"), std::string::npos) << said;
        EXPECT_EQ(talvtest::Listing(disk), before);
        std::filesystem::remove(filler);
    }
}

}  // namespace
