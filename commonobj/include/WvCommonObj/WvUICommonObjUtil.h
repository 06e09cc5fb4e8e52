// Static helpers on opened data: product file-name fields, temporary names
// and file search, data-set creation, value conversion, reference
// constants, the copy of a colour table into a gradient, and the plane
// geometry of image views (angles in degrees; the forward rotation turns a
// point clockwise on the screen for a positive angle, the inverse back).
#pragma once

#include <platform/afx.h>

class CGradient;
class WvDataSet;
class WvParmColorTable;

// Trigonometry in degrees. asind and acosd take arguments outside [-1, 1]
// (rounding of a computed cosine) as -1 or 1 instead of giving NaN.
double sind(float degrees);
double cosd(float degrees);
double tand(float degrees);
double asind(float x);
double acosd(float x);
double atand(float x);

class WvUICommonObjUtil
{
public:
    WvUICommonObjUtil() = default;
    ~WvUICommonObjUtil() = default;

    // ---- file names and files ----
    // Product names are cut into fields at '_', '.' and '-':
    // ARDE_VEXA_L2A_GA_20071018050000.he5 has level L2A (field 2), area GA
    // (3) and time text 20071018050000 (4). Time texts read as local time;
    // one that makes no valid time gives CTime(0).

    // 1 when name has at least four fields, else 0 with the format message.
    static int CheckFilename(CString name, CString& message);
    // Fields 2, 3, 4; a missing field leaves its output as it was. 0 when
    // fewer than four fields. time is set from timeText either way.
    static int FilterFilename(CString name, CString& level, CString& area, CString& timeText, CTime& time);
    // timeText = field 5 followed by field 6; 0 when fewer than six fields.
    static int FilterFilename(CString name, CString& timeText, CTime& time);
    // The first of folder/base.extension, folder/base[k].extension (k = n,
    // n + 1, ...; "[k]" left out while k <= 0) that could be created as a
    // new empty file (O_CREAT | O_EXCL, the umask's mode like every product
    // file), so no other process can take the same name. Empty when no
    // file could be created (the reason in the last error).
    static CString GetTempFilename(CString folder, CString base, CString extension, int n);
    // Entries matching the wildcard pattern, in name order, "." and ".."
    // left out: mode 0 titles, 1 names, 2 full paths, other modes nothing;
    // at most `maximum` of them (a negative maximum: all). 1 when any found.
    static int SearchFile(CString pattern, int mode, CArray<CString, const CString&>& found, int maximum);
    // Deletes the file, ignoring every failure; returns 1.
    static int RemoveFile(CString path);

    // ---- data sets ----
    // A new unopened level-1B (type 1) or level-2 (type 2) data set, else null.
    static WvDataSet* CreateDataSet(CString path, int mode, int type);
    // new int[count] of 0..count-1 (the caller deletes it); count and
    // subType by type and kind (kind 0 or 1), else null with count 0.
    static int* CreateProductList(int type, int kind, int& count, int& subType);
    // Creates target's file over source's window; the data set's result,
    // 0 for another type, a missing data set or a type-2 target that is not
    // a level-2 data set.
    static int CreateDataSetFile(WvDataSet* target, int type, int subType, int count, int* ids,
                                 WvDataSet* source, double* values, CStringArray* names);
    // Floats of stored values: type 10 gives data itself (allocated 0);
    // types 1 (uint32), 4 (int8) and 5 (uint8) a new array (allocated 1,
    // null when it cannot be had). Any other type, a null data or a
    // negative count gives null with allocated 0.
    static float* ConvertFloatData(void* data, int count, int dataType, int& allocated);
    static int ConvertedDataFree(void* p, int dataType);

    // ---- constants ----
    static float GetChlConstant(int i);  // 0.1, 1, 10; -999 otherwise
    static float GetTauConstant(int i);  // 0.03, 0.1, 0.5; -999 otherwise

    // ---- colour ----
    // The gradient takes the table's range and one peg per table colour.
    static int CopyScaleColor(WvParmColorTable* table, CGradient* gradient);

    // ---- geometry and angles ----
    static float GetRadian(float degrees);
    // The rotated (width - 1) x (height - 1) rectangle's extent about (0, 0),
    // minimums never above 0 and maximums never below 0; returns 1.
    static int GetRotateRange(float angle, int width, int height, int& xMin, int& yMin, int& xMax, int& yMax);
    // Inverse rotation of n points about centre, truncated toward zero.
    static void Rotate(float angle, const CPoint& centre, CPoint* points, UINT n);
    // (x, y) rotated about (cx, cy), forward or (inverse nonzero) back,
    // positive results rounded half up and the others truncated.
    static CPoint RotatePoint(long cx, long cy, long x, long y, double angle, int inverse);
    // Bounding box of the rectangle's corners turned about its centre.
    static void RotateRect(float angle, CRect& rect);
    // Image and drawing coordinates coincide: these return (x, y).
    static CPoint ConvertPointData2DC(int x, int y, int height);
    static CPoint ConvertPointData2DC(CPoint p, int height);
    static CPoint ConvertPointData2DC(int x, int y, int height, int& outX, int& outY);
    // Direction from (x1, y1) to (x2, y2) on the screen: east 0, north 90,
    // west 180, south 270; 0 <= result < 360; 0 for a null vector.
    static float CalcAngle(int x1, int y1, int x2, int y2, int flag = 0);
    // The turn from the direction (x, y)->(x1, y1) to (x, y)->(x2, y2).
    static float CalcAngle(float x, float y, float x1, float y1, float x2, float y2);
    static double CalcLength(int x1, int y1, int x2, int y2);
    // 13 points of a closed cubic Bezier path of four arcs, starting at the left.
    static void EllipseToBezier(CRect& rect, CPoint* points);
    // Degrees as "%d˚" (format 1), "%d˚%02d'" (2) or "%d˚%02d'%.2f\"".
    static CString ConvDeg2Dms(float degrees, int format);
    // The tick unit for a scale from minimum to maximum; a negative or
    // non-finite range leaves unit as it is, a range of 0 gives 0.
    static void MakeUnit(float& minimum, float& maximum, float& unit);
    // Greatest common divisor of two positive integers; 0 otherwise.
    static int CalcGCM(int a, int b);
};
