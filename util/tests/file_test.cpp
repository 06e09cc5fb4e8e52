// File operations: existence, search, delete, rename, copy, emptying a
// folder and temporary files.
#include "WvUtil/WvUtil.h"

#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using talvtest::Exists;
using talvtest::ReadText;
using talvtest::TempFolder;
using talvtest::WriteText;

namespace {

TEST(UtilFiles, ExistenceOfFilesAndFolders)
{
    TempFolder dir;
    WriteText(dir / "a.txt", "x");
    EXPECT_TRUE(WvUtil::IsExistFile(CString((dir / "a.txt").c_str())));
    // A folder counts as existing too. The form with two arguments joins folder and name itself,
    // as the folder is passed without a trailing separator.
    EXPECT_TRUE(WvUtil::IsExistFile(dir.Path().c_str()));
    EXPECT_TRUE(WvUtil::IsExistFile(dir.Path().c_str(), "a.txt"));
    EXPECT_FALSE(WvUtil::IsExistFile(dir.Path().c_str(), "b.txt"));
    EXPECT_FALSE(WvUtil::IsExistFile(""));
}

TEST(UtilFiles, FindFileListsPathsAndNames)
{
    TempFolder dir;
    WriteText(dir / "one.he5", "1");
    WriteText(dir / "two.he5", "2");
    WriteText(dir / "three.txt", "3");
    CStringArray paths, names;
    EXPECT_EQ(WvUtil::FindFile((dir.Path() + "/*.he5").c_str(), &paths, &names), 2);
    std::vector<std::string> got;
    // The two arrays run in parallel: entry i of paths is the folder joined with entry i of names.
    for (int i = 0; i < paths.GetSize(); ++i) {
        EXPECT_EQ(paths[i], CString((dir / names[i].str()).c_str()));
        got.push_back(names[i].str());
    }
    // Directory order is not defined, so the names are sorted before they are compared.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"one.he5", "two.he5"}));
    // Either array may be null when just the number of matches is wanted.
    EXPECT_EQ(WvUtil::FindFile((dir.Path() + "/*.none").c_str(), nullptr, nullptr), 0);
}

TEST(UtilFiles, RemoveFileSucceedsForAMissingFile)
{
    TempFolder dir;
    WriteText(dir / "a", "x");
    EXPECT_EQ(WvUtil::RemoveFile((dir / "a").c_str()), 1);
    EXPECT_FALSE(Exists(dir / "a"));
    // The result tells whether the file is gone, not whether this call deleted it, so a second
    // removal also returns 1.
    EXPECT_EQ(WvUtil::RemoveFile((dir / "a").c_str()), 1);
    // A folder is not a file to remove.
    ::mkdir((dir / "sub").c_str(), 0755);
    EXPECT_EQ(WvUtil::RemoveFile((dir / "sub").c_str()), 0);
    EXPECT_TRUE(Exists(dir / "sub"));
}

TEST(UtilFiles, RenameFile)
{
    TempFolder dir;
    WriteText(dir / "from", "content");
    EXPECT_EQ(WvUtil::RenameFile((dir / "from").c_str(), (dir / "to").c_str()), 1);
    EXPECT_FALSE(Exists(dir / "from"));
    EXPECT_EQ(ReadText(dir / "to"), "content");

    // A missing source is success and creates nothing; an existing target
    // is left as it is.
    EXPECT_EQ(WvUtil::RenameFile((dir / "missing").c_str(), (dir / "made").c_str()), 1);
    EXPECT_FALSE(Exists(dir / "made"));
    EXPECT_EQ(WvUtil::RenameFile((dir / "missing").c_str(), (dir / "to").c_str()), 1);
    EXPECT_EQ(ReadText(dir / "to"), "content");
    // An empty source name is treated like a missing one: the call returns 1 and the target keeps
    // its content.
    EXPECT_EQ(WvUtil::RenameFile("", (dir / "to").c_str()), 1);
    EXPECT_EQ(ReadText(dir / "to"), "content");

    // An existing target is not replaced.
    WriteText(dir / "other", "other");
    EXPECT_EQ(WvUtil::RenameFile((dir / "other").c_str(), (dir / "to").c_str()), 0);
    // The error text is read straight after the failed call, and matches the system's message for
    // EEXIST.
    EXPECT_STREQ(WvUtil::GetLastError(), std::strerror(EEXIST));
    EXPECT_EQ(ReadText(dir / "to"), "content");
    EXPECT_EQ(ReadText(dir / "other"), "other");
}

// A plain rename() can't cross file systems and fails with EXDEV, so the content has to be copied
// and the source removed. The test needs /dev/shm to be writable and on another device than the
// scratch folder, and is skipped otherwise.
TEST(UtilFiles, RenameAcrossFileSystemsMovesTheFile)
{
    TempFolder dir;
    struct stat tmp, shm;
    if (::stat(dir.Path().c_str(), &tmp) != 0 || ::stat("/dev/shm", &shm) != 0 ||
        tmp.st_dev == shm.st_dev || ::access("/dev/shm", W_OK) != 0)
        GTEST_SKIP() << "no second writable file system";
    // The process id keeps runs at the same time apart. The target lies outside the scratch
    // folder, so the test unlinks it itself.
    const std::string target = "/dev/shm/util_test_rename_" + std::to_string(::getpid());
    WriteText(dir / "from", "moved");
    EXPECT_EQ(WvUtil::RenameFile((dir / "from").c_str(), target.c_str()), 1);
    EXPECT_FALSE(Exists(dir / "from"));
    EXPECT_EQ(ReadText(target), "moved");
    ::unlink(target.c_str());
}

TEST(UtilFiles, CopyFile)
{
    TempFolder dir;
    // 200000 bytes is enough to need several rounds from a copy loop with an ordinary small
    // buffer.
    WriteText(dir / "src", std::string(200000, 'q'));
    ::chmod((dir / "src").c_str(), 0640);
    EXPECT_EQ(WvUtil::CopyFile((dir / "src").c_str(), (dir / "dst").c_str(), 1), 1);
    EXPECT_EQ(ReadText(dir / "dst"), std::string(200000, 'q'));
    struct stat st;
    ASSERT_EQ(::stat((dir / "dst").c_str(), &st), 0);
    // The copy takes over the permission bits of the source, 0640 here; the mask drops the file
    // type from st_mode.
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    WriteText(dir / "src", "new");
    // With 1 as the last argument an existing target makes the copy fail and stays whole; with 0
    // it is replaced.
    EXPECT_EQ(WvUtil::CopyFile((dir / "src").c_str(), (dir / "dst").c_str(), 1), 0);
    EXPECT_EQ(ReadText(dir / "dst").size(), 200000u);
    EXPECT_EQ(WvUtil::CopyFile((dir / "src").c_str(), (dir / "dst").c_str(), 0), 1);
    // The new content is 3 bytes against the old 200000, so leftovers of the longer file would
    // show here.
    EXPECT_EQ(ReadText(dir / "dst"), "new");

    // A source that can't be found must not leave an empty target behind, even when overwriting is
    // allowed.
    EXPECT_EQ(WvUtil::CopyFile((dir / "none").c_str(), (dir / "x").c_str(), 0), 0);
    EXPECT_FALSE(Exists(dir / "x"));

    // No temporary copies stay behind.
    CStringArray names;
    WvUtil::FindFile((dir.Path() + "/*").c_str(), nullptr, &names);
    for (const CString& n : names)
        EXPECT_TRUE(n == "src" || n == "dst" || n == "." || n == "..") << n.str();
}

// A folder and a symbolic link whose names also match the pattern must both survive, along with
// the file inside that folder and the one the link points to. Neither of them makes the call
// report failure.
TEST(RemoveDirectory, DeletesMatchingRegularFilesOnly)
{
    TempFolder dir;
    WriteText(dir / "a.tmp", "");
    WriteText(dir / "b.tmp", "");
    WriteText(dir / "keep.dat", "");
    ::mkdir((dir / "sub.tmp").c_str(), 0755);
    WriteText(dir / "sub.tmp/inner.tmp", "");
    TempFolder outside;
    WriteText(outside / "target.tmp", "");
    ASSERT_EQ(::symlink((outside / "target.tmp").c_str(), (dir / "link.tmp").c_str()), 0);

    // The caller leads the pattern with the joining separator, either kind.
    EXPECT_EQ(WvUtil::RemoveDirectory(dir.Path().c_str(), "\\*.tmp"), 1);
    EXPECT_FALSE(Exists(dir / "a.tmp"));
    EXPECT_FALSE(Exists(dir / "b.tmp"));
    EXPECT_TRUE(Exists(dir / "keep.dat"));
    EXPECT_TRUE(Exists(dir / "sub.tmp/inner.tmp"));
    EXPECT_TRUE(Exists(dir / "link.tmp"));
    EXPECT_TRUE(Exists(outside / "target.tmp"));
    EXPECT_TRUE(Exists(dir.Path()));

    EXPECT_EQ(WvUtil::RemoveDirectory(dir.Path().c_str(), "/*"), 1);
    EXPECT_FALSE(Exists(dir / "keep.dat"));

    // A folder that does not exist has nothing left to delete.
    EXPECT_EQ(WvUtil::RemoveDirectory((dir / "missing").c_str(), "/*"), 1);
}

TEST(RemoveDirectory, RefusesFoldersThatAreNotSafeToEmpty)
{
    TempFolder dir;
    WriteText(dir / "a.tmp", "");
    // Refused are an empty name, relative paths, a drive path, which is not absolute here, and the
    // root in three spellings: "/tmp/.." is absolute but resolves to it.
    const char* folders[] = {"", ".", "relative/folder", "C:\\vexatemp", "/", "//", "/tmp/.."};
    for (const char* folder : folders)
        EXPECT_EQ(WvUtil::RemoveDirectory(folder, "\\*.tmp"), 0) << folder;
    // After its leading separator a pattern must be one plain name: empty ones, parent steps and
    // further folder levels are refused. The last check shows that no refused call touched the
    // file.
    const char* patterns[] = {"", "/", "\\..\\*", "/../*.tmp", "sub/*.tmp"};
    for (const char* pattern : patterns)
        EXPECT_EQ(WvUtil::RemoveDirectory(dir.Path().c_str(), pattern), 0) << pattern;
    EXPECT_TRUE(Exists(dir / "a.tmp"));
}

TEST(RemoveDirectory, ReportsAFileThatCannotBeDeleted)
{
    // The kernel's own files cannot be deleted, not even by root.
    ASSERT_TRUE(Exists("/proc/self/status"));
    // A pattern without wildcards names a single file. It matches but can't be unlinked, so the
    // result is 0, unlike the 1 for a folder with nothing to delete.
    EXPECT_EQ(WvUtil::RemoveDirectory("/proc/self", "/status"), 0);
}

TEST(MakeTempFile, CreatesANewEmptyFileInTheFolder)
{
    TempFolder dir;
    const CString a = WvUtil::MakeTempFile("L2Work", dir.Path().c_str());
    // The same prefix and folder again must give another name, because the first file already
    // exists.
    const CString b = WvUtil::MakeTempFile("L2Work", dir.Path().c_str());
    ASSERT_FALSE(a.IsEmpty());
    ASSERT_FALSE(b.IsEmpty());
    EXPECT_NE(a, b);
    EXPECT_STREQ(WvUtil::ExtractPath(a), (dir.Path() + "/").c_str());
    // Only the first three characters of the prefix are used, so "L2Work" becomes "L2W".
    EXPECT_EQ(WvUtil::ExtractFileName(a).Left(3), CString("L2W"));
    EXPECT_TRUE(Exists(a.str()));
    EXPECT_EQ(ReadText(a.str()), "");

    // An empty folder name makes the function choose a place itself. The file is then outside the
    // scratch folder and has to be unlinked by hand.
    const CString sys = WvUtil::MakeTempFile("tst", "");
    ASSERT_FALSE(sys.IsEmpty());
    EXPECT_TRUE(Exists(sys.str()));
    ::unlink(sys);

    // A named folder that is missing gives an empty string, with no fallback to another place, so
    // callers must test for it.
    EXPECT_TRUE(WvUtil::MakeTempFile("tst", (dir / "missing").c_str()).IsEmpty());
}

}  // namespace
