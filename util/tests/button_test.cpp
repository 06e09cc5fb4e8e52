// The owner-drawn button rendered with grab(): each sample type, state and
// pen at the pixels the drawing rules put them, and the caption centred.
#include "WvUtil/WvButton.h"

#include "TalvTest/GuiTest.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <string>
#include <vector>

namespace {

// 60 x 24 pixels: the centre is (30, 12).
constexpr int kWidth = 60;
constexpr int kHeight = 24;
// Line and background differ from each other and from the white, black and greys below, so a
// sampled pixel tells which colour painted it.
constexpr COLORREF kLine = RGB(200, 0, 0);
constexpr COLORREF kBack = RGB(0, 0, 200);

// L and B repeat kLine and kBack as QColor, so a pixel read from the image compares directly. They
// and kSolid must stay above kCases, because objects in one source file are initialised in order
// of definition and the table copies them.
const QColor L(200, 0, 0);
const QColor B(0, 0, 200);
const QColor W(255, 255, 255);
const QColor K(0, 0, 0);
const QColor Light(240, 240, 240);
const QColor Grey(180, 180, 180);
const QColor Pressed(230, 230, 230);

struct Pixel {
    int x;
    int y;
    QColor colour;
};

// One rendering: the members up to pen are the inputs, pixels is what must come out. The table
// fills them by position, so reordering members means reordering every row.
struct Case {
    const char* name;
    int type;
    bool enabled;
    int check;
    bool pressed;
    WvLineShape pen;
    std::vector<Pixel> pixels;
};

// The size is set before grab(), which paints the widget without it being shown. Pixel positions
// in the tests match widget coordinates only at a device pixel ratio of 1.
QImage Render(WvButton& button)
{
    button.resize(kWidth, kHeight);
    return button.grab().toImage();
}

const WvLineShape kSolid(PS_SOLID, 1, kLine, kBack, 0);

// Positions follow from the 60 x 24 size. A line sample covers x 10 to 49, as 60 - 10 = 50 is
// exclusive. The dash starts at 10, so it is on for 10 to 27, off for 28 to 33 and on again from
// 34. The marker box reaches 3 pixels back from the centre (30, 12), giving x 27 to 32 and y 9 to
// 14. Disabled samples repeat the grey shape in light, shifted by (1, 1): the second line runs
// from 11 to 50 at y 13.
const Case kCases[] = {
    {"line sample: frame, white inside, line from left+10 to right-10 exclusive",
     WvButton::Line, true, 0, false, kSolid,
     {{0, 0, K}, {59, 23, K}, {5, 5, W}, {9, 12, W}, {10, 12, L}, {30, 12, L}, {49, 12, L},
      {50, 12, W}, {30, 11, W}, {30, 13, W}}},
    {"checked line sample: whole rectangle in the background colour",
     WvButton::Line, true, 1, false, kSolid,
     {{0, 0, B}, {5, 5, B}, {30, 12, L}, {9, 12, B}}},
    {"pressed line sample: grey inside a 2-pixel margin",
     WvButton::Line, true, 0, true, kSolid,
     {{0, 0, K}, {1, 1, W}, {2, 2, Pressed}, {57, 21, Pressed}, {58, 22, W}, {30, 12, L}}},
    {"thick line sample", WvButton::Line, true, 0, false, WvLineShape(PS_SOLID, 3, kLine, kBack, 0),
     {{30, 11, L}, {30, 12, L}, {30, 13, L}, {30, 9, W}, {30, 15, W}}},
    {"dashed line sample: 18 on, 6 off", WvButton::Line, true, 0, false,
     WvLineShape(PS_DASH, 1, kLine, kBack, 0),
     {{12, 12, L}, {26, 12, L}, {30, 12, W}, {33, 12, W}, {36, 12, L}}},
    {"disabled line sample: grey line over a light one, no colour",
     WvButton::Line, false, 0, false, kSolid,
     {{0, 0, Light}, {5, 5, W}, {10, 12, Grey}, {30, 12, Grey}, {49, 12, Grey}, {50, 12, W},
      {10, 13, W}, {11, 13, Light}, {50, 13, Light}, {51, 13, W}}},
    {"marker: 6-pixel box outlined in the line colour, filled with the background",
     WvButton::Marker, true, 0, false, kSolid,
     {{0, 0, K}, {27, 12, L}, {32, 12, L}, {30, 9, L}, {30, 14, L}, {30, 12, B}, {28, 10, B},
      {33, 12, W}, {30, 15, W}, {26, 12, W}}},
    {"checked marker: white over the frame", WvButton::Marker, true, 1, false, kSolid,
     {{0, 0, W}, {27, 12, L}, {30, 12, B}}},
    {"pressed marker", WvButton::Marker, true, 0, true, kSolid,
     {{2, 2, Pressed}, {27, 12, L}, {30, 12, B}, {33, 12, Pressed}}},
    {"disabled marker: grey box, light lines inside top-left and outside bottom-right",
     WvButton::Marker, false, 0, false, kSolid,
     {{0, 0, Light}, {27, 12, Grey}, {32, 12, Grey}, {30, 9, Grey}, {30, 14, Grey},
      {28, 13, Light}, {28, 12, Light}, {28, 10, Light}, {31, 10, Light}, {32, 10, Grey},
      {30, 12, W}, {26, 15, W}, {27, 15, Light}, {30, 15, Light}, {33, 15, Light},
      {33, 12, Light}, {33, 10, Light}, {33, 9, W}}},
    {"colour sample: the whole rectangle in the line colour", WvButton::Colour, true, 0, false,
     kSolid, {{0, 0, L}, {59, 23, L}, {30, 12, L}}},
    {"disabled colour sample", WvButton::Colour, false, 0, false, kSolid,
     {{0, 0, L}, {59, 23, L}, {30, 12, L}}},
};

TEST(ButtonTest, SamplesAtTheirPixels)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // A new button for each case keeps check, pen and pressed state from carrying over to the
        // next one.
        WvButton button;
        button.SetStyle(c.pen);
        button.Init(c.type, "", kLine, kBack, c.check);
        button.setEnabled(c.enabled);
        // setDown() gives the pressed look without a mouse event, so no click is involved.
        button.setDown(c.pressed);
        const QImage image = Render(button);
        for (const Pixel& p : c.pixels)
            EXPECT_EQ(QColor(image.pixel(p.x, p.y)), p.colour) << "at " << p.x << "," << p.y;
    }
}

