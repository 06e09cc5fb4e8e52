/*
 * Provides a drawing surface that is either a 24-bit bitmap of its own or, for a printing target,
 * the target's own painter. InitMemDC makes that choice and the destructor undoes it. Pixels can
 * be reached through a buffer, filled by GetDIBits and written back by UpdateDC, or directly by
 * EditSurfaceRows and MaskDC. Large row loops are split into bands, so code running in them must
 * keep to its own rows.
 */
#include "WvDC/WvMemDC.h"

#include "Rows.h"

#include "WvDCPaint/WvQtBridge.h"

#include "platform/bigblock.h"

#include <cmath>
#include <cstring>
#include <new>

WvMemDC::WvMemDC(CDC* target, const CRect* rect, Contents contents) { InitMemDC(target, rect, contents); }

WvMemDC::~WvMemDC() { DestroyMemDC(); }

void WvMemDC::InitMemDC(CDC* target, const CRect* rect, Contents contents)
{
    m_target = target;
    // Having no target counts as memory too, so the else branch below can use the target without a
    // null check.
    m_memory = target == nullptr || !target->IsPrinting();
    m_rect = rect ? *rect : (target ? target->GetClipBox() : CRect());
    m_unrotatedWidth = m_rect.Width();
    m_unrotatedHeight = m_rect.Height();
    if (m_memory) {
        if (m_rect.Width() <= 0 || m_rect.Height() <= 0)
            return;
        m_surface = NewBitmap(WvMemDCBitmapWidth(m_rect.Width()), m_rect.Height());
        if (m_surface.isNull())
            return;  // no bitmap: the surface stays unusable, as a failed bitmap leaves it
        if (contents == Contents::Blank)
            PaintBlank();
        else
            platform::TouchBlock(m_surface.bits(), static_cast<std::size_t>(m_surface.sizeInBytes()));
        // Drawing uses the coordinates of m_rect, so its top left corner must map to pixel (0, 0)
        // of the bitmap.
        SetWindowOrg(m_rect.left, m_rect.top);
        Begin(&m_surface);
    } else {
        Borrow(target->GetPainter());
    }
    m_blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    // The device context's own pen and brush: a black frame round white.
    SelectPen(PS_SOLID, 1, RGB(0, 0, 0));
    SelectBrush(RGB(255, 255, 255));
    // A bitmap already has its frame and white area from PaintBlank; a printing surface gets the
    // same look drawn here, once the pen and brush are selected.
    if (!m_memory)
        Rectangle(m_rect);
    SetBkColor(RGB(255, 255, 255));
}

QImage WvMemDC::NewBitmap(int width, int height)
{
    // Rows of whole 32-bit words, as the image would make them itself.
    const qsizetype line = (static_cast<qsizetype>(width) * 3 + 3) / 4 * 4;
    if (line * height < static_cast<qsizetype>(platform::kBigBlockBytes))
        return QImage(width, height, QImage::Format_BGR888);
    void* bits = platform::AllocateBlock(static_cast<std::size_t>(line) * static_cast<std::size_t>(height));
    if (bits == nullptr)
        return QImage();
    // The image takes over the block and calls FreeBlock when its last copy goes, so nothing else
    // may free it.
    return QImage(static_cast<uchar*>(bits), width, height, line, QImage::Format_BGR888, platform::FreeBlock, bits);
}

// What Rectangle(m_rect) in black on white paints over a zeroed bitmap (the
// padding columns stay zero), row by row on every core: a new bitmap of a
// whole scene costs a page fault per 4 kB, and one thread would take them all.
void WvMemDC::PaintBlank()
{
    const int width = m_rect.Width(), height = m_rect.Height();
    const bool framed = width >= 2 && height >= 2;
    const std::size_t line = static_cast<std::size_t>(m_surface.bytesPerLine());
    uchar* bits = m_surface.bits();
    auto paint = [&](int first, int last) {
        for (int r = first; r < last; ++r) {
            uchar* row = bits + static_cast<std::size_t>(r) * line;
            std::memset(row, 0, line);
            // Leaves the first and last pixel black: for width 5, bytes 3 to 11 turn white. The
            // top and bottom rows stay black as a whole.
            if (framed && r > 0 && r < height - 1)
                std::memset(row + 3, 255, static_cast<std::size_t>(width - 2) * 3);
        }
    };
    // Starting workers costs more than painting a window-sized bitmap.
    constexpr std::size_t kOneThreadBytes = 8u << 20;
    if (line * static_cast<std::size_t>(height) < kOneThreadBytes)
        paint(0, height);
    else
        wvdc::ForEachRowBand(height, paint);
}

