// Products handed to the writer thread: the same files and pictures as the
// direct writes (compared by h5diff and byte for byte), reads that wait for
// the write, and failures that come back to the thread that queued them.
#include "ProductFolderTest.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Wider than a chunk and of odd sizes, so that the write covers partial chunks.
constexpr int kQueuedWriteWidth = 700;
constexpr int kQueuedWriteHeight = 530;
using producttest::Bytes;
using producttest::kTitle;

class QueuedWrites : public producttest::ProductFolderTest {
protected:
    QueuedWrites() : ProductFolderTest(kQueuedWriteWidth, kQueuedWriteHeight) {}
    std::vector<float> Values(float scale) const { return ProductFolderTest::Values(scale, 99, 97); }
};

TEST_F(QueuedWrites, MatchTheDirectWritesAndTheirPictures)
{
    const std::string direct = MakeFile("direct"), queued = MakeFile("queued");
    std::vector<float> values = Values(10.0f), oc2 = Values(3.0f);
    std::vector<unsigned char> mask(values.size());
    for (size_t k = 0; k < mask.size(); ++k) mask[k] = k % 13 == 0 ? 2 : 0;
    int start[2] = {0, 0}, edge[2] = {kQueuedWriteWidth, kQueuedWriteHeight};
    {
        WvDataSetL2 set(2, "");
        ASSERT_TRUE(set.OpenDataSet(direct.c_str(), 4));
        ASSERT_TRUE(set.WriteProductFile(18, start, edge, values.data(), ""));
        ASSERT_TRUE(set.ExportImage(18, "JPG", 0, values.data(), start, edge, mask.data(), ""));
        ASSERT_TRUE(set.SetProductAttr(18, "OC4V4", "2", "[c0]=0.366", "mg/m3"));
        ASSERT_TRUE(set.WriteFileAttr(2));
        ASSERT_TRUE(set.WriteProductFile(18, start, edge, oc2.data(), "OC2"));
        // A second write into a file stored already.
        ASSERT_TRUE(set.WriteProductFile(18, start, edge, oc2.data(), ""));
    }
    const std::vector<float> expected = values;
    {
        WvDataSetL2 set(2, "");
        ASSERT_TRUE(set.OpenDataSet(queued.c_str(), 4));
        const WvDataSet::QueuedPicture picture{"JPG", 0, mask.data()};
        ASSERT_TRUE(set.QueueProductFile(18, start, edge, values.data(), "", &picture, "L2A_CHL", -1));
        // Attributes stored after the write reach its file, as they reach a written one.
        ASSERT_TRUE(set.SetProductAttr(18, "OC4V4", "2", "[c0]=0.366", "mg/m3"));
        ASSERT_TRUE(set.WriteFileAttr(2));
        // The values and the mask were copied: the caller may reuse both at once.
        std::fill(values.begin(), values.end(), 1.0f);
        std::fill(mask.begin(), mask.end(), 0);
        ASSERT_TRUE(set.QueueProductFile(18, start, edge, oc2.data(), "OC2", nullptr, "L2A_CHL", -1));
        // A read waits for the write of its file.
        const auto* stored = static_cast<const float*>(set.ReadProductFile(18, start, edge, nullptr, 0));
        ASSERT_NE(stored, nullptr) << set.GetLastError().GetString();
        EXPECT_EQ(std::memcmp(stored, expected.data(), expected.size() * sizeof(float)), 0);
        ASSERT_TRUE(set.QueueProductFile(18, start, edge, oc2.data(), "", nullptr, "L2A_CHL", -1));
        EXPECT_TRUE(WvDataSet::FinishQueuedWrites().empty());
    }
    for (const std::string tail : {".he5", "_OC2.he5"}) {
        int status = -1;
        const std::string text =
            talvtest::RunProgram({"h5diff", "-r", Own("direct", tail), Own("queued", tail)}, &status);
        EXPECT_EQ(status, 0) << tail << ": " << text;
    }
    EXPECT_FALSE(fs::exists(Own("queued", "_OC2.jpg")));
    const std::string jpg = Bytes(Own("queued", ".jpg"));
    EXPECT_FALSE(jpg.empty());
    EXPECT_EQ(jpg, Bytes(Own("direct", ".jpg")));
}

