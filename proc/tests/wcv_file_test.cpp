// Water-current-vector files in both forms: round trips, the byte layout
// as Python's struct module reads it, frame lookup, and refusal of files
// whose counts do not fit what they hold.
#include "WvProc/WvDataWCV.h"
#include "WvProc/WvFileWCV.h"

#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using VectorList = WvFileWCV::VectorList;

// Owns the records in the list, which holds bare pointers: whatever is added here or appended by a
// Read lives until Clear or the end of the scope.
struct Vectors {
    VectorList list;
    ~Vectors() { Clear(); }
    void Clear()
    {
        // GetNext hands back the current record and moves pos on, so the position no longer refers
        // to the record being deleted. The emptied pointers still sit in the list until RemoveAll,
        // which must therefore follow at once.
        for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
            delete list.GetNext(pos);
        list.RemoveAll();
    }
    void Add(float lon, float lat, float lon2, float lat2, float azimuth, float velocity, float correlation)
    {
        auto* v = new WvDataWCV;
        v->SetOrigin(lon, lat);
        v->SetTarget(lon2, lat2);
        v->SetAzimuth(azimuth);
        v->SetVelocity(velocity);
        v->SetCorrelation(correlation);
        list.AddTail(v);
    }
    // Gives access by index to a list that can only be walked. The pointers are borrowed and
    // dangle once Clear or the destructor has run.
    std::vector<const WvDataWCV*> All() const
    {
        std::vector<const WvDataWCV*> all;
        for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
            all.push_back(list.GetNext(pos));
        return all;
    }
};

// Three vectors whose velocities are 3, 2 and 1.
void Sample(Vectors& v)
{
    v.Add(127.5f, 34.25f, 127.5125f, 34.2375f, 135.0f, 3.0f, 0.95f);
    v.Add(128.0f, 33.0f, 128.0f, 33.01f, 0.0f, 2.0f, 0.925f);
    // Not a real place: a latitude of 1.0e6 and a longitude of 2.5e-7 make the signs and exponents
    // vary, and pass only if the file code stores coordinates without a range check.
    v.Add(-1.5e-3f, 1.0e6f, 2.5e-7f, -33.0f, 359.5f, 1.0f, 0.91f);
}

// Writes the sample as frame 1 only, whatever count is declared. With the default of 2 the header
// promises a frame that is not there, which the round-trip test relies on.
bool Write(const std::string& path, int form, const char* first, const char* second, int frames = 2)
{
    Vectors v;
    Sample(v);
    WvFileWCV file;
    // The chain stops at the first failure, so true means that the file was created, filled and
    // closed, and is in place under its path.
    return file.Create(path.c_str(), frames, form) && file.Write(1, &v.list, first, second) && file.Close();
}

class WcvFile : public talvtest::TempFolderTest {};

TEST_F(WcvFile, EachFormRoundTripsFrameOne)
{
    for (int form : {WvFileWCV::kText, WvFileWCV::kBinary}) {
        SCOPED_TRACE(form);
        const std::string path = Path("vectors" + std::to_string(form));
        ASSERT_TRUE(Write(path, form, "GA_20260601030000", "GA_20260601080000"));

        Vectors expected, read;
        Sample(expected);
        WvFileWCV file;
        ASSERT_TRUE(file.Open(path.c_str(), form));
        // Read takes the frame number by reference. With 0 as its last argument it looks up the
        // number held here; with 1 it takes the next frame and stores that number back.
        int frame = 1;
        CString first, second;
        ASSERT_TRUE(file.Read(frame, &read.list, first, second, 0));
        // The text form keeps the line end the names were read with.
        const std::string end = form == WvFileWCV::kText ? "\n" : "";
        EXPECT_EQ(first.GetString(), "GA_20260601030000" + end);
        EXPECT_EQ(second.GetString(), "GA_20260601080000" + end);
        EXPECT_EQ(file.GetLineCount(), 3);
        // Read works out both limits from the frame's velocities 3, 2 and 1; neither form stores
        // them.
        EXPECT_EQ(file.GetMinVelocity(), 1.0f);
        EXPECT_EQ(file.GetMaxVelocity(), 3.0f);
        const auto want = expected.All(), got = read.All();
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i) {
            const float values[2][7] = {
                {want[i]->GetOriginLongitude(), want[i]->GetOriginLatitude(), want[i]->GetTargetLongitude(),
                 want[i]->GetTargetLatitude(), want[i]->GetAzimuth(), want[i]->GetVelocity(),
                 want[i]->GetCorrelation()},
                {got[i]->GetOriginLongitude(), got[i]->GetOriginLatitude(), got[i]->GetTargetLongitude(),
                 got[i]->GetTargetLatitude(), got[i]->GetAzimuth(), got[i]->GetVelocity(),
                 got[i]->GetCorrelation()}};
            // The tolerance is relative: 127.5125 may be off by about 1.3e-4, while "%e" rounds it
            // by at most 5e-5. For the azimuth of 0 the tolerance is 0 as well, so that value must
            // come back exactly.
            for (int k = 0; k < 7; ++k)  // "%e" keeps seven significant digits
                EXPECT_NEAR(values[1][k], values[0][k], std::fabs(values[0][k]) * 1e-6f) << i << " " << k;
        }

        // Two frames declared, one written: frame 2 is not there, and a
        // failed read closes the file and hands back nothing.
        WvFileWCV again;
        ASSERT_TRUE(again.Open(path.c_str(), form));
        Vectors none;
        frame = 2;
        EXPECT_FALSE(again.Read(frame, &none.list, first, second, 0));
        EXPECT_TRUE(none.list.IsEmpty());
        // Frame 1 does exist, so asking for it again shows that the refusal comes from the closed
        // file and not from the number.
        frame = 1;
        EXPECT_FALSE(again.Read(frame, &none.list, first, second, 0)) << "the failed read closed the file";
    }
}

