// Products written in rows while they are computed: the same files and
// pictures as whole writes (h5diff, byte for byte), whatever rows are ready
// when, and failures that leave no file behind.
#include "ProductFolderTest.h"

#include <algorithm>
#include <filesystem>
#include <thread>
#include <vector>

namespace {
namespace streamed {

namespace fs = std::filesystem;

// Two rows of chunks (500 rows each) and a width that ends in part of one.
constexpr int kStreamWidth = 700;
constexpr int kStreamHeight = 1000;
constexpr int kChl = 18;
using producttest::Bytes;
using producttest::kTitle;

class StreamedWrites : public producttest::ProductFolderTest {
protected:
    StreamedWrites() : ProductFolderTest(kStreamWidth, kStreamHeight) {}
    std::vector<float> Values(float scale) const { return ProductFolderTest::Values(scale, 7, 89); }
    std::vector<std::string> Names(const std::string& sub) const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(Dir() / sub))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Rows handed out from the caller's plane.
    static WvDataSet::StreamRows FromPlane(const std::vector<float>& plane)
    {
        return [&plane](int row, int, float*) { return plane.data() + static_cast<size_t>(row) * kStreamWidth; };
    }
    // Rows computed into the writer's scratch: the plane tripled.
    static WvDataSet::StreamRows Tripled(const std::vector<float>& plane)
    {
        return [&plane](int row, int count, float* scratch) {
            const size_t first = static_cast<size_t>(row) * kStreamWidth;
            std::transform(plane.begin() + first, plane.begin() + first + static_cast<size_t>(count) * kStreamWidth,
                           scratch, [](float v) { return v * 3.0f; });
            return static_cast<const float*>(scratch);
        };
    }
};

TEST_F(StreamedWrites, MatchTheWholeWritesAndTheirPictures)
{
    const std::string direct = MakeFile("direct"), streamed = MakeFile("streamed");
    const std::vector<float> values = Values(10.0f);
    std::vector<float> tripled(values);
    std::transform(tripled.begin(), tripled.end(), tripled.begin(), [](float v) { return v * 3.0f; });
    std::vector<unsigned char> mask(values.size());
    for (size_t k = 0; k < mask.size(); ++k) mask[k] = k % 13 == 0 ? 2 : 0;
    int start[2] = {0, 0}, edge[2] = {kStreamWidth, kStreamHeight};
    {
        WvDataSetL2 set(2, "");
        ASSERT_TRUE(set.OpenDataSet(direct.c_str(), 4));
        ASSERT_TRUE(set.WriteProductFile(kChl, start, edge, const_cast<float*>(values.data()), ""));
        ASSERT_TRUE(set.ExportImage(kChl, "JPG", 0, const_cast<float*>(values.data()), start, edge, mask.data(), ""));
        ASSERT_TRUE(set.WriteProductFile(kChl, start, edge, tripled.data(), "OC2"));
    }
    {
        WvDataSetL2 set(2, "");
        ASSERT_TRUE(set.OpenDataSet(streamed.c_str(), 4));
        std::vector<std::shared_ptr<WvDataSet::ProductStream>> streams = {
            set.OpenProductStream(kChl, start, edge, "", FromPlane(values), "L2A_CHL", 0),
            set.OpenProductStream(kChl, start, edge, "OC2", Tripled(values), "L2A_CHL", 1)};
        ASSERT_NE(streams[0], nullptr) << set.GetLastError().GetString();
        ASSERT_NE(streams[1], nullptr);
        // Rows ready in steps that do not meet the chunks' rows.
        for (int rows = 130; rows < kStreamHeight; rows += 130)
            ASSERT_TRUE(WvDataSet::QueueStreamRows(streams, rows));
        const WvDataSet::QueuedPicture picture{"JPG", 0, mask.data()};
        ASSERT_TRUE(set.CloseProductStream(streams[0], values.data(), &picture));
        ASSERT_TRUE(set.CloseProductStream(streams[1], nullptr, nullptr));
        EXPECT_TRUE(WvDataSet::FinishQueuedWrites().empty());
    }
    for (const std::string tail : {".he5", "_OC2.he5"}) {
        int status = -1;
        const std::string text =
            talvtest::RunProgram({"h5diff", "-r", Own("direct", tail), Own("streamed", tail)}, &status);
        EXPECT_EQ(status, 0) << tail << ": " << text;
    }
    const std::string jpg = Bytes(Own("streamed", ".jpg"));
    EXPECT_FALSE(jpg.empty());
    EXPECT_EQ(jpg, Bytes(Own("direct", ".jpg")));
    // Nothing but the products: no temporary left.
    EXPECT_EQ(Names("streamed"), Names("direct"));
}

// A file stored already takes the streamed values in place, as a whole
// write into it does.
TEST_F(StreamedWrites, AFileStoredAlreadyTakesTheRows)
{
    const std::string path = MakeFile("out");
    const std::vector<float> old = Values(1.0f), values = Values(4.0f);
    WvDataSetL2 set(2, "");
    ASSERT_TRUE(set.OpenDataSet(path.c_str(), 4));
    ASSERT_TRUE(set.WriteProductFile(kChl, nullptr, nullptr, const_cast<float*>(old.data()), ""));
    std::thread([&] {
        auto stream = set.OpenProductStream(kChl, nullptr, nullptr, "", FromPlane(values), "L2A_CHL", 0);
        ASSERT_NE(stream, nullptr);
        EXPECT_TRUE(WvDataSet::QueueStreamRows({stream}, 600));
        EXPECT_TRUE(set.CloseProductStream(stream, nullptr, nullptr));
        EXPECT_TRUE(WvDataSet::FinishQueuedWrites().empty());
    }).join();
    std::vector<float> back(values.size());
    ASSERT_EQ(set.ReadProductFile(kChl, nullptr, nullptr, back.data(), 0), back.data());
    EXPECT_EQ(back, values);
}

// A product's own file stored for another window is refused, by a whole
// write and by a stream alike, and left as it was.
TEST_F(StreamedWrites, AFileOfAnotherWindowIsRefused)
{
    const std::string path = MakeFile("out");
    const std::vector<float> values = Values(2.0f);
    {
        WvDataSetL2 set(2, "");
        ASSERT_TRUE(set.OpenDataSet(path.c_str(), 4));
        ASSERT_TRUE(set.WriteProductFile(kChl, nullptr, nullptr, const_cast<float*>(values.data()), ""));
    }
    const std::string stored = Bytes(Own("out", ".he5"));
    {
        // The same file made anew one column further east.
        WvDataSetL2 moved(1, "");
        moved.SetFileName(path.c_str());
        const int ids[] = {kChl, 26};
        ASSERT_TRUE(moved.CreateDataSet(4, 2, ids, 101, 200, kStreamWidth, kStreamHeight, nullptr, nullptr, nullptr));
    }
    WvDataSetL2 set(2, "");
    ASSERT_TRUE(set.OpenDataSet(path.c_str(), 4));
    EXPECT_FALSE(set.WriteProductFile(kChl, nullptr, nullptr, const_cast<float*>(values.data()), ""));
    EXPECT_NE(set.GetLastError().Find("another window"), -1) << set.GetLastError().GetString();
    std::vector<WvDataSet::QueuedFailure> failures;
    std::thread([&] {
        auto stream = set.OpenProductStream(kChl, nullptr, nullptr, "", FromPlane(values), "L2A_CHL", 3);
        ASSERT_NE(stream, nullptr);
        EXPECT_TRUE(WvDataSet::QueueStreamRows({stream}, kStreamHeight));
        set.CloseProductStream(stream, nullptr, nullptr);
        failures = WvDataSet::FinishQueuedWrites();
    }).join();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].index, 3);
    EXPECT_NE(failures[0].reason.Find("another window"), -1) << failures[0].reason.GetString();
    EXPECT_EQ(Bytes(Own("out", ".he5")), stored);
}

