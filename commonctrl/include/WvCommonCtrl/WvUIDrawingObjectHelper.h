// The compass rose, colour bar and kilometre ruler an image view shows
// over its image: built for the view's image, copied onto the view's
// picture when it paints, and dragged to another place with the mouse.
// Positions are image pixels; screen = trunc(image x zoom / 100) + origin.
// A drag in progress is painted as an overlay (DrawDragFrame).
#pragma once

#include "platform/afx.h"
#include "platform/geometry.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <memory>

class CGradient;
class WvDCCompass;
class WvDCScale;
class WvDCScaleRuler;
class WvMemDC;
class WvObjectTreeItem;
class WvPainter;

class WvUIDrawingObjectHelper {
public:
    WvUIDrawingObjectHelper();
    ~WvUIDrawingObjectHelper();

    void AttachWnd(QWidget* window) { m_window = window; }
    // Keeps the item; the ruler goes near the image's bottom-left corner.
    void SetItem(WvObjectTreeItem* item);
    void SetZoom(float percent) { m_zoom = percent; }
    void SetPointMain(CPoint origin) { m_origin = origin; }
    void SetScaleSize(CSize size) { m_scaleSize = size; }
    CSize GetScaleSize() const { return m_scaleSize; }
    void SetIsFixScale(BOOL fixed) { m_fixed = fixed; }
    BOOL IsFixScale() const { return m_fixed; }
    void SetAngle(float degrees) { m_angle = degrees; }
    float GetAngle() const { return m_angle; }

    WvDCCompass* GetCompassDC() const { return m_compass.get(); }
    WvDCScale* GetScaleDC() const { return m_scale.get(); }
    WvDCScaleRuler* GetScaleRulerDC() const { return m_ruler.get(); }
    CPoint GetScalePosition() const { return m_scalePosition; }
    void SetScalePosition(CPoint position) { m_scalePosition = position; }
    CPoint GetScaleRulerPosition() const { return m_rulerPosition; }
    CPoint GetCompassPosition() const { return m_compassPosition; }

    // Each build replaces the object's previous surface.
    void DrawScaleColor(BOOL logScale);
    // FALSE, the previous compass kept, when the file has no centre.
    BOOL DrawCompass();
    BOOL DrawScaleRuler();
    void ReDrawScale(CGradient* gradient);
    // Turns the compass and the ruler to the absolute angle.
    void SetRotate(float degrees);

    // Copies the shown objects onto target: at their image positions when
    // imageSpace (target is the whole image at 100 %), else on the screen.
    void OnPaint(WvMemDC* target, BOOL imageSpace);
    // OnPaint in image space without the colour bar, and the bar alone at
    // the top-left corner at.
    void PaintMarks(WvMemDC* target, BOOL imageSpace);
    void PaintScale(WvMemDC* target, CPoint at);
    // Where the shown colour bar goes on the whole image at 100 %: a bar
    // above the image (a negative position) keeps its screen distance from
    // the image, so it stands beside the picture as on the screen. Empty
    // when no bar is shown.
    CRect ScaleInPicture() const;
    // The focus frame of the object being dragged.
    void DrawDragFrame(WvPainter* dc);

    CPoint ConvertDrawPoint(CPoint p) const;
    CPoint ConvertOrgPoint(CPoint p) const;

    // Screen coordinates; TRUE when the event belongs to an object.
    BOOL OnLButtonDown(UINT flags, CPoint point);
    BOOL OnMouseMove(UINT flags, CPoint point);
    BOOL OnLButtonUp(UINT flags, CPoint point);

private:
    // One draggable object's surface, position, show switch and flag.
    struct Object {
        WvMemDC* surface;
        CPoint* position;
        bool shown;
        BOOL* dragging;
    };
    // Colour bar, ruler, compass: the order of hit testing and dragging.
    std::array<Object, 3> Objects();
    // The surface's rectangle placed on the screen at its position.
    CRect Placed(const WvMemDC& surface, CPoint position) const;
    void Invalidate();

    QPointer<QWidget> m_window;
    CPoint m_origin{0, 0};
    float m_zoom = 0.0f;
    CPoint m_last{0, 0};
    CPoint m_dragFloor{0, 0};  // the dragged object goes no further left or up
    WvObjectTreeItem* m_item = nullptr;
    BOOL m_scaleDragging = FALSE;
    CPoint m_scalePosition{0, 0};
    std::unique_ptr<WvDCScale> m_scale;
    BOOL m_fixed = FALSE;
    CSize m_scaleSize{600, 30};
    BOOL m_rulerDragging = FALSE;
    CPoint m_rulerPosition{0, 0};
    std::unique_ptr<WvDCScaleRuler> m_ruler;
    BOOL m_compassDragging = FALSE;
    std::unique_ptr<WvDCCompass> m_compass;
    CPoint m_compassPosition{0, 0};
    float m_angle = 0.0f;
};
