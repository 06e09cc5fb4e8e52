// The three-band composite dialog driven by object name over files opened
// as the workbench opens them: a composite of bands from two files holds
// four products with each band's own fill value and an equalised colour
// image (checked with h5py and h5dump), a file entry or a failed write is
// never "Composite OK", and the bands chosen are proposed again.
#include "ThreeBandFixture.h"
#include "WvDlgComposite3Band.h"

#include "TalvTest/RefusedThreadStart.h"

#include <QPushButton>
#include <QTest>

#include <filesystem>

namespace {

using threeband::kIds;

// Every test builds its dialogs as locals over m_files, so a dialog is gone before the header
// manager it points to and before the m_opened its callback writes to.
class CompositeDialog : public talvtest::TempFolderTest {
protected:
    // The application object must exist before any widget is made. The sources go to "in" and the
    // output to "temp", so a test can look at "temp" alone to see what a composite left behind. A
    // negative AddHeader result is a fatal failure, and the test body is then not run.
    void SetUp() override
    {
        guitest::App();
        std::filesystem::create_directory(Dir() / "in");
        std::filesystem::create_directory(Dir() / "temp");
        m_a = threeband::MakeLevel2((Dir() / "in").string(), "20200701030000", 64, 48, 0);
        m_b = threeband::MakeLevel2((Dir() / "in").string(), "20200701040000", 64, 48, 4);
        for (const std::string& path : {m_a, m_b})
            ASSERT_GE(m_files.AddHeader(threeband::FolderOf(path).c_str(), threeband::NameOf(path).c_str(),
                                        static_cast<WvDataParmColorTable*>(nullptr)),
                      0);
    }
    // Index c is 0 for red, 1 for green and 2 for blue, the same order as the bands array of
    // WvThreeBandData. The check is an EXPECT because an ASSERT cannot be used in a function that
    // returns a value; a combo not found is therefore still returned, as null.
    WvComboBoxDataset* Combo(QDialog& dialog, int c)
    {
        static const char* const ids[3] = {"idc_1154", "idc_1155", "idc_1156"};
        auto* combo = dialog.findChild<WvComboBoxDataset*>(ids[c]);
        EXPECT_NE(combo, nullptr) << ids[c];
        return combo;
    }
    // Clicks Composite and waits for the job's message.
    std::vector<std::string> Composite(WvDlgComposite3Band& dialog)
    {
        // The recorder must be in place before the click, since a job that ends at once may report
        // at once. Being local, it gives each call only its own messages.
        guitest::MessageBoxRecorder boxes;
        QTest::mouseClick(dialog.findChild<QPushButton*>("idc_3"), Qt::LeftButton);
        // Both conditions are needed: the job may have stopped before its message is out, and
        // before the click nothing is running either. qWaitFor keeps handling events meanwhile,
        // for up to 60 seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.IsRunning() && !boxes.texts().empty(); }, 60000));
        EXPECT_TRUE(dialog.isEnabled());
        return boxes.texts();
    }
    WvUIDataHeaderManager m_files;
    std::string m_a, m_b;
    // The paths handed to the dialog's callback, in order; the size tells how often it was called.
    std::vector<std::string> m_opened;
};

TEST_F(CompositeDialog, BandsOfTwoFilesMakeFourProductsWithTheirOwnFillValues)
{
    WvDlgComposite3Band dialog(&m_files, (Dir() / "temp").string().c_str(),
                               [this](const CString& path) { m_opened.push_back(path.GetString()); });
    ASSERT_TRUE(threeband::SelectBand(Combo(dialog, 0), m_a, kIds[0]));
    ASSERT_TRUE(threeband::SelectBand(Combo(dialog, 1), m_b, kIds[1]));
    ASSERT_TRUE(threeband::SelectBand(Combo(dialog, 2), m_b, kIds[2]));
    const std::vector<std::string> texts = Composite(dialog);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "Composite OK");
    EXPECT_EQ(dialog.GetJobResult(), 1);
    ASSERT_EQ(m_opened.size(), 1u);
    // A copy and not a reference, because the second composite below appends to m_opened and may
    // move its elements.
    const std::string composite = m_opened[0];
    EXPECT_EQ(composite, dialog.GetOutputPath().str());
    EXPECT_EQ(threeband::FolderOf(composite), (Dir() / "temp").string());

    std::string problems;
    // The script takes the composite's path, then a file and band index for red, green and blue in
    // turn. The exit code is checked first, since an empty problem text means success only if the
    // script ran to its end.
    ASSERT_EQ(talvtest::RunPythonText(m_folder, talvtest::ReadText(COMPOSITE_CHECK),
                                      {composite, m_a, std::to_string(kIds[0]), m_b, std::to_string(kIds[1]), m_b,
                                       std::to_string(kIds[2])},
                                      &problems),
              0);
    EXPECT_EQ(problems, "");

