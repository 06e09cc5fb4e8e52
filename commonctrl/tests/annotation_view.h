// An image view as the programs build one, for the tests: a grey picture
// with the annotations and drawing objects blended on, the gesture overlay
// on top, and mouse and key events handed to the two helpers.
#pragma once

#include "WvCommonCtrl/WvUIAnnotationHelper.h"
#include "WvCommonCtrl/WvUIDrawingObjectHelper.h"
#include "WvDC/WvMemDC.h"
#include "WvDCPaint/WvQtBridge.h"
#include "WvParm/WvDataParmAnnotation.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

namespace annotationtest {

constexpr COLORREF kBackground = RGB(128, 128, 128);

class AnnotationView : public QWidget {
public:
    AnnotationView()
    {
        resize(640, 480);
        setMouseTracking(true);
        helper.AttachWnd(this);
        helper.SetAnnoInfo(&list);
        objects.AttachWnd(this);
        SetView(100.0f, CPoint(0, 0));
    }

    // Zoom and scroll position; the annotations are rendered anew.
    void SetView(float zoom, CPoint origin)
    {
        helper.SetZoom(zoom);
        helper.SetPointMain(origin);
        objects.SetZoom(zoom);
        objects.SetPointMain(origin);
        helper.DrawAnnotationList();
    }

    // The picture the view shows, without the gesture overlay.
    QImage Render()
    {
        const CRect rect(0, 0, width(), height());
        WvMemDC surface(nullptr, &rect);
        surface.FillSolidRect(rect, kBackground);
        helper.DrawAnnotationList(&surface, FALSE);
        objects.OnPaint(&surface, FALSE);
        return surface.GetSurfaceImage().copy(0, 0, width(), height());
    }

    WvDataParmAnnotation list{0};
    WvUIAnnotationHelper helper;
    WvUIDrawingObjectHelper objects;
    int doubleClickDone = -1;
    int lastUp = -2;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawImage(0, 0, Render());
        WvPainter dc(painter);
        helper.DrawRubberBand(&dc);
        objects.DrawDragFrame(&dc);
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (!objects.OnLButtonDown(Flags(e), Point(e)))
            helper.OnLButtonDown(Flags(e), Point(e));
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (!objects.OnMouseMove(Flags(e), Point(e)))
            helper.OnMouseMove(Flags(e), Point(e));
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (!objects.OnLButtonUp(Flags(e), Point(e)))
            lastUp = helper.OnLButtonUp(Flags(e), Point(e));
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        helper.OnLButtonDbClk(Flags(e), Point(e), &doubleClickDone);
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        if (e->key() == Qt::Key_Escape)
            helper.OnKeyDown(27, 1, 0);
    }

private:
    static UINT Flags(QMouseEvent* e) { return ToMouseFlags(e->buttons(), e->modifiers()); }
    static CPoint Point(QMouseEvent* e) { return ToCPoint(e->position().toPoint()); }
};

// One mouse event as the window system delivers it.
inline void Mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons held,
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, held, modifiers);
    QApplication::sendEvent(w, &event);
}

inline void Press(QWidget* w, QPoint at) { Mouse(w, QEvent::MouseButtonPress, at, Qt::LeftButton); }
inline void Release(QWidget* w, QPoint at) { Mouse(w, QEvent::MouseButtonRelease, at, Qt::NoButton); }
inline void MoveHeld(QWidget* w, QPoint at) { Mouse(w, QEvent::MouseMove, at, Qt::LeftButton); }
inline void Hover(QWidget* w, QPoint at) { Mouse(w, QEvent::MouseMove, at, Qt::NoButton); }

// Press, a few moves on the way, release at the end.
inline void Drag(QWidget* w, QPoint from, QPoint to)
{
    Press(w, from);
    for (int k = 1; k <= 3; ++k)
        MoveHeld(w, from + (to - from) * k / 3);
    Release(w, to);
}

inline void Click(QWidget* w, QPoint at)
{
    Press(w, at);
    Release(w, at);
}

// The window system's order: press, release, double click, release.
inline void DoubleClick(QWidget* w, QPoint at)
{
    Click(w, at);
    Mouse(w, QEvent::MouseButtonDblClick, at, Qt::LeftButton);
    Release(w, at);
}

}  // namespace annotationtest
