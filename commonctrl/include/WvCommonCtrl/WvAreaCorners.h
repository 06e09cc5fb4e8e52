// How the corners of an area convert between pixels and degrees: grid
// pixels through the system grid's projection, a file's pixels through the
// file's own place on the grid, or not at all.
#pragma once

class WvObjectHDFMeta;

class WvAreaCorners {
public:
    // Columns and rows of the full-disk grid.
    static WvAreaCorners Grid() { return WvAreaCorners(nullptr, true); }
    // Pixels of meta's file (not owned); null converts nothing.
    static WvAreaCorners OfFile(const WvObjectHDFMeta* meta) { return WvAreaCorners(meta, false); }
    static WvAreaCorners None() { return WvAreaCorners(nullptr, false); }

    // Longitude and latitude of the centre of pixel (x, y); false (lon and
    // lat untouched) when it has no earth position.
    bool ToDegree(int x, int y, float& lon, float& lat) const;
    // The pixel whose area holds (lon, lat); false (x and y untouched) when
    // the point is off the earth's visible side.
    bool ToPixel(float lon, float lat, int& x, int& y) const;

private:
    WvAreaCorners(const WvObjectHDFMeta* meta, bool grid) : m_meta(meta), m_grid(grid) {}

    const WvObjectHDFMeta* m_meta;
    bool m_grid;
};
