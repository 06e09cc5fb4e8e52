// The shapefile reader and writer on files of our own: layout, record
// replacement, ring orientation, read-only and staged updates.
#include "ShapefileTestData.h"

#include "WvProc/WvShapeFile.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <iterator>

namespace {

using ShapefileFormat = ShapefileFolder;

// Sums the cross products of successive vertices, which gives twice the part's area: negative for
// a clockwise ring, positive for a counterclockwise one. The last vertex is joined to the first,
// and a ring that already repeats its first vertex gains only a zero term. The clockwise square
// (0,0) (0,10) (10,10) (10,0) adds up to 0 - 100 - 100 + 0 = -200.
double SignedArea(WvShape& s, int part)
{
    const int first = s.GetPartStart(part);
    // A part stores only its start, so it ends where the next one begins, and the last part ends
    // at the vertex count.
    const int end = part + 1 < s.GetPartCount() ? s.GetPartStart(part + 1) : s.GetVertexCount();
    double sum = 0;
    for (int v = first; v < end; ++v) {
        const int next = v + 1 < end ? v + 1 : first;
        sum += s.GetX()[v] * s.GetY()[next] - s.GetY()[v] * s.GetX()[next];
    }
    return sum;
}

TEST_F(ShapefileFormat, CreatedFileReopensEmptyAndOnePolygonGivesTheStatedLength)
{
    const std::string base = Path("poly");
    WvShapeFile file;
    ASSERT_EQ(file.Create(base.c_str(), WvShape::kPolygon), 1);
    ASSERT_EQ(file.Close(), 1);
    ASSERT_EQ(file.Open(base.c_str(), "rb"), 1);
    EXPECT_EQ(file.GetRecordCount(), 0);
    EXPECT_EQ(file.GetShapeType(), WvShape::kPolygon);
    // With no shape to measure, the box must read as zeros and not as leftover minimum and maximum
    // start values.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(file.GetBoxLower()[i], 0.0) << i;
    file.Close();

    const ShapeData polygon = EveryShapeType()[9];
    WvShape shape;
    ASSERT_TRUE(Fill(shape, polygon));
    // Reopening the empty pair for update shows that a first record can be appended to a file that
    // had none.
    ASSERT_EQ(file.Open(base.c_str(), "r+b"), 1);
    ASSERT_EQ(file.WriteShape(-1, &shape), 0);
    ASSERT_EQ(file.Close(), 1);
    const std::string shp = talvtest::ReadText(base + ".shp");
    // 44 fixed bytes, two part starts and ten vertices make 212 bytes, or 106 words. The whole
    // .shp is then 320 bytes, and its header says 160.
    const size_t content = 44 + 4 * 2 + 16 * 10;
    EXPECT_EQ(shp.size(), 100 + 8 + content);
    EXPECT_EQ(Big32(shp, 24), shp.size() / 2);
    EXPECT_EQ(Big32(shp, 100), 1u);            // record number
    EXPECT_EQ(Big32(shp, 104), content / 2);  // content length in words
    const std::string shx = talvtest::ReadText(base + ".shx");
    EXPECT_EQ(shx.size(), 108u);
    // Offsets are in words too: 50 stands for byte 100, the first byte after the file header.
    EXPECT_EQ(Big32(shx, 100), 50u);
    EXPECT_EQ(Big32(shx, 104), content / 2);
}

TEST_F(ShapefileFormat, EveryTypeReadsBackAsWritten)
{
    for (const ShapeData& d : EveryShapeType()) {
        const std::string base = Path(d.name);
        WvShapeFile file;
        WvShape shape;
        ASSERT_EQ(file.Create(base.c_str(), d.type), 1) << d.name;
        ASSERT_TRUE(Fill(shape, d)) << d.name;
        ASSERT_EQ(file.WriteShape(-1, &shape), 0) << d.name;
        WvShape null;
        ASSERT_EQ(file.WriteShape(-1, &null), 1) << d.name;  // a null shape fits every file
        ASSERT_EQ(file.Close(), 1);

        ASSERT_EQ(file.Open(base.c_str(), "rb"), 1) << d.name;
        ASSERT_EQ(file.GetRecordCount(), 2);
        WvShape back;
        ASSERT_EQ(file.ReadShape(0, &back), 0) << d.name;
        ExpectShape(back, d);
        // The null shape has no coordinates and must not widen the file's box, which therefore
        // still equals the box of record 0.
        EXPECT_EQ(file.GetBoxLower()[0], back.GetXMin()) << d.name;
        EXPECT_EQ(file.GetBoxUpper()[1], back.GetYMax()) << d.name;
        // The same object held a full shape a moment ago, so this also checks that reading a null
        // record resets its type.
        ASSERT_EQ(file.ReadShape(1, &back), 1);
        EXPECT_EQ(back.GetType(), WvShape::kNull);
        // Two records have the indexes 0 and 1, so 2 is the first index past the end.
        EXPECT_EQ(file.ReadShape(2, &back), -1);
    }
}

TEST_F(ShapefileFormat, WrongTypeAndBadIndexAreRefused)
{
    const auto every = EveryShapeType();
    WvShapeFile file;
    ASSERT_EQ(file.Create(Path("p").c_str(), WvShape::kPolygon), 1);
    WvShape point, polygon;
    ASSERT_TRUE(Fill(point, every[0]));
    ASSERT_TRUE(Fill(polygon, every[9]));
    // A file holds one shape type besides null, so a point cannot go into a polygon file.
    EXPECT_EQ(file.WriteShape(-1, &point), -1);
    // The file is still empty, so there is no record 0 to replace. Only -1 appends; other negative
    // indexes are refused, and none of the three attempts may leave a record behind.
    EXPECT_EQ(file.WriteShape(0, &polygon), -1);
    EXPECT_EQ(file.WriteShape(-2, &polygon), -1);
    EXPECT_EQ(file.GetRecordCount(), 0);
}

// A replaced record keeps its place when it is no longer than before and
// moves to the end otherwise; either way index and record header agree.
TEST_F(ShapefileFormat, ReplacedRecordKeepsIndexAndRecordHeaderInStep)
{
    const auto every = EveryShapeType();
    const std::string base = Path("line");
    WvShapeFile file;
    WvShape line, shorter, longer;
    ASSERT_TRUE(Fill(line, every[6]));
    const double sx[] = {7, 8}, sy[] = {9, 10};
    const int start0[] = {0};
    // One part with two vertices takes 44 + 4 + 32 = 80 bytes, or 40 words, less than the line it
    // replaces.
    ASSERT_EQ(shorter.SetVertices(WvShape::kPolyLine, 1, start0, nullptr, 2, sx, sy), 1);
    ASSERT_EQ(file.Create(base.c_str(), WvShape::kPolyLine), 1);
    ASSERT_EQ(file.WriteShape(-1, &line), 0);
    ASSERT_EQ(file.WriteShape(-1, &line), 1);
    ASSERT_EQ(file.WriteShape(0, &shorter), 0);
    ASSERT_EQ(file.Close(), 1);

    std::string shp = talvtest::ReadText(base + ".shp"), shx = talvtest::ReadText(base + ".shx");
    EXPECT_EQ(Big32(shx, 100), 50u);  // same place
    const uint32_t words = Big32(shx, 104);
    EXPECT_EQ(words, (44u + 4 + 32) / 2);
    // Twice the word offset is the record header's byte position, and the content length sits 4
    // bytes into it, after the record number. A replacement that updated only the index would fail
    // here.
    EXPECT_EQ(Big32(shp, 2 * Big32(shx, 100) + 4), words);

    ASSERT_EQ(file.Open(base.c_str(), "r+"), 1);
    WvShape back;
    ASSERT_EQ(file.ReadShape(0, &back), 0);
    EXPECT_EQ(back.GetVertexCount(), 2);
    EXPECT_EQ(back.GetX()[1], 8.0);
    ASSERT_TRUE(Fill(longer, every[6]));
    // The record now counts as 80 bytes long, so the original line no longer fits its place and
    // has to move.
    ASSERT_EQ(file.WriteShape(0, &longer), 0);
    ASSERT_EQ(file.Close(), 1);
    shp = talvtest::ReadText(base + ".shp");
    shx = talvtest::ReadText(base + ".shx");
    const uint32_t offset = 2 * Big32(shx, 100);
    EXPECT_GT(offset, 2 * Big32(shx, 108));  // behind record 1 now
    // The moved record must end exactly at the end of the file: its offset, 8 header bytes and its
    // content, with nothing after it.
    EXPECT_EQ(offset + 8 + 2 * Big32(shx, 104), shp.size());
    // The record number follows the index and not the position in the file, so record 0 is still
    // numbered 1 although it now lies last.
    EXPECT_EQ(Big32(shp, offset), 1u);
}

// Ring orientation is judged ring by ring: with two holes the second hole
// must not inherit the first one's verdict.
TEST_F(ShapefileFormat, RewindGivesOuterClockwiseAndEachHoleCounterClockwise)
{
    // Outer 0..10 square, holes at 2..4 and 6..8.
    const std::vector<double> outerCw_x{0, 0, 10, 10, 0}, outerCw_y{0, 10, 10, 0, 0};
    // Both holes run counterclockwise as written, and the outer ring above runs clockwise, so
    // flipping none of them gives a correct polygon.
    const std::vector<double> h1Ccw_x{2, 4, 4, 2, 2}, h1Ccw_y{2, 2, 4, 4, 2};
    const std::vector<double> h2Ccw_x{6, 8, 8, 6, 6}, h2Ccw_y{6, 6, 8, 8, 6};
    auto reversed = [](std::vector<double> v) { return std::vector<double>(v.rbegin(), v.rend()); };
    // Joins the rings into one vertex list and notes where each begins. Three rings of five
    // vertices give the starts 0, 5 and 10.
    auto make = [](WvShape& s, int type, std::vector<std::vector<double>> xs, std::vector<std::vector<double>> ys) {
        std::vector<int> starts;
        std::vector<double> x, y;
        for (size_t r = 0; r < xs.size(); ++r) {
            starts.push_back(static_cast<int>(x.size()));
            x.insert(x.end(), xs[r].begin(), xs[r].end());
            y.insert(y.end(), ys[r].begin(), ys[r].end());
        }
        return s.SetVertices(type, static_cast<int>(starts.size()), starts.data(), nullptr,
                             static_cast<int>(x.size()), x.data(), y.data()) == 1;
    };
    struct Case {
        const char* name;
        int type;
        bool flip[3];
        // The number of rings that RewindShape has to turn, which it returns. In the third case
        // the first hole is right and the second wrong, so a verdict carried over from the first
        // would yield 0 instead of 1.
        int expected;
    } cases[] = {
        {"already right", WvShape::kPolygon, {false, false, false}, 0},
        {"all wrong", WvShape::kPolygon, {true, true, true}, 3},
        {"second hole wrong", WvShape::kPolygonM, {false, false, true}, 1},
        {"polyline untouched", WvShape::kPolyLine, {true, true, true}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WvShape s;
        ASSERT_TRUE(make(s, c.type,
                         {c.flip[0] ? reversed(outerCw_x) : outerCw_x, c.flip[1] ? reversed(h1Ccw_x) : h1Ccw_x,
                          c.flip[2] ? reversed(h2Ccw_x) : h2Ccw_x},
                         {c.flip[0] ? reversed(outerCw_y) : outerCw_y, c.flip[1] ? reversed(h1Ccw_y) : h1Ccw_y,
                          c.flip[2] ? reversed(h2Ccw_y) : h2Ccw_y}));
        WvShapeFile file;
        // The file object was never opened, so rewinding must depend on the shape alone.
        EXPECT_EQ(file.RewindShape(&s), c.expected);
        if (c.type == WvShape::kPolyLine)
            continue;
        EXPECT_LT(SignedArea(s, 0), 0);
        EXPECT_GT(SignedArea(s, 1), 0);
        EXPECT_GT(SignedArea(s, 2), 0);
    }
}

TEST_F(ShapefileFormat, PointRecordsTakeMOnlyWhenLongEnough)
{
    // One point record: 8 header bytes, the type at byte 8, then four doubles at 12, 20, 28 and
    // 36. The lengths passed below include the header, so 36 ends just before the fourth double.
    std::string record(44, '\0');
    auto putDouble = [&](size_t at, double v) { std::memcpy(&record[at], &v, 8); };
    auto putType = [&](int t) { record[8] = static_cast<char>(t); };
    putDouble(12, 1), putDouble(20, 2), putDouble(28, 3), putDouble(36, 4);
    struct Case {
        int type, length;
        double z, m;
    } cases[] = {{WvShape::kPointZ, 44, 3, 4}, {WvShape::kPointZ, 36, 3, 0}, {WvShape::kPoint, 28, 0, 0},
                 {WvShape::kPoint, 36, 0, 3}, {WvShape::kPointM, 36, 0, 3}};
    // The buffer is never shortened, only the stated length changes. In the PointZ case with
    // length 36 the value 4 still lies behind the end, so an m other than 0 would mean a read past
    // the record.
    for (const Case& c : cases) {
        putType(c.type);
        WvShape s;
        ASSERT_EQ(s.SetShape(7, reinterpret_cast<const unsigned char*>(record.data()), c.length), 1);
        EXPECT_EQ(s.GetId(), 7);
        EXPECT_EQ(s.GetZ()[0], c.z) << c.type << "/" << c.length;
        EXPECT_EQ(s.GetM()[0], c.m) << c.type << "/" << c.length;
    }
    putType(WvShape::kPointZ);
    WvShape s;
    // A PointZ needs its z, which ends at byte 36, so 35 is one byte too few.
    EXPECT_EQ(s.SetShape(0, reinterpret_cast<const unsigned char*>(record.data()), 35), 0);
}

// Updates reach the files only at Close; a read-only pair takes no writes.
TEST_F(ShapefileFormat, FilesChangeOnlyAtCloseAndReadOnlyRefusesWrites)
{
    const auto every = EveryShapeType();
    const std::string base = Path("pts");
    WvShape point;
    ASSERT_TRUE(Fill(point, every[0]));
    {
        WvShapeFile file;
        ASSERT_EQ(file.Create(base.c_str(), WvShape::kPoint), 1);
        EXPECT_FALSE(std::filesystem::exists(base + ".shp"));
        ASSERT_EQ(file.WriteShape(-1, &point), 0);
    }  // the destructor closes
    const std::string before = talvtest::ReadText(base + ".shp");
    // 100 + 8 + 20 bytes, the content being a 4-byte type and two doubles. A second point adds 28
    // more, giving 156.
    EXPECT_EQ(before.size(), 128u);

    WvShapeFile file;
    ASSERT_EQ(file.Open(base.c_str(), "r+b"), 1);
    ASSERT_EQ(file.WriteShape(-1, &point), 1);
    // The append has already returned its index, yet the file on disk must still hold the old
    // bytes until Close.
    EXPECT_EQ(talvtest::ReadText(base + ".shp"), before);
    ASSERT_EQ(file.Close(), 1);
    EXPECT_EQ(talvtest::ReadText(base + ".shp").size(), 156u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir()), {}), 2);  // no staged copy left

    ASSERT_EQ(file.Open(base.c_str(), "rb"), 1);
    // The refused write must leave nothing pending, so that Close still succeeds and the size
    // stays at 156.
    EXPECT_EQ(file.WriteShape(-1, &point), -1);
    EXPECT_EQ(file.Close(), 1);
    EXPECT_EQ(talvtest::ReadText(base + ".shp").size(), 156u);
}

}  // namespace
