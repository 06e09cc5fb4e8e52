// Colours out of a gradient: the ten interpolation functions, single
// colours, colour tables and palettes.
#include "WvCommonObj/CGradient.h"

#include <cmath>

namespace {

// A COLORREF carries red in its lowest byte, then green, then blue.
int R(COLORREF c) { return static_cast<int>(c & 0xFF); }
int G(COLORREF c) { return static_cast<int>((c >> 8) & 0xFF); }
int B(COLORREF c) { return static_cast<int>((c >> 16) & 0xFF); }
COLORREF Make(int r, int g, int b)
{
    // The masks stop a channel from spilling into its neighbour, but they wrap instead of
    // saturating: 256 becomes 0.
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

// trunc toward zero; a channel that is not a number (only from damaged
// loaded positions) becomes 0 instead of undefined behaviour.
int Trunc(float v) { return std::fabs(v) < 2.0e9f ? static_cast<int>(v) : 0; }

// Hue is a fraction of a full turn, not degrees.
struct Hsl {
    float h, s, l;
};

// The hexcone model with every channel in 0..1.
Hsl RgbToHsl(COLORREF c)
{
    const float r = static_cast<float>(R(c)) / 255.0f;
    const float g = static_cast<float>(G(c)) / 255.0f;
    const float b = static_cast<float>(B(c)) / 255.0f;
    const float max = std::fmax(r, std::fmax(g, b));
    const float min = std::fmin(r, std::fmin(g, b));
    const float l = (max + min) / 2.0f;
    const float d = max - min;
    // Greys and black have no hue; returning here also avoids dividing by a zero difference below.
    if (l <= 0.0f || d <= 0.0f)
        return {0.0f, 0.0f, l};
    const float s = l <= 0.5f ? d / (max + min) : d / (2.0f - max - min);
    const float rc = (max - r) / d, gc = (max - g) / d, bc = (max - b) / d;
    float h;
    // The exact comparisons are sound because max and min are copies of one of the channels. Hue
    // is counted in sixths of a turn: pure green gives 2 and blue 4, but pure red gives 5 + 1 = 6,
    // a hue of 1 and not 0, which InterpolateHsl folds back.
    if (r == max)
        h = g == min ? 5.0f + bc : 1.0f - gc;
    else if (g == max)
        h = b == min ? 1.0f + rc : 3.0f - bc;
    else
        h = r == min ? 3.0f + gc : 5.0f - rc;
    return {h / 6.0f, s, l};
}

COLORREF HslToRgb(Hsl hsl)
{
    // v is the largest channel and m, below, the smallest; the other one lies between them. For h
    // 0.25, s 1, l 0.5: v = 1, m = 0, h6 = 1.5, so k = 1 and mid2 = 0.5, which gives (127, 255,
    // 0).
    const float v = hsl.l <= 0.5f ? hsl.l * (1.0f + hsl.s) : hsl.l + hsl.s - hsl.l * hsl.s;
    const float h6 = hsl.h * 6.0f;
    // Black, and also the way out for NaN or infinite input before the division by v and the cast
    // of h6.
    if (!(v > 0.0f) || !std::isfinite(h6) || !std::isfinite(v))
        return 0;
    const float m = 2.0f * hsl.l - v;
    const float sv = (v - m) / v;
    // A hue outside [0, 1) gets no sextant and comes out black, so callers must fold it first.
    const int k = h6 >= 0.0f && h6 < 6.0f ? static_cast<int>(h6) : -1;
    const float vsf = v * sv * (h6 - static_cast<float>(k));
    const float mid1 = m + vsf, mid2 = v - vsf;
    float r, g, b;
    switch (k) {
    case 0: r = v; g = mid1; b = m; break;
    case 1: r = mid2; g = v; b = m; break;
    case 2: r = m; g = v; b = mid1; break;
    case 3: r = m; g = mid2; b = v; break;
    case 4: r = mid1; g = m; b = v; break;
    case 5: r = v; g = m; b = mid2; break;
    default: return 0;
    }
    return Make(Trunc(r * 255.0f), Trunc(g * 255.0f), Trunc(b * 255.0f));
}

enum class HueWay { Clockwise, AntiClockwise, Shortest, Longest };

// Mixes hue, saturation and lightness at p between c1 at a and c2 at b. Saturation and lightness
// are mixed linearly; way only chooses which way round the colour circle the hue travels.
COLORREF InterpolateHsl(COLORREF c1, COLORREF c2, float p, float a, float b, HueWay way)
{
    if (a == b)
        return c1;
    Hsl x = RgbToHsl(c1), y = RgbToHsl(c2);
    // Folds both hues into [0, 1), so that red's hue of 1 becomes 0.
    const float h1 = x.h - std::floor(x.h), h2 = y.h - std::floor(y.h);
    // The weights add up to span: at p = a only the first colour counts, at p = b only the second.
    const float w1 = b - p, w2 = p - a, span = b - a;
    Hsl out;
    out.s = (w2 * y.s + w1 * x.s) / span;
    out.l = (w2 * y.l + w1 * x.l) / span;
    float H;
    switch (way) {
    case HueWay::Clockwise:
    case HueWay::AntiClockwise:
        H = (way == HueWay::Clockwise ? h1 > h2 : h1 < h2) ? h2 + 1.0f : h2;
        out.h = (w2 * H + w1 * h1) / span;
        // HslToRgb turns a hue of 1 or more black. Clockwise from 0.8 to 0.2 runs to 1.2, so the
        // midpoint 1.0 must become 0.
        if (out.h >= 1.0f)
            out.h -= 1.0f;
        break;
    case HueWay::Shortest:
    case HueWay::Longest: {
        // d is the upward distance from h1 to h2 in [0, 1); far means the hue has to travel
        // downward instead. Shortest from 0.1 to 0.9 has d = 0.8, so H = -0.1 and the hue drops by
        // 0.2; Longest has H = 0.9 and climbs by 0.8. With equal hues, Longest makes a full turn
        // down.
        const float d = (h2 - h1) - std::floor(h2 - h1);
        const bool far = way == HueWay::Shortest ? d > 0.5f : d < 0.5f;
        const bool direct = far ? h2 < h1 : h1 <= h2;
        H = direct ? h2 : (h2 < h1 ? h2 + 1.0f : h2 - 1.0f);
        out.h = (w2 * H + w1 * h1) / span;
        // floor also lifts negative hues: -0.05 becomes 0.95.
        out.h -= std::floor(out.h);
        break;
    }
    }
    return HslToRgb(out);
}

}  // namespace

// ---- interpolation functions ----

COLORREF CGradient::InterpolateLinear(COLORREF c1, COLORREF c2, float p, float a, float b)
{
    // Besides preventing a division by zero, the early returns give the exact peg colours at both
    // ends, free of rounding.
    if (a == b || p == a)
        return c1;
    if (p == b)
        return c2;
    auto mix = [&](int x1, int x2) { return Trunc((x2 * (p - a) + x1 * (b - p)) / (b - a)); };
    return Make(mix(R(c1), R(c2)), mix(G(c1), G(c2)), mix(B(c1), B(c2)));
}

// The linear mix with the ends exchanged: c2 at a, c1 at b. An empty segment still gives c1.
COLORREF CGradient::InterpolateReverse(COLORREF c1, COLORREF c2, float p, float a, float b)
{
    if (a == b || p == b)
        return c1;
    if (p == a)
        return c2;
    auto mix = [&](int x1, int x2) { return Trunc((x1 * (p - a) + x2 * (b - p)) / (b - a)); };
    return Make(mix(R(c1), R(c2)), mix(G(c1), G(c2)), mix(B(c1), B(c2)));
}

COLORREF CGradient::InterpolateFlatStart(COLORREF c1, COLORREF, float, float, float) { return c1; }

COLORREF CGradient::InterpolateFlatEnd(COLORREF, COLORREF c2, float, float, float) { return c2; }

COLORREF CGradient::InterpolateFlatMid(COLORREF c1, COLORREF c2, float, float, float)
{
    return Make((R(c1) + R(c2)) >> 1, (G(c1) + G(c2)) >> 1, (B(c1) + B(c2)) >> 1);
}

COLORREF CGradient::InterpolateCosine(COLORREF c1, COLORREF c2, float p, float a, float b)
{
    // An empty segment gives the second colour here, whereas the linear and HSL functions give the
    // first.
    if (b - a == 0.0f)
        return c2;
    const float t = (p - a) / (b - a) * 3.1415927f;
    // k rises from 0 to 1 slowly at both ends and fastest in the middle: a quarter of the way
    // along it is about 0.146, so a channel going from 0 to 255 stands at 37 where the linear mix
    // has 63.
    const float k = (1.0f - std::cos(t)) * 0.5f;
    auto mix = [&](int x1, int x2) {
        return Trunc(static_cast<float>(x1) * (1.0f - k) + static_cast<float>(x2) * k);
    };
    return Make(mix(R(c1), R(c2)), mix(G(c1), G(c2)), mix(B(c1), B(c2)));
}

COLORREF CGradient::InterpolateHSLClockwise(COLORREF c1, COLORREF c2, float p, float a, float b)
{
    return InterpolateHsl(c1, c2, p, a, b, HueWay::Clockwise);
}

COLORREF CGradient::InterpolateHSLAntiClockwise(COLORREF c1, COLORREF c2, float p, float a, float b)
{
    return InterpolateHsl(c1, c2, p, a, b, HueWay::AntiClockwise);
}

COLORREF CGradient::InterpolateHSLShortest(COLORREF c1, COLORREF c2, float p, float a, float b)
{
    return InterpolateHsl(c1, c2, p, a, b, HueWay::Shortest);
}

COLORREF CGradient::InterpolateHSLLongest(COLORREF c1, COLORREF c2, float p, float a, float b)
{
    return InterpolateHsl(c1, c2, p, a, b, HueWay::Longest);
}

CGradient::InterpolateProc CGradient::GetInterpolationProc() const
{
    // m_method is the index into this table and is archived as a number, so reordering the entries
    // would change the look of saved gradients.
    static constexpr InterpolateProc kProcs[10] = {
        InterpolateLinear,       InterpolateFlatStart,        InterpolateFlatMid,     InterpolateFlatEnd,
        InterpolateCosine,       InterpolateHSLClockwise,     InterpolateHSLAntiClockwise,
        InterpolateHSLShortest,  InterpolateHSLLongest,       InterpolateReverse,
    };
    return m_method >= 0 && m_method < 10 ? kProcs[m_method] : nullptr;
}

// ---- colours out ----

float CGradient::Quantize(float position) const
{
    if (m_quantization <= 0)
        return position;
    const auto q = static_cast<float>(m_quantization);
    const float scaled = position * q;
    // A position outside what an int holds keeps its value (it is not one
    // of the gradient's 0..1 anyway).
    if (!(std::fabs(scaled) < 2.0e9f))
        return position;
    // Snaps to the middle of one of m_quantization equal steps: with 4 steps, 0.3 scales to 1.2,
    // is cut to 1 and gives 0.25 + 0.125 = 0.375.
    return static_cast<float>(static_cast<int>(scaled)) / q + 0.5f / q;
}

// Finds the segment that holds x and lets f mix its two colours. The start and end colours bound
// the outer segments; the caller supplies the upper end of the first one in firstEnd.
COLORREF CGradient::PegColour(InterpolateProc f, float x, float firstEnd) const
{
    const int n = GetPegCount();
    if (n == 0)
        return f(m_start.colour, m_end.colour, x, 0.0f, 1.0f);
    const CPeg& first = m_pegs[0];
    const CPeg& last = m_pegs[n - 1];
    if (x <= first.position)
        return f(m_start.colour, first.colour, x, 0.0f, firstEnd);
    // Positions past the last peg are sorted out before the search; they run towards the end
    // colour.
    const int i = x > last.position ? -1 : IndexFromPos(x);
    // No segment holds x only when pegs loaded from an archive are out of
    // order: x then belongs past the last peg.
    if (i < 0)
        return f(last.colour, m_end.colour, x, last.position, 1.0f);
    // i + 1 is a valid index, because IndexFromPos only returns pegs that have a successor.
    return f(m_pegs[i].colour, m_pegs[i + 1].colour, x, m_pegs[i].position, m_pegs[i + 1].position);
}

COLORREF CGradient::ColourFromPosition(float position) const
{
    // Written as a negation so that NaN is refused as well; the result is black.
    if (!(position >= 0.0f && position <= 1.0f))
        return 0;
    // The background shows at exactly 0 only, and is tested before quantizing, which would move 0
    // to the middle of the first step.
    if (position == 0.0f && m_useBackground)
        return m_background.colour;
    const InterpolateProc f = GetInterpolationProc();
    if (f == nullptr)
        return 0;
    const float x = Quantize(position);
    const float firstEnd = GetPegCount() > 0 ? m_pegs[0].position + 1.0f : 1.0f;
    return PegColour(f, x, firstEnd);
}

// Fills count entries, sampling at i / count, so the last of 256 stands for 255/256 and not for 1.
// With an unknown method the entries stay untouched.
void CGradient::MakeEntries(RGBTRIPLE* entries, int count) const
{
    const InterpolateProc f = GetInterpolationProc();
    if (f == nullptr)
        return;
    const float firstEnd = GetPegCount() > 0 ? m_pegs[0].position : 1.0f;
    for (int i = 0; i < count; ++i) {
        const float x = Quantize(static_cast<float>(i) / static_cast<float>(count));
        const COLORREF c = PegColour(f, x, firstEnd);
        entries[i].rgbtRed = static_cast<BYTE>(R(c));
        entries[i].rgbtGreen = static_cast<BYTE>(G(c));
        entries[i].rgbtBlue = static_cast<BYTE>(B(c));
    }
    // The background takes entry 0 after the loop, as it would otherwise be overwritten by the
    // computed colour.
    if (m_useBackground && count > 0) {
        entries[0].rgbtRed = static_cast<BYTE>(R(m_background.colour));
        entries[0].rgbtGreen = static_cast<BYTE>(G(m_background.colour));
        entries[0].rgbtBlue = static_cast<BYTE>(B(m_background.colour));
    }
}

void CGradient::MakePalette(CPalette* palette) const
{
    // Frees the palette held so far, so that the object can take the new one created below.
    palette->DeleteObject();
    // Zeroed because MakeEntries writes nothing for an unknown method; the palette is then all
    // black.
    RGBTRIPLE table[256] = {};
    MakeEntries(table, 256);
    PALETTEENTRY entries[256];
    for (int i = 0; i < 256; ++i)
        entries[i] = {table[i].rgbtRed, table[i].rgbtGreen, table[i].rgbtBlue, PC_RESERVED};
    palette->CreatePalette(0x300, entries, 256);
}
