/*
 * Traces one contour level through a grid of floats and picks places for its labels. Calculate
 * visits each cell of four neighbouring samples, classifies the corners as below the level or not,
 * and adds one or two line segments whose ends are interpolated on the cell edges. Segments are
 * stored as independent pairs of points, not as joined lines. LabelPlacer keeps labels apart
 * through a byte mask that the caller supplies, which may be null when no labels are wanted.
 */
#include "WvProc/WvDataContour.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

struct Point {
    float x, y;
};

// The label mask and the label box of one grid.
class LabelPlacer {
public:
    // Box and margin grow with the grid: a width of 1002 gives a box of 1000 / 100 + 1 = 11 cells
    // and a margin of 1000 / 8 + 1 = 126. The mask needs width * height bytes and is not cleared
    // here, so cells already marked stay closed to labels.
    LabelPlacer(int width, int height, unsigned char* mask)
        : m_w(width),
          m_h(height),
          m_mask(mask),
          m_bw((width - 2) / 100 + 1),
          m_bh((height - 2) / 20 + 1),
          m_mw((width - 2) / 8 + 1),
          m_mh((height - 2) / 8 + 1)
    {
        if (m_mask == nullptr)
            return;
        // Closes a border one box wide, so that a box centred on a free cell lies inside the grid.
        for (int j = 0; j < m_h; ++j)
            for (int i = 0; i < m_w; ++i)
                if (i < m_bw || i >= m_w - m_bw || j < m_bh || j >= m_h - m_bh)
                    Mark(i, j, 1);
    }

    bool IsFree(int i, int j) const { return m_mask != nullptr && m_mask[static_cast<int64_t>(j) * m_w + i] == 0; }

    // Takes the margin around cell (i, j), then its box.
    void Take(int i, int j)
    {
        const int top = j - m_bh / 2, left = i - m_bw / 2;
        Fill(left - m_mw, top - m_mh, left + m_mw + m_bw - 1, top + m_mh + m_bh - 1, 1);
        Fill(left, top, left + m_bw - 1, top + m_bh - 1, 2);
    }

private:
    void Mark(int i, int j, unsigned char value)
    {
        // A 2 marks a label's box and is final; the margin of a later label must not turn it back
        // into 1.
        unsigned char& m = m_mask[static_cast<int64_t>(j) * m_w + i];
        if (m != 2)
            m = value;
    }
    void Fill(int left, int top, int right, int bottom, unsigned char value)
    {
        for (int j = std::max(0, top); j <= std::min(m_h - 1, bottom); ++j)
            for (int i = std::max(0, left); i <= std::min(m_w - 1, right); ++i)
                Mark(i, j, value);
    }

    const int m_w, m_h;
    unsigned char* const m_mask;
    const int m_bw, m_bh, m_mw, m_mh;
};

void AddSegment(WvVertex& line, Point p, Point q)
{
    // Both ends go in or neither: half a segment would shift the pairing of all later points.
    if (line.GetCount() + 2 > line.GetCapacity())
        return;
    line.AddPoint(p.x, p.y);
    line.AddPoint(q.x, q.y);
}

}  // namespace

WvDataContour::WvDataContour(const WvContourStyle* style)
{
    if (style != nullptr)
        m_style = *style;
}

WvDataContour::WvDataContour(const WvDataContour& other) : m_style(other.m_style)
{
    if (other.m_pLine)
        m_pLine = std::make_unique<WvVertex>(*other.m_pLine);
    if (other.m_pLabel)
        m_pLabel = std::make_unique<WvVertex>(*other.m_pLabel);
}

WvDataContour& WvDataContour::operator=(const WvDataContour& other)
{
    if (this != &other) {
        // The copy is made first, so if an allocation throws, this object keeps its old contents.
        WvDataContour copy(other);
        m_style = copy.m_style;
        m_pLine = std::move(copy.m_pLine);
        m_pLabel = std::move(copy.m_pLabel);
    }
    return *this;
}

WvDataContour::~WvDataContour() = default;

