// The product merge on real files: every stored product of the four
// level-2 files reaches its file (the fields listed by h5ls, the values read
// back by h5dump), the removal of the stored level-2P products, and a merge
// whose target cannot take the copies, which must fail and keep every stored
// product.
#include "WvProc/WvProcL2Merge.h"

#include "TalvTest/RecordingOwner.h"
#include "TalvTest/TestSupport.h"

#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr int kW = 8, kH = 6, kN = kW * kH;

struct Level {
    const char* name;
    int kind;
    int lastId;
};
const Level kLevels[] = {{"L2A", SUBTYPE_L2A, WvProductId::L2A_MASK},
                         {"L2B", SUBTYPE_L2B, WvProductId::L2B_MASK},
                         {"L2C", SUBTYPE_L2C, WvProductId::L2C_MASK},
                         {"L2P", SUBTYPE_L2P, WvProductId::L2P_MASK}};

// Every product id of the files is stored but the level-2A NDVI, which the
// merge must skip without a word.
bool IsStored(int kind, int id) { return !(kind == SUBTYPE_L2A && id == WvProductId::L2A_LAND_NDVI); }

// The field name of a product id of a kind, from the catalogue.
std::string FieldName(int kind, int id)
{
    for (const WvProductId::Row& row : WvProductId::kTable) {
        if (row.subType == kind && id >= row.firstId && id < row.firstId + row.count) {
            char name[128];
            std::snprintf(name, sizeof name, row.imageName, id - row.firstId + 1);
            return name;
        }
    }
    return {};
}

// The fields of a file as h5ls lists them.
std::set<std::string> ListedFields(const std::string& file)
{
    std::set<std::string> fields;
    const std::string listing = talvtest::RunProgram({"h5ls", "-r", file});
    const std::string folder = "Data\\ Fields/";
    size_t at = 0;
    while ((at = listing.find(folder, at)) != std::string::npos) {
        const size_t begin = at + folder.size();
        const size_t end = listing.find(" Dataset", begin);
        std::string name;
        for (size_t i = begin; i < end; ++i)
            if (listing[i] != '\\')
                name += listing[i];
        fields.insert(name);
        at = end;
    }
    return fields;
}

class MergeStep : public talvtest::TempFolderTest {
protected:
    std::string File(const char* level) { return Path(std::string("ARDE_VEXA_") + level + "_GA_20071018030000.he5"); }

    // The files hold only their masks; their products are stored on their own.
    void SetUp() override
    {
        std::filesystem::create_directories(Dir() / "config");
        std::filesystem::create_directories(Dir() / "work");
        for (const Level& level : kLevels) {
            WvDataSetL2 set(1, "");
            set.SetFileName(File(level.name).c_str());
            const int mask = WvProductId::MaskOf(level.kind);
            ASSERT_TRUE(set.CreateDataSet(level.kind, 1, &mask, 2300, 2900, kW, kH, nullptr, nullptr, nullptr))
                << set.GetLastError().GetString();
            for (int id = 0; id <= level.lastId; ++id) {
                if (!IsStored(level.kind, id))
                    continue;
                std::vector<unsigned char> bytes = Values(set, id);
                ASSERT_TRUE(set.WriteProductFile(id, nullptr, nullptr, bytes.data(), ""))
                    << level.name << " " << id << set.GetLastError().GetString();
            }
            ASSERT_TRUE(set.CloseFile());
        }
    }

    // Distinct values of each product, of its type.
    static std::vector<unsigned char> Values(const WvDataSetL2& set, int id)
    {
        if (set.GetProductDataType(id) == PRODUCT_UINT8) {
            std::vector<unsigned char> bytes(kN);
            for (int p = 0; p < kN; ++p)
                bytes[p] = static_cast<unsigned char>((id * 7 + p) % 200);
            return bytes;
        }
        std::vector<float> values(kN);
        for (int p = 0; p < kN; ++p)
            values[p] = static_cast<float>(id) + 0.25f * static_cast<float>(p);
        std::vector<unsigned char> bytes(kN * sizeof(float));
        std::memcpy(bytes.data(), values.data(), bytes.size());
        return bytes;
    }

    StepRun RunMerge(int removeL2P)
    {
        int start[2] = {0, 0}, edge[2] = {kW, kH};
        RecordingOwner owner;
        auto* step = new WvProcL2Merge(&owner, nullptr);
        step->Create(8, kW, kH, "", start, edge, (Dir() / "config").c_str(), (Dir() / "work").c_str(),
                     File("L2A").c_str(), File("L2B").c_str(), File("L2C").c_str(), File("L2P").c_str(), removeL2P);
        StepRun run = RunToExit(*step, owner);
        delete step;
        return run;
    }

    std::string StoredName(const Level& level, int id)
    {
        WvDataSetL2 set(3, "");
        EXPECT_TRUE(set.OpenDataSet(File(level.name).c_str(), level.kind));
        return set.MakeGridFileName(id, "", "he5").GetString();
    }

