// Annotation list files: the layout as Python's configparser reads it, the
// 60-byte font against Python's struct, round trips of every shape, damaged
// files, and lists that cannot be saved leaving the file as it was.
#include "WvParm/WvDataParmAnnotation.h"

#include "TalvTest/TestSupport.h"

#include "WvUtil/WvLastError.h"

#include "platform/profile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using talvtest::ReadText;
using talvtest::WriteText;

// Sections and keys in file order as configparser sees them. FILE_INFO is
// listed by key names (its time changes); a font equal to Python's packing
// of the default LOGFONTA shows as DEFAULT_FONT.
constexpr const char* kDumpScript = R"(
import configparser, struct, sys
c = configparser.ConfigParser(interpolation=None, strict=True)
c.optionxform = str
c.read(sys.argv[2])
raw = struct.pack('<5i8B32s', 80, 0, 0, 0, 400, 0, 0, 0, 1, 2, 1, 0, 0, b'Arial')
default_font = raw.hex().upper() + '%02X' % (sum(raw) & 0xFF)
with open(sys.argv[1], 'w') as out:
    for s in c.sections():
        out.write('[%s]\n' % s)
        for k, v in c[s].items():
            if s == 'FILE_INFO':
                out.write('%s\n' % k)
            elif k == 'FONT_NAME' and v == default_font:
                out.write('FONT_NAME=DEFAULT_FONT\n')
            else:
                out.write('%s=%s\n' % (k, v))
)";

std::vector<uint8_t> FontBytes(const WvParmAnnotation& a)
{
    LOGFONTA font;
    a.GetFont(font);
    uint8_t bytes[wvparm::kLogFontBytes];
    wvparm::EncodeLogFont(font, bytes);
    return std::vector<uint8_t>(std::begin(bytes), std::end(bytes));
}

void ExpectSame(const WvParmAnnotation& read, const WvParmAnnotation& saved)
{
    EXPECT_EQ(read.GetType(), saved.GetType());
    EXPECT_EQ(read.GetName(), saved.GetName());
    EXPECT_EQ(read.GetRotateAngle(), saved.GetRotateAngle());
    EXPECT_EQ(read.GetText(), saved.GetText());
    EXPECT_EQ(read.GetTextAlign(), saved.GetTextAlign());
    EXPECT_EQ(read.IsLine(), saved.IsLine());
    EXPECT_EQ(read.IsFill(), saved.IsFill());
    EXPECT_EQ(read.IsText(), saved.IsText());
    EXPECT_EQ(read.IsArea(), saved.IsArea());
    EXPECT_EQ(read.GetLineColor(), saved.GetLineColor());
    EXPECT_EQ(read.GetFillColor(), saved.GetFillColor());
    EXPECT_EQ(read.GetTextColor(), saved.GetTextColor());
    EXPECT_EQ(read.GetLineThickness(), saved.GetLineThickness());
    EXPECT_EQ(read.GetLineStyle(), saved.GetLineStyle());
    EXPECT_EQ(read.GetArea(), saved.GetArea());
    EXPECT_EQ(FontBytes(read), FontBytes(saved));
    ASSERT_EQ(read.GetCount(), saved.GetCount());
    for (int j = 0; j < saved.GetCount(); ++j) {
        EXPECT_EQ(read.GetPoint(j), saved.GetPoint(j)) << j;
        EXPECT_EQ(read.GetDistance(j), saved.GetDistance(j)) << j;
    }
    if (WvParmAnnotation::HasVertices(saved.GetType())) {
        // Not stored: the rectangle follows the vertices once computed.
        EXPECT_EQ(read.GetRect(), CRect(0, 0, 10, 10));
    } else {
        EXPECT_EQ(read.GetRect(), saved.GetRect());
    }
    if (saved.GetType() == ANNO_DISTANCE) {
        EXPECT_EQ(read.GetDistanceType(), saved.GetDistanceType());
    }
}

// A rectangle and a line, as an operator's annotation list holds them.
std::vector<WvParmAnnotation> RectAndLine()
{
    WvParmAnnotation rect(ANNO_RECT);
    rect.SetRect(100, 200, 300, 400);
    rect.SetText("Harbour");
    rect.SetShow(1, 1, 1, 0);
    rect.SetColor(RGB(255, 0, 128), RGB(10, 20, 30), RGB(0, 0, 255));
    rect.SetLineThickness(3);
    rect.SetLineStyle(2);
    rect.SetArea(40000.0f);

    WvParmAnnotation line(ANNO_LINE);
    line.SetLine(120, 130, 250, 130);
    line.CalcAllDistance();  // 130 pixels, 65 km
    line.SetRotateAngle(12.5f);
    return {rect, line};
}

