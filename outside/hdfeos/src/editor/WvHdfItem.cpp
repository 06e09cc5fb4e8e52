/*
 * Holds one node of the item tree of a product file, where m_rank tells the file, a grid, a field
 * and the attributes apart. ReadData with flag 0 fills m_properties with shape, type and
 * attributes; with another flag it makes m_data, through which the values are read and edited.
 * WriteData stores this item's m_data into a staged file and puts that in place of the old one, so
 * the item must have been opened for its values first. HDF4 files take the path through ReadHdf4
 * and cannot be saved.
 */
#include "WvHdfEos/WvHdfItem.h"

#include "H5Handle.h"
#include "He5Paths.h"
#include "Hdf4Items.h"
#include "WvHdfEos/He5Door.h"
#include "WvHdfEos/He5Lock.h"
#include "WvHdfEos/WvHdfBase.h"
#include "WvHdfEos/WvHdfData.h"

#include "platform/atomicfile.h"

#include <cstdint>
#include <cstring>
#include <string>

using hdfeos::H5Handle;

namespace {

std::string FieldPath(const CString& grid, const CString& field)
{
    return std::string("/HDFEOS/GRIDS/") + grid.GetString() + "/Data Fields/" + field.GetString();
}

// The kind indexes the table directly, so it must lie in 0 to 9: 0 gives int8 and 8 gives float32.
// The order of the names has to match the kind codes that ElementKindOf and Hdf4Shape hand out.
const char* KindName(int kind)
{
    static const char* const kNames[] = {"int8", "uint8", "int16", "uint16", "int32",
                                         "uint32", "int64", "uint64", "float32", "float64"};
    return kNames[kind];
}

void ReadAttributes(hid_t object, std::vector<WvPropertyParam>& list)
{
    // HDF5 takes a plain function pointer, so the lambda captures nothing and the list travels
    // through the data pointer. Returning 0 goes on to the next attribute, also past one that
    // could not be opened.
    H5Aiterate2(object, H5_INDEX_NAME, H5_ITER_INC, nullptr,
                [](hid_t o, const char* name, const H5A_info_t*, void* data) -> herr_t {
                    H5Handle attribute(H5Aopen(o, name, H5P_DEFAULT), H5Aclose);
                    if (attribute)
                        static_cast<std::vector<WvPropertyParam>*>(data)->push_back(
                            {CString(name), CString(hdfeos::AttributeText(attribute.get()).c_str())});
                    return 0;
                },
                &list);
}

}  // namespace

WvHdfItem::WvHdfItem(WvHdfBase* owner, int rank, CString gridName, CString fieldName, int index, WvHdfItem* parent)
    : m_owner(owner), m_rank(rank), m_gridName(std::move(gridName)), m_fieldName(std::move(fieldName)),
      m_index(index), m_parent(parent)
{
}

WvHdfItem::~WvHdfItem() = default;

// Takes over the child and returns a plain pointer to it. The pointer stays good as more children
// are added, since only the owning pointers move, not the items.
WvHdfItem* WvHdfItem::AddChild(std::unique_ptr<WvHdfItem> child)
{
    m_children.push_back(std::move(child));
    return m_children.back().get();
}

CString WvHdfItem::GetFileName() const
{
    return m_owner->GetFileName();
}

CString WvHdfItem::GetDisplayName() const
{
    switch (m_rank) {
    case kRankFile: return GetFileName();
    case kRankGrid: return m_gridName;
    // The attributes item has its name in m_fieldName as well, so it needs no case of its own.
    default: return m_fieldName;
    }
}

CString WvHdfItem::GetTitle() const
{
    if (m_rank != kRankField) return GetDisplayName();
    CString title;
    title.Format("%s - %s", m_fieldName.GetString(), GetFileName().GetString());
    return title;
}

