// The off-screen drawing surface every renderer, overlay, chart and saved
// picture of the system draws on.
//
// Contract for the code that draws on it:
//  - A surface is a WvPainter (the platform's device context): draw on it
//    with the painter's operations, in the logical coordinates of the
//    rectangle it was made for (its top-left corner is the window origin).
//  - Construction leaves a white picture inside a one-pixel black frame,
//    background colour white, constant alpha 255, no rotation; made
//    Unpainted, the bitmap holds anything until its maker writes every
//    pixel (a loaded scene: a blank first would cost as much as the scene).
//  - The surface bitmap is 24 bits, 3 bytes a pixel in the order blue,
//    green, red (COLORREF 0x00BBGGRR gives the bytes BB, GG, RR), its width
//    the rectangle's rounded up to a multiple of 4 (so rows need no
//    padding), its height the rectangle's.
//  - Pixel work goes through a private copy: GetDIBits makes it (bottom-up
//    rows unless topDown, the first row in memory the bottom of the
//    picture), BitTrans, BitMaskTrans and BitMaskTransEx work on it and
//    write it back, UpdateDC writes it back, FreeDIBits drops it. Buffers
//    handed to those operations have the copy's size and row order.
//  - Rotate makes a rotated bitmap from the unrotated one (angles absolute,
//    never accumulated); drawing afterwards goes to the rotated bitmap,
//    while the pixel work and SaveGraph stay on the unrotated one.
//  - A surface made on a printing target draws straight onto the printer
//    and has no bitmap: its pixel work does nothing, SaveGraph returns 0.
//  - Operations return 1 when they did their work and 0 when an input is
//    missing; they show nothing and log nothing. One thread at a time.
//  - Whole-grid pixel work runs on every core, in rows.
#pragma once

#include "WvDCPaint/WvPainter.h"

#include "platform/afx.h"
#include "platform/carray.h"
#include "platform/geometry.h"

#include <QImage>

#include <cstdint>
#include <functional>
#include <vector>

constexpr BYTE AC_SRC_OVER = 0;
constexpr BYTE AC_SRC_ALPHA = 1;

struct BLENDFUNCTION {
    BYTE BlendOp;
    BYTE BlendFlags;
    BYTE SourceConstantAlpha;
    BYTE AlphaFormat;
};

class WvMemDC : public WvPainter {
public:
    enum class Contents { Blank, Unpainted };
    // A null rect means the target's clip box; a null target a surface of
    // its own (not printing).
    WvMemDC(CDC* target, const CRect* rect, Contents contents = Contents::Blank);
    ~WvMemDC() override;

    CRect GetRect() const { return m_rect; }
    // The copy of the surface bitmap (width rounded up to 4); null without
    // a bitmap or memory. The surface owns it.
    void* GetDIBits(int width, int height, BOOL topDown);
    void UpdateDC();
    void FreeDIBits();

    // Each channel becomes (s * a + d * (255 - a)) / 255, a the first byte
    // of the alpha pixel.
    void BitTrans(void* rgb, void* alpha);
    // One opacity percent * 255 / 100; source pixels of the key colour leave
    // the picture as it is.
    void BitMaskTrans(void* rgb, COLORREF key, int percent);
    // One mask byte a pixel, rows top-down; bit k of a mask byte that is
    // also in bits paints colour k + 1 at transparency k + 1 (percent).
    void BitMaskTransEx(void* mask, CSize maskSize, DWORD bits, CDWordArray& colours, CDWordArray& transparencies);
    // zoom >= 100: a scaled copy; below: nearest-pixel reduction on the
    // buffers, x and y in buffer pixels.
    int StretchBltCustom(int x, int y, int width, int height, WvMemDC* source, int sourceX, int sourceY,
                         int sourceWidth, int sourceHeight, DWORD rop, float zoom, BOOL topDown);
    // The source's whole rectangle at its constant alpha into (x, y, width, height).
    int BlendDC(int x, int y, int width, int height, WvMemDC* source, int sourceX, int sourceY);
    // Source pixels of the source's background colour leave this one unchanged.
    void MaskDC(int x, int y, int width, int height, WvMemDC* source, int sourceX, int sourceY, COLORREF);
    // The source's pixels over this surface at (x, y), each weighted by the
    // first byte of the weight surface's pixel at the same place, as
    // BitTrans weighs (an overlay over a view through its mask), in place;
    // both sources in their own logical coordinates.
    void BlendDCWeighted(int x, int y, int width, int height, WvMemDC* source, WvMemDC* weight, int sourceX,
                         int sourceY);
    // Two lines 5 pixels either side of the polyline, not the polyline.
    int DrawLines(CPoint* points, int count);
    int Rotate(float angle, COLORREF background, int, int);
    float GetRotateAngle() const { return m_angle; }
    // A point of the rotated picture (y from the top) back on the unrotated one.
    CPoint GetOriginalPoint(int x, int y, int& unrotatedX, int& unrotatedY);
    void SetBackgroundColor(COLORREF colour, BOOL noFrame);
    // The unrotated surface as an image file; an existing file keeps its
    // type, a new one takes its extension's. 1, or 0 with the reason in
    // the last error and the file untouched.
    int SaveGraph(CString path, int flags);

