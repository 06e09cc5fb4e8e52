// WvProfile against INI files on disk: sentinels, default write-back,
// one-key arrays and letter-pair blobs; written files read by configparser.
#include "WvUtil/WvProfile.h"

#include "TalvTest/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <charconv>
#include <functional>
#include <optional>
#include <string>

namespace {

using talvtest::ReadText;
using talvtest::WriteText;

// The value of KEY in the file as a plain line scan sees it; nullopt when
// the key is not there.
std::optional<std::string> FileValue(const std::string& path, const std::string& key)
{
    const std::string text = ReadText(path);
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(at, end - at);
        if (line.rfind(key + "=", 0) == 0)
            return line.substr(key.size() + 1);
        at = end + 1;
    }
    return std::nullopt;
}

std::string Join(const CStringArray& a)
{
    std::string s;
    for (INT_PTR i = 0; i < a.GetSize(); ++i)
        s += (i ? "|" : "") + a[i].str();
    return s;
}

// Shortest text that reads back to the value.
template <class T>
std::string Shortest(T v)
{
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, v).ptr);
}

template <class T>
std::string Join(const CArray<T>& a)
{
    std::string s;
    for (INT_PTR i = 0; i < a.GetSize(); ++i)
        s += (i ? "|" : "") + Shortest(a[i]);
    return s;
}

using ReadOp = std::function<int(WvProfile&, std::string& value)>;

struct ReadCase {
    const char* name;
    std::optional<std::string> stored;  // value of S/K in the file; nullopt: missing
    int writeDefault;
    ReadOp read;
    int result;
    std::string value;                   // what the read yields, as text
    std::optional<std::string> after;    // S/K in the file afterwards
};

ReadOp Int(int def, int start = 77)
{
    return [=](WvProfile& p, std::string& v) {
        int x = start;
        const int r = p.ReadInt("S", "K", def, x);
        v = std::to_string(x);
        return r;
    };
}

ReadOp Double(double def)
{
    return [=](WvProfile& p, std::string& v) {
        double x = -1;
        const int r = p.ReadDouble("S", "K", def, x);
        v = Shortest(x);
        return r;
    };
}

ReadOp String(const char* def)
{
    return [=](WvProfile& p, std::string& v) {
        CString x;
        const int r = p.ReadString("S", "K", def, x);
        v = x.str();
        return r;
    };
}

ReadOp Strings(const char* def)
{
    return [=](WvProfile& p, std::string& v) {
        CStringArray a;
        a.Add("kept");  // the readers append
        const int r = p.ReadStringArray("S", "K", def, a);
        v = Join(a);
        return r;
    };
}

template <class T, class Read>
ReadOp Numbers(const char* def, Read read)
{
    return [=](WvProfile& p, std::string& v) {
        CArray<T> a;
        const int r = (p.*read)("S", "K", def, a);
        v = Join(a);
        return r;
    };
}

ReadOp Binary()
{
    return [](WvProfile& p, std::string& v) {
        unsigned char* data = reinterpret_cast<unsigned char*>(1);
        unsigned int length = 99;
        const int r = p.ReadBinary("S", "K", &data, &length);
        v = std::to_string(length) + ":";
        for (unsigned int i = 0; i < length; ++i)
            v += std::to_string(data[i]) + ",";
        if (!data)
            v += "null";
        delete[] data;
        return r;
    };
}

class ProfileTest : public talvtest::TempFolderTest {};

