/*
 * Keeps coastline point arrays in an owning list, each a private copy of the caller's points, and
 * hands them out by index.
 */
#include "WvCommonObj/WvDataCoastLine.h"

#include <algorithm>

// A negative count is taken as 0 and stores an empty line.
WvParmCoastLine::WvParmCoastLine(const CPoint* points, int count)
    : m_points(new CPoint[static_cast<size_t>(std::max(count, 0))]), m_count(std::max(count, 0))
{
    std::copy(points, points + m_count, m_points.get());
}

WvDataCoastLine::WvDataCoastLine() : m_lines(new CTypedPtrList<CPtrList, WvParmCoastLine*>(10)) {}

WvDataCoastLine::~WvDataCoastLine()
{
    RemoveAll();
    delete m_lines;
}

void WvDataCoastLine::AddData(const CPoint* points, int count) { m_lines->AddTail(new WvParmCoastLine(points, count)); }

CPoint* WvDataCoastLine::GetData(int i, int& count)
{
    if (i < 0 || i >= GetCount()) {
        count = 0;
        return nullptr;
    }
    WvParmCoastLine* line = m_lines->GetAt(m_lines->FindIndex(i));
    count = line->GetPointCount();
    // The caller gets the stored array itself, valid only until RemoveAll.
    return line->GetPoints();
}

void WvDataCoastLine::RemoveAll()
{
    while (!m_lines->IsEmpty())
        delete m_lines->RemoveHead();
}