class AnnotationFile : public talvtest::IsolatedStore {
protected:
    std::string Dump(const std::string& path)
    {
        std::string out;
        EXPECT_EQ(talvtest::RunPythonText(Folder(), kDumpScript, {path}, &out), 0);
        return out;
    }
};

TEST_F(AnnotationFile, TheExampleListIsWrittenInTheKnownLayoutAndReadBack)
{
    const std::string path = File("annotations.ini");
    const auto saved = RectAndLine();
    {
        WvDataParmAnnotation list(path.c_str(), 1);
        for (const auto& a : saved)
            ASSERT_EQ(list.AddParameter(a), 1);
        ASSERT_EQ(list.WriteParameters(), 1);
        EXPECT_EQ(list.GetListCount(), 2);
    }
    EXPECT_EQ(Dump(path),
              "[FILE_INFO]\nTITLE\nVERSION\nVERSION_TIME\nAUTHOR\nDESCRIPTION\n"
              "[ANNOTATION_COMMON]\nLIST_COUNT=2\n"
              "[ANNOTAION_0]\nNAME=Rect 1\nTYPE=1\n"
              "RECT_1=100\nRECT_2=200\nRECT_3=300\nRECT_4=400\n"
              "ROTATE=0.000000\nTEXT=Harbour\nTEXT_ALIGN=4\n"
              "IS_SHOW_1=1\nIS_SHOW_2=1\nIS_SHOW_3=1\nIS_SHOW_4=0\n"
              "LINE_COLOR_1=255\nLINE_COLOR_2=0\nLINE_COLOR_3=128\n"
              "FILL_COLOR_1=10\nFILL_COLOR_2=20\nFILL_COLOR_3=30\n"
              "TEXT_COLOR_1=0\nTEXT_COLOR_2=0\nTEXT_COLOR_3=255\n"
              "LINE_STYLE_1=3\nLINE_STYLE_2=2\nAREA=40000.000000\nFONT_NAME=DEFAULT_FONT\n"
              "[ANNOTAION_1]\nNAME=Line 1\nTYPE=0\nPOINT_COUNT=2\n"
              "POINT_0_1=120.000000\nPOINT_0_2=130.000000\nPOINT_0_3=0.000000\n"
              "POINT_1_1=250.000000\nPOINT_1_2=130.000000\nPOINT_1_3=65.000000\n"
              "ROTATE=12.500000\nTEXT=\nTEXT_ALIGN=4\n"
              "IS_SHOW_1=1\nIS_SHOW_2=0\nIS_SHOW_3=0\nIS_SHOW_4=0\n"
              "LINE_COLOR_1=0\nLINE_COLOR_2=0\nLINE_COLOR_3=0\n"
              "FILL_COLOR_1=255\nFILL_COLOR_2=255\nFILL_COLOR_3=255\n"
              "TEXT_COLOR_1=0\nTEXT_COLOR_2=0\nTEXT_COLOR_3=0\n"
              "LINE_STYLE_1=1\nLINE_STYLE_2=0\nAREA=0.000000\nFONT_NAME=DEFAULT_FONT\n");

    WvDataParmAnnotation read(path.c_str(), 1);
    ASSERT_EQ(read.ReadParameters(), 1);
    EXPECT_EQ(read.GetListCount(), 2);
    ASSERT_EQ(read.GetCount(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ExpectSame(*read.GetParameter(i), saved[static_cast<size_t>(i)]);
    }
}

TEST_F(AnnotationFile, EveryShapeRoundTripsWithItsAttributes)
{
    const std::string path = File("shapes.ini");
    LOGFONTA font{};
    font.lfHeight = -12;
    font.lfWeight = 700;
    font.lfItalic = 1;
    font.lfCharSet = 129;
    font.lfPitchAndFamily = 34;
    std::strcpy(font.lfFaceName, "DejaVu Sans");

    std::vector<WvParmAnnotation> saved;
    for (int type = 0; type <= 6; ++type) {
        WvParmAnnotation a(type);
        if (WvParmAnnotation::HasVertices(type)) {
            a.AddPoint(WvAnnoPoint(CPoint(-5 - type, 7), 0.0f));
            a.AddPoint(WvAnnoPoint(CPoint(5566, 5684), 1.25f));
            a.AddPoint(WvAnnoPoint(CPoint(2000, -40), 3.5f));
        } else {
            a.SetRect(-10 * type, 20, 5000 + type, 5600);
        }
        a.SetRotateAngle(-33.25f);
        a.SetText("caption, with ; and = and %d");
        a.SetTextAlign(type + 1);
        a.SetShow(type % 2, 1, 0, 1);
        a.SetColor(RGB(type, 2, 250), RGB(17, 34, 51), RGB(255, 255, 1));
        a.SetLineThickness(type + 2);
        a.SetLineStyle(type % 5);
        a.SetArea(0.125f * static_cast<float>(type));
        a.SetDistanceType(3);
        a.SetFont(font);
        saved.push_back(a);
    }
    saved[3].SetName("");  // a name may be empty
    saved[5].SetName("Ünïcode mark");

    {
        WvDataParmAnnotation list(path.c_str(), 1);
        for (const auto& a : saved)
            list.AddParameter(a);
        ASSERT_EQ(list.WriteParameters(), 1);
    }
    // A class-wide unit of 1 does not reach the distance polyline read back.
    WvParmAnnotation::SetDistanceTypePermanent(1);
    WvDataParmAnnotation read(path.c_str(), 1);
    const int result = read.ReadParameters();
    WvParmAnnotation::SetDistanceTypePermanent(2);
    ASSERT_EQ(result, 1);
    ASSERT_EQ(read.GetCount(), static_cast<int>(saved.size()));
    for (size_t i = 0; i < saved.size(); ++i) {
        SCOPED_TRACE(i);
        ExpectSame(*read.GetParameter(static_cast<int>(i)), saved[i]);
    }
    // Only the distance polyline stores its unit.
    const std::string text = ReadText(path);
    EXPECT_EQ(text.find("DISTANCE_TYPE=3"), text.rfind("DISTANCE_TYPE"));
    EXPECT_NE(text.find("DISTANCE_TYPE=3"), std::string::npos);
}

TEST_F(AnnotationFile, AListThatCannotBeSavedLeavesTheFileAsItWas)
{
    // Staging copies must not outlive the write.
    const std::string staging = File("tmp");
    std::filesystem::create_directory(staging);
    ASSERT_EQ(setenv("TMPDIR", staging.c_str(), 1), 0);

    const std::string path = File("kept.ini");
    {
        WvDataParmAnnotation list(path.c_str(), 1);
        for (const auto& a : RectAndLine())
            list.AddParameter(a);
        ASSERT_EQ(list.WriteParameters(), 1);
    }
    const std::string before = ReadText(path);

    WvParmAnnotation onePoint(ANNO_POLYGON, "single");
    onePoint.AddPoint(WvAnnoPoint(CPoint(1, 1)));
    struct Case {
        const char* what;
        WvParmAnnotation bad;
    };
    const Case cases[] = {
        {"no shape type", WvParmAnnotation(7, "seven")},
        {"one vertex", onePoint},
        {"no vertex", WvParmAnnotation(ANNO_DISTANCE)},
        {"line break", WvParmAnnotation(ANNO_TEXT, "two\nlines")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& target : {path, File("new.ini")}) {
            WvDataParmAnnotation list(target.c_str(), 1);
            for (const auto& a : RectAndLine())
                list.AddParameter(a);
            list.InsertParameter(1, c.bad);
            WvUtil_SetLastError("%s", "");
            EXPECT_EQ(list.WriteParameters(), 0);
            EXPECT_EQ(list.WriteListParameter(), 0);
            EXPECT_NE(WvUtil_GetLastError().Find("annotation 1"), -1) << WvUtil_GetLastError();
        }
        EXPECT_EQ(ReadText(path), before);
        EXPECT_FALSE(talvtest::Exists(File("new.ini")));
    }
    EXPECT_TRUE(std::filesystem::is_empty(staging));
    unsetenv("TMPDIR");
}

TEST_F(AnnotationFile, ARewriteReplacesEachSectionAndKeepsTheRestOfTheFile)
{
    const std::string path = File("rewrite.ini");
    {
        WvDataParmAnnotation list(path.c_str(), 1);
        WvParmAnnotation polygon(ANNO_POLYGON);
        for (int j = 0; j < 5; ++j)
            polygon.AddPoint(WvAnnoPoint(CPoint(j, j * j)));
        list.AddParameter(polygon);
        for (const auto& a : RectAndLine())
            list.AddParameter(a);
        ASSERT_EQ(list.WriteParameters(), 1);
    }
    ASSERT_TRUE(WritePrivateProfileString("VIEW", "ZOOM", "150", path.c_str()));

    WvDataParmAnnotation list(path.c_str(), 1);
    WvParmAnnotation rect(ANNO_RECT, "only");
    list.AddParameter(rect);
    ASSERT_EQ(list.WriteParameters(), 1);

    const std::string text = ReadText(path);
    EXPECT_EQ(text.find("POINT_4_1"), std::string::npos);  // the polygon's section is gone
    EXPECT_NE(text.find("ZOOM=150"), std::string::npos);
    WvDataParmAnnotation read(path.c_str(), 1);
    ASSERT_EQ(read.ReadParameters(), 1);
    ASSERT_EQ(read.GetCount(), 1);
    EXPECT_EQ(read.GetParameter(0)->GetName(), "only");
}

TEST_F(AnnotationFile, DamagedFilesReadAsFarAsTheyAreWhole)
{
    // Sections: 0 rectangle, 1 line, 2 distance polyline (unit 3).
    auto makeList = [](const std::string& path) {
        WvDataParmAnnotation list(path.c_str(), 1);
        for (const auto& a : RectAndLine())
            list.AddParameter(a);
        WvParmAnnotation distance(ANNO_DISTANCE, "span");
        distance.SetLine(0, 0, 30, 40);
        distance.SetDistanceType(3);
        list.AddParameter(distance);
        ASSERT_EQ(list.WriteParameters(), 1);
    };
    auto set = [](const char* section, const char* key, const char* value) {
        return [=](const std::string& path) {
            ASSERT_TRUE(WritePrivateProfileString(section, key, value, path.c_str()));
        };
    };
    struct Case {
        const char* what;
        std::function<void(const std::string&)> damage;
        int result;
        int count;
        std::function<void(WvDataParmAnnotation&)> check;
    };
    const Case cases[] = {
        {"missing section", set("ANNOTAION_1", nullptr, nullptr), 0, 1, nullptr},
        {"no NAME", set("ANNOTAION_1", "NAME", nullptr), 1, 3,
         [](WvDataParmAnnotation& l) { EXPECT_EQ(l.GetParameter(1)->GetName(), ""); }},
        {"empty NAME", set("ANNOTAION_0", "NAME", ""), 1, 3,
         [](WvDataParmAnnotation& l) { EXPECT_EQ(l.GetParameter(0)->GetName(), ""); }},
        {"no TYPE", set("ANNOTAION_1", "TYPE", nullptr), 0, 1, nullptr},
        {"type 9", set("ANNOTAION_1", "TYPE", "9"), 0, 1, nullptr},
        {"damaged font", set("ANNOTAION_1", "FONT_NAME", "00"), 0, 1, nullptr},
        {"count beyond the vertices", set("ANNOTAION_1", "POINT_COUNT", "1000000"), 0, 1,
         nullptr},
        {"vertex without y", set("ANNOTAION_2", "POINT_1_2", nullptr), 0, 2, nullptr},
        {"LIST_COUNT below the sections", set("ANNOTATION_COMMON", "LIST_COUNT", "2"), 1, 2,
         nullptr},
        {"no unit", set("ANNOTAION_2", "DISTANCE_TYPE", nullptr), 1, 3,
         [](WvDataParmAnnotation& l) { EXPECT_EQ(l.GetParameter(2)->GetDistanceType(), 2); }},
        {"no TEXT_ALIGN", set("ANNOTAION_0", "TEXT_ALIGN", nullptr), 1, 3,
         [](WvDataParmAnnotation& l) { EXPECT_EQ(l.GetParameter(0)->GetTextAlign(), 4); }},
        {"stored values", [&](const std::string& path) {
             set("ANNOTAION_1", "POINT_0_1", "12.7")(path);
             set("ANNOTAION_1", "POINT_0_2", "-3.9")(path);
             set("ANNOTAION_1", "FILL_COLOR_1", "300")(path);
         }, 1, 3, [](WvDataParmAnnotation& l) {
             EXPECT_EQ(l.GetParameter(1)->GetPoint(0), CPoint(12, -3));
             EXPECT_EQ(l.GetParameter(1)->GetFillColor(), RGB(44, 255, 255));
             EXPECT_EQ(l.GetParameter(0)->GetLineColor(), RGB(255, 0, 128));
         }},
    };
    const std::string pristine = File("pristine.ini");
    makeList(pristine);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = File("damaged.ini");
        WriteText(path, ReadText(pristine));
        c.damage(path);
        const std::string before = ReadText(path);

        WvParmAnnotation::SetDistanceTypePermanent(1);
        WvDataParmAnnotation list(path.c_str(), 1);
        const int result = list.ReadParameters();
        WvParmAnnotation::SetDistanceTypePermanent(2);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(list.GetCount(), c.count);
        if (c.check)
            c.check(list);
        // Reading never fills in annotation keys.
        EXPECT_EQ(ReadText(path), before);
    }
}

