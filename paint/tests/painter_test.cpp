// The painter's rules at their pixels, font substitutes and the palette.
#include "WvDCPaint/WvFontMap.h"
#include "WvDCPaint/WvPainter.h"
#include "WvDCPaint/WvPalette.h"

#include <WvParm/WvParmColorTable.h>

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>

namespace {

QImage White(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

bool Black(const QImage& image, int x, int y) { return (image.pixel(x, y) & 0xFFFFFF) == 0; }

TEST(PainterTest, OnePixelLinesLeaveOutTheirLastPoint)
{
    QImage image = White(20, 12);
    {
        WvPainter dc(&image);
        dc.MoveTo(1, 1);
        dc.LineTo(7, 4);
        const CPoint corner[3] = {{10, 10}, {10, 2}, {15, 2}};
        dc.Polyline(corner, 3);
    }
    EXPECT_TRUE(Black(image, 1, 1));
    EXPECT_FALSE(Black(image, 7, 4)) << "the end of a line";
    EXPECT_TRUE(Black(image, 10, 10));
    EXPECT_TRUE(Black(image, 10, 2)) << "a corner is the next segment's start";
    EXPECT_TRUE(Black(image, 14, 2));
    EXPECT_FALSE(Black(image, 15, 2));
}

// Every pixel of a thin line, whatever path draws it: the image formats
// whose bits the painter writes itself, a moved window origin, a clip
// rectangle, and the painters left to Qt (clip region of two rectangles).
TEST(PainterTest, ThinLinePixelsOnEveryTargetAndClip)
{
    enum Clip { kNone, kRect, kTwoRects };
    const struct {
        const char* what;
        QImage::Format format;
        CPoint origin;
        Clip clip;
    } cases[] = {
        {"24-bit BGR", QImage::Format_BGR888, {0, 0}, kNone},
        {"24-bit RGB", QImage::Format_RGB888, {0, 0}, kNone},
        {"32-bit", QImage::Format_RGB32, {0, 0}, kNone},
        {"32-bit alpha", QImage::Format_ARGB32_Premultiplied, {0, 0}, kNone},
        {"window origin", QImage::Format_BGR888, {-3, 2}, kNone},
        {"clip rectangle", QImage::Format_BGR888, {-3, 2}, kRect},
        {"clip of two rectangles", QImage::Format_BGR888, {0, 0}, kTwoRects},
        {"indexed, left to Qt", QImage::Format_Grayscale8, {0, 0}, kNone},
    };
    const QColor orange(250, 120, 10);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QImage image(24, 16, c.format);
        image.fill(Qt::white);
        {
            WvPainter dc(&image);
            dc.SetWindowOrg(c.origin.x, c.origin.y);
            if (c.clip == kRect)
                dc.GetPainter()->setClipRect(QRect(c.origin.x, c.origin.y, 12, 16));
            if (c.clip == kTwoRects)
                dc.GetPainter()->setClipRegion(QRegion(0, 0, 12, 16) + QRegion(0, 0, 24, 4));
            dc.SelectPen(PS_SOLID, 1, RGB(250, 120, 10));
            // Device (1, 1) to (21, 11): 2 down for every 1 across; then up the right.
            const CPoint line[3] = {CPoint(1, 1) + c.origin, CPoint(21, 11) + c.origin, CPoint(21, 5) + c.origin};
            dc.Polyline(line, 3);
        }
        // Qt writes the grey of the colour into a grey image.
        const bool exact = c.format != QImage::Format_Grayscale8;
        auto drawn = [&](int x, int y) {
            return exact ? image.pixelColor(x, y) == orange : image.pixelColor(x, y) != QColor(Qt::white);
        };
        // Bresenham from (1, 1) to (21, 11): y = 1 + x / 2; then up the right
        // edge from (21, 11), the polyline's last point (21, 5) left out.
        for (int x = 1; x < 21; ++x) {
            const int y = 1 + x / 2;
            const bool clipped = c.clip != kNone && x >= 12 && !(c.clip == kTwoRects && y < 4);
            EXPECT_EQ(drawn(x, y), !clipped) << x << "," << y;
            EXPECT_EQ(image.pixelColor(x, y + 1), QColor(Qt::white)) << x << "," << y + 1;
        }
        for (int y = 6; y <= 11; ++y)
            EXPECT_EQ(drawn(21, y), c.clip == kNone) << "right edge " << y;
        EXPECT_EQ(image.pixelColor(21, 5), QColor(Qt::white)) << "the last point";
    }
}

TEST(PainterTest, RectanglesKeepTheirRightAndBottomOut)
{
    QImage image = White(12, 12);
    {
        WvPainter dc(&image);
        dc.SelectBrush(RGB(255, 0, 0));
        dc.Rectangle(CRect(2, 2, 6, 6));
        dc.SelectPen(PS_NULL, 1, 0);
        dc.Rectangle(CRect(7, 7, 10, 10));
    }
    EXPECT_TRUE(Black(image, 2, 2));
    EXPECT_TRUE(Black(image, 5, 5));
    EXPECT_EQ(image.pixel(6, 6) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(image.pixel(3, 3) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(image.pixel(8, 8) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(image.pixel(9, 9) & 0xFFFFFF, 0xFFFFFFu) << "the null pen's fill stops at right - 1";
}

TEST(PainterTest, FaceNamesFindInstalledFontsAndMissingOnesStillDraw)
{
    int argc = 1;
    char name[] = "painter_test";
    char* argv[] = {name};
    QGuiApplication app(argc, argv);
    const QStringList installed = QFontDatabase::families();
    for (const char* face : {"tahoma", "Arial", "MS Shell Dlg"}) {
        const QString family = WvFontFamily(face);
        EXPECT_TRUE(installed.contains(family)) << face << " -> " << family.toStdString();
    }
    EXPECT_EQ(WvFontFamily("Arial"), "Liberation Sans") << "the metric-compatible substitute";
    for (const char* face : {"tahoma", "No Such Face At All"}) {
        QImage image = White(80, 30);
        {
            WvPainter dc(&image);
            dc.SelectFont(face, -14);
            dc.SetBkMode(TRANSPARENT);
            dc.TextOut(2, 2, "Wq8");
        }
        int ink = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 80; ++x)
                ink += Black(image, x, y);
        EXPECT_GT(ink, 20) << face;
    }
}

// Text comes in exact pixels of its colour whatever the platform's font
// rendering, placed by the text alignment.
TEST(PainterTest, TextIsExactPixelsAlignedByTheTextAlignment)
{
    int argc = 1;
    char name[] = "painter_test";
    char* argv[] = {name};
    QGuiApplication app(argc, argv);
    struct Case {
        UINT align;
        int left, right;  // where the ink must lie around x = 60
    };
    for (const Case& c : {Case{TA_LEFT, 60, 120}, Case{TA_CENTER, 30, 90}, Case{TA_RIGHT, 0, 60}}) {
        for (int weight : {300, FW_NORMAL, FW_BOLD}) {
            QImage image = White(120, 60);
            {
                WvPainter dc(&image);
                dc.SelectFont("tahoma", 13, weight);
                dc.SetBkMode(TRANSPARENT);
                dc.SetTextColor(RGB(200, 0, 0));
                dc.SetTextAlign(c.align);
                dc.TextOut(60, 2, "Wq81");
                dc.DrawText("Wq81", CRect(0, 30, 120, 60), DT_CENTER | DT_SINGLELINE);
            }
            int ink = 0, stray = 0, outside = 0;
            for (int y = 0; y < 60; ++y)
                for (int x = 0; x < 120; ++x) {
                    const QRgb p = image.pixel(x, y) & 0xFFFFFF;
                    if (p == 0xC80000) {
                        ++ink;
                        outside += y < 30 && (x < c.left || x >= c.right);
                    } else {
                        stray += p != 0xFFFFFF;
                    }
                }
            EXPECT_EQ(stray, 0) << "blended pixels, weight " << weight;
            EXPECT_GT(ink, 40) << weight;
            EXPECT_EQ(outside, 0) << "alignment " << c.align;
        }
    }
}

// Light weights keep every glyph: a chart label "102.33" in a thin weight
// shows its period (an extra-light face, drawn without blending, left none).
TEST(PainterTest, LightWeightsKeepThePeriod)
{
    int argc = 1;
    char name[] = "painter_test";
    char* argv[] = {name};
    QGuiApplication app(argc, argv);
    auto ink = [](const char* text, int height, int weight) {
        QImage image = White(120, 40);
        {
            WvPainter dc(&image);
            dc.SelectFont("tahoma", height, weight);
            dc.SetBkMode(TRANSPARENT);
            dc.TextOut(4, 4, text);
        }
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += Black(image, x, y);
        return count;
    };
    for (int height : {11, 13, 15})
        for (int weight : {FW_THIN, 200, FW_LIGHT, FW_NORMAL}) {
            EXPECT_GT(ink(".", height, weight), 0) << height << " px, weight " << weight;
            EXPECT_GT(ink("102.33", height, weight), ink("10233", height, weight))
                << height << " px, weight " << weight;
        }
}

// A geometric pen's square caps cover a line's last point and reach half
// the width beyond it; a filled Bezier path covers its inside.
TEST(PainterTest, GeometricPensAndBezierPaths)
{
    QImage image = White(40, 40);
    {
        WvPainter dc(&image);
        dc.SelectGeometricPen(PS_SOLID, 1, RGB(0, 0, 0));
        dc.MoveTo(2, 2);
        dc.LineTo(10, 2);
        dc.SelectBrush(RGB(0, 0, 0));
        // A square as straight Bezier pieces.
        const CPoint square[13] = {{20, 20}, {20, 20}, {30, 20}, {30, 20}, {30, 20}, {30, 30}, {30, 30},
                                   {30, 30}, {20, 30}, {20, 30}, {20, 30}, {20, 20}, {20, 20}};
        dc.PolyBezierPath(square, 13, true);
    }
    EXPECT_TRUE(Black(image, 10, 2)) << "the last point";
    EXPECT_FALSE(Black(image, 12, 2));
    EXPECT_TRUE(Black(image, 25, 25));
    EXPECT_FALSE(Black(image, 35, 25));
}

// A solid geometric pen one pixel wide: on an image the painter writes the
// pixels itself, the thin line with its last point; left to Qt (a clip of
// two rectangles) Qt's square-capped stroke. Both cover the same pixels.
TEST(PainterTest, OnePixelGeometricLinesKeepTheirLastPointWhoeverDrawsThem)
{
    const CPoint line[4] = {{1, 1}, {21, 11}, {21, 3}, {4, 12}};
    auto draw = [&](QImage::Format format, bool toQt) {
        QImage image(26, 16, format);
        image.fill(Qt::white);
        WvPainter dc(&image);
        if (toQt)
            dc.GetPainter()->setClipRegion(QRegion(0, 0, 26, 8) + QRegion(0, 8, 26, 8));
        dc.SelectGeometricPen(PS_SOLID, 1, RGB(250, 120, 10));
        dc.Polyline(line, 4);
        dc.GetPainter()->end();
        return image.convertToFormat(QImage::Format_RGB32);
    };
    const QImage byQt = draw(QImage::Format_RGB32, true);
    for (const QImage::Format format : {QImage::Format_BGR888, QImage::Format_RGB32}) {
        const QImage direct = draw(format, false);
        int differ = 0, drawn = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 26; ++x) {
                drawn += direct.pixel(x, y) != qRgb(255, 255, 255);
                if (direct.pixel(x, y) != byQt.pixel(x, y))
                    ADD_FAILURE() << "format " << format << " pixel " << x << "," << y << (++differ, "");
            }
        EXPECT_EQ(direct.pixel(4, 12), qRgb(250, 120, 10)) << "the last point";
        EXPECT_GT(drawn, 40);
    }
}

struct Quad {
    BYTE rgbBlue, rgbGreen, rgbRed, rgbReserved;
};

TEST(PaletteTest, EntryZeroIsTheFillColourTheRestTheTables)
{
    DWORD colours[256];
    for (DWORD i = 0; i < 256; ++i)
        colours[i] = RGB(i, 255 - i, i / 2);
    const WvParmColorTable table("t", 0, 0, 0.0f, 1.0f, -999.0f, RGB(9, 8, 7), colours);
    const WvPalette palette = WvPalette::Of(table);
    Quad quads[256];
    palette.CopyTo(quads);
    EXPECT_EQ(palette[0], RGB(9, 8, 7));
    EXPECT_EQ(quads[0].rgbRed, 9);
    EXPECT_EQ(quads[0].rgbBlue, 7);
    for (int i : {1, 128, 255}) {
        EXPECT_EQ(palette[i], colours[i]);
        EXPECT_EQ(quads[i].rgbRed, i);
        EXPECT_EQ(quads[i].rgbGreen, 255 - i);
        EXPECT_EQ(quads[i].rgbBlue, i / 2);
        EXPECT_EQ(palette.ToQt()[i], qRgb(i, 255 - i, i / 2));
    }
}

}  // namespace
