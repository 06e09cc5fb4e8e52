// CPoint, CSize and CRect over the Win32 POINT, SIZE and RECT records, with
// the Win32 rules: a rectangle holds the points with left <= x < right and
// top <= y < bottom; it is empty when its width or height is not positive.
#pragma once

#include <algorithm>

#include "platform/wintypes.h"

struct tagPOINT
{
    LONG x;
    LONG y;
};
struct tagSIZE
{
    LONG cx;
    LONG cy;
};
struct tagRECT
{
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
using POINT = tagPOINT;
using SIZE = tagSIZE;
using RECT = tagRECT;
using LPPOINT = POINT*;
using LPSIZE = SIZE*;
using LPRECT = RECT*;
using LPCRECT = const RECT*;

class CSize;
class CRect;

class CPoint : public tagPOINT
{
public:
    constexpr CPoint() : tagPOINT{0, 0} {}
    constexpr CPoint(int initX, int initY) : tagPOINT{initX, initY} {}
    constexpr CPoint(POINT initPt) : tagPOINT(initPt) {}
    constexpr explicit CPoint(SIZE initSize) : tagPOINT{initSize.cx, initSize.cy} {}

    constexpr void SetPoint(int X, int Y)
    {
        x = X;
        y = Y;
    }
    constexpr void Offset(int xOffset, int yOffset)
    {
        x += xOffset;
        y += yOffset;
    }
    constexpr void Offset(POINT point) { Offset(point.x, point.y); }
    constexpr void Offset(SIZE size) { Offset(size.cx, size.cy); }

    constexpr bool operator==(POINT point) const { return x == point.x && y == point.y; }
    // Exact for two CPoints: C++20 would otherwise weigh it against its reversed form.
    constexpr bool operator==(const CPoint& point) const { return x == point.x && y == point.y; }
    constexpr CPoint& operator+=(SIZE size)
    {
        Offset(size);
        return *this;
    }
    constexpr CPoint& operator-=(SIZE size)
    {
        Offset(-size.cx, -size.cy);
        return *this;
    }
    constexpr CPoint& operator+=(POINT point)
    {
        Offset(point);
        return *this;
    }
    constexpr CPoint& operator-=(POINT point)
    {
        Offset(-point.x, -point.y);
        return *this;
    }
    constexpr CPoint operator+(SIZE size) const { return CPoint(x + size.cx, y + size.cy); }
    constexpr CPoint operator-(SIZE size) const { return CPoint(x - size.cx, y - size.cy); }
    constexpr CPoint operator+(POINT point) const { return CPoint(x + point.x, y + point.y); }
    constexpr CPoint operator-() const { return CPoint(-x, -y); }
    constexpr CSize operator-(POINT point) const;
};

class CSize : public tagSIZE
{
public:
    constexpr CSize() : tagSIZE{0, 0} {}
    constexpr CSize(int initCX, int initCY) : tagSIZE{initCX, initCY} {}
    constexpr CSize(SIZE initSize) : tagSIZE(initSize) {}
    constexpr explicit CSize(POINT initPt) : tagSIZE{initPt.x, initPt.y} {}

    constexpr void SetSize(int CX, int CY)
    {
        cx = CX;
        cy = CY;
    }

