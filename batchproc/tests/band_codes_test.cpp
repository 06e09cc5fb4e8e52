// The band codes and the band list of a product file, held against files
// written with h5py and a mask worked out in Python from what h5py reads.
#include "WvBatchProc/WvBatchBandCodes.h"

#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using namespace WvBatchBandCodes;

CArray<int> Codes(std::initializer_list<int> values)
{
    CArray<int> codes;
    for (int v : values)
        codes.Add(v);
    return codes;
}

// An empty list becomes the word "none", so the script still receives an argument that stands for
// it.
std::string Join(const std::vector<int>& values)
{
    std::string text;
    for (int v : values)
        text += (text.empty() ? "" : ",") + std::to_string(v);
    return text.empty() ? "none" : text;
}

TEST(BandCodesTest, TreeHoldsEveryGroupAndItemOnce)
{
    struct Case {
        const char* group;
        int subType;
        int items;
    };
    const Case cases[] = {{"L1B", 1, 8}, {"L2A", 4, 27}, {"L2B", 5, 41}, {"L2C", 6, 9},
                          {"L2P", 8, 25}, {"L3", 7, 12},  {"L3P", 9, 4}};
    // A wrong group count has to end the test here, because the loop below indexes Groups() by the
    // table's rows.
    ASSERT_EQ(Groups().size(), std::size(cases));
    for (size_t g = 0; g < std::size(cases); ++g) {
        EXPECT_STREQ(Groups()[g].text, cases[g].group);
        EXPECT_EQ(Groups()[g].subType, cases[g].subType);
        EXPECT_EQ(ItemTexts(Groups()[g]).GetSize(), cases[g].items) << cases[g].group;
    }
    const CStringArray l2a = ItemTexts(Groups()[1]);
    EXPECT_EQ(l2a[10], "Band 3 NLW Image Pixel Values");
    // The sub-type sits above the low 16 bits and the item index within them: 4 and 10 give
    // 0x4000A. A group code fills the low 16 bits with ones, so sub-type 4 gives 0x4FFFF.
    EXPECT_EQ(ItemCode(4, 10), 0x4000A);
    EXPECT_EQ(GroupCode(4), 0x4FFFF);
    EXPECT_EQ(ItemTexts(Groups()[2])[39], "Band 8 BB Image Pixel Values");

    const CArray<int> tree = TreeCodes();
    // One code for all bands, 7 groups and 8 + 27 + 41 + 9 + 25 + 12 + 4 = 126 items make 134.
    ASSERT_EQ(tree.GetSize(), 134);
    EXPECT_EQ(tree[0], -1);
    EXPECT_EQ(tree[1], GroupCode(1));
    // A set drops repeats, so an equal size proves that no two entries of the tree share a code.
    std::set<int> unique(tree.GetData(), tree.GetData() + tree.GetSize());
    EXPECT_EQ(unique.size(), 134u);
}

TEST(BandCodesTest, OnlyTheOneCodeMinusOneMeansAllBands)
{
    EXPECT_TRUE(IsAllBands(Codes({-1})));
    EXPECT_FALSE(IsAllBands(Codes({-1, 0x4000A})));
    EXPECT_FALSE(IsAllBands(Codes({})));
    // "All Bands" ticked and saved: matched item by item, and -1 and group
    // codes select nothing.
    const int ids[] = {0, 1, 2};
    // The full tree holds the item codes of ids 0, 1 and 2, so each of the three images sets its
    // bit. The next check leaves only -1 and the group code, and nothing is selected.
    EXPECT_EQ(BandMaskOf(4, ids, TreeCodes()), 0b111);
    EXPECT_EQ(BandMaskOf(4, ids, Codes({-1, GroupCode(4)})), kNoBand);
}

class BuildBandListTest : public talvtest::TempFolderTest {};

TEST_F(BuildBandListTest, MatchesTheRuleOnFilesWrittenByH5py)
{
    // Forty images are more than the 32 bits of the mask, which the last two cases need.
    std::vector<int> manyIds;
    for (int id = 0; id < 40; ++id)
        manyIds.push_back(id);
    struct Case {
        const char* what;
        int subType;
        std::vector<int> ids;
        std::vector<int> codes;
        int expected;  // worked out by hand; the Python rule must agree
    };
    // A bit stands for the image's position in the file, not for its id: ids 3 and 6 with item 3
    // chosen give bit 0. Id 35 of the long list is at position 35 and has no bit, so alone it
    // yields kNoBand, while together with id 0 the mask is 1.
    const Case cases[] = {
        {"one item of L2A", 4, {0, 1, 2}, {ItemCode(4, 1)}, 0b010},
        // ids 3 (field F51) and 6 (F05): images in id order all the same.
        {"images in id order", 4, {3, 6}, {ItemCode(4, 3)}, 0b01},
        {"same id, other sub-type", 5, {0, 1, 2}, {ItemCode(4, 1)}, kNoBand},
        {"group and all codes only", 4, {0, 1}, {-1, GroupCode(4)}, kNoBand},
        {"empty list", 6, {0, 8}, {}, kNoBand},
        {"no images", 4, {}, {ItemCode(4, 0)}, kNoBand},
        {"beyond index 31 only", 5, manyIds, {ItemCode(5, 35)}, kNoBand},
        {"one below and one beyond 31", 5, manyIds, {ItemCode(5, 35), ItemCode(5, 0)}, 1},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string file = Path("case" + std::to_string(n) + ".he5");
        const std::string maskFile = Path("mask" + std::to_string(n++) + ".txt");
        // The script writes both the product file and its own mask; without its success there
        // would be nothing to read below.
        ASSERT_EQ(talvtest::RunPython(BAND_FIXTURE, {file, std::to_string(c.subType), Join(c.ids),
                                                     Join(c.codes), maskFile}),
                  0)
            << c.what;
        const int python = std::stoi(talvtest::ReadText(maskFile));
        CArray<int> codes;
        for (int code : c.codes)
            codes.Add(code);
        // The script is held against the hand-worked value first, so a mismatch tells whether the
        // script or BuildBandList departs from the rule.
        EXPECT_EQ(python, c.expected) << c.what;
        EXPECT_EQ(BuildBandList(file.c_str(), codes), python) << c.what;
    }
}

TEST_F(BuildBandListTest, NoProductFileSelectsNothing)
{
    const std::string text = Path("plain.he5");
    talvtest::WriteText(text, "not a product file\n");
    // A file that exists but is no product and a path that does not exist both have to end in
    // kNoBand, the same answer as a product without a chosen band.
    EXPECT_EQ(BuildBandList(text.c_str(), Codes({ItemCode(4, 0)})), kNoBand);
    EXPECT_EQ(BuildBandList(Path("missing.he5").c_str(), Codes({ItemCode(4, 0)})), kNoBand);
}

}  // namespace
