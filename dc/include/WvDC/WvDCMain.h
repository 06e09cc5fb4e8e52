// The surface an image and its overlays are shown on: the loader's
// full-size picture of a band, and the window-sized view every image
// window draws (zoomed copy of the picture, then coast line, contours,
// current vectors and graticule on top).
//
// Overlays are given in data-buffer pixels; Buf2Screen maps them onto the
// surface: rotate about (0, 0) by the image's angle, subtract the image's
// origin, then trunc(offset + (p - origin) * scale). The coast line
// truncates the scaled difference before adding the offset, the graticule
// rounds its columns and skips the rotation; each overlay says which.
// Grids, tables, styles and coast lines handed in are not owned.
#pragma once

#include "WvDC/FRect.h"
#include "WvDC/WvMemDC.h"

#include "platform/afx.h"

#include <vector>

class WvDataCoastLine;
class WvDataContour;
struct WvDCGridLine;
class WvContourStyle;
class WvDataParmWCVList;
class WvVertex;
class WvWCVCtrl;

class WvDCMain : public WvMemDC {
public:
    WvDCMain(CDC* target, const CRect* rect, Contents contents = Contents::Blank);
    ~WvDCMain() override;

    // A zero range of a non-zero value is widened by half its size each way.
    void SetData(float* data, int countX, int countY, float min, float max, float fill);
    float* GetData() const { return m_pData; }
    int GetCountX() const { return m_nCountX; }
    int GetCountY() const { return m_nCountY; }
    float GetMinValue() const { return m_fMin; }
    float GetMaxValue() const { return m_fMax; }
    float GetFillValue() const { return m_fFill; }
    FRect GetDataRect() const { return m_dataRect; }
    // The graticule's columns and rows, or the contour grid, whichever was set last.
    void GetGridCount(int& x, int& y) const;

    void SetSpaceValue(CPoint space) { m_space = space; }
    CPoint GetSpaceValue() const { return m_space; }
    void SetCoastLineData(WvDataCoastLine* coastLines) { m_pCoastLine = coastLines; }

    void SetPositionData(float scale, int offsetX, int offsetY, int originX, int originY);
    // The part of the surface that shows on screen, from its top-left
    // corner; the whole surface until set. Labels stand whole inside it.
    void SetShownSize(CSize size) { m_shownSize = size; }
    float GetScale() const { return m_fScale; }
    // The image's rotation angle and the left and top of its rectangle; 1.
    int CopyAttribute(WvMemDC* image);

    CPoint Buf2Screen(CPoint point) const;
    CRect Buf2Screen(CRect rect) const;

    // Replaces the caller's points by their screen positions, then draws
    // them as one polyline; width 0 draws the scale's width.
    void DrawCoastLine(CPoint* points, int count, COLORREF colour, float, BYTE width);
    // Every coast line of the coast-line data; nothing without data.
    void DrawMaskCloud(BYTE* data, COLORREF colour, float);
    void DrawGridData(BOOL show, int* xs, int* ys, int cols, int rows, CString* columnLabels,
                      CString* rowLabels, COLORREF lineColour, COLORREF textColour, BOOL transparentText,
                      DWORD fontHeight, DWORD lineWidth);
    // All lines first, then all labels above them; 0 for a missing or empty list.
    int DrawContour(CTypedPtrList<CPtrList, WvDataContour*>* contours, int gridX, int gridY, int lineSize);
    // Vectors whose both ends lie in [0, size] are drawn, then the legend;
    // 0 without vectors or styles.
    int DrawWCV(WvWCVCtrl* vectors, CSize dataSize);
    void DrawWCVScale(WvDataParmWCVList* styles);
    // A shaft and a filled head; the pens, when given, are selected for
    // their part and the earlier pen comes back afterwards.
    void DrawWCVArrow(CPoint from, CPoint to, float headWidth, float headLength, const CPen* linePen,
                      const CPen* headPen);

protected:
    void DrawContourLine(WvVertex* line, WvContourStyle* style, int lineSize);
    void DrawContourLabel(WvVertex* labels, WvContourStyle* style);

private:
    // Steps before the scaling: rotation and the image origin.
    CPoint Unrotate(CPoint point) const;
    CPoint ContourPoint(const WvVertex& vertex, int i) const;
    void DrawGridLabel(const CString& label, CPoint at, float direction, DWORD fontHeight, bool right);
    // The graticule's parts: its lines on the screen, their labels, and the
    // margins that hide it where it runs beyond the image.
    std::vector<WvDCGridLine> GridLines(const int* xs, const int* ys, int cols, int rows, const CString* columnLabels,
                                    const CString* rowLabels) const;
    void DrawGridLabels(const std::vector<WvDCGridLine>& lines, COLORREF textColour, BOOL transparentText,
                        DWORD fontHeight);
    void HideBeyondImage();
    // The screen position of the image's far corner.
    CPoint ImageEnd() const;

    int m_nImageOriginX = 0;
    int m_nImageOriginY = 0;
    float m_fImageAngle = 0.0f;
    CPoint m_space{50, 50};
    float* m_pData = nullptr;
    float m_fMin = 0.0f;
    float m_fMax = 0.0f;
    int m_nCountX;
    int m_nCountY;
    FRect m_dataRect;
    float m_fFill = 0.0f;
    BOOL m_bShowGrid = FALSE;
    int* m_pGridX = nullptr;
    int* m_pGridY = nullptr;
    CString* m_pColumnLabels = nullptr;
    CString* m_pRowLabels = nullptr;
    int m_nGridCountX = 0;
    int m_nGridCountY = 0;
    WvDataCoastLine* m_pCoastLine = nullptr;
    float m_fScale = 1.0f;
    int m_nOffsetX = 0;
    int m_nOffsetY = 0;
    int m_nOriginX = 0;
    int m_nOriginY = 0;
    CSize m_shownSize{0, 0};  // 0: the whole surface
};