// A stream whose file cannot be written is told with its own label and
// index, and stops what its thread queued after: no product of the thread
// is put in place, and no temporary is left.
TEST_F(StreamedWrites, AFailedStreamIsToldAndStopsTheRest)
{
    const std::string path = MakeFile("out");
    const std::vector<float> values = Values(1.0f);
    fs::create_directories(Own("out", ".he5"));  // a folder where the file belongs
    WvDataSetL2 set(2, "");
    ASSERT_TRUE(set.OpenDataSet(path.c_str(), 4));
    std::vector<WvDataSet::QueuedFailure> failures;
    std::thread([&] {
        std::vector<std::shared_ptr<WvDataSet::ProductStream>> streams = {
            set.OpenProductStream(kChl, nullptr, nullptr, "OC2", FromPlane(values), "L2A_CHL", 2),
            set.OpenProductStream(kChl, nullptr, nullptr, "", FromPlane(values), "L2A_CHL", 5)};
        EXPECT_TRUE(WvDataSet::QueueStreamRows(streams, kStreamHeight));
        for (const auto& stream : streams)
            set.CloseProductStream(stream, nullptr, nullptr);
        failures = WvDataSet::FinishQueuedWrites();
    }).join();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].label, CString("L2A_CHL"));
    EXPECT_EQ(failures[0].index, 5);
    EXPECT_NE(failures[0].reason.Find(Own("out", ".he5").c_str()), -1) << failures[0].reason.GetString();
    EXPECT_EQ(Names("out"), (std::vector<std::string>{std::string(kTitle) + ".he5", std::string(kTitle) + "_CHL.he5"}));
}

// A step that stops before closing its streams leaves nothing of them.
TEST_F(StreamedWrites, AStreamLetGoUnclosedLeavesNoFile)
{
    const std::string path = MakeFile("out");
    const std::vector<float> values = Values(1.0f);
    WvDataSetL2 set(2, "");
    ASSERT_TRUE(set.OpenDataSet(path.c_str(), 4));
    std::thread([&] {
        auto stream = set.OpenProductStream(kChl, nullptr, nullptr, "", FromPlane(values), "L2A_CHL", 0);
        ASSERT_NE(stream, nullptr);
        EXPECT_TRUE(WvDataSet::QueueStreamRows({stream}, 700));
        EXPECT_TRUE(WvDataSet::FinishQueuedWrites().empty());
    }).join();
    EXPECT_EQ(Names("out"), std::vector<std::string>{std::string(kTitle) + ".he5"});
}

}  // namespace streamed
}  // namespace