// The colour sample fills the whole button with L, so whatever is not L must belong to the
// caption, blended glyph edges included.
TEST(ButtonTest, CaptionCentredOverTheSample)
{
    WvButton button;
    button.Init(WvButton::Colour, "Wq", kLine, kBack, 0);
    const QImage image = Render(button);
    // The bounding box starts inside out. If no caption pixel is found, right stays -1 and left
    // stays 60, which the assertion after the loop catches.
    int left = kWidth, right = -1, top = kHeight, bottom = -1;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (QColor(image.pixel(x, y)) == L)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    ASSERT_GE(right, left) << "no caption drawn";
    // The 2-pixel tolerance leaves room for the uneven space fonts put beside glyphs: the middle
    // of the box may lie from 28 to 32.
    EXPECT_NEAR((left + right) / 2.0, kWidth / 2.0, 2.0);
    const int line = button.fontMetrics().height();
    // The caption must stay within one text line around the middle, give or take a pixel. With a
    // font height of 16 that is rows 3 to 21.
    EXPECT_GE(top, kHeight / 2 - line / 2 - 1);
    EXPECT_LE(bottom, kHeight / 2 + line / 2 + 1);
}

// A click is reported through the signal but leaves the check state alone, whether it was 1 or 0;
// SetCheck() is what changes it.
TEST(ButtonTest, CheckBelongsToTheOwnerNotToClicks)
{
    WvButton button;
    button.resize(kWidth, kHeight);
    QSignalSpy clicks(&button, &QAbstractButton::clicked);
    button.SetCheck(1);
    EXPECT_TRUE(button.isChecked());
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_TRUE(button.isChecked());
    button.SetCheck(0);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_FALSE(button.isChecked());

    // A shape gives the button its pen and colours but not its label.
    WvLineShape shape(PS_SOLID, 3, kBack, kLine, 42);
    // The label travels with a copied shape, so the copy stands in for the original in SetStyle().
    WvLineShape copy = shape;
    EXPECT_EQ(copy.GetLabel(), 42);
    button.SetStyle(copy);
    button.SetType(WvButton::Line);
    const QImage image = Render(button);
    // The shape has the two colours swapped, so blue here proves the line colour came from the
    // shape. A pen of width 3 centred on row 12 covers rows 11 to 13, which puts this pixel on its
    // last row.
    EXPECT_EQ(QColor(image.pixel(30, 13)), B) << "line in the shape's line colour";
    EXPECT_EQ(QColor(image.pixel(5, 5)), W);
    EXPECT_EQ(WvLineShape().GetLnColor(), RGB(0, 0, 0));
    EXPECT_EQ(WvLineShape().GetBgColor(), RGB(255, 255, 255));
}

}  // namespace