    // h5dump sees the four products, each band with its own fill value.
    int code = -1;
    // With -A h5dump prints the structure and the attributes but no pixel data, so a pixel of -1
    // cannot pass for a fill value.
    const std::string header = talvtest::RunProgram({"h5dump", "-A", composite}, &code);
    ASSERT_EQ(code, 0);
    for (const char* name : {"Band R Image Pixel Values", "Band G Image Pixel Values", "Band B Image Pixel Values",
                             "Composite 3-band Image Pixel Values"})
        EXPECT_NE(header.find(std::string("DATASET \"") + name + "\""), std::string::npos) << name;
    // The closing line break is part of the search, so that "(0): -1" does not match a value such
    // as -10.
    for (const char* fill : {"(0): -1\n", "(0): -2\n", "(0): -3\n"})
        EXPECT_NE(header.find(fill), std::string::npos) << fill;

    // The next composite, within the same second, is a file of its own.
    ASSERT_EQ(Composite(dialog), std::vector<std::string>{"Composite OK"});
    ASSERT_EQ(m_opened.size(), 2u);
    EXPECT_NE(m_opened[1], composite);
    EXPECT_TRUE(talvtest::Exists(composite));
    EXPECT_TRUE(talvtest::Exists(m_opened[1]));
}

TEST_F(CompositeDialog, AFileEntrySaysSelectBand)
{
    for (int c = 0; c < 3; ++c) {
        WvDlgComposite3Band dialog(&m_files, (Dir() / "temp").string().c_str(), {});
        // All three combos get a band first, so the message can only come from the one then set
        // back. With c = 1, red and blue keep their bands and green alone shows the file row.
        for (int other = 0; other < 3; ++other)
            ASSERT_TRUE(threeband::SelectBand(Combo(dialog, other), m_a, kIds[other]));
        Combo(dialog, c)->setCurrentIndex(0);  // the first file's own row
        guitest::MessageBoxRecorder boxes;
        QTest::mouseClick(dialog.findChild<QPushButton*>("idc_3"), Qt::LeftButton);
        // Checked straight after the click without waiting: the refusal has to come from within
        // the click, before any job starts.
        ASSERT_EQ(boxes.texts().size(), 1u) << c;
        EXPECT_EQ(boxes.texts()[0], "Select band.");
        EXPECT_FALSE(dialog.IsRunning());
    }
}

TEST_F(CompositeDialog, ValidateWantsABandInEachColour)
{
    WvDlgComposite3Band dialog(&m_files, (Dir() / "temp").string().c_str(), {});
    const WvParmBandInfo band("in/a.he5", "CHL", 3);
    const WvParmBandInfo file("in/a.he5", "", -1);
    // The same index as the valid band, 3, but no name: the missing name alone must be enough for
    // a refusal.
    const WvParmBandInfo nameless("in/a.he5", "", 3);
    struct Case {
        const char* name;
        WvThreeBandData data;
        const char* message;
    };
    // An empty message means the data is accepted. Three absent bands pass, whereas a file row,
    // which is present but has index -1 and no name, is refused in whichever colour it stands.
    const Case cases[] = {
        {"three bands", {{band, band, band}, {}}, ""},
        {"nothing to choose from", {{std::nullopt, std::nullopt, std::nullopt}, {}}, ""},
        {"a file's row in red", {{file, band, band}, {}}, "Select band."},
        {"a file's row in green", {{band, file, band}, {}}, "Select band."},
        {"a file's row in blue", {{band, band, file}, {}}, "Select band."},
        {"a band without its name", {{band, nameless, band}, {}}, "Select band."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dialog.Validate(c.data).toStdString(), c.message);
    }
    // The controls' values: the chosen rows, as the combos hold them.
    for (int c = 0; c < 3; ++c)
        ASSERT_TRUE(threeband::SelectBand(Combo(dialog, c), m_a, kIds[c]));
    const WvThreeBandData chosen = dialog.GetData();
    for (int c = 0; c < 3; ++c) {
        ASSERT_TRUE(chosen.bands[c].has_value()) << c;
        EXPECT_EQ(chosen.bands[c]->m_nIndex, kIds[c]);
    }
    EXPECT_EQ(dialog.Validate(chosen).toStdString(), "");
    // And back: the combos show the rows given.
    dialog.SetData({{chosen.bands[2], chosen.bands[0], chosen.bands[1]}, {}});
    // The bands went back rotated, so no colour keeps its own. Red held kIds[0] and must now show
    // kIds[2]; a SetData that left the combos alone would fail here.
    const WvThreeBandData shown = dialog.GetData();
    EXPECT_EQ(shown.bands[0]->m_nIndex, kIds[2]);
    EXPECT_EQ(shown.bands[1]->m_nIndex, kIds[0]);
    EXPECT_EQ(shown.bands[2]->m_nIndex, kIds[1]);
}

