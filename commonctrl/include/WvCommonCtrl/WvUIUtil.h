// Static helpers of the desktop programs. The product file-name rules live
// here and nowhere else: the four level-2 names of a level-1B input and
// the two level-3 names of a day's level-2A inputs. Besides: path parts,
// list cells in the system's number formats, image-save dialogs, opening
// help and content, and a few small calculations.
#pragma once

#include "platform/afx.h"
#include "platform/carray.h"
#include "platform/ctime.h"
#include "platform/geometry.h"
#include "platform/outputpath.h"
#include "WvParm/WvParmAnnotation.h"

#include <optional>
#include <vector>

class QTableWidget;
class WvDCMain;
class WvDCScaleRuler;
class WvGshhs;
class WvObjectTreeItem;
class WvShape;
class WvMemDC;
class WvPainter;
struct FIBITMAP;

class WvUIUtil {
public:
    // Opens the level-1B file read-only and builds "ARDE_VEXA_L2A" ...
    // "ARDE_VEXA_L2P" + area text + "_%Y%m%d%H%M%S" of its file-name time
    // + ".he5"; splits the path into folder and file name. Null outputs are
    // skipped. 0 with nothing filled when the file does not open.
    static int GetL2FileNameRegular(CString level1BPath, CString* l2a, CString* l2b, CString* l2c, CString* l2p,
                                    CString* folder, CString* fileName);
    // The same names by replacing "ARDE_VEXA_L1B" in the file name; no file
    // is opened. 0 when the name does not hold it.
    static int GetL2FileName(CString level1BPath, CString* l2a, CString* l2b, CString* l2c, CString* l2p,
                             CString* folder, CString* fileName);
    // Checks that the paths are openable level-2A files of one area without
    // duplicates (case ignored) and builds the L3 and L3P names from their
    // area and earliest file-name time. On the first failing file: its
    // message when showErrors is set, 0 and nothing filled. An empty list
    // is refused: there is no time to name the products after.
    static int GetL3FileNameRegular(const CStringArray& level2Paths, CString* l3, CString* l3p, int showErrors);
    // "_GA%d", or "_GA" for area 0.
    static CString GetAreaText(int area);

    // ---- paths (split at the last '/') ----
    static int IsFileExist(CString path);
    // 0 (outputs untouched) when the path has no '/'.
    static int FilterFolderandFilename(CString path, CString* folder, CString* fileName);
    static CString FilterFoldername(CString path);
    static CString FilterFilename(CString path);
    static CString FilterFilenameWithOutExt(CString path);
    // The whole file name when it has no '.'.
    static CString FilterFileExt(CString path);
    // Local time from fixed places of a product name (year 5-8, month 9-10,
    // day 11-12, hour 14-15, minute 16-17); none when they hold no valid
    // date and time.
    static std::optional<CTime> FilterFileTime(CString name);
    // WvUICommonObjUtil::SearchFile under the desktop's name: the entries
    // matching the wildcard pattern, in name order (mode 0 titles, 1 names,
    // 2 full paths), at most `maximum` (negative: all); 1 when any found.
    static int SearchFile(CString pattern, int mode, CArray<CString, const CString&>& found, int maximum);

    // ---- list cells (a table widget stands for the list control) ----
    // Row below 0 appends; the new row's index.
    static int InsertListItem(QTableWidget* list, int row, CString text);
    static void SetListItem(QTableWidget* list, int row, int column, CString text);
    static void SetListItem(QTableWidget* list, int row, int column, int value);
    static void SetListItem(QTableWidget* list, int row, int column, DWORD value);
    static void SetListItem(QTableWidget* list, int row, int column, float value);
    static void SetListItem(QTableWidget* list, int row, int column, double value);
    static void SetListItem(QTableWidget* list, int row, int column, CTime value);
    // The cell read as a number; 0 for text that is none.
    static float GetListItem(QTableWidget* list, int row, int column);
    static void GetListItem(QTableWidget* list, int row, int column, double& value);
    // "%f" for values up to 10 (and for values <= 0), else as many decimals
    // as the value has integer digits less one: 123.456 shows 123.46.
    static CString GetFormatString(double value);
    // log10 of the value truncated towards zero; 0 when it has none.
    static int CheckSignificantFigure(double value);

