// Corrupt and hostile shapefiles: every offset, length and count is checked
// against the real files before anything is read or allocated, and the
// pair is refused with a reason.
#include "ShapefileTestData.h"

#include "WvProc/WvShapeFile.h"
#include "WvUtil/WvLastError.h"

#include <functional>

namespace {

// Builds a sound pair of two equal polygons for each test, keeps both files as byte strings, and
// lets a test alter copies of those bytes and open the result. The pair must be closed before it
// is read back, because the writer puts its files on disk only at Close. The tests then expect one
// of two outcomes: Open refuses the whole pair, or Open accepts it and ReadShape refuses a single
// record.
class ShapefileCorrupt : public ShapefileFolder {
protected:
    void SetUp() override
    {
        ShapefileFolder::SetUp();
        m_base = Path("good");
        WvShapeFile file;
        WvShape polygon;
        ASSERT_EQ(file.Create(m_base.c_str(), WvShape::kPolygon), 1);
        ASSERT_TRUE(Fill(polygon, EveryShapeType()[9]));
        ASSERT_EQ(file.WriteShape(-1, &polygon), 0);
        ASSERT_EQ(file.WriteShape(-1, &polygon), 1);
        ASSERT_EQ(file.Close(), 1);
        m_shp = talvtest::ReadText(m_base + ".shp");
        m_shx = talvtest::ReadText(m_base + ".shx");
    }

    // Writes the mutated pair under a new name and opens it.
    int OpenMutated(const std::function<void(std::string& shp, std::string& shx)>& mutate)
    {
        // Work on copies, so that each case starts from the sound bytes and carries exactly one
        // defect.
        std::string shp = m_shp, shx = m_shx;
        mutate(shp, shx);
        const std::string base = Path("bad");
        talvtest::WriteText(base + ".shp", shp);
        talvtest::WriteText(base + ".shx", shx);
        return m_file.Open(base.c_str(), "rb");
    }

    std::string m_base, m_shp, m_shx;
    WvShapeFile m_file;
};

TEST_F(ShapefileCorrupt, TheUntouchedPairOpens)
{
    ASSERT_EQ(OpenMutated([](std::string&, std::string&) {}), 1);
    EXPECT_EQ(m_file.GetRecordCount(), 2);
}

TEST_F(ShapefileCorrupt, TruncatedAndLyingFilesAreRefusedWithAReason)
{
    // 100 bytes of file header, 8 of record header, 44 of fixed polygon fields, two 4-byte part
    // starts and ten 16-byte vertices: 320. Cutting at 340 leaves record 1 its header and only 12
    // bytes of content.
    const size_t recordEnd = 100 + 8 + 44 + 8 + 160;  // end of record 0
    struct Case {
        const char* name;
        std::function<void(std::string&, std::string&)> mutate;
    } cases[] = {
        {"main file cut inside record 1", [&](std::string& shp, std::string&) { shp.resize(recordEnd + 20); }},
        {"main file cut and its header made to agree",
         [&](std::string& shp, std::string&) {
             shp.resize(recordEnd + 20);
             // The header counts 16-bit words, so 340 bytes are stored as 170. With the file
             // length now consistent, only the index entry of record 1 can give the cut away.
             PutBig32(shp, 24, static_cast<uint32_t>(shp.size() / 2));
         }},
        {"main file shorter than a header", [](std::string& shp, std::string&) { shp.resize(60); }},
        {"index cut after its first entry", [](std::string&, std::string& shx) { shx.resize(108); }},
        {"index offset past the end", [](std::string&, std::string& shx) { PutBig32(shx, 108, 0x00100000); }},
        {"index offset negative as a signed word count",
         [](std::string&, std::string& shx) { PutBig32(shx, 108, 0x80000000u); }},
        {"index offset inside the header", [](std::string&, std::string& shx) { PutBig32(shx, 100, 10); }},
        {"index length past the end", [](std::string&, std::string& shx) { PutBig32(shx, 104, 0x7FFFFFF0u); }},
        {"index length below a shape type", [](std::string&, std::string& shx) { PutBig32(shx, 104, 1); }},
        {"index header claims a billion records", [](std::string&, std::string& shx) { PutBig32(shx, 24, 0x7FFFFFFFu); }},
        {"index header claims more records than it holds",
         [](std::string&, std::string& shx) { PutBig32(shx, 24, (100 + 8 * 3) / 2); }},
        {"main file is not a shapefile", [](std::string& shp, std::string&) { shp[3] = 0x0B; }},
        {"index is not a shapefile", [](std::string&, std::string& shx) { shx[2] = 0; }},
        {"index empty", [](std::string&, std::string& shx) { shx.clear(); }},
    };
    for (const Case& c : cases) {
        // Clear the last error first, or the reason left by the previous case would satisfy the
        // search for "bad" below.
        WvUtil_SetLastError("%s", "");
        EXPECT_EQ(OpenMutated(c.mutate), 0) << c.name;
        EXPECT_NE(std::string(WvUtil_GetLastError().GetString()).find("bad"), std::string::npos) << c.name;
        EXPECT_EQ(m_file.GetRecordCount(), 0) << c.name;
    }
}

TEST_F(ShapefileCorrupt, MissingIndexIsRefused)
{
    // Only the .shp is written under this name, and the reason must name the .shx that could not
    // be found.
    talvtest::WriteText(Path("alone.shp"), m_shp);
    EXPECT_EQ(m_file.Open(Path("alone").c_str(), "rb"), 0);
    EXPECT_NE(std::string(WvUtil_GetLastError().GetString()).find("alone.shx"), std::string::npos);
}

// Counts inside a record that need more bytes than the record holds, or
// part starts outside its vertices, refuse that record only.
TEST_F(ShapefileCorrupt, RecordWhoseCountsDoNotFitIsRefused)
{
    // Stores the low byte first, as the fields inside a record's content are little-endian, unlike
    // the big-endian lengths and offsets that PutBig32 changes. The value 11 becomes the bytes 0B
    // 00 00 00.
    auto little = [](std::string& b, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<char>(v >> (8 * i));
    };
    // Content begins 8 bytes later, so +44 is the part count, +48 the vertex count, and +52 and
    // +56 the two part starts. A part count of 0x40000000 times 4 bytes is 2^32, which wraps to 0
    // in 32-bit arithmetic and would then seem to fit.
    const size_t record = 100;  // record 0's header
    struct Case {
        const char* name;
        size_t at;
        uint32_t value;
    } cases[] = {
        {"vertex count huge", record + 48, 0x7FFFFFFF},
        {"vertex count negative", record + 48, 0xFFFFFFFF},
        {"part count huge", record + 44, 0x40000000},
        {"part start past the vertices", record + 56, 11},
        {"part starts out of order", record + 52, 6},
    };
    for (const Case& c : cases) {
        // Open must still succeed here, because lengths and index agree and the bad count shows
        // only when the record itself is decoded.
        ASSERT_EQ(OpenMutated([&](std::string& shp, std::string&) { little(shp, c.at, c.value); }), 1) << c.name;
        WvShape shape;
        EXPECT_EQ(m_file.ReadShape(0, &shape), -1) << c.name;
        // Reading into the same shape straight after the refusal shows that the failure spoils
        // neither the file object nor the shape.
        EXPECT_EQ(m_file.ReadShape(1, &shape), 1) << c.name;
        m_file.Close();
    }
}

}  // namespace
