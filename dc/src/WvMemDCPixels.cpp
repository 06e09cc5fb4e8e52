// The pixel work on the private copy of the bits: one pass over rows, on
// every core, each band written back to the bitmap while it is in cache.
#include "WvDC/WvMemDC.h"

#include "Rows.h"

#include "WvDCPaint/WvQtBridge.h"

#include <algorithm>
#include <cstring>
#include <vector>

using wvdc::Div255;

namespace {

// Ties a Win32 raster operation code to the Qt composition mode that does the same job, so the
// painter can take either.
struct RasterOp {
    DWORD rop;
    QPainter::CompositionMode mode;
};

const RasterOp kRasterOps[] = {
    {SRCCOPY, QPainter::CompositionMode_Source},
    {SRCAND, QPainter::RasterOp_SourceAndDestination},
    {SRCPAINT, QPainter::RasterOp_SourceOrDestination},
    {SRCINVERT, QPainter::RasterOp_SourceXorDestination},
};

// A linear search of the table; a code that is not listed falls back to a plain copy instead of
// failing.
QPainter::CompositionMode ModeOf(DWORD rop)
{
    for (const RasterOp& r : kRasterOps)
        if (r.rop == rop)
            return r.mode;
    return QPainter::CompositionMode_Source;
}

// d = (s * w + d * (255 - w)) / 255 per byte, exact.
void BlendBytes(uint8_t* __restrict d, const uint8_t* __restrict s, const uint8_t* __restrict w, std::size_t n)
{
    // The restrict qualifiers promise that the three ranges do not overlap, so a source lying
    // inside the destination buffer is not allowed here.
    for (std::size_t k = 0; k < n; ++k) {
        const uint16_t a = w[k];
        // The two weights add up to 255, so the sum is at most 255 * 255 = 65025 and fits 16 bits.
        const uint16_t v = static_cast<uint16_t>(s[k] * a + d[k] * (255 - a));
        // Divides by 255 with shifts, rounding down. For s = 200, d = 100, w = 128, v is 38300 and
        // (38300 + 1 + 149) >> 8 = 150. Weight 0 gives back d unchanged, which the colour key in
        // BitMaskTrans depends on.
        d[k] = static_cast<uint8_t>((v + 1 + (v >> 8)) >> 8);
    }
}

}  // namespace

// Both blends go through one byte kernel with a weight per byte: the
// pixel's weight repeated over its three bytes, 0 where a pixel stays.
// Every term fits 16 bits, so the loop runs on vector lanes.
void WvMemDC::BlendRows(const uint8_t* source, WeightRow weightRow)
{
    // Rows are taken as width * 3 bytes without padding, in the source as in the buffer, so the
    // source must have the buffer's width, height and row order.
    const std::size_t stride = static_cast<std::size_t>(m_bufferWidth) * 3;
    EditBitmaps([&] {
        // Fetched once before the bands start: the non-const bits() of a QImage may detach its
        // data, which must not happen on several threads.
        uint8_t* surface = m_surface.bits();
        wvdc::ForEachRowBand(m_bufferHeight, [&](int first, int last) {
            // One row of weights per band, so bands running at the same time share no scratch
            // memory.
            std::vector<uint8_t> weights(stride);
            for (int r = first; r < last; ++r) {
                const std::size_t base = r * stride;
                // The callback must fill all stride bytes, because the vector still holds the
                // weights of the row before.
                weightRow(base, weights.data());
                BlendBytes(m_buffer.data() + base, source + base, weights.data(), stride);
            }
            WriteBackRows(surface, first, last);
        });
    });
}

// The weights have the layout of the picture, three bytes per pixel, and the first byte of each
// pixel counts for all three. Weight 255 takes the new pixel, 0 keeps the old one. Neither pointer
// carries a size, so both blocks must cover the whole buffer.
void WvMemDC::BitTrans(void* rgb, void* alpha)
{
    if (!HasBuffer() || rgb == nullptr || alpha == nullptr)
        return;
    const auto* weight = static_cast<const uint8_t*>(alpha);
    const std::size_t stride = static_cast<std::size_t>(m_bufferWidth) * 3;
    BlendRows(static_cast<const uint8_t*>(rgb), [weight, stride](std::size_t base, uint8_t* w) {
        for (std::size_t p = 0; p < stride; p += 3)
            w[p] = w[p + 1] = w[p + 2] = weight[base + p];
    });
}