TEST_F(CompositeDialog, AFailedWriteIsNeverCompositeOK)
{
    // SetUp never makes this folder, while the source files are intact, so it is the output that
    // fails.
    WvDlgComposite3Band dialog(&m_files, (Dir() / "no such folder").string().c_str(),
                               [this](const CString& path) { m_opened.push_back(path.GetString()); });
    for (int c = 0; c < 3; ++c)
        ASSERT_TRUE(threeband::SelectBand(Combo(dialog, c), m_a, kIds[c]));
    const std::vector<std::string> texts = Composite(dialog);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "Failed to composite");
    EXPECT_EQ(dialog.GetJobResult(), 0);
    // The callback must not be given the path of a composite that was not written.
    EXPECT_TRUE(m_opened.empty());
}

TEST_F(CompositeDialog, AJobThatCannotStartSaysSoAndWritesNothing)
{
    WvDlgComposite3Band dialog(&m_files, (Dir() / "temp").string().c_str(),
                               [this](const CString& path) { m_opened.push_back(path.GetString()); });
    for (int c = 0; c < 3; ++c)
        ASSERT_TRUE(threeband::SelectBand(Combo(dialog, c), m_a, kIds[c]));
    // Stays in force until the test ends, so it covers the click inside Composite.
    talvtest::RefusedThreadStart refused;
    const std::vector<std::string> texts = Composite(dialog);
    // Exactly one refusal shows that the job did try to start its thread and did not try again.
    EXPECT_EQ(refused.GetRefused(), 1);
    // The system's own text for EAGAIN, the error a thread start gives when resources are short.
    EXPECT_EQ(texts, std::vector<std::string>{"Resource temporarily unavailable"});
    EXPECT_TRUE(std::filesystem::is_empty(Dir() / "temp"));
    EXPECT_TRUE(m_opened.empty());
}

TEST_F(CompositeDialog, AnUnreadableBandFileSaysWhichFile)
{
    WvDlgComposite3Band dialog(&m_files, (Dir() / "temp").string().c_str(), {});
    for (int c = 0; c < 3; ++c)
        ASSERT_TRUE(threeband::SelectBand(Combo(dialog, c), c == 1 ? m_b : m_a, kIds[c]));
    // Removed only after the selection, so the combo still offers the band and the loss first
    // shows when the job reads it. Only green uses this file, hence the message must name m_b and
    // not m_a.
    std::filesystem::remove(m_b);
    const std::vector<std::string> texts = Composite(dialog);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "Failed to read. file=" + m_b);
    EXPECT_EQ(talvtest::FolderText((Dir() / "temp").string()), "");
}

TEST_F(CompositeDialog, TheBandsChosenAreProposedAgain)
{
    {
        WvDlgComposite3Band dialog(&m_files, (Dir() / "temp").string().c_str(), {});
        ASSERT_TRUE(threeband::SelectBand(Combo(dialog, 0), m_b, kIds[2]));
        ASSERT_TRUE(threeband::SelectBand(Combo(dialog, 1), m_a, kIds[0]));
        ASSERT_TRUE(threeband::SelectBand(Combo(dialog, 2), m_b, kIds[1]));
        // The dialog is left by Cancel with no composite made, so the choice has to be remembered
        // without a successful job.
        QTest::mouseClick(dialog.findChild<QPushButton*>("IDCANCEL"), Qt::LeftButton);
    }
    WvDlgComposite3Band dialog(&m_files, (Dir() / "temp").string().c_str(), {});
    const std::pair<std::string, int> expected[3] = {{m_b, kIds[2]}, {m_a, kIds[0]}, {m_b, kIds[1]}};
    for (int c = 0; c < 3; ++c) {
        // Nothing is selected in this second dialog; what the combos show is its own proposal.
        // File and index are both compared, because the two files offer the same band indices.
        const WvParmBandInfo* band = Combo(dialog, c)->GetSelectedBand();
        ASSERT_NE(band, nullptr);
        EXPECT_EQ(band->m_strFile.str(), expected[c].first) << c;
        EXPECT_EQ(band->m_nIndex, expected[c].second) << c;
    }
}

}  // namespace
