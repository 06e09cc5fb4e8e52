// The compass, colour bar, ruler, coast-line and control-point surfaces at
// pixels their geometry gives.
#include "WvDC/WvDCCompass.h"
#include "WvDC/WvDCScale.h"
#include "WvDC/WvDCScaleRuler.h"
#include "WvDC/WvDCShape.h"
#include "WvDC/WvDCUserGCP.h"

#include "WvCommonObj/CGradient.h"
#include "WvCommonObj/WvDataCoastLine.h"
#include "WvParm/WvDataParmGCP.h"

#include <gtest/gtest.h>

#include <QColor>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

// The tests set up an overlay, draw it, and then look at single pixels or count pixels in small
// rectangles, with positions worked out from the geometry instead of a stored picture.
// OverlayPixel turns a pixel of the selected image into a COLORREF, and Count and Ink add up its
// matches or mismatches over an area. Lines, discs and bars are checked by exact colour; labels
// are checked by amounts of ink, because glyph shapes depend on the font. Loops over settings
// build a new surface each round, so ink left by one setting cannot count for the next.
COLORREF OverlayPixel(const WvMemDC& dc, int x, int y)
{
    const QColor c = dc.GetSelectedImage().pixelColor(x, y);
    return RGB(c.red(), c.green(), c.blue());
}

// The area's right and bottom are exclusive, and an empty area gives 0. The area must lie inside
// the image.
int Count(const WvMemDC& dc, CRect area, COLORREF colour)
{
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            n += OverlayPixel(dc, x, y) == colour;
    return n;
}

// Not white, not the frame: any ink of a label.
int Ink(const WvMemDC& dc, CRect area, COLORREF background)
{
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            n += OverlayPixel(dc, x, y) != background;
    return n;
}

TEST(CompassTest, KeyStaysOutsideTheDiscAndNorthFollowsTheDirection)
{
    const CRect rect(0, 0, 120, 120);
    for (float direction : {0.0f, 1.0f, 45.0f, 90.0f, 135.0f, 225.0f, 315.0f}) {
        for (int shape : {1, 2}) {
            WvDCCompass dc(nullptr, &rect);
            dc.SetDirection(direction);
            dc.SetShape(shape);
            EXPECT_EQ(dc.DrawCompass(), 1);
            int wrongOutside = 0, keyInside = 0;
            for (int y = 0; y < 120; ++y)
                for (int x = 0; x < 120; ++x) {
                    // Distance from the pixel's centre to the disc's centre at (60, 60). Pixels
                    // between radius 58 and 61 are not judged, which leaves room for how the edge
                    // is rasterized.
                    const double r = std::hypot(x + 0.5 - 60, y + 0.5 - 60);
                    const bool key = OverlayPixel(dc, x, y) == kCompassKey;
                    wrongOutside += r > 61 && !key;
                    keyInside += r < 58 && key;
                }
            EXPECT_EQ(wrongOutside, 0) << direction << " shape " << shape;
            EXPECT_EQ(keyInside, 0) << direction << " shape " << shape;
            // This pixel is about 15.5 from the centre, well inside the inner disc of radius 45
            // and clear of the needle at the tested directions.
            EXPECT_EQ(OverlayPixel(dc, 45, 65), shape == 1 ? RGB(180, 180, 180) : RGB(0x28, 0x50, 0x32)) << "inner disc";
        }
    }
    // N (red) above the centre at direction 0, right of it at 90; the
    // needle's red half stops at the inner disc (radius 45).
    const CRect top(50, 0, 70, 14), right(107, 50, 120, 70);
    for (float direction : {0.0f, 90.0f}) {
        WvDCCompass dc(nullptr, &rect);
        dc.SetDirection(direction);
        dc.DrawCompass();
        // Each area is checked for both directions, so the red letter must also be absent from the
        // place it has left.
        EXPECT_EQ(Count(dc, top, RGB(255, 0, 0)) > 5, direction == 0.0f);
        EXPECT_EQ(Count(dc, right, RGB(255, 0, 0)) > 5, direction == 90.0f);
    }
}

