// The bidirectional-factor analysis dialog over a synthetic auxiliary file
// and bidirectional tables that vary with every input: the factors it draws
// are those of the factor job run on its own, the table it paints is the
// drawing job's picture of them, and bad windows, a failed computation and
// a missing auxiliary file draw nothing.
#include "WvSupplement/WvDlgAnalysisSupplement.h"

#include "WvCommonObj/WvUITALVOption.h"
#include "WvDC/WvDCMain.h"
#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"
#include "WvMask/WvProcDrawBF.h"
#include "WvProc/WvDataBFTable.h"
#include "WvProc/WvDataTCosTHS.h"
#include "WvProc/WvProcParmBF.h"
#include "WvUtil/WvImager.h"

#include "TalvTest/GuiTest.h"
#include "TalvTest/RecordingOwner.h"
#include "TalvTest/RefusedThreadStart.h"
#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <vector>

namespace {

// The names in a folder: a Draw leaves the auxiliary folder as it found it.
std::set<std::string> Listing(const std::string& folder)
{
    // A set, because directory_iterator gives entries in no fixed order. Names alone are compared,
    // so an added or removed file shows but a rewritten one does not.
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Width and height differ, so that swapped axes show up. The last valid column is 40 and the last
// valid row 26.
constexpr int kWidth = 41;
constexpr int kHeight = 27;

// Both tables linear in each of their axes, different for every band.
bool WriteTables(const std::string& folder)
{
    WvDataTCosTHS term2;
    WvDataBFTable term3;
    // The axes are band, aerosol and sun angle for the first table, and band, chlorophyll, sun
    // angle, view angle and relative azimuth for the second. The loops below must fill exactly
    // these extents.
    if (!term2.SetSize(8, 3, 19) || !term3.SetSize(8, 3, 19, 19, 13))
        return false;
    const float tauas[] = {0.03f, 0.1f, 0.5f};
    const float chls[] = {0.1f, 1.0f, 10.0f};
    for (int l = 0; l < 8; ++l)
        term2.GetBand()[l] = term3.GetBand()[l] = WvImager::kBandCentre[l];
    for (int j = 0; j < 3; ++j) {
        term2.GetTaua()[j] = tauas[j];
        term3.GetCHL()[j] = chls[j];
    }
    // 19 steps of 5 degrees cover 0 to 90; the azimuth below takes 13 steps of 15 for 0 to 180.
    for (int k = 0; k < 19; ++k)
        term2.GetTheta()[k] = term3.GetThetas()[k] = term3.GetThetav()[k] = 5.0f * k;
    for (int k = 0; k < 13; ++k)
        term3.GetDphi()[k] = 15.0f * k;
    for (int l = 0; l < 8; ++l)
        for (int j = 0; j < 3; ++j)
            for (int s = 0; s < 19; ++s) {
                // Band index 5, aerosol 0.1 and 30 degrees (s = 6) give 1 + 0.5 - 0.02 - 0.06 =
                // 1.42.
                term2.GetTCosTHS(l, j)[s] = 1.0f + 0.1f * l - 0.2f * tauas[j] - 0.002f * 5 * s;
                // Every axis has its own slope, so a mixed-up index changes the result. Band index
                // 5, chlorophyll 10, sun 30, view 20 and azimuth 90 give 1 + 0.25 + 0.1 + 0.06 -
                // 0.02 + 0.045 = 1.435.
                for (int v = 0; v < 19; ++v)
                    for (int d = 0; d < 13; ++d)
                        term3.GetBF(l, j, s, v)[d] =
                            1.0f + 0.05f * l + 0.01f * chls[j] + 0.002f * 5 * s - 0.001f * 5 * v + 0.0005f * 15 * d;
            }
    return term2.WriteTable(folder.c_str()) && term3.WriteTable(folder.c_str());
}

// The generated files are made once and shared by the suite through s_dir, while the option and
// the message recorder are new for each test. A test may therefore point the option at another
// folder without touching the next one, but must leave the shared auxiliary folder as it was.
class BFAnalysis : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = std::make_unique<talvtest::TempFolder>("talv-bf-analysis-");
        const std::string out =
            talvtest::RunProgram({MAKE_SYNTHETIC_L1B, "--out", s_dir->File("obs"), "--aux", s_dir->File("aux"),
                                  "--start", "2500", "2800", "--size", std::to_string(kWidth),
                                  std::to_string(kHeight)});
        // The program's output is the evidence that the auxiliary file was made; it is printed
        // when the name is absent.
        ASSERT_NE(out.find("L2AUX"), std::string::npos) << out;
        ASSERT_TRUE(WriteTables(s_dir->File("aux")));
        // A folder without an auxiliary file, for the test of the missing file.
        std::filesystem::create_directories(s_dir->File("empty"));
    }
    // Drops the folder object when the suite ends rather than at static destruction.
    static void TearDownTestSuite() { s_dir.reset(); }

