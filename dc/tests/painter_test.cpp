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

// Draws on a small white image and reads single pixels back to pin down which edge pixels lines
// and rectangles cover; fonts are checked by the family found and by the ink they leave, palettes
// by comparing entries. Each painter lives in an inner block, so it has finished with the image
// before the pixels are read.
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
        // Drawn up from (10, 10) to (10, 2), then right towards (15, 2): only the final point is
        // left out, so column 14 is the last one inked.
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

TEST(PainterTest, RectanglesKeepTheirRightAndBottomOut)
{
    QImage image = White(12, 12);
    {
        WvPainter dc(&image);
        dc.SelectBrush(RGB(255, 0, 0));
        // The outline covers columns and rows 2 to 5, since 6 is exclusive. With the null pen, the
        // fill of the second rectangle covers only 7 and 8.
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
    // An array, not a literal, because argv needs writable characters. The application object must
    // exist before the font database is asked.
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

// Byte order of one entry as CopyTo writes it: blue comes first.
struct Quad {
    BYTE rgbBlue, rgbGreen, rgbRed, rgbReserved;
};

TEST(PaletteTest, EntryZeroIsTheFillColourTheRestTheTables)
{
    DWORD colours[256];
    // The channels differ in nearly every entry, so a swap of red and blue would show: entry 128
    // is (128, 127, 64). Entry 0 is (0, 255, 0), unlike the fill colour that must replace it.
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
