// The output-path check: one file however its path is spelled, and what a
// writer is told about an output before it writes.
#include "platform/outputpath.h"

#include "TalvTest/NotRegularFile.h"
#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <cstdio>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using platform::CheckOutputPath;
using platform::CheckOutputs;
using platform::IsSameFile;
using platform::OutputPathCheck;
using platform::OutputSet;

// Runs in the folder given, so that relative spellings mean something.
class InFolder {
public:
    // The old folder is stored before the body runs. Should the change throw, no destructor
    // follows, and none is needed since the folder is still the old one.
    explicit InFolder(const std::string& folder) : m_old(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    // Locals die in reverse order, so an InFolder declared after its TempFolder leaves the folder
    // before that object is destroyed.
    ~InFolder() { std::filesystem::current_path(m_old); }

private:
    std::filesystem::path m_old;
};

TEST(OutputPathTest, OneFileHoweverItsPathIsSpelled)
{
    talvtest::TempFolder dir;
    std::filesystem::create_directory(dir / "sub");
    const std::string file = dir / "sub/in.he5";
    talvtest::WriteText(file, "product");
    talvtest::WriteText(dir / "other.he5", "other");
    std::filesystem::create_symlink(file, dir / "link.he5");
    // A hard link is a second name with no path leading to the first. Resolving both paths would
    // still give two different strings, so only the identity of the file itself can show that they
    // are one.
    std::filesystem::create_hard_link(file, dir / "hard.he5");
    std::filesystem::create_directory_symlink(dir / "sub", dir / "alias");
    // From here on "in.he5" means sub/in.he5, and "../sub/in.he5" climbs out of the folder and
    // comes back to it.
    InFolder here(dir / "sub");
    struct Case {
        const char* what;
        std::string path;
        bool same;
    };
    // Each path is compared with sub/in.he5. The last rows guard the other direction: a longer
    // name with the same beginning, a file that does not exist and an empty path must not count as
    // the same file.
    const Case cases[] = {
        {"as given", file, true},
        {"relative", "in.he5", true},
        {"with ./", "./in.he5", true},
        {"with ../", "../sub/in.he5", true},
        {"doubled slashes", dir.Path() + "//sub///in.he5", true},
        {"a symbolic link", dir / "link.he5", true},
        {"a hard link", dir / "hard.he5", true},
        {"through a linked folder", dir / "alias/in.he5", true},
        {"another file", dir / "other.he5", false},
        {"a name beside it", dir / "sub/in.he5.he5", false},
        {"a missing file", dir / "sub/new.he5", false},
        {"empty", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IsSameFile(c.path, file), c.same) << c.path;
        // The answer may not depend on which of the two paths comes first, also when one of them
        // is missing or empty.
        EXPECT_EQ(IsSameFile(file, c.path), c.same) << c.path;
    }
    // Two spellings of a file that is not there yet are one file too.
    EXPECT_TRUE(IsSameFile(dir / "sub/new.he5", "./new.he5"));
    // With no file to look at, the folders have to be compared and then the names: alias leads to
    // sub, and ../sub seen from sub is sub again.
    EXPECT_TRUE(IsSameFile(dir / "alias/new.he5", "../sub/new.he5"));
    // An equal name in different folders is not enough, and neither is an equal folder with
    // different names, as the next line shows.
    EXPECT_FALSE(IsSameFile(dir / "sub/new.he5", dir / "new.he5"));
    EXPECT_FALSE(IsSameFile(dir / "sub/new.he5", dir / "sub/other.he5"));
    // A folder that does not exist cannot be matched with one that does, even though the last name
    // is equal.
    EXPECT_FALSE(IsSameFile(dir / "missing/new.he5", dir / "sub/new.he5"));
}

// CheckOutputPath answers with a kind, the position of the input that was hit and a message for
// the user. The table takes one output at a time against the same two inputs and checks all three,
// plus whether the answer counts as a refusal.
TEST(OutputPathTest, WhatAWriterIsToldBeforeItWrites)
{
    talvtest::TempFolder dir;
    const std::string first = dir / "first.he5", second = dir / "second.he5";
    talvtest::WriteText(first, "1");
    talvtest::WriteText(second, "2");
    talvtest::WriteText(dir / "existing.he5", "x");
    talvtest::WriteText(dir / "plain", "a file, not a folder");
    std::filesystem::create_directory(dir / "folder");
    // What no writer may replace with a file; a device node needs root.
    const bool device = talvtest::MakeNotRegularFile("device", dir / "device");
    // Only the device row depends on this; the run goes on without it, and the loop below leaves
    // that row out.
    if (!device)
        std::printf("[ SKIPPED  ] a device node at the output: %s\n", std::strerror(errno));
    ASSERT_TRUE(talvtest::MakeNotRegularFile("fifo", dir / "fifo"));
    ASSERT_TRUE(talvtest::MakeNotRegularFile("socket", dir / "socket"));
    // The target of a symbolic link is read from the folder the link is in, so a bare "fifo" works
    // before the current folder changes.
    std::filesystem::create_symlink("fifo", dir / "fifo-link");
    InFolder here(dir.Path());
    struct Case {
        const char* what;
        std::string output;
        OutputPathCheck::Kind kind;
        // Index into the list of inputs, or -1 when none was hit: second.he5 gives 1 and first.he5
        // gives 0 for the list {first, second}.
        int input;
        const char* text;  // a piece of the text
    };
    // Relative spellings are mixed in on purpose: "./second.he5" must be recognised as an input
    // that was given by its full path. The row for the first input also wants that input's own
    // path in the message, not the spelling of the output.
    const Case cases[] = {
        {"a new file", dir / "new.he5", OutputPathCheck::kFree, -1, ""},
        {"a new file, relative", "new.he5", OutputPathCheck::kFree, -1, ""},
        {"the second input", "./second.he5", OutputPathCheck::kIsInput, 1, "one of the input files\n"},
        {"the first input", dir / "folder/../first.he5", OutputPathCheck::kIsInput, 0, first.c_str()},
        {"an unrelated file", dir / "existing.he5", OutputPathCheck::kExists, -1, "already exists."},
        {"a missing folder", dir / "missing/out.he5", OutputPathCheck::kNoFolder, -1, "No such file or directory"},
        {"a file as folder", dir / "plain/out.he5", OutputPathCheck::kNoFolder, -1, "Not a directory"},
        {"a folder", dir / "folder", OutputPathCheck::kIsFolder, -1, "is a folder"},
        {"a device node", dir / "device", OutputPathCheck::kNotRegular, -1, "/device is not a regular file"},
        {"a FIFO", "fifo", OutputPathCheck::kNotRegular, -1, "fifo is not a regular file"},
        {"a socket", dir / "socket", OutputPathCheck::kNotRegular, -1, "/socket is not a regular file"},
        {"a link to a FIFO", "fifo-link", OutputPathCheck::kNotRegular, -1, "fifo-link is not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.output == dir / "device" && !device)
            continue;
        const OutputPathCheck check = CheckOutputPath(c.output, {first, second});
        EXPECT_EQ(check.kind, c.kind);
        EXPECT_EQ(check.input, c.input);
        // An empty piece is found at position 0 of any string, so the rows with "" put no demand
        // on the message.
        EXPECT_NE(check.text.find(c.text), std::string::npos) << check.text;
        // An existing file is not a refusal, since the user may agree to replace it; the other
        // kinds except kFree are.
        EXPECT_EQ(check.Refused(), c.kind != OutputPathCheck::kFree && c.kind != OutputPathCheck::kExists);
    }
    // Asking must leave the inputs as they were, including the two rows where the output is one of
    // them.
    EXPECT_EQ(talvtest::ReadText(first), "1");
    EXPECT_EQ(talvtest::ReadText(second), "2");
}

// A writer of several files (an image and its header, a file per band) is
// checked on every name it writes, and one question covers them all.
TEST(OutputPathTest, EveryNameAWriterMakesIsChecked)
{
    talvtest::TempFolder dir;
    // The input is named y.hdr so that an output "y", harmless by itself, collides through the
    // header name derived from it.
    const std::string input = dir / "y.hdr", open = dir / "open.he5";
    talvtest::WriteText(input, "header");
    talvtest::WriteText(open, "open product");
    talvtest::WriteText(dir / "old.img", "old image");
    talvtest::WriteText(dir / "old.img.hdr", "old header");
    talvtest::WriteText(dir / "part.img.hdr", "old header");
    std::filesystem::create_directory(dir / "sub");
    std::filesystem::create_directory_symlink(dir / "sub", dir / "alias");
    std::filesystem::create_hard_link(dir / "old.img", dir / "hard.img");
    // A link to the output, and a link to a name not written yet.
    std::filesystem::create_symlink("old.img", dir / "linked.img.hdr");
    // The link dangles: its target does not exist yet, but writing through later.img would create
    // later.img.hdr, the very file the second output is meant for.
    std::filesystem::create_symlink("later.img.hdr", dir / "later.img");
    ASSERT_EQ(mkfifo((dir / "pipe.hdr").c_str(), 0600), 0);
    InFolder here(dir.Path());
    struct Case {
        const char* what;
        // Filled in the order output, further names written with it, inputs, files that are open.
        OutputSet set;
        OutputPathCheck::Kind kind;
        // The names the user would be asked about, spelled as in the set and with the main output
        // first; empty for the kinds other than kExists.
        std::vector<std::string> existing;
        const char* text;  // a piece of the text
    };
    // Several rows fit more than one kind and so fix the order of the answers: two outputs that
    // are one file come before an output that is an input, and that comes before an output that is
    // open. The question also changes with the number of existing files, from "replace it" for one
    // name to a list and "replace them" for two.
    const Case cases[] = {
        {"a derived name is the input", {"y", {"y.hdr"}, {input}, {}}, OutputPathCheck::kIsInput, {}, "input files\n"},
        {"the output is open", {"./open.he5", {}, {input}, {open}}, OutputPathCheck::kIsOpen, {},
         "open.he5 is open; close it first."},
        {"a derived name is open", {"open", {"open.he5"}, {}, {open}}, OutputPathCheck::kIsOpen, {}, "close it first"},
        {"an input wins over an open file", {"y.hdr", {}, {input}, {input}}, OutputPathCheck::kIsInput, {}, "input"},
        {"only a derived name exists", {"part.img", {"part.img.hdr"}, {input}, {open}}, OutputPathCheck::kExists,
         {"part.img.hdr"}, "part.img.hdr already exists.\nDo you want to replace it?"},
        {"both exist", {"old.img", {"old.img.hdr"}, {input}, {open}}, OutputPathCheck::kExists,
         {"old.img", "old.img.hdr"}, "These files already exist:\nold.img\nold.img.hdr\nDo you want to replace them?"},
        {"none exists", {"new.img", {"new.img.hdr"}, {input}, {open}}, OutputPathCheck::kFree, {}, ""},
        {"a derived name in a missing folder", {"new.img", {"missing/new.hdr"}, {}, {}}, OutputPathCheck::kNoFolder,
         {}, "No such file or directory"},
        // Two outputs of one run that are one file: the second would replace
        // the first, whether the file is there yet or not.
        {"two new outputs through a linked folder", {"sub/out.he5", {"alias/out.he5"}, {input}, {}},
         OutputPathCheck::kSameOutput, {}, "Two outputs of this run are one file:\nsub/out.he5\nalias/out.he5"},
        {"two derived names, one spelled with ./", {"a.img", {"b.img", "./b.img"}, {}, {}},
         OutputPathCheck::kSameOutput, {}, "one file:\nb.img\n./b.img"},
        {"two existing outputs through a hard link", {"old.img", {"hard.img"}, {}, {}}, OutputPathCheck::kSameOutput,
         {}, "one file"},
        {"one name in two folders", {"sub/out.he5", {"out.he5"}, {input}, {}}, OutputPathCheck::kFree, {}, ""},
        {"one output twice wins over it being the input", {"y.hdr", {"./y.hdr"}, {input}, {}},
         OutputPathCheck::kSameOutput, {}, "one file"},
        {"a derived name is a FIFO", {"new.img", {"pipe.hdr"}, {}, {}}, OutputPathCheck::kNotRegular, {},
         "pipe.hdr is not a regular file"},
        {"a derived name is a link to the output", {"old.img", {"linked.img.hdr"}, {}, {}},
         OutputPathCheck::kSameOutput, {}, "Two outputs of this run are one file:\nold.img\nlinked.img.hdr"},
        {"the output is a link to a derived name not there yet", {"later.img", {"later.img.hdr"}, {}, {}},
         OutputPathCheck::kSameOutput, {}, "one file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One call covers the whole set, so a clash between two outputs can be seen, which checks
        // of single names would miss.
        const OutputPathCheck check = CheckOutputs(c.set);
        EXPECT_EQ(check.kind, c.kind);
        EXPECT_EQ(check.existing, c.existing);
        EXPECT_NE(check.text.find(c.text), std::string::npos) << check.text;
        EXPECT_EQ(check.Refused(), c.kind != OutputPathCheck::kFree && c.kind != OutputPathCheck::kExists);
    }
    // Two rows name sub/out.he5 as an output; the check may not create it in order to find out
    // whether it can be written.
    EXPECT_FALSE(std::filesystem::exists(dir / "sub/out.he5"));
}

}  // namespace
