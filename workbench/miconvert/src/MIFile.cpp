/*
 * Reads MI files through the HDF5 C library and hands back plain structs, texts and floats. The
 * three functions that take a path each hold the library lock, open the file anew through OpenFile
 * and close it before returning, so nothing stays open between calls. A listing can therefore be
 * out of date by the time it is used, and MI_ReadDataset compares the size on disk with the one it
 * is given before it fills the caller's buffer. Calls that may fail on a foreign file run inside
 * H5E_BEGIN_TRY blocks, which keep the library from printing its errors; the caller gets false and
 * a text instead.
 */
#include "TALVMIConvert/MIFile.h"

#include "WvHdfEos/He5Door.h"
#include "WvHdfEos/He5HeapCheck.h"
#include "WvHdfEos/He5Lock.h"

#include <platform/inputfile.h>

#include <hdf5.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace miconvert {

namespace {

// Closes an HDF5 handle with the function of its kind.
class Handle {
public:
    // A negative id is HDF5's mark of failure. It is kept but not closed, so a Handle can be built
    // straight from a call that may fail and be tested with ok() afterwards.
    Handle(hid_t id, herr_t (*close)(hid_t)) : m_id(id), m_close(close) {}
    ~Handle()
    {
        if (m_id >= 0)
            m_close(m_id);
    }
    // A copy would close the same id twice.
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    hid_t get() const { return m_id; }
    bool ok() const { return m_id >= 0; }

private:
    hid_t m_id;
    herr_t (*m_close)(hid_t);
};

// Opened once and handed to HDF5 held (a pipe at the path never makes it
// wait). Attribute texts may be variable-length: a file whose heap would
// stall libhdf5 is refused as unopenable.
hid_t OpenFile(const std::string& path)
{
    const platform::InputFile held(path);
    hid_t id = -1;
    H5E_BEGIN_TRY { id = hdfeos::OpenHeld(held); }
    H5E_END_TRY;
    std::string damage;
    // The caller gets a bare id, so a refused file has to be closed here by hand. The -1 then
    // looks like a failed open to the Handle that receives it.
    if (id >= 0 && !hdfeos::He5HeapsWalkable(id, path, damage)) {
        H5Fclose(id);
        id = -1;
    }
    return id;
}

// Reads an attribute of exactly one element. value points at a single number, so a longer array is
// refused before H5Aread could write past it. HDF5 converts from the stored type to memType.
bool ReadNumber(hid_t object, const char* name, hid_t memType, void* value)
{
    herr_t rc = -1;
    H5E_BEGIN_TRY
    {
        const Handle attr(H5Aopen(object, name, H5P_DEFAULT), H5Aclose);
        if (attr.ok()) {
            const Handle space(H5Aget_space(attr.get()), H5Sclose);
            if (space.ok() && H5Sget_simple_extent_npoints(space.get()) == 1)
                rc = H5Aread(attr.get(), memType, value);
        }
    }
    H5E_END_TRY;
    return rc >= 0;
}

// A scalar text attribute, fixed or variable length, of a bounded length.
bool ReadText(hid_t object, const char* name, std::string& text)
{
    constexpr size_t kMaxText = 4096;
    bool ok = false;
    H5E_BEGIN_TRY
    {
        const Handle attr(H5Aopen(object, name, H5P_DEFAULT), H5Aclose);
        const Handle type(attr.ok() ? H5Aget_type(attr.get()) : -1, H5Tclose);
        const Handle space(attr.ok() ? H5Aget_space(attr.get()) : -1, H5Sclose);
        if (type.ok() && space.ok() && H5Tget_class(type.get()) == H5T_STRING &&
            H5Sget_simple_extent_npoints(space.get()) == 1) {
            // For variable-length text HDF5 allocates the string and stores its address in value,
            // so it has to be given back with H5free_memory once it has been copied. The copy is
            // cut at 4096 characters.
            if (H5Tis_variable_str(type.get()) > 0) {
                const Handle mem(H5Tcopy(H5T_C_S1), H5Tclose);
                H5Tset_size(mem.get(), H5T_VARIABLE);
                // The memory type takes over the stored character set, so that no conversion
                // between character sets is asked for.
                H5Tset_cset(mem.get(), H5Tget_cset(type.get()));
                char* value = nullptr;
                if (H5Aread(attr.get(), mem.get(), &value) >= 0 && value != nullptr) {
                    text.assign(value, strnlen(value, kMaxText));
                    ok = true;
                }
                if (value != nullptr)
                    H5free_memory(value);
            } else {
                // Fixed-length text need not end in a zero byte: one of 10 bytes may fill all 10.
                // c_str() supplies a terminator after the buffer's last character, so the copy
                // ends at the first zero or at the full length.
                const size_t size = H5Tget_size(type.get());
                if (size > 0 && size <= kMaxText) {
                    std::string buffer(size, '\0');
                    const Handle mem(H5Tcopy(type.get()), H5Tclose);
                    if (H5Aread(attr.get(), mem.get(), buffer.data()) >= 0) {
                        text.assign(buffer.c_str());
                        ok = true;
                    }
                }
            }
        }
    }
    H5E_END_TRY;
    return ok;
}

// Rows and columns of a two-dimensional numeric dataset, within bounds.
bool DatasetSize(hid_t dataset, int& columns, int& rows, std::string& error)
{
    const Handle space(H5Dget_space(dataset), H5Sclose);
    const Handle type(H5Dget_type(dataset), H5Tclose);
    if (!space.ok() || !type.ok())
        return error = "Cannot read the dataset's shape.", false;
    const H5T_class_t kind = H5Tget_class(type.get());
    if (kind != H5T_INTEGER && kind != H5T_FLOAT)
        return error = "The dataset is not numeric.", false;
    if (H5Sget_simple_extent_ndims(space.get()) != 2)
        return error = "The dataset is not two-dimensional.", false;
    // The test for two dimensions has to come before this, as the call writes one entry per
    // dimension into dims.
    hsize_t dims[2] = {0, 0};
    H5Sget_simple_extent_dims(space.get(), dims, nullptr);
    // The sides are tested before the product, which then cannot exceed 22000 x 22000 =
    // 484,000,000 or overflow. A dataset of 22000 x 5500 has exactly 121,000,000 pixels and
    // passes; 22000 x 5501 does not.
    if (dims[0] == 0 || dims[1] == 0 || dims[0] > kMaxSide || dims[1] > kMaxSide ||
        static_cast<int64_t>(dims[0] * dims[1]) > kMaxPixels)
        return error = "The dataset's size is out of bounds.", false;
    rows = static_cast<int>(dims[0]);
    columns = static_cast<int>(dims[1]);
    return true;
}

// Travels through H5Literate's untyped data pointer. names is borrowed from MI_GetDatasetInfo,
// whose vector outlives the iteration.
struct ListState {
    std::vector<std::string>* names;
    bool tooMany;
};

// Called for one link of the group at a time. The 65th link sets tooMany and returns 1, which
// stops the iteration without being an error: H5Literate hands that positive value back, so the
// caller has to look at tooMany as well as at the result.
herr_t CollectName(hid_t, const char* name, const H5L_info_t*, void* data)
{
    auto* state = static_cast<ListState*>(data);
    if (state->names->size() >= kMaxDatasets) {
        state->tooMany = true;
        return 1;
    }
    state->names->emplace_back(name);
    return 0;
}

}  // namespace