TEST_F(WcvFile, TextFormIsTheDocumentedLines)
{
    const std::string path = Path("vectors.txt");
    ASSERT_TRUE(Write(path, WvFileWCV::kText, "A", "B"));
    // The key FRAME_NUMBER appears twice with different meanings: first the number of frames
    // declared, here 2, then the number of the frame that follows, here 1. A reader has to tell
    // them apart by position.
    EXPECT_EQ(talvtest::ReadText(path),
              "FRAME_NUMBER = 2\n"
              "FRAME_NUMBER = 1\n"
              "LINE_COUNT = 3\n"
              "SECTION1 = A\n"
              "SECTION2 = B\n"
              "1.275000e+02 3.425000e+01 1.275125e+02 3.423750e+01 1.350000e+02 3.000000e+00 9.500000e-01\n"
              "1.280000e+02 3.300000e+01 1.280000e+02 3.301000e+01 0.000000e+00 2.000000e+00 9.250000e-01\n"
              "-1.500000e-03 1.000000e+06 2.500000e-07 -3.300000e+01 3.595000e+02 1.000000e+00 9.100000e-01\n");
}

TEST_F(WcvFile, BinaryLayoutAsStructReadsIt)
{
    const std::string path = Path("vectors.bin");
    // Longer than the 100-byte name field, so it has to be cut to 99 characters and a terminating
    // zero.
    const std::string longName(120, 'n');
    ASSERT_TRUE(Write(path, WvFileWCV::kBinary, longName.c_str(), "second"));
    // Offsets in bytes, little-endian: frame count at 0, frame number at 4, vector count at 8, the
    // names at 12 and 112, and the vectors from 212 on, 28 bytes or seven floats each. The script
    // also checks that the rest of each name field is zero. A failed assert ends Python with a
    // non-zero code.
    const std::string script = R"(
import struct, sys
out = open(sys.argv[1], 'w')
data = open(sys.argv[2], 'rb').read()
frames, = struct.unpack_from('<i', data, 0)
number, n = struct.unpack_from('<ii', data, 4)
names = [data[12 + 100 * k:112 + 100 * k] for k in range(2)]
assert all(len(x) == 100 for x in names)
print(frames, number, n, len(data), file=out)
for name in names:
    text = name.split(b'\0')[0]
    print(len(text), text.decode(), name[len(text):] == bytes(100 - len(text)), file=out)
for i in range(n):
    print(' '.join('%.7g' % x for x in struct.unpack_from('<7f', data, 212 + 28 * i)), file=out)
)";
    std::string out;
    ASSERT_EQ(talvtest::RunPythonText(m_folder, script, {path}, &out), 0);
    // One frame takes 208 bytes ahead of its vectors: two integers (8) and two names (200). With
    // the 4-byte file header and three vectors the size is 4 + 208 + 84 = 296.
    EXPECT_EQ(out, "2 1 3 " + std::to_string(4 + 208 + 3 * 28) + "\n" +
                       "99 " + std::string(99, 'n') + " True\n"
                       "6 second True\n"
                       "127.5 34.25 127.5125 34.2375 135 3 0.95\n"
                       "128 33 128 33.01 0 2 0.925\n"
                       "-0.0015 1000000 2.5e-07 -33 359.5 1 0.91\n");
}