    // ---- dialogs, help and content ----
    // The output check of a window's writer: a refusal is shown and false;
    // files that would be replaced are asked about once (No: false).
    static bool MayWriteOutputs(const platform::OutputSet& set, CString caption = CString());
    // A name without extension takes the chosen filter's; the name then
    // goes through MayWriteOutputs with guard's inputs and open files (its
    // output is the name). Empty when cancelled, refused or not replacing.
    static CString SaveImageFileDialog(CString title, CString initialFolder, const platform::OutputSet& guard);
    static CString SaveImageGeoTiffFileDialog(CString title, CString initialFolder,
                                              const platform::OutputSet& guard);
    // Asks for a path into path as SaveImageFileDialog does and saves the
    // surface there; 0 when cancelled (path empty) or when the save fails.
    static int SaveImageFile(WvMemDC* surface, CString title, CString& path, const platform::OutputSet& guard);
    // Opens folder/name.pdf; "Can't find <name>.pdf" and 0 when missing.
    static int ViewHelpPdf(CString folder, CString name);
    // Opens an http or https address, or a document file; 0 for anything
    // else (it is never run).
    static int ViewHelpUrl(CString url);
    // Opens an existing document (.pdf, .html, .htm, .txt); a missing file
    // or another kind of file is refused with a message and 0.
    static int ViewContent(CString path);

    // ---- geometry ----
    static CRect SetRect(const CArray<CPoint, const CPoint&>& points);
    static CRect ReverseDataBetweenArea(int, int, CRect rect);
    // toIndex: index = width * y + x; else the reverse.
    static void ConvertPoint2Int(int width, int& x, int& y, int& index, int toIndex);

    // ---- other ----
    // Mean and population deviation of the values other than fill; 0
    // (outputs untouched) when there are none.
    static int GetStdev(const float* values, int count, float fillValue, float& mean, float& deviation);
    // "%.2f" with " B", " KB", " MB" or " GB", dividing by 1024 while the
    // value is at least 1000.
    static CString ByteToSizeFormat(DWORD bytes);
    // FreeImage's colour type of a bitmap: 1-bit black/white 1, white/black
    // 0, else 3; 4- and 8-bit: 1 when entry i is the
    // grey (i, i, i), else 3; 24-bit 2; other 1.
    static unsigned CheckPhotometric(FIBITMAP* bitmap, unsigned bitsPerPixel);
    // Deletes every element as a T and empties the list; null does nothing.
    template <class T>
    static void RemoveAllPtrList(CPtrList* list)
    {
        if (!list)
            return;
        for (POSITION pos = list->GetHeadPosition(); pos;)
            delete static_cast<T*>(list->GetNext(pos));
        list->RemoveAll();
    }

    // ---- drawing and geometry ----
    // The item's graticule (its show flag, grid, labels, colours, font and
    // line size) on the image's renderer.
    static void DrawGraticule(WvDCMain* dc, WvObjectTreeItem* item);
    // Coast lines in the colour and transparency of the item's mask class
    // 0: the outlines of shapes (x longitude, y latitude) at the scale's
    // width, or the shoreline polygons at width (each point keeps the image
    // column and row it fell on). Only points on the image are drawn; a
    // line that leaves the image is broken there, not joined across it.
    static void DrawCoastLine(WvDCMain* dc, WvObjectTreeItem* item, CTypedPtrList<CPtrList, WvShape*>* shapes);
    static void DrawCoastLine(WvDCMain* dc, WvObjectTreeItem* item, WvGshhs* shoreline, BYTE width);
    // The shoreline runs DrawCoastLine draws, as image columns and rows, for
    // a view that keeps them between paints.
    static std::vector<std::vector<CPoint>> ShorelineRuns(WvObjectTreeItem* item, WvGshhs* shoreline);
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
