#include "platform/cfile.h"

#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using FileTest = talvtest::TempFolderTest;

TEST_F(FileTest, BinaryRoundTripWithSeekAndLength)
{
    {
        CFile f;
        ASSERT_TRUE(f.Open(Path("data.bin").c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary));
        const unsigned char bytes[] = {0x00, 0x01, 0xFE, 0xFF, '\r', '\n', 0x1A};
        f.Write(bytes, sizeof bytes);
        EXPECT_EQ(f.GetPosition(), 7u);
        EXPECT_EQ(f.GetLength(), 7u);
        EXPECT_STREQ(f.GetFileName(), "data.bin");
        EXPECT_STREQ(f.GetFileTitle(), "data");
        EXPECT_STREQ(f.GetFilePath(), Path("data.bin").c_str());
        f.Close();
        EXPECT_EQ(f.m_hFile, CFile::hFileNull);
    }
    EXPECT_EQ(talvtest::ReadText(Path("data.bin")), std::string("\x00\x01\xFE\xFF\r\n\x1A", 7));

    CFile f(Path("data.bin").c_str(), CFile::modeReadWrite);
    EXPECT_EQ(f.Seek(-3, CFile::end), 4u);
    char tail[8] = {};
    EXPECT_EQ(f.Read(tail, sizeof tail), 3u);  // short read only at the end
    EXPECT_EQ(std::string(tail, 3), "\r\n\x1A");
    EXPECT_EQ(f.Read(tail, sizeof tail), 0u);
    f.SeekToBegin();
    f.Write("AB", 2);
    f.SetLength(3);
    EXPECT_EQ(f.SeekToEnd(), 3u);
    f.Flush();
    f.Close();
    EXPECT_EQ(talvtest::ReadText(Path("data.bin")), std::string("AB\xFE", 3));
}

TEST_F(FileTest, OpenFlagsTruncateKeepAndRefuse)
{
    talvtest::WriteText(Path("keep.txt"), "old content");
    {
        CFile f(Path("keep.txt").c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite);
        EXPECT_EQ(f.GetLength(), 11u);
        f.Write("NEW", 3);  // at the start: no append without SeekToEnd
    }
    EXPECT_EQ(talvtest::ReadText(Path("keep.txt")), "NEW content");
    {
        CFile f(Path("keep.txt").c_str(), CFile::modeCreate | CFile::modeWrite);
    }
    EXPECT_EQ(talvtest::ReadText(Path("keep.txt")), "");

    struct Refusal
    {
        const char* what;
        std::string name;
        UINT flags;
        int cause;
    };
    const Refusal refusals[] = {
        {"missing file", Path("missing.txt"), CFile::modeRead, CFileException::fileNotFound},
        {"missing folder", Path("no/such/file"), CFile::modeCreate | CFile::modeWrite, CFileException::fileNotFound},
        {"folder as file", Dir().string(), CFile::modeRead, CFileException::accessDenied},
        {"file as folder", Path("keep.txt") + "/x", CFile::modeRead, CFileException::badPath},
        {"empty name", "", CFile::modeRead, CFileException::fileNotFound},
    };
    for (const Refusal& r : refusals) {
        CFile f;
        CFileException error;
        EXPECT_FALSE(f.Open(r.name.c_str(), r.flags, &error)) << r.what;
        EXPECT_EQ(error.m_cause, r.cause) << r.what;
        EXPECT_STREQ(error.m_strFileName, r.name.c_str()) << r.what;
        EXPECT_EQ(f.m_hFile, CFile::hFileNull) << r.what;
    }

    // The opening constructor throws a heap exception the catcher deletes.
    bool thrown = false;
    try {
        CFile f(Path("missing.txt").c_str(), CFile::modeRead);
    } catch (CFileException* e) {
        thrown = true;
        EXPECT_EQ(e->m_cause, CFileException::fileNotFound);
        char text[512];
        EXPECT_TRUE(e->GetErrorMessage(text, sizeof text));
        EXPECT_EQ(std::string(text), Path("missing.txt") + " was not found.");
        e->Delete();
    }
    EXPECT_TRUE(thrown);
}

TEST_F(FileTest, ReadOnlyFileRefusesWriting)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root ignores file permissions";
    talvtest::WriteText(Path("ro.txt"), "x");
    chmod(Path("ro.txt").c_str(), 0444);
    CFileException error;
    CFile f;
    EXPECT_FALSE(f.Open(Path("ro.txt").c_str(), CFile::modeWrite, &error));
    EXPECT_EQ(error.m_cause, CFileException::accessDenied);
    CFileStatus status;
    ASSERT_TRUE(CFile::GetStatus(Path("ro.txt").c_str(), status));
    EXPECT_TRUE(status.m_attribute & CFile::readOnly);
}