bool MI_ReadMapProjection(const std::string& path, MIMapProjection& projection, std::string& error)
{
    hdfeos::He5Lock lock;
    const Handle file(OpenFile(path), H5Fclose);
    if (!file.ok())
        return error = "Cannot open the MI file " + path, false;
    // Filled aside and copied out only when the five attributes have been read, so projection is
    // not left half set.
    MIMapProjection read;
    if (!ReadNumber(file.get(), "Column_Scaling_Factor", H5T_NATIVE_INT, &read.columnFactor) ||
        !ReadNumber(file.get(), "Line_Scaling_Factor", H5T_NATIVE_INT, &read.lineFactor) ||
        !ReadNumber(file.get(), "Column_Offset", H5T_NATIVE_INT, &read.columnOffset) ||
        !ReadNumber(file.get(), "Line_Offset", H5T_NATIVE_INT, &read.lineOffset) ||
        !ReadNumber(file.get(), "Sub_Satellite_Longitude", H5T_NATIVE_FLOAT, &read.subLongitude))
        return error = "No map projection in the MI file " + path, false;
    projection = read;
    return true;
}

bool MI_GetDatasetInfo(const std::string& path, const char* group, std::vector<MIDataset>& datasets,
                       std::string& error)
{
    hdfeos::He5Lock lock;
    datasets.clear();
    // Has to start empty: the failure branch further down tells its cases apart by whether
    // DatasetSize has left a text.
    error.clear();
    const Handle file(OpenFile(path), H5Fclose);
    if (!file.ok())
        return error = "Cannot open the MI file " + path, false;
    bool ok = false;
    H5E_BEGIN_TRY
    {
        const Handle products(H5Gopen2(file.get(), group, H5P_DEFAULT), H5Gclose);
        std::vector<std::string> names;
        ListState state{&names, false};
        if (!products.ok() ||
            H5Literate(products.get(), H5_INDEX_NAME, H5_ITER_INC, nullptr, CollectName, &state) < 0)
            error = std::string("No group \"") + group + "\" in the MI file " + path;
        else if (state.tooMany || names.empty())
            error = "The MI file has no datasets or too many.";
        else {
            ok = true;
            // The names come in increasing order, which decides the dataset that is first in the
            // list, and ChannelProjection takes that one as its size reference.
            for (const std::string& name : names) {
                MIDataset entry;
                entry.name = name;
                const Handle dataset(H5Dopen2(products.get(), name.c_str(), H5P_DEFAULT), H5Dclose);
                if (!dataset.ok() || !DatasetSize(dataset.get(), entry.columns, entry.rows, error) ||
                    !ReadText(dataset.get(), "Attribute", entry.attribute)) {
                    // Three failures meet here: a link that did not open, which leaves error empty
                    // and ends as "not a dataset"; a shape that DatasetSize refused, with its own
                    // text; and an attribute that could not be read. One of them ends the listing,
                    // and the entries gathered so far are dropped.
                    if (dataset.ok() && error.empty())
                        error = "No attribute text on " + name;
                    error = name + ": " + (error.empty() ? std::string("not a dataset") : error);
                    ok = false;
                    break;
                }
                datasets.push_back(std::move(entry));
            }
        }
    }
    H5E_END_TRY;
    if (!ok)
        datasets.clear();
    return ok;
}

