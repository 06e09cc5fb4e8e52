// Array helpers of WvUtil, WvSort and WvFreeImageEx: ranges, searches, byte
// order, memory blocks, integer lists, typed text read by an independent
// Python reader, sorting against Python's sort, image format codes.
#include "WvUtil/WvFreeImageEx.h"
#include "WvUtil/WvSort.h"
#include "WvUtil/WvUtil.h"

#include "TalvTest/TestSupport.h"

#include "platform/messagebox.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <arpa/inet.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using talvtest::ReadText;
using talvtest::WriteText;

// Catches message boxes, so that a failing Export or Import does not wait for an answer and the
// tests can read the texts from boxes_.
class ArrayFileTest : public talvtest::TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        previousHook_ = platform::SetMessageBoxHook([this](const std::string& text, const std::string&, UINT) {
            boxes_.push_back(text);
            return IDOK;
        });
    }
    void TearDown() override
    {
        // The handler set in SetUp points at this fixture, so it has to go before the fixture
        // does.
        platform::SetMessageBoxHook(previousHook_);
        TempFolderTest::TearDown();
    }

    platform::MessageBoxHandler previousHook_;
    std::vector<std::string> boxes_;
};

// ---------------------------------------------------------------- ranges

template <class T>
struct MinMaxCase {
    std::vector<T> values;
    // Entries equal to this are left out of the range; minimum and maximum are what is expected
    // from the rest.
    T fill;
    T minimum;
    T maximum;
};

template <class T>
void CheckMinMax(const std::vector<MinMaxCase<T>>& cases)
{
    for (const auto& c : cases) {
        T lo = 0, hi = 0;
        WvUtil::GetMinMax(c.values.data(), c.values.size(), c.fill, lo, hi);
        EXPECT_EQ(lo, c.minimum);
        EXPECT_EQ(hi, c.maximum);
    }
}

TEST(ArrayRange, MinMaxSkipsFillForEveryType)
{
    constexpr int kMaxInt = std::numeric_limits<int>::max();
    constexpr int kMinInt = std::numeric_limits<int>::min();
    // The third case holds nothing but fill. The outputs are then the limits of the type crossed
    // over, lo = 2147483647 above hi = -2147483648, which is how a caller can tell that no value
    // was found. In the last case the fills between values are skipped, so 3, -1, 9, -1 gives 3
    // and 9.
    CheckMinMax<int>({{{10, 5, 8}, -1, 5, 10},
                      {{-3, -7}, 0, -7, -3},
                      {{-1, -1}, -1, kMaxInt, kMinInt},
                      {{4}, -1, 4, 4},
                      {{3, -1, 9, -1}, -1, 3, 9}});
    // For float, min() of numeric_limits is the smallest positive normal number and not the lowest
    // one, so the maximum of an all-fill array is checked against -max().
    constexpr float kMaxFloat = std::numeric_limits<float>::max();
    CheckMinMax<float>({{{-2.5f, -1.5f}, 0.0f, -2.5f, -1.5f},
                        {{-999.0f, 0.25f, -999.0f}, -999.0f, 0.25f, 0.25f},
                        {{-999.0f}, -999.0f, kMaxFloat, -kMaxFloat}});
    // 0x80000000 must come out as the larger value: compared as signed it would be negative and
    // below 7.
    CheckMinMax<unsigned int>({{{5u}, 0xFFFFFFFFu, 5u, 5u},
                               {{0xFFFFFFFFu, 7u, 0x80000000u}, 0xFFFFFFFFu, 7u, 0x80000000u},
                               {{0xFFFFFFFFu}, 0xFFFFFFFFu, 0xFFFFFFFFu, 0u}});
    CheckMinMax<unsigned short>({{{1, 65535, 2}, 0, 1, 65535}, {{0}, 0, 65535, 0}});
    CheckMinMax<short>({{{-32768, 5}, 0, -32768, 5}, {{0}, 0, 32767, -32768}});
}

TEST(ArrayRange, NoValuesLeaveTheOutputs)
{
    int lo = 11, hi = 22;
    const int v[] = {1};
    // With no count or no pointer the outputs are not written at all, unlike an array of nothing
    // but fill, which sets both limits. Callers that may pass no data have to give lo and hi a
    // value first.
    WvUtil::GetMinMax(v, 0, 0, lo, hi);
    WvUtil::GetMinMax(static_cast<const int*>(nullptr), 5, 0, lo, hi);
    EXPECT_EQ(lo, 11);
    EXPECT_EQ(hi, 22);
}

