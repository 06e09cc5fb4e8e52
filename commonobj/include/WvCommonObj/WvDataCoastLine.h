// The coast lines of an opened file: polylines in image coordinates, each
// an owned copy of the points it was given.
#pragma once

#include <platform/afx.h>

#include <memory>

class WvParmCoastLine
{
public:
    WvParmCoastLine(const CPoint* points, int count);
    CPoint* GetPoints() { return m_points.get(); }
    int GetPointCount() const { return m_count; }

private:
    std::unique_ptr<CPoint[]> m_points;
    int32_t m_count;
};

class WvDataCoastLine
{
public:
    WvDataCoastLine();
    ~WvDataCoastLine();
    WvDataCoastLine(const WvDataCoastLine&) = delete;
    WvDataCoastLine& operator=(const WvDataCoastLine&) = delete;

    // Appends a polyline holding a copy of the points (none for a negative count).
    void AddData(const CPoint* points, int count);
    int GetCount() const { return static_cast<int>(m_lines->GetCount()); }
    // The points of polyline i, or null with count 0 when there is none.
    CPoint* GetData(int i, int& count);
    void RemoveAll();

private:
    CTypedPtrList<CPtrList, WvParmCoastLine*>* m_lines;
};
