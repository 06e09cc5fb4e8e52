// Private-profile reads and writes against files on disk.
#include "platform/profile.h"

#include "platform/syserror.h"
#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using talvtest::ReadText;
using talvtest::TempFolder;
using talvtest::WriteText;

// Also checks on each call that the returned count is the text length without its zero. The buffer
// holds the longest value the tests write, 32767 characters and the zero.
std::string Read(const std::string& file, const char* section, const char* key, const char* def = "<default>")
{
    char buffer[32768];
    const DWORD n = GetPrivateProfileString(section, key, def, buffer, sizeof buffer, file.c_str());
    EXPECT_EQ(n, std::string(buffer).size());
    return std::string(buffer, n);
}

// A list of zero-terminated strings as returned, without the final zero.
std::string ReadList(DWORD (*read)(LPSTR, DWORD, const std::string&), DWORD size, const std::string& file,
                     DWORD* count = nullptr)
{
    // Filling with 'x' means that zeros found later were written by the call and were not there
    // before.
    std::vector<char> buffer(size, 'x');
    const DWORD n = read(buffer.data(), size, file);
    if (count != nullptr)
        *count = n;
    // Built from pointer and count, since the zeros between items would end a plain C string at
    // the first item.
    return std::string(buffer.data(), n);
}

// Items each followed by a zero, as lists come back without their final zero.
std::string List(std::initializer_list<std::string_view> items)
{
    // For {"A", "B"} the result is the four bytes A, zero, B, zero, which is what ReadList returns
    // for a complete list.
    std::string list;
    for (std::string_view item : items) {
        list += item;
        list += '\0';
    }
    return list;
}

// One text for all the ProfileRead cases. It repeats a key and a section in another case, mixes
// quote styles, puts blanks around names and values, and ends with a line that has no equals sign.
const char* const kSample =
    "; settings of the sample\n"
    "[General]\n"
    "Name = Alpha  \n"
    "Quoted=\"  spaced  \"\n"
    "Single='x'\n"
    "Mismatch=\"abc'\n"
    "Empty=\n"
    "Dup=first\n"
    "dup=second\n"
    "Count=7,8\n"
    "Neg=-12\n"
    "Junk=abc\n"
    "Huge=99999999999\n"
    "QuotedNumber='42'\n"
    "Path=C:\\data\\aux ; kept\n"
    "\n"
    "[general]\n"
    "Other=hidden\n"
    "[ Spaced Section ]\n"
    "  key with blanks  =  v  \n"
    "line without equals\n";

struct ReadCase {
    const char* section;
    const char* key;
    const char* expected;
};

// Both line ends and a byte-order mark must read the same.
class ProfileRead : public testing::TestWithParam<bool> {
protected:
    // The parameter picks the form on disk: false writes the sample as it is, true puts a
    // byte-order mark in front and turns each LF into CR LF. The expected results are the same for
    // both, so a mark or CR that leaked into a name or value would fail a case.
    void SetUp() override
    {
        std::string text = kSample;
        if (GetParam()) {
            std::string crlf = "\xEF\xBB\xBF";
            for (char c : text)
                crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
            text = crlf;
        }
        WriteText(file_, text);
    }
    // Must stay declared before file_, whose initializer uses it; members are set up in the order
    // of declaration.
    TempFolder folder_;
    std::string file_ = folder_ / "sample.ini";
};