TEST_F(AnnotationFile, AMissingFileIsCreatedWithAnEmptyList)
{
    const std::string path = File("fresh.ini");
    WvDataParmAnnotation list(path.c_str(), 1);
    EXPECT_EQ(list.IsFile(), 0);
    list.AddParameter(WvParmAnnotation(ANNO_POINT));
    ASSERT_EQ(list.ReadParameters(), 1);
    EXPECT_EQ(list.IsFile(), 1);
    EXPECT_EQ(GetPrivateProfileInt("ANNOTATION_COMMON", "LIST_COUNT", -1, path.c_str()), 1u);

    ASSERT_TRUE(WritePrivateProfileString("ANNOTATION_COMMON", "LIST_COUNT", "0", path.c_str()));
    ASSERT_EQ(list.ReadParameters(), 1);
    EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(AnnotationFile, ShapeKeysOfOneSection)
{
    const std::string path = File("shape.ini");
    WvDataParmAnnotation list(path.c_str(), 1);
    WvParmAnnotation polygon(ANNO_POLYGON);
    polygon.AddPoint(WvAnnoPoint(CPoint(-4, 9), 0.5f));
    EXPECT_EQ(list.WritePolygonParameter("S", &polygon), 0);  // one vertex
    polygon.AddPoint(WvAnnoPoint(CPoint(5566, 0), 2.0f));
    ASSERT_EQ(list.WritePolygonParameter("S", &polygon), 1);
    WvParmAnnotation rect(ANNO_RECT);
    rect.SetRect(-1, 2, -3, 4);
    ASSERT_EQ(list.WriteRectParameter("S", &rect), 1);

    WvParmAnnotation readPolygon(ANNO_POLYGON);
    ASSERT_EQ(list.ReadPolygonParameter("S", &readPolygon), 1);
    ASSERT_EQ(readPolygon.GetCount(), 2);
    EXPECT_EQ(readPolygon.GetPoint(0), CPoint(-4, 9));
    EXPECT_EQ(readPolygon.GetDistance(1), 2.0f);
    WvParmAnnotation readRect(ANNO_ELLIPSE);
    ASSERT_EQ(list.ReadRectParameter("S", &readRect), 1);
    EXPECT_EQ(readRect.GetRect(), CRect(-1, 2, -3, 4));
}

TEST_F(AnnotationFile, ListOperationsStoreCopies)
{
    WvDataParmAnnotation list(1);
    WvParmAnnotation a(ANNO_TEXT, "first");
    EXPECT_EQ(list.InsertParameter(0, a), 0);  // cannot append
    ASSERT_EQ(list.AddParameter(a), 1);
    a.SetName("changed after adding");
    EXPECT_EQ(list.GetParameter(0)->GetName(), "first");

    ASSERT_EQ(list.AddParameter(WvParmAnnotation(ANNO_RECT, "third")), 1);
    EXPECT_EQ(list.InsertParameter(list.GetCount(), a), 0);
    ASSERT_EQ(list.InsertParameter(1, WvParmAnnotation(ANNO_ELLIPSE, "second")), 1);
    WvParmAnnotation line(ANNO_LINE, "became a line");
    line.SetLine(0, 0, 1, 1);
    ASSERT_EQ(list.SetParameter(2, line), 1);
    EXPECT_EQ(list.SetParameter(3, line), 0);

    std::vector<std::string> walked;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
        walked.push_back(list.GetNextParameter(pos)->GetName().str());
    EXPECT_EQ(walked, (std::vector<std::string>{"first", "second", "became a line"}));
    EXPECT_EQ(list.GetParameter(2)->GetType(), ANNO_LINE);
    EXPECT_EQ(list.GetParameter(2)->GetCount(), 2);
    EXPECT_EQ(list.GetParameter(-1), nullptr);
    EXPECT_EQ(list.GetParameter(3), nullptr);
    EXPECT_EQ(list.DeleteParameter(0), 1);
    EXPECT_EQ(list.DeleteParameter(5), 0);
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.ClearList(), 1);
    EXPECT_EQ(list.GetCount(), 0);
}

}  // namespace
