// Windows of fields stored in many chunks read back bit for bit, whether
// the chunks are stored raw (read straight from the file) or compressed
// (read by HDF5), and chunks never written read as the fill value; blocks
// of whole raw chunks (written straight) and of parts of chunks (written
// by HDF5) read back by h5dump.
#include "WvDataSet/WvDataSetL2.h"

#include "../src/He5File.h"
#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int kChunkedReadWidth = 24;
constexpr int kChunkedReadHeight = 16;
constexpr int kChl = 18;
constexpr int kMask = 26;

class ChunkedRead : public talvtest::TempFolderTest {
protected:
    ~ChunkedRead() override { dataset::FieldStorage() = m_saved; }

    // A file whose fields are cut into 4 x 6 chunks, laid out by `policy`
    // (kept for the fields defined when first written).
    std::string MakeFile(const char* name, dataset::StoragePolicy policy, int width = kChunkedReadWidth,
                         int height = kChunkedReadHeight)
    {
        dataset::FieldStorage() = policy;
        const std::string path = Path(name);
        WvDataSetL2 set(1, "");
        set.SetFileName(path.c_str());
        int ids[2] = {kChl, kMask};
        EXPECT_TRUE(set.CreateDataSet(4, 2, ids, 100, 200, width, height, nullptr, nullptr, nullptr))
            << set.GetLastError().GetString();
        return path;
    }

    dataset::StoragePolicy m_saved = dataset::FieldStorage();
};

// Floats whose bits a conversion would change, bytes of every value.
std::vector<float> Floats(int n)
{
    std::vector<float> v(static_cast<size_t>(n));
    uint32_t state = 99;
    for (float& f : v) {
        state = state * 1664525u + 1013904223u;
        const uint32_t bits = (state & 7) == 0 ? 0x7FC00001u + (state >> 20) : state;  // NaNs with payloads too
        std::memcpy(&f, &bits, sizeof bits);
    }
    return v;
}

struct Layout {
    const char* name;
    dataset::StoragePolicy policy;
};

// Chunks of one shape stored raw (read straight from the file) and
// compressed (read by HDF5).
std::array<Layout, 2> RawAndDeflated(int chunkRows, int chunkColumns)
{
    return {{{"raw.he5", {chunkRows, chunkColumns, 0, false, 0}},
             {"deflated.he5", {chunkRows, chunkColumns, 1, true, 1}}}};
}

TEST_F(ChunkedRead, WindowsOfRawAndCompressedChunksReadBackBitIdentical)
{
    const auto layouts = RawAndDeflated(4, 6);
    const std::vector<float> chl = Floats(kChunkedReadWidth * kChunkedReadHeight);
    std::vector<uint8_t> mask(chl.size());
    for (size_t k = 0; k < mask.size(); ++k) mask[k] = static_cast<uint8_t>(k * 37 + 11);
    const struct {
        int x, y, width, height;
    } windows[] = {
        {0, 0, kChunkedReadWidth, kChunkedReadHeight},  // every chunk whole
        {0, 4, kChunkedReadWidth, 8},        // whole chunk rows
        {6, 0, 12, kChunkedReadHeight},      // whole chunk columns
        {3, 2, 10, 7},            // parts of chunks on every side
        {5, 3, 2, 2},             // across four chunk corners
        {kChunkedReadWidth - 1, kChunkedReadHeight - 1, 1, 1},
        {1, 9, 4, 1},  // inside one chunk
    };
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.name);
        const std::string path = MakeFile(layout.name, layout.policy);
        {
            WvDataSetL2 set(2, "");
            ASSERT_TRUE(set.OpenDataSet(path.c_str(), 4));
            int start[2] = {0, 0}, edge[2] = {kChunkedReadWidth, kChunkedReadHeight};
            ASSERT_TRUE(set.WriteProduct(kChl, start, edge, const_cast<float*>(chl.data())));
            ASSERT_TRUE(set.WriteProduct(kMask, start, edge, mask.data()));
        }
        WvDataSetL2 set(3, "");
        ASSERT_TRUE(set.OpenDataSet(path.c_str(), 4));
        for (const auto& w : windows) {
            SCOPED_TRACE(testing::Message() << w.x << "," << w.y << " " << w.width << "x" << w.height);
            int start[2] = {w.x, w.y}, edge[2] = {w.width, w.height};
            std::vector<float> floats(static_cast<size_t>(w.width * w.height));
            std::vector<uint8_t> bytes(floats.size());
            ASSERT_EQ(set.ReadProduct(kChl, start, edge, floats.data()), floats.data());
            ASSERT_EQ(set.ReadProduct(kMask, start, edge, bytes.data()), bytes.data());
            for (int r = 0; r < w.height; ++r) {
                const size_t from = static_cast<size_t>((w.y + r) * kChunkedReadWidth + w.x), to = static_cast<size_t>(r * w.width);
                EXPECT_EQ(std::memcmp(&floats[to], &chl[from], w.width * sizeof(float)), 0) << "row " << r;
                EXPECT_EQ(std::memcmp(&bytes[to], &mask[from], w.width), 0) << "row " << r;
            }
        }
    }
}

