// One annotation of an image drawn on a surface of its own (its bounding
// box, top-left at (0, 0)) with its resize handles and captions; in mask
// mode as the grey silhouette the annotation editors hit-test and blend.
#pragma once

#include "WvDC/WvMemDC.h"

#include <vector>

class WvParmAnnotation;

class WvDCAnnotation : public WvMemDC {
public:
    WvDCAnnotation(CDC* target, const CRect* rect);
    ~WvDCAnnotation() override;

    // Mask mode: everything in the grey of the surface's transparency, a
    // text box and an unfilled shape's inside in RGB(0, 0, 1).
    void DrawData(WvParmAnnotation* annotation, BOOL maskMode, float zoom);
    // The handle-position code (1 top-left, then clockwise to 8 left
    // middle) of the first handle holding the point, or 0 and index -1.
    int PtInEdge(CPoint point, CPoint& handleCentre, int& index);
    CRect* GetEdgeRect(int& count);
    void SetEdge(int x, int y);
    void GetLine(CPoint& start, CPoint& end);
    CPoint* GetPointList(int& count);
    CPoint GetStartPosition() const { return m_startPosition; }
    void SetStartPosition(CPoint start) { m_startPosition = start; }
    void RotateAnnotation(float, DWORD) {}

    static constexpr int kHandleHalf = 4;

protected:
    void DrawLineDC(WvParmAnnotation* annotation, COLORREF fill, COLORREF line);
    void DrawRectangleDC(WvParmAnnotation* annotation, COLORREF fill, COLORREF line);
    void DrawEllipseDC(WvParmAnnotation* annotation, COLORREF fill, COLORREF line);
    void DrawPolygonDC(WvParmAnnotation* annotation, COLORREF fill, COLORREF line);
    void DrawPointDC(WvParmAnnotation* annotation, COLORREF fill, COLORREF line);
    void DrawDistanceDC(WvParmAnnotation* annotation, COLORREF fill, COLORREF line);
    void DrawCatpion(WvParmAnnotation* annotation, COLORREF text);
    void DrawAreaCatpion(WvParmAnnotation* annotation);
    void MakeEdge();
    void MakeEdgeLine();
    void MakeEdgePolygon();

private:
    CPoint Zoomed(CPoint p) const;
    // The annotation's geometric pen and brush; the width times widen.
    void SelectTools(WvParmAnnotation* annotation, COLORREF fill, COLORREF line, int widen);
    bool Filled(WvParmAnnotation* annotation) const;
    // The point list from the record's vertices, closed or not.
    void ZoomVertices(WvParmAnnotation* annotation, bool close);
    void DrawPointList(WvParmAnnotation* annotation);
    void AddHandle(CPoint centre);

    std::vector<CPoint> m_points;
    bool m_closed = false;
    CPoint m_lineStart;
    CPoint m_lineEnd;
    std::vector<CRect> m_handles;
    int m_edgeX = 2;
    int m_edgeY = 2;
    BOOL m_maskMode = FALSE;
    float m_zoom = 1.0f;
    CPoint m_startPosition{0, 0};
};
