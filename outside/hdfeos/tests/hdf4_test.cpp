#include "WvHdfEos/WvHdf4.h"

#include <mfhdf.h>

#undef FAIL
#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {


// HDF4's failure code; its own macro name is taken by GoogleTest.
constexpr int32 kFail = -1;

class Hdf4Read : public talvtest::TempFolderTest {
protected:
    void SetUp() override { WriteFile(); }

    // A 4 x 6 float grid with value 10*row + column, written by the HDF4
    // library itself, and the file attributes a PAR file carries.
    void WriteFile()
    {
        const int32 sd = SDstart(m_path.c_str(), DFACC_CREATE);
        ASSERT_NE(sd, kFail);
        int32 dims[2] = {4, 6};
        const int32 sds = SDcreate(sd, "l3m_data", DFNT_FLOAT32, 2, dims);
        ASSERT_NE(sds, kFail);
        std::vector<float> values(24);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 6; ++c) values[r * 6 + c] = 10.0f * r + c;
        int32 start[2] = {0, 0};
        ASSERT_NE(SDwritedata(sds, start, nullptr, dims, values.data()), kFail);
        SDendaccess(sds);
        int16 year = 2020;
        ASSERT_NE(SDsetattr(sd, "Start Year", DFNT_INT16, 1, &year), kFail);
        int32 millisec = 43200000;
        ASSERT_NE(SDsetattr(sd, "Start Millisec", DFNT_INT32, 1, &millisec), kFail);
        SDend(sd);
    }

    const std::string m_path = Path("par.hdf");
};

TEST_F(Hdf4Read, WholeDataSetAndBlock)
{
    std::vector<float> all(24, -1.0f);
    ASSERT_TRUE(WvHdf4::ReadImage(m_path.c_str(), "l3m_data", nullptr, nullptr, all.data(),
                                  all.size() * sizeof(float)))
        << WvHdf4::GetLastError().GetString();
    EXPECT_EQ(all[0], 0.0f);
    EXPECT_EQ(all[23], 35.0f);

    long start[2] = {1, 2};
    long edge[2] = {2, 3};
    std::vector<float> block(6, -1.0f);
    ASSERT_TRUE(WvHdf4::ReadImage(m_path.c_str(), "l3m_data", start, edge, block.data(),
                                  block.size() * sizeof(float)));
    EXPECT_EQ(block, (std::vector<float>{12, 13, 14, 22, 23, 24}));
}

TEST_F(Hdf4Read, ShapeBeforeReading)
{
    int rank = 0, type = 0;
    long dims[2] = {};
    ASSERT_TRUE(WvHdf4::ReadImageInfo(m_path.c_str(), "l3m_data", 2, rank, dims, type));
    EXPECT_EQ(rank, 2);
    EXPECT_EQ(dims[0], 4);
    EXPECT_EQ(dims[1], 6);
    EXPECT_EQ(type, DFNT_FLOAT32);
    EXPECT_FALSE(WvHdf4::ReadImageInfo(m_path.c_str(), "l3m_data", 1, rank, dims, type));
    EXPECT_FALSE(WvHdf4::ReadImageInfo(m_path.c_str(), "other", 2, rank, dims, type));
    EXPECT_NE(WvHdf4::GetLastError().Find("other"), -1);
}

TEST_F(Hdf4Read, AttributesIntoTheCallersVariable)
{
    int16_t year = 0;
    ASSERT_TRUE(WvHdf4::ReadAttr(m_path.c_str(), "Start Year", &year, sizeof year));
    EXPECT_EQ(year, 2020);
    int32_t millisec = 0;
    ASSERT_TRUE(WvHdf4::ReadAttr(m_path.c_str(), "Start Millisec", &millisec, sizeof millisec));
    EXPECT_EQ(millisec, 43200000);
}

TEST_F(Hdf4Read, RefusalsLeaveTheBufferAlone)
{
    std::vector<float> small(23, -1.0f);
    // A data set larger than the caller's buffer is never read into it.
    EXPECT_FALSE(WvHdf4::ReadImage(m_path.c_str(), "l3m_data", nullptr, nullptr, small.data(),
                                   small.size() * sizeof(float)));
    EXPECT_NE(WvHdf4::GetLastError().Find("buffer"), -1);
    EXPECT_EQ(small[0], -1.0f);

    long start[2] = {3, 0};
    long edge[2] = {2, 1};
    EXPECT_FALSE(WvHdf4::ReadImage(m_path.c_str(), "l3m_data", start, edge, small.data(),
                                   small.size() * sizeof(float)));
    long negative[2] = {-1, 0};
    EXPECT_FALSE(WvHdf4::ReadImage(m_path.c_str(), "l3m_data", negative, edge, small.data(),
                                   small.size() * sizeof(float)));
    EXPECT_FALSE(WvHdf4::ReadImage(m_path.c_str(), "no_such", nullptr, nullptr, small.data(),
                                   small.size() * sizeof(float)));

    int8_t tooSmall = 0;
    EXPECT_FALSE(WvHdf4::ReadAttr(m_path.c_str(), "Start Year", &tooSmall, sizeof tooSmall));
    EXPECT_FALSE(WvHdf4::ReadAttr(m_path.c_str(), "End Year", &tooSmall, sizeof tooSmall));
}

TEST_F(Hdf4Read, DamagedFilesGiveErrors)
{
    std::vector<char> bytes;
    {
        std::ifstream in(m_path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string truncated = Path("truncated.hdf");
    std::ofstream(truncated, std::ios::binary).write(bytes.data(), bytes.size() / 2);
    const std::string garbage = Path("garbage.hdf");
    {
        std::ofstream out(garbage, std::ios::binary);
        for (int i = 0; i < 4096; ++i) out.put(static_cast<char>((i * 7919) & 0xFF));
    }
    std::vector<float> all(24);
    int16_t year = 0;
    for (const auto& path : {truncated, garbage, Path("missing.hdf")}) {
        EXPECT_FALSE(WvHdf4::ReadImage(path.c_str(), "l3m_data", nullptr, nullptr, all.data(),
                                       all.size() * sizeof(float)))
            << path;
        EXPECT_FALSE(WvHdf4::GetLastError().IsEmpty());
        EXPECT_FALSE(WvHdf4::ReadAttr(path.c_str(), "Start Year", &year, sizeof year)) << path;
    }
}

}  // namespace