TEST_P(ProfileRead, StringValuesFollowWindowsRules)
{
    const ReadCase cases[] = {
        {"General", "Name", "Alpha"},                   // blanks trimmed
        {"GENERAL", "nAmE", "Alpha"},                   // names ignore case
        {" General ", " Name ", "Alpha"},               // and blanks
        {"General", "Quoted", "  spaced  "},            // one pair of quotes stripped
        {"General", "Single", "x"},                     // single quotes too
        {"General", "Mismatch", "\"abc'"},              // unmatched quotes kept
        {"General", "Empty", ""},                       // present but empty: not the default
        {"General", "Dup", "first"},                    // first duplicate wins
        {"General", "Path", "C:\\data\\aux ; kept"},    // no inline comments
        {"general", "Other", "<default>"},              // repeated section is not seen
        {"Spaced Section", "key with blanks", "v"},
        {"Spaced Section", "line without equals", "<default>"},
        {"General", "Missing", "<default>"},
        {"Missing", "Name", "<default>"},
    };
    for (const ReadCase& c : cases)
        EXPECT_EQ(Read(file_, c.section, c.key), c.expected) << c.section << "/" << c.key;
    // The default is treated too: its trailing blanks go, and a null one counts as empty text.
    EXPECT_EQ(Read(file_, "General", "Missing", "trailing   "), "trailing");
    EXPECT_EQ(Read(file_, "General", "Missing", nullptr), "");
    EXPECT_EQ(Read(folder_ / "absent.ini", "General", "Name"), "<default>");
}

TEST_P(ProfileRead, IntegerValuesReadLeadingDecimalNumber)
{
    // Reading stops at the first character that is not part of the number, so "7,8" gives 7 and
    // "abc" gives 0. The default of 55 applies to a missing key and to an empty value, but not to
    // junk. A number too large is held at INT32_MAX, and quotes are stripped before the digits are
    // read.
    const struct {
        const char* key;
        int expected;
    } cases[] = {
        {"Count", 7}, {"Neg", -12}, {"Junk", 0}, {"Empty", 55}, {"Missing", 55},
        {"Huge", INT32_MAX}, {"QuotedNumber", 42}, {"Name", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(static_cast<int>(GetPrivateProfileInt("general", c.key, 55, file_.c_str())), c.expected)
            << c.key;
    }
    // A negative default comes back unchanged once the result is cast to int.
    EXPECT_EQ(static_cast<int>(GetPrivateProfileInt("General", "Missing", -12345, file_.c_str())), -12345);
}

TEST_P(ProfileRead, ListsAreDoubleZeroTerminated)
{
    // The repeated [general] is not listed a second time, and the blanks inside the brackets of
    // the other name are gone.
    const std::string names = ReadList(
        [](LPSTR b, DWORD n, const std::string& f) { return GetPrivateProfileSectionNames(b, n, f.c_str()); },
        100, file_);
    EXPECT_EQ(names, List({"General", "Spaced Section"}));

    const std::string keys = ReadList(
        [](LPSTR b, DWORD n, const std::string& f) {
            // A null key asks for the names of the section's keys instead of a value. The second
            // "dup" is left out, and so is "Other" from the repeated section.
            return GetPrivateProfileString("General", nullptr, "", b, n, f.c_str());
        },
        400, file_);
    EXPECT_EQ(keys, List({"Name", "Quoted", "Single", "Mismatch", "Empty", "Dup", "Count", "Neg", "Junk", "Huge",
                          "QuotedNumber", "Path"}));

    // A section read returns whole lines, tidied to name=value without outer blanks, and keeps a
    // line that has no equals sign. The lambdas capture nothing, so they can be passed as the
    // plain function pointer ReadList takes.
    const std::string lines = ReadList(
        [](LPSTR b, DWORD n, const std::string& f) { return GetPrivateProfileSection("spaced section", b, n, f.c_str()); },
        100, file_);
    EXPECT_EQ(lines, List({"key with blanks=v", "line without equals"}));

    // A section that does not exist gives an empty list with a count of 0, not an error.
    const std::string none = ReadList(
        [](LPSTR b, DWORD n, const std::string& f) { return GetPrivateProfileSection("Missing", b, n, f.c_str()); },
        10, file_);
    EXPECT_EQ(none, "");
}

INSTANTIATE_TEST_SUITE_P(LineEnds, ProfileRead, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "CrLfBom" : "Lf"; });

