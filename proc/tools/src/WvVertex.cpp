/*
 * Collects points in two parallel coordinate arrays up to a fixed capacity and scales them to
 * integer positions when they are read.
 */
#include "WvProc/WvVertex.h"

#include <new>

WvVertex::WvVertex(int capacity) : m_nCapacity(capacity)
{
    Create();
}

int WvVertex::Create()
{
    Destroy();
    if (m_nCapacity <= 0)
        return 0;
    try {
        m_x.reserve(m_nCapacity);
        m_y.reserve(m_nCapacity);
    } catch (const std::bad_alloc&) {
        Destroy();
        return 0;
    }
    return 1;
}

int WvVertex::Destroy()
{
    m_x = {};
    m_y = {};
    return 1;
}

int WvVertex::AddPoint(float x, float y, bool)
{
    if (GetCount() >= m_nCapacity)
        return 0;
    m_x.push_back(x);
    m_y.push_back(y);
    return 1;
}

int WvVertex::SetRatio(float rx, float ry)
{
    m_fRatioX = rx;
    m_fRatioY = ry;
    return 1;
}

CPoint WvVertex::GetPoint(int i) const
{
    if (i < 0 || i >= GetCount())
        return CPoint(0, 0);
    // The cast cuts toward zero: 2.5 with a ratio of 1.5 gives 3.75 and so 3.
    return CPoint(static_cast<int>(m_x[i] * m_fRatioX), static_cast<int>(m_y[i] * m_fRatioY));
}
