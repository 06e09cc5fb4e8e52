#include "WvProc/WvShape.h"

#include <algorithm>

namespace {

struct Ring {
    int first;
    int end;  // one past the last vertex
};

// Whether (x0, y0) lies inside ring r by the crossing count of a ray to its
// left. Each ring is tested on its own: a flag carried over from the rings
// tested before would misjudge every ring after the first hole.
bool Inside(const double* x, const double* y, Ring r, double x0, double y0)
{
    bool inside = false;
    for (int k = r.first; k < r.end; ++k) {
        const int next = k + 1 < r.end ? k + 1 : r.first;
        if ((y0 > y[k] && y0 <= y[next]) || (y0 > y[next] && y0 <= y[k])) {
            const double cross = x[k] + (y0 - y[k]) / (y[next] - y[k]) * (x[next] - x[k]);
            if (x0 > cross)
                inside = !inside;
        }
    }
    return inside;
}

// Twice the signed area: positive for a counter-clockwise ring.
double SignedArea(const double* x, const double* y, Ring r)
{
    double sum = 0;
    for (int v = r.first; v < r.end; ++v) {
        const int next = v + 1 < r.end ? v + 1 : r.first;
        sum += x[v] * y[next] - y[v] * x[next];
    }
    return sum;
}

}  // namespace

int WvShape::RewindShape()
{
    if (m_nType != kPolygon && m_nType != kPolygonZ && m_nType != kPolygonM)
        return 0;
    const int rings = std::min(m_nParts, Size(m_partStart));
    auto ring = [&](int i) {
        const int end = i + 1 < rings ? m_partStart[i + 1] : m_nVertices;
        return Ring{m_partStart[i], std::min(end, Size(m_x))};
    };
    int reversed = 0;
    for (int i = 0; i < rings; ++i) {
        const Ring r = ring(i);
        if (r.end - r.first < 1)
            continue;
        // A ring is a hole when its first vertex lies inside an odd number
        // of the other rings.
        bool inner = false;
        for (int j = 0; j < rings; ++j)
            if (j != i && Inside(m_x.data(), m_y.data(), ring(j), m_x[r.first], m_y[r.first]))
                inner = !inner;
        const double area = SignedArea(m_x.data(), m_y.data(), r);
        if ((area < 0 && inner) || (area > 0 && !inner)) {
            for (auto* v : {&m_x, &m_y, &m_z, &m_m})
                std::reverse(v->begin() + r.first, v->begin() + r.end);
            ++reversed;
        }
    }
    return reversed;
}