TEST(ProfileBuffer, ShortBuffersAreCutAsOnWindows)
{
    TempFolder folder;
    const std::string file = folder / "cut.ini";
    WriteText(file, "[General]\nName=Alpha\n[Second]\n");

    // Four bytes hold three characters and the zero, so "Alpha" becomes "Alp" and the count is 3,
    // the size less one.
    char value[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(GetPrivateProfileString("General", "Name", "", value, sizeof value, file.c_str()), 3u);
    EXPECT_EQ(std::string(value), "Alp");

    // The full list needs 16 bytes: "General" and "Second" with a zero each, and one more to
    // close. In 10 bytes the first name and its zero take 8, and the last two bytes are kept for
    // the closing zeros.
    char names[10];
    std::fill(std::begin(names), std::end(names), 'x');
    EXPECT_EQ(GetPrivateProfileSectionNames(names, sizeof names, file.c_str()), 8u);  // size - 2
    EXPECT_EQ(std::string(names, sizeof names), std::string("General\0\0\0", 10));

    // Here the cut falls inside the second name: 10 bytes of text, "General", a zero and "Se",
    // then two zeros. The count is again the size less two.
    char partial[12];
    std::fill(std::begin(partial), std::end(partial), 'x');
    EXPECT_EQ(GetPrivateProfileSectionNames(partial, sizeof partial, file.c_str()), 10u);
    EXPECT_EQ(std::string(partial, sizeof partial), std::string("General\0Se\0\0", 12));

    // One byte has room for the zero alone, so the text is empty and the count 0.
    char empty[1] = {'x'};
    EXPECT_EQ(GetPrivateProfileString("General", "Name", "", empty, 1, file.c_str()), 0u);
    EXPECT_EQ(empty[0], '\0');
}

// Every list read, into heap buffers of each small size with guard bytes
// after them: nothing is written past the size given, and the list is
// closed by two zeros.
TEST(ProfileBuffer, ListReadsStayInsideSmallBuffers)
{
    TempFolder folder;
    const std::string file = folder / "lists.ini";
    WriteText(file, "[A]\nk=v\nl=w\n[B]\nm\n");
    using List = DWORD (*)(LPSTR, DWORD, const char*);
    // Three kinds of list over the same file: section names, the lines of [A] and the key names of
    // [A]. Complete, they need 5, 9 and 5 bytes.
    const List reads[] = {
        [](LPSTR b, DWORD n, const char* f) { return GetPrivateProfileSectionNames(b, n, f); },
        [](LPSTR b, DWORD n, const char* f) { return GetPrivateProfileSection("A", b, n, f); },
        [](LPSTR b, DWORD n, const char* f) { return GetPrivateProfileString("A", nullptr, "", b, n, f); },
    };
    constexpr std::size_t kGuard = 16;
    for (List read : reads) {
        // Sizes 2 to 12 cover lists that are cut as well as lists that fit whole with room to
        // spare.
        for (DWORD size = 2; size <= 12; ++size) {
            std::vector<char> buffer(size + kGuard, 'x');
            const DWORD n = read(buffer.data(), size, file.c_str());
            // Stops the test on failure, because the next line uses n as an index into the buffer.
            ASSERT_LT(n, size) << "size " << size;
            EXPECT_EQ(buffer[n], '\0') << "size " << size;
            // The search covers just the size given to the call, so the two closing zeros must lie
            // inside it. At size 2 both bytes must be zero.
            EXPECT_NE(std::string(buffer.data(), size).find(std::string(2, '\0')), std::string::npos) << "size " << size;
            // All 16 guard bytes must still be 'x'; a single byte written past the size lowers the
            // count.
            EXPECT_EQ(std::count(buffer.begin() + size, buffer.end(), 'x'), static_cast<long>(kGuard)) << "size " << size;
        }
    }
    // The smallest case that once wrote past the buffer.
    WriteText(file, "[A]\n[B]\n");
    std::vector<char> three(3 + kGuard, 'x');
    // The full list, A and B with their zeros, needs 5 bytes. Three leave room for one character
    // and the two closing zeros, so the count is 1.
    EXPECT_EQ(GetPrivateProfileSectionNames(three.data(), 3, file.c_str()), 1u);
    EXPECT_EQ(std::string(three.data(), 3), std::string("A\0\0", 3));
    EXPECT_EQ(std::count(three.begin() + 3, three.end(), 'x'), static_cast<long>(kGuard));
}

TEST(ProfileBuffer, LongestValueRoundTrips)
{
    TempFolder folder;
    const std::string file = folder / "long.ini";
    // 32767 characters and the zero exactly fill the 32768-byte buffer below. The different first
    // and last letters show up a value that was shifted or lost an end.
    std::string value(32767, 'v');
    value.front() = 'a';
    value.back() = 'z';
    ASSERT_TRUE(WritePrivateProfileString("Long", "Value", value.c_str(), file.c_str()));
    std::vector<char> buffer(32768);
    EXPECT_EQ(GetPrivateProfileString("Long", "Value", "", buffer.data(), 32768, file.c_str()), 32767u);
    EXPECT_EQ(std::string(buffer.data()), value);
    // The same long value read into 100 bytes is cut to its first 99 characters.
    EXPECT_EQ(GetPrivateProfileString("Long", "Value", "", buffer.data(), 100, file.c_str()), 99u);
    EXPECT_EQ(std::string(buffer.data()), value.substr(0, 99));
}

// One edit with the whole file text before and after it. A null value deletes the key, and a null
// key deletes the section.
struct WriteCase {
    const char* name;
    const char* before;  // null: no file
    const char* section;
    const char* key;
    const char* value;
    const char* after;  // null: no file
};

TEST(ProfileWrite, EditsKeepEveryOtherLine)
{
    // Comments, a blank line and uneven spacing stand around the entries, so an edit that tidied
    // up lines it was not asked to change would show.
    const char* const base =
        "; header comment\n"
        "[A]\n"
        "x = 1 ; spaced\n"
        "; about y\n"
        "y=2\n"
        "\n"
        "; about B\n"
        "[B]\n"
        "z=3\n";
    // Some results follow from how lines are placed. A new key goes after the last entry and
    // before the blank line that ends the section, and a new section gets a blank line in front.
    // Deleting [B] leaves the comment above its header, which belongs to the lines of [A]. The
    // value "1 ; spaced" equals what is stored, as there are no inline comments, so even the
    // blanks in "x = 1" survive that write.
    const WriteCase cases[] = {
        {"new file", nullptr, "S", "k", "v", "[S]\nk=v\n"},
        {"replace in place, file spelling kept", base, "a", "X", "10",
         "; header comment\n[A]\nx=10\n; about y\ny=2\n\n; about B\n[B]\nz=3\n"},
        {"add after last entry", base, "A", "w", "9",
         "; header comment\n[A]\nx = 1 ; spaced\n; about y\ny=2\nw=9\n\n; about B\n[B]\nz=3\n"},
        {"add section at end", base, "C", "c", "", "; header comment\n[A]\nx = 1 ; spaced\n; about y\ny=2\n\n"
                                                  "; about B\n[B]\nz=3\n\n[C]\nc=\n"},
        {"delete key", base, "A", "Y", nullptr, "; header comment\n[A]\nx = 1 ; spaced\n; about y\n\n; about B\n"
                                                "[B]\nz=3\n"},
        {"delete section", base, "b", nullptr, nullptr,
         "; header comment\n[A]\nx = 1 ; spaced\n; about y\ny=2\n\n; about B\n"},
        {"delete missing key leaves file", base, "A", "nope", nullptr, base},
        {"delete in missing file creates none", nullptr, "A", "x", nullptr, nullptr},
        {"same value leaves file", base, "A", "x", "1 ; spaced", base},
        {"line ends become LF", "[A]\r\nx=1\r\n\r\n[B]\r\n", "B", "k", "v", "[A]\nx=1\n\n[B]\nk=v\n"},
        {"duplicates: first section, first key", "[A]\nk=1\nk=2\n[A]\nk=3\n", "A", "k", "9",
         "[A]\nk=9\nk=2\n[A]\nk=3\n"},
        {"byte-order mark kept", "\xEF\xBB\xBF[A]\nk=1\n", "A", "k", "2", "\xEF\xBB\xBF[A]\nk=2\n"},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string file = folder / "w.ini";
        if (c.before != nullptr)
            WriteText(file, c.before);
        // Success is expected in every case, also when the key or file to delete was not there.
        EXPECT_TRUE(WritePrivateProfileString(c.section, c.key, c.value, file.c_str()));
        if (c.after == nullptr)
            EXPECT_FALSE(std::filesystem::exists(file));
        else
            EXPECT_EQ(ReadText(file), c.after);
    }
}

TEST(ProfileWrite, WrittenValuesReadBack)
{
    TempFolder folder;
    const std::string file = folder / "rw.ini";
    ASSERT_TRUE(WritePrivateProfileString("S", "k", "one", file.c_str()));
    EXPECT_EQ(Read(file, "S", "k"), "one");
    // A write in another case must change the existing entry; a second section or key added
    // instead would leave "one" as the first match.
    ASSERT_TRUE(WritePrivateProfileString("s", "K", "two", file.c_str()));
    EXPECT_EQ(Read(file, "S", "k"), "two");
    ASSERT_TRUE(WritePrivateProfileString("S", "k", nullptr, file.c_str()));
    EXPECT_EQ(Read(file, "S", "k"), "<default>");
    ASSERT_TRUE(WritePrivateProfileString("S", "other", "x", file.c_str()));
    // With the key null as well, the whole section goes, along with the key just added.
    ASSERT_TRUE(WritePrivateProfileString("S", nullptr, nullptr, file.c_str()));
    EXPECT_EQ(Read(file, "S", "other"), "<default>");
}

TEST(ProfileWrite, TextThatWouldChangeTheFileShapeIsRefused)
{
    TempFolder folder;
    const std::string file = folder / "bad.ini";
    WriteText(file, "[S]\nk=1\n");
    // Each entry would be read back as something else: a line break starts a new line, an equals
    // sign in a key moves the split, and a leading ; or [ makes the line a comment or a header. A
    // key of blanks and a null section leave nothing to look up.
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"S", "k", "1\n[Injected]\nx=y"},
        {"S", "k", "1\rz=2"},
        {"S", "a=b", "1"},
        {"S", ";comment", "1"},
        {"S", "[T]", "1"},
        {"S", "  ", "1"},
        {"S\n[T", "k", "1"},
        {nullptr, "k", "1"},
    };
    for (const auto& c : cases) {
        // Cleared before each case, so that EINVAL must come from this call and not from the one
        // before.
        platform::SetLastErrorCode(0);
        EXPECT_FALSE(WritePrivateProfileString(c.section, c.key, c.value, file.c_str()));
        EXPECT_EQ(platform::LastErrorCode(), EINVAL);
    }
    EXPECT_EQ(ReadText(file), "[S]\nk=1\n");
}

