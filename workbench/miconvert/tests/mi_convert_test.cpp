// The MI projection converter: a synthetic MI file made with h5py (two
// channels of different sizes) converted onto the system grid; sampled
// cells checked against PROJ's orthographic and geostationary projections
// in Python, the unprojected copy against the input; hostile sizes and a
// copy that cannot be put in place.
#include "TALVMIConvert/MIConvert.h"

#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"

#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

namespace {

using namespace miconvert;

constexpr int kMaskX = 2600, kMaskY = 1500, kMaskW = 400, kMaskH = 300;

class MIConvertTest : public talvtest::TempFolderTest {
protected:
    void SetUp() override
    {
        ASSERT_EQ(talvtest::RunPython(MAKE_MI, {Path("mi.h5"), "normal"}), 0);
        std::filesystem::create_directories(Path("aux"));
        WriteMask();
    }

    // The auxiliary file over a window, its mask a pattern of the four
    // combinations of the cloud and land bits (the oracle knows it).
    void WriteMask()
    {
        WvDataSetL2 aux(WvDataSet::kModeCreate, "");
        aux.SetFileName((Path("aux") + "/" + WvDataSet::MakeTALVFileName(10, 0, CTime(2000, 1, 1, 0, 0, 0)).str()).c_str());
        const int ids[] = {WvProductId::L2AUX_LANDMASK};
        ASSERT_TRUE(aux.CreateDataSet(SUBTYPE_L2AUX, 1, ids, kMaskX, kMaskY, kMaskW, kMaskH, nullptr, nullptr,
                                      nullptr));
        std::vector<uint8_t> bits(kMaskW * kMaskH);
        for (int y = 0; y < kMaskH; ++y)
            for (int x = 0; x < kMaskW; ++x)
                bits[y * kMaskW + x] = static_cast<uint8_t>((x / 7 + y / 5) % 4);
        int start[2] = {0, 0}, edge[2] = {kMaskW, kMaskH};
        ASSERT_TRUE(aux.WriteProduct(WvProductId::L2AUX_LANDMASK, start, edge, bits.data()));
        ASSERT_TRUE(aux.CloseFile());
    }