TEST_F(WcvFile, WriteOutsideTheFramesLeavesTheFileAsItWas)
{
    const std::string path = Path("vectors.txt");
    Vectors v;
    Sample(v);
    WvFileWCV file;
    ASSERT_TRUE(file.Create(path.c_str(), 1, WvFileWCV::kText));
    // Frames count from 1, so in a file of one frame both 0 and 2 lie outside. The refusals must
    // not spoil the file: Close still succeeds and only the header line is there.
    EXPECT_FALSE(file.Write(0, &v.list, "A", "B"));
    EXPECT_FALSE(file.Write(2, &v.list, "A", "B"));
    ASSERT_TRUE(file.Close());
    EXPECT_EQ(talvtest::ReadText(path), "FRAME_NUMBER = 1\n");

    WvFileWCV unknown;
    // Form 2 is neither text nor binary. After the failed Create the object has no file, so Write
    // has to refuse too.
    EXPECT_FALSE(unknown.Create(path.c_str(), 1, 2));
    EXPECT_FALSE(unknown.Write(1, &v.list, "A", "B"));
}

TEST_F(WcvFile, AFileBeingWrittenAppearsOnlyWhenClosed)
{
    const std::string path = Path("vectors.txt");
    talvtest::WriteText(path, "old content\n");
    {
        // The inner scope makes the destructor of file run before the checks below.
        Vectors v;
        Sample(v);
        WvFileWCV file;
        ASSERT_TRUE(file.Create(path.c_str(), 1, WvFileWCV::kText));
        ASSERT_TRUE(file.Write(1, &v.list, "A", "B"));
        EXPECT_EQ(talvtest::ReadText(path), "old content\n");
    }  // dropped without Close
    EXPECT_EQ(talvtest::ReadText(path), "old content\n");
    // A default-constructed directory iterator is the end, so the distance counts the folder's
    // entries; the one allowed is vectors.txt itself.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir()), {}), 1) << "no temporary left";
}

TEST_F(WcvFile, ShortVectorLinesGiveNoRecord)
{
    const std::string path = Path("six.txt");
    // The first vector line has six values instead of seven. The seventh value of the second line,
    // 0.5, shows which of the two became the record.
    talvtest::WriteText(path,
                        "FRAME_NUMBER = 1\nFRAME_NUMBER = 1\nLINE_COUNT = 2\nSECTION1 = A\nSECTION2 = B\n"
                        "1 2 3 4 5 6\n"
                        "1 2 3 4 5 6 0.5\n");
    WvFileWCV file;
    ASSERT_TRUE(file.Open(path.c_str(), WvFileWCV::kText));
    Vectors v;
    int frame = 1;
    CString first, second;
    ASSERT_TRUE(file.Read(frame, &v.list, first, second, 0));
    ASSERT_EQ(v.list.GetCount(), 1);
    EXPECT_EQ(v.All()[0]->GetCorrelation(), 0.5f);
    // This is the count declared in the frame header, not the number of records made, so it can
    // exceed the length of the list.
    EXPECT_EQ(file.GetLineCount(), 2);
}

TEST_F(WcvFile, LaterFramesAreFoundByNumberAndInSequence)
{
    const std::string path = Path("three.bin");
    {
        WvFileWCV file;
        ASSERT_TRUE(file.Create(path.c_str(), 3, WvFileWCV::kBinary));
        for (int frame = 1; frame <= 3; ++frame) {
            Vectors v;
            // Frame n gets n vectors with velocities from 10n up, so frame 2 holds 20 and 21. As
            // the frames differ in length, a later one is found only by using the vector count of
            // each frame before it.
            for (int i = 0; i < frame; ++i)
                v.Add(1, 2, 3, 4, 5, static_cast<float>(10 * frame + i), 0.9f);
            ASSERT_TRUE(file.Write(frame, &v.list, ("S" + std::to_string(frame)).c_str(), "T"));
        }
        ASSERT_TRUE(file.Close());
    }
    WvFileWCV file;
    ASSERT_TRUE(file.Open(path.c_str(), WvFileWCV::kBinary));
    Vectors v;
    int frame = 2;
    CString first, second;
    ASSERT_TRUE(file.Read(frame, &v.list, first, second, 0));
    EXPECT_EQ(first, "S2");
    EXPECT_EQ(file.GetMinVelocity(), 20.0f);
    EXPECT_EQ(file.GetMaxVelocity(), 21.0f);
    // Continues after frame 2, where the lookup left off. Read appends to the list instead of
    // replacing it: 2 vectors from frame 2 and 3 from frame 3 make 5.
    ASSERT_TRUE(file.Read(frame, &v.list, first, second, 1));
    EXPECT_EQ(frame, 3);
    EXPECT_EQ(v.list.GetCount(), 5);
    EXPECT_FALSE(file.Read(frame, &v.list, first, second, 1)) << "past the last frame";
    EXPECT_EQ(v.list.GetCount(), 5);
}

