// Draws, selects, moves, reshapes and deletes the annotations of one image
// view with the mouse, renders each annotation into a display surface and
// a mask surface of its own, and blends them onto the view's picture.
//
// Three coordinate spaces: buffer (image pixels at 100 %, what the records
// store), zoomed (buffer x s, s = zoom / 100 as a float) and screen (the
// window's client pixels: zoomed + origin). The annotation list is the
// image's and is not owned; entry i of both surface lists belongs to
// annotation i of the list, and every operation keeps the three in step.
//
// Gestures in progress are painted as an overlay: the view calls
// DrawRubberBand after blending, and the handlers repaint the window
// whenever the overlay changes. AnnotationAdded is emitted synchronously
// when a text annotation is started; its receiver reads the annotation
// (still the helper's) and ends with DoneDraw.
#pragma once

#include "WvParm/WvParmAnnotation.h"

#include "platform/afx.h"
#include "platform/geometry.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class WvDCAnnotation;
class WvDataParmAnnotation;
class WvMemDC;
class WvPainter;

class WvUIAnnotationHelper : public QObject {
    Q_OBJECT
public:
    WvUIAnnotationHelper();
    ~WvUIAnnotationHelper() override;

    void AttachWnd(QWidget* window);
    void DetachWnd();
    QWidget* GetWnd() const { return m_window; }
    void SetAnnoInfo(WvDataParmAnnotation* list) { m_list = list; }
    WvDataParmAnnotation* GetDataParmAnnotationList() const { return m_list; }

    void SetZoom(float percent) { m_zoom = percent; }
    float GetZoom() const { return m_zoom; }
    void SetPointMain(CPoint origin) { m_origin = origin; }
    CPoint GetPointMain() const { return m_origin; }
    void SetRotate(float degrees) { m_rotate = degrees; }
    void SetLineColor(COLORREF colour) { m_lineColour = colour; }
    void SetFillColor(COLORREF colour, BOOL fill)
    {
        m_fillColour = colour;
        m_fill = fill;
    }

    void SetAnnoType(int type) { m_type = type; }
    int GetAnnoType() const { return m_type; }
    void SetDraw(BOOL on) { m_draw = on; }
    BOOL IsDraw() const { return m_draw; }
    void SetMove(BOOL on) { m_move = on; }
    BOOL IsMove() const { return m_move; }
    void SetResize(BOOL on) { m_resize = on; }
    BOOL IsResize() const { return m_resize; }
    void SetEdgeType(int code) { m_edge = code; }
    int GetEdgeType() const { return m_edge; }
    int GetSelectedIndex() const { return m_selected; }
    // The working copy of the selected annotation, in screen coordinates.
    const WvParmAnnotation* GetWorkingCopy() const { return m_copy.get(); }
    const WvParmAnnotation* GetDrawingAnnotation() const { return m_drawing.get(); }

    // 0 without a list.
    int GetCount() const;
    int GetDCCount() const;
    // Rendered at the zoom in force on first use; null when there is no
    // such entry.
    WvDCAnnotation* GetDC(int i) const;
    WvDCAnnotation* GetDCAlpha(int i) const;

    // Buffer to screen: trunc(x * s) + origin.
    CPoint ConvertDrawPoint(int x, int y) const;
    CPoint ConvertDrawPoint(CPoint p) const { return ConvertDrawPoint(p.x, p.y); }
    // Screen to buffer: trunc((x - origin) * 100 / zoom).
    CPoint ConvertBufPoint(int x, int y) const;
    CPoint ConvertBufPoint(CPoint p) const { return ConvertBufPoint(p.x, p.y); }
    CRect ConvertDrawRect(CRect r) const;
    CRect ConvertBufRect(CRect r) const;
    // At s >= 1 a screen point snaps down to a multiple of trunc(s), so
    // gestures land on whole image pixels; below 100 % it stays.
    CPoint FitRate(CPoint p) const;

    // Index < 0 appends both surfaces; otherwise both replace entry index
    // (discarded when there is no such entry).
    void DrawAnnotation(WvParmAnnotation* annotation, int index);
    // Drops every rendered surface: each annotation renders anew at the
    // zoom in force when it is first blended or hit.
    void DrawAnnotationList();
    // Blends every annotation that falls on target onto it. imageSpace:
    // target is the whole image at 100 % and the zoom is 100.
    void DrawAnnotationList(WvMemDC* target, BOOL imageSpace);
    // A new annotation of the type over rect (buffer) with the helper's
    // style; returns 1.
    int AddParameter(int type, CRect rect);
    BOOL DeleteAnnotation(int i);
    void ClearAll();
    // Drops the annotation under construction and leaves drawing mode.
    void DoneDraw();