TEST(ProfileWrite, FailuresAreReported)
{
    TempFolder folder;
    // The folder is missing, not just the file. A write creates files but not folders, hence
    // ENOENT.
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", (folder / "missing/dir.ini").c_str()));
    EXPECT_EQ(platform::LastErrorCode(), ENOENT);

    if (geteuid() != 0) {  // root writes anyway
        const std::string file = folder / "readonly.ini";
        WriteText(file, "[S]\nk=1\n");
        // Replacing a file by rename needs write permission on the folder alone, so the refusal
        // has to come from the file's own mode. Root passes such permission checks, hence the test
        // on geteuid().
        chmod(file.c_str(), 0444);
        EXPECT_FALSE(WritePrivateProfileString("S", "k", "2", file.c_str()));
        EXPECT_EQ(platform::LastErrorCode(), EACCES);
        EXPECT_EQ(ReadText(file), "[S]\nk=1\n");
    }
}

TEST(ProfileWrite, NewFilesAre0644AndExistingKeepTheirMode)
{
    TempFolder folder;
    const std::string file = folder / "mode.ini";
    ASSERT_TRUE(WritePrivateProfileString("S", "k", "v", file.c_str()));
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    // The mask keeps the permission bits and drops the file type that st_mode also carries.
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    chmod(file.c_str(), 0600);
    // The value has to differ from the first one: writing an equal value leaves the file alone and
    // would not show whether a rewrite keeps the mode.
    ASSERT_TRUE(WritePrivateProfileString("S", "k", "w", file.c_str()));
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST(ProfileSection, WriteReplacesTheSectionBody)
{
    TempFolder folder;
    const std::string file = folder / "sec.ini";
    WriteText(file, "[A]\nold=1\n; note\nother=2\n\n[B]\nb=1\n");
    // The zero at the end of the literal closes the list after the one written out. The old body
    // goes, its comment included, while the header keeps its spelling and the blank line before
    // [B] stays. Blanks around n1 and v1 are trimmed.
    ASSERT_TRUE(WritePrivateProfileSection("a", " n1 = v1 \0n2=v2\0;c\0", file.c_str()));
    EXPECT_EQ(ReadText(file), "[A]\nn1=v1\nn2=v2\n;c\n\n[B]\nb=1\n");
    ASSERT_TRUE(WritePrivateProfileSection("C", "k=v\0", file.c_str()));
    EXPECT_EQ(ReadText(file), "[A]\nn1=v1\nn2=v2\n;c\n\n[B]\nb=1\n\n[C]\nk=v\n");
    // One entry that would read as a header refuses the call, although the entry before it is
    // valid.
    EXPECT_FALSE(WritePrivateProfileSection("B", "ok=1\0[Evil]\0", file.c_str()));
    // A null list removes the section together with its header, whereas a list of entries replaces
    // just the body.
    ASSERT_TRUE(WritePrivateProfileSection("B", nullptr, file.c_str()));
    EXPECT_EQ(ReadText(file), "[A]\nn1=v1\nn2=v2\n;c\n\n[C]\nk=v\n");
}

TEST(ProfileStruct, HexDigitsAndChecksum)
{
    TempFolder folder;
    const std::string file = folder / "struct.ini";
    const unsigned char bytes[] = {0x00, 0x7F, 0xFF, 0x10};
    // Stored as two hex digits for each byte, then two for the low byte of their sum. Four bytes
    // give ten digits, and of the sum 0x18E just 8E is kept.
    ASSERT_TRUE(WritePrivateProfileStruct("S", "blob", bytes, sizeof bytes, file.c_str()));
    EXPECT_EQ(Read(file, "S", "blob"), "007FFF108E");  // 0x7F + 0xFF + 0x10 = 0x18E

    unsigned char back[4] = {};
    EXPECT_TRUE(GetPrivateProfileStruct("s", "BLOB", back, sizeof back, file.c_str()));
    EXPECT_EQ(std::vector<unsigned char>(back, back + 4), std::vector<unsigned char>(bytes, bytes + 4));

    // The digits must match the size asked for: 4 bytes need 4 * 2 + 2 = 10 digits, while 3 would
    // need 8 and 5 would need 12. The other two cases have the right length but a wrong sum or a
    // letter outside the hex range.
    const struct {
        const char* text;
        UINT size;
    } bad[] = {
        {"007FFF108F", 4},  // flipped checksum
        {"007FFF108E", 3},  // wrong length
        {"007FFF108E", 5},
        {"007GFF108E", 4},  // not a hex digit
    };
    for (const auto& c : bad) {
        WritePrivateProfileString("S", "blob", c.text, file.c_str());
        // Known contents show that a refused read leaves the first byte of the caller's buffer as
        // it was.
        unsigned char untouched[5] = {1, 2, 3, 4, 5};
        EXPECT_FALSE(GetPrivateProfileStruct("S", "blob", untouched, c.size, file.c_str())) << c.text;
        EXPECT_EQ(untouched[0], 1);
    }
    EXPECT_FALSE(GetPrivateProfileStruct("S", "missing", back, sizeof back, file.c_str()));

    // Null data deletes the key, as a null value does for a string.
    ASSERT_TRUE(WritePrivateProfileStruct("S", "blob", nullptr, 0, file.c_str()));
    EXPECT_EQ(Read(file, "S", "blob"), "<default>");
}

TEST(ProfileCache, ReplacedFileWithSameSizeAndTimeIsNoticed)
{
    TempFolder folder;
    const std::string file = folder / "cache.ini";
    WriteText(file, "[S]\nk=1\n");
    // This first read matters: it gives a cache the chance to hold the old text before the file is
    // swapped.
    EXPECT_EQ(Read(file, "S", "k"), "1");

    struct stat old {};
    ASSERT_EQ(stat(file.c_str(), &old), 0);
    const std::string other = folder / "other.ini";
    WriteText(other, "[S]\nk=2\n");
    // Both texts are 10 bytes long, and copying the times makes the modification time equal as
    // well. A cache that compared size and time alone would go on returning "1". The two files
    // exist side by side until the rename, so their inode numbers differ.
    const timespec times[2] = {old.st_atim, old.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, other.c_str(), times, 0), 0);
    ASSERT_EQ(rename(other.c_str(), file.c_str()), 0);
    EXPECT_EQ(Read(file, "S", "k"), "2");

    // A removed file must read as absent, not as its last known contents.
    std::filesystem::remove(file);
    EXPECT_EQ(Read(file, "S", "k"), "<default>");
}

