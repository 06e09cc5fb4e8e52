// The spectral-profile dialog driven by object name over a level-2 file of
// eight radiance bands: the CSV parsed by Python's csv against h5dump of
// the same pixels, the 20-series limit, the band choice, the automatic
// colours, and a CSV into a folder that has gone.
#include "WvSpectralProfile/WvUIDlgSpectralBandSelect.h"
#include "WvSpectralProfile/WvUIDlgSpectralProfile.h"

#include "TalvTest/FileSizeLimit.h"
#include "TalvTest/OutputCheck.h"
#include "TalvTest/GuiTest.h"
#include "TalvTest/TestSupport.h"
#include "WvCommonCtrl/CColorWnd.h"
#include "WvCommonCtrl/CColorPicker.h"
#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvSpectralBand.h"
#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"
#include "WvUtil/WvLastError.h"
#include "WvUtil/WvListCtrl.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>

#include <filesystem>
#include <memory>

namespace {

// Width and height differ, so code that mixes up x and y would leave the image or read other
// values.
constexpr int kWidth = 30, kHeight = 20, kBands = 8;

// Gives each test a fresh eight-band file and a dialog bound to it. Tests act through
// SetMousePixel or through controls found by object name, and judge the result by the series, the
// rows and the CSV.
class SpectralProfileTest : public talvtest::TempFolderTest {
protected:
    void SetUp() override
    {
        // Qt needs its application object before the first widget is built.
        guitest::App();
        ASSERT_TRUE(WriteFile(Path("nlw.he5"), 0.0f));
        m_meta = Open("nlw.he5");
        m_dialog = std::make_unique<WvUIDlgSpectralProfile>(nullptr);
        // Any product of the family selects the whole family: binding to the third radiance still
        // yields all eight bands, as the first test checks.
        m_dialog->SetMetaInfo(m_meta.get(), m_meta->GetImageIndex(WvProductId::L2A_NLW + 2));
    }
    // Eight radiance bands of values shifted by offset; pixel (3, 2) has
    // no value in band 5.
    bool WriteFile(const std::string& path, float offset)
    {
        WvDataSetL2 set(WvDataSet::kModeCreate, "");
        set.SetFileName(path.c_str());
        int ids[kBands];
        for (int b = 0; b < kBands; ++b)
            ids[b] = WvProductId::L2A_NLW + b;
        if (!set.CreateDataSet(SUBTYPE_L2A, kBands, ids, 300, 400, kWidth, kHeight, nullptr, nullptr, nullptr))
            return false;
        // One fill value serves all eight bands: it marks the gap in band 5 and goes to the
        // oracle.
        m_fill = set.GetProductFillValueF(ids[0]);
        for (int b = 0; b < kBands; ++b) {
            std::vector<float> v(kWidth * kHeight);
            // The remainder spreads the values so that neighbouring pixels and bands differ. Pixel
            // (3, 2) is k = 63: band 0 gets 2331 % 997 = 337, so 0.337, and band 1 gets 438 plus
            // the band's 0.1, so 0.538, each plus offset.
            for (int k = 0; k < kWidth * kHeight; ++k)
                v[k] = offset + 0.001f * static_cast<float>((k * 37 + b * 101) % 997) + 0.1f * static_cast<float>(b);
            if (b == 5)
                v[2 * kWidth + 3] = m_fill;
            int start[2] = {0, 0}, edge[2] = {kWidth, kHeight};
            if (!set.WriteProduct(ids[b], start, edge, v.data()))
                return false;
        }
        return set.CloseFile() != 0;
    }
    std::unique_ptr<WvObjectHDFMeta> Open(const std::string& name)
    {
        auto meta = std::make_unique<WvObjectHDFMeta>();
        // An EXPECT records a failed read but still returns the object, since ASSERT cannot be
        // used in a function that returns a value.
        EXPECT_TRUE(meta->ReadFileMeta(CString(Path(name).c_str())));
        return meta;
    }
    // The oracle's verdict on a CSV; bands left out are prefixed "-".
    int Oracle(const std::string& csv, const std::vector<int>& leftOut = {}, const char* file = "nlw.he5")
    {
        // The arguments are the CSV, the data file and the fill value, followed by the eight band
        // names in order. Leaving out bands 1 and 6 puts "-" before the second and seventh name; a
        // result of 0 means that CSV and file agree.
        std::vector<std::string> args = {csv, Path(file), std::to_string(m_fill)};
        for (int b = 0; b < kBands; ++b) {
            const bool out = std::find(leftOut.begin(), leftOut.end(), b) != leftOut.end();
            args.push_back((out ? "-" : "") +
                           std::string(m_meta->GetImageName(m_meta->GetImageIndex(WvProductId::L2A_NLW + b))));
        }
        return talvtest::RunPython(std::string(PROFILE_TEST_DIR) + "/spectral_oracle.py", args);
    }
    std::string Count() const { return m_dialog->findChild<QLineEdit*>("idc_19008")->text().toStdString(); }

