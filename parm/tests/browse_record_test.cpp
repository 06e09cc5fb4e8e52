// The browse-image record: its file, the colour and caption texts, and the
// captions' time placeholder.
#include "WvParm/WvDataParmBI.h"

#include "IniDump.h"
#include "TalvTest/TestSupport.h"

#include "platform/profile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using parmtest::DumpIni;
using parmtest::SectionLines;
using talvtest::TempFolder;
using talvtest::IniValue;
using talvtest::WriteText;

// Common start of the hand-written files: the header and colour sections. Tests append their own
// browse sections after it, so it must end with a newline.
const char* kBrowseRecordHeader = "[FILE_INFO]\nTITLE=BrI\nVERSION=1.000000\nVERSION_TIME=2012-05-01 10:20:30\n"
                      "AUTHOR=TALV\nDESCRIPTION=TALV\n[COLOR_INFO]\nIMAGE_FILE_FORMAT=JPG\n"
                      "IMAGE_JPG_QUALITY=0\n";
// Default caption of the first two title lines. Its %s is the place where the observation time
// goes.
const char* kLong = "ARDE VEXA #%s# Level 1B RGB Color Image processed by TALV@Belmora Station";

// The starting values are markers. If GetTitleInfo refuses a line number they survive, which lets
// a test tell "not written" from a real setting.
struct Title {
    int alignment = -1;
    int size = -1;
    DWORD colour = 1;
    CString caption = "untouched";
};

Title TitleInfo(const WvDataParmBI& record, int n)
{
    Title t;
    record.GetTitleInfo(n, t.alignment, t.size, t.colour, t.caption);
    return t;
}

TEST(BrowseImage, ANewFileHoldsThePublishedSettings)
{
    TempFolder folder;
    const std::string path = folder.File("L2ParameterBrI.ini");
    // The second argument asks for defaults to be written. As the file does not exist yet,
    // ReadParameters creates it with the default settings and still returns 1.
    WvDataParmBI record(path.c_str(), 1);
    ASSERT_EQ(record.ReadParameters(), 1);

    const auto dump = DumpIni(folder, path);
    EXPECT_EQ(parmtest::Sections(dump),
              (std::vector<std::string>{"FILE_INFO", "COLOR_INFO", "BROWSING_IMAGE_FORMAT",
                                        "BAND_COMPOSITE"}));
    EXPECT_EQ(SectionLines(dump, "FILE_INFO"), parmtest::kHeaderLines);
    EXPECT_EQ(SectionLines(dump, "COLOR_INFO"), parmtest::kColorLines);
    EXPECT_EQ(SectionLines(dump, "BROWSING_IMAGE_FORMAT"),
              (std::vector<std::string>{"FILL_COLOR=0,0,0", "SAVE_PATHNAME=C:\\",
                                        std::string("IMAGE_TITLE1=1,72,65535,") + kLong,
                                        std::string("IMAGE_TITLE2=1,14,65535,") + kLong,
                                        "IMAGE_TITLE3=1,12,65535,VEXA%s"}));
    EXPECT_EQ(SectionLines(dump, "BAND_COMPOSITE"),
              (std::vector<std::string>{"RED_BAND=5", "GREEN_BAND=3", "BLUE_BAND=0"}));

    EXPECT_EQ(record.GetRedBand(), 5);
    EXPECT_EQ(record.GetGreenBand(), 3);
    EXPECT_EQ(record.GetBlueBand(), 0);
    EXPECT_EQ(record.GetSection(), "");
    WvBITitle line;
    record.GetImageTitle1(line);
    EXPECT_EQ(line.m_nLine, 0);
    EXPECT_EQ(line.m_nFontSize, 72);
    // The file holds this colour as 65535. Red is the low byte, so 255 + 255 * 256 gives the same
    // number.
    EXPECT_EQ(line.m_dwColor, RGB(255, 255, 0));
    record.GetImageTitle3(line);
    EXPECT_EQ(line.m_nLine, 2);
    EXPECT_EQ(line.m_strCaption, "VEXA%s");
}

TEST(BrowseImage, FillColourTextsCutComponentsToAByteAndNeedThreeOfThem)
{
    TempFolder folder;
    struct Case {
        const char* text;
        DWORD colour;
    };
    const DWORD held = RGB(10, 20, 30);
    // Only the low byte of each component counts: 300 becomes 300 - 256 = 44 and -1 becomes 255.
    // Two components are too few, so the colour held before the read stays. Spaces around a number
    // do no harm.
    for (const Case& c : {Case{"300,0,0", 44}, Case{"255,0", held}, Case{"255,255,0", 65535},
                          Case{"0, 128 ,7", RGB(0, 128, 7)}, Case{"-1,0,0", 255}}) {
        const std::string path = folder.File("fill.ini");
        WriteText(path, std::string(kBrowseRecordHeader) + "[BROWSING_IMAGE_FORMAT]\nFILL_COLOR=" + c.text +
                            "\n");
        WvDataParmBI record(path.c_str(), 0);
        // Set before the read, so that a rejected text is seen to leave this colour in place and
        // not reset it to the default.
        record.SetFillColor(held);
        ASSERT_EQ(record.ReadParameters(), 1);
        EXPECT_EQ(record.GetFillColor(), c.colour) << c.text;
    }

    // Yellow is 65535 in a caption line and 255,255,0 as the fill colour.
    const std::string path = folder.File("yellow.ini");
    WvDataParmBI record(path.c_str(), 1);
    record.SetFillColor(65535);
    // Writing without an earlier read puts out the record's current values, here the changed fill
    // colour and the default captions.
    ASSERT_EQ(record.WriteParameters(), 1);
    EXPECT_EQ(IniValue(path, "BROWSING_IMAGE_FORMAT", "FILL_COLOR"), "255,255,0");
    EXPECT_EQ(IniValue(path, "BROWSING_IMAGE_FORMAT", "IMAGE_TITLE3"), "1,12,65535,VEXA%s");
}