// Counts that the file cannot hold are refused before anything is
// allocated or read for them.
TEST_F(WcvFile, BinaryCountsBeyondTheFileAreRefused)
{
    const std::string good = Path("good.bin");
    ASSERT_TRUE(Write(good, WvFileWCV::kBinary, "A", "B"));
    const std::string bytes = talvtest::ReadText(good);
    struct Case {
        const char* name;
        std::string content;
    };
    std::string huge = bytes;
    // Bytes 8 to 11 are the vector count, lowest byte first, so this is 0x7fffffff, the largest
    // signed value; times 28 bytes it no longer fits 32 bits.
    huge[8] = '\xff', huge[9] = '\xff', huge[10] = '\xff', huge[11] = '\x7f';
    std::string negative = bytes;
    // The count of 3 becomes 0x80000003, which is negative when read as a signed integer.
    negative[11] = '\x80';
    // The intact file has 296 bytes. The first case lacks the last byte of the last vector; the
    // second ends inside the first name, which runs from byte 12 to 112.
    const Case cases[] = {{"truncated", bytes.substr(0, bytes.size() - 1)},
                          {"header only", bytes.substr(0, 100)},
                          {"huge count", huge},
                          {"negative count", negative}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Path(std::string(c.name) + ".bin");
        talvtest::WriteText(path, c.content);
        WvFileWCV file;
        // Open is expected to succeed even here, since the damage lies in the frame; it is Read
        // that must refuse.
        ASSERT_TRUE(file.Open(path.c_str(), WvFileWCV::kBinary));
        Vectors v;
        int frame = 1;
        CString first, second;
        EXPECT_FALSE(file.Read(frame, &v.list, first, second, 0));
        EXPECT_TRUE(v.list.IsEmpty());
    }
}

// Great-circle speed and bearing against values worked by hand: one degree
// of arc on the 6378206.4 m sphere (with the 0.017453 degree factor) is
// 111318.4 m.
TEST(WcvRecord, CalculateVectorGivesGreatCircleSpeedAndBearing)
{
    struct Case {
        float lon1, lat1, lon2, lat2, hours, velocity, azimuth;
    };
    const float metresPerDegree = static_cast<float>(6378206.4 * 0.017453);
    // North, south, east, west and no move at all. The eastward and westward moves lie on the
    // equator, where a degree of longitude is a full degree of arc. One degree in an hour is about
    // 30.92 m/s, and in two hours half that.
    const Case cases[] = {
        {0, 0, 0, 1, 1, metresPerDegree / 3600, 0},
        {0, 1, 0, 0, 2, metresPerDegree / 7200, 180},
        {10, 0, 11, 0, 1, metresPerDegree / 3600, 90},
        {11, 0, 10, 0, 1, metresPerDegree / 3600, 270},
        {127, 34, 127, 34, 1, 0, 0},
    };
    for (const Case& c : cases) {
        WvDataWCV v;
        v.SetOrigin(c.lon1, c.lat1);
        v.SetTarget(c.lon2, c.lat2);
        v.CalculateVector(c.hours);
        // The added 1e-6 leaves some room for the case without movement, where the relative part
        // is 0. The bearing check below does not wrap, so a northward result just under 360 would
        // fail against 0.
        EXPECT_NEAR(v.GetVelocity(), c.velocity, c.velocity * 1e-4f + 1e-6f) << c.lon1 << "," << c.lat1;
        // 0.017453 is not quite a degree: bearings come out a few
        // thousandths off the compass points.
        EXPECT_NEAR(v.GetAzimuth(), c.azimuth, 5e-3f) << c.lon1 << "," << c.lat1;
    }
    // A new record has -1 for its coordinates and 0 for its correlation. Both getters accept null
    // for the value not wanted, and lon and lat start at 0 so that -1 can only come from the
    // record.
    WvDataWCV fresh;
    float lon = 0, lat = 0;
    fresh.GetOriginLonLat(&lon, nullptr);
    fresh.GetTargetLonLat(nullptr, &lat);
    EXPECT_EQ(lon, -1.0f);
    EXPECT_EQ(lat, -1.0f);
    EXPECT_EQ(fresh.GetCorrelation(), 0.0f);
}

}  // namespace