    constexpr bool operator==(SIZE size) const { return cx == size.cx && cy == size.cy; }
    constexpr CSize& operator+=(SIZE size)
    {
        cx += size.cx;
        cy += size.cy;
        return *this;
    }
    constexpr CSize& operator-=(SIZE size)
    {
        cx -= size.cx;
        cy -= size.cy;
        return *this;
    }
    constexpr CSize operator+(SIZE size) const { return CSize(cx + size.cx, cy + size.cy); }
    constexpr CSize operator-(SIZE size) const { return CSize(cx - size.cx, cy - size.cy); }
    constexpr CSize operator-() const { return CSize(-cx, -cy); }
    constexpr CPoint operator+(POINT point) const { return CPoint(cx + point.x, cy + point.y); }
    constexpr CPoint operator-(POINT point) const { return CPoint(cx - point.x, cy - point.y); }
};

constexpr CSize CPoint::operator-(POINT point) const { return CSize(x - point.x, y - point.y); }

class CRect : public tagRECT
{
public:
    constexpr CRect() : tagRECT{0, 0, 0, 0} {}
    constexpr CRect(int l, int t, int r, int b) : tagRECT{l, t, r, b} {}
    constexpr CRect(const RECT& srcRect) : tagRECT(srcRect) {}
    constexpr CRect(LPCRECT lpSrcRect) : tagRECT(*lpSrcRect) {}
    constexpr CRect(POINT point, SIZE size) : tagRECT{point.x, point.y, point.x + size.cx, point.y + size.cy} {}
    constexpr CRect(POINT topLeft, POINT bottomRight)
        : tagRECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y}
    {
    }

    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    constexpr CSize Size() const { return CSize(Width(), Height()); }
    // Copies, not references into the rectangle: assign with SetRect.
    constexpr const CPoint TopLeft() const { return CPoint(left, top); }
    constexpr const CPoint BottomRight() const { return CPoint(right, bottom); }
    constexpr CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }

    constexpr operator LPRECT() { return this; }
    constexpr operator LPCRECT() const { return this; }

    constexpr BOOL IsRectEmpty() const { return left >= right || top >= bottom; }
    constexpr BOOL IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    constexpr BOOL PtInRect(POINT point) const
    {
        return point.x >= left && point.x < right && point.y >= top && point.y < bottom;
    }
    constexpr BOOL EqualRect(LPCRECT lpRect) const
    {
        return left == lpRect->left && top == lpRect->top && right == lpRect->right && bottom == lpRect->bottom;
    }

    constexpr void SetRect(int x1, int y1, int x2, int y2)
    {
        left = x1;
        top = y1;
        right = x2;
        bottom = y2;
    }
    constexpr void SetRect(POINT topLeft, POINT bottomRight) { SetRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y); }
    constexpr void SetRectEmpty() { SetRect(0, 0, 0, 0); }
    constexpr void CopyRect(LPCRECT lpSrcRect) { *static_cast<tagRECT*>(this) = *lpSrcRect; }

    constexpr void InflateRect(int l, int t, int r, int b)
    {
        left -= l;
        top -= t;
        right += r;
        bottom += b;
    }
    constexpr void InflateRect(int x, int y) { InflateRect(x, y, x, y); }
    constexpr void InflateRect(SIZE size) { InflateRect(size.cx, size.cy); }
    constexpr void InflateRect(LPCRECT lpRect) { InflateRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
    constexpr void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }
    constexpr void DeflateRect(int x, int y) { InflateRect(-x, -y); }
    constexpr void DeflateRect(SIZE size) { InflateRect(-size.cx, -size.cy); }
    constexpr void DeflateRect(LPCRECT lpRect) { DeflateRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }

    constexpr void OffsetRect(int x, int y)
    {
        left += x;
        right += x;
        top += y;
        bottom += y;
    }
    constexpr void OffsetRect(POINT point) { OffsetRect(point.x, point.y); }
    constexpr void OffsetRect(SIZE size) { OffsetRect(size.cx, size.cy); }
    constexpr void MoveToX(int x)
    {
        right = Width() + x;
        left = x;
    }
    constexpr void MoveToY(int y)
    {
        bottom = Height() + y;
        top = y;
    }
    constexpr void MoveToXY(int x, int y)
    {
        MoveToX(x);
        MoveToY(y);
    }
    constexpr void MoveToXY(POINT point) { MoveToXY(point.x, point.y); }

    // Swaps edges so that left <= right and top <= bottom.
    constexpr void NormalizeRect()
    {
        if (left > right)
            std::swap(left, right);
        if (top > bottom)
            std::swap(top, bottom);
    }

    // The overlap of two rectangles; empty (all zero) and FALSE when they do
    // not overlap.
    constexpr BOOL IntersectRect(LPCRECT lpRect1, LPCRECT lpRect2)
    {
        CRect r(std::max(lpRect1->left, lpRect2->left), std::max(lpRect1->top, lpRect2->top),
                std::min(lpRect1->right, lpRect2->right), std::min(lpRect1->bottom, lpRect2->bottom));
        if (r.IsRectEmpty()) {
            SetRectEmpty();
            return FALSE;
        }
        CopyRect(r);
        return TRUE;
    }
    // The bounding rectangle of two rectangles; an empty one is ignored.
    constexpr BOOL UnionRect(LPCRECT lpRect1, LPCRECT lpRect2)
    {
        const CRect a(lpRect1), b(lpRect2);
        if (a.IsRectEmpty() && b.IsRectEmpty()) {
            SetRectEmpty();
            return FALSE;
        }
        if (a.IsRectEmpty()) {
            CopyRect(b);
            return TRUE;
        }
        if (b.IsRectEmpty()) {
            CopyRect(a);
            return TRUE;
        }
        SetRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom));
        return TRUE;
    }

    constexpr bool operator==(const RECT& rect) const { return EqualRect(&rect); }
    constexpr CRect& operator+=(POINT point)
    {
        OffsetRect(point);
        return *this;
    }
    constexpr CRect& operator+=(SIZE size)
    {
        OffsetRect(size);
        return *this;
    }
    constexpr CRect& operator+=(LPCRECT lpRect)
    {
        InflateRect(lpRect);
        return *this;
    }
    constexpr CRect& operator-=(POINT point)
    {
        OffsetRect(-point.x, -point.y);
        return *this;
    }
    constexpr CRect& operator-=(SIZE size)
    {
        OffsetRect(-size.cx, -size.cy);
        return *this;
    }
    constexpr CRect& operator-=(LPCRECT lpRect)
    {
        DeflateRect(lpRect);
        return *this;
    }
    constexpr CRect& operator&=(const RECT& rect)
    {
        const CRect self(*this);
        IntersectRect(self, &rect);
        return *this;
    }
    constexpr CRect& operator|=(const RECT& rect)
    {
        const CRect self(*this);
        UnionRect(self, &rect);
        return *this;
    }
    constexpr CRect operator+(POINT point) const
    {
        CRect r(*this);
        r.OffsetRect(point);
        return r;
    }
    constexpr CRect operator-(POINT point) const
    {
        CRect r(*this);
        r.OffsetRect(-point.x, -point.y);
        return r;
    }
    constexpr CRect operator+(SIZE size) const
    {
        CRect r(*this);
        r.OffsetRect(size);
        return r;
    }
    constexpr CRect operator-(SIZE size) const
    {
        CRect r(*this);
        r.OffsetRect(-size.cx, -size.cy);
        return r;
    }
    constexpr CRect operator&(const RECT& rect) const
    {
        CRect r;
        r.IntersectRect(this, &rect);
        return r;
    }
    constexpr CRect operator|(const RECT& rect) const
    {
        CRect r;
        r.UnionRect(this, &rect);
        return r;
    }
};
