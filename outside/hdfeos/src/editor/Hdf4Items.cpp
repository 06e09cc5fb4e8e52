/*
 * Builds the editor's item tree for an HDF4 file and serves its values, with the file access
 * itself left to WvHdf4. OpenHdf4Tree lists the data sets and puts one field for each under a
 * single grid, asking Hdf4Shape whether it can be shown. ReadHdf4Block then fetches one rectangle
 * of a named data set. No state is kept between calls, so path and name come with each one.
 */
#include "Hdf4Items.h"

#include "WvHdfEos/WvHdf4.h"
#include "WvHdfEos/WvHdfBase.h"
#include "WvHdfEos/WvHdfData.h"
#include "WvHdfEos/WvHdfItem.h"

#include <mfhdf.h>

#include <climits>
#include <vector>

namespace hdfeos {

namespace {

// Number types missing here make Hdf4Shape fail, which leaves their field in the tree but not
// openable.
constexpr struct {
    int numberType;
    int kind;
} kTypes[] = {{DFNT_INT8, WvHdfData::kInt8},     {DFNT_CHAR8, WvHdfData::kInt8},     {DFNT_UINT8, WvHdfData::kUInt8},
              {DFNT_UCHAR8, WvHdfData::kUInt8},   {DFNT_INT16, WvHdfData::kInt16},    {DFNT_UINT16, WvHdfData::kUInt16},
              {DFNT_INT32, WvHdfData::kInt32},    {DFNT_UINT32, WvHdfData::kUInt32},  {DFNT_INT64, WvHdfData::kInt64},
              {DFNT_UINT64, WvHdfData::kUInt64},  {DFNT_FLOAT32, WvHdfData::kFloat32}, {DFNT_FLOAT64, WvHdfData::kFloat64}};

}  // namespace

int OpenHdf4Tree(WvHdfBase* owner, const CString& path, std::unique_ptr<WvHdfItem>& root)
{
    std::vector<CString> names;
    if (!WvHdf4::ListImages(path, names)) return WvHdfEos_Report("%s", WvHdf4::GetLastError().GetString());
    if (names.empty()) return WvHdfEos_Report("%s holds no HDF4 data set", path.GetString());
    auto file = std::make_unique<WvHdfItem>(owner, WvHdfItem::kRankFile, "", "", 0, nullptr);
    WvHdfItem* grid =
        file->AddChild(std::make_unique<WvHdfItem>(owner, WvHdfItem::kRankGrid, "SDS", "", 0, file.get()));
    int index = 0;
    for (const CString& name : names) {
        WvHdfItem* field =
            grid->AddChild(std::make_unique<WvHdfItem>(owner, WvHdfItem::kRankField, "SDS", name, index++, grid));
        int kind = 0, columns = 0, rows = 0;
        field->SetOpenable(Hdf4Shape(path, name, kind, columns, rows));
    }
    root = std::move(file);
    return 1;
}

bool Hdf4Shape(const CString& path, const CString& name, int& kind, int& columns, int& rows)
{
    int rank = 0, numberType = 0;
    long dims[2] = {0, 0};
    // At most two dimensions fit in dims. The INT_MAX tests come before the casts to int below, as
    // long can be wider than int.
    if (!WvHdf4::ReadImageInfo(path, name, 2, rank, dims, numberType) || rank != 2 || dims[0] > INT_MAX ||
        dims[1] > INT_MAX)
        return false;
    for (const auto& t : kTypes)
        if (t.numberType == numberType) {
            kind = t.kind;
            // The slower dimension comes first: dims of {100, 200} give 100 rows and 200 columns.
            rows = static_cast<int>(dims[0]);
            columns = static_cast<int>(dims[1]);
            return true;
        }
    return false;
}

bool ReadHdf4Block(const CString& path, const CString& name, int x, int y, int width, int height, void* bytes,
                   size_t size)
{
    // Row before column, matching the order of dims in Hdf4Shape.
    long start[2] = {y, x};
    long edge[2] = {height, width};
    return WvHdf4::ReadImage(path, name, start, edge, bytes, size) != 0;
}

}  // namespace hdfeos
