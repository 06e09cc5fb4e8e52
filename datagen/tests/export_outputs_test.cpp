// The item exports of the editor's tree, chosen in their file dialog as a
// user does: never over a file open in the editor however it is spelled,
// one question before another file is replaced, and a failed write says
// the system's reason with the old file left whole.
#include "EditorFixture.h"

#include <QAction>
#include <QFileDialog>
#include <QLineEdit>

#include "TalvTest/FileSizeLimit.h"

#include <set>

namespace {

namespace fs = std::filesystem;

// Every test starts with two products open in the editor, two links that lead to one of them, and
// a file of the user's own. A test notes the file contents or the folder's names, puts an Answer
// in place for the message boxes, runs Export, which returns once the file dialog is done, and
// then compares both with what it noted.
class ExportOutputsTest : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        // Big enough to overrun the 4096-byte limit set below: 300 x 130 values are 156000 bytes
        // at 4 bytes each, and as text at least a digit and a separator each, 78000 bytes.
        scene_ = Make("scene.he5", 300, 130);
        other_ = Make("other.he5");
        ASSERT_TRUE(m_frame->OpenDataFile(other_.c_str()));
        ASSERT_NE(OpenField(scene_, 3), nullptr);
        fs::create_directory(Path("sub"));
        fs::create_symlink(other_, Path("link.he5"));
        // A symbolic link resolves to the path of other_; a hard link does not, so comparing
        // resolved paths would miss this one.
        fs::create_hard_link(other_, Path("hard.he5"));
        talvtest::WriteText(Path("mine.bin"), "someone's own file");
    }

    // One checksum over the three files joined in a fixed order, so a changed byte in one of them
    // shows.
    std::string Sums() const
    {
        return talvtest::Shell("cat '" + scene_ + "' '" + other_ + "' '" + Path("mine.bin") + "' | sha256sum");
    }

    // Chooses typed in the export's file dialog.
    void Export(const char* command, const std::string& typed)
    {
        WvMainTreeCtrl* tree = m_frame->Tree();
        tree->SetCurrentItem(tree->FindGridItem("scene.he5", 3));
        // A disabled QAction ignores trigger(), so the commands must first follow the item just
        // made current.
        m_frame->Commands()->Refresh();
        // trigger() does not return while the dialog is open, so the typing has to come from the
        // second callback.
        guitest::RunModal(
            [&] {
                m_frame->Commands()->Action(command)->trigger();
                return 0;
            },
            [&](QDialog* chooser) {
                guitest::TypeFileName(chooser, QString::fromStdString(Dir().string()), QString::fromStdString(typed));
            });
    }

    // A set, because a directory is listed in no fixed order.
    std::set<fs::path> Listing() const
    {
        std::set<fs::path> names;
        for (const auto& entry : fs::directory_iterator(Dir()))
            names.insert(entry.path().filename());
        return names;
    }

    std::string scene_, other_;
};

TEST_F(ExportOutputsTest, ExportsNeverReplaceAnOpenFileAndAskOnce)
{
    struct Case {
        const char* what;
        std::string typed;
        std::string text;
    };
    // The refusals name the file by the path it was opened with: typing link.he5 or hard.he5 is
    // answered with the path of other_.
    const Case cases[] = {
        {"the file exported from", Path("sub/../scene.he5"), scene_ + " is open; close it first."},
        {"another open file", Path("./other.he5"), other_ + " is open; close it first."},
        {"an open file through a symbolic link", Path("link.he5"), other_ + " is open; close it first."},
        {"an open file through a hard link", Path("hard.he5"), other_ + " is open; close it first."},
        {"an existing file, declined", Path("mine.bin"), Path("mine.bin") + " already exists.\nDo you want to replace it?"},
        {"a missing folder", Path("missing/out.bin"), "No such file or directory"},
    };
    for (const char* command : {"ID_EXPORT_BINARY", "ID_EXPORT_TEXT"})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(command) + ": " + c.what);
            const std::string before = Sums();
            Answer boxes(IDNO);
            Export(command, c.typed);
            // One box in every case: a refusal or a failure comes without a replace question, and
            // a declined question without an error after it.
            ASSERT_EQ(boxes.texts.size(), 1u);
            EXPECT_NE(boxes.texts[0].find(c.text), std::string::npos) << boxes.texts[0];
            EXPECT_EQ(Sums(), before);
            EXPECT_FALSE(fs::exists(Path("missing")));
        }
    // Yes replaces the file whole.
    Answer boxes(IDYES);
    Export("ID_EXPORT_BINARY", Path("mine.bin"));
    EXPECT_EQ(fs::file_size(Path("mine.bin")), 300u * 130u * 4u);
}

TEST_F(ExportOutputsTest, AFailedExportSaysWhyAndKeepsTheOldFile)
{
    for (const char* command : {"ID_EXPORT_BINARY", "ID_EXPORT_TEXT"}) {
        SCOPED_TRACE(command);
        talvtest::WriteText(Path("mine.bin"), "someone's own file");
        // Taken with mine.bin already written, so a name that is new afterwards was left by the
        // export.
        const std::set<fs::path> before = Listing();
        Answer boxes(IDYES);
        {
            // The limit holds for this block alone, which spans the whole export.
            const talvtest::FileSizeLimit full(4096);
            Export(command, Path("mine.bin"));
        }
        // The first box is the replace question, answered Yes; the second tells the failure.
        ASSERT_EQ(boxes.texts.size(), 2u);
        EXPECT_EQ(boxes.texts[1], "Unable to save grid list\n" + Path("mine.bin") + ": File too large");
        EXPECT_EQ(talvtest::ReadText(Path("mine.bin")), "someone's own file");
        EXPECT_EQ(Listing(), before);  // no half file beside it
    }
}

}  // namespace
