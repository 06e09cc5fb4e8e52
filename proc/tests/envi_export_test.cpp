// The ENVI export of real product files, opened again by GDAL's ENVI driver:
// size, band count, data type, band names, georeference and every pixel;
// an image that cannot be read leaves neither file changed.
#include "WvProc/WvProcConvertOtherFormat.h"

#include "Level2Files.h"
#include "ScriptOutput.h"
#include "TalvTest/RecordingOwner.h"
#include "TalvTest/TestSupport.h"

#include "WvDataSet/WvDataSetL1B.h"
#include "WvDataSet/WvDataSetL2.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Width and height differ, so an export that swaps samples and lines cannot pass; 12 x 9 gives 108
// values per image.
constexpr int kEnviExportWidth = 12;
constexpr int kEnviExportHeight = 9;
constexpr int kPixels = kEnviExportWidth * kEnviExportHeight;
const char* const kEnviExportL2A = "ARDE_VEXA_L2A_GA_20110401031640.he5";
const char* const kL1B = "ARDE_VEXA_L1B_GA_20110401031640.he5";

// Each test gets a small level-2 file and a level-1B file, exports from one of them and lets GDAL
// read the result. The vectors filled in SetUp remain the reference for the pixels that come back.
class EnviExport : public talvtest::TempFolderTest {
protected:
    void SetUp() override
    {
        // The images have fills at different spacings (7, 5, 11 and 13), so swapped or shifted
        // bands show up as differences. At k = 14, CHL is fill, TSS is 100 - 14/3 = 95.33 and the
        // mask is 14 % 3 = 2.
        for (int k = 0; k < kPixels; ++k) {
            m_chl.push_back(k % 7 == 0 ? -999.0f : 0.25f * static_cast<float>(k));
            m_tss.push_back(k % 5 == 0 ? -999.0f : 100.0f - static_cast<float>(k) / 3.0f);
            m_mask.push_back(static_cast<uint8_t>(k % 11 == 0 ? 255 : k % 3));
            // Counts above 4000000000 fit in 32 bits only without a sign, and a float, whose steps
            // are 256 wide there, would lose their last digits; either wrong type in the export
            // would change the values.
            m_counts[0].push_back(k % 13 == 0 ? 0u : 4000000000u + static_cast<uint32_t>(k));
            m_counts[1].push_back(static_cast<uint32_t>(k * 1000));
        }
        // Images by index: CHL 0, TSS 1, mask 2.
        ASSERT_EQ(CreateLevel2File(Path(kEnviExportL2A), 4, {18, 20, 26}, kEnviExportWidth, kEnviExportHeight), "");
        WvDataSetL2 l2a(2, "");
        ASSERT_TRUE(l2a.OpenDataSet(Path(kEnviExportL2A).c_str(), 4));
        ASSERT_TRUE(l2a.WriteProduct(18, nullptr, nullptr, m_chl.data()));
        ASSERT_TRUE(l2a.WriteProduct(20, nullptr, nullptr, m_tss.data()));
        ASSERT_TRUE(l2a.WriteProduct(26, nullptr, nullptr, m_mask.data()));

        WvDataSetL1B l1b(1);
        l1b.SetFileName(Path(kL1B).c_str());
        const int bands[8] = {0, 1, 2, 3, 4, 5, 6, 7};
        // Eight bands are created but only products 0 and 1 are given values below, so a test can
        // compare pixels of those two only.
        ASSERT_TRUE(l1b.CreateDataSet(1, 8, bands, 2300, 2900, kEnviExportWidth, kEnviExportHeight, nullptr, nullptr, nullptr))
            << l1b.GetLastError();
        ASSERT_TRUE(l1b.WriteProduct(0, nullptr, nullptr, m_counts[0].data()));
        ASSERT_TRUE(l1b.WriteProduct(1, nullptr, nullptr, m_counts[1].data()));
    }

    // The job's outcome notice.
    Notice Export(int kind, const char* source, std::vector<int> ids, RecordingOwner& owner)
    {
        WvProcConvertOtherFormat job(&owner);
        job.SetData({.kind = kind,
                     .ids = std::move(ids),
                     .sourceFolder = Dir().c_str(),
                     .sourceName = source,
                     .headerPath = Path("out.hdr").c_str(),
                     .dataPath = Path("out.img").c_str()});
        job.Start();
        EXPECT_TRUE(owner.WaitForExit());
        // The outcome is the last notice, so it is read only after the job has exited. The owner
        // belongs to the caller, who can still search the earlier notices.
        return owner.Notices().back();
    }

