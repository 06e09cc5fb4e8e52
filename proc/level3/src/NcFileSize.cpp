/*
 * Adds up the bytes that an open netCDF file's header and variable data need in the classic
 * layouts, using only library inquiries. LeastClassicSize first picks the field widths for the
 * format, then walks dimensions, global attributes and variables, while the helpers size names and
 * attribute lists. Data of record variables is summed apart from fixed data, because it is
 * multiplied by the number of records at the end. A failed inquiry or a size beyond the limits
 * ends the walk with -1.
 */
#include "NcFileSize.h"

#include <netcdf.h>

#include <cstring>

namespace ncsize {

namespace {

// Rounds up to a multiple of 4: 5 gives 8, and 8 stays 8.
int64_t Padded(int64_t n)
{
    return (n + 3) / 4 * 4;
}

// Sizes of the header's integers in one format.
struct Layout {
    int64_t count;   // element counts and lengths
    int64_t offset;  // a variable's begin
};

int64_t NameBytes(const char* name, const Layout& layout)
{
    return layout.count + Padded(static_cast<int64_t>(std::strlen(name)));
}

// tag + count, or the absent marker of the same size.
int64_t ListHead(const Layout& layout)
{
    return 4 + layout.count;
}

// Bytes of one attribute list, its head included even when the list is empty; -1 when an inquiry
// fails. With 4-byte counts, a single attribute "units" holding 3 characters takes 8 for the head,
// 4 + 8 for the name, 4 for the type, 4 for the length and 4 for the padded value: 32.
int64_t AttributesBytes(int ncid, int varid, int count, const Layout& layout)
{
    int64_t bytes = ListHead(layout);
    for (int a = 0; a < count; ++a) {
        char name[NC_MAX_NAME + 1] = {};
        nc_type type = 0;
        size_t length = 0, typeSize = 0;
        if (nc_inq_attname(ncid, varid, a, name) != NC_NOERR ||
            nc_inq_att(ncid, varid, name, &type, &length) != NC_NOERR ||
            nc_inq_type(ncid, type, nullptr, &typeSize) != NC_NOERR)
            return -1;
        bytes += NameBytes(name, layout) + 4 + layout.count +
                 Padded(static_cast<int64_t>(length * typeSize));
    }
    return bytes;
}

}  // namespace

int64_t LeastClassicSize(int ncid)
{
    int format = 0;
    if (nc_inq_format(ncid, &format) != NC_NOERR) return -1;
    Layout layout{};
    if (format == NC_FORMAT_CLASSIC)
        layout = {4, 4};
    else if (format == NC_FORMAT_64BIT_OFFSET)
        layout = {4, 8};
    else if (format == NC_FORMAT_CDF5)
        layout = {8, 8};
    else
        return 0;

    // Without a record dimension `unlimited` stays -1, so it matches no dimension id below and
    // `records` stays 0.
    int dims = 0, vars = 0, globals = 0, unlimited = -1;
    if (nc_inq(ncid, &dims, &vars, &globals, &unlimited) != NC_NOERR) return -1;
    size_t records = 0;
    if (unlimited >= 0 && nc_inq_dimlen(ncid, unlimited, &records) != NC_NOERR) return -1;

    int64_t header = 4 + layout.count + ListHead(layout);  // magic, record count, dimensions
    for (int d = 0; d < dims; ++d) {
        char name[NC_MAX_NAME + 1] = {};
        if (nc_inq_dimname(ncid, d, name) != NC_NOERR) return -1;
        header += NameBytes(name, layout) + layout.count;
    }
    const int64_t globalBytes = AttributesBytes(ncid, NC_GLOBAL, globals, layout);
    if (globalBytes < 0) return -1;
    // The extra list head is that of the variable list, which is present even with no variables.
    header += globalBytes + ListHead(layout);

    int64_t fixedData = 0, recordSize = 0;
    for (int v = 0; v < vars; ++v) {
        char name[NC_MAX_NAME + 1] = {};
        nc_type type = 0;
        int rank = 0, attributes = 0;
        int dimIds[NC_MAX_VAR_DIMS] = {};
        size_t typeSize = 0;
        if (nc_inq_var(ncid, v, name, &type, &rank, dimIds, &attributes) != NC_NOERR ||
            nc_inq_type(ncid, type, nullptr, &typeSize) != NC_NOERR)
            return -1;
        const int64_t attributeBytes = AttributesBytes(ncid, v, attributes, layout);
        if (attributeBytes < 0) return -1;
        // Name, rank, dimension ids and attributes, then the 4-byte type, the size field and the
        // data offset.
        header += NameBytes(name, layout) + layout.count + rank * layout.count + attributeBytes +
                  4 + layout.count + layout.offset;
        // Values per variable (per record for a record variable), guarding
        // against products that do not fit.
        int64_t values = 1;
        bool isRecord = false;
        for (int k = 0; k < rank; ++k) {
            if (dimIds[k] == unlimited) {
                isRecord = true;
                continue;
            }
            size_t length = 0;
            if (nc_inq_dimlen(ncid, dimIds[k], &length) != NC_NOERR) return -1;
            // Dividing the limit tests the product before it is formed, so it cannot overflow. A
            // zero length skips the division and makes the variable empty.
            if (length != 0 && static_cast<uint64_t>(values) > (uint64_t{1} << 62) / length)
                return -1;
            values *= static_cast<int64_t>(length);
        }
        if (static_cast<uint64_t>(values) > (uint64_t{1} << 60) / typeSize) return -1;
        // Data padding is left out: a writer need not store the last pad.
        const int64_t bytes = values * static_cast<int64_t>(typeSize);
        (isRecord ? recordSize : fixedData) += bytes;
    }
    // With no records the test is skipped, as it would divide by zero, and record variables add
    // nothing.
    if (records != 0 && static_cast<uint64_t>(recordSize) > (uint64_t{1} << 60) / records) return -1;
    return header + fixedData + recordSize * static_cast<int64_t>(records);
}

}  // namespace ncsize