// A scene-sized block: its fresh pages are faulted in while the disk reads
// ahead, and neither may leave a mark in what is read.
TEST_F(ChunkedRead, ScenesReadBackBitIdentical)
{
    constexpr int W = 1200, H = 1000;
    const std::vector<float> chl = Floats(W * H);
    const auto layouts = RawAndDeflated(128, 160);
    const struct {
        int x, y, width, height;
    } windows[] = {{0, 0, W, H}, {57, 23, 1100, 960}};
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.name);
        const std::string path = MakeFile(layout.name, layout.policy, W, H);
        {
            WvDataSetL2 set(2, "");
            ASSERT_TRUE(set.OpenDataSet(path.c_str(), 4));
            int start[2] = {0, 0}, edge[2] = {W, H};
            ASSERT_TRUE(set.WriteProduct(kChl, start, edge, const_cast<float*>(chl.data())));
        }
        WvDataSetL2 set(3, "");
        ASSERT_TRUE(set.OpenDataSet(path.c_str(), 4));
        for (const auto& w : windows) {
            SCOPED_TRACE(testing::Message() << w.x << "," << w.y << " " << w.width << "x" << w.height);
            int start[2] = {w.x, w.y}, edge[2] = {w.width, w.height};
            ASSERT_GE(static_cast<size_t>(w.width * w.height) * sizeof(float), size_t{4} << 20) << "a scene's block";
            std::vector<float> floats(static_cast<size_t>(w.width * w.height), 1.0f);
            ASSERT_EQ(set.ReadProduct(kChl, start, edge, floats.data()), floats.data());
            int wrong = 0;
            for (int r = 0; r < w.height; ++r) {
                const size_t from = static_cast<size_t>((w.y + r) * W + w.x), to = static_cast<size_t>(r * w.width);
                wrong += std::memcmp(&floats[to], &chl[from], w.width * sizeof(float)) != 0;
            }
            EXPECT_EQ(wrong, 0) << "rows that differ";
        }
    }
}

TEST_F(ChunkedRead, ChunksNeverWrittenReadAsTheFillValue)
{
    const std::string path = MakeFile("part.he5", {4, 6, 0, false, 0});
    const std::vector<float> chl = Floats(6 * 4);
    {
        WvDataSetL2 set(2, "");
        ASSERT_TRUE(set.OpenDataSet(path.c_str(), 4));
        int start[2] = {6, 4}, edge[2] = {6, 4};  // exactly one chunk
        ASSERT_TRUE(set.WriteProduct(kChl, start, edge, const_cast<float*>(chl.data())));
    }
    WvDataSetL2 set(3, "");
    ASSERT_TRUE(set.OpenDataSet(path.c_str(), 4));
    int start[2] = {4, 2}, edge[2] = {10, 8};
    std::vector<float> back(80);
    ASSERT_EQ(set.ReadProduct(kChl, start, edge, back.data()), back.data());
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 10; ++c) {
            const int x = 4 + c, y = 2 + r;
            const float v = back[static_cast<size_t>(r * 10 + c)];
            if (x >= 6 && x < 12 && y >= 4 && y < 8)
                EXPECT_EQ(std::memcmp(&v, &chl[static_cast<size_t>((y - 4) * 6 + x - 6)], sizeof v), 0) << x << "," << y;
            else
                EXPECT_EQ(v, -999.0f) << x << "," << y;
        }
}

TEST_F(ChunkedRead, WholeChunkAndPartialWritesReadBackByH5dump)
{
    const std::string path = MakeFile("written.he5", {4, 6, 0, false, 0});
    std::vector<float> expected = Floats(kChunkedReadWidth * kChunkedReadHeight);
    const struct {
        int x, y, width, height;
    } blocks[] = {
        {0, 0, kChunkedReadWidth, kChunkedReadHeight},  // every chunk, straight
        {6, 4, 12, 8},            // whole chunks inside, straight
        {3, 2, 10, 7},            // parts of chunks, through HDF5
    };
    uint32_t seed = 1;
    for (const auto& b : blocks) {
        SCOPED_TRACE(testing::Message() << b.x << "," << b.y << " " << b.width << "x" << b.height);
        std::vector<float> values(static_cast<size_t>(b.width * b.height));
        for (float& v : values) v = static_cast<float>(seed++) + 0.25f;
        for (int r = 0; r < b.height; ++r)
            std::memcpy(&expected[static_cast<size_t>((b.y + r) * kChunkedReadWidth + b.x)], &values[static_cast<size_t>(r * b.width)],
                        b.width * sizeof(float));
        if (b.width == kChunkedReadWidth) values = expected;  // the first block: values with NaN payloads
        WvDataSetL2 set(2, "");
        ASSERT_TRUE(set.OpenDataSet(path.c_str(), 4));
        int start[2] = {b.x, b.y}, edge[2] = {b.width, b.height};
        ASSERT_TRUE(set.WriteProduct(kChl, start, edge, values.data())) << set.GetLastError().GetString();
    }
    const std::string raw = Path("chl.bin");
    int status = -1;
    talvtest::RunProgram({H5DUMP, "-b", "LE", "-o", raw, "-d", "/HDFEOS/GRIDS/Image Data/Data Fields/CHL Image Pixel Values",
                          path},
                         &status);
    ASSERT_EQ(status, 0);
    const std::string bytes = talvtest::ReadText(raw);
    ASSERT_EQ(bytes.size(), expected.size() * sizeof(float));
    for (int r = 0; r < kChunkedReadHeight; ++r)
        EXPECT_EQ(std::memcmp(bytes.data() + r * kChunkedReadWidth * sizeof(float), &expected[static_cast<size_t>(r * kChunkedReadWidth)],
                              kChunkedReadWidth * sizeof(float)),
                  0)
            << "row " << r;
}

}  // namespace
