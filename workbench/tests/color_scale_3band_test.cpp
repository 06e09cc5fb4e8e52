// The three-band colour stretch over a composite file opened as the
// workbench opens it: clicks into a histogram move its range as stated,
// Auto Range and range checks answer with their messages, the colour level
// under the pointer runs from 0 at the bottom to 255 at the top, OK rebuilds
// product 3 with the ranges (checked with NumPy) and keeps them in the
// colour tables, and a failed write keeps the dialog open.
#include "ThreeBandFixture.h"
#include "TalvTest/FileSizeLimit.h"
#include "TalvTest/OutputCheck.h"
#include "WvDlgColorTable3Band.h"
#include "WvDlgComposite3Band.h"

#include "WvCommonObj/WvObjectTreeItem.h"
#include "WvParm/WvParmColorTable.h"
#include "WvProc/WvDataHistogram.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include <filesystem>

namespace {

using threeband::kIds;

// Each test starts from a level-2 source file and a composite made from three of its products,
// both registered in m_files. The composite's four items, three bands and the colour image, go to
// the dialog through SetItems, which must succeed before histograms or ranges can be used.
// RedRange then types a range and applies it, and OK writes the colour image back into the
// composite and the settings into the items' colour tables. Tests therefore look at the dialog's
// fields, the tables and the file on disk.
class ColorScale3Band : public talvtest::TempFolderTest {
protected:
    void SetUp() override
    {
        guitest::App();
        m_source = threeband::MakeLevel2(Dir().string(), "20200701030000", 64, 48, 0);
        WvDataSetL2 source(WvDataSet::kModeRead, CString());
        ASSERT_TRUE(source.OpenDataSet(m_source.c_str(), 0));
        WvDataSet* sets[3] = {&source, &source, &source};
        // All three bands come from the one source file. The returned array is owned here and
        // freed at the end of SetUp.
        std::unique_ptr<DWORD[]> colours(WvDataSet::MakeBandRGBEqualization(
            &source, &source, &source, kIds[0], kIds[1], kIds[2], 0, nullptr, nullptr, nullptr, nullptr, nullptr,
            nullptr, nullptr, nullptr));
        ASSERT_TRUE(colours);
        m_composite = Path("ARDE_VEXA_L2_GA_20200701050000.he5");
        // The sets array points at the local source, so the composite has to be written while that
        // is still in scope.
        ASSERT_TRUE(WvDlgComposite3Band::WriteCompositeFile(m_composite.c_str(), colours.get(), sets, kIds));
        // The order matters: the source becomes header 0 and the composite header 1, and the tests
        // fetch them by these numbers.
        for (const std::string& path : {m_source, m_composite})
            ASSERT_GE(m_files.AddHeader(Dir().string().c_str(), threeband::NameOf(path).c_str(),
                                        static_cast<WvDataParmColorTable*>(nullptr)),
                      0);
        m_header = m_files.GetHeader(1);
        // Items 0 to 2 are the red, green and blue bands and item 3 is the colour image, the order
        // in which SetItems takes them.
        ASSERT_EQ(m_header->GetItemCount(), 4);
    }
    WvObjectTreeItem* Item(int i) const { return m_header->GetItem(i); }
    int SetItems(WvDlgColorTable3Band& dialog)
    {
        return dialog.SetItems(Item(0), Item(1), Item(2), Item(3));
    }
    template <class W>
    W* Control(QDialog& dialog, const char* id)
    {
        W* widget = dialog.findChild<W*>(id);
        EXPECT_NE(widget, nullptr) << id;
        return widget;
    }
    // Red Auto Range off with the range [min, max].
    void RedRange(WvDlgColorTable3Band& dialog, float min, float max)
    {
        // Auto Range goes off and both texts are set before OnAutoRange runs, since that call
        // reads and checks them together. A range of 9 to 8 brings its message box at this point,
        // without OK.
        Control<QCheckBox>(dialog, "idc_1124")->setChecked(false);
        Control<QLineEdit>(dialog, "idc_1184")->setText(QString::number(min));
        Control<QLineEdit>(dialog, "idc_1126")->setText(QString::number(max));
        dialog.OnAutoRange(WvDlgColorTable3Band::kRed);
    }
    float Edit(WvDlgColorTable3Band& dialog, const char* id) { return Control<QLineEdit>(dialog, id)->text().toFloat(); }

