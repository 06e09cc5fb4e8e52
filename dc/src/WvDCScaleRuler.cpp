/*
 * Draws an L-shaped ruler with ticks and kilometre labels along its left and bottom edges. SetData
 * turns pixel lengths into ground lengths and must run before DrawRuler, which clears the surface
 * and then draws the outline, the X axis and the Y axis. Ticks and labels of an axis both take
 * their values from TickValues, so they fall on the same places.
 */
#include "WvDC/WvDCScaleRuler.h"

#include <cmath>

WvDCScaleRuler::WvDCScaleRuler(CDC* target, const CRect* rect) : WvMemDC(target, rect) {}

WvDCScaleRuler::~WvDCScaleRuler() = default;

// 200 pixels at 500 per pixel make a length of 100000, which the labels show as 100 km because
// they divide by 1000. The rectangle is in pixels, the range in ground units.
void WvDCScaleRuler::SetData(int left, int top, int lengthXPixels, int lengthYPixels, float tickX, float tickY,
                             float sizePerPixelX, float sizePerPixelY, int fontHeight)
{
    m_sizeX = sizePerPixelX;
    m_sizeY = sizePerPixelY;
    m_lengthX = lengthXPixels * sizePerPixelX;
    m_lengthY = lengthYPixels * sizePerPixelY;
    m_tickX = tickX;
    m_tickY = tickY;
    m_ruler = CRect(0, 0, lengthXPixels, lengthYPixels);
    m_ruler.OffsetRect(left, top);
    m_range.SetRect(0, 0, m_lengthX, m_lengthY, FALSE);
    m_fontHeight = fontHeight;
}

// Returns 0, tick, 2 * tick and so on, ending with the first value at or past the length: length
// 100 and tick 30 give 0, 30, 60, 90, 120. A length of 0 gives the single tick 0, and an invalid
// length or no pixels gives none.
std::vector<float> WvDCScaleRuler::TickValues(float length, float tick, int lengthPixels)
{
    std::vector<float> ticks;
    if (!std::isfinite(length) || length < 0.0f || lengthPixels <= 0)
        return ticks;
    // A tick count passed for a spacing, or an unset one, would tick every
    // few metres or never reach the end.
    const float finest = length / static_cast<float>(lengthPixels);
    // Raising the spacing to one pixel's worth bounds the number of ticks by the pixel length; the
    // fallback of 1 covers a zero length.
    if (!std::isfinite(tick) || tick < finest || tick <= 0.0f)
        tick = finest > 0.0f ? finest : 1.0f;
    for (int k = 0;; ++k) {
        // Multiplying afresh keeps rounding errors from adding up along the axis.
        const float x = static_cast<float>(k) * tick;
        ticks.push_back(x);
        if (x >= length)
            break;
    }
    return ticks;
}

int WvDCScaleRuler::DrawRuler()
{
    // The background is the inverse of the bits both colours share: black text and lines give
    // white, white ones give black.
    SetBackgroundColor((m_fontColour & m_lineColour) ^ 0xFFFFFF, m_boundary);
    DrawBoundary();
    DrawXTick();
    DrawXLabel();
    DrawYTick();
    DrawYLabel();
    return 1;
}

void WvDCScaleRuler::SelectRulerPen() { SelectGeometricPen(PS_SOLID, 2, m_lineColour); }

void WvDCScaleRuler::SelectLabelFont()
{
    SelectFont("tahoma", m_fontHeight, FW_LIGHT);
    SetTextColor(m_fontColour);
    SetBkMode(TRANSPARENT);
}

void WvDCScaleRuler::DrawBoundary()
{
    SelectRulerPen();
    MoveTo(m_ruler.left, m_ruler.top);
    LineTo(m_ruler.left, m_ruler.bottom);
    LineTo(m_ruler.right, m_ruler.bottom);
}

void WvDCScaleRuler::DrawXTick()
{
    SelectRulerPen();
    const std::vector<float> ticks = TickValues(m_lengthX, m_tickX, m_ruler.Width());
    for (float x : ticks) {
        const CPoint p = At(x, 0);
        MoveTo(p.x, p.y);
        LineTo(p.x, p.y - 4);
    }
    if (ticks.empty())
        return;
    const CPoint last = At(ticks.back(), 0);
    // The last tick is drawn again at twice the length to mark the end of the axis.
    MoveTo(last.x, last.y);
    LineTo(last.x, last.y - 8);
}

void WvDCScaleRuler::DrawXLabel()
{
    SelectLabelFont();
    const CString unit = "[Km]";
    TextOut(m_ruler.right - GetTextExtent(unit).cx / 2, m_ruler.bottom + 1, unit);
    const std::vector<float> ticks = TickValues(m_lengthX, m_tickX, m_ruler.Width());
    for (std::size_t k = 0; k < ticks.size(); k += 2) {
        const CPoint p = At(ticks[k], 0);
        // The unit is centred on the right end, so a number there would be written over it.
        if (p.x >= m_ruler.right)
            continue;
        CString label;
        label.Format("%d", static_cast<int>(ticks[k]) / 1000);
        TextOut(p.x - GetTextExtent(label).cx / 2, m_ruler.bottom + 1, label);
    }
}

void WvDCScaleRuler::DrawYTick()
{
    // Right alignment set here stays in force until DrawYLabel resets it, so the X labels, which
    // count on left alignment, have to be drawn before this.
    SetTextAlign(TA_RIGHT | TA_TOP);
    SelectRulerPen();
    const std::vector<float> ticks = TickValues(m_lengthY, m_tickY, m_ruler.Height());
    for (float y : ticks) {
        const CPoint p = At(0, y);
        MoveTo(p.x, p.y);
        LineTo(p.x + 4, p.y);
    }
    if (ticks.empty())
        return;
    const CPoint last = At(0, ticks.back());
    MoveTo(last.x, last.y);
    LineTo(last.x + 8, last.y);
}

void WvDCScaleRuler::DrawYLabel()
{
    SelectLabelFont();
    SetTextAlign(TA_RIGHT | TA_TOP);
    const CString unit = "[Km]";
    const int height = GetTextExtent(unit).cy;
    TextOut(m_ruler.left - 2, m_ruler.top - height / 2, unit);
    const std::vector<float> ticks = TickValues(m_lengthY, m_tickY, m_ruler.Height());
    for (std::size_t k = 0; k < ticks.size(); k += 2) {
        const CPoint p = At(0, ticks[k]);
        // Leaves out numbers within one text height of the top, where the unit stands.
        if (p.y <= m_ruler.top + height)
            continue;
        CString label;
        label.Format("%d", static_cast<int>(ticks[k]) / 1000);
        TextOut(p.x - 2, p.y - height / 2, label);
    }
    SetTextAlign(TA_LEFT | TA_TOP);
}