int WvDataContour::Calculate(int width, int height, const float* grid, unsigned char* labelMask, int gridCoordinates)
{
    if (grid == nullptr || width < 2 || height < 2)
        return 0;
    const int64_t cells = static_cast<int64_t>(width - 1) * (height - 1);
    if (cells > INT32_MAX)
        return 0;
    m_pLine = std::make_unique<WvVertex>(static_cast<int>(cells));
    m_pLabel = std::make_unique<WvVertex>(static_cast<int>(cells / 4));
    m_pLabel->SetCapacity(static_cast<int>(cells / 4 - 100));
    if (!m_pLine->Create())
        return 0;

    // Without grid coordinates the result spans -1 to 1 on both axes: a width of 5 gives a step of
    // 2 / 4 = 0.5.
    const float x0 = gridCoordinates ? 0.0f : -1.0f;
    const float y0 = gridCoordinates ? 0.0f : -1.0f;
    const float dx = gridCoordinates ? 1.0f : 2.0f / static_cast<float>(width - 1);
    const float dy = gridCoordinates ? 1.0f : 2.0f / static_cast<float>(height - 1);
    LabelPlacer labels(width, height, labelMask);
    if (m_pLine->GetCapacity() <= 8)
        return 1;

    const float level = m_style.m_fLevel;
    WvVertex& line = *m_pLine;
    for (int i = 0; i < width - 1; ++i) {
        for (int j = 0; j < height - 1; ++j) {
            const float* row = grid + static_cast<int64_t>(j) * width + i;
            const float a = row[0], b = row[1], c = row[width], d = row[width + 1];
            if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(c) || !std::isfinite(d))
                continue;
            if (level < std::min({a, b, c, d}) || level > std::max({a, b, c, d}))
                continue;
            // One bit per corner below the level. Swapping below and above leaves the same
            // crossings, so 8 to 15 fold onto 7 to 0: with only a at or above the level, kind is
            // 14 and becomes 1.
            int kind = (a < level ? 1 : 0) + (b < level ? 2 : 0) + (c < level ? 4 : 0) + (d < level ? 8 : 0);
            if (kind > 7)
                kind = 15 - kind;
            // Reached when the level equals the lowest corner: 2, 3, 3, 3 at level 2 passes the
            // range test but has no corner below.
            if (kind == 0)
                continue;

            const float x = x0 + static_cast<float>(i) * dx, y = y0 + static_cast<float>(j) * dy;
            if (labels.IsFree(i, j) && m_pLabel->GetCount() < m_pLabel->GetCapacity()) {
                labels.Take(i, j);
                m_pLabel->AddPoint(x, y);
            }
            // Only the edges a case uses are computed, and those straddle the
            // level, so no denominator is 0.
            const auto top = [&] { return Point{x + dx * (level - a) / (b - a), y}; };
            const auto left = [&] { return Point{x, y + dy * (level - a) / (c - a)}; };
            const auto right = [&] { return Point{x + dx, y + dy * (level - b) / (d - b)}; };
            const auto bottom = [&] { return Point{x + dx * (level - c) / (d - c), y + dy}; };
            switch (kind) {
            case 1: AddSegment(line, top(), left()); break;
            case 2: AddSegment(line, top(), right()); break;
            case 3: AddSegment(line, left(), right()); break;
            case 4: AddSegment(line, left(), bottom()); break;
            case 5: AddSegment(line, top(), bottom()); break;
            case 7: AddSegment(line, right(), bottom()); break;
            case 6:
                // Opposite corners lie on the same side, so two pairings are possible and the mean
                // of the corners decides. With a = d = 0, b = c = 3 and level 2, the mean 1.5 is
                // below the level, so a and d stay connected and the segments cut off b and c.
                if (((a + b + c + d) / 4 < level) == (a < b)) {
                    AddSegment(line, top(), right());
                    AddSegment(line, left(), bottom());
                } else {
                    AddSegment(line, top(), left());
                    AddSegment(line, right(), bottom());
                }
                break;
            }
        }
    }
    return 1;
}
