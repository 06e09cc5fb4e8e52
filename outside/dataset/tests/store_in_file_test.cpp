// Products a data set stores in its own file's fields: the field holds
// what an own file would have held and the merge would have copied (h5diff),
// no own file is made, reads find the values there, and a product of a mode
// or one the file has no field for still gets its own file. The writer
// threads write into a file that steps read meanwhile.
#include "ProductFolderTest.h"

#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

namespace {
namespace storeinfile {

namespace fs = std::filesystem;

constexpr int kWidth = 300;
constexpr int kHeight = 260;
constexpr int kChl = 18;
constexpr int kMask = 26;
constexpr int kTss = 20;  // not among the fields MakeFile gives
constexpr const char* kChlField = "/HDFEOS/GRIDS/Image Data/Data Fields/CHL Image Pixel Values";
using producttest::kTitle;

class StoreInFile : public producttest::ProductFolderTest {
protected:
    StoreInFile() : ProductFolderTest(kWidth, kHeight) {}
    std::vector<float> Values(float scale) const { return ProductFolderTest::Values(scale, 11, 37); }
    bool Exists(const std::string& path) const { return fs::exists(path); }
    static std::string H5Diff(const std::string& a, const std::string& b, const std::string& object)
    {
        int status = -1;
        const std::string text = talvtest::RunProgram({"h5diff", a, b, object, object}, &status);
        return status == 0 ? std::string() : text.empty() ? "h5diff failed" : text;
    }
    // The chlorophyll merged into the file as the merge step does: read
    // from its own file and written into the field.
    static void Merge(const std::string& path)
    {
        WvDataSetL2 set(2, "");
        ASSERT_TRUE(set.OpenDataSet(path.c_str(), 4));
        int start[2] = {0, 0}, edge[2] = {kWidth, kHeight};
        void* stored = set.ReadProductFile(kChl, start, edge, nullptr, 0);
        ASSERT_NE(stored, nullptr) << set.GetLastError().GetString();
        ASSERT_TRUE(set.WriteProduct(kChl, start, edge, stored));
    }
};

// Whole, queued and streamed: the field as the own file merged, no own
// file, the picture beside the file as before.
TEST_F(StoreInFile, EveryWayOfWritingFillsTheFieldAsTheMergeDid)
{
    const std::vector<float> values = Values(5.0f);
    std::vector<unsigned char> mask(values.size());
    for (size_t k = 0; k < mask.size(); ++k) mask[k] = k % 11 == 0 ? 1 : 0;
    int start[2] = {0, 0}, edge[2] = {kWidth, kHeight};
    const std::string reference = MakeFile("reference");
    {
        WvDataSetL2 set(2, "");
        ASSERT_TRUE(set.OpenDataSet(reference.c_str(), 4));
        ASSERT_TRUE(set.WriteProductFile(kChl, start, edge, const_cast<float*>(values.data()), ""));
    }
    Merge(reference);

    enum class Way { Whole, Queued, Streamed };
    for (const auto& [way, sub] : {std::pair{Way::Whole, "whole"}, std::pair{Way::Queued, "queued"},
                                   std::pair{Way::Streamed, "streamed"}}) {
        const std::string path = MakeFile(sub);
        WvDataSetL2 set(2, "");
        ASSERT_TRUE(set.OpenDataSet(path.c_str(), 4));
        set.SetStoreInFile(1);
        const WvDataSet::QueuedPicture picture{"JPG", 0, mask.data()};
        switch (way) {
        case Way::Whole:
            ASSERT_TRUE(set.WriteProductFile(kChl, start, edge, const_cast<float*>(values.data()), ""));
            break;
        case Way::Queued:
            ASSERT_TRUE(set.QueueProductFile(kChl, start, edge, values.data(), "", &picture, "L2A_CHL", -1));
            break;
        case Way::Streamed: {
            auto stream = set.OpenProductStream(
                kChl, start, edge, "",
                [&](int row, int, float*) { return values.data() + static_cast<size_t>(row) * kWidth; }, "L2A_CHL",
                -1);
            ASSERT_NE(stream, nullptr) << set.GetLastError().GetString();
            for (int rows = 90; rows < kHeight; rows += 90)
                ASSERT_TRUE(WvDataSet::QueueStreamRows({stream}, rows));
            ASSERT_TRUE(set.CloseProductStream(stream, values.data(), &picture));
            break;
        }
        }
        // Read back through the data set, also before the writer is done.
        const auto* read = static_cast<const float*>(set.ReadProductFile(kChl, start, edge, nullptr, 0));
        ASSERT_NE(read, nullptr) << sub << ": " << set.GetLastError().GetString();
        EXPECT_TRUE(std::equal(values.begin(), values.end(), read)) << sub;
        EXPECT_TRUE(WvDataSet::FinishQueuedWrites().empty()) << sub;
        EXPECT_FALSE(Exists(Own(sub, ".he5"))) << sub;
        EXPECT_EQ(Exists(Own(sub, ".jpg")), way != Way::Whole) << sub;
        EXPECT_EQ(H5Diff(reference, path, kChlField), "") << sub;
    }
}

// A product of a mode, and one the file was made without, go to files of
// their own as before (the merge adds the field); without the switch
// nothing changes.
TEST_F(StoreInFile, ModesAndProductsWithoutAFieldKeepTheirOwnFiles)
{
    const std::vector<float> values = Values(2.0f);
    int start[2] = {0, 0}, edge[2] = {kWidth, kHeight};
    const std::string path = MakeFile("modes");
    WvDataSetL2 set(2, "");
    ASSERT_TRUE(set.OpenDataSet(path.c_str(), 4));
    set.SetStoreInFile(1);
    ASSERT_TRUE(set.QueueProductFile(kChl, start, edge, values.data(), "OC2", nullptr, "L2A_CHL", -1));
    ASSERT_TRUE(set.QueueProductFile(kTss, start, edge, values.data(), "", nullptr, "L2A_TSS", -1));
    EXPECT_TRUE(WvDataSet::FinishQueuedWrites().empty());
    EXPECT_TRUE(Exists(Own("modes", "_OC2.he5")));
    EXPECT_TRUE(Exists((Dir() / "modes" / (std::string(kTitle) + "_TSS.he5")).string()));
    EXPECT_EQ(set.ReadProductFile(kChl, start, edge, nullptr, 0), nullptr);  // nothing stored for itself

    set.SetStoreInFile(0);
    ASSERT_TRUE(set.QueueProductFile(kMask, start, edge, std::vector<unsigned char>(values.size(), 1).data(), "",
                                     nullptr, "L2A_MASK", -1));
    EXPECT_TRUE(WvDataSet::FinishQueuedWrites().empty());
    EXPECT_TRUE(Exists((Dir() / "modes" / (std::string(kTitle) + "_MASK.he5")).string()));
}

// A run that removes the products' pictures has none drawn, whole or streamed.
TEST_F(StoreInFile, NoPicturesWhenTheyAreOff)
{
    const std::vector<float> values = Values(4.0f);
    const std::vector<unsigned char> mask(values.size(), 0);
    const WvDataSet::QueuedPicture picture{"JPG", 0, mask.data()};
    int start[2] = {0, 0}, edge[2] = {kWidth, kHeight};
    const std::string path = MakeFile("quiet");
    WvDataSetL2 set(2, "");
    ASSERT_TRUE(set.OpenDataSet(path.c_str(), 4));
    set.SetProductPictures(0);
    ASSERT_TRUE(set.QueueProductFile(kChl, start, edge, values.data(), "", &picture, "L2A_CHL", -1));
    auto stream = set.OpenProductStream(
        kChl, start, edge, "OC2", [&](int row, int, float*) { return values.data() + static_cast<size_t>(row) * kWidth; },
        "L2A_CHL", 1);
    ASSERT_NE(stream, nullptr);
    ASSERT_TRUE(set.CloseProductStream(stream, values.data(), &picture));
    EXPECT_TRUE(WvDataSet::FinishQueuedWrites().empty());
    EXPECT_TRUE(Exists(Own("quiet", ".he5")));
    EXPECT_TRUE(Exists(Own("quiet", "_OC2.he5")));
    EXPECT_FALSE(Exists(Own("quiet", ".jpg")));
    EXPECT_FALSE(Exists(Own("quiet", "_OC2.jpg")));
}

// A step reads one product of the file on a thread of its own while the
// writer thread writes others into it: HDF5 refuses a file for writing
// that is open read-only elsewhere in the process, so every write and
// every read must go through.
TEST_F(StoreInFile, WritesIntoAFileThatIsReadMeanwhile)
{
    const std::vector<float> values = Values(3.0f);
    int start[2] = {0, 0}, edge[2] = {kWidth, kHeight};
    const std::string path = MakeFile("busy");
    WvDataSetL2 set(2, "");
    ASSERT_TRUE(set.OpenDataSet(path.c_str(), 4));
    set.SetStoreInFile(1);
    const std::vector<unsigned char> mask(values.size(), 2);
    ASSERT_TRUE(set.WriteProductFile(kMask, start, edge, const_cast<unsigned char*>(mask.data()), ""));

    std::atomic<bool> done{false};
    std::atomic<int> failedReads{0}, reads{0};
    std::thread reader([&] {
        WvDataSetL2 other(3, "");
        if (!other.OpenDataSet(path.c_str(), 4)) {
            failedReads = -1;
            return;
        }
        std::vector<unsigned char> read(mask.size());
        while (!done || reads < 20) {
            if (!other.ReadProduct(kMask, start, edge, read.data()) || read != mask)
                ++failedReads;
            ++reads;
        }
    });
    int queued = 0;
    while (queued < 60 && set.QueueProductFile(kChl, start, edge, values.data(), "", nullptr, "L2A_CHL", queued))
        ++queued;
    const auto failures = WvDataSet::FinishQueuedWrites();
    done = true;
    reader.join();
    EXPECT_EQ(queued, 60);
    EXPECT_TRUE(failures.empty()) << failures.front().reason.GetString();
    EXPECT_EQ(failedReads, 0) << reads;
    const auto* read = static_cast<const float*>(set.ReadProductFile(kChl, start, edge, nullptr, 0));
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(std::equal(values.begin(), values.end(), read));
}

}  // namespace storeinfile
}  // namespace