    // Takes the expected pixels band after band, hands them to the Python reader as raw doubles
    // and returns the keys and values it leaves in gdal.txt. A double holds each float, byte and
    // 32-bit count exactly, so widening adds no rounding.
    std::map<std::string, std::string> ReadWithGdal(const std::vector<double>& expected)
    {
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // the script opens the file.
        std::ofstream(Path("expected.raw"), std::ios::binary)
            .write(reinterpret_cast<const char*>(expected.data()),
                   static_cast<std::streamsize>(expected.size() * sizeof(double)));
        const std::string out = Path("gdal.txt");
        EXPECT_EQ(talvtest::RunPython(ENVI_READER, {out, Path("out.img"), Path("expected.raw")}), 0);
        return ReadKeyValues(out);
    }

    std::vector<float> m_chl, m_tss;
    std::vector<uint8_t> m_mask;
    std::vector<uint32_t> m_counts[2];
};

TEST_F(EnviExport, FloatAndByteImagesOfALevel2FileReadBackInGdal)
{
    RecordingOwner owner;
    ASSERT_EQ(Export(2, kEnviExportL2A, {0, 1, 2}, owner), (Notice{0, 1, "Composite Area: Products Generated"}));
    // The window (2300, 2900) of the grid: its upper-left corner in metres.
    EXPECT_EQ(talvtest::ReadText(Path("out.hdr")),
              "ENVI \n"
              "description = { \n"
              "\tARDE VEXA L2A} \n"
              "samples = 12 \n"
              "lines = 9 \n"
              "bands = 3 \n"
              "header offset = 0 \n"
              "file type = ENVI Standard \n"
              "data type = 4 \n"
              "interleave = bsq \n"
              "sensor type = VEXA \n"
              "byte order = 0 \n"
              "wavelength units = Unknown \n"
              "data ignore value = -999.000000 \n"
              "band names = { \n"
              " CHL Image Pixel Values,\n"
              " TSS Image Pixel Values,\n"
              " Mask Image Pixel Values}\n"
              "map info = {Orthographic, 1.000000, 1.000000, -241750.000000, -28750.000000, 500.000000, "
              "500.000000, WGS-84, units=Meters} \n"
              "projection info = {14, 6370997.000000, 36.000000, 128.199997, 0.0, 0.0, WGS-84, Orthographic, "
              "units=Meters} \n"
              "coordinate system string = {PROJCS[\"Orthographic\",GEOGCS[\"GCS_Sphere\",DATUM[\"D_Sphere\","
              "SPHEROID[\"Sphere\",6370997.0,0.0]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]],"
              "PROJECTION[\"Orthographic\"],PARAMETER[\"False_Easting\",0.0],PARAMETER[\"False_Northing\",0.0],"
              "PARAMETER[\"Longitude_Of_Center\",128.2],PARAMETER[\"Latitude_Of_Center\",36],UNIT[\"Meter\",1.0]]} "
              "\n");
    // The mask band is widened to float; its fill 255 becomes the file's -999.
    std::vector<double> expected(m_chl.begin(), m_chl.end());
    expected.insert(expected.end(), m_tss.begin(), m_tss.end());
    for (const uint8_t m : m_mask)
        expected.push_back(m == 255 ? -999.0 : m);
    auto gdal = ReadWithGdal(expected);
    EXPECT_EQ(gdal["driver"], "ENVI");
    EXPECT_EQ(gdal["size"], "12x9");
    EXPECT_EQ(gdal["bands"], "3");
    EXPECT_EQ(gdal["type"], "Float32");
    EXPECT_EQ(gdal["nodata"], "-999.0");
    EXPECT_EQ(gdal["names"], "CHL Image Pixel Values|TSS Image Pixel Values|Mask Image Pixel Values");
    // The left edge is -241750 / 500 = -483.5, so 483.5 pixels west of the projection centre, and
    // the top edge -28750 / 500 = -57.5, so 57.5 pixels south of it. The pixel height is negative
    // because rows run southwards.
    EXPECT_EQ(gdal["geotransform"], "-241750,500,0,-28750,0,-500");
    // PROJ's "sphere" is the grid's sphere of radius 6370997 m.
    EXPECT_EQ(gdal["proj4"], "+proj=ortho +lat_0=36 +lon_0=128.2 +x_0=0 +y_0=0 +ellps=sphere +units=m +no_defs");
    EXPECT_EQ(gdal["values_equal"], "1");
}