// The columns of text under the bar, as runs of inked columns.
std::vector<std::pair<int, int>> LabelRuns(const WvDCScale& dc, int width)
{
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < width; ++x) {
        if (Ink(dc, CRect(x, 16, x + 1, 30), RGB(255, 255, 255)) == 0)
            continue;
        // Up to three blank columns are bridged: after ink in column 10, column 14 extends the run
        // and column 15 starts a new one.
        if (!runs.empty() && runs.back().second >= x - 4)  // letters stand at most 3 columns apart
            runs.back().second = x;
        else
            runs.emplace_back(x, x);
    }
    return runs;
}

// However narrow the bar, labels stand apart: a label that would meet the
// one before it is left out, and the first is always there.
TEST(ColourBarTest, LabelsNeverPrintOverEachOther)
{
    CGradient gradient;
    gradient.SetInterpolationMethod(CGradient::Linear);
    gradient.AddPeg(RGB(0, 0, 255), 0.0f, 0.8f);
    gradient.AddPeg(RGB(0, 255, 0), 0.5f, 2.9f);
    gradient.AddPeg(RGB(255, 0, 0), 1.0f, 5.0f);
    // Widest single label, measured on a 600-pixel bar where the three labels stand far apart. It
    // is the yardstick for the narrow bars below.
    int single = 0;
    {
        const CRect rect(0, 0, 600, 30);
        WvDCScale dc(nullptr, &rect, FALSE);
        dc.SetGradient(&gradient);
        dc.Draw();
        const auto runs = LabelRuns(dc, 600);
        // Exactly three runs prove that none has merged or split, so the widths taken from them
        // are those of whole labels.
        ASSERT_EQ(runs.size(), 3u);
        for (const auto& [left, right] : runs)
            single = std::max(single, right - left + 1);
    }
    for (int width : {40, 64, 80, 100, 120, 150, 200}) {
        const CRect rect(0, 0, width, 30);
        WvDCScale dc(nullptr, &rect, FALSE);
        dc.SetGradient(&gradient);
        dc.Draw();
        const auto runs = LabelRuns(dc, width);
        ASSERT_FALSE(runs.empty()) << width;
        // A run wider than the widest label can only be two labels that touch or overlap.
        for (const auto& [left, right] : runs)
            EXPECT_LE(right - left + 1, single) << width << ": labels run together at " << left;
    }
}

TEST(ColourBarTest, BarShowsTheEntriesAndPegsLabelFirstMiddleLast)
{
    const CRect rect(0, 0, 600, 30);
    CGradient gradient;
    gradient.SetStartPegColour(RGB(0, 0, 0));
    gradient.SetEndPegColour(RGB(255, 255, 255));
    gradient.SetInterpolationMethod(CGradient::Linear);
    const COLORREF pegColours[5] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0), RGB(0, 255, 255)};
    // Five pegs at 0, 0.25, 0.5, 0.75 and 1 with the values 10 to 50; only the first, third and
    // fifth should get a label.
    for (int i = 0; i < 5; ++i)
        gradient.AddPeg(pegColours[i], i * 0.25f, 10.0f * (i + 1));
    WvDCScale dc(nullptr, &rect, FALSE);
    dc.SetGradient(&gradient);
    dc.Draw();

    const int n = rect.right - 10, bar = 600 - 10, barHeight = 10;
    std::vector<RGBTRIPLE> entries(n);
    gradient.MakeEntries(entries.data(), n);
    // The first and last columns belong to the frame, so they are left out.
    for (int j = 1; j < bar - 1; ++j) {
        // Maps a bar column to its entry. Here n and bar are both 590, so column j shows entry j.
        const RGBTRIPLE e = entries[static_cast<std::size_t>(j) * n / bar];
        ASSERT_EQ(OverlayPixel(dc, 5 + j, 5 + barHeight / 2), RGB(e.rgbtRed, e.rgbtGreen, e.rgbtBlue)) << j;
    }
    EXPECT_EQ(OverlayPixel(dc, 100, 5), RGB(0, 0, 0)) << "frame";
    EXPECT_EQ(OverlayPixel(dc, 100, 3), RGB(255, 255, 255));
    // Anchors at trunc(p * 590) + 4: 4, 151, 299, 446, 594.
    const CRect under(0, 16, 600, 30);
    auto inkNear = [&](int left, int right) {
        return Ink(dc, CRect(left, under.top, right, under.bottom), RGB(255, 255, 255));
    };
    EXPECT_GT(inkNear(4, 30), 10) << "first, left-aligned";
    EXPECT_EQ(inkNear(135, 168), 0) << "peg 1 is not labelled";
    EXPECT_GT(inkNear(285, 315), 10) << "middle, centred";
    EXPECT_EQ(inkNear(430, 462), 0) << "peg 3 is not labelled";
    EXPECT_GT(inkNear(565, 594), 10) << "last, right-aligned";
    EXPECT_EQ(inkNear(595, 600), 0);
}