    float m_fill = 0;
    // Declared before the dialog and so destroyed after it, because the dialog only borrows the
    // file.
    std::unique_ptr<WvObjectHDFMeta> m_meta;
    std::unique_ptr<WvUIDlgSpectralProfile> m_dialog;
};

TEST_F(SpectralProfileTest, CsvEqualsH5dumpOfThePickedPixels)
{
    EXPECT_EQ(m_dialog->GetBandList().size(), static_cast<size_t>(kBands));
    // The first and last pixel of the image check both ends of the range, and (3, 2) brings in the
    // fill value.
    for (CPoint p : {CPoint(0, 0), CPoint(3, 2), CPoint(29, 19)})
        m_dialog->SetMousePixel(p);
    // Outside the image: ignored.
    m_dialog->SetMousePixel(CPoint(30, 0));
    m_dialog->SetMousePixel(CPoint(0, -1));
    ASSERT_EQ(m_dialog->GetSeriesCount(), 3);
    EXPECT_EQ(Count(), "3/3");
    ASSERT_EQ(m_dialog->SaveCsv(Path("three.csv").c_str()), 1);
    EXPECT_EQ(Oracle(Path("three.csv")), 0);
    // The list's value column is the CSV's tail.
    auto* list = m_dialog->findChild<WvListCtrl*>("idc_19020");
    ASSERT_EQ(list->GetItemCount(), 3);
    // Pixel (3, 2) shows seven values: band 5 holds its fill.
    const std::string values = list->GetItemText(1, 4).GetString();
    // Seven values are joined by six commas, which is kBands - 2.
    EXPECT_EQ(std::count(values.begin(), values.end(), ','), kBands - 2);
    EXPECT_NE(m_dialog->GetPlot(), nullptr);
}

// The series stay through a change of file, with that file's values.
TEST_F(SpectralProfileTest, SeriesFollowANewFile)
{
    for (CPoint p : {CPoint(3, 2), CPoint(10, 12)})
        m_dialog->SetMousePixel(p);
    // The offset of 5 puts this file's values clear of the first file's, which stay below 2, so a
    // value kept from the old file would stand out.
    ASSERT_TRUE(WriteFile(Path("other.he5"), 5.0f));
    auto other = Open("other.he5");
    m_dialog->SetMetaInfo(other.get(), other->GetImageIndex(WvProductId::L2A_NLW));
    ASSERT_EQ(m_dialog->GetSeriesCount(), 2);
    ASSERT_EQ(m_dialog->SaveCsv(Path("other.csv").c_str()), 1);
    EXPECT_EQ(Oracle(Path("other.csv"), {}, "other.he5"), 0);
    // The same CSV must disagree with the first file, which shows that the oracle can tell the two
    // apart.
    EXPECT_NE(Oracle(Path("other.csv")), 0);
    // Series 1 is pixel (10, 12), k = 370. Its smallest value is in band 3: 13993 % 997 = 35, so
    // 0.035 + 0.3 + 5 = 5.335. A minimum left from the first file would be below 5.
    EXPECT_GT(m_dialog->GetSeries(1)->GetMin(), 5.0f);
}

TEST_F(SpectralProfileTest, TwentyFirstPickDropsTheOldest)
{
    // The 21 picks stay inside the 30 by 20 image: x runs to 20, while y wraps, so the last pick
    // is (20, 0).
    for (int k = 0; k < 21; ++k)
        m_dialog->SetMousePixel(CPoint(k, k % kHeight));
    ASSERT_EQ(m_dialog->GetSeriesCount(), 20);
    // The pick at x = 0 was pushed out, so the remaining series run from x = 1 to x = 20.
    EXPECT_EQ(m_dialog->GetSeries(0)->GetX(), 1);
    EXPECT_EQ(m_dialog->GetSeries(19)->GetX(), 20);
    EXPECT_EQ(Count(), "20/20");
    EXPECT_EQ(m_dialog->findChild<WvListCtrl*>("idc_19020")->GetItemCount(), 20);
    // The automatic colours run through the table in turn.
    auto index = [](COLORREF c) {
        // The first match wins, so black gives 0 even when it came from entry 18 or 19.
        for (int k = 0; k < WvUIDlgSpectralProfile::kAutoColors; ++k)
            if (WvUIDlgSpectralProfile::kAutoColor[k] == c)
                return k;
        return -1;
    };
    // The colour counter is shared by the whole process and its start depends on the tests run
    // before. Neighbouring series are therefore compared with each other, not with fixed table
    // entries.
    for (int k = 1; k < 20; ++k) {
        const int before = index(m_dialog->GetSeries(k - 1)->GetLineColor());
        // The remainder covers the step from the last entry back to the first.
        const COLORREF expected = WvUIDlgSpectralProfile::kAutoColor[(before + 1) % 20];
        // Black appears three times in the table: any of them may be the step before.
        if (m_dialog->GetSeries(k - 1)->GetLineColor() != 0) {
            EXPECT_EQ(m_dialog->GetSeries(k)->GetLineColor(), expected) << k;
        }
    }
    ASSERT_EQ(m_dialog->SaveCsv(Path("twenty.csv").c_str()), 1);
    EXPECT_EQ(Oracle(Path("twenty.csv")), 0);
}

TEST_F(SpectralProfileTest, CsvIntoAVanishedFolderFailsAndLeavesNoFile)
{
    // In place before the save, so that the failure's message box is recorded.
    guitest::MessageBoxRecorder boxes;
    m_dialog->SetMousePixel(CPoint(1, 1));
    std::filesystem::create_directories(Dir() / "gone");
    const std::string path = (Dir() / "gone" / "list.csv").string();
    // The path was valid a moment ago, but its folder is gone when SaveCsv writes.
    std::filesystem::remove(Dir() / "gone");
    EXPECT_EQ(m_dialog->SaveCsv(path.c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(path));
    const std::string message = "Unable to save data. [file:" + path + "]: No such file or directory";
    // Comparing the whole list also proves that exactly one box appeared; the same text must be
    // kept as the last error.
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{message});
    EXPECT_EQ(std::string(WvUtil_GetLastError().GetString()), message);
    // A folder we cannot write into: the same, and nothing left there.
    std::filesystem::create_directories(Dir() / "locked");
    // Read and execute without write: the folder can be listed but takes no new file.
    std::filesystem::permissions(Dir() / "locked", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // Root may write despite the missing permission, so the check would prove nothing there.
    if (getuid() != 0) {
        EXPECT_EQ(m_dialog->SaveCsv((Dir() / "locked" / "list.csv").c_str()), 0);
        EXPECT_TRUE(std::filesystem::is_empty(Dir() / "locked"));
    }
    std::filesystem::permissions(Dir() / "locked", std::filesystem::perms::owner_all);
}

// A graph that cannot be written is said so, with the system's reason,
// under the name with its extension; nothing is left half-written.
TEST_F(SpectralProfileTest, AFailedGraphSaveSaysWhy)
{
    m_dialog->show();
    m_dialog->SetMousePixel(CPoint(1, 1));
    talvtest::WriteText(Path("graph.jpg"), "someone's own picture");
    // Yes to the question about replacing graph.jpg.
    std::vector<std::string> texts;
    {
        const talvtest::AnswerYes boxes;
        // The 1024 byte limit makes the image write fail. It ends with this block, as does the
        // automatic Yes, so the checks below run without either.
        const talvtest::FileSizeLimit full(1024);
        guitest::RunModal([&] { m_dialog->findChild<QPushButton*>("idc_19012")->click(); return 0; },
                          [&](QDialog* dialog) {
                              // The name is typed without an extension, yet the question and the
                              // error below must both speak of graph.jpg.
                              guitest::TypeFileName(dialog, QString::fromStdString(Dir().string()),
                                                    QString::fromStdString(Path("graph")));
                          });
        // Copied out because the recorder is gone after the block.
        texts = boxes.texts();
    }
    // First the question about replacing the file, then the failure.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], Path("graph.jpg") + " already exists.\nDo you want to replace it?");
    EXPECT_NE(texts[1].find(Path("graph.jpg")), std::string::npos) << texts[1];
    EXPECT_NE(texts[1].find("File too large"), std::string::npos) << texts[1];
    // Yes was answered, but a failed write must still leave the old content whole.
    EXPECT_EQ(talvtest::ReadText(Path("graph.jpg")), "someone's own picture");
}

TEST_F(SpectralProfileTest, BandChoiceLeavesBandsOutOfRowsAndCsv)
{
    m_dialog->SetMousePixel(CPoint(4, 4));
    m_dialog->SetMousePixel(CPoint(5, 6));
    guitest::MessageBoxRecorder boxes;
    // Every band unticked: refused, the dialog stays.
    guitest::RunModal([&] { m_dialog->findChild<QPushButton*>("idc_19001")->click(); return 0; },
                      [&](QDialog* select) {
                          auto* all = select->findChild<QCheckBox*>("idc_19014");
                          // The first click ticks the box and with it all eight rows; the second
                          // clears them, which sets up the refusal.
                          all->click();
                          EXPECT_EQ(select->findChild<QLineEdit*>("idc_19016")->text(), "8");
                          all->click();
                          EXPECT_EQ(select->findChild<QLineEdit*>("idc_19016")->text(), "0");
                          select->findChild<QPushButton*>("IDOK")->click();
                          EXPECT_TRUE(select->isVisible());
                          // Bands 1 and 6 only left out.
                          auto* list = select->findChild<QListWidget*>("idc_19017");
                          // These changes go straight to the rows and not through "Select all", so
                          // the count of 6 comes from the itemChanged signal.
                          for (int row = 0; row < list->count(); ++row)
                              list->item(row)->setCheckState(row == 1 || row == 6 ? Qt::Unchecked : Qt::Checked);
                          EXPECT_EQ(select->findChild<QLineEdit*>("idc_19016")->text(), "6");
                          select->findChild<QPushButton*>("IDOK")->click();
                      });
    // One entry means that the second OK, with six bands ticked, raised no message.
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"No bands selected\nPlease select at least one band."});
    EXPECT_EQ(m_meta->GetDrawSpectral(m_meta->GetImageIndex(WvProductId::L2A_NLW + 1)), 0);
    EXPECT_EQ(m_meta->GetDrawSpectral(m_meta->GetImageIndex(WvProductId::L2A_NLW + 0)), 1);
    ASSERT_EQ(m_dialog->SaveCsv(Path("five.csv").c_str()), 1);
    // No pixel was picked after the choice, so the CSV shows that the two existing series were
    // recomputed with the new flags.
    EXPECT_EQ(Oracle(Path("five.csv"), {1, 6}), 0);
}

