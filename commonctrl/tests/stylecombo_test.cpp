// The style, width and size combos: their tables, selection by value and
// by name, removal, and their drawn entries checked by probe pixels worked
// out from the platform's pen rules (dash lengths in pixels, lines that
// stop before their last point); the font preview combo against the faces
// fontconfig lists.
#include "WvCommonCtrl/CFontPreviewCombo.h"
#include "WvCommonCtrl/WvStyleCombo.h"

#include "WvDCPaint/WvPainter.h"
#include "WvUtil/WvQtBridge.h"

#include "DashRuns.h"
#include "TalvTest/GuiTest.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QImage>
#include <QProcess>
#include <QStyleOptionViewItem>

#include <set>
#include <string>
#include <vector>

namespace {

using dashruns::DashOn;

const QColor kBlackQ(0, 0, 0);
const QColor kWhiteQ(255, 255, 255);


// Draws one entry straight through DrawItem, without showing the combo. The magenta fill makes a
// pixel the entry failed to paint differ from the expected colours, and the inner block ends the
// painting before the image is returned.
QImage Draw(WvStyleCombo& combo, int index, UINT state, int width = 120, int height = 18)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    {
        WvPainter dc(&image);
        combo.DrawItem(&dc, CRect(0, 0, width, height), index, state);
    }
    return image;
}

TEST(StyleComboTest, TablesSelectionAndRemoval)
{
    guitest::App();
    CLineStyleCombo style;
    CLineThicknessCombo width;
    CFontSizeCombo size;
    // Here empty is the value reported before the combo is filled. The tables run without gaps, so
    // rows follows from the ends: sizes 7 to 38 are 38 - 7 + 1 = 32 rows.
    const struct {
        WvStyleCombo* combo;
        int rows;
        int empty;
        const char* first;
        const char* last;
        int lastValue;
    } cases[] = {
        {&style, 5, 0, "0", "4", 4},
        {&width, 10, 1, "1", "10", 10},
        {&size, 32, 1, "7", "38", 38},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        // Read before the table is filled, when there is no current row to take a value or a name
        // from.
        EXPECT_EQ(c.combo->GetSelectedValue(), c.empty) << "empty combo";
        EXPECT_EQ(c.combo->GetSelectedName(), "");
        c.combo->InitializeDefault();
        c.combo->InitializeDefault();
        ASSERT_EQ(c.combo->count(), c.rows) << "refilled, not added twice";
        EXPECT_EQ(c.combo->itemText(0), c.first);
        EXPECT_EQ(c.combo->itemText(c.rows - 1), c.last);
        c.combo->SetSelectedValue(c.lastValue);
        EXPECT_EQ(c.combo->currentIndex(), c.rows - 1);
        EXPECT_EQ(c.combo->GetSelectedName(), c.last);
        // 999 is in none of the tables, so the last row chosen just above must still be current.
        c.combo->SetSelectedValue(999);
        EXPECT_EQ(c.combo->currentIndex(), c.rows - 1) << "no such value: selection kept";
    }

    // Names compare with the table's text only, ignoring case.
    width.SetSelectedName("10");
    EXPECT_EQ(width.currentIndex(), 9);
    // Selects a known row first: the next call asks for a caption as it is drawn, not as it stands
    // in the table, and must leave value 3 selected.
    width.SetSelectedName("3");
    width.SetSelectedName("10 pixel");
    EXPECT_EQ(width.GetSelectedValue(), 3);
    // AddValue returns the index of the new row: the ten default rows are 0 to 9, so this one is
    // 10 and the next is 11.
    EXPECT_EQ(width.AddValue("Thick", 12), 10);
    width.SetSelectedName("tHICK");
    EXPECT_EQ(width.GetSelectedValue(), 12);

    // Removal takes the first match only.
    EXPECT_EQ(width.AddValue("again", 4), 11);
    // Value 4 is now at row 3 and at row 11. Removing row 3 moves the later one up to 10, which
    // the next two lines check.
    EXPECT_TRUE(width.RemoveValue(4));
    EXPECT_EQ(width.findData(4), 10);
    EXPECT_EQ(width.itemText(10), "again");
    // Takes out the second row of value 4, so the same name and the same value both fail
    // afterwards.
    EXPECT_TRUE(width.RemoveValue("AGAIN"));
    EXPECT_FALSE(width.RemoveValue("again"));
    EXPECT_FALSE(width.RemoveValue(4));

    // Data exchange by value and by name.
    int value = 6;
    // False copies the variable into the combo, and true copies the combo's selection into the
    // variable.
    DDX_ColorPicker(false, width, value);
    EXPECT_EQ(width.GetSelectedValue(), 6);
    CString name;
    DDX_ColorPicker(true, width, name);
    EXPECT_EQ(name, "6");
    name = "2";
    // Selects by name and reads back by value, so the two forms of the exchange must agree on the
    // row.
    DDX_ColorPicker(false, style, name);
    DDX_ColorPicker(true, style, value);
    EXPECT_EQ(value, 2);
}

