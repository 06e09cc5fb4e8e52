// A list of float points of fixed capacity: the segments (two points each)
// or the label positions of one contour level. Points past the capacity are
// dropped. GetPoint scales by the ratios for drawing in screen units.
#pragma once

#include "platform/geometry.h"

#include <vector>

class WvVertex {
public:
    explicit WvVertex(int capacity);

    // 0 when the capacity is not positive; otherwise an empty list of that
    // capacity, 1.
    int Create();
    // Empties the list and frees the points; 1.
    int Destroy();
    // 0 when the list is full. The flag is not kept.
    int AddPoint(float x, float y, bool flag = false);
    int GetCount() const { return static_cast<int>(m_x.size()); }
    int GetCapacity() const { return m_nCapacity; }
    // Lowers (or raises) the number of points the list takes; the points
    // held are kept.
    void SetCapacity(int capacity) { m_nCapacity = capacity; }
    int SetRatio(float rx, float ry);
    // (x[i] rx, y[i] ry), each truncated; (0, 0) outside the list.
    CPoint GetPoint(int i) const;
    float GetX(int i) const { return m_x[i]; }
    float GetY(int i) const { return m_y[i]; }

private:
    float m_fRatioX = 1.0f;
    float m_fRatioY = 1.0f;
    int m_nCapacity;
    std::vector<float> m_x;
    std::vector<float> m_y;
};