TEST_F(SpectralProfileTest, RowSelectionEditAndRemove)
{
    guitest::MessageBoxRecorder boxes;
    for (CPoint p : {CPoint(1, 1), CPoint(2, 2), CPoint(3, 3)})
        m_dialog->SetMousePixel(p);
    auto* list = m_dialog->findChild<WvListCtrl*>("idc_19020");
    // Making the row current also selects it, which runs OnRowSelected and loads its pixel into
    // the fields.
    list->setCurrentItem(list->topLevelItem(1));
    EXPECT_EQ(m_dialog->findChild<QLineEdit*>("idc_19004")->text(), "2");
    EXPECT_EQ(Count(), "2/3");
    EXPECT_TRUE(m_dialog->findChild<QPushButton*>("idc_19014")->isEnabled());
    // Edit with a pixel outside: refused; inside: the row follows.
    m_dialog->findChild<QLineEdit*>("idc_19004")->setText("99");
    m_dialog->findChild<QPushButton*>("idc_19014")->click();
    m_dialog->findChild<QLineEdit*>("idc_19004")->setText("7");
    m_dialog->findChild<QLineEdit*>("idc_19005")->setText("-4");
    m_dialog->findChild<QPushButton*>("idc_19014")->click();
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"Check x pixel position", "Check y pixel position"}));
    m_dialog->findChild<QLineEdit*>("idc_19005")->setText("8");
    m_dialog->findChild<QPushButton*>("idc_19014")->click();
    EXPECT_EQ(m_dialog->GetSeries(1)->GetX(), 7);
    // Column 1 of the list is Y.
    EXPECT_EQ(list->GetItemText(1, 1), CString("8"));
    ASSERT_EQ(m_dialog->SaveCsv(Path("edited.csv").c_str()), 1);
    EXPECT_EQ(Oracle(Path("edited.csv")), 0);
    // The edited row is still selected, so it is the one removed, and the pick at (3, 3) moves up
    // to index 1.
    m_dialog->findChild<QPushButton*>("idc_19015")->click();
    EXPECT_EQ(m_dialog->GetSeriesCount(), 2);
    EXPECT_EQ(m_dialog->GetSeries(1)->GetX(), 3);
    EXPECT_FALSE(m_dialog->findChild<QPushButton*>("idc_19015")->isEnabled());
    m_dialog->findChild<QPushButton*>("idc_19017")->click();
    EXPECT_EQ(m_dialog->GetSeriesCount(), 0);
    // The file is still bound; with no series left the plot reports that nothing was drawn.
    EXPECT_EQ(m_dialog->DrawGraph(), 0);
}

