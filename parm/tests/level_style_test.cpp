// Contour and current-vector level lists: defaults, list edits, the speed
// lookup and the two file forms.
#include "WvParm/WvDataParmContour.h"
#include "WvParm/WvDataParmWCVList.h"
#include "TalvTest/TestSupport.h"

#include "ColorTestSupport.h"

#include "platform/profile.h"

#include <cmath>
#include <initializer_list>
#include <string>

namespace {

// Appends one style for each level, in the order given and without sorting, so a level's place in
// the braces is its index in GetParameter. Colour, line and text are the same throughout because
// FindStyle cases differ by level alone.
void AddLevels(WvDataParmWCVList& list, std::initializer_list<float> levels)
{
    for (float level : levels)
        list.AddParameter(level, RGB(0, 0, 0), 0, "");
}

// Fixes the values a record has before anything is set or read. The maximum level is 10 while the
// list is empty, so the maximum says nothing about the number of styles held.
TEST(LevelStyle, NewRecordsHoldDefaultsAndNoStyle)
{
    WvDataParmContour contour(1);
    EXPECT_EQ(contour.GetGridSize(), CSize(0, 0));
    EXPECT_EQ(contour.GetLineSize(), 1);
    EXPECT_EQ(contour.IsUsingMask(), 0);
    EXPECT_EQ(contour.GetMaxLevel(), 10);
    EXPECT_EQ(contour.GetColorTableIndex(), 0);
    EXPECT_EQ(contour.GetCount(), 0);
    WvDataParmWCVList wcv(1);
    EXPECT_EQ(wcv.GetCount(), 0);
    EXPECT_EQ(wcv.GetMaxLevel(), 10);
    // A lookup in an empty list gives null, so a caller has to check the result before using it.
    EXPECT_EQ(wcv.FindStyle(1.0f), nullptr);

    const WvContourStyle style;
    EXPECT_EQ(style.m_fLevel, 0.0f);
    EXPECT_EQ(style.m_crColor, 0u);
    EXPECT_EQ(style.m_nLine, 0);
    EXPECT_TRUE(style.m_strText.IsEmpty());
}

// The expected results follow one rule. A value at or above the first level takes style 0, a value
// below the last level takes the last style, and between them style i covers values from level i+1
// up to, but not including, level i. With 2, 1, 0.5 the value 0.75 is below 1 and not below 0.5,
// so it takes style 1.
TEST(LevelStyle, FindStyleByValue)
{
    // NaN compares false with every number, so with three levels no range accepts it and the
    // result is null. A list of one style gives that style for NaN too.
    const float nan = std::nanf("");
    struct Case {
        std::initializer_list<float> levels;
        float value;
        int style;  // -1: none
    } const cases[] = {
        {{2.0f, 1.0f, 0.5f}, 3.0f, 0},   {{2.0f, 1.0f, 0.5f}, 2.0f, 0},
        {{2.0f, 1.0f, 0.5f}, 1.5f, 0},   {{2.0f, 1.0f, 0.5f}, 1.0f, 0},
        {{2.0f, 1.0f, 0.5f}, 0.75f, 1},  {{2.0f, 1.0f, 0.5f}, 0.5f, 1},
        {{2.0f, 1.0f, 0.5f}, 0.2f, 2},   {{2.0f, 1.0f, 0.5f}, nan, -1},
        {{5.0f}, -100.0f, 0},            {{5.0f}, nan, 0},
        // Ascending levels: style 1 is never found.
        {{0.5f, 1.0f, 2.0f}, 0.5f, 0},   {{0.5f, 1.0f, 2.0f}, 1.5f, 0},
        {{0.5f, 1.0f, 2.0f}, 9.0f, 0},   {{0.5f, 1.0f, 2.0f}, 0.4f, 2},
        {{0.5f, 1.0f, 2.0f}, -9.0f, 2},
        // Two levels: a value on the lower level belongs to the style above.
        {{1.0f, 0.0f}, -3.0f, 1},        {{1.0f, 0.0f}, 0.0f, 0},
    };
    for (const auto& c : cases) {
        WvDataParmWCVList list(1);
        AddLevels(list, c.levels);
        const WvWCVStyle* found = list.FindStyle(c.value);
        // Compares addresses, not contents: FindStyle must return the very entry the list holds,
        // as GetParameter does.
        EXPECT_EQ(found, c.style < 0 ? nullptr : list.GetParameter(c.style))
            << "value " << c.value << " over " << c.levels.size() << " levels from "
            << *c.levels.begin();
    }
}

// Follows one list through its edits, where the index of an entry shifts with each insert and
// delete. Refused calls return 0 and must leave the count alone.
TEST(LevelStyle, ListEdits)
{
    WvDataParmContour contour(1);
    EXPECT_EQ(contour.AddParameter(1.0f, RGB(1, 1, 1), 0, "one"), 1);
    WvContourStyle two = WvDataParmContour::ParameterContour(2.0f, RGB(2, 2, 2), 1, "two");
    EXPECT_EQ(contour.AddParameter(two), 1);
    // No style at the count: insert cannot append.
    EXPECT_EQ(contour.InsertParameter(2, 3.0f, 0, 0, "x"), 0);
    EXPECT_EQ(contour.InsertParameter(-1, 3.0f, 0, 0, "x"), 0);
    EXPECT_EQ(contour.GetCount(), 2);
    // Inserting at 0 moves the others up, so the order becomes half, one, two, and index 2 in the
    // next call means "two".
    EXPECT_EQ(contour.InsertParameter(0, 0.5f, 0, 2, "half"), 1);
    EXPECT_EQ(contour.SetParameter(2, 2.5f, RGB(9, 9, 9), 3, "set"), 1);
    EXPECT_EQ(contour.SetParameter(3, 2.5f, 0, 0, ""), 0);
    two.m_fLevel = 99.0f;  // the record holds its own copy

    const char* texts[] = {"half", "one", "set"};
    int i = 0;
    // GetNextParameter returns the current entry and moves pos on. After the last entry pos is
    // null, which ends the walk.
    for (POSITION pos = contour.GetHeadPosition(); pos != nullptr; ++i)
        EXPECT_EQ(CString(contour.GetNextParameter(pos)->m_strText), CString(texts[i]));
    EXPECT_EQ(i, 3);
    EXPECT_EQ(contour.GetParameter(2)->m_fLevel, 2.5f);
    EXPECT_EQ(contour.GetParameter(3), nullptr);

    // A copy of the record owns copies of the styles.
    WvDataParmContour copy(1);
    copy = contour;
    // Changes the source only after the assignment. If the two records shared styles, the copy
    // would show -1 here instead of 0.5.
    contour.GetParameter(0)->m_fLevel = -1.0f;
    ASSERT_EQ(copy.GetCount(), 3);
    EXPECT_EQ(copy.GetParameter(0)->m_fLevel, 0.5f);

    EXPECT_EQ(contour.DeleteParameter(0), 1);
    EXPECT_EQ(contour.DeleteParameter(5), 0);
    // Deleting entry 0 moved the rest down, so "one" is now first.
    EXPECT_EQ(CString(contour.GetParameter(0)->m_strText), CString("one"));
    EXPECT_EQ(contour.ClearList(), 1);
    EXPECT_EQ(contour.GetCount(), 0);
}

class StyleFiles : public talvtest::TempFolderTest {
protected:
    // A template, since the two record types share these setters and must be given the same values
    // for their files to be comparable. The colour parts differ from each other so that a swapped
    // order shows, and the comma checks that a text is not split at it.
    template <class Record>
    void Fill(Record& record)
    {
        record.SetLineSize(3);
        record.SetMaxLevel(4);
        record.SetColorTableIndex(35);
        record.AddParameter(2.0f, RGB(10, 20, 30), 1, "high");
        record.AddParameter(0.25f, RGB(255, 0, 128), 4, "low, with comma");
    }
    // Returns the raw text stored under a key, or "<missing>" when the section or key is absent,
    // so an absent key can be told from an empty one.
    std::string Key(const std::string& file, const char* section, const char* key)
    {
        char buffer[256] = {};
        GetPrivateProfileString(section, key, "<missing>", buffer, sizeof(buffer), file.c_str());
        return buffer;
    }
};

TEST_F(StyleFiles, ContourAndCurrentVectorFilesDifferOnlyInGridAndMask)
{
    const std::string contourFile = Path("contour.ini");
    const std::string wcvFile = Path("wcv.ini");
    WvDataParmContour contour(contourFile.c_str(), 1);
    Fill(contour);
    contour.SetGridSize(CSize(12, 7));
    contour.SetUsingMask(1);
    WvDataParmWCVList wcv(wcvFile.c_str(), 1);
    Fill(wcv);
    ASSERT_EQ(contour.WriteParameters(), 1);
    ASSERT_EQ(wcv.WriteParameters(), 1);

    EXPECT_EQ(RunChecker("compare_style_files.py", {contourFile, wcvFile}), 0);
    // The three colour keys hold red, green and blue in that order, so RGB(10, 20, 30) is stored
    // as 10, 20 and 30.
    EXPECT_EQ(Key(contourFile, "CONTOUR_STYLE_0", "COLOR_1"), "10");
    EXPECT_EQ(Key(contourFile, "CONTOUR_STYLE_0", "COLOR_2"), "20");
    EXPECT_EQ(Key(contourFile, "CONTOUR_STYLE_0", "COLOR_3"), "30");
    EXPECT_EQ(Key(contourFile, "CONTOUR_STYLE_1", "LEVEL"), "0.250000");
    EXPECT_EQ(Key(contourFile, "CONTOUR_COMMON", "GRID_SIZE_1"), "12");
    EXPECT_EQ(Key(contourFile, "CONTOUR_COMMON", "USING_MASK"), "1");
    EXPECT_EQ(Key(wcvFile, "CONTOUR_COMMON", "COLOR_TABLE"), "35");

    // Read back into fresh records.
    WvDataParmContour contourBack(contourFile.c_str(), 1);
    ASSERT_EQ(contourBack.ReadParameters(), 1);
    EXPECT_EQ(contourBack.GetGridSize(), CSize(12, 7));
    EXPECT_EQ(contourBack.IsUsingMask(), 1);
    EXPECT_EQ(contourBack.GetLineSize(), 3);
    EXPECT_EQ(contourBack.GetMaxLevel(), 4);
    EXPECT_EQ(contourBack.GetColorTableIndex(), 35);
    WvDataParmWCVList wcvBack(wcvFile.c_str(), 1);
    ASSERT_EQ(wcvBack.ReadParameters(), 1);
    ASSERT_EQ(wcvBack.GetCount(), 2);
    const WvWCVStyle* low = wcvBack.GetParameter(1);
    // Exact comparison works here because 0.25 has an exact binary form and survives the six
    // decimals of the file.
    EXPECT_EQ(low->m_fLevel, 0.25f);
    EXPECT_EQ(low->m_crColor, RGB(255, 0, 128));
    EXPECT_EQ(low->m_nLine, 4);
    EXPECT_EQ(CString(low->m_strText), CString("low, with comma"));
    // A current-vector record reads a contour file and ignores grid and mask.
    WvDataParmWCVList fromContour(contourFile.c_str(), 1);
    ASSERT_EQ(fromContour.ReadParameters(), 1);
    EXPECT_EQ(fromContour.GetCount(), 2);
    EXPECT_EQ(fromContour.GetColorTableIndex(), 35);
}

TEST_F(StyleFiles, ReadingCountsAndMissingKeys)
{
    const std::string file = Path("contour.ini");
    {
        WvDataParmContour writer(file.c_str(), 1);
        Fill(writer);
        writer.SetGridSize(CSize(5, 5));
        ASSERT_EQ(writer.WriteParameters(), 1);
    }
    // A null value removes the key from the file, which is how the test makes a missing key.
    ASSERT_TRUE(WritePrivateProfileString("CONTOUR_COMMON", "GRID_SIZE_1", nullptr, file.c_str()));
    ASSERT_TRUE(WritePrivateProfileString("CONTOUR_COMMON", "GRID_SIZE_2", nullptr, file.c_str()));
    ASSERT_TRUE(WritePrivateProfileString("CONTOUR_COMMON", "LIST_COUNT", "0", file.c_str()));

    WvDataParmContour record(file.c_str(), 1);
    // Values unlike those in the file and unlike the fallback, so the result shows its source: 1
    // by 1 can come neither from the 8 by 8 held here nor from the 5 by 5 written before.
    record.SetGridSize(CSize(8, 8));
    for (float level : {3.0f, 2.0f, 1.0f})
        record.AddParameter(level, 0, 0, "");
    ASSERT_EQ(record.ReadParameters(), 1);
    EXPECT_EQ(record.GetGridSize(), CSize(1, 1));
    EXPECT_EQ(record.GetCount(), 3) << "a count of 0 keeps the styles held";

    ASSERT_TRUE(WritePrivateProfileString("CONTOUR_COMMON", "LIST_COUNT", "2", file.c_str()));
    ASSERT_TRUE(WritePrivateProfileString("CONTOUR_STYLE_1", "COLOR_2", nullptr, file.c_str()));
    ASSERT_EQ(record.ReadParameters(), 1);
    ASSERT_EQ(record.GetCount(), 2);
    // Level 2 is the first style in the file. The three styles held before started at 3, so a
    // positive count replaces the list instead of adding to it.
    EXPECT_EQ(record.GetParameter(0)->m_fLevel, 2.0f);
    // A missing colour byte reads as 0 (and is written back).
    EXPECT_EQ(record.GetParameter(1)->m_crColor, RGB(255, 0, 128) & ~RGB(0, 0xFF, 0));
    EXPECT_EQ(Key(file, "CONTOUR_STYLE_1", "COLOR_2"), "0");
}

}  // namespace
