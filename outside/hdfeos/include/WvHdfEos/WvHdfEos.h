// One product file opened read-only for questions about the fields of its
// grids and for reading a field's values in one go (the scatter diagram).
// The destructor closes the file.
#pragma once

#include "platform/cstring.h"
#include "platform/geometry.h"

#include <cstdint>
#include <vector>

class WvHdfEos {
public:
    WvHdfEos() = default;
    ~WvHdfEos();
    WvHdfEos(const WvHdfEos&) = delete;
    WvHdfEos& operator=(const WvHdfEos&) = delete;

    // flag 0 opens read-only, the only access the editor asks for.
    // Nonzero on success.
    int Open(const CString& path, int flag);
    // The fields of a grid in their order, with their ranks.
    int ReadGdInqField(const CString& grid, std::vector<CString>& names, std::vector<int>& ranks);
    // The dimensions of one field, slowest first.
    int ReadGdFieldInfo(const CString& grid, const CString& field, std::vector<uint64_t>& dims);
    // The values of a two-dimensional numeric field over the window at
    // origin (column, row) of size (columns, rows), row by row, as floats;
    // a zero origin and size mean the whole field, a window reaching past
    // the field is cut at its edge. hasFill and fill tell its fill value.
    int ReadGdField(const CString& grid, const CString& field, CPoint origin, CSize size,
                    std::vector<float>& values, bool& hasFill, float& fill);

private:
    int64_t m_file = -1;
    CString m_path;
};