TEST_F(ProfileTest, ReadEdgeCases)
{
    const ReadCase cases[] = {
        {"int missing, write-back", std::nullopt, 1, Int(5), 0, "5", "5"},
        {"int missing, no write-back", std::nullopt, 0, Int(5), 0, "5", std::nullopt},
        {"int present", "42", 1, Int(5), 1, "42", "42"},
        {"int holding the sentinel", "-12345", 1, Int(5), 0, "5", "5"},
        {"int sentinel, no write-back", "-12345", 0, Int(5), 0, "5", "-12345"},
        {"int not a number", "abc", 0, Int(5), 1, "0", "abc"},
        // Doubles keep every digit of the default (the short form would
        // store 0.123457).
        {"double missing, write-back", std::nullopt, 1, Double(0.1234567), 0, "0.1234567",
         "0.1234567"},
        {"double missing, no write-back", std::nullopt, 0, Double(0.1234567), 0, "0.1234567",
         std::nullopt},
        {"double present", "1.5e-3", 0, Double(9), 1, "0.0015", "1.5e-3"},
        {"string missing, write-back", std::nullopt, 1, String("dflt"), 0, "dflt", "dflt"},
        {"string present", "text", 1, String("dflt"), 1, "text", "text"},
        {"string holding _null_", "_null_", 0, String("dflt"), 0, "dflt", "_null_"},
        {"string array with an empty middle", "a,,b", 0, Strings(""), 1, "kept|a||b", "a,,b"},
        {"string array with a trailing comma", "a,b,", 0, Strings(""), 1, "kept|a|b|", "a,b,"},
        {"string array empty value", "", 0, Strings(""), 0, "kept", ""},
        {"string array missing gives the default", std::nullopt, 0, Strings("x,y"), 1,
         "kept|x|y", std::nullopt},
        {"int array", "1, 2,x", 0, Numbers<int>("", &WvProfile::ReadIntArray), 1, "1|2|0",
         "1, 2,x"},
        {"float array", "0.5,1e-7", 0, Numbers<float>("", &WvProfile::ReadFloatArray), 1,
         "0.5|1e-07", "0.5,1e-7"},
        {"double array missing, write-back", std::nullopt, 1,
         Numbers<double>("1.25,2", &WvProfile::ReadDoubleArray), 1, "1.25|2", "1.25,2"},
        {"binary pairs", "AAPP", 0, Binary(), 1, "2:0,255,", "AAPP"},
        {"binary odd letter ignored", "AAP", 0, Binary(), 1, "1:0,", "AAP"},
        {"binary low nibble first", "MD", 0, Binary(), 1, "1:60,", "MD"},
        {"binary single letter", "A", 0, Binary(), 0, "0:null", "A"},
        {"binary missing, write-back", std::nullopt, 1, Binary(), 0, "0:null", ""},
    };
    int i = 0;
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = Path("case" + std::to_string(i++) + ".ini");
        WriteText(file, c.stored ? "[S]\nK=" + *c.stored + "\n" : "[S]\nOTHER=1\n");
        WvProfile profile;
        ASSERT_EQ(profile.Create(file.c_str(), c.writeDefault), 1);
        std::string value;
        EXPECT_EQ(c.read(profile, value), c.result);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(FileValue(file, "K"), c.after);
        EXPECT_EQ(FileValue(file, "OTHER"), c.stored ? std::nullopt : std::optional<std::string>("1"));
    }
}

TEST_F(ProfileTest, DefaultWrittenOnceThenPresent)
{
    const std::string file = Path("env.ini");
    WvProfile profile;
    profile.Create(file.c_str(), 1);
    int v = 0;
    EXPECT_EQ(profile.ReadInt("S", "K", 5, v), 0);
    EXPECT_EQ(profile.ReadInt("S", "K", 9, v), 1);
    EXPECT_EQ(v, 5);
}

TEST_F(ProfileTest, UnboundProfile)
{
    WvProfile profile;
    int v = 77;
    EXPECT_EQ(profile.ReadInt("S", "K", 5, v), 0);
    EXPECT_EQ(v, 77);
    // Other reads behave as on a missing file and write nothing.
    CString s;
    EXPECT_EQ(profile.ReadString("S", "K", "d", s), 0);
    EXPECT_EQ(s, "d");
    EXPECT_EQ(profile.WriteInt("S", "K", 1), 0);
    EXPECT_EQ(profile.GetProfileName(), "");

    EXPECT_EQ(profile.Create(Path("a.ini").c_str(), 1), 1);
    EXPECT_EQ(profile.Create("", 0), 0);
    EXPECT_EQ(profile.GetProfileName(), Path("a.ini").c_str());
}

