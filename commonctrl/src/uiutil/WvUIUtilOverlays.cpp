// The graticule and coast-line overlays of an image, drawn on its renderer.
#include "WvCommonCtrl/WvUIUtil.h"

#include "WvCommonObj/WvDataParmMaskConfig.h"
#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvObjectTreeItem.h"
#include "WvDC/WvDCMain.h"
#include "WvDataSet/WvGshhs.h"
#include "WvProc/WvShape.h"

#include <vector>

namespace {

// Hands each run of consecutive points that fall on the image to onRun: a
// coast that leaves the image and comes back is not joined by a straight
// chord across it. point(i, lon, lat) gives point i, and
// point.Placed(i, column, row) learns where it fell.
template <class Point, class OnRun>
void ForEachRunOnImage(const WvObjectHDFMeta* meta, int count, std::vector<CPoint>& run, Point point, OnRun onRun)
{
    const CSize size = meta->GetDimSize();
    // The run is cleared after each call, so onRun must use or copy the points before it returns.
    // Clearing keeps the memory for the next run.
    auto flush = [&] {
        if (!run.empty())
            onRun(run);
        run.clear();
    };
    run.clear();
    for (int i = 0; i < count; ++i) {
        double lon = 0, lat = 0;
        int column = 0, row = 0;
        point(i, lon, lat);
        // Despite its name, the call is used here to turn longitude and latitude into column and
        // row; a result of 0 means that the point could not be placed.
        const bool placed = meta->ConvertPixel2Degree(lon, lat, column, row, 0) != 0;
        // This comes before the bounds test, so points off the image are reported too, and the
        // position can lie outside it.
        point.Placed(i, column, row);
        // Both edges count as on the image: a width of 100 accepts columns 0 to 100. If the third
        // of five points falls outside, onRun gets two runs of two points.
        if (placed && column >= 0 && column <= size.cx && row >= 0 && row <= size.cy)
            run.emplace_back(column, row);
        else
            flush();
    }
    // A run that reaches the last point has no outside point to end it, so it is handed over here.
    flush();
}

// The runs drawn in the colour and transparency of the item's mask class 0.
template <class Point>
void DrawOnImage(WvDCMain* dc, WvObjectTreeItem* item, int count, BYTE width, std::vector<CPoint>& run, Point point)
{
    const WvObjectHDFMeta* meta = item->GetMeta();
    const WvDataParmMaskConfig* masks = item->GetMaskConfig();
    // Without metadata no point can be placed, and without a mask configuration there is no
    // colour, so nothing is drawn.
    if (meta == nullptr || masks == nullptr)
        return;
    const COLORREF colour = masks->GetColor(0);
    const float transparency = masks->GetTransparency(0);
    ForEachRunOnImage(meta, count, run, point, [&](std::vector<CPoint>& line) {
        dc->DrawCoastLine(line.data(), static_cast<int>(line.size()), colour, transparency, width);
    });
}

// Lets ForEachRunOnImage read a shape's separate X and Y arrays as longitude and latitude. It
// borrows the shape, and Placed does nothing because shapes keep no image position.
struct ShapePoints {
    WvShape* shape;
    void operator()(int i, double& lon, double& lat) const
    {
        lon = shape->GetX()[i];
        lat = shape->GetY()[i];
    }
    void Placed(int, int, int) const {}
};

// Shoreline points keep the image position they were drawn at.
struct ShorelinePoints {
    WvGshhsHdr* polygon;
    void operator()(int i, double& lon, double& lat) const
    {
        lon = polygon->points[i].dLon;
        lat = polygon->points[i].dLat;
    }
    // Although const, this writes through the pointer into the shoreline itself, so the stored
    // positions are those of the image last processed.
    void Placed(int i, int column, int row) const
    {
        polygon->points[i].nCol = column;
        polygon->points[i].nRow = row;
    }
};

}  // namespace

void WvUIUtil::DrawGraticule(WvDCMain* dc, WvObjectTreeItem* item)
{
    if (dc == nullptr || item == nullptr)
        return;
    int columns = 0, rows = 0, columnLabels = 0, rowLabels = 0, transparent = 0;
    // The arrays and labels come from the item and are not freed here; the two counts say how many
    // grid positions there are in each direction.
    int* xs = item->GetGridDataX(columns);
    int* ys = item->GetGridDataY(rows);
    CString* xLabels = item->GetGridLabelX(columnLabels);
    CString* yLabels = item->GetGridLabelY(rowLabels);
    COLORREF line = 0, label = 0;
    item->GetGridColor(line, label, transparent);
    // The show flag is passed on, not tested here, so the call is made even when the graticule is
    // switched off.
    dc->DrawGridData(item->IsShowGraticule(), xs, ys, columns, rows, xLabels, yLabels, line, label, transparent,
                     item->GetGridFontSize(), item->GetGridLineSize());
}

void WvUIUtil::DrawCoastLine(WvDCMain* dc, WvObjectTreeItem* item, CTypedPtrList<CPtrList, WvShape*>* shapes)
{
    if (dc == nullptr || item == nullptr || shapes == nullptr)
        return;
    // One buffer serves all the shapes, which saves allocating memory for each.
    std::vector<CPoint> run;
    for (POSITION pos = shapes->GetHeadPosition(); pos != nullptr;) {
        // GetNext returns the current shape and moves pos on, so the loop needs no step of its own
        // and may skip an entry freely.
        WvShape* shape = shapes->GetNext(pos);
        if (shape != nullptr && shape->GetX() != nullptr && shape->GetY() != nullptr)
            DrawOnImage(dc, item, shape->GetVertexCount(), 0, run, ShapePoints{shape});
    }
}

// Collects the runs that the shoreline overload of DrawCoastLine would draw, but needs no mask
// configuration. It also updates the image position stored in each shoreline point. A null item,
// metadata or shoreline gives an empty list.
std::vector<std::vector<CPoint>> WvUIUtil::ShorelineRuns(WvObjectTreeItem* item, WvGshhs* shoreline)
{
    std::vector<std::vector<CPoint>> runs;
    const WvObjectHDFMeta* meta = item ? item->GetMeta() : nullptr;
    if (meta == nullptr || shoreline == nullptr)
        return runs;
    std::vector<CPoint> run;
    auto& polygons = shoreline->GetHdrArray();
    for (INT_PTR i = 0; i < polygons.GetSize(); ++i)
        if (WvGshhsHdr* polygon = polygons[i])
            ForEachRunOnImage(meta, static_cast<int>(polygon->points.GetSize()), run, ShorelinePoints{polygon},
                              [&](const std::vector<CPoint>& line) { runs.push_back(line); });
    return runs;
}

void WvUIUtil::DrawCoastLine(WvDCMain* dc, WvObjectTreeItem* item, WvGshhs* shoreline, BYTE width)
{
    if (dc == nullptr || item == nullptr || shoreline == nullptr)
        return;
    std::vector<CPoint> run;
    auto& polygons = shoreline->GetHdrArray();
    for (INT_PTR i = 0; i < polygons.GetSize(); ++i)
        if (WvGshhsHdr* polygon = polygons[i])
            DrawOnImage(dc, item, static_cast<int>(polygon->points.GetSize()), width, run, ShorelinePoints{polygon});
}
