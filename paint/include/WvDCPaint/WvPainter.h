// The device context of the system's drawing code: a painter on a QImage,
// a printer's paint device or a widget, drawing by the platform's rules so
// that a drawing comes out the same pixel for pixel:
//  - rectangles hold left <= x < right and top <= y < bottom;
//  - a one-pixel line covers its pixels from its start up to, not
//    including, its last point (also along a polyline), dashed in the
//    platform's patterns counted in pixels; wider lines have round ends and
//    joins and dash patterns in pen widths;
//  - Rectangle and Ellipse outline with the pen inside [left, right - 1] and
//    fill with the brush; with the null pen the fill covers up to right - 1;
//  - a geometric pen has square end caps and mitred joins at every width,
//    so a line covers its last point too;
//  - text is placed by its top-left corner (or its top centre or top right
//    by the text alignment), drawn as exact pixels of the text colour, over the background colour
//    unless the background mode is TRANSPARENT, turned by its escapement
//    (tenths of degrees, anticlockwise);
//  - face names are mapped to installed fonts (WvFontFamily); a missing
//    font draws in a substitute, never fails.
// No antialiasing: every drawing is exact pixels. After construction the pen
// is a black one-pixel solid pen, the brush white, text black, the
// background white and opaque, the font the default one.
#pragma once

#include "WvDCPaint/WvGdiTypes.h"

#include "platform/afx.h"
#include "platform/geometry.h"

#include <QPainter>

#include <optional>
#include <vector>

class QPaintDevice;

class WvPainter {
public:
    // Draws nowhere until a device is given (Begin).
    WvPainter();
    explicit WvPainter(QPaintDevice* device);
    // Draws with a painter of the caller (a widget's paint event).
    explicit WvPainter(QPainter& painter);
    virtual ~WvPainter();
    WvPainter(const WvPainter&) = delete;
    WvPainter& operator=(const WvPainter&) = delete;

    bool IsDrawing() const { return m_painter != nullptr; }
    QPainter* GetPainter() const { return m_painter; }
    QPaintDevice* GetDevice() const;
    // A paged device: a printer or a PDF writer.
    bool IsPrinting() const;
    // The device's rectangle in logical coordinates; empty without one.
    CRect GetClipBox() const;

    // Logical (0, 0) lands on device pixel (-x, -y).
    void SetWindowOrg(int x, int y);
    CPoint GetWindowOrg() const { return m_origin; }

    void SelectPen(int style, int width, COLORREF colour);
    void SelectGeometricPen(int style, int width, COLORREF colour);
    void SelectBrush(COLORREF colour);
    void SelectNullBrush();
    int GetPenStyle() const { return m_penStyle; }
    int GetPenWidth() const { return m_penWidth; }
    COLORREF GetPenColor() const { return m_penColour; }
    COLORREF SetBkColor(COLORREF colour);
    COLORREF GetBkColor() const { return m_bkColour; }
    int SetBkMode(int mode);
    COLORREF SetTextColor(COLORREF colour);

    void FillSolidRect(const CRect& rect, COLORREF colour);
    void Rectangle(const CRect& rect);
    // The outline alone: left to right - 1, top to bottom - 1, with the pen.
    void Frame(const CRect& rect);
    void Ellipse(const CRect& rect);
    void MoveTo(int x, int y) { m_current = CPoint(x, y); }
    // A line from the current position, which then moves to (x, y).
    void LineTo(int x, int y);
    void Polyline(const CPoint* points, int count);
    // Closed and filled with the brush (alternate filling).
    void Polygon(const CPoint* points, int count);
    // A path of cubic Bezier pieces (start point, then three points a
    // piece), closed, filled with the brush when fill, then stroked.
    void PolyBezierPath(const CPoint* points, int count, bool fill);
    void SetPixel(int x, int y, COLORREF colour);

    // height < 0: the characters' em height in pixels; > 0: the cell
    // height (ascent + descent); 0: the default size.
    void SelectFont(const char* face, int height, int weight = FW_NORMAL, bool italic = false,
                    int escapement = 0);
    UINT SetTextAlign(UINT align);
    void TextOut(int x, int y, const CString& text);
    // Returns the height of the text drawn.
    int DrawText(const CString& text, const CRect& rect, UINT format);
    CSize GetTextExtent(const CString& text) const;

protected:
    // Draws from now on on device (null: nowhere); pen, brush, font and
    // origin stay as they are.
    void Begin(QPaintDevice* device);
    // Draws from now on with another's painter (a printing target's).
    void Borrow(QPainter* painter);

private:
    void ApplyState();
    void ThinPolyline(const CPoint* points, int count);
    bool SetPixelsDirect(const std::vector<QPoint>& pixels);
    QPen WidePen() const;
    // The text's glyph outlines filled without antialiasing, baseline at y.
    void FillText(int x, int baseline, const QString& text);

    std::optional<QPainter> m_own;
    QPainter* m_painter = nullptr;
    CPoint m_origin;
    CPoint m_current;
    int m_penStyle = PS_SOLID;
    int m_penWidth = 1;
    COLORREF m_penColour = RGB(0, 0, 0);
    bool m_geometric = false;
    bool m_nullBrush = false;
    COLORREF m_brushColour = RGB(255, 255, 255);
    COLORREF m_bkColour = RGB(255, 255, 255);
    int m_bkMode = OPAQUE;
    COLORREF m_textColour = RGB(0, 0, 0);
    UINT m_textAlign = TA_LEFT;
    QFont m_font;
    int m_escapement = 0;
};

// The platform's device context is this painter.
using CDC = WvPainter;