// With no float image beside it the mask is not widened: it keeps data type 1 and its own fill
// 255, where the three images together give type 4 and -999.
TEST_F(EnviExport, TheByteImageAloneIsExportedAsBytes)
{
    RecordingOwner owner;
    ASSERT_EQ(Export(2, kEnviExportL2A, {2}, owner).code, 1);
    // The line break before and the space after the number make this match a whole line, so a type
    // such as 12 is not taken for 1.
    EXPECT_NE(talvtest::ReadText(Path("out.hdr")).find("\ndata type = 1 \n"), std::string::npos);
    auto gdal = ReadWithGdal(std::vector<double>(m_mask.begin(), m_mask.end()));
    EXPECT_EQ(gdal["bands"], "1");
    EXPECT_EQ(gdal["type"], "Byte");
    EXPECT_EQ(gdal["nodata"], "255.0");
    EXPECT_EQ(gdal["values_equal"], "1");
}

TEST_F(EnviExport, Level1BCountsAreExportedAsUnsigned32Bit)
{
    RecordingOwner owner;
    // The ids are given as 1, 0 on purpose: bands must come out in the order asked for, not in
    // file order, hence counts[1] first in the expected values and Band 2 first in the names.
    ASSERT_EQ(Export(1, kL1B, {1, 0}, owner).code, 1);
    std::vector<double> expected(m_counts[1].begin(), m_counts[1].end());
    expected.insert(expected.end(), m_counts[0].begin(), m_counts[0].end());
    auto gdal = ReadWithGdal(expected);
    EXPECT_EQ(gdal["type"], "UInt32");
    EXPECT_EQ(gdal["bands"], "2");
    EXPECT_EQ(gdal["names"], "Band 2 Image Pixel Values|Band 1 Image Pixel Values");
    EXPECT_EQ(gdal["values_equal"], "1");
}

// A header whose band count disagrees with its data file would be a broken
// pair: an unreadable image fails the export and both files stay as they were.
TEST_F(EnviExport, AnUnreadableImageFailsAndLeavesBothFilesAlone)
{
    // The first case fails part way: image 0 exists, but image 7 does not, as the file holds
    // three. The other two fail at opening the source.
    const struct {
        const char* what;
        int kind;
        const char* source;
        std::vector<int> ids;
        std::string error;
    } cases[] = {
        {"no such image", 2, kEnviExportL2A, {0, 7}, "Composite Area: Failed to Load Image"},
        {"no such file", 2, "missing.he5", {0}, "Composite Area: fail source file open"},
        {"level-1B read as level-2", 2, kL1B, {0}, "Composite Area: fail source file open"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew for each case, so that a file truncated or replaced by the failed export is
        // noticed below.
        talvtest::WriteText(Path("out.hdr"), "old header");
        talvtest::WriteText(Path("out.img"), "old data");
        RecordingOwner owner;
        EXPECT_EQ(Export(c.kind, c.source, c.ids, owner), (Notice{0, -1, "Composite Area: None Products Generated"}));
        bool reported = false;
        // Error reports come with wParam 1, the outcome with 0. Position 0 asks only that the
        // message begins with the expected text, so details may follow it.
        for (const Notice& n : owner.Notices())
            reported = reported || (n.wParam == 1 && n.message.find(c.error) == 0);
        EXPECT_TRUE(reported) << ::testing::PrintToString(owner.Notices());
        EXPECT_EQ(talvtest::ReadText(Path("out.hdr")), "old header");
        EXPECT_EQ(talvtest::ReadText(Path("out.img")), "old data");
    }
    RecordingOwner owner;
    // An empty list of images must fail too, not count as a successful export of nothing.
    EXPECT_EQ(Export(2, kEnviExportL2A, {}, owner).code, -1);
}

}  // namespace