TEST(ProfileInterop, PythonConfigParserReadsOurFiles)
{
    TempFolder folder;
    const std::string file = folder / "interop.ini";
    WriteText(file, "; written by hand\n[FILE_INFO]\nTITLE=old\n");
    ASSERT_TRUE(WritePrivateProfileString("FILE_INFO", "TITLE", "L2 Parameters", file.c_str()));
    ASSERT_TRUE(WritePrivateProfileString("FILE_INFO", "VERSION", "1.000000", file.c_str()));
    ASSERT_TRUE(WritePrivateProfileString("PRODUCT_35", "NAME", "CHL", file.c_str()));
    ASSERT_TRUE(WritePrivateProfileString("PRODUCT_35", "COLOR", "0,255,65280", file.c_str()));
    // A backslash path with a percent sign, stored as it is; the reader must take neither as an
    // escape.
    ASSERT_TRUE(WritePrivateProfileString("PRODUCT_35", "Path", "C:\\work\\%d", file.c_str()));
    ASSERT_TRUE(WritePrivateProfileString("Greek", "Letter", "\xCE\x94\xCE\xBB", file.c_str()));
    // Added and then deleted as a section, so "Gone" must not appear in the output below.
    ASSERT_TRUE(WritePrivateProfileString("Gone", "k", "v", file.c_str()));
    ASSERT_TRUE(WritePrivateProfileString("Gone", nullptr, nullptr, file.c_str()));
    // The sum of 1 and 2 is 3, so the stored text is "010203".
    const unsigned char bytes[] = {1, 2};
    ASSERT_TRUE(WritePrivateProfileStruct("PRODUCT_35", "RAW", bytes, 2, file.c_str()));

    // The parser's defaults would alter the data: interpolation gives % a meaning, keys are turned
    // to lower case, and a colon also separates names from values. The script switches all three
    // off and prints the sections as JSON.
    const char* const script =
        "import configparser, json, sys\n"
        "p = configparser.ConfigParser(interpolation=None, delimiters=('=',))\n"
        "p.optionxform = str\n"
        "p.read(sys.argv[1], encoding='utf-8')\n"
        "print(json.dumps({s: dict(p[s]) for s in p.sections()}, ensure_ascii=False))\n";
    // Starts at a value other than 0, so a status that was not filled in fails the check.
    int status = -1;
    const std::string output = talvtest::RunProgram({"python3", "-c", script, file}, &status);
    ASSERT_EQ(status, 0);
    // Sections and keys come out in file order, which makes an exact comparison possible. JSON
    // doubles the backslashes, and ensure_ascii=False leaves the Greek letters as UTF-8 bytes.
    EXPECT_EQ(output,
              "{\"FILE_INFO\": {\"TITLE\": \"L2 Parameters\", \"VERSION\": \"1.000000\"}, "
              "\"PRODUCT_35\": {\"NAME\": \"CHL\", \"COLOR\": \"0,255,65280\", \"Path\": \"C:\\\\work\\\\%d\", "
              "\"RAW\": \"010203\"}, \"Greek\": {\"Letter\": \"\xCE\x94\xCE\xBB\"}}\n");
}

}  // namespace
