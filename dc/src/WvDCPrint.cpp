/*
 * Lays out one page: the scaled image on top, the colour bar and the ruler below it at their own
 * size, then the captions. SetData only keeps pointers, so it must come before DoPrint, and the
 * parts have to stay alive until the page is drawn.
 */
#include "WvDC/WvDCPrint.h"

#include "WvDC/WvDCMain.h"

#include "WvCommonObj/WvUIPrinterOption.h"

#include <algorithm>

namespace {

constexpr COLORREF kRulerFrame = RGB(0, 0, 255);

}  // namespace

WvDCPrint::WvDCPrint(CDC* target, const CRect* page) : WvMemDC(target, page) {}

WvDCPrint::~WvDCPrint() = default;

// The compass is not placed on the page.
void WvDCPrint::SetData(WvDCMain* image, WvMemDC*, WvMemDC* colourBar, WvMemDC* ruler, int rulerWidth,
                        WvUIPrinterOption* options)
{
    m_image = image;
    m_colourBar = colourBar;
    m_ruler = ruler;
    m_rulerWidth = rulerWidth;
    m_options = options;
}

// A missing part adds no height. A 400 by 300 image at scale 0.5 gives h = 150 and a bar at 156; a
// bar 60 high puts the ruler at 216, and a ruler 40 high puts the captions at 260.
void WvDCPrint::DoPrint(double scale)
{
    int h = 0;
    if (m_image != nullptr) {
        const CRect r = m_image->GetRect();
        const int w = static_cast<int>(r.Width() * scale);
        h = static_cast<int>(scale * r.Height());
        DrawImage(w, h);
    }
    int below = 0;
    auto copy = [this](WvMemDC* part, int y) {
        const CRect r = part->GetRect();
        StretchBltCustom(5, y, r.Width(), r.Height(), part, r.left, r.top, r.Width(), r.Height(), SRCCOPY, 100.0f,
                         FALSE);
        return r.Height();
    };
    if (m_colourBar != nullptr)
        below += copy(m_colourBar, h + 6);
    if (m_ruler != nullptr) {
        const int y = h + 6 + below;
        const int height = copy(m_ruler, y);
        below += height;
        // The current pen is kept so that the frame's pen does not stay selected for later
        // drawing.
        const CPen previous{GetPenStyle(), GetPenWidth(), GetPenColor()};
        SelectPen(PS_SOLID, 1, kRulerFrame);
        Frame(CRect(5, y, 5 + m_rulerWidth, y + height));
        SelectPen(previous.style, previous.width, previous.colour);
    }
    DrawCaptions(h + below + 10);
}

// The nearest-pixel copy of the image. A printer has no bitmap to copy
// into, so there the copy is made on a surface of its own and printed whole.
void WvDCPrint::DrawImage(int width, int height)
{
    const CRect r = m_image->GetRect();
    if (!IsPrinting()) {
        StretchBltCustom(0, 0, width, height, m_image, 0, 0, r.Width(), r.Height(), SRCCOPY, 1.0f, FALSE);
        return;
    }
    const CRect area(0, 0, width, height);
    // With no target this surface is a bitmap even while printing. If scaling onto it fails, no
    // image is printed.
    WvMemDC scaled(nullptr, &area);
    if (scaled.StretchBltCustom(0, 0, width, height, m_image, 0, 0, r.Width(), r.Height(), SRCCOPY, 1.0f, FALSE))
        StretchBltCustom(0, 0, width, height, &scaled, 0, 0, width, height, SRCCOPY, 100.0f, FALSE);
}

// The first pass draws the names and measures the widest, which the second needs to place its
// column: a width of 80 puts colons at 90 and values at 95. Both passes must skip the same items
// to keep the rows together.
void WvDCPrint::DrawCaptions(int top)
{
    if (m_options == nullptr)
        return;
    SelectFont("Arial", 16, FW_NORMAL);
    const int count = m_options->GetPrintItemCount();
    int y = top, widest = 0;
    for (int i = 0; i < count; ++i) {
        if (!m_options->IsPrint(i))
            continue;
        const CString name = m_options->GetPrintItemName(i);
        TextOut(5, y, name);
        const CSize size = GetTextExtent(name);
        y += size.cy;
        widest = std::max(widest, static_cast<int>(size.cx));
    }
    const int x = widest + 10;
    y = top;
    for (int i = 0; i < count; ++i) {
        if (!m_options->IsPrint(i))
            continue;
        // The tab is part of the text drawn.
        const CString value = CString("\t") + m_options->GetPrintItemValue(i);
        TextOut(x, y, ":");
        TextOut(x + 5, y, value);
        y += GetTextExtent(value).cy;
    }
    SelectFont(nullptr, 0);
}
