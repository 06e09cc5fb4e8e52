// The browse-image dialog driven by object name: the three pictures have
// the stated sizes (full width raised to a multiple of 4, 1000 x 1043,
// 152 x 150) and the settings' JPEG quality (read back by identify), their
// titles carry the red file's scan time, the viewer gets the ".jpg" picture
// also for "JPGBMP", and the output folder is proposed and remembered.
#include "ThreeBandFixture.h"
#include "WvDlgBrowsingImage.h"

#include "WvDataSet/WvDataSet.h"
#include "WvParm/WvDataParmBI.h"

#include "TalvTest/FileSizeLimit.h"
#include "TalvTest/OutputCheck.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <filesystem>

namespace {

using threeband::kIds;

// Each test runs the dialog against four folders of its own and a file manager that Open fills.
// Dialog then picks the three bands by file path and product id, so a file must be opened before a
// dialog can select it. Generate presses the button and hands back the message texts, while the
// paths passed to the viewer collect in m_viewed. The dialog holds the address of m_files and its
// viewer callback writes to the fixture, so dialogs live as locals that end before the fixture
// does.
class BrowseDialog : public talvtest::TempFolderTest {
protected:
    void SetUp() override
    {
        guitest::App();
        for (const char* folder : {"in", "out", "settings", "temp"})
            std::filesystem::create_directory(Dir() / folder);
    }
    std::string Folder(const char* name) const { return (Dir() / name).string(); }
    // Stores the picture format, the JPEG quality and two title lines in the settings folder. It
    // has to run before Dialog, which is given that folder when it is built.
    void WriteSettings(const char* format, int quality)
    {
        WvDataParmBI parm((Folder("settings") + "/L2ParameterBrI.ini").c_str(), 1);
        parm.SetImageFormat(format);
        parm.SetJpgQuality(quality);
        parm.SetFillColor(RGB(10, 20, 30));
        parm.SetTitleInfo(0, 0, 14, RGB(255, 255, 0), "Scan %s");
        // The second title holds a bare percent sign, the first a %s for the scan time. The
        // picture test expects the second one back unchanged.
        parm.SetTitleInfo(1, 1, 12, RGB(255, 255, 0), "100% TALV");
        ASSERT_TRUE(parm.WriteParameters());
        ASSERT_TRUE(parm.WriteColorInfo());
    }
    // The returned path is the key for the rest of a test: SelectBand compares it whole, and the
    // expected messages are built from it.
    std::string Open(int width, const char* time)
    {
        const std::string path = threeband::MakeLevel2(Folder("in"), time, width, 40, 1);
        EXPECT_GE(m_files.AddHeader(threeband::FolderOf(path).c_str(), threeband::NameOf(path).c_str(),
                                    static_cast<WvDataParmColorTable*>(nullptr)),
                  0);
        return path;
    }
    std::unique_ptr<WvDlgBrowsingImage> Dialog(const std::string& file)
    {
        auto dialog = std::make_unique<WvDlgBrowsingImage>(&m_files, Folder("temp").c_str(), Folder("settings").c_str());
        static const char* const ids[3] = {"idc_1154", "idc_1155", "idc_1156"};
        // The combos take products kIds[0], kIds[1] and kIds[2] in that order. Matching on the
        // path as well keeps the right file selected when m_files already holds one from an
        // earlier case.
        for (int c = 0; c < 3; ++c)
            EXPECT_TRUE(threeband::SelectBand(dialog->findChild<WvComboBoxDataset*>(ids[c]), file, kIds[c]));
        dialog->SetViewer([this](const CString& path) { m_viewed.push_back(path.GetString()); });
        return dialog;
    }
    // The recorder is local, so the result holds the messages of this run alone. After a timeout
    // the texts gathered so far are still returned, which is why callers assert their number
    // before reading them.
    std::vector<std::string> Generate(WvDlgBrowsingImage& dialog)
    {
        guitest::MessageBoxRecorder boxes;
        QTest::mouseClick(dialog.findChild<QPushButton*>("idc_3"), Qt::LeftButton);
        // The work goes on after the click, so events are processed for up to 60 seconds. Waiting
        // for both the end of the job and a message keeps the recorder alive until the result has
        // been reported.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.IsRunning() && !boxes.texts().empty(); }, 60000));
        return boxes.texts();
    }
    WvUIDataHeaderManager m_files;
    std::vector<std::string> m_viewed;
};

TEST_F(BrowseDialog, PicturesHaveTheStatedSizesQualityAndTitles)
{
    struct Case {
        const char* format;
        int quality;
        int width;
        int fullWidth;
        const char* time;
    };
    // The widths show both sides of the rounding: 1001 is raised to 1004, the next multiple of 4,
    // while 1000 is one already and stays.
    const Case cases[] = {
        {"JPG", 50, 1001, 1004, "20200701030000"},
        {"JPGBMP", 100, 1000, 1000, "20200701040000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        WriteSettings(c.format, c.quality);
        const std::string file = Open(c.width, c.time);
        auto dialog = Dialog(file);
        dialog->findChild<QLineEdit*>("idc_1157")->setText(QString::fromStdString(Folder("out")));
        // The cases share the fixture; without this the second would find two viewed paths.
        m_viewed.clear();
        const std::vector<std::string> texts = Generate(*dialog);
        ASSERT_EQ(texts.size(), 1u);
        ASSERT_EQ(texts[0].rfind("Generate OK.  file=" + Folder("out") + "/ARDE_VEXA_BI_", 0), 0u) << texts[0];
        // What follows the prefix is the common stem of the three pictures, to which .jpg,
        // .SMALL.jpg and .THN.jpg are added.
        const std::string base = texts[0].substr(std::string("Generate OK.  file=").size());
        ASSERT_EQ(m_viewed.size(), 1u);
        EXPECT_EQ(m_viewed[0], base + ".jpg");

        WvDataSetL2 red(WvDataSet::kModeRead, CString());
        ASSERT_TRUE(red.OpenDataSet(file.c_str(), 0));
        // The expected time is read from the file itself, in the format the title should show.
        const std::string scan = red.GetScanTime().Format("%Y.%m.%d-%H:%M:%S").GetString();
        struct Picture {
            std::string path;
            int width, height;
        };
        const Picture pictures[] = {{base + ".jpg", c.fullWidth, 40},
                                    {base + ".SMALL.jpg", 1000, 1043},
                                    {base + ".THN.jpg", 152, 150}};
        for (const Picture& p : pictures) {
            int code = -1;
            // The bar parts the fixed fields from the comment, which has spaces of its own. The
            // first case's full picture must give "JPEG 1004 40 50" before it.
            const std::string info = talvtest::RunProgram({"identify", "-format", "%m %w %h %Q|%c", p.path}, &code);
            ASSERT_EQ(code, 0) << p.path;
            EXPECT_EQ(info.substr(0, info.find('|')), "JPEG " + std::to_string(p.width) + " " +
                                                          std::to_string(p.height) + " " + std::to_string(c.quality))
                << p.path;
            const std::string comment = info.substr(info.find('|') + 1);
            EXPECT_NE(comment.find("Scan " + scan), std::string::npos) << comment;
            // The comma in front shows that the titles are joined into one comment, the second
            // following the first.
            EXPECT_NE(comment.find(",100% TALV"), std::string::npos) << comment;
        }
        // The next case starts with an empty output folder.
        std::filesystem::remove_all(Folder("out"));
        std::filesystem::create_directory(Folder("out"));
    }
}

TEST_F(BrowseDialog, RefusalsAndAMissingFileAreReported)
{
    const std::string file = Open(64, "20200701030000");
    {
        // An empty folder as the first path leaves nothing to propose for the output, so the
        // empty-path refusal can be reached.
        WvDlgBrowsingImage dialog(&m_files, CString(), Folder("settings").c_str());
        guitest::MessageBoxRecorder boxes;
        QTest::mouseClick(dialog.findChild<QPushButton*>("idc_3"), Qt::LeftButton);
        ASSERT_EQ(boxes.texts().size(), 1u);
        EXPECT_EQ(boxes.texts()[0], "Select band.");  // the first row is the file's
        // One product may serve all three bands: the check passes them and goes on to the output
        // path.
        for (const char* id : {"idc_1154", "idc_1155", "idc_1156"})
            ASSERT_TRUE(threeband::SelectBand(dialog.findChild<WvComboBoxDataset*>(id), file, kIds[0]));
        QTest::mouseClick(dialog.findChild<QPushButton*>("idc_3"), Qt::LeftButton);
        ASSERT_EQ(boxes.texts().size(), 2u);
        EXPECT_EQ(boxes.texts()[1], "Output path is empty.");
    }
    auto dialog = Dialog(file);
    // The file goes only after its bands are chosen, so the failure comes from the job's reading
    // and not from the selection.
    std::filesystem::remove(file);
    const std::vector<std::string> texts = Generate(*dialog);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "Failed to read. file=" + file);
    EXPECT_TRUE(m_viewed.empty());
    EXPECT_EQ(dialog->GetJobResult(), 0);
}

// An output folder that is not there, or a file given as one, is refused
// with the system's reason before anything is made; a picture that cannot
// be written is said so with its reason, and none is left half-written.
TEST_F(BrowseDialog, AnOutputFolderThatCannotBeUsedSaysWhy)
{
    WriteSettings("JPG", 80);
    const std::string file = Open(64, "20200701030000");
    // Kept to prove that the input is left byte for byte the same when it is given as the output
    // folder.
    const std::string bytes = talvtest::ReadText(file);
    struct Case {
        const char* what;
        std::string folder;
        std::string reason;
    };
    const Case cases[] = {
        {"a missing folder", Folder("gone") + "/out", "No such file or directory"},
        {"an input given as the folder", file, "Not a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto dialog = Dialog(file);
        dialog->findChild<QLineEdit*>("idc_1157")->setText(QString::fromStdString(c.folder));
        guitest::MessageBoxRecorder boxes;
        // Clicked directly instead of through Generate, because a refusal must be complete when
        // the click returns: its message is there and no job is running.
        QTest::mouseClick(dialog->findChild<QPushButton*>("idc_3"), Qt::LeftButton);
        EXPECT_FALSE(dialog->IsRunning());
        EXPECT_EQ(boxes.texts(),
                  std::vector<std::string>{"The output folder cannot be used: " + c.folder + ": " + c.reason});
    }
    // The missing folder's parent is missing too, and neither may be created by the attempt.
    EXPECT_FALSE(std::filesystem::exists(Folder("gone")));
    EXPECT_EQ(talvtest::ReadText(file), bytes);

    auto dialog = Dialog(file);
    dialog->findChild<QLineEdit*>("idc_1157")->setText(QString::fromStdString(Folder("out")));
    std::vector<std::string> texts;
    {
        // The limit of 100 bytes is far below any of the pictures and applies only inside this
        // block, so it is lifted before the results are checked.
        const talvtest::FileSizeLimit full(100);
        texts = Generate(*dialog);
    }
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].rfind("Composite fail.\nCannot write the image " + Folder("out") + "/ARDE_VEXA_BI_", 0), 0u)
        << texts[0];
    EXPECT_NE(texts[0].find(": File too large"), std::string::npos) << texts[0];
    EXPECT_TRUE(m_viewed.empty());
    EXPECT_TRUE(talvtest::Listing(Folder("out")).empty());
}