    void SetUp() override
    {
        guitest::App();
        m_option.SetAuxPath(s_dir->File("aux").c_str());
    }

    template <class W>
    static W* Control(QWidget* dialog, int id)
    {
        auto* w = dialog->findChild<W*>(QString("idc_%1").arg(id));
        EXPECT_NE(w, nullptr) << id;
        return w;
    }

    // Both corners are inclusive: 0, 0, 40, 26 is the whole image. QSpinBox::setValue clamps to
    // the box's range, so the test of bad windows also relies on values such as -1 and 41 getting
    // through to Draw.
    static void SetWindow(QWidget* dialog, int x0, int y0, int x1, int y1)
    {
        Control<QSpinBox>(dialog, 23105)->setValue(x0);
        Control<QSpinBox>(dialog, 23106)->setValue(y0);
        Control<QSpinBox>(dialog, 23107)->setValue(x1);
        Control<QSpinBox>(dialog, 23108)->setValue(y1);
    }

    static void SetTime(QWidget* dialog, const int (&fields)[6])
    {
        // Year, month, day, hour, minute, second. The ids are not consecutive: 23010 in between is
        // the Draw button.
        const int ids[6] = {23006, 23007, 23008, 23009, 23011, 23012};
        for (int n = 0; n < 6; ++n)
            Control<QSpinBox>(dialog, ids[n])->setValue(fields[n]);
    }

    static bool WaitIdle(const WvDlgAnalysisSupplement& dialog)
    {
        // qWaitFor keeps processing events while it polls, so the dialog can still react to its
        // jobs on this thread. It gives false after 60 seconds.
        return QTest::qWaitFor([&] { return !dialog.IsRunning(); }, 60000);
    }

    static std::unique_ptr<talvtest::TempFolder> s_dir;
    WvUITALVOption m_option;
    guitest::MessageBoxRecorder m_boxes;
};

std::unique_ptr<talvtest::TempFolder> BFAnalysis::s_dir;

// The factor job on its own, over its own temporary file, then the
// drawing job over its factors.
struct Reference {
    std::vector<float> factors;
    std::unique_ptr<WvDCMain> image;
};

// start is the window's first column and row, and edge is its size, not its last corner. The
// checks on the way are EXPECTs, so a failed step is recorded and the function still returns what
// it has.
Reference RunJobs(const std::string& folder, const std::string& tempPath, int band, float chl, float tau,
                  CTime time, int start[2], int edge[2])
{
    Reference ref;
    WvDataSetL2 aux(WvDataSet::kModeRead, "");
    EXPECT_TRUE(aux.OpenDataSet(folder.c_str(), WvUITALVOption::kAuxFileName, SUBTYPE_L2AUX));
    WvDataSetL2 temp(WvDataSet::kModeCreate, "");
    temp.SetFileName(tempPath.c_str());
    const int ids[] = {WvProductId::L2TEMP_THS, WvProductId::L2TEMP_PHS, WvProductId::L2TEMP_DPH,
                       WvProductId::L2TEMP_BF};
    // The temporary file spans the whole auxiliary image, although the factors are asked for the
    // window alone.
    EXPECT_TRUE(temp.CreateDataSet(SUBTYPE_L2TEMP, 4, ids, aux.GetStartX(), aux.GetStartY(), aux.GetXDim(),
                                   aux.GetYDim(), nullptr, nullptr, nullptr));
    // The buffer gets its full size before the job is handed its address; resizing it while the
    // job runs would leave the job with a dangling pointer.
    ref.factors.assign(static_cast<size_t>(edge[0]) * edge[1], 0.0f);
    {
        // The scope ends the factor job before the drawing job reads its output. The owner is
        // declared first so that it outlives the job that reports to it.
        RecordingOwner owner;
        WvProcParmBF job(&owner);
        job.SetData({.reserved = band, .width = edge[0], .height = edge[1], .band = band, .fill = -999.0f,
                     .tableFolder = folder, .chl = chl, .tau = tau, .time = time, .output = ref.factors.data(),
                     .aux = &aux, .temp = &temp, .start = {start[0], start[1]}, .edge = {edge[0], edge[1]}});
        job.Start();
        EXPECT_TRUE(owner.WaitForExit());
        // Code 1 in the last notice stands for a computation that succeeded.
        EXPECT_EQ(owner.Notices().back().code, 1);
    }
    RecordingOwner owner;
    WvProcDrawBF drawing(&owner);
    drawing.SetData({.values = ref.factors.data(), .width = edge[0], .height = edge[1]});
    drawing.Start();
    EXPECT_TRUE(owner.WaitForExit());
    // The unique_ptr takes over the picture, so it outlives the local drawing job.
    ref.image.reset(drawing.GetData());
    return ref;
}

}  // namespace