// Blends straight into the selected image, not through the private buffer. The weight picture is
// read at the same logical position as the source, and the request is clipped to what all three
// pictures cover.
void WvMemDC::BlendDCWeighted(int x, int y, int width, int height, WvMemDC* source, WvMemDC* weight, int sourceX,
                              int sourceY)
{
    if (source == nullptr || weight == nullptr || GetSelectedImage().isNull())
        return;
    const QImage& from = source->GetSelectedImage();
    const QImage& weights = weight->GetSelectedImage();
    if (from.isNull() || weights.isNull())
        return;
    QImage& to = Selected();
    const int dx = x - GetWindowOrg().x, dy = y - GetWindowOrg().y;
    const int sx = sourceX - source->GetWindowOrg().x, sy = sourceY - source->GetWindowOrg().y;
    const int wx = sourceX - weight->GetWindowOrg().x, wy = sourceY - weight->GetWindowOrg().y;
    // Columns count from the left of the request, and a column stays only if it lies inside every
    // picture. With dx = -5, sx = wx = 90, width 20 and all pictures 100 wide, c0 is 5 and c1 is
    // min(20, 105, 10, 10) = 10, so five columns remain.
    const int c0 = std::max({0, -dx, -sx, -wx});
    const int c1 = std::min({width, to.width() - dx, from.width() - sx, weights.width() - wx});
    const int r0 = std::max({0, -dy, -sy, -wy});
    const int r1 = std::min({height, to.height() - dy, from.height() - sy, weights.height() - wy});
    if (c0 >= c1 || r0 >= r1)
        return;
    const std::size_t bytes = static_cast<std::size_t>(c1 - c0) * 3;
    EditBitmaps([&] {
        uint8_t* bits = to.bits();
        wvdc::ForEachRowBand(r1 - r0, [&](int first, int last) {
            std::vector<uint8_t> w(bytes);
            // Bands count from 0, so r0 moves them to the first row that survived the clipping.
            for (int i = r0 + first; i < r0 + last; ++i) {
                const uint8_t* a = weights.constScanLine(wy + i) + 3 * (wx + c0);
                for (std::size_t p = 0; p < bytes; p += 3)
                    w[p] = w[p + 1] = w[p + 2] = a[p];
                BlendBytes(bits + (dy + i) * to.bytesPerLine() + 3 * (dx + c0),
                           from.constScanLine(sy + i) + 3 * (sx + c0), w.data(), bytes);
            }
        });
    });
}

// Blends a whole picture at one strength, leaving pixels alone where the source has the key
// colour. 50 percent becomes weight 127, and 100 becomes 255, a full replacement.
void WvMemDC::BitMaskTrans(void* rgb, COLORREF key, int percent)
{
    if (!HasBuffer() || rgb == nullptr)
        return;
    const auto* source = static_cast<const uint8_t*>(rgb);
    // Outside 0..100 the weights would leave a byte's range.
    const auto a = static_cast<uint8_t>(std::clamp(percent, 0, 100) * 255 / 100);
    const uint8_t kb = GetBValue(key), kg = GetGValue(key), kr = GetRValue(key);
    const std::size_t stride = static_cast<std::size_t>(m_bufferWidth) * 3;
    BlendRows(source, [=](std::size_t base, uint8_t* w) {
        const uint8_t* s = source + base;
        for (std::size_t p = 0; p < stride; p += 3) {
            // All three bytes must match exactly; a colour one step off the key is painted.
            const bool keyed = s[p] == kb && s[p + 1] == kg && s[p + 2] == kr;
            w[p] = w[p + 1] = w[p + 2] = keyed ? 0 : a;
        }
    });
}