    BLENDFUNCTION GetBF() const { return m_blend; }
    int GetTrans() const { return m_blend.SourceConstantAlpha; }
    void SetTrans(int alpha) { m_blend.SourceConstantAlpha = static_cast<BYTE>(alpha & 0xFF); }

    // Runs band(first, last, bits, bytesPerLine) over bands of the
    // surface's rows [first, last) (top-down, row r at bits + r *
    // bytesPerLine) on every core, with the painter off the bitmap: pixel
    // work without the copies of GetDIBits. 0 when there is no surface.
    using RowBand = std::function<void(int first, int last, uint8_t* bits, std::size_t bytesPerLine)>;
    int EditSurfaceRows(const RowBand& band);

    // The bitmaps as images, rows top-down (null images when there are none).
    const QImage& GetSurfaceImage() const { return m_surface; }
    // The bitmap drawing goes to: the rotated one after Rotate.
    const QImage& GetSelectedImage() const { return m_rotated.isNull() ? m_surface : m_rotated; }
    int GetRotateOffsetX() const { return m_offsetX; }
    int GetRotateOffsetY() const { return m_offsetY; }

protected:
    void InitMemDC(CDC* target, const CRect* rect, Contents contents);
    void DestroyMemDC();

private:
    // A bitmap of the rectangle's size, rows in memory that a whole scene
    // reaches on large pages; null when there is no memory.
    static QImage NewBitmap(int width, int height);
    // A new bitmap's bits: the device context's frame round white.
    void PaintBlank();
    // Pixel buffer row r (in its own order) is surface row SurfaceRow(r): a
    // bottom-up buffer counts from the picture's bottom whatever its height.
    int SurfaceRow(int r) const { return m_bufferTopDown ? r : m_surface.height() - 1 - r; }
    // Copies buffer rows [first, last) into the surface's bits.
    void WriteBackRows(uint8_t* surface, int first, int last) const;
    // Fills the weights of the buffer row starting at byte offset base.
    using WeightRow = std::function<void(std::size_t base, uint8_t* weights)>;
    void BlendRows(const uint8_t* source, WeightRow weightRow);
    bool HasBuffer() const { return !m_surface.isNull() && !m_buffer.empty(); }
    QImage& Selected() { return m_rotated.isNull() ? m_surface : m_rotated; }
    // Raw pixel writes happen with the painter off the bitmaps, so a copy
    // of an image held elsewhere never leaves the painter on stale memory.
    template <class Edit>
    void EditBitmaps(Edit edit)
    {
        Begin(nullptr);
        edit();
        Begin(&Selected());
    }

    QImage m_surface;
    int m_bufferWidth = 0;
    int m_bufferHeight = 0;
    bool m_bufferTopDown = false;
    CDC* m_target = nullptr;
    CRect m_rect;
    BOOL m_memory = TRUE;
    BLENDFUNCTION m_blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    std::vector<uint8_t> m_buffer;
    QImage m_rotated;
    float m_angle = 0.0f;
    int m_offsetX = 0;
    int m_offsetY = 0;
    int m_unrotatedHeight = 0;
    int m_unrotatedWidth = 0;
};

// Width of a surface bitmap: rounded up to a multiple of 4 pixels.
inline int WvMemDCBitmapWidth(int width) { return (width + 3) / 4 * 4; }
