/*
 * Draws a colour scale: a gradient bar in the upper part and up to three value labels under it.
 * Draw runs the steps from back to front, and without a gradient it leaves just the background and
 * the bar's outline. Labels are measured and drawn in the same font, because their alignment and
 * spacing depend on the text width.
 */
#include "WvDC/WvDCScale.h"

#include "WvCommonObj/CGradient.h"
#include "WvUtil/WvMath.h"

#include <new>
#include <vector>

namespace {

constexpr COLORREF kWindowText = 0x000000;
// The least room between two labels.
constexpr int kLabelGap = 6;

}  // namespace

// The bar gets half the height left inside the margins. The initialiser reads m_marginY, so that
// member must be declared before m_barHeight.
WvDCScale::WvDCScale(CDC* target, const CRect* rect, BOOL logScale)
    : WvMemDC(target, rect), m_barHeight((GetRect().Height() - 2 * m_marginY) / 2), m_logScale(logScale)
{
}

WvDCScale::~WvDCScale() = default;

void WvDCScale::Draw()
{
    SetBackgroundColor(RGB(255, 255, 255), TRUE);
    DrawGradient();
    DrawPegs();
    const int width = GetRect().Width();
    const CRect bar(m_marginX, m_marginY, width - m_marginX, m_marginY + m_barHeight);
    SelectPen(PS_SOLID, 1, kWindowText);
    // The outline comes last and unfilled, since a filled rectangle would cover the gradient.
    SelectNullBrush();
    Rectangle(bar);
}

// The n entries stretched over the bar as one row of n pixels would be:
// bar column j shows entry j * n / barWidth.
void WvDCScale::DrawGradient()
{
    if (m_gradient == nullptr)
        return;
    const int n = GetRect().right - 10;
    const int barWidth = GetRect().Width() - 2 * m_marginX;
    if (n <= 0 || barWidth <= 0 || m_barHeight <= 0)
        return;
    std::vector<RGBTRIPLE> entries;
    try {
        entries.resize(n);
    } catch (const std::bad_alloc&) {
        return;
    }
    m_gradient->MakeEntries(entries.data(), n);
    for (int j = 0; j < barWidth; ++j) {
        // As j stays below barWidth, the index stays below n: with n = 190 and barWidth = 180,
        // column 90 shows entry 95. The cast keeps the product out of int range limits.
        const RGBTRIPLE& e = entries[static_cast<std::size_t>(j) * n / barWidth];
        FillSolidRect(CRect(m_marginX + j, m_marginY, m_marginX + j + 1, m_marginY + m_barHeight),
                      RGB(e.rgbtRed, e.rgbtGreen, e.rgbtBlue));
    }
}

// Position 0 gives 4 and position 1 gives the width less 6; on a surface 210 wide, 0.5 gives 104.
int WvDCScale::PointFromPos(float position) const
{
    return static_cast<int>(position * (GetRect().Width() - 10)) + 4;
}

// A label starts where it is drawn (left, centred or right of its anchor);
// one that would start inside the text of the label before it is skipped.
void WvDCScale::DrawPegs()
{
    if (m_gradient == nullptr || m_gradient->GetPegCount() == 0)
        return;
    SelectFont("tahoma", 13, FW_BOLD);
    const int count = m_gradient->GetPegCount();
    int limit = 0;
    int previous = -1;
    // The indexes rise, so comparing with the previous one is enough to drop repeats: one peg
    // gives 0, 0, 0 and two give 0, 1, 1.
    for (int index : {0, count / 2, count - 1}) {
        if (index == previous)
            continue;
        previous = index;
        const CPeg peg = m_gradient->GetPeg(index);
        CString text;
        if (m_logScale)
            text.Format("Log %.2f", WvMath::Log2Origin(peg.value));
        else
            text.Format("%.2f", peg.value);
        const CPoint at(PointFromPos(peg.position), m_barHeight + m_marginY + 1);
        const int w = GetTextExtent(text).cx;
        const UINT align = LabelAlign(at.x, w);
        const int left = align == TA_LEFT ? at.x : align == TA_RIGHT ? at.x - w : at.x - w / 2;
        if (left < limit)
            continue;
        DrawPeg(at, peg.colour, index, text);
        // A label starting at 20 and 30 wide sets the limit to 56. A skipped label leaves it
        // unchanged.
        limit = left + w + kLabelGap;
    }
}

UINT WvDCScale::LabelAlign(int x, int textWidth) const
{
    if (x - textWidth / 2 < m_marginX)
        return TA_LEFT;
    if (GetRect().Width() - 2 * m_marginX < x + textWidth)
        return TA_RIGHT;
    return TA_CENTER;
}

void WvDCScale::DrawPeg(CPoint at, COLORREF, int, CString text)
{
    SetBkMode(TRANSPARENT);
    SelectFont("tahoma", 13, FW_BOLD);
    SetTextAlign(LabelAlign(at.x, GetTextExtent(text).cx) | TA_TOP);
    TextOut(at.x, at.y, text);
    SetTextAlign(TA_LEFT | TA_TOP);
}

// Tells apart pegs that crowd together by alternating 0 and 1 along a run whose neighbours are at
// most 10 pixels apart. Pegs at 4, 10, 16 and 60 get 0, 1, 0 and 0, as the wide gap starts a new
// run.
int WvDCScale::GetPegIndent(int index) const
{
    if (m_gradient == nullptr)
        return 0;
    int run = 0;
    for (int i = 1; i <= index && i < m_gradient->GetPegCount(); ++i) {
        const int gap = PointFromPos(m_gradient->GetPeg(i).position) - PointFromPos(m_gradient->GetPeg(i - 1).position);
        run = gap <= 10 ? run + 1 : 0;
    }
    return run % 2;
}