    MIConvertRequest Request()
    {
        MIConvertRequest request;
        std::string error;
        EXPECT_TRUE(ReadMIFile(Path("mi.h5"), request, error)) << error;
        request.gridPath = Path("out.he5");
        request.auxFolder = Path("aux");
        return request;
    }
};

TEST_F(MIConvertTest, ReadsTheProjectionAndEveryChannelWithItsOwnSize)
{
    const MIConvertRequest r = Request();
    EXPECT_EQ(r.columnFactor, 2046625);
    EXPECT_EQ(r.lineFactor, 2046625);  // the record's is negative
    EXPECT_EQ(r.columnOffset, 275);
    EXPECT_EQ(r.lineOffset, 275);
    EXPECT_FLOAT_EQ(r.subLongitude, 128.2f);
    EXPECT_FLOAT_EQ(r.polarRadius, 6356.584f);
    EXPECT_FLOAT_EQ(r.equatorRadius, 6378.169f);
    ASSERT_EQ(r.datasets.size(), 2u);
    EXPECT_EQ(r.datasets[0].name, "IR1");
    EXPECT_EQ(r.datasets[0].columns, 550);
    EXPECT_EQ(r.datasets[1].name, "VIS");
    EXPECT_EQ(r.datasets[1].rows, 275);
    EXPECT_EQ(r.datasets[1].attribute, "1.0|-1|7");
}

TEST_F(MIConvertTest, ChannelsLandWhereProjSaysAndTheCopyKeepsThem)
{
    std::string message;
    ASSERT_EQ(MIConvert(Request(), message), 1) << message;
    EXPECT_EQ(message, "Generate success.\n - out file=" + Path("out.he5") + "\n - original file=" +
                           Path("out.he5_original.he5"));
    ASSERT_EQ(talvtest::RunPython(MI_CHECK, {Path("report.txt"), Path("mi.h5"), Path("out.he5"),
                                             Path("out.he5_original.he5"), std::to_string(kMaskX),
                                             std::to_string(kMaskY), std::to_string(kMaskW),
                                             std::to_string(kMaskH)}),
              0);
    EXPECT_EQ(talvtest::ReadText(Path("report.txt")), "ok\n");
    // h5dump reads both as HDF-EOS5 grids.
    EXPECT_NE(talvtest::Shell("h5dump -H '" + Path("out.he5") + "' | grep -c 'DATASET \"VIS\"'"), "0");
}

TEST_F(MIConvertTest, AFailedCopyIsReportedNotSuccess)
{
    // A folder where the copy should go: it cannot take the copy's name.
    std::filesystem::create_directories(Path("out.he5_original.he5"));
    std::string message;
    EXPECT_EQ(MIConvert(Request(), message), 0);
    EXPECT_EQ(message.find("Generate success."), std::string::npos) << message;
    EXPECT_NE(message.find("original"), std::string::npos) << message;
    EXPECT_TRUE(std::filesystem::is_directory(Path("out.he5_original.he5")));
}

TEST_F(MIConvertTest, RefusalsLeaveNoOutput)
{
    struct Case {
        const char* what;
        void (*spoil)(MIConvertRequest&);
        const char* message;
    };
    const Case cases[] = {
        {"no auxiliary file", [](MIConvertRequest& r) { r.auxFolder += "/none"; }, "Failed to Open DataSet L2AUX"},
        {"unreadable attribute", [](MIConvertRequest& r) { r.datasets[1].attribute = "scale"; },
         "MI file is invalid."},
        {"size unlike the file's", [](MIConvertRequest& r) { r.datasets[1].rows = 200; }, "changed"},
        {"the MI file as output", [](MIConvertRequest& r) { r.gridPath = r.miPath; },
         "The output file is one of the input files"},
    };
    for (const Case& c : cases) {
        MIConvertRequest request = Request();
        c.spoil(request);
        std::string message;
        EXPECT_EQ(MIConvert(request, message), 0) << c.what;
        EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
        EXPECT_FALSE(talvtest::Exists(Path("out.he5"))) << c.what;
        EXPECT_FALSE(talvtest::Exists(Path("out.he5_original.he5"))) << c.what;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir()), {}), 2) << c.what;  // mi.h5, aux
    }
}

TEST_F(MIConvertTest, AHostileSizeIsRefusedBeforeAnyAllocation)
{
    ASSERT_EQ(talvtest::RunPython(MAKE_MI, {Path("hostile.h5"), "hostile"}), 0);
    // 100000 x 100000 floats would be 40 GB: under a 1 GB address-space
    // limit an allocation of it would fail in the child.
    const pid_t child = talvtest::ForkChild([&] {
        const rlimit limit{rlim_t{1} << 30, rlim_t{1} << 30};
        setrlimit(RLIMIT_AS, &limit);
        MIConvertRequest request;
        std::string error;
        return !ReadMIFile(Path("hostile.h5"), request, error) && request.datasets.empty() &&
               error.find("out of bounds") != std::string::npos;
    });
    EXPECT_EQ(talvtest::WaitChild(child), 0);
}

TEST_F(MIConvertTest, AStallingHeapIsRefusedNotWaitedOn)
{
    // h5dump itself never ends on this file: the child gets an alarm so
    // that a stall fails the test instead of hanging it.
    ASSERT_EQ(talvtest::RunPython(MAKE_MI, {Path("stalling.h5"), "stalling"}), 0);
    const pid_t child = talvtest::ForkChild([&] {
        alarm(30);
        MIConvertRequest request;
        std::string error;
        return !ReadMIFile(Path("stalling.h5"), request, error) && request.datasets.empty() &&
               error.find("Cannot open the MI file") != std::string::npos;
    });
    EXPECT_EQ(talvtest::WaitChild(child), 0);
}

}  // namespace
