// Geometry value types.
#include "WvUtil/WvValueTypes.h"

#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using talvtest::ExpectRect;

TEST(WvRect, ConstructionAndScaling)
{
    ExpectRect(WvRect(CPoint(10, 20), CSize(5, 6)), 10, 20, 15, 26);
    ExpectRect(WvRect(CPoint(1, 2), CPoint(3, 4)), 1, 2, 3, 4);
    const RECT raw{1, 2, 3, 4};
    ExpectRect(WvRect(&raw), 1, 2, 3, 4);

    WvRect r(10, 20, 30, 40);
    ExpectRect(r * 2, 20, 40, 60, 80);
    ExpectRect(r / 3, 3, 6, 10, 13);  // integer division
    ExpectRect(r * RECT{1, 2, 3, 4}, 10, 40, 90, 160);
    ExpectRect(r / RECT{10, 10, 10, 10}, 1, 2, 3, 4);
    r *= 2;
    r /= RECT{2, 4, 6, 8};
    ExpectRect(r, 10, 10, 10, 10);
}

TEST(WvRect, RightAndBottomEdgesAreInside)
{
    const WvRect r(0, 0, 10, 10);
    EXPECT_EQ(r.RectInRect(RECT{0, 0, 10, 10}), 1);
    EXPECT_EQ(r.RectInRect(RECT{2, 3, 4, 5}), 1);
    EXPECT_EQ(r.RectInRect(RECT{-1, 0, 10, 10}), 0);
    EXPECT_EQ(r.RectInRect(RECT{0, 0, 11, 10}), 0);
}

TEST(WvSize, ContainmentAndCounts)
{
    const WvSize s(10, 10);
    EXPECT_EQ(s.RectInSize(RECT{0, 0, 10, 5}), 0);
    EXPECT_EQ(s.RectInSize(RECT{0, 0, 9, 5}), 1);
    EXPECT_EQ(s.RectInSize(RECT{5, 0, 4, 5}), 0);  // inverted
    EXPECT_EQ(s.RectInSize(RECT{-1, 0, 4, 5}), 0);
    EXPECT_EQ(s.PtInSize(POINT{9, 9}), 1);
    EXPECT_EQ(s.PtInSize(POINT{10, 0}), 0);
    EXPECT_EQ(s.PtInSize(POINT{0, -1}), 0);
    EXPECT_EQ(s.GetCount(), 100);
    EXPECT_EQ(WvSize(0, 0).IsNull(), 1);
    EXPECT_EQ(WvSize(0, 3).IsNull(), 0);
    EXPECT_EQ(WvSize(0, 3).IsEmpty(), 1);
    EXPECT_EQ(s.IsEmpty(), 0);
}

TEST(PackedValues, LowWordFirstBothSigned)
{
    const WvSize s(0xFFFE0003u);
    EXPECT_EQ(s.cx, 3);
    EXPECT_EQ(s.cy, -2);
    const WvPoint p(0x0005FFFFu);
    EXPECT_EQ(p.x, -1);
    EXPECT_EQ(p.y, 5);
    const WvPoint fromSize(SIZE{7, 8});
    EXPECT_EQ(fromSize.x, 7);
    EXPECT_EQ(fromSize.y, 8);
    const WvSize fromPoint(POINT{7, 8});
    EXPECT_EQ(fromPoint.cx, 7);
    EXPECT_EQ(fromPoint.cy, 8);
}

TEST(FloatTypes, ArithmeticAndContainment)
{
    WvPointF p(1.5f, 2.0f);
    p.Offset(0.5f, -1.0f);
    EXPECT_EQ(p.x, 2.0f);
    EXPECT_EQ(p.y, 1.0f);
    const WvPointF q = (p + WvPointF(1, 1)) * WvPointF(2, 3) / WvPointF(2, 2) - WvPointF(0.5f);
    EXPECT_EQ(q.x, 2.5f);
    EXPECT_EQ(q.y, 2.5f);

    const WvRectF r(WvPointF(1, 2), WvSizeF(3, 4));
    EXPECT_EQ(r.right, 4.0f);
    EXPECT_EQ(r.bottom, 6.0f);
    const WvRectF doubled = r * 2.0f;
    EXPECT_EQ(doubled.left, 2.0f);
    EXPECT_EQ(doubled.bottom, 12.0f);
    const WvRectF ratio = doubled / WvRectF(2, 4, 8, 6);
    EXPECT_EQ(ratio.top, 1.0f);
    EXPECT_EQ(ratio.right, 1.0f);
    EXPECT_EQ(WvRectF(0.0f, 0.0f, 10.0f, 10.0f).RectInRect(WvRectF(0.0f, 0.5f, 10.0f, 10.0f)), 1);
    EXPECT_EQ(WvRectF(0.0f, 0.0f, 10.0f, 10.0f).RectInRect(WvRectF(0.0f, 0.0f, 10.5f, 10.0f)), 0);

    const WvSizeF s(10.0f, 10.0f);
    EXPECT_EQ(s.PtInSize(WvPointF(9.99f, 0.0f)), 1);
    EXPECT_EQ(s.PtInSize(WvPointF(10.0f, 0.0f)), 0);
    EXPECT_EQ(s.RectInSize(WvRectF(0.0f, 0.0f, 10.0f, 5.0f)), 0);
    EXPECT_EQ(s.RectInSize(WvRectF(0.0f, 0.0f, 9.5f, 5.0f)), 1);
    EXPECT_EQ(s.GetCount(), 100.0f);
    EXPECT_EQ(WvSizeF().IsNull(), 1);
    EXPECT_EQ(WvSizeF(0.0f, 1.0f).IsEmpty(), 1);
    EXPECT_EQ(WvPointF(WvSizeF(3.0f, 4.0f)).y, 4.0f);
    EXPECT_EQ(WvSizeF(WvPointF(3.0f, 4.0f)).cx, 3.0f);
}

}  // namespace