    WvUIDataHeaderManager m_files;
    WvUIDataHeader* m_header = nullptr;
    std::string m_source, m_composite;
};

TEST_F(ColorScale3Band, ItemsAreAllNeededAndAutoRangeTakesTheDataRange)
{
    WvDlgColorTable3Band dialog;
    // One missing item refuses the whole set: even the red band, which was given, gets no
    // histogram.
    EXPECT_EQ(dialog.SetItems(Item(0), Item(1), nullptr, Item(3)), 0);
    EXPECT_EQ(dialog.GetHistogram(WvDlgColorTable3Band::kRed), nullptr);

    ASSERT_EQ(SetItems(dialog), 1);
    for (int b = 0; b < 3; ++b) {
        ASSERT_NE(dialog.GetHistogram(b), nullptr) << b;
        ASSERT_NE(dialog.GetChartImage(b), nullptr) << b;
    }
    // The data's own range, fill left out: the fixture's values start at 0.5.
    float lowest = 1e9f, highest = -1e9f;
    // Works the range out from the fixture's formula instead of asking the library. For band 0 the
    // values are 0.5 plus 0 to 96 quarters, so the result is 0.5 to 24.5. The fill value -1 has to
    // be skipped or it would become the minimum.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            if (const float v = threeband::Value(0, x, y, 0); v != threeband::kFills[0])
                lowest = std::min(lowest, v), highest = std::max(highest, v);
    EXPECT_FLOAT_EQ(Edit(dialog, "idc_1184"), lowest);
    EXPECT_FLOAT_EQ(Edit(dialog, "idc_1126"), highest);
    // While Auto Range is on, the typed fields are locked.
    EXPECT_FALSE(Control<QLineEdit>(dialog, "idc_1184")->isEnabled());

    // A typed range replaced by the data's when Auto Range goes back on.
    RedRange(dialog, 3, 4);
    EXPECT_TRUE(Control<QLineEdit>(dialog, "idc_1184")->isEnabled());
    EXPECT_FLOAT_EQ(Edit(dialog, "idc_1184"), 3);
    Control<QCheckBox>(dialog, "idc_1124")->setChecked(true);
    dialog.OnAutoRange(WvDlgColorTable3Band::kRed);
    EXPECT_FLOAT_EQ(Edit(dialog, "idc_1184"), lowest);
    EXPECT_FLOAT_EQ(Edit(dialog, "idc_1126"), highest);
}

TEST_F(ColorScale3Band, ClicksMoveTheRangeAsStated)
{
    WvDlgColorTable3Band dialog;
    ASSERT_EQ(SetItems(dialog), 1);
    {
        guitest::MessageBoxRecorder boxes;
        // The last argument picks the bar to move, true for the minimum and false for the maximum.
        // Auto Range is still on here, so the click only brings the message.
        dialog.OnHistogramClick(WvDlgColorTable3Band::kRed, 10, true);
        ASSERT_EQ(boxes.texts().size(), 1u);
        EXPECT_EQ(boxes.texts()[0], "To move MIN/MAX bar(Yellow line), please check off the 'Auto Range' button in "
                                    "'Data Range(X)' field.");
    }
    RedRange(dialog, 5, 20);
    const WvDataHistogram* h = dialog.GetHistogram(WvDlgColorTable3Band::kRed);
    // The bin of a total-histogram value within, and one above, the maximum.
    int inside = -1, above = -1;
    // Takes the first bin valued above 6 and up to 20, and the first above 20. The red data reach
    // 24.5, so a maximum of 20 leaves room for bins beyond it.
    for (int b = 0; b < 256; ++b) {
        const float v = h->GetXT(b, 0);
        if (inside < 0 && v > 6 && v <= 20)
            inside = b;
        if (above < 0 && v > 20)
            above = b;
    }
    ASSERT_GE(inside, 0);
    ASSERT_GE(above, 0);
    // Read before any click, because moving a bar changes the histogram.
    const float insideValue = h->GetXT(inside, 0);
    // A minimum above the maximum of 20 would invert the range, so the click is ignored without an
    // error.
    dialog.OnHistogramClick(WvDlgColorTable3Band::kRed, above, true);  // above the maximum: nothing
    EXPECT_FLOAT_EQ(Edit(dialog, "idc_1184"), 5);
    dialog.OnHistogramClick(WvDlgColorTable3Band::kRed, inside, true);
    EXPECT_FLOAT_EQ(Edit(dialog, "idc_1184"), insideValue);
    EXPECT_FLOAT_EQ(Edit(dialog, "idc_1126"), 20);
    dialog.OnHistogramClick(WvDlgColorTable3Band::kRed, 0, false);  // below the new minimum: nothing
    EXPECT_FLOAT_EQ(Edit(dialog, "idc_1126"), 20);
    // The histogram is asked for again after the clicks instead of using h, and it must start at
    // the new minimum.
    EXPECT_FLOAT_EQ(dialog.GetHistogram(WvDlgColorTable3Band::kRed)->GetMin(0), insideValue);
}

TEST_F(ColorScale3Band, RangesAreCheckedAndEqualBoundsPass)
{
    WvDlgColorTable3Band dialog;
    ASSERT_EQ(SetItems(dialog), 1);
    guitest::MessageBoxRecorder boxes;
    RedRange(dialog, 9, 8);
    ASSERT_EQ(boxes.texts().size(), 1u);
    EXPECT_EQ(boxes.texts()[0], "Invalid min or max value.");
    // A range of one single value is allowed. The count staying at 1 shows that no second message
    // came.
    RedRange(dialog, 8, 8);
    EXPECT_EQ(boxes.texts().size(), 1u);
    EXPECT_FLOAT_EQ(Edit(dialog, "idc_1184"), 8);
    EXPECT_FLOAT_EQ(Edit(dialog, "idc_1126"), 8);
}

TEST_F(ColorScale3Band, ValidateWantsNumbersAndATypedRangeNotInverted)
{
    WvDlgColorTable3Band dialog;
    struct Case {
        bool autoRange;
        const char* min;
        const char* max;
        const char* message;
    };
    // Order is checked only for a typed range: 9 to 8 passes with Auto Range on, where the fields
    // are not used as the range. Text that is not a number is refused either way, and "-1.5e3"
    // counts as the number -1500.
    const Case cases[] = {
        {false, "5", "15", ""},
        {false, "8", "8", ""},
        {false, "-1.5e3", "2", ""},
        {false, "9", "8", "Invalid min or max value."},
        {true, "9", "8", ""},
        {false, "", "8", "Invalid min or max value."},
        {true, "5", "high", "Invalid min or max value."},
    };
    for (int band = 0; band < 3; ++band)
        for (const Case& c : cases) {
            WvColorTable3BandData data;
            // The other two bands get a valid range, so the message depends on the band under test
            // alone.
            for (auto& r : data.bands)
                r = {true, "0", "1"};
            data.bands[band] = {c.autoRange, c.min, c.max};
            EXPECT_EQ(dialog.Validate(data), c.message) << band << " " << c.min << " " << c.max;
        }
}

// OK with an inverted typed range is refused: no colour image is built
// from it and the colour tables keep their ranges.
TEST_F(ColorScale3Band, OKRefusesAnInvertedRange)
{
    WvDlgColorTable3Band dialog;
    ASSERT_EQ(SetItems(dialog), 1);
    RedRange(dialog, 5, 15);
    dialog.show();
    const auto written = std::filesystem::last_write_time(m_composite);
    guitest::MessageBoxRecorder boxes;
    // The text is changed without OnAutoRange, so nothing has checked 20 against the maximum of 15
    // yet. OK has to make that check itself.
    Control<QLineEdit>(dialog, "idc_1184")->setText("20");
    dialog.OnBnClickedOK();
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Invalid min or max value."});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    // The maximum applied by RedRange is still in the table, and the unchanged write time below
    // shows that the composite was not written again.
    EXPECT_FLOAT_EQ(Item(0)->GetColorTable()->GetMax(0), 15);
    EXPECT_EQ(std::filesystem::last_write_time(m_composite), written);
}

TEST_F(ColorScale3Band, ThePointerShowsItsBinAndColourLevel)
{
    WvDlgColorTable3Band dialog;
    ASSERT_EQ(SetItems(dialog), 1);
    struct Case {
        int band;
        int y;
        const char* colour;
    };
    // The y coordinate counts down from the top, so the last row, kAreaHeight - 1, is level 0 and
    // row 0 is level 255. Each band changes only its own colour component.
    const Case cases[] = {
        {WvDlgColorTable3Band::kRed, WvDlgColorTable3Band::kAreaHeight - 1, "color[0] = 0,0,0"},
        {WvDlgColorTable3Band::kRed, 0, "color[255] = 255,0,0"},
        {WvDlgColorTable3Band::kGreen, 0, "color[255] = 0,255,0"},
        {WvDlgColorTable3Band::kBlue, 0, "color[255] = 0,0,255"},
    };
    static const char* const colourIds[3] = {"idc_1136", "idc_1137", "idc_1138"};
    static const char* const valueIds[3] = {"idc_1185", "idc_1186", "idc_1187"};
    // The read-outs appear in room kept for them: the dialog keeps its size.
    dialog.show();
    // Pending layout work is finished before the size is taken; otherwise the later comparison
    // could see the first layout settling and not an effect of the read-outs.
    QCoreApplication::processEvents();
    const QSize opened = dialog.size();
    for (const Case& c : cases) {
        dialog.OnHistogramMove(c.band, 17, c.y);
        QCoreApplication::processEvents();
        EXPECT_EQ(dialog.size(), opened);
        EXPECT_EQ(Control<QLabel>(dialog, colourIds[c.band])->text().toStdString(), c.colour);
        const WvDataHistogram* h = dialog.GetHistogram(c.band);
        // The pointer's x of 17 is used directly as the bin number, for the value as well as for
        // the count.
        EXPECT_EQ(Control<QLabel>(dialog, valueIds[c.band])->text(),
                  QString::asprintf("X=%f\nY=%f", static_cast<double>(h->GetX(17, 0)),
                                    static_cast<double>(h->GetY(17))));
    }
}

TEST_F(ColorScale3Band, OKRebuildsTheColourImageWithTheRanges)
{
    WvDlgColorTable3Band dialog;
    ASSERT_EQ(SetItems(dialog), 1);
    RedRange(dialog, 5, 15);
    dialog.show();
    guitest::MessageBoxRecorder boxes;
    dialog.OnBnClickedOK();
    EXPECT_TRUE(boxes.texts().empty());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const WvParmColorTable* red = Item(0)->GetColorTable();
    // OK stores the typed range together with Auto Range off for red, while green, left untouched,
    // stays automatic.
    EXPECT_EQ(red->IsAutoRange(), 0);
    EXPECT_FLOAT_EQ(red->GetMin(0), 5);
    EXPECT_FLOAT_EQ(red->GetMax(0), 15);
    EXPECT_EQ(Item(1)->GetColorTable()->IsAutoRange(), 1);

    // Red values at or below 5 share the lowest level, those at or above 15
    // the top level 255; green and blue keep their whole ranges.
    const std::string script = R"(
import sys, h5py, numpy as np
out, path = sys.argv[1:3]
problems = []
with h5py.File(path, "r") as f:
    fields = {int(d.attrs["ProductId"][()]): d for d in f["/HDFEOS/GRIDS/Image Data/Data Fields"].values()}
    colour = fields[3][()].astype(np.uint32)
    bands = [fields[c][()] for c in range(3)]
    valid = np.ones(colour.shape, bool)
    for c in range(3):
        valid &= bands[c] != fields[c].attrs["_FillValue"][()]
    red = bands[0][valid]
    level = (colour & 255)[valid]
    if len(set(level[red <= 5].tolist())) != 1: problems.append("several levels at or below the minimum")
    if set(level[red >= 15].tolist()) != {255}: problems.append("levels other than 255 at or above the maximum")
    if np.any(np.diff(level[np.argsort(red, kind="stable")].astype(int)) < 0): problems.append("red not monotone")
    if np.any(colour[~valid] != 0): problems.append("a pixel without data has a colour")
open(out, "w").write("\n".join(problems))
)";
    std::string problems;
    // The script finds the fields by their ProductId attribute and reads the red level from the
    // low byte of the colour. A pixel with fill in any of the three bands must have colour 0 and
    // is left out of the level checks. Sorted by red value, the levels may never fall. Each broken
    // rule adds a line to the report, so an empty report means all of them held.
    ASSERT_EQ(talvtest::RunPythonText(m_folder, script, {m_composite}, &problems), 0);
    EXPECT_EQ(problems, "");
}

