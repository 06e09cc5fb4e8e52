/*
 * Gives the grids of an HDF-EOS5 file as field lists, field shapes and float values, through one
 * read-only HDF5 handle kept in m_file. Open sets that handle, and the three read methods return 0
 * while it is negative. Each of them takes He5Lock before its first HDF5 call and declares it
 * ahead of its handles, so these are closed while the lock is still held. Results go into the
 * caller's vectors, which are cleared first, so a failed read leaves no older values there.
 */
#include "WvHdfEos/WvHdfEos.h"

#include "CheckedOpen.h"
#include "H5Handle.h"
#include "WvHdfEos/He5Lock.h"
#include "WvHdfEos/WvHdfBase.h"

#include <algorithm>
#include <new>
#include <string>

using hdfeos::H5Handle;

namespace {

std::string FieldsPath(const CString& grid)
{
    return std::string("/HDFEOS/GRIDS/") + grid.GetString() + "/Data Fields";
}

// Carries the caller's two vectors through the single void pointer that H5Literate hands to its
// callback.
struct Names {
    std::vector<CString>* names;
    std::vector<int>* ranks;
};

// Adds one name and one rank per data set, so both vectors stay in step. Returning 0 tells HDF5 to
// go on, so a link that does not open as a data set, such as a subgroup, is skipped and does not
// end the walk.
herr_t VisitField(hid_t group, const char* name, const H5L_info_t*, void* data)
{
    auto* out = static_cast<Names*>(data);
    H5Handle dataset(H5Dopen2(group, name, H5P_DEFAULT), H5Dclose);
    if (!dataset) return 0;
    H5Handle space(H5Dget_space(dataset.get()), H5Sclose);
    out->names->emplace_back(name);
    out->ranks->push_back(space ? H5Sget_simple_extent_ndims(space.get()) : 0);
    return 0;
}

// The field's fill value: its "_FillValue" attribute, else a fill value
// its creator set on the data set.
bool ReadFill(hid_t dataset, float& fill)
{
    if (H5Aexists(dataset, "_FillValue") > 0) {
        H5Handle attribute(H5Aopen(dataset, "_FillValue", H5P_DEFAULT), H5Aclose);
        H5Handle space(attribute ? H5Aget_space(attribute.get()) : -1, H5Sclose);
        // An attribute with several elements is no single fill value, so it is passed over and the
        // creation properties are asked instead.
        if (space && H5Sget_simple_extent_npoints(space.get()) == 1 &&
            H5Aread(attribute.get(), H5T_NATIVE_FLOAT, &fill) >= 0)
            return true;
    }
    H5Handle plist(H5Dget_create_plist(dataset), H5Pclose);
    H5D_fill_value_t state = H5D_FILL_VALUE_UNDEFINED;
    // HDF5 has a default fill value of zero. Without the test for a user-defined one, a field with
    // no fill set would report zero as its fill.
    return plist && H5Pfill_value_defined(plist.get(), &state) >= 0 && state == H5D_FILL_VALUE_USER_DEFINED &&
           H5Pget_fill_value(plist.get(), H5T_NATIVE_FLOAT, &fill) >= 0;
}

}  // namespace

WvHdfEos::~WvHdfEos()
{
    if (m_file < 0) return;
    hdfeos::He5Lock lock;
    H5Fclose(static_cast<hid_t>(m_file));
}

int WvHdfEos::Open(const CString& path, int flag)
{
    if (flag != 0) return WvHdfEos_Report("%s can only be opened read-only", path.GetString());
    // Opening again replaces the former file, whose handle would leak if it were not closed here.
    if (m_file >= 0) {
        hdfeos::He5Lock lock;
        H5Fclose(static_cast<hid_t>(m_file));
        m_file = -1;
    }
    m_path = path;
    std::string failure;
    bool refused = false;
    m_file = hdfeos::OpenCheckedFile(path.str(), failure, refused);
    // A file that is no HDF5 file is an answer, not an error to print.
    if (m_file < 0 && refused) return WvHdfEos_Report("%s", failure.c_str());
    return m_file >= 0 ? 1 : 0;
}

int WvHdfEos::ReadGdInqField(const CString& grid, std::vector<CString>& names, std::vector<int>& ranks)
{
    names.clear();
    ranks.clear();
    if (m_file < 0) return 0;
    hdfeos::He5Lock lock;
    const hid_t file = static_cast<hid_t>(m_file);
    const std::string path = FieldsPath(grid);
    // Each part of the path is tested on its own, because H5Lexists fails when a group before the
    // last name is missing. A file without grids thus ends here with empty lists.
    if (H5Lexists(file, "/HDFEOS", H5P_DEFAULT) <= 0 || H5Lexists(file, "/HDFEOS/GRIDS", H5P_DEFAULT) <= 0 ||
        H5Lexists(file, (std::string("/HDFEOS/GRIDS/") + grid.GetString()).c_str(), H5P_DEFAULT) <= 0 ||
        H5Lexists(file, path.c_str(), H5P_DEFAULT) <= 0)
        return 0;
    H5Handle group(H5Gopen2(file, path.c_str(), H5P_DEFAULT), H5Gclose);
    if (!group) return 0;
    Names out{&names, &ranks};
    // HDF5 can walk in creation order only where the group tracks it. When that fails, the lists
    // are emptied of what the first walk added and filled again in name order.
    if (H5Literate(group.get(), H5_INDEX_CRT_ORDER, H5_ITER_INC, nullptr, VisitField, &out) < 0) {
        names.clear();
        ranks.clear();
        if (H5Literate(group.get(), H5_INDEX_NAME, H5_ITER_INC, nullptr, VisitField, &out) < 0) return 0;
    }
    return 1;
}