bool MI_ReadDataset(const std::string& path, const char* group, const MIDataset& dataset, float* data,
                    std::string& error)
{
    hdfeos::He5Lock lock;
    const Handle file(OpenFile(path), H5Fclose);
    if (!file.ok())
        return error = "Cannot open the MI file " + path, false;
    bool ok = false;
    H5E_BEGIN_TRY
    {
        const Handle products(H5Gopen2(file.get(), group, H5P_DEFAULT), H5Gclose);
        const Handle set(products.ok() ? H5Dopen2(products.get(), dataset.name.c_str(), H5P_DEFAULT) : -1,
                         H5Dclose);
        int columns = 0, rows = 0;
        if (!set.ok())
            error = "No dataset " + dataset.name;
        else if (DatasetSize(set.get(), columns, rows, error)) {
            // data was sized from the listed columns and rows, so a dataset that has changed since
            // must not be read: one grown from 100 x 100 to 200 x 200 would put 40,000 floats
            // where 10,000 fit.
            if (columns != dataset.columns || rows != dataset.rows)
                error = "The size of " + dataset.name + " changed.";
            else if (H5Dread(set.get(), H5T_NATIVE_FLOAT, H5S_ALL, H5S_ALL, H5P_DEFAULT, data) < 0)
                error = "Cannot read " + dataset.name;
            else
                ok = true;
        }
    }
    H5E_END_TRY;
    return ok;
}

bool MI_String2Attr(const std::string& text, MIAttr& attr)
{
    float scale = 0;
    int fill = 0, type = 0, end = 0;
    // %n stores how many characters were consumed, and comparing that with the text's size rejects
    // leftovers: "0.1|-999|7" gives three values and end 10 of 10, while "0.1|-999|7x" gives three
    // values but end 10 of 11. Blanks around the parts are accepted. attr is left as it was on
    // failure.
    if (std::sscanf(text.c_str(), " %f | %d | %d %n", &scale, &fill, &type, &end) != 3 ||
        static_cast<size_t>(end) != text.size())
        return false;
    attr = {scale, fill, type};
    return true;
}

}  // namespace miconvert