TEST(ArraySearch, FindReturnsTheFirstExactMatch)
{
    CArray<int> ints;
    EXPECT_EQ(WvUtil::Find(ints, 3), -1);
    for (int v : {4, 3, 3})
        ints.Add(v);
    EXPECT_EQ(WvUtil::Find(ints, 3), 1);
    EXPECT_EQ(WvUtil::Find(ints, 5), -1);

    CArray<float> floats;
    floats.Add(0.1f);
    EXPECT_EQ(WvUtil::Find(floats, 0.1f), 0);

    // The float searched for is widened, so the double 0.1 is not found.
    CArray<double> doubles;
    doubles.Add(0.1);
    doubles.Add(static_cast<double>(0.1f));
    // As a double, 0.1f is about 0.10000000149, so entry 0 with the plain 0.1 is passed over and
    // entry 1 matches.
    EXPECT_EQ(WvUtil::Find(doubles, 0.1f), 1);
}

TEST(ArrayBytes, ReverseByteOrderAndSwap)
{
    EXPECT_EQ(WvUtil::ReverseByteOrder(0x11223344u), 0x44332211u);
    // The network (big-endian) order of a host word on this little-endian machine.
    for (uint32_t v : {0u, 1u, 0x80000000u, 0xDEADBEEFu})
        EXPECT_EQ(WvUtil::ReverseByteOrder(v), htonl(v));

    long a = 1, b = -2;
    WvUtil::Swap(a, b);
    EXPECT_EQ(a, -2);
    EXPECT_EQ(b, 1);
    int c = 3, d = 4;
    WvUtil::Swap(c, d);
    EXPECT_EQ(c, 4);
    EXPECT_EQ(d, 3);
}

// ---------------------------------------------------------------- files

TEST_F(ArrayFileTest, MemoryBlocksRoundTripAndAShortFileFails)
{
    const std::string file = Path("block.bin");
    const uint8_t out[6] = {1, 2, 3, 4, 5, 6};
    ASSERT_EQ(WvUtil::SaveBin(file.c_str(), out, 6), 1);
    EXPECT_EQ(ReadText(file), std::string("\1\2\3\4\5\6", 6));

    uint8_t in[6] = {};
    EXPECT_EQ(WvUtil::LoadBin(file.c_str(), in, 6), 1);
    EXPECT_EQ(std::memcmp(in, out, 6), 0);
    uint8_t part[4] = {};
    // Asking for fewer bytes than the file holds succeeds; asking for more, as with 8 of 6 below,
    // fails.
    EXPECT_EQ(WvUtil::LoadBin(file.c_str(), part, 4), 1);

    uint8_t big[8] = {};
    EXPECT_EQ(WvUtil::LoadBin(file.c_str(), big, 8), 0);

    EXPECT_EQ(WvUtil::SaveBin("", out, 6), 0);
    EXPECT_EQ(WvUtil::SaveBin(file.c_str(), nullptr, 6), 0);
    EXPECT_EQ(WvUtil::SaveBin(file.c_str(), out, 0), 0);
    EXPECT_EQ(WvUtil::SaveBin(Path("no/dir/x.bin").c_str(), out, 6), 0);
    EXPECT_EQ(WvUtil::LoadBin(Path("none.bin").c_str(), in, 6), 0);
    EXPECT_EQ(WvUtil::LoadBin(file.c_str(), in, 0), 0);
}