    // The area in square kilometres of a rectangle, ellipse or polygon
    // (500 m pixels) stored into the annotation; 0 and nothing stored for
    // other types, a missing annotation or window. rect, when given, is
    // the shape's box in buffer pixels.
    static float CalcArea(WvParmAnnotation* annotation, QWidget* window, CRect* rect);
    float CalcArea(WvParmAnnotation* annotation, CRect* rect) { return CalcArea(annotation, m_window, rect); }
    static constexpr float kSquareKmPerPixel =
        WvParmAnnotation::kMetresPerPixel / 1000.0f * (WvParmAnnotation::kMetresPerPixel / 1000.0f);

    // The annotation under the screen point, topmost first (null, index -1
    // when none); sets the move, resize and handle state and the cursor.
    WvParmAnnotation* CheckAnnotation(CPoint point, int& index);
    // Whether the point lies on a handle of annotation index.
    BOOL CheckAnnotationEdge(CPoint point, int index);
    // The selected annotation's handles, only while the move flag is set.
    void DrawAnnotationSelectedEdge(WvPainter* dc, int, int);
    // The gesture in progress over the blended picture: rubber bands, the
    // working copy's outline and handles.
    void DrawRubberBand(WvPainter* dc);

    // Screen coordinates; flags as MK_* of the bridge.
    BOOL OnLButtonDown(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    // The index of the annotation added or changed, -1 when none.
    int OnLButtonUp(UINT flags, CPoint point);
    void OnLButtonDbClk(UINT flags, CPoint point, int* done);
    void OnKeyDown(UINT key, UINT repeat, UINT flags);

    void HandleMouseMoveLine(CPoint point);
    void HandleMouseMoveRectangle(CPoint point);
    void HandleMouseMoveEllipse(CPoint point);
    void HandleMouseMovePoint(CPoint point);
    void HandleMouseMovePolygon(CPoint screen, CPoint buffer);
    void HandleMouseMoveDistance(CPoint screen, CPoint buffer);
    void HandleMouseClickPolygon(CPoint screen, CPoint buffer);
    void HandleMouseClickDistance(CPoint screen, CPoint buffer);

signals:
    // A text annotation was started; the receiver ends it with DoneDraw.
    void AnnotationAdded(WvParmAnnotation* annotation);

protected:
    void MaskAnnotation(WvMemDC* target, int i, BOOL imageSpace);
    // The polyline of the distance under construction with its labels,
    // continued to the cursor when given.
    void DrawAllDistance(WvPainter* dc, const CPoint* cursor);

private:
    using Surface = std::unique_ptr<WvDCAnnotation>;
    // Where an annotation's surfaces go at the zoom in force: the logical
    // (0, 0) in zoomed coordinates, and their rectangle.
    struct Placement {
        CPoint start;
        CRect rect;
    };
    Placement Place(WvParmAnnotation& a) const;
    Surface Render(WvParmAnnotation& a, BOOL maskMode) const;
    // Entry i's display or mask surface, rendered when it has not been
    // yet; null when there is no such entry.
    WvDCAnnotation* Rendered(int i, BOOL maskMode) const;
    // The gesture's overlay changed: repaint the window.
    void Invalidate();
    void SetCursor(Qt::CursorShape shape);
    // A new annotation of the helper's type with the style of a drawn one.
    std::unique_ptr<WvParmAnnotation> NewAnnotation() const;
    void SelectAnnotation(int i, CPoint snapped);
    void ForgetSelection();
    void ResizeCopy(CPoint snapped, CSize delta);
    int FinishDrawing();
    // Appends the annotation under construction and renders it; its index.
    int Append();
    int FinishResize(CPoint snapped);
    int FinishMove();
    // The outline of an annotation held in screen coordinates.
    static void DrawOutline(WvPainter* dc, const WvParmAnnotation& a);
    void DrawDrawingBand(WvPainter* dc);
    static void ReplaceAt(std::vector<Surface>& list, int index, Surface surface);

    QPointer<QWidget> m_window;
    int m_type = 0;
    BOOL m_draw = FALSE;
    BOOL m_move = FALSE;
    BOOL m_resize = FALSE;
    int m_edge = 0;
    // Null entries wait to be rendered (see Rendered).
    mutable std::vector<Surface> m_surfaces;
    mutable std::vector<Surface> m_masks;
    std::unique_ptr<WvParmAnnotation> m_drawing;
    WvDataParmAnnotation* m_list = nullptr;
    CPoint m_dragPoint{0, 0};
    // The working copy's top-left on the screen when it was selected.
    CPoint m_selectedAt{0, 0};
    int m_selected = -1;
    std::unique_ptr<WvParmAnnotation> m_copy;
    int m_handleIndex = -1;
    CPoint m_origin{0, 0};
    // The last cursor of the polygon and distance bands; (-1, -1) none.
    CPoint m_bandPoint{-1, -1};
    // The move gesture's band: the working copy's box, shown while dragging.
    BOOL m_dragging = FALSE;
    float m_zoom = 100.0f;
    BOOL m_fill = FALSE;
    COLORREF m_fillColour = 0;
    COLORREF m_lineColour = 0;
    float m_rotate = 0.0f;
};