TEST(RulerTest, KnownExampleTicksAndLabels)
{
    // The ticks do not stop at the last one inside the range: 90000 is short of 100000, so 120000
    // is added.
    EXPECT_EQ(WvDCScaleRuler::TickValues(100000, 30000, 100),
              (std::vector<float>{0, 30000, 60000, 90000, 120000}));
    const CRect rect(0, 0, 200, 160);
    WvDCScaleRuler dc(nullptr, &rect);
    dc.SetLineColor(RGB(255, 0, 0));
    dc.SetFontColor(RGB(0, 0, 0));
    dc.SetBoundary(0);
    // The ruler starts at x = 40 and is 100 pixels long at 1000 units a pixel, so a spacing of
    // 30000 puts ticks 30 pixels apart.
    dc.SetData(40, 10, 100, 100, 30000, 30000, 1000, 1000, 12);
    EXPECT_EQ(dc.DrawRuler(), 1);
    const COLORREF red = RGB(255, 0, 0), white = RGB(255, 255, 255);
    EXPECT_EQ(OverlayPixel(dc, 180, 5), white) << "(font AND line) XOR white";
    EXPECT_EQ(OverlayPixel(dc, 0, 0), RGB(0, 0, 0)) << "frame without the boundary flag";
    // Ticks at x = 40 + 0, 30, 60, 90, 120 over the bottom y = 110; the last 8 long.
    for (int x : {70, 100, 130})
        EXPECT_TRUE(OverlayPixel(dc, x, 107) == red && OverlayPixel(dc, x, 103) == white) << x;
    // The tick for 120000 stands at 40 + 120 = 160, 20 pixels past the ruler's end.
    EXPECT_EQ(OverlayPixel(dc, 160, 103), red) << "last tick beyond the end, 8 pixels";
    EXPECT_EQ(OverlayPixel(dc, 115, 105), white) << "no tick between";
    // Labels "0" under 40 and "60" under 100; not under 70 (odd tick) nor 160.
    auto inkUnder = [&](int x) { return Ink(dc, CRect(x - 5, 113, x + 6, 126), white); };
    EXPECT_GT(inkUnder(40), 3);
    EXPECT_GT(inkUnder(100), 3);
    EXPECT_EQ(inkUnder(70), 0);
}

// A tick count passed for a spacing, no spacing at all or one not a number:
// the ruler ends and ticks no closer than a pixel, at every zoom.
TEST(RulerTest, EveryZoomAndBadSpacingEnds)
{
    const float zooms[] = {5, 10, 25, 50, 75, 100, 150, 200, 400, 800, 1600};
    // The spacing 1e-30 is positive, yet added to a large float it changes nothing, so a loop that
    // merely summed it would never end. NaN fails every comparison and needs handling of its own.
    const float spacings[] = {7, 0, -1000, std::numeric_limits<float>::quiet_NaN(), 1e-30f, 50000};
    const CRect rect(0, 0, 150, 150);
    for (float zoom : zooms)
        for (float tick : spacings) {
            // Units per pixel at this zoom: 10000 at 5 %, 31.25 at 1600 %.
            const float size = 500.0f * 100.0f / zoom;
            const auto ticks = WvDCScaleRuler::TickValues(100 * size, tick, 100);
            // Ticks at least a pixel apart over 100 pixels make 101 with both ends; one more is
            // allowed for the tick that passes the end.
            EXPECT_LE(ticks.size(), 102u) << zoom << " " << tick;
            EXPECT_GE(ticks.back(), 100 * size) << zoom << " " << tick;
            WvDCScaleRuler dc(nullptr, &rect);
            dc.SetData(30, 10, 100, 100, tick, tick, size, size, 12);
            EXPECT_EQ(dc.DrawRuler(), 1);
        }
}