// Captions are free text: commas and percent signs come back as written.
TEST(BrowseImage, CaptionsReadBackWholeWithCommasAndPercentSigns)
{
    TempFolder folder;
    const std::string path = folder.File("L2ParameterBrI.ini");
    // Only the first three commas of a title line separate fields, and the rest is the caption.
    // The last case is stored as 2,20,197121,a,,b and must return as a,,b. The empty caption
    // leaves a line that ends in its third comma.
    const std::vector<std::string> captions = {
        "ARDE, VEXA #%s#, 100% %d %n %%s", ",leading comma", "trailing comma,", "", "a,,b"};
    for (const std::string& caption : captions) {
        WvDataParmBI writer(path.c_str(), 1);
        ASSERT_EQ(writer.ReadParameters(), 1);
        writer.SetTitleInfo(1, 2, 20, RGB(1, 2, 3), caption.c_str());
        ASSERT_EQ(writer.WriteParameters(), 1);

        // A second record reads the file, so the values checked come from disk and not from the
        // writer's memory.
        WvDataParmBI reader(path.c_str(), 1);
        ASSERT_EQ(reader.ReadParameters(), 1);
        const Title t = TitleInfo(reader, 1);
        EXPECT_EQ(t.caption, caption.c_str());
        EXPECT_EQ(t.alignment, 2);
        EXPECT_EQ(t.size, 20);
        EXPECT_EQ(t.colour, RGB(1, 2, 3));
    }
}

TEST(BrowseImage, ACaptionLineOfFewerThanFourFieldsKeepsTheLine)
{
    TempFolder folder;
    const std::string path = folder.File("L2ParameterBrI.ini");
    // The first line has two fields and is ignored as a whole: its size stays 72 and does not
    // become 30. The second has four, because empty fields count, so it is accepted and replaces
    // the default caption with an empty one.
    WriteText(path, std::string(kBrowseRecordHeader) +
                        "[BROWSING_IMAGE_FORMAT]\nIMAGE_TITLE1=0,30\nIMAGE_TITLE2=x,,7,\n"
                        "IMAGE_TITLE3=2,16,255,Scene %s, band 5\n");
    WvDataParmBI record(path.c_str(), 0);
    ASSERT_EQ(record.ReadParameters(), 1);
    EXPECT_EQ(TitleInfo(record, 0).size, 72);
    EXPECT_EQ(TitleInfo(record, 0).caption, kLong);
    const Title second = TitleInfo(record, 1);  // not numbers: 0, as atoi reads them
    EXPECT_EQ(second.alignment, 0);
    EXPECT_EQ(second.size, 0);
    EXPECT_EQ(second.colour, 7u);
    EXPECT_EQ(second.caption, "");
    EXPECT_EQ(TitleInfo(record, 2).caption, "Scene %s, band 5");
}

TEST(BrowseImage, MissingKeysAreWrittenBackByKind)
{
    TempFolder folder;
    const std::string path = folder.File("L2ParameterBrI.ini");
    // This file lacks the fill colour, the folder, the second title and the red band, which covers
    // both kinds of missing key.
    WriteText(path, std::string(kBrowseRecordHeader) +
                        "[BROWSING_IMAGE_FORMAT]\nIMAGE_TITLE1=1,72,65535,one\n"
                        "IMAGE_TITLE3=1,12,65535,three\n[BAND_COMPOSITE]\nGREEN_BAND=2\n"
                        "BLUE_BAND=1\n");
    WvDataParmBI record(path.c_str(), 0);
    ASSERT_EQ(record.ReadParameters(), 1);
    // Colour, folder and bands always; caption lines only when writing
    // defaults.
    EXPECT_EQ(IniValue(path, "BAND_COMPOSITE", "RED_BAND"), "5");
    EXPECT_EQ(IniValue(path, "BROWSING_IMAGE_FORMAT", "FILL_COLOR"), "0,0,0");
    EXPECT_EQ(IniValue(path, "BROWSING_IMAGE_FORMAT", "SAVE_PATHNAME"), "C:\\");
    EXPECT_EQ(IniValue(path, "BROWSING_IMAGE_FORMAT", "IMAGE_TITLE2"), "<missing>");
    EXPECT_EQ(record.GetGreenBand(), 2);
    EXPECT_EQ(record.GetBlueBand(), 1);

    // The same file is read again, this time with defaults to be written, and now the missing
    // second title is filled in.
    WvDataParmBI writing(path.c_str(), 1);
    ASSERT_EQ(writing.ReadParameters(), 1);
    EXPECT_EQ(IniValue(path, "BROWSING_IMAGE_FORMAT", "IMAGE_TITLE2"),
              std::string("1,14,65535,") + kLong);
}