TEST_F(BrowseDialog, ValidateWantsBandsThenAnOutputFolder)
{
    WvDlgBrowsingImage dialog(&m_files, Folder("temp").c_str(), Folder("settings").c_str());
    const WvParmBandInfo band("in/a.he5", "CHL", 3);
    // An empty product name with index -1 stands for the row of the file itself, which is not a
    // band.
    const WvParmBandInfo file("in/a.he5", "", -1);
    struct Case {
        const char* name;
        WvThreeBandData data;
        const char* message;
    };
    // The third case lacks both a band and a folder and fixes the order of the checks. In the
    // last, three absent selections give no message at all, even with the folder empty.
    const Case cases[] = {
        {"bands and a folder", {{band, band, band}, "out"}, ""},
        {"no folder", {{band, band, band}, ""}, "Output path is empty."},
        {"the bands first", {{band, file, band}, ""}, "Select band."},
        {"a file's row", {{file, band, band}, "out"}, "Select band."},
        {"nothing to choose from", {{std::nullopt, std::nullopt, std::nullopt}, ""}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dialog.Validate(c.data).toStdString(), c.message);
    }
}

TEST_F(BrowseDialog, TheOutputFolderIsProposedThenRemembered)
{
    const std::string file = Open(64, "20200701030000");
    {
        auto dialog = Dialog(file);
        auto* edit = dialog->findChild<QLineEdit*>("idc_1157");
        EXPECT_EQ(edit->text().toStdString(), Folder("temp"));
        EXPECT_TRUE(edit->isReadOnly());
        // The field is read-only for the user, but setText still changes it from code, standing in
        // for a chosen folder.
        edit->setText(QString::fromStdString(Folder("out")));
        QTest::mouseClick(dialog->findChild<QPushButton*>("IDCANCEL"), Qt::LeftButton);
    }
    // This dialog gets the same temp folder as the first, so only a remembered choice can make it
    // show "out". Leaving through Cancel was enough to keep it.
    auto dialog = Dialog(file);
    EXPECT_EQ(dialog->findChild<QLineEdit*>("idc_1157")->text().toStdString(), Folder("out"));
}

}  // namespace