int WvHdfEos::ReadGdFieldInfo(const CString& grid, const CString& field, std::vector<uint64_t>& dims)
{
    dims.clear();
    if (m_file < 0) return 0;
    hdfeos::He5Lock lock;
    const std::string path = FieldsPath(grid) + "/" + field.GetString();
    H5Handle dataset(H5Dopen2(static_cast<hid_t>(m_file), path.c_str(), H5P_DEFAULT), H5Dclose);
    H5Handle space(dataset ? H5Dget_space(dataset.get()) : -1, H5Sclose);
    const int rank = space ? H5Sget_simple_extent_ndims(space.get()) : -1;
    // HDF5 allows at most 32 dimensions. A scalar field has rank 0 and succeeds with an empty
    // dims.
    if (rank < 0 || rank > 32) return 0;
    std::vector<hsize_t> d(static_cast<size_t>(rank));
    if (H5Sget_simple_extent_dims(space.get(), d.data(), nullptr) < 0) return 0;
    dims.assign(d.begin(), d.end());
    return 1;
}

// Reads a window of a two-dimensional field as floats, whatever number type is stored; x and cx
// count columns, y and cy rows. Origin and size all zero mean the whole field. A window past the
// right or lower edge is cut: in 1000 columns, x 900 with cx 200 gives 100.
int WvHdfEos::ReadGdField(const CString& grid, const CString& field, CPoint origin, CSize size,
                          std::vector<float>& values, bool& hasFill, float& fill)
{
    values.clear();
    hasFill = false;
    if (m_file < 0) return 0;
    hdfeos::He5Lock lock;
    const std::string path = FieldsPath(grid) + "/" + field.GetString();
    H5Handle dataset(H5Dopen2(static_cast<hid_t>(m_file), path.c_str(), H5P_DEFAULT), H5Dclose);
    H5Handle space(dataset ? H5Dget_space(dataset.get()) : -1, H5Sclose);
    H5Handle type(dataset ? H5Dget_type(dataset.get()) : -1, H5Tclose);
    hsize_t dims[2] = {0, 0};
    int kind = 0;
    if (!space || !type || H5Sget_simple_extent_ndims(space.get()) != 2 ||
        H5Sget_simple_extent_dims(space.get(), dims, nullptr) < 0 || !hdfeos::ElementKindOf(type.get(), kind))
        return WvHdfEos_Report("Cannot read the field %s of %s", path.c_str(), m_path.GetString());
    const bool whole = origin.x == 0 && origin.y == 0 && size.cx == 0 && size.cy == 0;
    // Must come before the subtractions below, which are unsigned and would wrap to a huge count.
    // A field without rows or columns ends here too, as 0 is not below 0.
    if (origin.x < 0 || origin.y < 0 || size.cx < 0 || size.cy < 0 || static_cast<hsize_t>(origin.x) >= dims[1] ||
        static_cast<hsize_t>(origin.y) >= dims[0])
        return WvHdfEos_Report("The window at %d,%d leaves the field %s of %s", origin.x, origin.y, path.c_str(),
                               m_path.GetString());
    // HDF5 puts the row dimension first, so y goes before x.
    hsize_t start[2] = {static_cast<hsize_t>(origin.y), static_cast<hsize_t>(origin.x)};
    hsize_t count[2] = {whole ? dims[0] : std::min<hsize_t>(static_cast<hsize_t>(size.cy), dims[0] - start[0]),
                        whole ? dims[1] : std::min<hsize_t>(static_cast<hsize_t>(size.cx), dims[1] - start[1])};
    // Reached when cx or cy is zero and the window is not the whole-field case, for example size
    // 0,0 at origin 5,0.
    if (count[0] == 0 || count[1] == 0) return WvHdfEos_Report("The window of %s is empty", path.c_str());
    try {
        values.resize(static_cast<size_t>(count[0] * count[1]));
    } catch (const std::bad_alloc&) {
        return WvHdfEos_Report("Not enough memory for the field %s of %s", path.c_str(), m_path.GetString());
    }
    // The memory space has the window's own shape, so rows follow each other without gaps: column
    // c of row r lands at r * count[1] + c.
    H5Handle memory(H5Screate_simple(2, count, nullptr), H5Sclose);
    if (H5Sselect_hyperslab(space.get(), H5S_SELECT_SET, start, nullptr, count, nullptr) < 0 ||
        H5Dread(dataset.get(), H5T_NATIVE_FLOAT, memory.get(), space.get(), H5P_DEFAULT, values.data()) < 0) {
        values.clear();
        return WvHdfEos_Report("Cannot read the field %s of %s", path.c_str(), m_path.GetString());
    }
    hasFill = ReadFill(dataset.get(), fill);
    return 1;
}