TEST_F(BFAnalysis, OpensOnTheWholeAuxiliaryImageWithEveryBandLabelled)
{
    WvDlgAnalysisSupplement dialog(&m_option);
    EXPECT_TRUE(m_boxes.texts().empty());
    EXPECT_EQ(dialog.windowTitle(), "Analysis Supplement");
    auto* bands = Control<QComboBox>(&dialog, 23015);
    QStringList labels;
    for (int i = 0; i < bands->count(); ++i)
        labels << bands->itemText(i);
    EXPECT_EQ(labels, (QStringList{"Band1(412.00)", "Band2(443.00)", "Band3(490.00)", "Band4(555.00)",
                                   "Band5(660.00)", "Band6(680.00)", "Band7(745.00)", "Band8(865.00)"}));
    // The expected choices are the axis values from WriteTables with two decimals: 0.1f reads
    // "0.10" and 0.03f reads "0.03".
    EXPECT_EQ(Control<QComboBox>(&dialog, 23014)->currentText(), "0.10");
    EXPECT_EQ(Control<QComboBox>(&dialog, 23014)->itemText(2), "10.00");
    EXPECT_EQ(Control<QComboBox>(&dialog, 23013)->currentText(), "0.03");
    EXPECT_EQ(Control<QComboBox>(&dialog, 23013)->itemText(2), "0.50");
    EXPECT_EQ(Control<QSpinBox>(&dialog, 23105)->value(), 0);
    EXPECT_EQ(Control<QSpinBox>(&dialog, 23107)->value(), kWidth - 1);
    EXPECT_EQ(Control<QSpinBox>(&dialog, 23106)->value(), 0);
    EXPECT_EQ(Control<QSpinBox>(&dialog, 23108)->value(), kHeight - 1);
}

TEST_F(BFAnalysis, AWindowOutsideTheImageOrReversedIsRefusedAtItsField)
{
    WvDlgAnalysisSupplement dialog(&m_option);
    dialog.show();
    struct Case {
        int x0, y0, x1, y1;
        int focus;
    };
    // The first four cases go one step past each border, and the last two end one before they
    // start. For a reversed pair the focus goes to the end field: columns 10 to 9 are refused at
    // 23107, not at 23105.
    const Case cases[] = {
        {-1, 0, kWidth - 1, kHeight - 1, 23105}, {0, -1, kWidth - 1, kHeight - 1, 23106},
        {0, 0, kWidth, kHeight - 1, 23107},      {0, 0, kWidth - 1, kHeight, 23108},
        {10, 0, 9, kHeight - 1, 23107},          {0, 10, kWidth - 1, 9, 23108},
    };
    for (const Case& c : cases) {
        SetWindow(&dialog, c.x0, c.y0, c.x1, c.y1);
        QTest::mouseClick(Control<QPushButton>(&dialog, 23010), Qt::LeftButton);
        EXPECT_FALSE(dialog.IsRunning()) << c.focus;
        ASSERT_NE(dialog.focusWidget(), nullptr);
        EXPECT_EQ(dialog.focusWidget()->objectName(), QString("idc_%1").arg(c.focus));
    }
    EXPECT_TRUE(m_boxes.texts().empty());
    // No case was accepted, so there is still no picture after all six clicks.
    EXPECT_EQ(dialog.GetImage(), nullptr);
}

