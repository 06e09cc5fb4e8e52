// LRIT add files and QRTS user-data files, checked byte by byte by an
// independent Python struct reader and against hand-made variants.
#include "WvUtil/WvLRITData.h"
#include "WvUtil/WvLastError.h"
#include "WvUtil/WvQRTSData.h"

#include "TalvTest/TestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <numeric>
#include <vector>

namespace {

using talvtest::ReadText;
using talvtest::WriteText;

// The independent reader's view of each file (one Python run for all).
std::vector<QJsonObject> ParseWithPython(const std::string& kind,
                                         const std::vector<std::string>& files)
{
    // The script takes the kind first and then the files. It leaves its answer for each file under
    // that name plus .json, so headers[i] belongs to files[i].
    std::vector<std::string> args{kind};
    args.insert(args.end(), files.begin(), files.end());
    // ASSERT returns without a value and would not compile in this function, so a failed run is
    // recorded and the code goes on to the JSON files.
    EXPECT_EQ(talvtest::RunPython(std::string(UTIL_FILES_SCRIPT_DIR) + "/addfile_reader.py", args), 0);
    std::vector<QJsonObject> headers;
    for (const std::string& file : files)
        headers.push_back(
            QJsonDocument::fromJson(QByteArray::fromStdString(ReadText(file + ".json"))).object());
    return headers;
}

QJsonObject ParseWithPython(const std::string& kind, const std::string& file)
{
    return ParseWithPython(kind, std::vector<std::string>{file}).front();
}

// Test data that repeats only after 256 bytes, since 37 is odd: 11, 48, 85, 122, 159, 196, 233,
// then 270 cut to 14. The same n gives the same bytes, so the checks rebuild the data instead of
// keeping it.
std::vector<unsigned char> Bytes(size_t n)
{
    std::vector<unsigned char> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = static_cast<unsigned char>(i * 37 + 11);
    return v;
}

// Two lowercase digits for each byte and no separator, to compare directly with data_hex from the
// reader: 0xAB gives "ab". The unsigned type keeps b >> 4 within 0 to 15.
std::string Hex(const std::vector<unsigned char>& v)
{
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (unsigned char b : v) {
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

// 2012-03-04 05:06:07 in the local zone (ctest runs with TZ=UTC).
const CTime kTime(2012, 3, 4, 5, 6, 7);
const CTime kEnd(2012, 12, 31, 23, 59, 58);

class AddFileTest : public talvtest::TempFolderTest {};

// ---------------------------------------------------------------- LRIT

TEST_F(AddFileTest, LritFileMatchesTheByteTableForSeveralLengths)
{
    // n = 1 (55-byte file), n = 2 (checksum on a word boundary), n = 3, 4, 1000
    const std::vector<size_t> lengths{1, 2, 3, 4, 1000};
    std::vector<std::string> files;
    for (size_t n : lengths) {
        const auto data = Bytes(n);
        WvLRITData lrit;
        files.push_back(Path("lrit_" + std::to_string(n) + ".add"));
        ASSERT_EQ(lrit.WriteLRIT(files.back().c_str(), data.data(), n, 5, kTime), 1);
        // 50 header bytes, n data bytes and 4 checksum bytes: n = 1 gives 55, n = 1000 gives 1054.
        EXPECT_EQ(lrit.GetBufferLength(), 54 + n);
    }
    const std::vector<QJsonObject> headers = ParseWithPython("lrit", files);
    for (size_t i = 0; i < lengths.size(); ++i) {
        const size_t n = lengths[i];
        SCOPED_TRACE(n);
        const auto data = Bytes(n);
        const QJsonObject& h = headers[i];
        EXPECT_EQ(h["size"].toInt(), static_cast<int>(54 + n));
        EXPECT_EQ(h["satellite"].toString(), "ARDE    ");
        EXPECT_EQ(h["sensor"].toString(), "VEXA");
        EXPECT_EQ(h["type"].toString(), "05");
        EXPECT_EQ(h["second"].toString(), "00");
        EXPECT_EQ(h["third"].toString(), "00");
        EXPECT_EQ(h["format"].toInt(), 288);
        EXPECT_EQ(h["length"].toInt(), static_cast<int>(54 + n));
        EXPECT_EQ(h["time"].toString(), "2012030405060700");
        EXPECT_TRUE(h["reserved_zero"].toBool());
        EXPECT_EQ(h["data_hex"].toString().toStdString(), Hex(data));
        EXPECT_TRUE(h["checksum_ok"].toBool());
        // The checksum is the negated sum of the 32-bit words before it. When it starts on a word
        // boundary it is itself one word of the file and brings the total to 0. Here that happens
        // for n = 2, as 50 + 2 = 52; for n = 1 it starts at byte 51 and lies across two words.
        if ((50 + n) % 4 == 0) {
            EXPECT_EQ(h["whole_file_sum"].toInteger(), 0);
        }
    }
}

TEST_F(AddFileTest, LritHeaderBytesAreExact)
{
    WvLRITData lrit;
    const unsigned char one = 0xAB;
    const std::string file = Path("one.add");
    ASSERT_EQ(lrit.WriteLRIT(file.c_str(), &one, 1, 7, kTime), 1);
    const std::string bytes = ReadText(file);
    ASSERT_EQ(bytes.size(), 55u);
    // The literal is cut into pieces because an escape takes the digits after it: "\0" directly
    // before "070000" would be read as the octal escape \007. The length 51 is given because the
    // text holds zero bytes. The two words, high byte first, are 0x120 = 288 for the format and
    // 0x37 = 55 for the whole file.
    const std::string expected("ARDE    VEXA\0\0\0\0" "070000"
                               "\x00\x00\x01\x20" "\x00\x00\x00\x37"
                               "\x20\x12\x03\x04\x05\x06\x07\x00"
                               "\0\0\0\0\0\0\0\0\0\0\0\0" "\xAB",
                               51);
    // Stops before the 4 checksum bytes at 51 to 54; the test above checks those through
    // checksum_ok.
    EXPECT_EQ(bytes.substr(0, 51), expected);
}

TEST_F(AddFileTest, LritRefusesWhatItCannotFrame)
{
    WvLRITData lrit;
    const unsigned char byte = 1;
    // A type of 100 or more is three digits: no file.
    const std::string file = Path("wide.add");
    EXPECT_EQ(lrit.WriteLRIT(file.c_str(), &byte, 1, 100, kTime), 0);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(lrit.MakeBuffer(nullptr, 1), 0);
    EXPECT_EQ(lrit.MakeBuffer(&byte, 0), 0);

    // An empty input file gives no file and no last-error text.
    const std::string empty = Path("empty.bin");
    WriteText(empty, "");
    // Clears the text left by earlier calls; otherwise the check after the next call could not
    // tell an old message from a new one.
    WvUtil_SetLastError("%s", "");
    EXPECT_EQ(lrit.WriteLRIT(Path("e.add").c_str(), empty.c_str(), 3, kTime), 0);
    EXPECT_EQ(WvUtil_GetLastError(), "");

    // The message names the input file here and the output file in the next case, where the
    // system's reason follows as well.
    EXPECT_EQ(lrit.WriteLRIT(Path("m.add").c_str(), Path("missing.bin").c_str(), 3, kTime), 0);
    EXPECT_EQ(WvUtil_GetLastError(), CString("file could not be opened. [file:") +
                                         Path("missing.bin").c_str() + "]");

    EXPECT_EQ(lrit.WriteLRIT(Path("no/such/folder/x.add").c_str(), &byte, 1, 3, kTime), 0);
    EXPECT_EQ(WvUtil_GetLastError(), CString("file could not be opened. [file:") +
                                         Path("no/such/folder/x.add").c_str() + "] No such file or directory");
}

TEST_F(AddFileTest, LritFromAnInputFileAndInTheCurrentFolder)
{
    const std::string input = Path("input.bin");
    WriteText(input, "calibration block");
    // An empty output name makes the writer build its own name in the current folder, so the test
    // moves into its temporary folder first.
    const std::string cwd = std::filesystem::current_path();
    std::filesystem::current_path(Dir());
    WvLRITData lrit;
    const int written = lrit.WriteLRIT("", input.c_str(), 3, kTime);
    // Goes back before the ASSERT below: a failed ASSERT leaves the test at once, and later tests
    // in this process would otherwise run in the temporary folder.
    std::filesystem::current_path(cwd);
    ASSERT_EQ(written, 1);

    const std::string file = Path("VEXA_03_LRIT_20120304_050607_00.add");
    ASSERT_TRUE(std::filesystem::exists(file));
    const QJsonObject h = ParseWithPython("lrit", file);
    EXPECT_EQ(QByteArray::fromHex(h["data_hex"].toString().toLatin1()).toStdString(),
              "calibration block");
    EXPECT_TRUE(h["checksum_ok"].toBool());
}

TEST(AddFileNames, NamesTimesAndPacking)
{
    EXPECT_EQ(WvLRITData::MakeLRITFileName(3, kTime, 0), "VEXA_03_LRIT_20120304_050607_00.add");
    EXPECT_EQ(WvLRITData::GetTimeString(&kTime), "2012030405060700");
    // Sixteen digits lose the last two and get an underscore after the date; a text of fourteen
    // digits comes back as it is.
    EXPECT_EQ(WvLRITData::ConvertBCDTime("2012030405060700"), "20120304_050607");
    EXPECT_EQ(WvLRITData::ConvertBCDTime("20120304050607"), "20120304050607");

    // Filled with 1 so that the refused text of twelve digits can be seen to leave bcd[0] alone.
    char bcd[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    EXPECT_EQ(WvLRITData::MakeBCDCode("201203040506", bcd), 0);
    EXPECT_EQ(bcd[0], 1);
    // Each pair of digits becomes one byte with the same hex digits: "20" gives 0x20, not the
    // number 20.
    ASSERT_EQ(WvLRITData::MakeBCDCode("2012030405060700", bcd), 1);
    EXPECT_EQ(std::string(bcd, 8), std::string("\x20\x12\x03\x04\x05\x06\x07\x00", 8));

    EXPECT_EQ(WvQRTSData::MakeQRTSFileName(WvQRTSData::QRTSID_GAIN, kTime),
              "VEXA_USER_DATA_VEXA_Gain_20120304_050607.bin");
    EXPECT_EQ(WvQRTSData::MakeQRTSFileName(WvQRTSData::QRTSID_INR, kTime),
              "VEXA_USER_DATA_INRSM_Con_20120304_050607.bin");
    EXPECT_EQ(WvQRTSData::MakeQRTSFileName(WvQRTSData::QRTSID_CONVERSION, kTime),
              "VEXA_USER_DATA_Conversion_Table_20120304_050607.bin");
    // A kind outside the three has no name and gives empty text, whereas ReadQRTS takes an unknown
    // kind for a conversion table.
    EXPECT_EQ(WvQRTSData::MakeQRTSFileName(static_cast<WvQRTSData::tagQRTSID_E>(3), kTime), "");

    // Word sum of 00 00 00 01 | 02 (as 02 00 00 00) negated.
    const char words[] = {0, 0, 0, 1, 2};
    uint32_t sum = 0;
    WvLRITData::MakeChecksum(words, 5, sum);
    // Unsigned wrap-around makes this 0xFDFFFFFF. Added to 0x02000001 it gives 2^32, which is 0 in
    // 32 bits.
    EXPECT_EQ(sum, 0u - 0x02000001u);
}

TEST(AddFileNames, TimeTextIsTheLocalCalendar)
{
    // The zone has to be in force when GetTimeString turns the seconds into a calendar time. Seoul
    // is nine hours ahead of UTC, so 05:06:07 becomes 14:06:07 on the same day.
    const talvtest::ScopedZone zone("Asia/Seoul");
    const CTime t(static_cast<int64_t>(1330837567));  // 2012-03-04 05:06:07 UTC
    const CString text = WvLRITData::GetTimeString(&t);
    EXPECT_EQ(text, "2012030414060700");
}

// ---------------------------------------------------------------- QRTS

struct QrtsKindCase {
    WvQRTSData::tagQRTSID_E kind;
    const char* dataId;
    int format;
};

TEST_F(AddFileTest, QrtsFilesOfEveryKindMatchTheByteTableAndReadBack)
{
    const QrtsKindCase cases[] = {
        {WvQRTSData::QRTSID_GAIN, "VEXA_Gb", 0x2FFF0001},
        {WvQRTSData::QRTSID_INR, "VEXA_INR", 0x2FFF0002},
        {WvQRTSData::QRTSID_CONVERSION, "VEXA_CON", 0x2FFF0003},
    };
    const std::vector<size_t> lengths{1, 2, 7, 512};
    std::vector<std::string> files;
    for (const QrtsKindCase& c : cases) {
        for (size_t n : lengths) {
            const auto data = Bytes(n);
            files.push_back(Path(std::string(c.dataId) + std::to_string(n) + ".bin"));
            WvQRTSData writer;
            ASSERT_EQ(writer.WriteQRTS(c.kind, files.back().c_str(), data.data(), n, kTime, kEnd),
                      1);
        }
    }
    const std::vector<QJsonObject> headers = ParseWithPython("qrts", files);
    // Counts through files and headers together, so these loops must be nested like the writing
    // loops above: kind outside, length inside. The file is taken before headers[next++] moves on.
    size_t next = 0;
    for (const QrtsKindCase& c : cases) {
        for (size_t n : lengths) {
            SCOPED_TRACE(std::string(c.dataId) + " n=" + std::to_string(n));
            const auto data = Bytes(n);
            const std::string& file = files[next];
            const QJsonObject& h = headers[next++];
            EXPECT_EQ(h["satellite"].toString(), "ARDE    ");
            EXPECT_EQ(h["data_id"].toString(), c.dataId);
            EXPECT_EQ(h["format"].toInt(), c.format);
            EXPECT_EQ(h["length"].toInt(), static_cast<int>(54 + n));
            EXPECT_EQ(h["size"].toInt(), static_cast<int>(54 + n));
            EXPECT_EQ(h["start"].toString(), "2012030405060700");
            EXPECT_EQ(h["end"].toString(), "2012123123595800");
            EXPECT_TRUE(h["reserved_zero"].toBool());
            EXPECT_EQ(h["data_hex"].toString().toStdString(), Hex(data));
            EXPECT_TRUE(h["checksum_ok"].toBool());
            if ((50 + n) % 4 == 0) {
                EXPECT_EQ(h["whole_file_sum"].toInteger(), 0);
            }

            // A buffer of exactly n bytes receives the block.
            std::vector<unsigned char> back(n, 0);
            WvQRTSData reader;
            ASSERT_EQ(reader.ReadQRTS(c.kind, file.c_str(), back.data(), n), 1)
                << WvUtil_GetLastError();
            EXPECT_EQ(back, data);
            EXPECT_EQ(reader.GetDataLength(), n);
        }
    }
}

// Holds one valid gain file of 64 bytes for tests that damage or rearrange copies of it: 50 header
// bytes, data at 50 to 59, checksum at 60 to 63. The fixed offsets in the tests depend on this
// layout and on ten data bytes.
class QrtsReadTest : public AddFileTest {
protected:
    void SetUp() override
    {
        // The base comes first, since Path needs the temporary folder. If the ASSERT below fails,
        // the test body does not run.
        AddFileTest::SetUp();
        data_ = Bytes(10);
        file_ = Path("gain.bin");
        WvQRTSData writer;
        ASSERT_EQ(writer.WriteQRTS(WvQRTSData::QRTSID_GAIN, file_.c_str(), data_.data(),
                                   data_.size(), kTime, kEnd),
                  1);
        bytes_ = ReadText(file_);
    }

    // Reads the bytes as a gain file into a buffer of size bytes prefilled
    // with 0xEE; the result, the last-error text and the buffer.
    int Read(const std::string& bytes, size_t size,
             WvQRTSData::tagQRTSID_E kind = WvQRTSData::QRTSID_GAIN)
    {
        const std::string file = Path("variant.bin");
        WriteText(file, bytes);
        buffer_.assign(size, 0xEE);
        WvUtil_SetLastError("%s", "");
        WvQRTSData reader;
        const int result = reader.ReadQRTS(kind, file.c_str(), buffer_.data(), size);
        error_ = WvUtil_GetLastError().str();
        return result;
    }

    // The ten data bytes are 11, 48, 85, 122, 159, 196, 233, 14, 51 and 88. None is 0xEE (238), so
    // even one copied byte is noticed.
    bool BufferUntouched() const
    {
        return std::all_of(buffer_.begin(), buffer_.end(), [](unsigned char b) { return b == 0xEE; });
    }

    // Reverses the four bytes from offset: 00 00 00 40 becomes 40 00 00 00, and a second call
    // restores them. The string must reach as far as byte offset + 3.
    static void Swap32(std::string& s, size_t offset)
    {
        std::swap(s[offset], s[offset + 3]);
        std::swap(s[offset + 1], s[offset + 2]);
    }

    std::vector<unsigned char> data_;
    std::string file_;
    std::string bytes_;
    std::vector<unsigned char> buffer_;
    std::string error_;
};

TEST_F(QrtsReadTest, LittleEndianFormatAndLengthWordsReadTheSame)
{
    std::string variant = bytes_;
    Swap32(variant, 22);
    Swap32(variant, 26);
    // The checksum covers the bytes as they lie; a little-endian writer
    // stores it little-endian too, and either form is taken.
    uint32_t sum = 0;
    // The format word at 22 and the length word at 26 do not start on checksum words, so swapping
    // them moved bytes between those words and the old sum no longer holds. It is made anew over
    // the 60 bytes before the checksum.
    WvQRTSData::MakeChecksum(variant.data(), 60, sum);
    const unsigned char be[4] = {static_cast<unsigned char>(sum >> 24),
                                 static_cast<unsigned char>(sum >> 16),
                                 static_cast<unsigned char>(sum >> 8),
                                 static_cast<unsigned char>(sum)};
    variant.replace(60, 4, reinterpret_cast<const char*>(be), 4);
    ASSERT_EQ(Read(variant, 10), 1) << error_;
    EXPECT_EQ(buffer_, data_);

    Swap32(variant, 60);
    ASSERT_EQ(Read(variant, 10), 1) << error_;
    EXPECT_EQ(buffer_, data_);
}

TEST_F(QrtsReadTest, DamagedFilesAreRefusedAndTheBufferIsUntouched)
{
    const std::string formWrong = "A file form is wrong. [file:" + Path("variant.bin") + "]";
    struct Case {
        const char* what;
        std::string bytes;
        size_t size;
        WvQRTSData::tagQRTSID_E kind;
        std::string error;
    };
    std::string badSatellite = bytes_;
    badSatellite[0] = 'X';
    std::string flipped = bytes_;
    // This is data byte 5. Form and length stay right, so the refusal has to come from the
    // checksum.
    flipped[55] ^= 0x01;
    std::string badSum = bytes_;
    badSum[63] ^= 0x80;
    std::string longer = bytes_ + "x";
    // Takes out the ten data bytes and leaves 54 bytes. Byte 29 is the low byte of the length word
    // at 26 to 29, so 54 there agrees with the real size, and the file is refused for having no
    // data.
    std::string zeroData = bytes_.substr(0, 50) + bytes_.substr(60);
    zeroData[29] = 54;  // length word 54: no data byte
    // The intact file is 64 bytes long, so cuts at 49, 55, 60 and 62 end in the header, in the
    // data, before the checksum and inside it. The file with the wrong satellite keeps its old
    // checksum and yet reports a wrong form, so the form error takes precedence over the sum.
    const Case cases[] = {
        {"header cut short", bytes_.substr(0, 49), 10, WvQRTSData::QRTSID_GAIN, formWrong},
        {"data cut short", bytes_.substr(0, 55), 10, WvQRTSData::QRTSID_GAIN, formWrong},
        {"checksum missing", bytes_.substr(0, 60), 10, WvQRTSData::QRTSID_GAIN, formWrong},
        {"checksum cut", bytes_.substr(0, 62), 10, WvQRTSData::QRTSID_GAIN, formWrong},
        {"trailing byte", longer, 10, WvQRTSData::QRTSID_GAIN, formWrong},
        {"no data", zeroData, 10, WvQRTSData::QRTSID_GAIN, formWrong},
        {"not ARDE", badSatellite, 10, WvQRTSData::QRTSID_GAIN, formWrong},
        {"data byte flipped", flipped, 10, WvQRTSData::QRTSID_GAIN,
         "A checksum is wrong. [file:" + Path("variant.bin") + "]"},
        {"checksum flipped", badSum, 10, WvQRTSData::QRTSID_GAIN,
         "A checksum is wrong. [file:" + Path("variant.bin") + "]"},
        {"gain file read as conversion table", bytes_, 10, WvQRTSData::QRTSID_CONVERSION,
         "A file form is wrong. [ file_format(0x2FFF0001) != want_format(0x2FFF0003) ]"},
        {"gain file read as INR table", bytes_, 10, WvQRTSData::QRTSID_INR,
         "A file form is wrong. [ file_format(0x2FFF0001) != want_format(0x2FFF0002) ]"},
        {"unknown kind reads as conversion table", bytes_, 10,
         static_cast<WvQRTSData::tagQRTSID_E>(7),
         "A file form is wrong. [ file_format(0x2FFF0001) != want_format(0x2FFF0003) ]"},
        {"buffer one byte short", bytes_, 9, WvQRTSData::QRTSID_GAIN,
         "Length of a buffer is small. [ file_data(10) > Buffer(9) ]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Read(c.bytes, c.size, c.kind), 0);
        EXPECT_EQ(error_, c.error);
        EXPECT_TRUE(BufferUntouched());
    }

    // The intact file still reads into a larger buffer, leaving its tail.
    ASSERT_EQ(Read(bytes_, 12), 1) << error_;
    EXPECT_TRUE(std::equal(data_.begin(), data_.end(), buffer_.begin()));
    EXPECT_EQ(buffer_[10], 0xEE);
    EXPECT_EQ(buffer_[11], 0xEE);
}

TEST_F(QrtsReadTest, MissingFile)
{
    WvQRTSData reader;
    unsigned char b[10];
    EXPECT_EQ(reader.ReadQRTS(WvQRTSData::QRTSID_GAIN, Path("none.bin").c_str(), b, 10), 0);
    EXPECT_EQ(WvUtil_GetLastError(),
              CString("file could not be opened. [file:") + Path("none.bin").c_str() + "]");
}

TEST_F(AddFileTest, QrtsWriterFailures)
{
    WvQRTSData writer;
    const unsigned char b = 1;
    // Unlike WriteLRIT, WriteQRTS builds no name of its own when given an empty one; it fails.
    EXPECT_EQ(writer.WriteQRTS(WvQRTSData::QRTSID_GAIN, "", &b, 1, kTime, kEnd), 0);
    EXPECT_EQ(WvUtil_GetLastError(), "file open error. [file:]");
    EXPECT_EQ(writer.WriteQRTS(WvQRTSData::QRTSID_GAIN, Path("no/such/folder/x.bin").c_str(), &b, 1, kTime, kEnd), 0);
    EXPECT_EQ(WvUtil_GetLastError(), CString("file open error. [file:") + Path("no/such/folder/x.bin").c_str() +
                                         "] No such file or directory");

    // A null pointer and a zero length share one message; the number in it is the length passed
    // in, 4 here and 0 below.
    EXPECT_EQ(writer.MakeBuffer(WvQRTSData::QRTSID_GAIN, nullptr, 4), 0);
    EXPECT_EQ(WvUtil_GetLastError(), "Length of a buffer is 0. [byte:4]");
    EXPECT_EQ(writer.MakeBuffer(WvQRTSData::QRTSID_GAIN, &b, 0), 0);
    EXPECT_EQ(WvUtil_GetLastError(), "Length of a buffer is 0. [byte:0]");

    const std::string input = Path("table.txt");
    WriteText(input, "0.98 0.97 0.99");
    const std::string file = Path("from_input.bin");
    ASSERT_EQ(writer.WriteQRTS(WvQRTSData::QRTSID_CONVERSION, file.c_str(), input.c_str(), kTime,
                               kEnd),
              1);
    // The input text has 14 characters: three numbers of four and two spaces. It comes back
    // without a closing zero, so the string below is built with an explicit length.
    char back[14] = {};
    WvQRTSData reader;
    ASSERT_EQ(reader.ReadQRTS(WvQRTSData::QRTSID_CONVERSION, file.c_str(), back, sizeof back), 1);
    EXPECT_EQ(std::string(back, sizeof back), "0.98 0.97 0.99");

    // A missing input has another message than an output that cannot be opened, which tells the
    // two failures apart.
    EXPECT_EQ(writer.WriteQRTS(WvQRTSData::QRTSID_GAIN, file.c_str(), Path("none").c_str(), kTime,
                               kEnd),
              0);
    EXPECT_EQ(WvUtil_GetLastError(),
              CString("file could not be opened. [file:") + Path("none").c_str() + "]");
}

}  // namespace