    // The merged field as h5dump reads it, against the values stored.
    void ExpectMerged(const Level& level, int id)
    {
        const std::string raw = Path("field.bin");
        std::remove(raw.c_str());
        talvtest::RunProgram({"h5dump", "-d", "/HDFEOS/GRIDS/Image Data/Data Fields/" + FieldName(level.kind, id),
                              "-b", "LE", "-o", raw, File(level.name)});
        WvDataSetL2 set(3, "");
        ASSERT_TRUE(set.OpenDataSet(File(level.name).c_str(), level.kind));
        const std::vector<unsigned char> expected = Values(set, id);
        const std::string bytes = talvtest::ReadText(raw);
        ASSERT_EQ(bytes.size(), expected.size()) << level.name << " " << id;
        EXPECT_EQ(std::memcmp(bytes.data(), expected.data(), bytes.size()), 0) << level.name << " " << id;
    }
};

TEST_F(MergeStep, EveryStoredProductReachesItsFile)
{
    const StepRun run = RunMerge(0);
    ASSERT_EQ(run.result, 1) << ::testing::PrintToString(run.notices);
    for (const char* text : {"Start L2A merger.", "End L2A merger.", "End L2B merger.", "End L2C merger.",
                             "End L2P merger."})
        EXPECT_TRUE(run.Reported(text)) << text;
    for (const Level& level : kLevels) {
        std::set<std::string> expected;
        for (int id = 0; id <= level.lastId; ++id) {
            if (IsStored(level.kind, id)) {
                expected.insert(FieldName(level.kind, id));
                ExpectMerged(level, id);
            }
        }
        EXPECT_EQ(ListedFields(File(level.name)), expected) << level.name;
    }
    EXPECT_FALSE(run.Reported("L2A product 24"));
}

TEST_F(MergeStep, RemovalFlagDeletesTheStoredL2PProductsInstead)
{
    const StepRun run = RunMerge(1);
    ASSERT_EQ(run.result, 1) << ::testing::PrintToString(run.notices);
    EXPECT_FALSE(run.Reported("Start L2P merger."));
    const Level& l2p = kLevels[3];
    EXPECT_EQ(ListedFields(File("L2P")), std::set<std::string>{FieldName(SUBTYPE_L2P, WvProductId::L2P_MASK)});
    for (int id = 0; id <= l2p.lastId; ++id)
        EXPECT_EQ(WvDataSet::GetFileStatus(StoredName(l2p, id).c_str()), -1) << id;
    ExpectMerged(kLevels[0], WvProductId::L2A_LAND_EVI);
}

// A target that cannot take the copies: held open by a reader (HDF5 then
// refuses to write it), or refused at the start. Either way the step fails
// and every stored product stays for the next run.
TEST_F(MergeStep, TargetThatCannotBeWrittenFailsAndKeepsTheStoredProducts)
{
    const int reader = open(File("L2B").c_str(), O_RDONLY);
    ASSERT_GE(reader, 0);
    ASSERT_EQ(flock(reader, LOCK_SH), 0);
    const StepRun held = RunMerge(0);
    flock(reader, LOCK_UN);
    close(reader);
    EXPECT_NE(held.result, 1);
    EXPECT_TRUE(held.Reported("Failed to merge L2B product 0")) << ::testing::PrintToString(held.notices);
    EXPECT_TRUE(held.Reported("stored products were not merged and are kept"));
    ExpectMerged(kLevels[0], 0);  // the files before it are merged

    // A file without write permission does not open for update (unless the
    // test runs as root, for whom it is writable).
    if (geteuid() != 0) {
        std::filesystem::permissions(File("L2C"), std::filesystem::perms::owner_read);
        const StepRun readOnly = RunMerge(0);
        EXPECT_NE(readOnly.result, 1);
        EXPECT_TRUE(readOnly.Reported("Failed to Open DataSet L2C"));
    }
    for (const Level& level : kLevels) {
        for (int id = 0; id <= level.lastId; ++id) {
            if (IsStored(level.kind, id)) {
                EXPECT_NE(WvDataSet::GetFileStatus(StoredName(level, id).c_str()), -1) << level.name << " " << id;
            }
        }
    }
}

TEST_F(MergeStep, EmptyPathsOpenNothing)
{
    int start[2] = {0, 0}, edge[2] = {kW, kH};
    RecordingOwner owner;
    auto* step = new WvProcL2Merge(&owner, nullptr);
    step->Create(8, kW, kH, "", start, edge, (Dir() / "config").c_str(), "", File("L2A").c_str(),
                 File("L2B").c_str(), File("L2C").c_str(), File("L2P").c_str(), 0);
    step->Start();
    EXPECT_TRUE(owner.WaitForExit());
    DWORD exitCode = 1;
    step->Stop(exitCode);
    EXPECT_NE(step->GetErrorCode(), 1);
    delete step;
    bool said = false;
    for (const Notice& n : owner.Notices())
        said = said || n.message.find("Path of confg or work is empty.") != std::string::npos;
    EXPECT_TRUE(said);
    EXPECT_EQ(ListedFields(File("L2A")), std::set<std::string>{FieldName(SUBTYPE_L2A, WvProductId::L2A_MASK)});
}

}  // namespace