// HDF4 files show their data sets' shape and type; values read block by block.
int WvHdfItem::ReadHdf4(const CString& path, int flag)
{
    // The rank is tested first, so Hdf4Shape is asked only about fields. Other items get an empty
    // property list with flag 0 and are refused with another flag.
    int kind = 0, columns = 0, rows = 0;
    const bool shaped = m_rank == kRankField && hdfeos::Hdf4Shape(path, m_fieldName, kind, columns, rows);
    if (flag == 0) {
        m_properties.clear();
        if (shaped) {
            CString dims;
            dims.Format("%d x %d", columns, rows);
            m_properties.push_back({"Dimension", dims});
            m_properties.push_back({"Number type", KindName(kind)});
        }
        return 1;
    }
    if (!m_openable || !shaped) return WvHdfEos_Report("%s cannot be shown as a grid", GetTitle().GetString());
    // Data made earlier is kept, so edits not yet saved survive when the item is opened again.
    if (!m_data)
        m_data = std::make_unique<WvHdfData>(m_owner, m_fieldName.GetString(),
                                             static_cast<WvHdfData::ElementKind>(kind), columns, rows);
    return 1;
}

// The point and the size are ignored: the data object made here stands for the whole field, and
// its values are read later.
int WvHdfItem::ReadData(const CString& path, int flag, CPoint, CSize)
{
    if (m_owner->GetKind() == WvHdfBase::kHdf4) return ReadHdf4(path, flag);
    const hid_t file = static_cast<hid_t>(m_owner->FileId());
    if (file < 0) return 0;
    hdfeos::He5Lock lock;
    if (flag == 0) {
        m_properties.clear();
        // The file item and the attributes item both show the file attributes group. A rank that
        // is none of the four named below falls back to the root group.
        std::string object = "/";
        if (m_rank == kRankField) object = FieldPath(m_gridName, m_fieldName);
        else if (m_rank == kRankGrid) object = std::string("/HDFEOS/GRIDS/") + m_gridName.GetString();
        else if (m_rank == kRankAttributes || m_rank == kRankFile) object = hdfeos::kFileAttributesGroup;
        H5Handle handle(H5Oopen(file, object.c_str(), H5P_DEFAULT), H5Oclose);
        if (!handle) return WvHdfEos_Report("Cannot read the attributes of %s in %s", object.c_str(), path.GetString());
        if (m_rank == kRankField) {
            CString dims;
            H5Handle space(H5Dget_space(handle.get()), H5Sclose);
            H5Handle dataType(H5Dget_type(handle.get()), H5Tclose);
            hsize_t d[2] = {0, 0};
            int kind = 0;
            // HDF5 gives rows first, and the text shows columns first, so extents 2 and 3 read "3
            // x 2". The rank is tested before d is filled because d has room for two extents; a
            // field with three dimensions gets no such line.
            if (space && H5Sget_simple_extent_ndims(space.get()) == 2) {
                H5Sget_simple_extent_dims(space.get(), d, nullptr);
                dims.Format("%llu x %llu", static_cast<unsigned long long>(d[1]), static_cast<unsigned long long>(d[0]));
                m_properties.push_back({"Dimension", dims});
            }
            if (space && H5Sget_simple_extent_ndims(space.get()) == 1) {
                H5Sget_simple_extent_dims(space.get(), d, nullptr);
                dims.Format("%llu", static_cast<unsigned long long>(d[0]));
                m_properties.push_back({"Dimension", dims});
            }
            // A type that is neither compound nor known to ElementKindOf adds no line.
            if (dataType && H5Tget_class(dataType.get()) == H5T_COMPOUND)
                m_properties.push_back({"Number type", "compound"});
            else if (dataType && hdfeos::ElementKindOf(dataType.get(), kind))
                m_properties.push_back({"Number type", KindName(kind)});
        }
        ReadAttributes(handle.get(), m_properties);
        return 1;
    }
    if (!m_openable) return WvHdfEos_Report("%s cannot be shown as a grid", GetTitle().GetString());
    // Keeps the present data object, and with it the edits it holds.
    if (m_data) return 1;
    const std::string fieldPath = FieldPath(m_gridName, m_fieldName);
    H5Handle dataset(H5Dopen2(file, fieldPath.c_str(), H5P_DEFAULT), H5Dclose);
    H5Handle space(dataset ? H5Dget_space(dataset.get()) : -1, H5Sclose);
    H5Handle type(dataset ? H5Dget_type(dataset.get()) : -1, H5Tclose);
    hsize_t dims[2] = {0, 0};
    int kind = 0;
    // In a compound field the members become columns and the records rows, so 3 records of 4
    // members make a grid of 4 x 3. The extent must therefore have just one dimension.
    if (space && type && H5Tget_class(type.get()) == H5T_COMPOUND) {
        const int members = H5Tget_nmembers(type.get());
        if (H5Sget_simple_extent_ndims(space.get()) != 1 || H5Sget_simple_extent_dims(space.get(), dims, nullptr) < 0 ||
            members < 0)
            return WvHdfEos_Report("Cannot read the item %s of %s", fieldPath.c_str(), path.GetString());
        if (dims[0] > static_cast<hsize_t>(INT32_MAX))
            return WvHdfEos_Report("The item %s of %s is too large to show", fieldPath.c_str(), path.GetString());
        m_data = std::make_unique<WvHdfData>(m_owner, fieldPath, hdfeos::CompoundOf(type.get()), members,
                                             static_cast<int>(dims[0]));
        return 1;
    }
    if (!space || !type || H5Sget_simple_extent_ndims(space.get()) != 2 ||
        H5Sget_simple_extent_dims(space.get(), dims, nullptr) < 0 || !hdfeos::ElementKindOf(type.get(), kind))
        return WvHdfEos_Report("Cannot read the item %s of %s", fieldPath.c_str(), path.GetString());
    // Columns and rows are handed on as int, so a larger extent would lose its upper bits in the
    // casts below.
    if (dims[0] > static_cast<hsize_t>(INT32_MAX) || dims[1] > static_cast<hsize_t>(INT32_MAX))
        return WvHdfEos_Report("The item %s of %s is too large to show", fieldPath.c_str(), path.GetString());
    m_data = std::make_unique<WvHdfData>(m_owner, fieldPath, static_cast<WvHdfData::ElementKind>(kind),
                                         static_cast<int>(dims[1]), static_cast<int>(dims[0]));
    return 1;
}

