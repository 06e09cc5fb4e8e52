/*
 * Tests reading HDF4 files through WvHdf4 and, at the end, through the editor model WvHdfBase. The
 * fixture writes a small file with the HDF4 library before each test, so what is read back is
 * compared with values that did not pass through the code under test. Tests that need another
 * layout, such as chunks, an external element or damaged bytes, write further files beside it.
 * Reads return true or false, and after a failure GetLastError holds the reason. A writer has to
 * close its file with SDend before a reader opens it.
 */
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

// GoogleTest builds a new fixture for each test, so a test may change the file at m_path, as the
// editor test does, without affecting the others.
class Hdf4Read : public talvtest::TempFolderTest {
protected:
    // An ASSERT inside WriteFile only leaves WriteFile, but GoogleTest skips the test body when
    // SetUp has recorded a fatal failure, so no test runs on a half-written file.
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
        // The null stride means every element in turn, and dims serves as the edge because the
        // whole set is written at once.
        ASSERT_NE(SDwritedata(sds, start, nullptr, dims, values.data()), kFail);
        // The data set is released before the file; SDend then closes the file and brings what is
        // still in memory to disk.
        SDendaccess(sds);
        int16 year = 2020;
        ASSERT_NE(SDsetattr(sd, "Start Year", DFNT_INT16, 1, &year), kFail);
        // Noon as milliseconds of the day, 12 * 3600 * 1000, which needs 32 bits; the year is
        // stored in 16, so the two attributes differ in size.
        int32 millisec = 43200000;
        ASSERT_NE(SDsetattr(sd, "Start Millisec", DFNT_INT32, 1, &millisec), kFail);
        SDend(sd);
    }

    // Initialised during construction, before SetUp runs, because WriteFile already needs the
    // name.
    const std::string m_path = Path("par.hdf");
};

TEST_F(Hdf4Read, WholeDataSetAndBlock)
{
    std::vector<float> all(24, -1.0f);
    // Null start and edge ask for the whole data set. The size is given in bytes, not in elements.
    ASSERT_TRUE(WvHdf4::ReadImage(m_path.c_str(), "l3m_data", nullptr, nullptr, all.data(),
                                  all.size() * sizeof(float)))
        << WvHdf4::GetLastError().GetString();
    EXPECT_EQ(all[0], 0.0f);
    EXPECT_EQ(all[23], 35.0f);

    // Row first, then column: rows 1 and 2, columns 2 to 4. The block arrives packed, without gaps
    // for the columns left out, so 22 follows 14 directly.
    long start[2] = {1, 2};
    long edge[2] = {2, 3};
    std::vector<float> block(6, -1.0f);
    ASSERT_TRUE(WvHdf4::ReadImage(m_path.c_str(), "l3m_data", start, edge, block.data(),
                                  block.size() * sizeof(float)));
    EXPECT_EQ(block, (std::vector<float>{12, 13, 14, 22, 23, 24}));
}