// Style sample in a 120 x 18 entry: the inner rectangle is (2, 2)-(118, 16),
// framed in black; the line runs at y 9 from x 4 up to, not including, 116.
TEST(StyleComboTest, LineStyleSamplesAreDashedByThePenRules)
{
    guitest::App();
    CLineStyleCombo combo;
    combo.InitializeDefault();
    const QColor window = QApplication::palette().color(QPalette::Base);
    for (int style = 0; style < 5; ++style) {
        SCOPED_TRACE(style);
        const QImage image = Draw(combo, style, 0);
        // Right and bottom edges are exclusive, so the frame's last pixels are 117 and 15, while
        // (1, 1) and (118, 16) lie just outside. The probes at y 8 and 10 show the line to be one
        // pixel thick, and those at x 3 and 116 show where it starts and stops.
        std::vector<guitest::ProbePixel> probes = {
            {2, 2, kBlackQ}, {117, 2, kBlackQ}, {2, 15, kBlackQ}, {117, 15, kBlackQ},
            {60, 2, kBlackQ}, {1, 1, window}, {118, 16, window}, {3, 9, window}, {116, 9, window},
            {60, 8, window}, {60, 10, window}};
        // The dash pattern begins with the line, so x 4 is offset 0. The loop checks the 112
        // pixels from 4 to 115, gaps as well as dashes.
        for (int x = 4; x < 116; ++x)
            probes.push_back({x, 9, DashOn(style, x - 4) ? kBlackQ : window});
        guitest::ExpectPixels(image, probes);
    }
    // Disabled: the solid default whatever the entry.
    guitest::ExpectPixels(Draw(combo, 2, ODS_DISABLED), {{5, 9, kBlackQ}, {7, 9, kBlackQ}, {8, 9, kBlackQ}});
    // Selected: on the highlight.
    const QColor highlight = QApplication::palette().color(QPalette::Highlight);
    // Selection changes the background alone; the sample's line stays black.
    guitest::ExpectPixels(Draw(combo, 1, ODS_SELECTED), {{1, 1, highlight}, {60, 5, highlight}, {4, 9, kBlackQ}});
    // An empty entry: background only.
    guitest::ExpectPixels(Draw(combo, -1, 0), {{2, 2, window}, {60, 9, window}});
}