TEST_F(ArrayFileTest, IntegerListFiles)
{
    const std::string file = Path("list.txt");
    CArray<int> values;
    values.Add(4);
    values.Add(-1);
    ASSERT_EQ(WvUtil::Export(file.c_str(), values), 1);
    EXPECT_EQ(ReadText(file), "count=2\n4\n-1\n");

    CArray<int> back;
    back.Add(99);  // Import appends
    ASSERT_EQ(WvUtil::Import(file.c_str(), back), 1);
    ASSERT_EQ(back.GetSize(), 3);
    EXPECT_EQ(back[1], 4);
    EXPECT_EQ(back[2], -1);

    struct Case {
        const char* text;
        std::vector<int> expected;
    };
    // An early end, a bad line or a number too large for int does not make Import fail: it returns
    // 1 with the values read so far. A caller that needs the whole list has to compare the sizes.
    // In the fourth case 5 is kept, and 6 after the bad x is lost.
    const Case cases[] = {
        {"count=3\n1\n2\n", {1, 2}},            // ends early
        {"count=2\r\n7\r\n8\r\n9\r\n", {7, 8}}, // stops at the count
        {"1\n2\n", {}},                         // no count line
        {"count=3\n5\nx\n6\n", {5}},            // stops at a bad value
        {"count=2\n99999999999\n1\n", {}},      // beyond int
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        WriteText(file, c.text);
        CArray<int> got;
        EXPECT_EQ(WvUtil::Import(file.c_str(), got), 1);
        EXPECT_EQ(std::vector<int>(got.GetData(), got.GetData() + got.GetSize()), c.expected);
    }

    CArray<int> none;
    EXPECT_EQ(WvUtil::Import(Path("absent.txt").c_str(), none), 0);
    EXPECT_EQ(WvUtil_GetLastError(), CString("Could not open file [file:") + Path("absent.txt").c_str() + "]");
    EXPECT_EQ(WvUtil::Export(Path("no/dir/list.txt").c_str(), values), 0);
    EXPECT_EQ(WvUtil_GetLastError(),
              CString("Could not open file [file:") + Path("no/dir/list.txt").c_str() + "]");
}

// Values are compared by their bytes and not with ==, so that 0.0 and -0.0 count as different and
// floats have to agree to the last bit.
template <class T>
std::string RawBytes(const std::vector<T>& v)
{
    return std::string(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(T));
}

// Exports 3 x 2 arrays of every type; Python reads each text back into
// binary of the same type, and the library imports it again: both must give
// the bytes of the exported array.
class TypedRoundTrips {
public:
    explicit TypedRoundTrips(const std::string& dir) : dir_(dir) {}

    // Takes one type through export, a job noted for Python, and an immediate import and
    // comparison. It must return void, because ASSERT returns early from it; the calling test then
    // still goes on with the next type.
    template <class T>
    void Add(tagTALV_VARTYPE_E type, const std::vector<T>& values, const char* delimiter)
    {
        ASSERT_EQ(values.size(), 6u);
        // The type number makes the name, so a second Add of the same type would overwrite the
        // first file.
        const std::string file = dir_ + "/typed" + std::to_string(type) + ".txt";
        ASSERT_EQ(WvUtil::Export(file.c_str(), values.data(), type, CSize(3, 2), delimiter), 1);
        // CSize gives the columns first: CSize(3, 2) is 3 across and 2 down, hence cols 3 and rows
        // 2. Python writes its result to out, which CheckWithPython reads.
        jobs_.append(QJsonObject{{"file", QString::fromStdString(file)},
                                 {"delimiter", delimiter},
                                 {"type", static_cast<int>(type)},
                                 {"rows", 2},
                                 {"cols", 3},
                                 {"out", QString::fromStdString(file + ".bin")}});
        std::vector<T> back(6);
        ASSERT_EQ(WvUtil::Import(file.c_str(), back.data(), type, 6, delimiter), 1);
        EXPECT_EQ(RawBytes(back), RawBytes(values)) << ReadText(file);
        expected_.emplace_back(file, RawBytes(values));
    }

    // Call this after the last Add: the jobs collected so far go to one Python run, and its binary
    // files must equal the bytes noted in expected_. This finds errors that Export and Import make
    // alike, which the library's own round trip would pass over.
    void CheckWithPython()
    {
        const std::string jobs = dir_ + "/jobs.json";
        WriteText(jobs, QJsonDocument(jobs_).toJson().toStdString());
        ASSERT_EQ(talvtest::RunPython(std::string(UTIL_FILES_SCRIPT_DIR) + "/typed_text_reader.py", {jobs}), 0);
        for (const auto& [file, bytes] : expected_)
            EXPECT_EQ(ReadText(file + ".bin"), bytes) << ReadText(file);
    }

private:
    std::string dir_;
    QJsonArray jobs_;
    std::vector<std::pair<std::string, std::string>> expected_;
};