TEST_F(BFAnalysis, DrawsTheFactorsOfTheFactorJob)
{
    WvDlgAnalysisSupplement dialog(&m_option);
    dialog.show();
    // The visibility checks and the grab below need a window that is really on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Band 6, chlorophyll 10, aerosol 0.1, a sub-window, a morning time.
    Control<QComboBox>(&dialog, 23015)->setCurrentIndex(5);
    // Combo indices count from 0: entry 2 is chlorophyll 10 and, below, entry 1 is aerosol 0.1,
    // the values handed to RunJobs later.
    Control<QComboBox>(&dialog, 23014)->setCurrentIndex(2);
    Control<QComboBox>(&dialog, 23013)->setCurrentIndex(1);
    SetTime(&dialog, {2007, 10, 18, 9, 30, 15});
    SetWindow(&dialog, 3, 2, 33, 20);
    auto* draw = Control<QPushButton>(&dialog, 23010);
    // Taken before the click, so that a temporary file left by the run would show as a difference
    // afterwards.
    const std::set<std::string> before = Listing(s_dir->File("aux"));
    QTest::mouseClick(draw, Qt::LeftButton);

    // While the jobs run, neither Draw nor Close: they use the buffer.
    ASSERT_TRUE(dialog.IsRunning());
    EXPECT_FALSE(draw->isEnabled());
    EXPECT_FALSE(dialog.findChild<QPushButton*>("IDCANCEL")->isEnabled());
    // reject is also what Escape calls, so disabling the button alone would not keep the dialog
    // open.
    dialog.reject();
    EXPECT_TRUE(dialog.isVisible());
    // A second top-level window belongs to the run, recognised here by its title.
    const QWidgetList tops = QApplication::topLevelWidgets();
    EXPECT_TRUE(std::any_of(tops.begin(), tops.end(), [](QWidget* w) {
        return w->isVisible() && w->windowTitle() == "Analysis BF Table";
    }));
    ASSERT_TRUE(WaitIdle(dialog));
    EXPECT_TRUE(draw->isEnabled());
    // The streamed text is evaluated only if the assertion fails, so front is not called on an
    // empty list.
    ASSERT_TRUE(m_boxes.texts().empty()) << m_boxes.texts().front();
    ASSERT_NE(dialog.GetImage(), nullptr);
    EXPECT_EQ(Listing(s_dir->File("aux")), before);

    // Inclusive corners turned into a size: columns 3 to 33 are 33 - 3 + 1 = 31, rows 2 to 20 are
    // 19, together 589 factors.
    int start[2] = {3, 2}, edge[2] = {31, 19};
    // The reference uses the same inputs, with the band as index 5. Its temporary file lies beside
    // the auxiliary folder, not in it.
    const Reference ref = RunJobs(s_dir->File("aux"), s_dir->File("reference.he5"), 5, 10.0f, 0.1f,
                                  CTime(2007, 10, 18, 9, 30, 15), start, edge);
    ASSERT_EQ(dialog.GetFactors().size(), static_cast<size_t>(31 * 19));
    // Compared exactly, without a tolerance: the same job over the same input must give the same
    // floats.
    EXPECT_EQ(dialog.GetFactors(), ref.factors);
    // Two equal buffers could both be constant or zero. These checks demand a spread, more than
    // 100 distinct values among the 589, and factors above 1.
    const auto [lo, hi] = std::minmax_element(ref.factors.begin(), ref.factors.end());
    EXPECT_GT(*hi, *lo);  // a table with something to show
    EXPECT_GT(std::set<float>(ref.factors.begin(), ref.factors.end()).size(), 100u);
    EXPECT_GT(*lo, 1.0f);
    ASSERT_NE(ref.image, nullptr);
    EXPECT_EQ(dialog.GetImage()->GetSurfaceImage(), ref.image->GetSurfaceImage());

    // The table stretched over the drawing rectangle: cell centres.
    const QImage shown = dialog.grab().toImage();
    const QImage table = ref.image->GetSurfaceImage();
    const QRect r = WvDlgAnalysisSupplement::kDrawRect;
    std::vector<guitest::ProbePixel> probes;
    // Half a cell is added to probe centres, away from the borders where neighbours meet. Column
    // 15 of 31 gives 15.5 / 31, the middle of the rectangle, as row 9 of 19 does. The corners show
    // a flipped or transposed picture.
    for (const auto& [c, row] : {std::pair{0, 0}, {30, 18}, {15, 9}, {30, 0}, {7, 13}}) {
        const int x = r.left() + static_cast<int>((c + 0.5) * r.width() / edge[0]);
        const int y = r.top() + static_cast<int>((row + 0.5) * r.height() / edge[1]);
        probes.push_back({x, y, table.pixelColor(c, row)});
    }
    // On a scaled display the grab has more pixels than the dialog's logical size; scaling brings
    // it back to the coordinates of the probes.
    guitest::ExpectPixels(shown.scaled(dialog.size()), probes);
}