// Colours the buffer through a mask whose bytes are sets of flags, each flag with its own colour
// and strength. Pixels beyond the mask, or without a selected flag, stay as they are.
void WvMemDC::BitMaskTransEx(void* mask, CSize maskSize, DWORD bits, CDWordArray& colours,
                             CDWordArray& transparencies)
{
    if (mask == nullptr || !HasBuffer() || colours.GetSize() == 0 || transparencies.GetSize() == 0)
        return;
    // Bit k paints entry k + 1; entry 0 is never used. A mask byte has 8 bits.
    struct Paint {
        bool used = false;
        uint8_t colour[3] = {};
        unsigned opacity = 0;
    };
    Paint paints[8];
    // The shorter array sets the limit, so index k + 1 is valid in both. With three entries only
    // bits 0 and 1 can paint.
    const INT_PTR entries = std::min(colours.GetSize(), transparencies.GetSize());
    for (int k = 0; k < 8; ++k) {
        if (!(bits & (1u << k)) || k + 1 >= entries)
            continue;
        const COLORREF c = colours[k + 1];
        // The value works as an opacity: 0 leaves the pixel, 40 becomes 102 of 255, and 100 covers
        // it.
        paints[k] = {true, {GetBValue(c), GetGValue(c), GetRValue(c)},
                     static_cast<unsigned>(std::clamp<DWORD>(transparencies[k + 1], 0, 100) * 255 / 100)};
    }
    const auto* maskBytes = static_cast<const uint8_t*>(mask);
    const int columns = std::min<int>(m_bufferWidth, maskSize.cx);
    const std::size_t stride = static_cast<std::size_t>(m_bufferWidth) * 3;
    EditBitmaps([&] {
        uint8_t* surface = m_surface.bits();
        wvdc::ForEachRowBand(m_bufferHeight, [&](int first, int last) {
            for (int r = first; r < last; ++r) {
                // i counts rows from the picture's bottom; mask rows run top-down.
                const int i = m_bufferTopDown ? m_bufferHeight - 1 - r : r;
                if (i >= maskSize.cy)
                    continue;
                // With a mask 100 rows high, i = 0 reads mask row 99, the bottom one.
                const uint8_t* m = maskBytes + static_cast<std::size_t>(maskSize.cy - 1 - i) * maskSize.cx;
                uint8_t* d = m_buffer.data() + r * stride;
                for (int j = 0; j < columns; ++j) {
                    const unsigned byte = m[j] & bits;
                    if (byte == 0)
                        continue;
                    uint8_t* pixel = d + 3 * j;
                    // Flags are painted in ascending order, each over the result of the one
                    // before, so at full opacity the highest flag wins.
                    for (int k = 0; k < 8; ++k) {
                        const Paint& paint = paints[k];
                        if (!(byte & (1u << k)) || !paint.used)
                            continue;
                        for (int c = 0; c < 3; ++c)
                            pixel[c] = static_cast<uint8_t>(
                                Div255(paint.colour[c] * paint.opacity + pixel[c] * (255 - paint.opacity)));
                    }
                }
            }
            WriteBackRows(surface, first, last);
        });
    });
}

// From zoom 100 on the painter scales the picture and applies rop. Below that, nearest pixels are
// copied directly between the two surfaces and rop is not used.
int WvMemDC::StretchBltCustom(int x, int y, int width, int height, WvMemDC* source, int sourceX, int sourceY,
                              int sourceWidth, int sourceHeight, DWORD rop, float zoom, BOOL topDown)
{
    if (source == nullptr)
        return 0;
    if (zoom >= 100.0f) {
        if (GetPainter() == nullptr || source->GetSelectedImage().isNull())
            return 0;
        QPainter& painter = *GetPainter();
        // Save and restore keep the composition mode from reaching later drawing with this
        // painter.
        painter.save();
        painter.setCompositionMode(ModeOf(rop));
        painter.drawImage(QRect(x, y, width, height), source->GetSelectedImage(),
                          QRect(sourceX - source->GetWindowOrg().x, sourceY - source->GetWindowOrg().y, sourceWidth,
                                sourceHeight));
        painter.restore();
        return 1;
    }
    const QImage& from = source->m_surface;
    // Sizes of zero or less must stop here, before the divisions and the column table below.
    if (from.isNull() || m_surface.isNull() || width <= 0 || height <= 0) {
        FreeDIBits();
        source->FreeDIBits();
        return 0;
    }
    const float rx = static_cast<float>(sourceWidth) / static_cast<float>(width);
    const float ry = static_cast<float>(sourceHeight) / static_cast<float>(height);
    // Source column of each destination column, -1 when outside either picture.
    std::vector<int> columns(width, -1);
    // Worked out once, as it is the same for every row. At rx = 0.5, column 3 reads source column
    // sourceX + int(1.5 + 0.5) = sourceX + 2.
    for (int j = 0; j < width; ++j) {
        const int sc = sourceX + static_cast<int>(static_cast<float>(j) * rx + 0.5f);
        const int dc = x + j;
        if (sc >= 0 && sc < from.width() && dc >= 0 && dc < m_surface.width())
            columns[j] = sc;
    }
    // Rows count from the bottom of both bottom-up buffers, so from the top
    // of both pictures; with top-down buffers the other way round.
    auto row = [topDown](int r, int rows) { return topDown ? rows - 1 - r : r; };
    EditBitmaps([&] {
        uint8_t* bits = m_surface.bits();
        wvdc::ForEachRowBand(height, [&](int first, int last) {
            for (int i = first; i < last; ++i) {
                const int sr = row(sourceY + static_cast<int>(static_cast<float>(i) * ry + 0.5f), from.height());
                const int dr = row(y + i, m_surface.height());
                // Rows outside either picture are skipped, as the -1 entries do for columns.
                if (sr < 0 || sr >= from.height() || dr < 0 || dr >= m_surface.height())
                    continue;
                const uint8_t* s = from.constScanLine(sr);
                uint8_t* d = bits + dr * m_surface.bytesPerLine();
                for (int j = 0; j < width; ++j)
                    if (columns[j] >= 0)
                        std::memcpy(d + 3 * (x + j), s + 3 * columns[j], 3);
            }
        });
    });
    FreeDIBits();
    source->FreeDIBits();
    return 1;
}