TEST_F(ArrayFileTest, TypedExportKeepsEveryValueOfEveryType)
{
    using L8 = std::numeric_limits<int8_t>;
    using L16 = std::numeric_limits<int16_t>;
    using L32 = std::numeric_limits<int32_t>;
    using L64 = std::numeric_limits<int64_t>;
    TypedRoundTrips t(Dir());
    t.Add<int8_t>(TALV_VARTYPE_INT8, {L8::min(), -1, 0, 1, 100, L8::max()}, ",");
    t.Add<uint8_t>(TALV_VARTYPE_UINT8, {0, 1, 127, 128, 200, 255}, ",");
    t.Add<int16_t>(TALV_VARTYPE_INT16, {L16::min(), -2, 0, 3, 1000, L16::max()}, " ");
    t.Add<uint16_t>(TALV_VARTYPE_UINT16, {0, 1, 32767, 32768, 50000, 65535}, "\t");
    t.Add<int32_t>(TALV_VARTYPE_INT32, {L32::min(), -5, 0, 7, 123456789, L32::max()}, ",");
    // Values from 2^31 up are written as they are, not negative.
    t.Add<uint32_t>(TALV_VARTYPE_UINT32, {0u, 1u, 0x7FFFFFFFu, 0x80000000u, 3000000000u, 0xFFFFFFFFu},
                    ",");
    // 64-bit values are written whole, not cut to their low 32 bits.
    t.Add<int64_t>(TALV_VARTYPE_INT64, {L64::min(), -4294967296LL, -1, 0, 4294967296LL, L64::max()},
                   ",");
    // 18446744073709551557 is 2^64 - 59. Doubles just below 2^64 are 2048 apart, so a path through
    // double would round it to 2^64 and lose the value.
    t.Add<uint64_t>(TALV_VARTYPE_UINT64,
                    {0u, 1u, 4294967296ULL, 1ULL << 63, 18446744073709551557ULL,
                     std::numeric_limits<uint64_t>::max()},
                    ",");
    // Small floats keep their digits (1e-7 is not 0.000000).
    t.Add<float>(TALV_VARTYPE_FLOAT, {0.1f, -2.5f, 1e-7f, 123456.789f, 3.4e38f, 0.0f}, ",");
    // 0.1 + 0.2 is 0.30000000000000004 and needs 17 digits; with 15 it would come back as 0.3. The
    // sign of -0.0 counts too, as the bytes are compared.
    t.Add<double>(TALV_VARTYPE_DOUBLE, {0.1 + 0.2, -1e-300, 1.0 / 3.0, 6.02e23, -0.0, 2.0}, ";");
    t.CheckWithPython();
}

TEST_F(ArrayFileTest, TypedTextLayout)
{
    const double values[6] = {1, 2.5, 3, 4, 5, 6};
    const std::string file = Path("layout.txt");
    ASSERT_EQ(WvUtil::Export(file.c_str(), values, TALV_VARTYPE_DOUBLE, CSize(3, 2), ","), 1);
    EXPECT_EQ(ReadText(file), "1,2.5,3\n4,5,6\n");

    const float small[2] = {0.5f, 1e-7f};
    ASSERT_EQ(WvUtil::Export(file.c_str(), small, TALV_VARTYPE_FLOAT, CSize(2, 1), ", "), 1);
    // 0.5 gets six decimals, but in that form 1e-7 would lose its digits, so it is written with an
    // exponent.
    EXPECT_EQ(ReadText(file), "0.500000, 1e-07\n");

    // Dump writes a shorter form, 0.5 instead of 0.500000. One column and two rows put each value
    // on its own line, so the delimiter does not appear.
    ASSERT_EQ(WvUtil::Dump(file.c_str(), small, CSize(1, 2), ","), 1);
    EXPECT_EQ(ReadText(file), "0.5\n1e-07\n");
}