TEST_F(FileTest, BorrowedHandlesStayOpenUntilClosed)
{
    int fd = ::open(Path("fd.bin").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    {
        CFile wrapped(fd);
        wrapped.Write("abc", 3);
    }
    EXPECT_EQ(::write(fd, "d", 1), 1);  // still open after the wrapper's end
    CFile closer(fd);
    closer.Close();
    EXPECT_EQ(::write(fd, "e", 1), -1);
    EXPECT_EQ(talvtest::ReadText(Path("fd.bin")), "abcd");

    FILE* stream = std::fopen(Path("stream.txt").c_str(), "w+");
    ASSERT_NE(stream, nullptr);
    {
        CStdioFile wrapped(stream);
        wrapped.WriteString("line\n");
    }
    std::rewind(stream);
    char buf[16] = {};
    EXPECT_NE(std::fgets(buf, sizeof buf, stream), nullptr);
    EXPECT_STREQ(buf, "line\n");
    CStdioFile(stream).Close();
}

TEST_F(FileTest, StdioReadStringStripsLfAndCrLf)
{
    talvtest::WriteText(Path("mixed.ini"), "[SECTION]\r\nKEY=value\r\n\r\nunix line\n\ttabbed \r\nlast without end");
    CStdioFile f;
    ASSERT_TRUE(f.Open(Path("mixed.ini").c_str(), CFile::modeRead | CFile::typeText));
    std::vector<std::string> lines;
    CString line;
    while (f.ReadString(line))
        lines.push_back(line.str());
    EXPECT_EQ(lines, (std::vector<std::string>{"[SECTION]", "KEY=value", "", "unix line", "\ttabbed ",
                                                "last without end"}));
    EXPECT_FALSE(f.ReadString(line));
    EXPECT_TRUE(line.IsEmpty());

    // A line longer than any internal chunk arrives whole.
    const std::string longLine(40000, 'v');
    talvtest::WriteText(Path("long.txt"), longLine + "\r\nnext\n");
    CStdioFile g(Path("long.txt").c_str(), CFile::modeRead);
    ASSERT_TRUE(g.ReadString(line));
    EXPECT_EQ(line.GetLength(), 40000);
    ASSERT_TRUE(g.ReadString(line));
    EXPECT_STREQ(line, "next");

    // The buffer form keeps the line end as "\n", as text mode did.
    g.SeekToBegin();
    char buf[8];
    ASSERT_NE(g.ReadString(buf, sizeof buf), nullptr);
    EXPECT_STREQ(buf, "vvvvvvv");
}

TEST_F(FileTest, StdioWriteStringWritesLfAndAppendModes)
{
    {
        CStdioFile f(Path("out.txt").c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText);
        f.WriteString("first\n");
        f.WriteString("second\n");
        EXPECT_EQ(f.GetLength(), 13u);  // counts what is still buffered
    }
    EXPECT_EQ(talvtest::ReadText(Path("out.txt")), "first\nsecond\n");

    // Plain writing to a stdio file appends, as Windows did.
    {
        CStdioFile f(Path("out.txt").c_str(), CFile::modeWrite);
        f.SeekToBegin();
        f.WriteString("third\n");
    }
    // Create without truncation appends as well.
    {
        CStdioFile f(Path("out.txt").c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite);
        f.WriteString("fourth\n");
    }
    EXPECT_EQ(talvtest::ReadText(Path("out.txt")), "first\nsecond\nthird\nfourth\n");

    // Read-write without create reads from the start and writes in place.
    {
        CStdioFile f(Path("out.txt").c_str(), CFile::modeReadWrite);
        CString line;
        ASSERT_TRUE(f.ReadString(line));
        EXPECT_STREQ(line, "first");
        f.Seek(0, CFile::begin);
        f.WriteString("FIRST");
    }
    EXPECT_EQ(talvtest::ReadText(Path("out.txt")), "FIRST\nsecond\nthird\nfourth\n");
}

TEST_F(FileTest, StatusRenameAndRemove)
{
    talvtest::WriteText(Path("a.txt"), "12345");
    CFileStatus status;
    ASSERT_TRUE(CFile::GetStatus(Path("a.txt").c_str(), status));
    EXPECT_EQ(status.m_size, 5u);
    EXPECT_FALSE(status.m_attribute & CFile::directory);
    EXPECT_STREQ(status.m_szFullName, Path("a.txt").c_str());
    EXPECT_LE(std::abs(status.m_mtime.GetTime() - CTime::GetCurrentTime().GetTime()), 60);
    ASSERT_TRUE(CFile::GetStatus(Dir().c_str(), status));
    EXPECT_TRUE(status.m_attribute & CFile::directory);
    EXPECT_FALSE(CFile::GetStatus(Path("none").c_str(), status));
    EXPECT_FALSE(CFile::GetStatus("", status));

    // Rename replaces an existing target.
    talvtest::WriteText(Path("b.txt"), "old");
    CFile::Rename(Path("a.txt").c_str(), Path("b.txt").c_str());
    EXPECT_FALSE(fs::exists(Path("a.txt")));
    EXPECT_EQ(talvtest::ReadText(Path("b.txt")), "12345");

    CFile::Remove(Path("b.txt").c_str());
    EXPECT_FALSE(fs::exists(Path("b.txt")));

    struct Failing
    {
        const char* what;
        std::function<void()> run;
        int cause;
    };
    const Failing failures[] = {
        {"remove missing", [&] { CFile::Remove(Path("b.txt").c_str()); }, CFileException::fileNotFound},
        {"remove folder", [&] { CFile::Remove(Dir().c_str()); }, CFileException::accessDenied},
        {"rename missing", [&] { CFile::Rename(Path("b.txt").c_str(), Path("c.txt").c_str()); },
         CFileException::fileNotFound},
    };
    for (const Failing& f : failures) {
        int cause = -1;
        try {
            f.run();
        } catch (CFileException* e) {
            cause = e->m_cause;
            e->Delete();
        }
        EXPECT_EQ(cause, f.cause) << f.what;
    }
}

class FileFindTest : public FileTest
{
protected:
    void SetUp() override
    {
        FileTest::SetUp();
        for (const char* name : {"a.ini", "b.INI", "c.txt", "cc.txt", "SST_20240101", "SST_20240102.he5",
                                 "PAR_20240101.he5", ".hidden"})
            talvtest::WriteText(Path(name), "12345");
        fs::create_directory(Dir() / "sub.ini");
    }

    // Every match of the pattern as name, "/" after folders; also checks the
    // MFC protocol: FindNextFile is FALSE exactly for the last match.
    std::vector<std::string> find(const std::string& pattern)
    {
        std::vector<std::string> names;
        CFileFind finder;
        BOOL more = finder.FindFile(pattern.c_str());
        while (more) {
            more = finder.FindNextFile();
            std::string name = finder.GetFileName().str();
            EXPECT_EQ(std::string(finder.GetFilePath()), Path(name));
            names.push_back(name + (finder.IsDirectory() ? "/" : ""));
        }
        return names;
    }
};

TEST_F(FileFindTest, WildcardsAreCaseSensitiveAndSorted)
{
    using Names = std::vector<std::string>;
    const std::string d = Dir().string();
    struct Case
    {
        std::string pattern;
        Names expected;
    };
    const Case cases[] = {
        {d + "/*.ini", {"a.ini", "sub.ini/"}},
        {d + "/*.INI", {"b.INI"}},
        {d + "/?.txt", {"c.txt"}},
        {d + "/c*.txt", {"c.txt", "cc.txt"}},
        {d + "/SST_*.*", {"SST_20240101", "SST_20240102.he5"}},  // ".*" also matches no extension
        {d + "/*_2024010?.he5", {"PAR_20240101.he5", "SST_20240102.he5"}},
        {d + "/*.*",
         {"./", "../", ".hidden", "PAR_20240101.he5", "SST_20240101", "SST_20240102.he5", "a.ini", "b.INI",
          "c.txt", "cc.txt", "sub.ini/"}},
        {d + "/cc.txt", {"cc.txt"}},  // no wildcard: the entry itself
        {d + "/sub.ini", {"sub.ini/"}},
        {d + "/*.dat", {}},
        {d + "/none.txt", {}},
        {d + "/missing/*.*", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(find(c.pattern), c.expected) << c.pattern;
}

TEST_F(FileFindTest, BackslashesRelativePatternsAndEntryDetails)
{
    std::string windowsStyle = Dir().string() + "\\c*.txt";
    EXPECT_EQ(find(windowsStyle), (std::vector<std::string>{"c.txt", "cc.txt"}));

    // A relative pattern still yields full paths.
    const fs::path cwd = fs::current_path();
    fs::current_path(Dir());
    CFileFind finder;
    ASSERT_TRUE(finder.FindFile("*.ini"));
    finder.FindNextFile();
    EXPECT_STREQ(finder.GetFilePath(), Path("a.ini").c_str());
    EXPECT_STREQ(finder.GetRoot(), Dir().string().c_str());
    fs::current_path(cwd);

    ASSERT_TRUE(finder.FindFile(Path("*").c_str()));
    int dots = 0, hidden = 0;
    bool sawFile = false;
    BOOL more = TRUE;
    while (more) {
        more = finder.FindNextFile();
        dots += finder.IsDots();
        hidden += finder.IsHidden();
        if (finder.GetFileName() == "a.ini") {
            sawFile = true;
            EXPECT_EQ(finder.GetLength(), 5u);
            EXPECT_STREQ(finder.GetFileTitle(), "a");
            CTime written;
            ASSERT_TRUE(finder.GetLastWriteTime(written));
            EXPECT_LE(std::abs(written.GetTime() - CTime::GetCurrentTime().GetTime()), 60);
            EXPECT_FALSE(finder.IsReadOnly());
        }
    }
    EXPECT_EQ(dots, 2);
    EXPECT_EQ(hidden, 1);
    EXPECT_TRUE(sawFile);

    // Before the first FindNextFile nothing is current.
    ASSERT_TRUE(finder.FindFile(Path("a.ini").c_str()));
    EXPECT_TRUE(finder.GetFileName().IsEmpty());
    EXPECT_FALSE(finder.FindNextFile());
    EXPECT_STREQ(finder.GetFileName(), "a.ini");
    finder.Close();
    EXPECT_TRUE(finder.GetFilePath().IsEmpty());
}

}  // namespace
