// Static helpers of the desktop programs. The product file-name rules live
// here and nowhere else: the four level-2 names of a level-1B input and
// the two level-3 names of a day's level-2A inputs.
#pragma once

#include "platform/afx.h"
#include "platform/geometry.h"
#include "WvParm/WvParmAnnotation.h"

class WvDCScaleRuler;
class WvPainter;

class WvUIUtil {
public:
    // Opens the level-1B file read-only and builds "ARDE_VEXA_L2A" ...
    // "ARDE_VEXA_L2P" + area text + "_%Y%m%d%H%M%S" of its file-name time
    // + ".he5"; splits the path into folder and file name. Null outputs are
    // skipped. 0 with nothing filled when the file does not open.
    static int GetL2FileNameRegular(CString level1BPath, CString* l2a, CString* l2b, CString* l2c, CString* l2p,
                                    CString* folder, CString* fileName);
    // Checks that the paths are openable level-2A files of one area without
    // duplicates (case ignored) and builds the L3 and L3P names from their
    // area and earliest file-name time. On the first failing file: its
    // message when showErrors is set, 0 and nothing filled. An empty list
    // is refused: there is no time to name the products after.
    static int GetL3FileNameRegular(const CStringArray& level2Paths, CString* l3, CString* l3p, int showErrors);
    // Splits at the last '/'; 0 when the path has none.
    static int FilterFolderandFilename(CString path, CString* folder, CString* fileName);
    // "_GA%d", or "_GA" for area 0.
    static CString GetAreaText(int area);

    // ---- drawing and geometry ----
    // A kilometre ruler for a view at zoom (a factor, 1 = 100 %) whose
    // pixels measure pixelSizeX x pixelSizeY metres, fitted into about
    // width x height screen pixels: whole tick steps, labelled in km. The
    // caller owns the result. A view too small or a pixel size that is not
    // positive gives a ruler without extent.
    static WvDCScaleRuler* DrawScaleRuler(WvPainter* dc, float zoom, int width, int height, float pixelSizeX,
                                          float pixelSizeY, int fontHeight, COLORREF fontColour,
                                          COLORREF lineColour);
    // The box of the points' positions; empty for no points.
    static CRect SetRect(const WvParmAnnotation::PointList* points);
    // Normalises rect in place (left <= right, top <= bottom) and returns it.
    static CRect SetRect(CRect& rect);
    // Widens rect in place to hold point and returns it.
    static CRect SetRect(CRect& rect, CPoint point);
};