TEST(BrowseImage, TitleInfoSelectsOneOfThreeLines)
{
    // A record built without a path already holds the default titles, so they can be read and
    // changed before any file is involved.
    WvDataParmBI record(1);
    const Title untouched;
    const Title t = TitleInfo(record, 3);
    EXPECT_EQ(t.alignment, untouched.alignment);
    EXPECT_EQ(t.caption, untouched.caption);
    EXPECT_EQ(TitleInfo(record, -1).size, untouched.size);

    record.SetTitleInfo(1, 0, 9, 255, "second");
    record.SetTitleInfo(3, 0, 9, 255, "nowhere");
    WvBITitle line;
    record.GetImageTitle2(line);
    EXPECT_EQ(line.m_nLine, 1);
    EXPECT_EQ(line.m_nAlignment, 0);
    EXPECT_EQ(line.m_nFontSize, 9);
    EXPECT_EQ(line.m_strCaption, "second");
    record.GetImageTitle3(line);
    EXPECT_EQ(line.m_strCaption, "VEXA%s");
}

// The time goes in by plain replacement: a caption is never a format.
TEST(BrowseImage, TheObservationTimeReplacesOnlyTheFirstPlaceholder)
{
    struct Case {
        const char* caption;
        const char* expected;
    };
    const char* time = "2024.01.02-03:04:05";
    // In "%%s" the search finds the %s that starts at the second character, so the first percent
    // sign stays. A printf-style call would turn the pair into one percent sign and lose the time.
    // Other percent sequences pass through unchanged.
    for (const Case& c : {
             Case{"VEXA%s", "VEXA2024.01.02-03:04:05"},
             Case{"#%s# 100% %n %d %x", "#2024.01.02-03:04:05# 100% %n %d %x"},
             Case{"%s then %s", "2024.01.02-03:04:05 then %s"},
             Case{"no time", "no time"},
             Case{"%%s", "%2024.01.02-03:04:05"},
             Case{"", ""},
         }) {
        WvBITitle title(2, 1, 12, c.caption, 0);
        EXPECT_EQ(title.MakeCaption(time), c.expected) << c.caption;
    }
    // A time text is inserted as it stands, placeholders included.
    EXPECT_EQ(WvBITitle(2, 1, 12, "a%sb", 0).MakeCaption("%s%n"), "a%s%nb");
}

TEST(BrowseImage, TitleFieldsFollowAtoiRules)
{
    WvBITitle title(0);
    CStringArray fields;
    // Numbers are read as atoi reads them: leading blanks and a plus sign are accepted, reading
    // stops at the first other character, and a text without digits gives 0.
    for (const char* f : {" 2x", "+18", "abc", "caption"})
        fields.Add(f);
    title.SetData(fields);
    EXPECT_EQ(title.m_nAlignment, 2);
    EXPECT_EQ(title.m_nFontSize, 18);
    EXPECT_EQ(title.m_dwColor, 0u);
    EXPECT_EQ(title.m_strCaption, "caption");
    EXPECT_EQ(title.m_nLine, 0);

    fields.RemoveAll();
    fields.Add("1");
    title.SetData(fields);
    // One field is fewer than the four needed, so the whole set is refused. Otherwise the
    // alignment would now be 1.
    EXPECT_EQ(title.m_nAlignment, 2);
    // The text has the same field order as a title line in the file: alignment, size, colour,
    // caption.
    EXPECT_EQ(title.GetKeyValue(), "2,18,0,caption");
    // A line number beyond the last is brought down to 2, the highest valid index.
    EXPECT_EQ(WvBITitle(7).m_nLine, 2);
    EXPECT_EQ(WvBITitle().m_nFontSize, 14);
}

TEST(BrowseImage, AssignmentCopiesPathAndEveryValue)
{
    TempFolder folder;
    WvDataParmBI source(folder.File("source.ini").c_str(), 0);
    source.SetFillColor(RGB(9, 8, 7));
    source.SetSavePathname("/data/browse");
    source.SetRedBand(7);
    source.SetTitleInfo(2, 0, 40, 12, "three");
    // The target starts with no path and the opposite write setting, so the path and flag checks
    // below can pass only if assignment copies them.
    WvDataParmBI target(1);
    target = source;
    EXPECT_EQ(target.GetPathname(), folder.File("source.ini"));
    EXPECT_EQ(target.IsWriteDefault(), 0);
    EXPECT_EQ(target.GetFillColor(), RGB(9, 8, 7));
    EXPECT_EQ(target.GetSavePathname(), "/data/browse");
    EXPECT_EQ(target.GetRedBand(), 7);
    EXPECT_EQ(TitleInfo(target, 2).caption, "three");
}

}  // namespace
