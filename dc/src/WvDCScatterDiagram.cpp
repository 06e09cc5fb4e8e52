#include "WvDC/WvDCScatterDiagram.h"

#include "platform/parallel.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

namespace {

constexpr COLORREF kPoint = RGB(255, 0, 0);
constexpr int64_t kChunk = 1 << 16;

CString Label(float v)
{
    CString text;
    text.Format("%.2f", v);
    return text;
}

// Range of one array over the sampled indexes, its fill value left out.
struct Span {
    float lo = 1e38f;
    float hi = -1e38f;
    int64_t count = 0;

    void Add(float v)
    {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        ++count;
    }
    void Merge(const Span& other)
    {
        lo = std::min(lo, other.lo);
        hi = std::max(hi, other.hi);
        count += other.count;
    }
};

int64_t Samples(int n, int step) { return (static_cast<int64_t>(n) + step - 1) / step; }

}  // namespace

WvDCScatterDiagram::WvDCScatterDiagram(CDC* target, const CRect* rect) : WvDCGraph(target, rect) {}

WvDCScatterDiagram::~WvDCScatterDiagram() = default;

void WvDCScatterDiagram::DrawScatterDiagram(float* x, float* y, int n, int step, float fillX, float fillY)
{
    if (x == nullptr || y == nullptr || n < 0 || step < 1)
        return;
    Span xs, ys;
    std::mutex lock;
    platform::ForEachChunk(Samples(n, step), kChunk, [&](int64_t begin, int64_t end) {
        Span cx, cy;
        for (int64_t j = begin; j < end; ++j) {
            const int64_t i = j * step;
            if (x[i] != fillX)
                cx.Add(x[i]);
            if (y[i] != fillY)
                cy.Add(y[i]);
        }
        const std::lock_guard guard(lock);
        xs.Merge(cx);
        ys.Merge(cy);
    });
    m_range = FRect(xs.lo, ys.lo, xs.hi, ys.hi, FALSE);
    m_alignAxisY = 1;
    InitGraph();
    if (xs.count == 0 || ys.count == 0)
        return;
    DrawBoundary();
    DrawData(x, y, n, step, fillX, fillY);
    if (m_hasAxisX) {
        DrawAxisXLabel();
        DrawAxisXTitle();
    }
    if (m_hasAxisY) {
        DrawAxisYLabel();
        DrawAxisYTitle();
    }
}

// Many pairs land on the same pixel: the pixels hit are marked first (on
// every core), then their squares are filled as runs along the rows.
int WvDCScatterDiagram::DrawData(float* x, float* y, int n, int step, float fillX, float fillY)
{
    const FRect range = m_range;
    const CRect plot = m_plot;
    const int width = plot.Width() + 1, height = plot.Height() + 1;
    if (width <= 0 || height <= 0)
        return 1;
    std::vector<uint8_t> hit;
    try {
        hit.assign(static_cast<std::size_t>(width) * height, 0);
    } catch (const std::bad_alloc&) {
        return 1;
    }
    // The mapping of FRect::GetPoint, in the same arithmetic, for values
    // inside the range (no far pixels to hold back).
    const float xmin = range.GetXMin(), xmax = range.GetXMax(), ymin = range.GetYMin(), ymax = range.GetYMax();
    const float spanX = range.GetWidth(), spanY = range.GetHeight();
    const double pixelsX = plot.Width(), pixelsY = plot.Height();
    platform::ForEachChunk(Samples(n, step), kChunk, [&](int64_t begin, int64_t end) {
        for (int64_t j = begin; j < end; ++j) {
            const int64_t i = j * step;
            const float vx = x[i], vy = y[i];
            if (vx == fillX || vy == fillY || !(vx >= xmin && vx <= xmax && vy >= ymin && vy <= ymax))
                continue;
            const int cx = spanX == 0 ? 0 : static_cast<int>(pixelsX * (vx - xmin) / spanX);
            const int cy = height - 1 - (spanY == 0 ? 0 : static_cast<int>(pixelsY * (vy - ymin) / spanY));
            if (cx < 0 || cx >= width || cy < 0 || cy >= height)
                continue;
            // Read before writing: most pairs fall on pixels already hit, and
            // reading keeps the cache line shared between the cores.
            std::atomic_ref<uint8_t> cell(hit[static_cast<std::size_t>(cy) * width + cx]);
            if (!cell.load(std::memory_order_relaxed))
                cell.store(1, std::memory_order_relaxed);
        }
    });
    // Pixel (cx, cy) of the plot is red when a square of a pixel hit at
    // (cx or cx + 1, cy or cy + 1) covers it; red runs go out one a row.
    auto hitAt = [&](int cx, int cy) {
        return cx >= 0 && cx < width && cy >= 0 && cy < height && hit[static_cast<std::size_t>(cy) * width + cx];
    };
    auto red = [&](int cx, int cy) {
        return hitAt(cx, cy) || hitAt(cx + 1, cy) || hitAt(cx, cy + 1) || hitAt(cx + 1, cy + 1);
    };
    for (int cy = -1; cy < height; ++cy)
        for (int cx = -1; cx < width;) {
            if (!red(cx, cy)) {
                ++cx;
                continue;
            }
            const int start = cx;
            while (cx < width && red(cx, cy))
                ++cx;
            FillSolidRect(CRect(plot.left + start, plot.top + cy, plot.left + cx, plot.top + cy + 1), kPoint);
        }
    return 1;
}

int WvDCScatterDiagram::DrawAxisXLabel()
{
    SelectChartFont(m_titleFontHeight, FW_THIN);
    const float lo = m_range.GetXMin(), hi = m_range.GetXMax();
    const float mid = lo + m_range.GetWidth() / 2;
    TextOut(m_plot.left, m_plot.bottom + 1, Label(lo));
    const CString middle = Label(mid);
    const CPoint p = m_range.GetPoint(m_plot, mid, m_range.GetYMin());
    TextOut(p.x - GetTextExtent(middle).cx / 2, m_plot.bottom + 2, middle);
    const CString last = Label(hi);
    TextOut(m_plot.right - GetTextExtent(last).cx, m_plot.bottom + 1, last);
    RestoreFont();
    return 0;
}

int WvDCScatterDiagram::DrawAxisYLabel()
{
    SelectChartFont(m_titleFontHeight, FW_THIN, 900);
    const float lo = m_range.GetYMin();
    const float values[3] = {lo, lo + m_range.GetHeight() / 2, m_range.GetYMax()};
    // Read upwards: the minimum starts at its point, the middle one is
    // centred on it, the maximum ends at it.
    for (int k = 0; k < 3; ++k) {
        const CString text = Label(values[k]);
        const CSize size = GetTextExtent(text);
        const CPoint p = m_range.GetPoint(m_plot, m_range.GetXMin(), values[k]);
        TextOut(p.x - size.cy, p.y + k * size.cx / 2, text);
    }
    RestoreFont();
    return 0;
}