TEST(CoastTest, EmptySetsDrawNothingAndEmptyLinesAreSkipped)
{
    const CRect rect(0, 0, 60, 40);
    WvDCCoast dc(nullptr, &rect);
    dc.SetLineColor(RGB(0, 0, 255));
    EXPECT_EQ(dc.Draw(nullptr), 0);
    WvDataCoastLine coast;
    dc.SetShape(&coast);
    EXPECT_EQ(dc.Draw(nullptr), 0);
    EXPECT_EQ(OverlayPixel(dc, 0, 0), RGB(0, 0, 0)) << "the new surface's frame is left";

    // A line without points, and with a null pointer, goes in first; the real line after it must
    // still be drawn.
    coast.AddData(nullptr, 0);
    const CPoint line[3] = {{5, 5}, {50, 5}, {50, 30}};
    coast.AddData(line, 3);
    EXPECT_EQ(dc.Draw(nullptr), 1);
    EXPECT_EQ(OverlayPixel(dc, 0, 0), RGB(255, 255, 255)) << "white frame";
    EXPECT_EQ(OverlayPixel(dc, 20, 5), RGB(0, 0, 255));
    EXPECT_EQ(OverlayPixel(dc, 50, 20), RGB(0, 0, 255));
    EXPECT_EQ(OverlayPixel(dc, 20, 20), RGB(255, 255, 255));
}

TEST(UserGCPTest, PositionsCrossesAndArrowsEndAtTheirPoints)
{
    const CRect rect(0, 0, 120, 120);
    {
        WvDCUserGCP dc(nullptr, &rect);
        dc.SetData(10, 20, 50, 60, 200);
        // At zoom 200 the point scales to (7.6, 8.6). The first position uses 7 and 8, the second
        // 8 and 9, each added to the origin (10, 20).
        EXPECT_EQ(dc.FirstPosition(3.8f, 4.3f), CPoint(17, 28));
        EXPECT_EQ(dc.SecondPosition(3.8f, 4.3f), CPoint(18, 29));
        EXPECT_EQ(dc.GetWidth(), 50);
    }
    const COLORREF red = RGB(255, 0, 0), yellow = RGB(255, 255, 0);
    WvParmGCP point{80, 80, 20, 20};  // first (O) at (80, 80), second (I) at (20, 20)
    for (int mode : {0, 1, 6}) {
        WvDCUserGCP dc(nullptr, &rect);
        dc.SetData(0, 0, 120, 120, 100);
        EXPECT_EQ(dc.DrawGCP(&point, mode), 1);
        // Six pixels left of the centre lies on the cross's horizontal arm and off the diagonal
        // line, so it shows the cross alone. Mode 1 draws no crosses, and only mode 0 draws the
        // line.
        EXPECT_EQ(OverlayPixel(dc, 20 - 6, 20) == yellow, mode != 1) << mode;
        EXPECT_EQ(OverlayPixel(dc, 80 - 6, 80) == red, mode != 1) << mode;
        const bool line = mode == 0;
        EXPECT_EQ(OverlayPixel(dc, 30, 30) == red, line) << mode;
        EXPECT_EQ(OverlayPixel(dc, 79, 79) == red, line) << "the line's end";
        EXPECT_NE(OverlayPixel(dc, 83, 83), red) << "the line stops at its point";
        // The diagonal alone gives about 20 pixels in this 20 x 20 square, so more than 40 needs
        // the filled head.
        EXPECT_NE(OverlayPixel(dc, 17, 17), red);
        // The arrow head at the middle fills more than the line's pixels.
        EXPECT_EQ(Count(dc, CRect(40, 40, 60, 60), red) > 40, line) << mode;
    }
    WvDataParmGCP list(0);
    list.AddParameter(10, 10, 0, 0);
    list.AddParameter(60, 30, 0, 0);
    list.AddParameter(30, 90, 0, 0);
    WvDCUserGCP dc(nullptr, &rect);
    dc.SetData(0, 0, 120, 120, 100);
    dc.DrawGCP(&list, FALSE);
    for (CPoint p : {CPoint(10, 10), CPoint(60, 30), CPoint(30, 90)}) {
        EXPECT_EQ(OverlayPixel(dc, p.x - 5, p.y), yellow);
        // Looks right of and below the cross's centre, where the black number stands.
        EXPECT_GT(Count(dc, CRect(p.x + 1, p.y + 1, p.x + 14, p.y + 18), RGB(0, 0, 0)), 5) << "number";
    }
}

}  // namespace