TEST_F(ProfileTest, WritesAsConfigparserReadsThem)
{
    const std::string file = Path("written.ini");
    WriteText(file, "; kept comment\n[S]\nEMPTY_INTS=untouched\n");
    WvProfile profile;
    profile.Create(file.c_str(), 0);

    CStringArray strings;
    strings.Add("a");
    strings.Add("");
    strings.Add("c d");
    CArray<int> ints;
    ints.Add(4);
    ints.Add(-1);
    CArray<float> floats;
    floats.Add(0.1f);
    floats.Add(1e-7f);
    floats.Add(123456789.0f);
    CArray<double> doubles;
    doubles.Add(0.1 + 0.2);
    doubles.Add(1e-300);
    doubles.Add(0.5);
    const unsigned char blob[] = {0x00, 0xFF, 0x3C};

    EXPECT_NE(profile.WriteInt("S", "INT", -7), 0);
    EXPECT_NE(profile.WriteDouble("S", "DOUBLE", 0.1 + 0.2), 0);
    EXPECT_NE(profile.WriteString("S", "STRING", "hello world"), 0);
    EXPECT_NE(profile.WriteStringArray("S", "STRINGS", strings), 0);
    EXPECT_NE(profile.WriteStringArray("S", "NO_STRINGS", CStringArray()), 0);
    EXPECT_EQ(profile.WriteIntArray("S", "EMPTY_INTS", CArray<int>()), 0);
    EXPECT_NE(profile.WriteIntArray("S", "INTS", ints), 0);
    EXPECT_NE(profile.WriteFloatArray("S", "FLOATS", floats), 0);
    EXPECT_NE(profile.WriteDoubleArray("T", "DOUBLES", doubles), 0);
    EXPECT_NE(profile.WriteBinary("T", "BLOB", blob, 3), 0);

    const std::string out = file + ".json";
    ASSERT_EQ(talvtest::RunPython(std::string(UTIL_FILES_SCRIPT_DIR) + "/ini_dump.py", {file, out}), 0);
    const QJsonArray dump = QJsonDocument::fromJson(QByteArray::fromStdString(ReadText(out))).array();
    const QJsonArray expected = QJsonDocument::fromJson(R"([
        ["S", [["EMPTY_INTS", "untouched"], ["INT", "-7"], ["DOUBLE", "0.30000000000000004"],
               ["STRING", "hello world"], ["STRINGS", "a,,c d"], ["NO_STRINGS", ""],
               ["INTS", "4,-1"], ["FLOATS", "0.1,1e-07,1.2345679e+08"]]],
        ["T", [["DOUBLES", "0.30000000000000004,1e-300,0.5"], ["BLOB", "AAPPMD"]]]
    ])").array();
    EXPECT_EQ(dump, expected) << ReadText(file);
    EXPECT_EQ(ReadText(file).rfind("; kept comment\n", 0), 0u);

    // And the same values come back through the profile.
    double d = 0;
    EXPECT_EQ(profile.ReadDouble("S", "DOUBLE", 0, d), 1);
    EXPECT_EQ(d, 0.1 + 0.2);
    CArray<float> f;
    EXPECT_EQ(profile.ReadFloatArray("S", "FLOATS", "", f), 1);
    ASSERT_EQ(f.GetSize(), 3);
    EXPECT_EQ(f[1], 1e-7f);
    EXPECT_EQ(f[2], 123456789.0f);
    CArray<double> back;
    EXPECT_EQ(profile.ReadDoubleArray("T", "DOUBLES", "", back), 1);
    EXPECT_EQ(Join(back), Join(doubles));
}

}  // namespace