// The composite is a file the user keeps: a write stopped anywhere (a file
// size limit at twenty points short of its size) leaves it byte for byte,
// with the system's reason; with room, the whole new file takes its place.
TEST_F(ColorScale3Band, AWriteStoppedPartWayLeavesTheFileAsItWas)
{
    const std::string before = talvtest::ReadText(m_composite);
    // The folder's listing is kept as well as the bytes, so that a temporary file left behind by a
    // stopped write is noticed.
    const std::vector<std::string> listing = talvtest::Listing(Dir());
    const std::size_t size = before.size();
    constexpr int kPoints = 20;
    for (int k = 0; k < kPoints; ++k) {
        // With a file of 100000 bytes the limits would be 0, 5000, 10000 and so on up to 95000, so
        // even the last one is short of the full size.
        const std::size_t limit = size * static_cast<std::size_t>(k) / kPoints;
        SCOPED_TRACE("writes stop at " + std::to_string(limit) + " of " + std::to_string(size) + " bytes");
        WvDlgColorTable3Band dialog;
        ASSERT_EQ(SetItems(dialog), 1);
        RedRange(dialog, 5, 15);
        dialog.show();
        guitest::MessageBoxRecorder boxes;
        {
            // The limit covers only the OK and ends with this block, before the files are read and
            // compared.
            const talvtest::FileSizeLimit limited(limit);
            dialog.OnBnClickedOK();
        }
        ASSERT_EQ(boxes.texts().size(), 1u);
        EXPECT_NE(boxes.texts()[0].find("File too large"), std::string::npos) << boxes.texts()[0];
        EXPECT_NE(boxes.texts()[0].find(m_composite), std::string::npos) << boxes.texts()[0];
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(talvtest::ReadText(m_composite), before);
        EXPECT_EQ(talvtest::Listing(Dir()), listing);
    }
    // The same range without a limit must succeed, which shows that the limit alone caused the
    // failures above.
    WvDlgColorTable3Band dialog;
    ASSERT_EQ(SetItems(dialog), 1);
    RedRange(dialog, 5, 15);
    dialog.show();
    dialog.OnBnClickedOK();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_NE(talvtest::ReadText(m_composite), before);
    // New content under an unchanged listing: the file was replaced under its own name and nothing
    // was left beside it.
    EXPECT_EQ(talvtest::Listing(Dir()), listing);
}

