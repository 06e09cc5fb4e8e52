// Usage: annotation_bench [--count N]
// One frame of an image view with N annotations (default 60: filled and
// unfilled boxes, ellipses, polygons, lines and distances) blended onto a
// 1920 x 1080 picture, as a ratio to a plain copy of the picture's bytes
// in the same run, and its time against the 16 ms of a frame; the first
// frame after a zoom, which renders the list anew, is timed too. The best
// of five runs each.
#include "WvCommonCtrl/WvUIAnnotationHelper.h"
#include "WvDC/WvMemDC.h"
#include "WvParm/WvDataParmAnnotation.h"

#include "BestTime.h"

#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

WvParmAnnotation Shape(int k)
{
    const int type = std::vector<int>{ANNO_RECT, ANNO_ELLIPSE, ANNO_POLYGON, ANNO_LINE, ANNO_DISTANCE}[k % 5];
    WvParmAnnotation a(type);
    const int x = 40 + (k * 173) % 1700, y = 30 + (k * 97) % 900;
    a.SetShowFill(k % 2);
    a.SetFillColor(RGB(255, 0, 0));
    a.SetLineThickness(2);
    if (WvParmAnnotation::HasVertices(type)) {
        a.AddPoint(WvAnnoPoint(CPoint(x, y)));
        a.AddPoint(WvAnnoPoint(CPoint(x + 150, y + 40)));
        if (type != ANNO_LINE)
            a.AddPoint(WvAnnoPoint(CPoint(x + 60, y + 120)));
        a.CalcAllDistance();
    } else {
        a.SetRect(CRect(x, y, x + 160, y + 110));
    }
    return a;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    int count = 60;
    if (argc == 3 && std::string(argv[1]) == "--count")
        count = std::atoi(argv[2]);
    WvDataParmAnnotation list(0);
    for (int k = 0; k < count; ++k)
        list.AddParameter(Shape(k));
    WvUIAnnotationHelper helper;
    helper.SetAnnoInfo(&list);
    helper.SetZoom(100.0f);
    const CRect rect(0, 0, 1920, 1080);
    WvMemDC picture(nullptr, &rect), view(nullptr, &rect);
    // Every annotation is on the picture, so the first blend after a new
    // zoom renders all of them.
    const double render = benchtime::Best([&] {
        helper.DrawAnnotationList();
        helper.DrawAnnotationList(&view, FALSE);
    }, 5);

    picture.FillSolidRect(rect, RGB(90, 120, 150));
    const std::size_t bytes = static_cast<std::size_t>(picture.GetSurfaceImage().sizeInBytes());
    std::vector<unsigned char> copy(bytes);
    const double baseline =
        benchtime::Best([&] { std::memcpy(copy.data(), picture.GetSurfaceImage().constBits(), bytes); }, 5);
    const double frame = benchtime::Best([&] {
        view.StretchBltCustom(0, 0, 1920, 1080, &picture, 0, 0, 1920, 1080, SRCCOPY, 100.0f, FALSE);
        helper.DrawAnnotationList(&view, FALSE);
    }, 5);
    std::printf("annotations %d on 1920 x 1080\n", count);
    std::printf("frame (picture + blending): %.2f ms, %.1f x a plain copy of the picture (goal: under 16 ms)\n",
                frame * 1e3, frame / baseline);
    std::printf("rendering the list anew and blending it: %.2f ms, %.1f x a plain copy\n", render * 1e3,
                render / baseline);
    return 0;
}