// Width sample in a 120 x 18 entry: the inner rectangle ends at x 90, the
// line from x 4 to 88 centred at y 9 - w/2; "<w> pixel" from x 93.
TEST(StyleComboTest, WidthSamplesAreAsThickAsTheirValue)
{
    guitest::App();
    CLineThicknessCombo combo;
    combo.InitializeDefault();
    const QColor window = QApplication::palette().color(QPalette::Base);
    // Odd widths have a middle row, so the sample reaches equally far up and down. Width w is at
    // row w - 1 because the table starts at 1.
    for (int w : {1, 3, 5}) {
        SCOPED_TRACE(w);
        const QImage image = Draw(combo, w - 1, 0);
        // Integer division: width 5 gives y 7 and covers rows 5 to 9, width 3 gives y 8 and covers
        // 7 to 9, and width 1 stays on 9.
        const int y = 9 - w / 2;
        // Three points along the line, then background around it. The gap of w / 2 + 1 after x 88
        // leaves room for the end of a thick line: for width 5 the probe is at x 91.
        std::vector<guitest::ProbePixel> probes = {{46, y, kBlackQ}, {20, y, kBlackQ}, {80, y, kBlackQ},
                                                   {46, y - w / 2 - 2, window}, {46, y + w / 2 + 2, window},
                                                   {88 + w / 2 + 1, y, window}, {1, y, window}};
        // Covers the full thickness at mid-line: for width 5, dy runs from -2 to 2.
        for (int dy = -w / 2; dy <= w / 2; ++dy)
            probes.push_back({46, y + dy, kBlackQ});
        guitest::ExpectPixels(image, probes);
        // Counts the pixels that differ from the background instead of naming positions, because
        // the shape of the caption depends on the font.
        int text = 0;
        for (int yy = 0; yy < 18; ++yy)
            for (int x = 93; x < 120; ++x)
                text += QColor(image.pixel(x, yy)) != window;
        EXPECT_GT(text, 10) << "the caption right of the sample";
    }
    // Disabled: one pixel whatever the entry.
    guitest::ExpectPixels(Draw(combo, 7, ODS_DISABLED), {{46, 9, kBlackQ}, {46, 8, window}, {46, 10, window}});
}

TEST(StyleComboTest, SizeEntriesShowTheirNumberAndTheListDrawsThroughTheCombo)
{
    guitest::App();
    CFontSizeCombo combo;
    combo.InitializeDefault();
    const QColor window = QApplication::palette().color(QPalette::Base);
    // Row 5 of a table that starts at 7 is the size 12, so two digits are expected.
    const QImage image = Draw(combo, 5, 0);
    // Both start beyond the opposite edge, so the first drawn pixel sets them. An entry with
    // nothing drawn leaves left at 120 and fails the check below.
    int left = 120, right = -1;
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 120; ++x)
            if (QColor(image.pixel(x, y)) != window) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    EXPECT_GE(left, 2);
    EXPECT_LT(left, 5);
    EXPECT_LT(right, 24) << "two digits only";

    // The list's rows are the combo's drawing.
    CLineStyleCombo styles;
    // The second half paints a row through the view's delegate, as the open list does, and not by
    // calling DrawItem.
    styles.InitializeDefault();
    QImage row(120, 18, QImage::Format_RGB32);
    row.fill(Qt::magenta);
    {
        QPainter painter(&row);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 120, 18);
        // Enabled and not selected, so the row is expected dashed on the plain background, with
        // the same pixels as entry 2 drawn directly.
        option.state = QStyle::State_Enabled;
        styles.view()->itemDelegate()->paint(&painter, option, styles.model()->index(2, 0));
    }
    EXPECT_EQ(styles.view()->itemDelegate()->sizeHint(QStyleOptionViewItem(), styles.model()->index(0, 0)).height(), 18);
    std::vector<guitest::ProbePixel> probes;
    for (int x = 4; x < 116; ++x)
        probes.push_back({x, 9, DashOn(2, x - 4) ? kBlackQ : window});
    guitest::ExpectPixels(row, probes);
}

// Asks the fc-list program for the installed families as an independent source. A line may carry
// several names separated by commas, and the first is kept; the set merges the repeats from a
// family's many files. If the program cannot run the set is empty, so callers must check for that.
std::set<std::string> FontconfigFamilies()
{
    QProcess list;
    list.start("fc-list", {":", "family"});
    list.waitForFinished(20000);
    std::set<std::string> families;
    for (const QByteArray& line : list.readAllStandardOutput().split('\n'))
        if (!line.trimmed().isEmpty())
            families.insert(line.split(',').front().trimmed().toStdString());
    return families;
}

