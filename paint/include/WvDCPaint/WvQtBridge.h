// Conversions between the system's value types and Qt's, in one place.
//
// Rectangles: a CRect's right and bottom edges are exclusive (GDI), while
// QRect::right()/bottom() are inclusive. Width and height agree, so the
// conversion goes through the top-left corner and the size, never through
// right/bottom directly.
#pragma once

#include <platform/cstring.h>
#include <platform/geometry.h>
#include <platform/wintypes.h>

#include <QColor>
#include <QtCore/qnamespace.h>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

inline QString ToQString(const CString& text)
{
    return QString::fromUtf8(text.GetString(), text.GetLength());
}

inline CString ToCString(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return CString(utf8.constData(), static_cast<int>(utf8.size()));
}

inline QColor ToQColor(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

inline COLORREF ToCOLORREF(const QColor& c)
{
    return RGB(c.red(), c.green(), c.blue());
}

inline QRect ToQRect(const CRect& r)
{
    return QRect(r.left, r.top, r.Width(), r.Height());
}

inline CRect ToCRect(const QRect& r)
{
    return CRect(r.x(), r.y(), r.x() + r.width(), r.y() + r.height());
}

inline QPoint ToQPoint(const CPoint& p) { return QPoint(p.x, p.y); }

inline CPoint ToCPoint(const QPoint& p) { return CPoint(p.x(), p.y()); }

inline QSize ToQSize(const CSize& s) { return QSize(s.cx, s.cy); }

// The platform's mouse-message flags: which buttons and keys are held.
constexpr UINT MK_LBUTTON = 0x0001;
constexpr UINT MK_RBUTTON = 0x0002;
constexpr UINT MK_SHIFT = 0x0004;
constexpr UINT MK_CONTROL = 0x0008;
constexpr UINT MK_MBUTTON = 0x0010;

inline UINT ToMouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    return (buttons & Qt::LeftButton ? MK_LBUTTON : 0u) | (buttons & Qt::RightButton ? MK_RBUTTON : 0u) |
           (buttons & Qt::MiddleButton ? MK_MBUTTON : 0u) | (modifiers & Qt::ShiftModifier ? MK_SHIFT : 0u) |
           (modifiers & Qt::ControlModifier ? MK_CONTROL : 0u);
}