TEST_F(ArrayFileTest, TypedImportTokens)
{
    const std::string file = Path("in.txt");
    WriteText(file, "1,2\r\n3,,4,5\n");
    // The fifth element is a guard: the text holds five numbers but 4 are asked for, so -9 must
    // stay. The empty place between the two commas is skipped and not read as 0, which puts 4 at
    // index 3.
    int values[5] = {0, 0, 0, 0, -9};
    ASSERT_EQ(WvUtil::Import(file.c_str(), values, TALV_VARTYPE_INT32, 4, ","), 1);
    EXPECT_EQ(values[0], 1);
    EXPECT_EQ(values[1], 2);
    EXPECT_EQ(values[2], 3);
    EXPECT_EQ(values[3], 4);
    EXPECT_EQ(values[4], -9);

    // Older files hold unsigned and 64-bit values as signed 32-bit texts.
    WriteText(file, "-1 -2147483648\n");
    uint32_t u[2] = {};
    ASSERT_EQ(WvUtil::Import(file.c_str(), u, TALV_VARTYPE_UINT32, 2, " "), 1);
    EXPECT_EQ(u[0], 0xFFFFFFFFu);
    EXPECT_EQ(u[1], 0x80000000u);
    uint64_t q[2] = {};
    ASSERT_EQ(WvUtil::Import(file.c_str(), q, TALV_VARTYPE_UINT64, 2, " "), 1);
    // -1 is widened with its sign, so all 64 bits are set and not just the low 32.
    EXPECT_EQ(q[0], std::numeric_limits<uint64_t>::max());
    // Narrow types keep the low bits of what they read.
    WriteText(file, "300,-1\n");
    uint8_t b[2] = {};
    ASSERT_EQ(WvUtil::Import(file.c_str(), b, TALV_VARTYPE_UINT8, 2, ","), 1);
    // 300 is 0x12C, whose low byte 0x2C is 44; the low byte of -1 is 255.
    EXPECT_EQ(b[0], 44);
    EXPECT_EQ(b[1], 255);
}

TEST_F(ArrayFileTest, TypedFileFailures)
{
    const int v[2] = {1, 2};
    const std::string missing = Path("no/dir/out.txt");
    EXPECT_EQ(WvUtil::Export(missing.c_str(), v, TALV_VARTYPE_INT32, CSize(2, 1), ","), 0);
    EXPECT_EQ(WvUtil_GetLastError(), CString("Unable to export data. [file:") + missing.c_str() + "]");
    // The failure is told twice, as last-error text and in a box; the box also carries the
    // system's reason.
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_NE(boxes_[0].find(missing), std::string::npos) << boxes_[0];
    EXPECT_NE(boxes_[0].find("No such file or directory"), std::string::npos) << boxes_[0];

    int in[2] = {};
    EXPECT_EQ(WvUtil::Import(missing.c_str(), in, TALV_VARTYPE_INT32, 2, ","), 0);
    EXPECT_EQ(boxes_.size(), 2u);

    // An element type outside the table is refused, not written as blanks.
    const std::string file = Path("bad_type.txt");
    EXPECT_EQ(WvUtil::Export(file.c_str(), v, static_cast<tagTALV_VARTYPE_E>(11), CSize(2, 1), ","), 0);
    EXPECT_FALSE(std::filesystem::exists(file));
    WriteText(file, "1,2\n");
    EXPECT_EQ(WvUtil::Import(file.c_str(), in, static_cast<tagTALV_VARTYPE_E>(0), 2, ","), 0);
}

// ---------------------------------------------------------------- sorting

