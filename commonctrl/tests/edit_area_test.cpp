// "Detail Area Info": the checks as a table, each caller's form with its
// ids, and the corner conversions of the system grid.
#include "WvCommonCtrl/WvUIDlgEditArea.h"

#include "TalvTest/GuiTest.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include <string>
#include <vector>

namespace {

// Checks the area dialog without showing it, then the corner conversions by themselves. The
// dialogs get a conversion that always fails, so the pixel corners come from the rectangle passed
// in and no degrees are computed. Validate is called directly with prepared data, while the
// compositor form is closed through its OK button.
TEST(EditAreaTest, ValidateNamesTheFirstFault)
{
    guitest::App();
    WvUIDlgEditArea dialog(WvUIDlgEditArea::DividerForm, WvAreaCorners::None(), CRect(1, 2, 3, 4));
    struct Case {
        int unread, left, top, right, bottom;
        const char* message;
    };
    // The first number is the index of the field that could not be read, or -1 for none. Fields 0
    // to 3 hold degrees and 4 to 7 pixels, so 1 asks for a number and 6 for an integer. In the row
    // 3, 9, 3, 4 both pairs are wrong and left/right is named first; equal edges are refused too,
    // as with 4 and 4.
    const Case cases[] = {
        {-1, 1, 2, 3, 4, ""},
        {1, 1, 2, 3, 4, "Please enter a number."},
        {6, 1, 2, 3, 4, "Please enter an integer."},
        {-1, 3, 9, 3, 4, "Please check area[left/right]"},
        {-1, 1, 4, 3, 4, "Please check area[top/bottom]"},
        {-1, 1, 5, 3, 4, "Please check area[top/bottom]"},
    };
    for (const Case& c : cases) {
        WvEditAreaData data;
        data.unread = c.unread;
        data.left = c.left, data.top = c.top, data.right = c.right, data.bottom = c.bottom;
        EXPECT_EQ(dialog.Validate(data).toStdString(), c.message) << c.message;
    }
}

TEST(EditAreaTest, EachFormKeepsItsIds)
{
    guitest::App();
    struct Case {
        WvUIDlgEditArea::Form form;
        const char* dialogId;
        std::vector<const char*> fields;  // degrees, then pixels
        std::vector<const char*> arrows;
    };
    // An id means something only within its form: idc_1021 is an arrow in the first and an edit
    // field in the second.
    const Case cases[] = {
        {WvUIDlgEditArea::DividerForm, "IDD_EDIT_AREA",
         {"idc_1006", "idc_1007", "idc_1009", "idc_1010", "idc_1018", "idc_1023", "idc_1026", "idc_1027"},
         {"idc_1021", "idc_1022"}},
        {WvUIDlgEditArea::BatchForm, "IDD_DETAIL_AREA",
         {"idc_1006", "idc_1009", "idc_1012", "idc_1021", "idc_1041", "idc_1051", "idc_1061", "idc_1063"},
         {"idc_1046", "idc_1048"}},
        {WvUIDlgEditArea::CompositorForm, "IDD_EDIT_AREA",
         {"idc_1006", "idc_1007", "idc_1009", "idc_1010", "idc_1018", "idc_1023", "idc_1026", "idc_1027"}, {}},
    };
    for (const Case& c : cases) {
        WvUIDlgEditArea dialog(c.form, WvAreaCorners::None(), CRect(10, 20, 30, 40));
        EXPECT_EQ(dialog.objectName(), c.dialogId);
        EXPECT_EQ(dialog.windowTitle(), "Detail Area Info");
        // Having no arrows marks the form that is read-only.
        const bool editable = !c.arrows.empty();
        for (size_t i = 0; i < c.fields.size(); ++i) {
            auto* field = dialog.findChild<QLineEdit*>(c.fields[i]);
            ASSERT_NE(field, nullptr) << c.fields[i];
            EXPECT_EQ(field->isReadOnly(), !editable) << c.fields[i];
            EXPECT_EQ(field->text(), dialog.GetField(static_cast<int>(i))) << c.fields[i];
        }
        EXPECT_EQ(dialog.GetField(4), "10");
        EXPECT_EQ(dialog.GetField(7), "40");
        // Counting all buttons also catches an extra one: 2 + 2 with arrows, 2 without.
        EXPECT_EQ(static_cast<int>(dialog.findChildren<QPushButton*>().size()), 2 + static_cast<int>(c.arrows.size()));
        for (const char* id : c.arrows)
            EXPECT_NE(dialog.findChild<QPushButton*>(id), nullptr) << id;
    }
}

// Shown only: without a conversion the degrees stay empty, and OK closes
// without looking at the corners.
TEST(EditAreaTest, CompositorFormOnlyShows)
{
    guitest::App();
    guitest::MessageBoxRecorder boxes;
    // Both pairs are reversed (30 > 10, 40 > 20), so a check of the corners would raise a message.
    WvUIDlgEditArea dialog(WvUIDlgEditArea::CompositorForm, WvAreaCorners::None(), CRect(30, 40, 10, 20));
    EXPECT_EQ(dialog.GetField(0), "");
    EXPECT_EQ(dialog.GetField(3), "");
    dialog.findChild<QPushButton*>("IDOK")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(boxes.texts().empty());
    // The rectangle comes back as given, not normalised.
    EXPECT_EQ(dialog.GetArea(), CRect(30, 40, 10, 20));
}

// The grid's centre pixel is the projection's centre; a pixel off the grid
// and a conversion of nothing leave the values as they were.
TEST(EditAreaTest, GridCornersConvertBothWays)
{
    // Starting at -1 lets the checks tell a written result from an untouched one.
    float lon = -1.0f, lat = -1.0f;
    ASSERT_TRUE(WvAreaCorners::Grid().ToDegree(2783, 2842, lon, lat));
    EXPECT_NEAR(lon, 128.2, 1e-5);
    EXPECT_NEAR(lat, 36.0, 1e-5);
    int x = -1, y = -1;
    // Takes the floats just computed, so their rounding must not move the pixel.
    ASSERT_TRUE(WvAreaCorners::Grid().ToPixel(lon, lat, x, y));
    EXPECT_EQ(x, 2783);
    EXPECT_EQ(y, 2842);

    lon = lat = -1.0f;
    EXPECT_FALSE(WvAreaCorners::Grid().ToDegree(-1, 0, lon, lat));
    EXPECT_FALSE(WvAreaCorners::None().ToDegree(2783, 2842, lon, lat));
    EXPECT_FALSE(WvAreaCorners::OfFile(nullptr).ToDegree(2783, 2842, lon, lat));
    EXPECT_EQ(lon, -1.0f);
    EXPECT_EQ(lat, -1.0f);
    x = y = -1;
    EXPECT_FALSE(WvAreaCorners::None().ToPixel(128.2f, 36.0f, x, y));
    // The point opposite the centre: 128.2 - 180 = -51.8, with the latitude negated.
    EXPECT_FALSE(WvAreaCorners::Grid().ToPixel(-51.8f, -36.0f, x, y));  // the far side
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, -1);
}

}  // namespace
