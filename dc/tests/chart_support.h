// Probes shared by the chart and printed-page tests: pixels as COLORREF and
// text compared with the same text drawn alone by the painter, so a label
// is checked for its place and its content without relying on the metrics
// of the installed fonts.
#pragma once

#include "WvDCPaint/WvPainter.h"

#include "platform/geometry.h"

#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <string>

namespace charttest {

// The series colours the chart tests draw with.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

inline COLORREF Pixel(const QImage& image, int x, int y)
{
    const QColor c = image.pixelColor(x, y);
    return RGB(c.red(), c.green(), c.blue());
}

inline int Count(const QImage& image, const CRect& area, COLORREF colour)
{
    int n = 0;
    for (int y = std::max(0, area.top); y < std::min(image.height(), area.bottom); ++y)
        for (int x = std::max(0, area.left); x < std::min(image.width(), area.right); ++x)
            n += Pixel(image, x, y) == colour;
    return n;
}

struct Font {
    const char* face;
    int height;
    int weight;
    int escapement = 0;
};

// The text alone, drawn where it is expected, on a white picture of the
// chart's size.
inline QImage Alone(QSize size, const Font& font, UINT align, int x, int y, const CString& text)
{
    QImage image(size, QImage::Format_RGB888);
    image.fill(Qt::white);
    WvPainter painter(&image);
    painter.SelectFont(font.face, font.height, font.weight, false, font.escapement);
    painter.SetBkMode(TRANSPARENT);
    painter.SetTextAlign(align);
    painter.TextOut(x, y, text);
    return image;
}

// Inside the box of the text drawn alone, the chart's pixels of the text
// colour are exactly the text's; other ink may lie in ignore (a tick).
inline void ExpectText(const QImage& chart, const Font& font, UINT align, int x, int y, const CString& text,
                       const CRect& ignore = CRect(), COLORREF colour = RGB(0, 0, 0))
{
    const QImage alone = Alone(chart.size(), font, align, x, y, text);
    CRect box(chart.width(), chart.height(), -1, -1);
    for (int r = 0; r < alone.height(); ++r)
        for (int c = 0; c < alone.width(); ++c)
            if (Pixel(alone, c, r) != RGB(255, 255, 255)) {
                box.left = std::min(box.left, static_cast<LONG>(c));
                box.top = std::min(box.top, static_cast<LONG>(r));
                box.right = std::max(box.right, static_cast<LONG>(c + 1));
                box.bottom = std::max(box.bottom, static_cast<LONG>(r + 1));
            }
    ASSERT_LT(box.left, box.right) << "\"" << text.GetString() << "\" draws no pixel at (" << x << ", " << y << ")";
    int missing = 0, extra = 0;
    for (int r = box.top; r < box.bottom; ++r)
        for (int c = box.left; c < box.right; ++c) {
            const bool want = Pixel(alone, c, r) != RGB(255, 255, 255);
            const bool got = Pixel(chart, c, r) == colour && (want || !ignore.PtInRect(CPoint(c, r)));
            missing += want && !got;
            extra += got && !want;
        }
    EXPECT_EQ(missing, 0) << "\"" << text.GetString() << "\" at (" << x << ", " << y << ")";
    EXPECT_EQ(extra, 0) << "\"" << text.GetString() << "\" at (" << x << ", " << y << ")";
}

// The extent of a text in a font, measured by the painter alone.
inline CSize Extent(const Font* font, const CString& text)
{
    WvPainter painter;
    if (font)
        painter.SelectFont(font->face, font->height, font->weight, false, font->escapement);
    else
        painter.SelectFont(nullptr, 0);
    return painter.GetTextExtent(text);
}

inline CString Fmt(const char* format, double v)
{
    CString text;
    text.Format(format, v);
    return text;
}

}  // namespace charttest
