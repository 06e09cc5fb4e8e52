// The list control and the combo box on the offscreen platform: columns as
// the header shows them, rows with and without data and images, the
// selection read back in row order, and combo entries by item data.
#include "WvUtil/WvComboBoxEx.h"
#include "WvUtil/WvListCtrl.h"

#include "TalvTest/GuiTest.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QImage>
#include <QPixmap>
#include <QSignalSpy>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Rows "r0".."r5" with data 100..105 (r2's data 0) and a second column.
class ListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        list.resize(400, 300);
        ASSERT_EQ(list.InsertColumnEx(0, "Name"), 1);
        ASSERT_EQ(list.InsertColumnEx(1, "Size", 80, -1, LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM,
                                      LVCFMT_RIGHT),
                  1);
        for (int row = 0; row < 6; ++row) {
            const std::string name = "r" + std::to_string(row);
            ASSERT_EQ(list.InsertItemEx(row, 0, -1, name.c_str(), row == 2 ? 0 : 100 + row), 1);
            ASSERT_EQ(list.InsertItemEx(row, 1, -1, std::to_string(row * 10).c_str()), 1);
        }
        list.show();
    }

    void Select(std::initializer_list<int> rows)
    {
        list.clearSelection();
        for (int row : rows)
            list.topLevelItem(row)->setSelected(true);
    }

    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (int row = 0; row < list.GetItemCount(); ++row)
            names.push_back(list.GetItemText(row, 0).GetString());
        return names;
    }

    WvListCtrl list;
};

TEST_F(ListTest, ColumnsTakeHeadingWidthFormatAndPlace)
{
    EXPECT_EQ(list.columnCount(), 2);
    EXPECT_EQ(list.headerItem()->text(0), "Name");
    EXPECT_EQ(list.header()->sectionSize(0), list.fontMetrics().horizontalAdvance("Name") + 20);
    EXPECT_EQ(list.header()->sectionSize(1), 80);

    // A right-aligned column draws its texts against its right edge.
    list.header()->resizeSection(1, 200);
    list.topLevelItem(0)->setText(1, "8");
    QApplication::processEvents();
    const QRect cell = list.visualRect(list.model()->index(0, 1));
    const QImage image = list.viewport()->grab(cell).toImage();
    int leftmostInk = image.width();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                leftmostInk = std::min(leftmostInk, x);
    EXPECT_GT(leftmostInk, image.width() / 2) << "text of a right-aligned column";

    // Each sub-item has one column: only the next one can be added, but
    // it may be shown anywhere.
    EXPECT_EQ(list.InsertColumnEx(0, "Taken", 50), 0);
    EXPECT_EQ(list.InsertColumnEx(3, "Gap", 50, 3), 0);
    EXPECT_EQ(list.InsertColumnEx(-1, "Negative", 50, -1, LVCF_TEXT), 0);
    EXPECT_EQ(list.InsertColumnEx(0, "Front", 50, -1, LVCF_TEXT | LVCF_WIDTH), 1);
    EXPECT_EQ(list.headerItem()->text(2), "Front");
    EXPECT_EQ(list.header()->visualIndex(2), 0);
    EXPECT_EQ(list.InsertItemEx(0, 2, -1, "front text"), 1);
    EXPECT_EQ(list.GetItemText(0, 2), "front text");
}

TEST_F(ListTest, RowsWithAndWithoutDataAndImages)
{
    EXPECT_EQ(list.InsertItemEx(99, 0, -1, "appended", WvListCtrl::NoData), 1);
    EXPECT_EQ(list.GetItemCount(), 7);
    EXPECT_EQ(list.GetItemText(6, 0), "appended");
    EXPECT_EQ(list.GetItemData(6), 0);
    EXPECT_EQ(list.GetItemImage(6), -1);
    EXPECT_TRUE(list.topLevelItem(6)->icon(0).isNull());

    EXPECT_EQ(list.InsertItemEx(-1, 0, -1, "nowhere"), 0);
    EXPECT_EQ(list.InsertItemEx(42, 1, -1, "no row"), 0);
    EXPECT_EQ(list.InsertItemEx(0, 5, -1, "no column"), 0);
    EXPECT_EQ(list.GetItemImage(42), -1);

    QPixmap red(8, 8), blue(8, 8);
    red.fill(Qt::red);
    blue.fill(Qt::blue);
    list.SetImageList({QIcon(red), QIcon(blue)});
    EXPECT_EQ(list.InsertItemEx(1, 0, 1, "pictured", 7), 1);
    EXPECT_EQ(list.GetItemImage(1), 1);
    EXPECT_EQ(QColor(list.topLevelItem(1)->icon(0).pixmap(8).toImage().pixel(4, 4)), QColor(Qt::blue));
    EXPECT_EQ(list.Find(7), 1);
    EXPECT_EQ(list.Find(105), 6) << "rows after the insertion moved down";
    EXPECT_EQ(list.Find(12345), -1);
}

