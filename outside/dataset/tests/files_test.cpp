// Files of every kind: creation, what opening reads back, names and times,
// header groups and provenance, and what h5dump sees.
#include "WvDataSet/WvDataSetL1B.h"
#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvDataSetUtil.h"

#include "../src/ProductCatalog.h"
#include "TalvTest/TestSupport.h"
#include "TalvTest/TestSupport.h"
#include "TalvTest/TestSupport.h"

#include <WvUtil/WvProcTime.h>
#include <platform/atomicfile.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <vector>

#include <sys/stat.h>

namespace {

// What a kind should come back as: its class (1 for level-1B, 2 for the others) and the product id
// of its mask. No mask is -1, since 0 is a real product id and is the mask of kind 10.
struct KindCase {
    int kind;
    int setType;
    int maskId;
};

const KindCase kKinds[] = {{1, 1, -1}, {2, 1, -1}, {3, 1, -1}, {12, 2, 1}, {4, 2, 26},  {5, 2, 40},  {6, 2, 8},   {7, 2, 11},
                           {8, 2, 24}, {9, 2, 3},  {10, 2, 0},  {11, 2, -1}, {13, 2, -1}, {15, 2, -1},
                           {16, 2, -1}};

// Gives both classes through their common base, so one test body can run over all the kinds in the
// table.
std::unique_ptr<WvDataSet> NewSet(int setType, int mode)
{
    if (setType == DATASET_L1B) return std::make_unique<WvDataSetL1B>(mode);
    return std::make_unique<WvDataSetL2>(mode, "");
}

// The ids keep the catalogue's order. Tests that create a file from them rely on it, as the
// position of an id becomes the index of its image.
std::vector<int> AllIds(int kind)
{
    std::vector<int> ids;
    for (const auto& p : dataset::KindProducts(kind)) ids.push_back(p.id);
    return ids;
}

// Most tests here write a file with one set, let that set close or go out of scope, and check the
// file with a second one. What is read therefore comes from disk and not from the writer's memory.
class FileLayout : public talvtest::TempFolderTest {
protected:
    // A level-1B file over a window of the grid.
    std::string MakeL1B(const char* name = "ARDE_VEXA_L1B_GA_20071018050000.he5")
    {
        const std::string path = Path(name);
        WvDataSetL1B set(1);
        set.SetFileName(path.c_str());
        const auto ids = AllIds(1);
        // The 40 x 30 window starts at column 1000, row 2000, numbers that later tests expect to
        // find again. No values are written, so the fields hold their fill values.
        EXPECT_TRUE(set.CreateDataSet(1, static_cast<int>(ids.size()), ids.data(), 1000, 2000, 40, 30,
                                      nullptr, nullptr, nullptr))
            << set.GetLastError().GetString();
        return path;
    }
};

// A file without a kind of the system is said to be none; a kind that
// cannot be read as a number says why.
TEST_F(FileLayout, AKindThatCannotBeReadSaysWhy)
{
    // The first two cases, no kind and a kind the system lacks, share one message. The third holds
    // text where a number belongs and must name the attribute.
    const struct {
        const char* change;
        const char* reason;
    } cases[] = {
        {"del a['DataSetTypeSub']", "Not a VEXA L1B/L2/L3 product file (unknown data-set type)."},
        {"a['DataSetTypeSub'] = numpy.int32(999)", "Not a VEXA L1B/L2/L3 product file (unknown data-set type)."},
        {"a['DataSetTypeSub'] = numpy.bytes_(b'one')", "Attribute DataSetTypeSub does not hold 1 numbers"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        const std::string path = MakeL1B();
        int status = -1;
        // h5py edits the attribute from outside the library under test. The change is pasted in as
        // the last line of the with block, hence the four spaces before it, and the path arrives
        // as sys.argv[1].
        const std::string said = talvtest::RunProgram(
            {"/usr/bin/python3", "-c",
             std::string("import sys, h5py, numpy\n"
                         "with h5py.File(sys.argv[1], 'r+') as f:\n"
                         "    a = f['HDFEOS/ADDITIONAL/FILE_ATTRIBUTES'].attrs\n"
                         "    ") + c.change + "\n",
             path},
            &status);
        ASSERT_EQ(status, 0) << said;
        CString error;
        EXPECT_EQ(WvDataSetUtil::ReadDataSetType(path.c_str(), error), 0);
        EXPECT_EQ(std::string(error.GetString()), c.reason);
        // The next case creates its file under the same name and should start from nothing.
        std::filesystem::remove(path);
    }
}

TEST_F(FileLayout, EveryKindIsCreatedAndReadBack)
{
    for (const KindCase& k : kKinds) {
        SCOPED_TRACE("kind " + std::to_string(k.kind));
        const std::string path = Path("kind" + std::to_string(k.kind) + ".he5");
        const auto ids = AllIds(k.kind);
        ASSERT_FALSE(ids.empty());
        {
            // The block ends the writer's life before the file is read.
            auto set = NewSet(k.setType, 1);
            set->SetFileName(path.c_str());
            ASSERT_TRUE(set->CreateDataSet(k.kind, static_cast<int>(ids.size()), ids.data(), 1000, 2000,
                                           40, 30, nullptr, nullptr, nullptr))
                << set->GetLastError().GetString();
        }
        // These two read the type from the path alone, without an open data set.
        EXPECT_EQ(WvDataSetUtil::ReadDataSetType(path.c_str()), k.setType);
        EXPECT_EQ(WvDataSetUtil::ReadDataSetTypeSub(path.c_str()), k.kind);

        auto set = NewSet(k.setType, 3);
        ASSERT_TRUE(set->OpenDataSet(path.c_str(), k.kind)) << set->GetLastError().GetString();
        EXPECT_EQ(set->GetDataSetTypeSub(), k.kind);
        EXPECT_EQ(set->GetDataSetType(), k.setType);
        EXPECT_EQ(set->GetXDim(), 40);
        EXPECT_EQ(set->GetYDim(), 30);
        EXPECT_EQ(set->GetTotalDim(), 1200);
        EXPECT_EQ(set->GetStartX(), 1000);
        EXPECT_EQ(set->GetStartY(), 2000);
        EXPECT_EQ(set->GetGridName(), CString("Image Data"));
        ASSERT_EQ(set->GetImageCount(), static_cast<int>(ids.size()));
        // Image i is the i-th id passed at creation, and the lookups must agree in both
        // directions.
        for (int i = 0; i < set->GetImageCount(); ++i) {
            dataset::ProductInfo p;
            ASSERT_TRUE(dataset::FindProduct(k.kind, ids[i], p));
            EXPECT_EQ(set->GetProductIndex(i), ids[i]);
            EXPECT_EQ(set->GetImageIndex(ids[i]), i);
            EXPECT_EQ(set->GetImageName(i), CString(p.name));
            EXPECT_EQ(set->GetImageDataType(i), p.dataType);
            EXPECT_EQ(set->GetProductDataType(ids[i]), p.dataType);
            // The default fill follows from the data type: -999 for type 10, 255 for type 5, 0 for
            // the rest. All three are exact as floats, so they can be compared with EXPECT_EQ.
            const float fill = p.dataType == 10 ? -999.0f : p.dataType == 5 ? 255.0f : 0.0f;
            EXPECT_EQ(set->GetImageFillValue(i), fill);
            EXPECT_EQ(set->GetProductFillValueF(ids[i]), fill);
        }
        // The table gives the mask as a product id, while GetMaskIndex gives its position among
        // the images.
        EXPECT_EQ(set->GetMaskIndex(), k.maskId < 0 ? -1 : set->GetImageIndex(k.maskId));
        CArray<int, const int&> all;
        EXPECT_EQ(set->GetAllProductIndex(all), static_cast<int>(ids.size()));
    }
}

TEST_F(FileLayout, FillValuesByTypeAndChosenOnes)
{
    const std::string path = Path("fills.he5");
    const int ids[] = {0, 18, 26};
    // Matched to the ids by position: product 0 gets -1, 18 gets 1.0e30 and 26 gets 0, in place of
    // the defaults of their types.
    const double fills[] = {-1.0, 1.0e30, 0.0};
    {
        WvDataSetL2 set(1, "");
        set.SetFileName(path.c_str());
        ASSERT_TRUE(set.CreateDataSet(4, 3, ids, 0, 0, 8, 8, nullptr, fills, nullptr));
    }
    WvDataSetL2 set(3, "");
    ASSERT_TRUE(set.OpenDataSet(path.c_str(), 4));
    EXPECT_EQ(set.GetProductFillValueF(0), -1.0f);
    EXPECT_EQ(set.GetProductFillValueF(18), 1.0e30f);
    EXPECT_EQ(set.GetProductFillValueC(26), 0);
    // With null start and edge the whole window is read, and with a null buffer the set returns
    // its own pointer, which the test does not free.
    const float* chl = static_cast<float*>(set.ReadProduct(18, nullptr, nullptr, nullptr));
    ASSERT_NE(chl, nullptr);
    EXPECT_EQ(chl[63], 1.0e30f);  // never written: the fill value
}

// A file built in place goes into its caller's temporary itself: the same
// file (inode), no temporary of the set's own beside it, and the caller's
// commit puts a complete file in place.
TEST_F(FileLayout, CreatedInPlaceFillsTheCallersTemporary)
{
    const std::string target = Path("in_place/SST_20200701000000.he5");
    // A folder of its own, so that the count of its entries below sees nothing but this file.
    std::filesystem::create_directory(Path("in_place"));
    platform::StagedFile staged(target);
    ASSERT_EQ(staged.Error(), 0);
    struct stat before {};
    // The inode is noted before the set writes. A set that wrote elsewhere and renamed over the
    // temporary would leave a different one.
    ASSERT_EQ(fstat(staged.Descriptor(), &before), 0);
    {
        WvDataSetL2 set(1, "");
        // Has to be set before CreateBlank, which is the call that makes the file.
        set.SetCreateInPlace(true);
        const int ids[] = {18};
        std::vector<float> values(64, 2.5f);
        // One buffer for each id, in the same order.
        void* const buffers[] = {values.data()};
        const CTime time(2020, 7, 1, 0, 0, 0);
        // The set is closed as part of the same check, so the file is complete before the caller
        // commits it.
        ASSERT_TRUE(set.CreateBlank(staged.TempPath().c_str(), 8, 8, 4, 1, ids, buffers, time, time, time) &&
                    set.CloseFile())
            << set.GetLastError().GetString();
    }
    struct stat after {};
    ASSERT_EQ(stat(staged.TempPath().c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    // The one entry is the temporary: the target does not exist until Commit, and a second entry
    // would be a temporary of the set's own.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Path("in_place")), {}), 1);
    ASSERT_EQ(staged.Commit(), 0);
    WvDataSetL2 set(3, "");
    ASSERT_TRUE(set.OpenDataSet(target.c_str(), 4));
    const float* read = static_cast<float*>(set.ReadProduct(18, nullptr, nullptr, nullptr));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read[63], 2.5f);
}

TEST_F(FileLayout, OpeningChecksClassAndKind)
{
    const std::string path = Path("l2a.he5");
    const int ids[] = {18, 26};
    {
        WvDataSetL2 set(1, "");
        set.SetFileName(path.c_str());
        ASSERT_TRUE(set.CreateDataSet(4, 2, ids, 0, 0, 10, 10, nullptr, nullptr, nullptr));
    }
    WvDataSetL1B l1b(3);
    // Kind 0 asks for no particular kind, so this refusal is about the class alone.
    EXPECT_FALSE(l1b.OpenDataSet(path.c_str(), 0));
    EXPECT_NE(l1b.GetLastError().Find("level-1B"), -1);

    WvDataSetL2 l2(3, "");
    EXPECT_FALSE(l2.OpenDataSet(path.c_str(), 8));
    EXPECT_NE(l2.GetLastError().Find("kind 4, not 8"), -1);
    // The same object opens the file after its failed attempt. The next lines check the reverse: a
    // failed open after a good one leaves the set not OK.
    EXPECT_TRUE(l2.OpenDataSet(path.c_str(), 0));
    EXPECT_FALSE(l2.OpenDataSet(Path("missing.he5").c_str(), 4));
    EXPECT_FALSE(l2.IsOK());
    EXPECT_FALSE(l2.GetLastError().IsEmpty());

    // A kind the class does not make, or a window beyond the grid.
    WvDataSetL2 bad(1, "");
    bad.SetFileName(Path("bad.he5").c_str());
    EXPECT_FALSE(bad.CreateDataSet(1, 2, ids, 0, 0, 10, 10, nullptr, nullptr, nullptr));
    // Ten columns from 5560 on would run past the edge of the grid, though the start itself lies
    // inside.
    EXPECT_FALSE(bad.CreateDataSet(4, 2, ids, 5560, 0, 10, 10, nullptr, nullptr, nullptr));
    const int unknown[] = {99};
    EXPECT_FALSE(bad.CreateDataSet(4, 1, unknown, 0, 0, 10, 10, nullptr, nullptr, nullptr));
    // Creation must refuse before it leaves anything on disk.
    EXPECT_FALSE(std::filesystem::exists(Path("bad.he5")));
}

TEST_F(FileLayout, NamesTimesAndAreas)
{
    const CTime t(2007, 10, 18, 5, 0, 0);
    EXPECT_EQ(WvDataSet::MakeTALVFileName(4, 0, t), CString("ARDE_VEXA_L2A_GA_20071018050000.he5"));
    EXPECT_EQ(WvDataSet::MakeTALVFileName(8, 3, t), CString("ARDE_VEXA_L2P_GA3_20071018050000.he5"));
    // Kind 15 is a daily grid, so its name has neither prefix nor area.
    EXPECT_EQ(WvDataSet::MakeTALVFileName(15, 0, t), CString("SST_20071018050000.he5"));
    EXPECT_EQ(WvDataSet::MakeTALVFileName(10, 0, CTime(2000, 1, 1, 0, 0, 0)),
              CString("ARDE_VEXA_L2AUX_GA_20000101000000.he5"));

    MakeL1B();
    WvDataSetL1B l1b(3);
    ASSERT_TRUE(l1b.OpenDataSet(Dir().c_str(), "ARDE_VEXA_L1B_GA_20071018050000.he5", 1));
    // Changed in memory only, since this set was opened for reading. The text can reach the new
    // files only by being copied from the source set.
    std::strcpy(l1b.GetHeaderFile()->description, "synthetic observation");

    const int ids[] = {18, 26};
    WvDataSetL2 l2a(1, "");
    // This form builds the file name from the folder, time, area and kind, and takes the window
    // from the source set; the read below finds its 1000 and 40 again.
    ASSERT_TRUE(l2a.CreateDataSet(Dir().c_str(), t, 3, 4, 2, ids, &l1b, 1, nullptr))
        << l2a.GetLastError().GetString();
    EXPECT_TRUE(std::filesystem::exists(Path("ARDE_VEXA_L2A_GA3_20071018050000.he5")));
    l2a.CloseFile();

    WvDataSetL2 read(3, "");
    // Finds the file by the same four parts that named it.
    ASSERT_TRUE(read.OpenDataSet(Dir().c_str(), t, 3, 4)) << read.GetLastError().GetString();
    EXPECT_EQ(read.GetAreaIndex(), 3);
    EXPECT_EQ(read.GetFileNameTime(), t);
    EXPECT_EQ(read.GetFileNameTimeString(), CString("20071018050000"));
    EXPECT_EQ(read.GetStartX(), 1000);
    EXPECT_EQ(read.GetXDim(), 40);
    EXPECT_STREQ(read.GetHeaderFile()->description, "synthetic observation");
    EXPECT_EQ(WvDataSetUtil::GetFileTokenName(read.GetFileName()),
              CString("ARDE_VEXA_L2A_GA3_20071018050000.he5"));

    // The level-2 window form: names and fills of the caller, the source's description.
    CStringArray names;
    names.Add("Band Math Image Pixel Values");
    const double fill = -1.0;
    WvDataSetL2 math(1, "");
    math.SetFileName(Path("math.he5").c_str());
    // The count is 1, so only the first id, 18, is used, and it takes its name and fill value from
    // the caller instead of the catalogue.
    ASSERT_TRUE(math.CreateDataSet(4, 1, ids, 1000, 2000, 40, 30, &l1b, 1, &fill, &names))
        << math.GetLastError().GetString();
    math.CloseFile();
    ASSERT_TRUE(math.OpenDataSet(Path("math.he5").c_str(), 4));
    EXPECT_EQ(math.GetImageName(0), CString("Band Math Image Pixel Values"));
    EXPECT_EQ(math.GetImageFillValue(0), -1.0f);
    EXPECT_STREQ(math.GetHeaderFile()->description, "synthetic observation");
}

TEST_F(FileLayout, HeaderGroupsAndProvenanceAreStored)
{
    const std::string path = MakeL1B();
    {
        WvDataSetL1B set(2);
        ASSERT_TRUE(set.OpenDataSet(path.c_str(), 1));
        // Points into the set's own header, so the copies below change memory until WriteFileAttr
        // stores them.
        WvSGroupScene* scene = set.GetHeaderScene();
        std::strcpy(scene->title, "ARDE VEXA test scene");
        std::strcpy(scene->scanStartTime, "2007-10-18 04:59:30");
        std::strcpy(scene->scanCenterTime, "2007-10-18 05:00:00");
        std::strcpy(scene->scanEndTime, "2007-10-18 05:00:30");
        std::strcpy(set.GetHeaderFile()->description, "a description");
        ASSERT_TRUE(set.WriteFileAttr(1)) << set.GetLastError().GetString();

        CStringArray inputs;
        inputs.Add("ARDE_VEXA_L1A_GA_20071018050000.hdr");
        WvProcTime time(1);
        time.SetStartTime(talvtest::Utc(2007, 10, 18, 6, 0, 0));
        time.SetEndTime(talvtest::Utc(2007, 10, 18, 6, 5, 0));
        ASSERT_TRUE(set.WriteInputFileName(inputs));
        ASSERT_TRUE(set.WriteProcessingModeAndAlg("interactive", "CHL=OC4"));
        ASSERT_TRUE(set.WriteProcessingTime(time));
    }
    WvDataSetL1B set(3);
    ASSERT_TRUE(set.OpenDataSet(path.c_str(), 1));
    EXPECT_STREQ(set.GetHeaderScene()->title, "ARDE VEXA test scene");
    EXPECT_STREQ(set.GetHeaderFile()->description, "a description");
    EXPECT_EQ(set.GetHeaderFile()->startX, 1000);
    EXPECT_EQ(set.GetHeaderScene()->width, 40);
    EXPECT_FLOAT_EQ(set.GetHeaderScene()->pixelSizeX, 500.0f);
    EXPECT_STREQ(set.GetHeaderMapProj()->projectionName, "Orthographic");
    // The scan time comes from the scanStartTime text, read as UTC.
    EXPECT_EQ(set.GetScanTime(), talvtest::Utc(2007, 10, 18, 4, 59, 30));
    EXPECT_EQ(set.GetScanCenterTime(), talvtest::Utc(2007, 10, 18, 5, 0, 0));
    // The scene centre is the window's centre on the grid.
    float lon = 0, lat = 0;
    // The middle of 40 x 30 pixels is (19.5, 14.5), so pixel (19, 14) lies half a pixel away in
    // each direction. With 500 m pixels that falls within the tolerance of 0.01 degrees.
    ASSERT_TRUE(set.GetPixel2LLDeg(19, 14, lon, lat));
    EXPECT_NEAR(set.GetHeaderScene()->centreLongitude, lon, 0.01);
    EXPECT_NEAR(set.GetHeaderScene()->centreLatitude, lat, 0.01);

    // The provenance is checked in the attribute dump of h5dump, outside the classes that wrote
    // it.
    const std::string dump = talvtest::RunProgram({H5DUMP, "-A", path});
    EXPECT_NE(dump.find("ARDE_VEXA_L1A_GA_20071018050000.hdr"), std::string::npos);
    EXPECT_NE(dump.find("CHL=OC4"), std::string::npos);
    EXPECT_NE(dump.find("2007-10-18 06:05:00"), std::string::npos);
}

TEST(TimeTexts, ConvertTimeReadsUtc)
{
    CTime t;
    const CTime expected = talvtest::Utc(2007, 10, 18, 5, 0, 0);
    // The date may be split by dashes, slashes or dots, and the time may follow a space, a T or a
    // dash, with or without a mark for UTC.
    for (const char* text : {"2007-10-18 05:00:00", "2007-10-18T05:00:00Z", "2007/10/18 05:00:00",
                             "2007.10.18-05:00:00", "2007-10-18 05:00:00 UTC"}) {
        ASSERT_TRUE(WvDataSet::ConvertTime(text, &t)) << text;
        EXPECT_EQ(t, expected) << text;
    }
    // Month 13 and hour 25 must be refused and not carried over into the next year or day. Text
    // after a full time is refused as well.
    for (const char* text : {"", "garbage", "2007-13-01 00:00:00", "2007-10-18 25:00:00",
                             "2007-10-18 05:00:00 and more"})
        EXPECT_FALSE(WvDataSet::ConvertTime(text, &t)) << text;
}

TEST(TimeTexts, DegreesToDegreesMinutesSeconds)
{
    int d = 0, m = 0;
    float s = 0;
    // As a float 128.2 is slightly less, about 128.199997. Cutting it off would give 11 minutes
    // and 59.99 seconds, so the expected 12 and 0 need rounding.
    WvDataSet::ConvDeg2Dms(128.2f, &d, &m, &s);
    EXPECT_EQ(d, 128);
    EXPECT_EQ(m, 12);
    EXPECT_NEAR(s, 0.0f, 0.01f);
    // 0.5125 degrees is 30.75 minutes, so 30 minutes and 45 seconds. The sign stays on the degrees
    // alone.
    WvDataSet::ConvDeg2Dms(-36.5125f, &d, &m, &s);
    EXPECT_EQ(d, -36);
    EXPECT_EQ(m, 30);
    EXPECT_NEAR(s, 45.0f, 0.01f);
}

TEST_F(FileLayout, H5dumpShowsTheGridAndFields)
{
    const std::string path = Path("ARDE_VEXA_L2A_GA_20071018050000.he5");
    const auto ids = AllIds(4);
    {
        WvDataSetL2 set(1, "");
        set.SetFileName(path.c_str());
        ASSERT_TRUE(set.CreateDataSet(4, static_cast<int>(ids.size()), ids.data(), 0, 0, 30, 20,
                                      nullptr, nullptr, nullptr));
    }
    int status = -1;
    // -H prints the structure without the values, which is enough to find the grid and its fields.
    const std::string header = talvtest::RunProgram({H5DUMP, "-H", path}, &status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(header.find("GROUP \"Image Data\""), std::string::npos);
    for (const char* field : {"CHL Image Pixel Values", "Mask Image Pixel Values",
                              "Band 8 NLW Image Pixel Values", "LAND EVI Image Pixel Values"})
        EXPECT_NE(header.find(std::string("DATASET \"") + field + "\""), std::string::npos) << field;

    // The HDF-EOS structure text has to describe the same grid as the HDF5 objects, since HDF-EOS
    // readers take the projection and the window from it.
    const std::string meta = talvtest::RunProgram({H5DUMP, "-d", "/HDFEOS INFORMATION/StructMetadata.0", path});
    EXPECT_NE(meta.find("GridName=\"Image Data\""), std::string::npos);
    EXPECT_NE(meta.find("Projection=HE5_GCTP_ORTHO"), std::string::npos);
    EXPECT_NE(meta.find("XDim=30"), std::string::npos);
    // In metres on the projection. The window starts at column 0, row 0, so this is the corner of
    // the whole grid, while XDim above is the window's own width.
    EXPECT_NE(meta.find("UpperLeftPointMtrs=(-1391750.000000,1421250.000000)"), std::string::npos);
    EXPECT_NE(meta.find("DataFieldName=\"CHL Image Pixel Values\""), std::string::npos);
}

}  // namespace