TEST_F(ArrayFileTest, SortStringMatchesPythonsCaseInsensitiveSort)
{
    // The words are ones on which sorts differ. In ASCII, [ and _ lie between Z and a, so folding
    // to lower or to upper case puts them on different sides of the letters. beta10 and Beta2
    // differ at 1 and 2, not at 10 and 2. alpha, Alpha and ALPHA are equal without case and test
    // the order of ties.
    const char* const words[] = {"b", "A", "c", "Zeta", "alpha", "_under", "Alpha", "ALPHA",
                                 "beta10", "Beta2", "[x", "9lives", "", "zeta", "a b"};
    CStringArray source;
    std::string lines;
    for (const char* w : words) {
        source.Add(w);
        lines += std::string(w) + "\n";
    }
    const std::string in = Path("words.txt");
    WriteText(in, lines);

    for (const char* order : {"asc", "desc"}) {
        SCOPED_TRACE(order);
        // m_bIsAscending is shared by the callers of SortString, so it is set before each call
        // here and put back to 1 after the loop for tests that run later.
        WvSort::m_bIsAscending = std::string(order) == "asc" ? 1 : 0;
        CStringArray target;
        target.Add("stale");
        ASSERT_EQ(WvSort::SortString(1, source, target), 1);
        std::string got;
        for (INT_PTR i = 0; i < target.GetSize(); ++i)
            got += target[i].str() + "\n";

        const std::string out = Path(std::string("sorted_") + order + ".txt");
        ASSERT_EQ(talvtest::RunPython(std::string(UTIL_FILES_SCRIPT_DIR) + "/sort_reference.py", {in, out, order}), 0);
        EXPECT_EQ(got, ReadText(out));
    }
    WvSort::m_bIsAscending = 1;
    EXPECT_EQ(source[0], "b");  // the source keeps its order

    CStringArray empty, target;
    target.Add("kept");
    // With nothing to sort the call gives 0 and leaves target as it was, whereas the stale entry
    // above has to vanish in a sort that succeeds.
    EXPECT_EQ(WvSort::SortString(1, empty, target), 0);
    EXPECT_EQ(target.GetSize(), 1);
}

TEST(ArraySort, SpecExample)
{
    CStringArray source, target;
    for (const char* w : {"b", "A", "c"})
        source.Add(w);
    WvSort::SortString(1, source, target);
    EXPECT_EQ(target[0] + target[1] + target[2], "Abc");
    WvSort::m_bIsAscending = 0;
    // The same target is used again without clearing. If SortString added to it, the first three
    // entries would still read Abc.
    WvSort::SortString(1, source, target);
    WvSort::m_bIsAscending = 1;
    EXPECT_EQ(target[0] + target[1] + target[2], "cbA");
}

// ---------------------------------------------------------------- formats

TEST(ImageFormat, WordsGiveTheirCodeExtensionAndName)
{
    struct Case {
        const char* word;
        int code;
        const char* extension;
        const char* name;
    };
    // Case is ignored. JPEG and JPG share code 2, and a word that is not known, such as gif, TIF
    // or the empty text, also gives JPG. Code 2 alone therefore does not show that the word was
    // recognised.
    const Case cases[] = {
        {"bmp", 0, ".BMP", "BMP"},     {"ICO", 1, ".ICO", "ICO"},        {"jpeg", 2, ".JPG", "JPG"},
        {"Jpg", 2, ".JPG", "JPG"},     {"JNG", 3, ".JNG", "JNG"},        {"koala", 4, ".KOALA", "KOALA"},
        {"LBM", 5, ".LBM", "LBM"},     {"MNG", 6, ".MNG", "MNG"},        {"PBM", 7, ".PBM", "PBM"},
        {"PBMRAW", 8, ".PBMRAW", "PBMRAW"}, {"PCD", 9, ".PCD", "PCD"},   {"pcx", 10, ".PCX", "PCX"},
        {"PGM", 11, ".PGM", "PGM"},    {"PGMRAW", 12, ".PGMRAW", "PGMRAW"}, {"png", 13, ".PNG", "PNG"},
        {"PPM", 14, ".PPM", "PPM"},    {"PPMRAW", 15, ".PPMRAW", "PPMRAW"}, {"RAS", 16, ".RAS", "RAS"},
        {"TARGA", 17, ".TARGA", "TARGA"}, {"tiff", 18, ".TIFF", "TIFF"}, {"WBMP", 19, ".WBMP", "WBMP"},
        {"PSD", 20, ".PSD", "PSD"},    {"CUT", 21, ".CUT", "CUT"},
        {"gif", 2, ".JPG", "JPG"},     {"", 2, ".JPG", "JPG"},           {"TIF", 2, ".JPG", "JPG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        CString extension = "/out/image";
        CString name = "old";
        EXPECT_EQ(WvFreeImageEx::GetImageFormat(c.word, &extension, &name), c.code);
        // The extension is added to what the string already holds, while the name replaces its old
        // text.
        EXPECT_EQ(extension, CString("/out/image") + c.extension);
        EXPECT_EQ(name, c.name);
        // Both outputs may be null when just the code is wanted.
        EXPECT_EQ(WvFreeImageEx::GetImageFormat(c.word, nullptr, nullptr), c.code);
    }
}

}  // namespace