TEST_F(ListTest, SelectedRowsReadInRowOrder)
{
    int row = -7;
    EXPECT_EQ(list.GetSelectedItemData(&row), 0ul);
    EXPECT_EQ(row, -7);
    EXPECT_EQ(list.GetSelectedItemString(1, &row), "");
    CPtrArray pointers;
    pointers.Add(nullptr);
    EXPECT_EQ(list.GetSelectedItemData(pointers), 0);
    EXPECT_EQ(pointers.GetSize(), 1) << "untouched when nothing is selected";
    CDWordArray indexes;
    EXPECT_EQ(list.GetSelectedItemIndex(indexes), 0);

    Select({4, 2, 1});
    EXPECT_EQ(list.GetSelectedItemData(&row), 101ul);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(list.GetSelectedItemString(1, &row), "10");

    // r2's data is 0 and is left out; the result is the array's new size.
    EXPECT_EQ(list.GetSelectedItemData(pointers), 3);
    ASSERT_EQ(pointers.GetSize(), 3);
    EXPECT_EQ(reinterpret_cast<intptr_t>(pointers[1]), 101);
    EXPECT_EQ(reinterpret_cast<intptr_t>(pointers[2]), 104);

    indexes.Add(99);
    EXPECT_EQ(list.GetSelectedItemIndex(indexes), 4);
    EXPECT_EQ(indexes[1], 1u);
    EXPECT_EQ(indexes[2], 2u);
    EXPECT_EQ(indexes[3], 4u);

    CStringArray sizes;
    sizes.Add("kept");
    EXPECT_EQ(list.GetSelectedItemString(1, sizes), 3) << "the number appended";
    ASSERT_EQ(sizes.GetSize(), 4);
    EXPECT_EQ(sizes[1], "10");
    EXPECT_EQ(sizes[3], "40");
}

TEST_F(ListTest, DeleteSelectedRowsKeepsTheRestInOrder)
{
    EXPECT_EQ(list.DeleteSelectedAllItem(), 0);
    EXPECT_EQ(list.GetItemCount(), 6);

    Select({5, 1, 3});
    EXPECT_EQ(list.DeleteSelectedAllItem(), 3);
    EXPECT_EQ(Names(), (std::vector<std::string>{"r0", "r2", "r4"}));
    EXPECT_EQ(list.GetItemText(2, 1), "40") << "sub-items go with their rows";
}

TEST(ComboBoxTest, EntriesByItemData)
{
    WvComboBoxEx combo;
    QSignalSpy changes(&combo, &QComboBox::currentIndexChanged);
    EXPECT_EQ(combo.InsertItemEx(-1, "level 2", 20), 0);
    EXPECT_EQ(combo.InsertItemEx(-1, "level 3", 30), 1);
    EXPECT_EQ(combo.InsertItemEx(0, "level 1B", 10), 0);
    EXPECT_EQ(combo.InsertItemEx(9, "past the end", 99), -1);
    EXPECT_EQ(combo.count(), 3);

    // Filling selects nothing.
    CString text = "stale";
    EXPECT_EQ(combo.GetSelectedItemData(), 0ul);
    EXPECT_EQ(combo.GetCurSelectedText(text), 0);
    EXPECT_EQ(text, "");
    EXPECT_EQ(changes.count(), 0);

    EXPECT_EQ(combo.SelecteItem(30), 1);
    EXPECT_EQ(combo.currentIndex(), 2);
    EXPECT_EQ(combo.GetSelectedItemData(), 30ul);
    EXPECT_EQ(combo.GetCurSelectedText(text), 1);
    EXPECT_EQ(text, "level 3");

    EXPECT_EQ(combo.SelecteItem(77), 0);
    EXPECT_EQ(combo.currentIndex(), 2) << "selection unchanged";

    // Inserting before the selection keeps the same entry selected.
    combo.InsertItemEx(0, "level 0", 0);
    EXPECT_EQ(combo.GetSelectedItemData(), 30ul);

    // Derived combos are found as combos of this kind.
    QWidget* widget = &combo;
    EXPECT_NE(qobject_cast<WvComboBoxEx*>(widget), nullptr);
}

}  // namespace