TEST(FontPreviewComboTest, ListsTheInstalledFacesMarkedAndMeasured)
{
    guitest::App();
    CFontPreviewCombo combo;
    combo.Init();
    ASSERT_GT(combo.count(), 0);
    EXPECT_EQ(combo.currentIndex(), 0);
    std::set<std::string> listed;
    // A face several foundries make is listed once per foundry, "Face [foundry]".
    for (int i = 0; i < combo.count(); ++i)
        listed.insert(combo.itemText(i).section(" [", 0, 0).toStdString());
    // Compared in one direction: an installed family missing from the combo fails, while extra
    // names in the combo are accepted.
    const std::set<std::string> installed = FontconfigFamilies();
    ASSERT_FALSE(installed.empty());
    for (const std::string& family : installed)
        EXPECT_TRUE(listed.count(family)) << family;

    // This face must be installed for the test to pass. The item's data holds type flags, so the
    // TrueType bit is masked out and not compared whole.
    const int dejavu = combo.findText("DejaVu Sans");
    ASSERT_GE(dejavu, 0);
    EXPECT_TRUE(combo.itemData(dejavu).toInt() & TRUETYPE_FONTTYPE);
    for (int i = 0; i < combo.count(); ++i)
        EXPECT_EQ(combo.MeasureItem(i), 20) << combo.itemText(i).toStdString();

    const int scroll = combo.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int wide = combo.DropDownWidth();
    combo.SetPreviewStyle(CFontPreviewCombo::SAMPLE_ONLY);
    const int sampleOnly = combo.DropDownWidth();
    combo.SetPreviewStyle(CFontPreviewCombo::NAME_GUI_FONT);
    const int nameOnly = combo.DropDownWidth();
    // Each single width holds its text plus scroll + 15, so taking that off twice leaves the bare
    // name and sample, to which the combined list adds scroll + 35. With scroll 16, a name list of
    // 231 and a sample list of 181 give 200 + 150 + 51 = 401.
    EXPECT_EQ(wide, nameOnly + sampleOnly - 2 * (scroll + 15) + scroll + 35);
    EXPECT_GT(nameOnly, scroll + 15);
}

// An entry of "DejaVu Sans" 300 x 20: the mark at (5, 4), the name from
// x 25, the sample in dark red after the widest name + 10; selected, all on
// the highlight.
TEST(FontPreviewComboTest, EntryShowsMarkNameAndSample)
{
    guitest::App();
    CFontPreviewCombo combo;
    combo.Init();
    const int index = combo.findText("DejaVu Sans");
    ASSERT_GE(index, 0);
    // Draws the same entry in a given state on a new magenta image, so the plain and the selected
    // drawing can be compared by position.
    auto draw = [&](UINT state) {
        QImage image(400, 20, QImage::Format_RGB32);
        image.fill(Qt::magenta);
        WvPainter dc(&image);
        combo.DrawItem(&dc, CRect(0, 0, 400, 20), index, state);
        return image;
    };
    const QImage image = draw(0);
    const QColor window = QApplication::palette().color(QPalette::Base);
    // Two points inside the mark have its dark blue. The points at x 4 and x 20 are background,
    // which bounds the mark on the left and keeps the gap before the name clear.
    guitest::ExpectPixels(image, {{0, 0, window}, {9, 5, QColor(0, 0, 128)}, {11, 10, QColor(0, 0, 128)},
                                  {4, 10, window}, {20, 10, window}});
    int sample = 0, early = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 400; ++x) {
            const QColor c(image.pixel(x, y));
            // Exact colour only, so blended edge pixels are not counted. A match left of x 25, in
            // the mark's part of the entry, is also counted in early, which must stay 0.
            if (c == QColor(60, 0, 0)) {
                ++sample;
                early += x < 25;
            }
        }
    EXPECT_GT(sample, 10) << "the sample in its colour";
    EXPECT_EQ(early, 0);
    const QColor highlight = QApplication::palette().color(QPalette::Highlight);
    // The highlight must reach the first and the last pixel of the entry, and the mark keeps its
    // own colour on top of it.
    guitest::ExpectPixels(draw(ODS_SELECTED), {{0, 0, highlight}, {399, 19, highlight}, {9, 5, QColor(0, 0, 128)}});
}

}  // namespace