void WvMemDC::DestroyMemDC()
{
    // The painter lets go of the bitmaps before they go; a printing
    // surface only forgets the target's painter.
    Begin(nullptr);
    m_rotated = QImage();
    m_surface = QImage();
    FreeDIBits();
}

// Returns a copy of the picture with 3 bytes a pixel. The surface owns it, and the pointer holds
// until the next GetDIBits, FreeDIBits or DestroyMemDC. Changes reach the picture through
// UpdateDC. Null comes back for a missing bitmap, an empty size or lack of memory.
void* WvMemDC::GetDIBits(int width, int height, BOOL topDown)
{
    if (m_surface.isNull() || width <= 0 || height <= 0)
        return nullptr;
    m_bufferWidth = WvMemDCBitmapWidth(width);
    m_bufferHeight = height;
    m_bufferTopDown = topDown != 0;
    // The old buffer goes before the new one is allocated, so the two never take memory together.
    FreeDIBits();
    const std::size_t stride = static_cast<std::size_t>(m_bufferWidth) * 3;
    try {
        m_buffer.assign(stride * static_cast<std::size_t>(height), 0);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    // Rows past the picture stay zero.
    const int rows = std::min(height, m_surface.height());
    // The buffer's rows and the bitmap's may differ in width, so the shorter one limits the copy.
    const std::size_t bytes = std::min(stride, static_cast<std::size_t>(m_surface.width()) * 3);
    wvdc::ForEachRowBand(rows, [&](int first, int last) {
        for (int r = first; r < last; ++r) {
            const int row = SurfaceRow(r);
            std::memcpy(m_buffer.data() + r * stride, m_surface.constScanLine(row), bytes);
        }
    });
    return m_buffer.data();
}

void WvMemDC::WriteBackRows(uint8_t* surface, int first, int last) const
{
    const std::size_t stride = static_cast<std::size_t>(m_bufferWidth) * 3;
    const std::size_t bytes = std::min(stride, static_cast<std::size_t>(m_surface.width()) * 3);
    for (int r = first; r < last; ++r) {
        const int row = SurfaceRow(r);
        // The buffer may have more rows than the bitmap; those that map outside it are dropped.
        if (row >= 0 && row < m_surface.height())
            std::memcpy(surface + row * m_surface.bytesPerLine(), m_buffer.data() + r * stride, bytes);
    }
}

void WvMemDC::UpdateDC()
{
    if (!HasBuffer())
        return;
    EditBitmaps([this] {
        // bits() makes a private copy of shared image data, so it is called once, before the bands
        // start, and they all write through the one pointer.
        uint8_t* surface = m_surface.bits();
        wvdc::ForEachRowBand(m_bufferHeight, [&](int first, int last) { WriteBackRows(surface, first, last); });
    });
}

// Hands the band its row range, the bitmap's first byte and the line length, so it must add first
// * bytesPerLine itself. Returns 0 without calling it when there is no bitmap.
int WvMemDC::EditSurfaceRows(const RowBand& band)
{
    if (m_surface.isNull())
        return 0;
    EditBitmaps([&] {
        uint8_t* bits = m_surface.bits();
        const std::size_t bytesPerLine = static_cast<std::size_t>(m_surface.bytesPerLine());
        wvdc::ForEachRowBandOf(m_surface.height(), m_surface.width(),
                               [&](int first, int last) { band(first, last, bits, bytesPerLine); });
    });
    return 1;
}

void WvMemDC::FreeDIBits()
{
    m_buffer.clear();
    // clear() alone would keep the memory reserved.
    m_buffer.shrink_to_fit();
}

void WvMemDC::SetBackgroundColor(COLORREF colour, BOOL noFrame)
{
    // The colour is also remembered as the background, which MaskDC treats as transparent when
    // this surface is its source.
    SetBkColor(colour);
    FillSolidRect(m_rect, colour);
    if (!noFrame)
        Frame(m_rect);
}

// Draws two lines beside each segment, about 5 pixels to either side, and not the segment itself.
// For (0, 0) to (10, 0) the offsets are ox = 5 and oy = 0, giving lines at y = -5 and y = 5. Null
// or fewer than two points draw nothing.
int WvMemDC::DrawLines(CPoint* points, int count)
{
    for (int n = 0; points && n + 1 < count; ++n) {
        const double angle = std::atan2(points[n + 1].y - points[n].y, points[n + 1].x - points[n].x);
        const int ox = static_cast<int>(5 * std::cos(angle));
        const int oy = static_cast<int>(5 * std::sin(angle));
        const CPoint left[2] = {{points[n].x + oy, points[n].y - ox}, {points[n + 1].x + oy, points[n + 1].y - ox}};
        const CPoint right[2] = {{points[n].x - oy, points[n].y + ox}, {points[n + 1].x - oy, points[n + 1].y + ox}};
        Polyline(left, 2);
        Polyline(right, 2);
    }
    return 1;
}

int WvMemDC::BlendDC(int x, int y, int width, int height, WvMemDC* source, int sourceX, int sourceY)
{
    if (GetPainter() == nullptr || source == nullptr || source->GetSelectedImage().isNull())
        return 0;
    const CRect from = source->GetRect();
    QPainter& painter = *GetPainter();
    // save and restore keep the opacity from affecting later drawing. The source's GetTrans of 255
    // is opaque, 0 invisible.
    painter.save();
    painter.setOpacity(source->GetTrans() / 255.0);
    painter.drawImage(QRect(x, y, width, height), source->GetSelectedImage(),
                      QRect(sourceX - source->GetWindowOrg().x, sourceY - source->GetWindowOrg().y, from.Width(),
                            from.Height()));
    painter.restore();
    return 1;
}

// Straight on the bitmaps, row by row: where the source has its background
// colour the destination stays, elsewhere it takes the source.
void WvMemDC::MaskDC(int x, int y, int width, int height, WvMemDC* source, int sourceX, int sourceY, COLORREF)
{
    if (source == nullptr || source->GetSelectedImage().isNull() || GetSelectedImage().isNull())
        return;
    QImage& to = Selected();
    const QImage& from = source->GetSelectedImage();
    const int dx = x - GetWindowOrg().x, dy = y - GetWindowOrg().y;
    const int sx = sourceX - source->GetWindowOrg().x, sy = sourceY - source->GetWindowOrg().y;
    const COLORREF key = source->GetBkColor();
    const uint8_t kb = GetBValue(key), kg = GetGValue(key), kr = GetRValue(key);
    // Columns and rows are offsets shared by both images, clipped to where both have pixels. With
    // dx = -4, sx = 0 and width 10, c0 is 4, so the copy starts at destination column 0 and source
    // column 4.
    const int c0 = std::max({0, -dx, -sx});
    const int c1 = std::min({width, to.width() - dx, from.width() - sx});
    const int r0 = std::max({0, -dy, -sy});
    const int r1 = std::min({height, to.height() - dy, from.height() - sy});
    if (c0 >= c1 || r0 >= r1)
        return;
    EditBitmaps([&] {
        uint8_t* bits = to.bits();
        wvdc::ForEachRowBand(r1 - r0, [&](int first, int last) {
            for (int i = r0 + first; i < r0 + last; ++i) {
                const uint8_t* s = from.constScanLine(sy + i) + 3 * (sx + c0);
                uint8_t* d = bits + (dy + i) * to.bytesPerLine() + 3 * (dx + c0);
                // Bytes are compared in the bitmap's blue, green, red order, and all three must
                // match for a pixel to be left alone.
                for (int j = c0; j < c1; ++j, s += 3, d += 3)
                    if (s[0] != kb || s[1] != kg || s[2] != kr) {
                        d[0] = s[0];
                        d[1] = s[1];
                        d[2] = s[2];
                    }
            }
        });
    });
}
