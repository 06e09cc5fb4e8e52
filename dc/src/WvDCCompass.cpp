/*
 * Draws a compass on a memory surface whose corners keep a key colour, so that a transparent copy
 * shows only the disc. DrawCompass picks one of two shapes, and both start from DrawRose, which
 * draws the discs, letters and cross turned by m_direction. DrawRose also notes which pixels lie
 * outside the outer disc before anything can spill over it. The shape then hands that record to
 * RestoreKey as its last step.
 */
#include "WvDC/WvDCCompass.h"

#include "WvCommonObj/WvUICommonObjUtil.h"

#include <cstdint>
#include <utility>

namespace {

constexpr COLORREF kCompassWhite = 0xFFFFFF;
constexpr COLORREF kNeedleInner = 0xB4B4B4;
constexpr COLORREF kPlainInner = 0x325028;
constexpr COLORREF kCross = 0xB4FFB4;
// A COLORREF holds red in its low byte, so this is pure red.
constexpr COLORREF kNorth = 0x0000FF;
constexpr COLORREF kOthers = 0x000000;

}  // namespace

WvDCCompass::WvDCCompass(CDC* target, const CRect* rect) : WvMemDC(target, rect) {}

WvDCCompass::~WvDCCompass() = default;

int WvDCCompass::DrawCompass() { return m_shape == 1 ? DrawShape2() : DrawShape1(); }

// Degrees run clockwise from the top: 0 lies straight above the centre and 90 to its right. The
// sine and cosine terms are cut to whole pixels before the centre is added.
CPoint WvDCCompass::OnCircle(float degrees, double radius) const
{
    const CPoint c = GetRect().CenterPoint();
    return CPoint(c.x + static_cast<int>(radius * sind(degrees)), c.y - static_cast<int>(radius * cosd(degrees)));
}

std::vector<bool> WvDCCompass::DrawRose(COLORREF inner)
{
    const CRect rect = GetRect();
    const CPoint c = rect.CenterPoint();
    const int w = rect.Width();
    SetBackgroundColor(kCompassKey, TRUE);
    SelectPen(PS_SOLID, 1, kCompassWhite);
    SelectBrush(kCompassWhite);
    Ellipse(rect);
    // Taken while only the white disc is on the key colour; once the letters are drawn, the pixels
    // they cover outside it would no longer be found.
    const std::vector<bool> outside = KeyPixels();

    CRect q(0, 0, w - 30, w - 30);
    q.OffsetRect(15, 15);
    // For a width of 200 the inner disc is 170 wide, so the cross ends at radius 85 and the
    // letters sit at 93, inside the 15 pixel ring.
    const double letterRadius = q.Width() / 2 + 8;
    const double lineRadius = q.Width() / 2;
    SelectBrush(inner);
    Ellipse(q);
    MoveTo(c.x, c.y);
    LineTo(c.x, rect.top);

    SelectFont("Arial", 15, FW_BOLD);
    SetTextAlign(TA_CENTER | TA_TOP);
    SetBkMode(TRANSPARENT);
    static const char* const kLetters[4] = {"N", "E", "S", "W"};
    for (int k = 0; k < 4; ++k) {
        const CPoint at = OnCircle(m_direction + 90.0f * k, letterRadius);
        SetTextColor(k == 0 ? kNorth : kOthers);
        // The text hangs from its top edge, so moving up 7, about half the font height of 15,
        // centres the letter on its point.
        TextOut(at.x, at.y - 7, kLetters[k]);
    }
    SetTextAlign(TA_LEFT | TA_TOP);

    SelectPen(PS_SOLID, 1, kCross);
    // Each pass draws a whole diameter, so two angles cover all four directions.
    for (float a : {0.0f, 90.0f}) {
        const CPoint from = OnCircle(m_direction + a, lineRadius);
        const CPoint to = OnCircle(m_direction + a + 180.0f, lineRadius);
        MoveTo(from.x, from.y);
        LineTo(to.x, to.y);
    }
    return outside;
}

// One flag per pixel, in the row order of the bitmap; RestoreKey walks the rows the same way, so
// the two must stay alike. The result is empty when the surface gives no bits.
std::vector<bool> WvDCCompass::KeyPixels()
{
    const CRect rect = GetRect();
    std::vector<bool> key;
    const auto* bits = static_cast<const uint8_t*>(GetDIBits(rect.Width(), rect.Height(), TRUE));
    if (bits == nullptr)
        return key;
    const int stride = WvMemDCBitmapWidth(rect.Width()) * 3;
    key.resize(static_cast<std::size_t>(rect.Width()) * rect.Height());
    for (int y = 0; y < rect.Height(); ++y)
        for (int x = 0; x < rect.Width(); ++x) {
            // Bytes lie in blue, green, red order, and rows are stride bytes apart, which can be
            // more than width * 3.
            const uint8_t* p = bits + y * stride + x * 3;
            key[static_cast<std::size_t>(y) * rect.Width() + x] = RGB(p[2], p[1], p[0]) == kCompassKey;
        }
    FreeDIBits();
    return key;
}

// Letters near the diagonals reach past the outer disc; the key colour is
// put back there so a transparent copy still shows only the disc.
void WvDCCompass::RestoreKey(const std::vector<bool>& key)
{
    const CRect rect = GetRect();
    auto* bits = static_cast<uint8_t*>(GetDIBits(rect.Width(), rect.Height(), TRUE));
    // An empty key has no flags to index, so the surface is left as it is.
    if (bits == nullptr || key.empty())
        return FreeDIBits();
    const int stride = WvMemDCBitmapWidth(rect.Width()) * 3;
    for (int y = 0; y < rect.Height(); ++y)
        for (int x = 0; x < rect.Width(); ++x)
            if (key[static_cast<std::size_t>(y) * rect.Width() + x]) {
                uint8_t* p = bits + y * stride + x * 3;
                p[0] = GetBValue(kCompassKey);
                p[1] = GetGValue(kCompassKey);
                p[2] = GetRValue(kCompassKey);
            }
    // The changed bytes go back to the surface before their buffer is released.
    UpdateDC();
    FreeDIBits();
}

int WvDCCompass::DrawShape1()
{
    RestoreKey(DrawRose(kPlainInner));
    return 1;
}

int WvDCCompass::DrawShape2()
{
    const std::vector<bool> key = DrawRose(kNeedleInner);
    const int w = GetRect().Width();
    // The same radius as DrawRose's cross, so the needle's tips end at the edge of the inner disc.
    const double lineRadius = (w - 30) / 2;
    const CPoint north = OnCircle(m_direction, lineRadius);
    const CPoint east = OnCircle(m_direction + 90.0f, 5);
    const CPoint west = OnCircle(m_direction + 270.0f, 5);
    const CPoint south = OnCircle(m_direction + 180.0f, lineRadius);
    // The halves share the west and east points, 5 pixels either side of the centre, and so meet
    // along the needle's waist.
    const CPoint northHalf[3] = {north, west, east};
    const CPoint southHalf[3] = {west, east, south};
    // Each pair holds a pointer to its array rather than a copy, so both arrays must outlive the
    // loop.
    for (const auto& [half, colour] : {std::pair{northHalf, kNorth}, std::pair{southHalf, kOthers}}) {
        SelectPen(PS_SOLID, 1, colour);
        SelectBrush(colour);
        Polygon(half, 3);
    }
    RestoreKey(key);
    return 1;
}
