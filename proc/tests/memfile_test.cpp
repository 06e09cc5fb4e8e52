// The scratch file of the earlier absorption computation: elements written
// and read back by position, the file gone with the object when asked, and
// only a file of this user's that MakeTempFile made is opened.
#include "WvProc/WvMemFile.h"

#include "TalvTest/TestSupport.h"

#include "WvUtil/WvUtil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

TEST(WvMemFile, WritesAndReadsByPositionAndRemovesItsFile)
{
    talvtest::TempFolder folder;
    const CString path = WvUtil::MakeTempFile("IOP", folder.Path().c_str());
    ASSERT_FALSE(path.IsEmpty());
    {
        WvMemFile<float> file;
        EXPECT_EQ(file.Read(nullptr, 0, 1), 0);  // nothing open
        EXPECT_EQ(file.Seek(0), -1);
        EXPECT_EQ(file.Open("", "wb+", 1), 0);
        EXPECT_EQ(file.Open(path, "", 1), 0);
        ASSERT_EQ(file.Open(path, "wb+", 1), 1);
        const std::vector<float> values = {0.5f, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f};
        EXPECT_EQ(file.Write(values.data(), -1, 4), 4);
        EXPECT_EQ(file.Write(values.data() + 4, -1, 2), 2);
        EXPECT_EQ(file.Write(values.data(), 0, 0), 0);
        std::vector<float> back(3, 0.0f);
        EXPECT_EQ(file.Read(back.data(), 2, 3), 3);
        EXPECT_EQ(back, (std::vector<float>{2.5f, 3.5f, 4.5f}));
        EXPECT_EQ(file.Read(back.data(), -1, 3), 1);  // one left
        EXPECT_EQ(back[0], 5.5f);
        EXPECT_EQ(file.Seek(0), 0);
        EXPECT_EQ(file.Read(back.data(), -1, 1), 1);
        EXPECT_EQ(back[0], 0.5f);
        EXPECT_EQ(std::filesystem::file_size(path.str()), 6 * sizeof(float));
    }
    EXPECT_FALSE(talvtest::Exists(path.str()));

    // Kept when not asked to remove it.
    const CString kept = WvUtil::MakeTempFile("IOP", folder.Path().c_str());
    {
        WvMemFile<float> file;
        ASSERT_EQ(file.Open(kept, "wb+", 0), 1);
    }
    EXPECT_TRUE(talvtest::Exists(kept.str()));
}

TEST(WvMemFile, RefusesAFileItDidNotMake)
{
    talvtest::TempFolder folder;
    const std::string other = folder.File("other");
    talvtest::WriteText(other, "kept");
    const std::string link = folder.File("IOPlink");
    ASSERT_EQ(symlink(other.c_str(), link.c_str()), 0);
    {
        WvMemFile<float> file;
        EXPECT_EQ(file.Open(link.c_str(), "wb+", 1), 0);
        EXPECT_EQ(file.GetLastError().str(), "file open error. [file=" + link + "]");
        EXPECT_EQ(file.Write(nullptr, -1, 1), 0);
    }
    EXPECT_EQ(talvtest::ReadText(other), "kept");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
}

}  // namespace