// Blocks of a data set too wide for one band of whole rows, stored whole
// (read in bands of rows), in chunks and compressed: each value is where
// its row and column say, across the bands' seams.
TEST_F(Hdf4Read, BlocksOfEveryStorageAcrossBandsOfRows)
{
    constexpr int32 kRows = 1000, kColumns = 3000;  // 12 kB rows, 4 MB bands of 349 rows
    // Each element has its own value, so a shifted row or column shows up. The largest, 2999999,
    // is below 2^24 and therefore exact in a float.
    const auto value = [](long r, long c) { return static_cast<float>(r * kColumns + c); };
    enum class Storage { kWhole, kChunked, kDeflated };
    for (const Storage storage : {Storage::kWhole, Storage::kChunked, Storage::kDeflated}) {
        SCOPED_TRACE(static_cast<int>(storage));
        const std::string path = Path("wide" + std::to_string(static_cast<int>(storage)) + ".hdf");
        const int32 sd = SDstart(path.c_str(), DFACC_CREATE);
        ASSERT_NE(sd, kFail);
        int32 dims[2] = {kRows, kColumns};
        const int32 sds = SDcreate(sd, "l3m_data", DFNT_FLOAT32, 2, dims);
        ASSERT_NE(sds, kFail);
        if (storage == Storage::kChunked) {
            HDF_CHUNK_DEF chunks{};
            // Chunks of 100 by 300 divide the set evenly into 10 by 10, and the blocks below start
            // and end inside chunks as well as on their borders.
            chunks.chunk_lengths[0] = 100;
            chunks.chunk_lengths[1] = 300;
            ASSERT_NE(SDsetchunk(sds, chunks, HDF_CHUNK), kFail);
        } else if (storage == Storage::kDeflated) {
            comp_info info{};
            // Compression, like chunking, has to be chosen before the first SDwritedata, as it
            // decides how the data are laid out.
            info.deflate.level = 1;
            ASSERT_NE(SDsetcompress(sds, COMP_CODE_DEFLATE, &info), kFail);
        }
        std::vector<float> values(static_cast<size_t>(kRows) * kColumns);
        for (long r = 0; r < kRows; ++r)
            for (long c = 0; c < kColumns; ++c) values[r * kColumns + c] = value(r, c);
        int32 origin[2] = {0, 0};
        ASSERT_NE(SDwritedata(sds, origin, nullptr, dims, values.data()), kFail);
        SDendaccess(sds);
        SDend(sd);

        // In turn: one column through all rows; rows 340 to 739, more than one band of 349 holds;
        // the last column without the first row; and three rows from 698 = 2 * 349 that stop one
        // column short of full width.
        const struct {
            long start[2], edge[2];
        } blocks[] = {{{0, 0}, {kRows, 1}}, {{340, 1234}, {400, 567}}, {{1, 2999}, {999, 1}}, {{698, 0}, {3, 2999}}};
        for (const auto& b : blocks) {
            long start[2] = {b.start[0], b.start[1]}, edge[2] = {b.edge[0], b.edge[1]};
            std::vector<float> block(static_cast<size_t>(edge[0] * edge[1]), -1.0f);
            ASSERT_TRUE(WvHdf4::ReadImage(path.c_str(), "l3m_data", start, edge, block.data(),
                                          block.size() * sizeof(float)))
                << WvHdf4::GetLastError().GetString();
            // Mismatches are counted and checked once per block, since the second block alone has
            // 400 * 567 = 226800 values that could each print a failure.
            size_t wrong = 0;
            for (long r = 0; r < edge[0]; ++r)
                for (long c = 0; c < edge[1]; ++c)
                    wrong += block[r * edge[1] + c] != value(start[0] + r, start[1] + c);
            EXPECT_EQ(wrong, 0u) << start[0] << "," << start[1];
        }
    }
}

TEST_F(Hdf4Read, ShapeBeforeReading)
{
    int rank = 0, type = 0;
    long dims[2] = {};
    // The 2 matches the length of dims. With 1, further down, the same data set of rank 2 is
    // refused.
    ASSERT_TRUE(WvHdf4::ReadImageInfo(m_path.c_str(), "l3m_data", 2, rank, dims, type));
    EXPECT_EQ(rank, 2);
    EXPECT_EQ(dims[0], 4);
    EXPECT_EQ(dims[1], 6);
    EXPECT_EQ(type, DFNT_FLOAT32);
    EXPECT_FALSE(WvHdf4::ReadImageInfo(m_path.c_str(), "l3m_data", 1, rank, dims, type));
    EXPECT_FALSE(WvHdf4::ReadImageInfo(m_path.c_str(), "other", 2, rank, dims, type));
    // Find gives -1 when the text is absent, so this requires the message to name the data set
    // that was asked for.
    EXPECT_NE(WvHdf4::GetLastError().Find("other"), -1);
}

TEST_F(Hdf4Read, AttributesIntoTheCallersVariable)
{
    int16_t year = 0;
    // The size passed is that of the caller's variable, 2 bytes here and 4 below, matching the
    // stored int16 and int32.
    ASSERT_TRUE(WvHdf4::ReadAttr(m_path.c_str(), "Start Year", &year, sizeof year));
    EXPECT_EQ(year, 2020);
    int32_t millisec = 0;
    ASSERT_TRUE(WvHdf4::ReadAttr(m_path.c_str(), "Start Millisec", &millisec, sizeof millisec));
    EXPECT_EQ(millisec, 43200000);
}