TEST_F(ColorScale3Band, AFailedWriteKeepsTheDialogOpen)
{
    // Bands from the source file, so only the composite's write can fail.
    WvUIDataHeader* source = m_files.GetHeader(0);
    // Finds the source's item for a product by searching, since the source also holds products 0
    // to 2 ahead of the chosen ones. When there is none it returns null, which SetItems refuses,
    // so the assertion below stops the test before the item is used.
    auto itemOf = [&](int id) {
        for (int i = 0; i < source->GetItemCount(); ++i)
            if (source->GetItem(i)->GetProductIndex(i) == id)
                return source->GetItem(i);
        return static_cast<WvObjectTreeItem*>(nullptr);
    };
    WvDlgColorTable3Band dialog;
    ASSERT_EQ(dialog.SetItems(itemOf(kIds[0]), itemOf(kIds[1]), itemOf(kIds[2]), Item(3)), 1);
    RedRange(dialog, 10, 30);
    const int autoBefore = itemOf(kIds[1])->GetColorTable()->IsAutoRange();
    // This is the green band's Auto Range box. It is switched without calling OnAutoRange, so the
    // change waits in the dialog until OK.
    Control<QCheckBox>(dialog, "idc_1130")->setChecked(!autoBefore);  // taken only by a successful OK
    dialog.show();
    // Removed only after SetItems has taken its items, so the dialog is fully set up and the
    // failure appears when OK writes.
    std::filesystem::remove(m_composite);
    guitest::MessageBoxRecorder boxes;
    dialog.OnBnClickedOK();
    ASSERT_EQ(boxes.texts().size(), 1u);
    EXPECT_EQ(boxes.texts()[0].rfind("Failed to write the colour image.", 0), 0u) << boxes.texts()[0];
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    // The table still has its earlier setting: the switched box must not reach it when the write
    // fails.
    EXPECT_EQ(itemOf(kIds[1])->GetColorTable()->IsAutoRange(), autoBefore);
}

}  // namespace
