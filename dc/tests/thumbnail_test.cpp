// The overview thumbnail keeps the full image's size, margin and origin
// beside a surface of its own size.
#include "WvDC/WvDCThumbnail.h"

#include <gtest/gtest.h>

TEST(ThumbnailTest, SizeRuleAndOriginalValues)
{
    struct Case {
        int width, height, bitmapWidth;
    };
    // The loader's 200 pixels, and widths that round up to 4.
    for (const Case& c : {Case{200, 204, 200}, Case{201, 50, 204}, Case{10, 3, 12}, Case{1, 1, 4}}) {
        const CRect rect(0, 0, c.width, c.height);
        WvDCThumbnail thumbnail(nullptr, &rect);
        EXPECT_EQ(thumbnail.GetRect(), rect);
        EXPECT_EQ(thumbnail.GetSurfaceImage().width(), c.bitmapWidth) << c.width;
        EXPECT_EQ(thumbnail.GetSurfaceImage().height(), c.height);
    }
    const CRect rect(0, 0, 200, 204);
    WvDCThumbnail thumbnail(nullptr, &rect);
    EXPECT_EQ(thumbnail.GetOriginalSpace(), CPoint(0, 0));
    thumbnail.SetData(CSize(5567, 5685), CPoint(12, 7), 100, 200);
    int w = 0, h = 0;
    EXPECT_EQ(thumbnail.GetOriginalSize(w, h), CSize(5567, 5685));
    EXPECT_EQ(w, 5567);
    EXPECT_EQ(h, 5685);
    EXPECT_EQ(thumbnail.GetOriginalSpace(), CPoint(12, 7));
    EXPECT_EQ(thumbnail.GetOriginalXMin(), 100);
    EXPECT_EQ(thumbnail.GetOriginalYMin(), 200);
    thumbnail.SetOriginalSize(3000, 2000);
    EXPECT_EQ(thumbnail.GetOriginalSize(), CSize(3000, 2000));
}