TEST_F(Hdf4Read, RefusalsLeaveTheBufferAlone)
{
    // One float short: 23 * 4 = 92 bytes against the 96 that the 4 x 6 grid needs.
    std::vector<float> small(23, -1.0f);
    // A data set larger than the caller's buffer is never read into it.
    EXPECT_FALSE(WvHdf4::ReadImage(m_path.c_str(), "l3m_data", nullptr, nullptr, small.data(),
                                   small.size() * sizeof(float)));
    EXPECT_NE(WvHdf4::GetLastError().Find("buffer"), -1);
    EXPECT_EQ(small[0], -1.0f);

    // Rows 3 and 4 are asked for, but the last row is 3. The two values would fit the buffer, so
    // its size cannot be the reason for the refusal.
    long start[2] = {3, 0};
    long edge[2] = {2, 1};
    EXPECT_FALSE(WvHdf4::ReadImage(m_path.c_str(), "l3m_data", start, edge, small.data(),
                                   small.size() * sizeof(float)));
    long negative[2] = {-1, 0};
    EXPECT_FALSE(WvHdf4::ReadImage(m_path.c_str(), "l3m_data", negative, edge, small.data(),
                                   small.size() * sizeof(float)));
    EXPECT_FALSE(WvHdf4::ReadImage(m_path.c_str(), "no_such", nullptr, nullptr, small.data(),
                                   small.size() * sizeof(float)));

    // One byte cannot hold the stored 16-bit year. The second call fails for another reason, as
    // the file has no attribute of that name.
    int8_t tooSmall = 0;
    EXPECT_FALSE(WvHdf4::ReadAttr(m_path.c_str(), "Start Year", &tooSmall, sizeof tooSmall));
    EXPECT_FALSE(WvHdf4::ReadAttr(m_path.c_str(), "End Year", &tooSmall, sizeof tooSmall));
}

// HDF4 reads an external element by the name written in the file: such a
// data set is refused, its values (the other file's bytes) never read.
TEST_F(Hdf4Read, ADataSetKeptInAnotherFileIsRefused)
{
    const std::string path = Path("external.hdf");
    const int32 sd = SDstart(path.c_str(), DFACC_CREATE);
    ASSERT_NE(sd, kFail);
    int32 dims[2] = {4, 6};
    const int32 sds = SDcreate(sd, "l3m_data", DFNT_FLOAT32, 2, dims);
    // Set before the write, so that the values go to other.dat, from offset 0, and external.hdf
    // keeps only the reference to it.
    ASSERT_NE(SDsetexternalfile(sds, Path("other.dat").c_str(), 0), kFail);
    std::vector<float> values(24, 4321.0f);
    int32 start[2] = {0, 0};
    ASSERT_NE(SDwritedata(sds, start, nullptr, dims, values.data()), kFail);
    SDendaccess(sds);
    SDend(sd);
    // Filled with -1 so that a 4321 read from the other file would show in the last check.
    std::vector<float> all(24, -1.0f);
    EXPECT_FALSE(WvHdf4::ReadImage(path.c_str(), "l3m_data", nullptr, nullptr, all.data(), all.size() * sizeof(float)));
    EXPECT_STREQ(WvHdf4::GetLastError().GetString(),
                 ("The data set l3m_data of " + path + " reads its data from another file").c_str());
    EXPECT_EQ(all[0], -1.0f);
}

