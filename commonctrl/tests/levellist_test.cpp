// The level lists keep their rows in descending level whatever the order
// of insertion, row i being style i of the owned record; a row's drawing
// checked by probe pixels worked out from the column layout and the pen
// rules.
#include "WvCommonCtrl/WvLevelListBox.h"

#include "WvDCPaint/WvPainter.h"

#include "DashRuns.h"
#include "TalvTest/GuiTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using dashruns::DashOn;

template <class Box>
std::vector<std::string> Rows(Box& box)
{
    std::vector<std::string> rows;
    EXPECT_EQ(box.count(), box.GetList()->GetCount()) << "a row per stored style";
    for (int i = 0; i < box.count(); ++i) {
        char text[64];
        std::snprintf(text, sizeof text, "%g%s", box.GetItem(i)->m_fLevel, box.GetItem(i)->m_strText.GetString());
        rows.push_back(text);
    }
    return rows;
}

template <class Box, class Style>
void SortedWhateverTheOrder()
{
    guitest::App();
    std::vector<float> levels = {-2.5f, 0.0f, 1.0f, 5.0f, 10.0f};
    std::sort(levels.begin(), levels.end());
    do {
        Box box;
        for (float level : levels) {
            const int row = box.AddItem(Style(level, RGB(1, 2, 3), 0, ""));
            EXPECT_EQ(box.currentRow(), row) << "the new row is selected";
            EXPECT_EQ(box.GetItem(row)->m_fLevel, level);
        }
        EXPECT_EQ(Rows(box), (std::vector<std::string>{"10", "5", "1", "0", "-2.5"}));
    } while (std::next_permutation(levels.begin(), levels.end()));

    Box box;
    for (const char* label : {"a", "b"})
        box.AddItem(Style(5.0f, 0, 0, label));
    box.AddItem(Style(10.0f, 0, 0, ""));
    box.AddItem(Style(1.0f, 0, 0, ""));
    box.AddItem(Style(5.0f, 0, 0, "c"));
    EXPECT_EQ(Rows(box), (std::vector<std::string>{"10", "5a", "5b", "5c", "1"})) << "equal levels in arrival order";

    float low = 77.0f, high = 77.0f;
    EXPECT_TRUE(box.GetMinMax(low, high));
    EXPECT_EQ(low, 1.0f);
    EXPECT_EQ(high, 10.0f);

    // A level raised in place, then re-sorted.
    box.GetItem(4)->m_fLevel = 7.0f;
    EXPECT_EQ(box.Sort(4), 1);
    EXPECT_EQ(Rows(box), (std::vector<std::string>{"10", "7", "5a", "5b", "5c"}));
    EXPECT_EQ(box.Sort(40), 0);

    EXPECT_EQ(box.RemoveItem(9), LB_ERR);
    EXPECT_EQ(box.GetList()->GetCount(), 5) << "record unchanged";
    EXPECT_EQ(box.RemoveItem(0), 4);
    EXPECT_EQ(Rows(box), (std::vector<std::string>{"7", "5a", "5b", "5c"}));
    EXPECT_EQ(box.InsertItem(99, Style(0.5f, 0, 0, "z")), 4) << "past the end appends";
    EXPECT_EQ(Rows(box).back(), "0.5z");

    box.RemoveAllItem();
    EXPECT_EQ(box.count(), 0);
    EXPECT_EQ(box.GetList()->GetCount(), 0);
    EXPECT_EQ(box.GetItem(0), nullptr);
    low = high = 77.0f;
    EXPECT_FALSE(box.GetMinMax(low, high));
    EXPECT_EQ(low, 77.0f);
    EXPECT_EQ(high, 77.0f);
}

TEST(LevelListTest, CurrentVectorStylesStaySorted)
{
    SortedWhateverTheOrder<CListBoxWCV, WvWCVStyle>();
}

TEST(LevelListTest, ContourStylesStaySorted)
{
    SortedWhateverTheOrder<CListBoxContour, WvContourStyle>();
}

// A row 300 x 17: swatch x 1..19 and y 1..15 in the colour, line sample at
// y 8 from x 20 to 69 in the colour and pen style, the level and label in
// black from x 70 and x 150, white elsewhere.
TEST(LevelListTest, RowShowsSwatchLineLevelAndLabel)
{
    guitest::App();
    CListBoxContour box;
    EXPECT_EQ(box.MeasureItem(), 17);
    const QColor colour(0, 160, 60);
    const QColor white(255, 255, 255);
    for (int style = 0; style < 5; ++style) {
        SCOPED_TRACE(style);
        box.RemoveAllItem();
        box.AddItem(WvContourStyle(12.5f, RGB(0, 160, 60), style, "Label"));
        QImage image(300, 17, QImage::Format_RGB32);
        image.fill(Qt::magenta);
        {
            WvPainter dc(&image);
            box.DrawItem(&dc, CRect(0, 0, 300, 17), 0, 0);
        }
        std::vector<guitest::ProbePixel> probes = {{0, 8, white},   {1, 1, colour},  {19, 15, colour},
                                                   {10, 0, white},  {10, 16, white}, {20, 7, white},
                                                   {20, 9, white},  {70, 8, white} /* leading blank */};
        for (int x = 20; x < 70; ++x)
            probes.push_back({x, 8, DashOn(style, x - 20) ? colour : white});
        guitest::ExpectPixels(image, probes);
        int level = 0, label = 0;
        for (int y = 0; y < 17; ++y)
            for (int x = 70; x < 300; ++x)
                if (QColor(image.pixel(x, y)) == QColor(0, 0, 0))
                    (x < 150 ? level : label)++;
        EXPECT_GT(level, 10);
        EXPECT_GT(label, 10);
    }
    // No style, nothing drawn.
    QImage image(300, 17, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    {
        WvPainter dc(&image);
        box.DrawItem(&dc, CRect(0, 0, 300, 17), 5, 0);
    }
    guitest::ExpectPixels(image, {{0, 0, Qt::magenta}, {150, 8, Qt::magenta}});
}

}  // namespace