TEST_F(BFAnalysis, AFailedComputationIsReportedAndNothingDrawn)
{
    // The factor tables are read from the auxiliary folder: here there are none.
    const std::string bare = s_dir->File("bare");
    std::filesystem::create_directories(bare);
    // With the auxiliary file present the dialog opens without complaint, and the failure comes
    // from the job itself.
    std::filesystem::copy_file(s_dir->File("aux/") + WvUITALVOption::kAuxFileName,
                               bare + "/" + WvUITALVOption::kAuxFileName,
                               std::filesystem::copy_options::overwrite_existing);
    m_option.SetAuxPath(bare.c_str());
    WvDlgAnalysisSupplement dialog(&m_option);
    dialog.show();
    QTest::mouseClick(Control<QPushButton>(&dialog, 23010), Qt::LeftButton);
    ASSERT_TRUE(WaitIdle(dialog));
    EXPECT_EQ(m_boxes.texts(),
              (std::vector<std::string>{"[L2 Parameter BF]: Failed to Calculate Data, Fail to Get BF Tables"}));
    EXPECT_EQ(dialog.GetImage(), nullptr);
    EXPECT_TRUE(Control<QPushButton>(&dialog, 23010)->isEnabled());
    // The temporary file has to be gone after a failed run too.
    EXPECT_EQ(Listing(bare), std::set<std::string>{WvUITALVOption::kAuxFileName});
}

TEST_F(BFAnalysis, AJobThatCannotStartSaysSoAndLeavesNoTemporaryFile)
{
    WvDlgAnalysisSupplement dialog(&m_option);
    dialog.show();
    const std::set<std::string> before = Listing(s_dir->File("aux"));
    {
        // Thread starts are refused for this scope, which covers just the click. A count of 1
        // shows that the factor job was tried once and the drawing job not at all.
        talvtest::RefusedThreadStart refused;
        QTest::mouseClick(Control<QPushButton>(&dialog, 23010), Qt::LeftButton);
        EXPECT_EQ(refused.GetRefused(), 1);
    }
    // No waiting here: the refusal is already dealt with when the click returns.
    EXPECT_FALSE(dialog.IsRunning());
    // This is the system's text for EAGAIN.
    EXPECT_EQ(m_boxes.texts(), std::vector<std::string>{"Resource temporarily unavailable"});
    EXPECT_EQ(dialog.GetImage(), nullptr);
    EXPECT_TRUE(Control<QPushButton>(&dialog, 23010)->isEnabled());
    EXPECT_EQ(Listing(s_dir->File("aux")), before);
}

TEST_F(BFAnalysis, WithoutTheAuxiliaryFileDrawDoesNothing)
{
    m_option.SetAuxPath(s_dir->File("empty").c_str());
    WvDlgAnalysisSupplement dialog(&m_option);
    // The message comes from the constructor, before the dialog is shown. Draw must not add
    // another, hence the count of 1 at the end.
    EXPECT_EQ(m_boxes.texts(), (std::vector<std::string>{"Can't Find AUX HDF File. Check your option!!"}));
    dialog.show();
    QTest::mouseClick(Control<QPushButton>(&dialog, 23010), Qt::LeftButton);
    EXPECT_FALSE(dialog.IsRunning());
    EXPECT_EQ(m_boxes.texts().size(), 1u);
}

// The workbench may end with the dialog: its jobs stop before the buffer and
// the data sets they use go.
TEST_F(BFAnalysis, DeletingTheDialogMidRunStopsItsJobs)
{
    const std::set<std::string> before = Listing(s_dir->File("aux"));
    // The rounds wait 0, 5 and 10 ms, so the deletion meets the jobs at different stages of their
    // work.
    for (int round = 0; round < 3; ++round) {
        auto dialog = std::make_unique<WvDlgAnalysisSupplement>(&m_option);
        dialog->show();
        QTest::mouseClick(Control<QPushButton>(dialog.get(), 23010), Qt::LeftButton);
        ASSERT_TRUE(dialog->IsRunning());
        QTest::qWait(5 * round);
        dialog.reset();
    }
    // Stopped jobs must not report a failure for a dialog that is gone.
    EXPECT_TRUE(m_boxes.texts().empty());
    EXPECT_EQ(Listing(s_dir->File("aux")), before);
}