// The file is written as a whole new file beside the old one and renamed
// over it, so a failure midway leaves the old file as it was.
int WvHdfItem::WriteData(const CString& path)
{
    if (!m_data) return WvHdfEos_Report("%s has no values to save", GetTitle().GetString());
    if (m_owner->GetKind() == WvHdfBase::kHdf4)
        return WvHdfEos_Report("Cannot save %s: HDF4 files are read only", path.GetString());
    platform::AtomicWriteOptions options;
    // This item's field alone is stored below, so the rest of the file has to come from the old
    // one.
    options.startFromTarget = true;
    platform::StagedFile staged(path.GetString(), options);
    if (staged.Error() != 0)
        return WvHdfEos_Report("Cannot save %s: %s", path.GetString(),
                               platform::WriteFailureReason(path.str(), staged.Error()).c_str());
    {
        // The block ends before Commit, so the new file is closed before it is renamed. The lock
        // is declared first and so outlives the handle, whose closing is an HDF5 call too.
        hdfeos::He5Lock lock;
        H5Handle file(hdfeos::OpenStaged(staged.TempPath()), hdfeos::CloseWritten);
        if (!file) return WvHdfEos_Report("Cannot save %s: not an HDF5 file", path.GetString());
        if (!m_data->Store(file.get())) return 0;
        // Flushing here lets a write error be returned, which the handle's destructor could not
        // do.
        if (H5Fflush(file.get(), H5F_SCOPE_LOCAL) < 0) return WvHdfEos_Report("Cannot save %s", path.GetString());
    }
    // The owner's handle would stay on the old file after the rename, and later reads would show
    // its old values.
    m_owner->CloseFile();
    if (const int error = staged.Commit(); error != 0)
        return WvHdfEos_Report("Cannot save %s: %s", path.GetString(), platform::WriteFailureReason(path.str(), error).c_str());
    // Comes after the rename has succeeded, so a failed save does not mark the edits as stored.
    m_data->MarkStored();
    return 1;
}

void WvHdfItem::DestroyAllData()
{
    // Edits not yet saved go with the data. The next ReadData with a flag other than 0 starts
    // again from the file.
    m_data.reset();
}