TEST_F(Hdf4Read, DamagedFilesGiveErrors)
{
    std::vector<char> bytes;
    {
        std::ifstream in(m_path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string truncated = Path("truncated.hdf");
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is read below.
    std::ofstream(truncated, std::ios::binary).write(bytes.data(), bytes.size() / 2);
    const std::string garbage = Path("garbage.hdf");
    {
        std::ofstream out(garbage, std::ios::binary);
        // The multiplier is odd, so the low byte runs through all 256 values before repeating. The
        // file starts with 00 EF, not with HDF4's signature 0E 03.
        for (int i = 0; i < 4096; ++i) out.put(static_cast<char>((i * 7919) & 0xFF));
    }
    std::vector<float> all(24);
    int16_t year = 0;
    for (const auto& path : {truncated, garbage, Path("missing.hdf")}) {
        EXPECT_FALSE(WvHdf4::ReadImage(path.c_str(), "l3m_data", nullptr, nullptr, all.data(),
                                       all.size() * sizeof(float)))
            << path;
        // Must come before ReadAttr, whose own failure could otherwise supply the message.
        EXPECT_FALSE(WvHdf4::GetLastError().IsEmpty());
        EXPECT_FALSE(WvHdf4::ReadAttr(path.c_str(), "Start Year", &year, sizeof year)) << path;
    }
}

}  // namespace

#include "WvHdfEos/WvHdfBase.h"
#include "WvHdfEos/WvHdfData.h"

namespace {

// The product file editor opens HDF4 files as one grid of data sets, read
// only: values come block by block, saving is refused.
TEST_F(Hdf4Read, TheEditorShowsHdf4DataSetsReadOnly)
{
    {
        // A one-dimensional data set is listed but cannot be shown.
        const int32 sd = SDstart(m_path.c_str(), DFACC_WRITE);
        ASSERT_NE(sd, kFail);
        int32 dims[1] = {3};
        const int32 sds = SDcreate(sd, "line", DFNT_INT16, 1, dims);
        ASSERT_NE(sds, kFail);
        const int16 values[3] = {1, 2, 3};
        int32 start[1] = {0};
        // SDwritedata takes a pointer to non-const data, hence the cast; the array is only read.
        ASSERT_NE(SDwritedata(sds, start, nullptr, dims, const_cast<int16*>(values)), kFail);
        SDendaccess(sds);
        SDend(sd);
    }
    ASSERT_EQ(WvHdfBase::ReadVEXADataType(m_path.c_str()), WvHdfBase::kHdf4);
    WvHdfBase model(WvHdfBase::kHdf4);
    ASSERT_TRUE(model.OnOpenHdf(m_path.c_str(), 0)) << WvHdf4::GetLastError().GetString();
    WvHdfItem* root = model.FindHdfItem(3, WvHdfItem::kRankFile);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->GetChildren().size(), 1u);
    const WvHdfItem* grid = root->GetChildren()[0].get();
    // The children keep the order in which the data sets were created: l3m_data from the fixture
    // first, then line.
    ASSERT_EQ(grid->GetChildren().size(), 2u);
    EXPECT_EQ(std::string(grid->GetChildren()[1]->GetDisplayName().GetString()), "line");
    EXPECT_FALSE(grid->GetChildren()[1]->IsEnableOpen());

    WvHdfItem* image = model.FindGrid(0);
    ASSERT_EQ(std::string(image->GetDisplayName().GetString()), "l3m_data");
    ASSERT_TRUE(image->IsEnableOpen());
    ASSERT_TRUE(image->ReadData(m_path.c_str(), 1, CPoint(0, 0), CSize(0, 0)));
    WvHdfData* data = image->GetData();
    // A size of 0 by 0 in ReadData stands for the full extent. CSize has the width first, so
    // HDF4's dims of {4, 6} appear as (6, 4).
    ASSERT_EQ(data->GetDataDim(), CSize(6, 4));
    // ReadData has fetched no values yet; they are read when GetDataDouble asks for them below.
    EXPECT_EQ(data->BytesRead(), 0u);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 6; ++column)
            EXPECT_EQ(data->GetDataDouble(static_cast<size_t>(row * 6 + column)), 10.0 * row + column);
    // Column first, then row: 10 * 3 + 5 = 35. The index used in the loop above runs along the
    // rows instead.
    EXPECT_EQ(std::string(data->GetData(5, 3).GetString()), "35");
    EXPECT_TRUE(model.ReadEveryItem());

    std::vector<WvPropertyParam> properties;
    ASSERT_TRUE(image->ReadData(m_path.c_str(), 0, CPoint(0, 0), CSize(0, 0)));
    image->GetProperty(properties);
    ASSERT_EQ(properties.size(), 2u);
    EXPECT_EQ(std::string(properties[0].value.GetString()), "6 x 4");
    EXPECT_EQ(std::string(properties[1].value.GetString()), "float32");

    // Edits stay in memory; the file is never written.
    std::vector<std::string> reported;
    // The callback holds a reference to the local vector, so it has to be taken off again with
    // nullptr before the test ends.
    WvHdfEos_Init([&](const CString& text) { reported.emplace_back(text.GetString()); });
    ASSERT_TRUE(data->SetData(0, 0, "7"));
    EXPECT_FALSE(image->WriteData(m_path.c_str()));
    WvHdfEos_Init(nullptr);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_NE(reported[0].find("read only"), std::string::npos);
    // Read afresh from disk, past the model: the first value is still 0, not the 7 set in memory.
    std::vector<float> all(24);
    ASSERT_TRUE(WvHdf4::ReadImage(m_path.c_str(), "l3m_data", nullptr, nullptr, all.data(), all.size() * 4));
    EXPECT_EQ(all[0], 0.0f);

    // A damaged HDF4 file opens no tree and says why.
    talvtest::WriteText(Path("damaged.hdf"), std::string("\x0e\x03\x13\x01", 4) + "rest");
    // The signature 0E 03 13 01 is enough for the file to be recognised as HDF4; the failure comes
    // only when OnOpenHdf needs what should follow it.
    WvHdfBase damaged(WvHdfBase::ReadVEXADataType(Path("damaged.hdf").c_str()));
    EXPECT_EQ(damaged.GetKind(), WvHdfBase::kHdf4);
    EXPECT_FALSE(damaged.OnOpenHdf(Path("damaged.hdf").c_str(), 0));
}

}  // namespace
