// A regional multi-channel SST grid: the 8-bit data set "mcsst" of an HDF4
// file, laid out in latitude-longitude cells of 0.011 degree ("rectangular")
// or Mercator cells of 1115 m around the file's centre, resampled onto any
// target grid whose pixel latitudes and longitudes the caller supplies
// (normally the system grid). The HDF4 library reads the file in a child
// process of its own: a damaged file fails the reading and nothing else.
#pragma once

#include <platform/cstring.h>

#include <vector>

class WvDataNoaaSST {
public:
    enum { PROJ_GEOGRAPHIC = 0, PROJ_MERCATOR = 1 };

    WvDataNoaaSST();
    virtual ~WvDataNoaaSST();
    // The object owns its grid.
    WvDataNoaaSST(const WvDataNoaaSST&) = delete;
    WvDataNoaaSST& operator=(const WvDataNoaaSST&) = delete;

    // Reads the file: layout and centre from its attributes, the grid as
    // byte x scale_factor + add_offset, bytes equal to the data set's
    // _FillValue becoming `fill`. 1 on success.
    int ReadData(CString path, float fill);
    // Resamples onto the target grid of width x height pixels (row-major
    // degrees) by the file's layout; pixels outside the source, or between
    // cells that are all fill, get the fill value. 1 on success.
    int ConvertToOrthographic(int width, int height, float* latitude, float* longitude, float* out);
    int Mercat2Ortho(int width, int height, float* latitude, float* longitude, float* out);
    int Geographic2Otho(int width, int height, float* latitude, float* longitude, float* out);

    int GetProjectionKind() const { return m_projection; }
    int GetColumns() const { return m_columns; }
    int GetRows() const { return m_rows; }
    // Row-major temperatures; null before a file has been read.
    const float* GetGrid() const { return m_grid.empty() ? nullptr : m_grid.data(); }

private:
    // The value at grid position (x, y), cell centres at whole numbers,
    // blended linearly from the valid ones of the four cells around it.
    float Interpolate(double x, double y) const;
    // Projects every target pixel to a grid position with HDF-EOS5 and
    // interpolates there; `fractional` keeps the fraction of the position,
    // else the pixel takes the cell it falls in.
    int Resample(int projCode, double* projParm, double* upLeft, double* lowRight, bool fractional,
                 int width, int height, const float* latitude, const float* longitude, float* out);

    int m_projection = PROJ_GEOGRAPHIC;
    int m_columns = 0;
    int m_rows = 0;
    float m_cellWidth = 1115.0f;   // metres per Mercator cell
    float m_cellHeight = 1115.0f;
    std::vector<float> m_grid;
    float m_scale = 1.0f;
    float m_offset = 0.0f;
    float m_fill = -999.0f;
    float m_centreLat = 0.0f;
    float m_centreLon = 0.0f;
};
