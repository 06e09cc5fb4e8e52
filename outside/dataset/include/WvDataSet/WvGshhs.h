// Shoreline polygons from a shoreline database file in the GSHHS 2.x native
// binary form (gshhs_c.b ... gshhs_f.b): a sequence of polygons, each a
// header of eleven big-endian 32-bit integers (id, point count n, flag
// [level in the low byte, version in the second], west, east, south, north
// in micro-degrees, area, full area, container, ancestor) followed by n
// points (longitude, latitude; big-endian 32-bit micro-degrees, longitudes
// 0..360 east). README.md has the details.
#pragma once

#include <platform/afx.h>

#include <functional>

struct WvGshhsPoint
{
    WvGshhsPoint(double lon = 0, double lat = 0, int column = 0, int row = 0)
        : dLon(lon), dLat(lat), nCol(column), nRow(row)
    {
    }
    double dLon;  // degrees, -180 < lon <= 180
    double dLat;  // degrees
    int nCol;     // image position, set by whoever draws the point
    int nRow;
};

// One polygon: its header fields and its points.
struct WvGshhsHdr
{
    int id = 0;
    int level = 0;  // 1 land, 2 lake, 3 island in a lake, 4 pond on such an island
    double west = 0, east = 0, south = 0, north = 0;  // degrees, as stored
    CArray<WvGshhsPoint, const WvGshhsPoint&> points;
};

// Progress of a load: fills the caller's text and percentage, then lets the
// caller tell its owner (a process sends WM_WORK_STAT 2 from `send`).
class WvProgressMsg
{
public:
    WvProgressMsg(std::function<void()> send, CString name, CString* text, int* percent);
    void Report(int done, int total);

private:
    std::function<void()> m_send;
    CString m_name;
    CString* m_text;
    int* m_percent;
};

class WvGshhs
{
public:
    // The shoreline file the programs read from the auxiliary folder.
    static constexpr const char* kShorelineFile = "gshhs_h.b";

    WvGshhs() = default;
    ~WvGshhs();
    WvGshhs(const WvGshhs&) = delete;
    WvGshhs& operator=(const WvGshhs&) = delete;

    // Reads the polygons whose extent meets the box from northWest to
    // southEast (longitude, latitude).
    // - level -999 only counts them into *count and keeps nothing;
    //   -1 keeps polygons of every level, another value only that level.
    // - progress (may be null) is told after each kept polygon, out of
    //   *count when that is positive.
    // - replace nonzero drops the polygons held before; 0 appends.
    // On a keeping load *count becomes the number of polygons kept.
    // 0 when the file cannot be read or is damaged (the reason in
    // GetLastError): the polygons held stay as they were.
    int Load(const CString& path, WvGshhsPoint northWest, WvGshhsPoint southEast, int level,
             WvProgressMsg* progress, int* count, int replace);

    CArray<WvGshhsHdr*, WvGshhsHdr*>& GetHdrArray() { return m_hdrs; }
    int GetHdrCount() const { return static_cast<int>(m_hdrs.GetSize()); }
    void RemoveAll();
    CString GetLastError() const { return m_lastError; }

private:
    CArray<WvGshhsHdr*, WvGshhsHdr*> m_hdrs;
    CString m_lastError;
};