// The degree fields show a picked point's longitude and latitude whole, as
// the line edit's style lays its text out, also at the widest values.
TEST_F(SpectralProfileTest, DegreeFieldsShowTheirValuesWhole)
{
    m_dialog->SetMousePixel(CPoint(3, 2));
    m_dialog->show();
    // Field widths are measured after the window is exposed, when the layout has given them their
    // real size.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dialog.get()));
    for (const char* id : {"idc_19007", "idc_19006"}) {
        auto* edit = m_dialog->findChild<QLineEdit*>(id);
        // The frame option as the line edit builds it for its style.
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
        option.state |= QStyle::State_Sunken;
        const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
        // The line edit draws its text two pixels in from either side.
        const int room = contents.width() - edit->textMargins().left() - edit->textMargins().right() - 4;
        // The fixed texts test the reserved width beyond what this file's own positions would
        // need; both fields must hold the longer "-179.999".
        for (const QString& text : {edit->text(), QString("125.296"), QString("-179.999"), QString("-33.2197")})
            EXPECT_LE(edit->fontMetrics().horizontalAdvance(text), room) << id << " " << text.toStdString();
        EXPECT_FALSE(edit->text().isEmpty()) << id;
    }
}

TEST_F(SpectralProfileTest, ShowingWithoutSeriesAsksForAnImage)
{
    guitest::MessageBoxRecorder boxes;
    // Neither file nor series is set here, so DrawGraph returns 0 at its first check and showEvent
    // gives the hint.
    WvUIDlgSpectralProfile empty(nullptr);
    empty.show();
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"First, select and draw image with bands."});
}

TEST(SpectralBandSelect, ValidateWantsOneBandTicked)
{
    guitest::App();
    // Neither a file nor bands are needed: Validate looks at the data it is given and not at the
    // list.
    WvUIDlgSpectralBandSelect dialog(nullptr, {});
    const QString refusal = "No bands selected\nPlease select at least one band.";
    const std::pair<std::vector<bool>, QString> cases[] = {
        {{true}, ""},
        {{false, false, true}, ""},
        {{}, refusal},
        {{false, false}, refusal},
    };
    // The number of ticks is printed on failure to tell the cases apart, as each has a different
    // length except for none.
    for (const auto& [ticked, message] : cases)
        EXPECT_EQ(dialog.Validate({ticked}), message) << ticked.size();
}

}  // namespace