TEST_F(QueuedWrites, FailuresComeBackToTheThreadThatQueued)
{
    const std::string path = MakeFile("out");
    const std::vector<float> values = Values(1.0f);
    {
        WvDataSetL2 set(3, "");
        ASSERT_TRUE(set.OpenDataSet(path.c_str(), 4));
        EXPECT_FALSE(set.QueueProductFile(18, nullptr, nullptr, values.data(), "", nullptr, "L2A_CHL", 0));
        EXPECT_NE(set.GetLastError().Find("read-only"), -1);
    }
    // A folder where the product's own file belongs: the write fails on the writer thread.
    fs::create_directories(Own("out", ".he5"));
    WvDataSetL2 set(2, "");
    ASSERT_TRUE(set.OpenDataSet(path.c_str(), 4));
    std::vector<WvDataSet::QueuedFailure> other;
    std::thread([&] {
        EXPECT_TRUE(set.QueueProductFile(18, nullptr, nullptr, values.data(), "", nullptr, "L2A_CHL", 4));
        // Once the write has failed, the thread's next products are refused
        // at once, as a failed direct write stops a step.
        EXPECT_EQ(set.ReadProductFile(18, nullptr, nullptr, nullptr, 0), nullptr);
        EXPECT_FALSE(set.QueueProductFile(18, nullptr, nullptr, values.data(), "OC2", nullptr, "L2A_CHL", 5));
        EXPECT_NE(set.GetLastError().Find("earlier"), -1) << set.GetLastError().GetString();
        other = WvDataSet::FinishQueuedWrites();
        // Told, the failure no longer stands in the way.
        EXPECT_TRUE(set.QueueProductFile(18, nullptr, nullptr, values.data(), "OC2", nullptr, "L2A_CHL", 5));
        EXPECT_TRUE(WvDataSet::FinishQueuedWrites().empty());
    }).join();
    EXPECT_TRUE(WvDataSet::FinishQueuedWrites().empty());
    ASSERT_EQ(other.size(), 1u);
    EXPECT_EQ(other[0].label, CString("L2A_CHL"));
    EXPECT_EQ(other[0].index, 4);
    EXPECT_NE(other[0].reason.Find(Own("out", ".he5").c_str()), -1) << other[0].reason.GetString();
    // Told once.
    EXPECT_TRUE(WvDataSet::FinishQueuedWrites().empty());
}

// Products queued right behind one that fails are not written: a failed
// write stops its thread's later products, queued already or not, as a
// failed direct write stops a step. Nothing of them is left in the folder.
TEST_F(QueuedWrites, FailedWriteStopsTheProductsQueuedBehindIt)
{
    const std::string path = MakeFile("out");
    const std::vector<float> values = Values(1.0f);
    fs::create_directories(Own("out", ".he5"));
    WvDataSetL2 set(2, "");
    ASSERT_TRUE(set.OpenDataSet(path.c_str(), 4));
    std::vector<WvDataSet::QueuedFailure> failures;
    std::thread([&] {
        EXPECT_TRUE(set.QueueProductFile(18, nullptr, nullptr, values.data(), "", nullptr, "L2A_CHL", 0));
        for (const char* suffix : {"OC2", "OC3", "OC4"})
            set.QueueProductFile(18, nullptr, nullptr, values.data(), suffix, nullptr, "L2A_CHL", 1);
        failures = WvDataSet::FinishQueuedWrites();
    }).join();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].index, 0);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(Dir() / "out"))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{std::string(kTitle) + ".he5", std::string(kTitle) + "_CHL.he5"}));
}

// Writes of one file keep their queue order: the block written second
// lands in the file the whole write left, not in a new file of its own
// (fill around it).
TEST_F(QueuedWrites, ASecondWriteOfAFileGoesIntoTheFileTheFirstLeft)
{
    const std::string path = MakeFile("out");
    const std::vector<float> whole = Values(5.0f);
    constexpr int kX = 100, kY = 50, kBlockWidth = 300, kBlockHeight = 200;
    const std::vector<float> block(static_cast<size_t>(kBlockWidth) * kBlockHeight, 7.5f);
    WvDataSetL2 set(2, "");
    ASSERT_TRUE(set.OpenDataSet(path.c_str(), 4));
    std::thread([&] {
        for (int round = 0; round < 3; ++round) {
            int start[2] = {kX, kY}, edge[2] = {kBlockWidth, kBlockHeight};
            EXPECT_TRUE(set.QueueProductFile(18, nullptr, nullptr, whole.data(), "", nullptr, "L2A_CHL", 0));
            EXPECT_TRUE(set.QueueProductFile(18, start, edge, block.data(), "", nullptr, "L2A_CHL", 1));
        }
        for (const WvDataSet::QueuedFailure& failure : WvDataSet::FinishQueuedWrites())
            ADD_FAILURE() << failure.label.GetString() << " " << failure.index << ": " << failure.reason.GetString();
    }).join();
    std::vector<float> back(whole.size());
    ASSERT_EQ(set.ReadProductFile(18, nullptr, nullptr, back.data(), 0), back.data()) << set.GetLastError().GetString();
    for (int y = 0; y < kQueuedWriteHeight; ++y)
        for (int x = 0; x < kQueuedWriteWidth; ++x) {
            const size_t k = static_cast<size_t>(y) * kQueuedWriteWidth + x;
            const bool inside = x >= kX && x < kX + kBlockWidth && y >= kY && y < kY + kBlockHeight;
            ASSERT_EQ(back[k], inside ? 7.5f : whole[k]) << x << "," << y;
        }
}

}  // namespace
