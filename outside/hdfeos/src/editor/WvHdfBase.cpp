/*
 * Opens a product file, turns its contents into a tree of items and keeps the HDF5 id through
 * which the values are later read. ReadVEXADataType tells the kind of a file, and OnOpenHdf uses
 * the object's kind to choose between the HDF4 tree and the walk over the HDF-EOS5 groups. FileId
 * opens the HDF5 file on first need and hands out the same id until CloseFile. HDF5 calls run
 * under He5Lock, and failures go through WvHdfEos_Report to the last error, the log and the
 * installed sink.
 */
#include "WvHdfEos/WvHdfBase.h"

#include "CheckedOpen.h"
#include "H5Handle.h"
#include "He5Paths.h"
#include "Hdf4Items.h"
#include "WvHdfEos/He5HeapCheck.h"
#include "WvHdfEos/He5Lock.h"
#include "WvHdfEos/WvHdfData.h"

#include "WvDataSet/WvProductIds.h"
#include "WvUtil/TALVLog.h"
#include "WvUtil/WvLastError.h"

#include <cstdarg>
#include <cstring>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>


using hdfeos::H5Handle;
using hdfeos::kFileAttributesGroup;

namespace {

constexpr const char* kGrids = "/HDFEOS/GRIDS";

// The data-set sub-types of the system's files, as the editor's kinds.
constexpr struct {
    // Read in both directions: ReadVEXADataType goes from sub-type to kind, SubTypeOf from kind to
    // sub-type. Each value must stay unique in its column, as the first match wins.
    int subType;
    int kind;
} kKinds[] = {{SUBTYPE_L1B, WvHdfBase::kL1B}, {SUBTYPE_L2A, WvHdfBase::kL2A}, {SUBTYPE_L2B, WvHdfBase::kL2B},
              {SUBTYPE_L2C, WvHdfBase::kL2C}, {SUBTYPE_L2P, WvHdfBase::kL2P}, {SUBTYPE_L2AUX, WvHdfBase::kL2AUX}};

// Guards g_sink, which one thread may replace while another reports.
std::mutex g_sinkMutex;
WvHdfEosErrorSink g_sink;

// The innermost entry of HDF5's error stack: where the last failure began.
std::string InnermostError()
{
    std::string text;
    H5Ewalk2(
        H5E_DEFAULT, H5E_WALK_UPWARD,
        [](unsigned, const H5E_error2_t* entry, void* data) -> herr_t {
            auto& found = *static_cast<std::string*>(data);
            // The upward walk starts at the innermost entry, so the first description that is not
            // empty is kept and later ones are passed over.
            if (found.empty() && entry->desc && *entry->desc) found = entry->desc;
            return 0;
        },
        &text);
    return text;
}

// What Visit looks for and what it has gathered so far, handed through the iteration as its data
// pointer.
struct Walk {
    H5I_type_t wanted;
    std::vector<std::string> names;
    std::vector<std::string> unreadable;
};

// Called by H5Literate for each link. It returns 0 even when a member cannot be opened, as a
// negative value would end the walk and hide the members after it.
herr_t Visit(hid_t group, const char* name, const H5L_info_t*, void* data)
{
    auto* walk = static_cast<Walk*>(data);
    H5Handle object(H5Oopen(group, name, H5P_DEFAULT), H5Oclose);
    if (!object)
        walk->unreadable.push_back(std::string(name) + " (" + InnermostError() + ")");
    else if (H5Iget_type(object.get()) == walk->wanted)
        walk->names.emplace_back(name);
    return 0;
}

// The members of one type in the order they were made, or by name in files
// that did not keep that order; a member that cannot be opened goes to
// unreadable with its path and why.
std::vector<std::string> Members(hid_t group, H5I_type_t wanted, const std::string& where,
                                 std::vector<std::string>& unreadable)
{
    Walk walk{wanted, {}, {}};
    // This order can only be walked in groups that track it; in others the call fails and the walk
    // by name takes over.
    if (H5Literate(group, H5_INDEX_CRT_ORDER, H5_ITER_INC, nullptr, Visit, &walk) < 0) {
        // Start from empty lists, or names gathered before the failure would appear twice.
        walk = Walk{wanted, {}, {}};
        H5Literate(group, H5_INDEX_NAME, H5_ITER_INC, nullptr, Visit, &walk);
    }
    for (const std::string& name : walk.unreadable) unreadable.push_back(where + "/" + name);
    return walk.names;
}

// A two-dimensional field of numbers, or a table of compound records, can
// be shown in a grid window.
bool IsGridField(hid_t file, const std::string& path)
{
    H5Handle dataset(H5Dopen2(file, path.c_str(), H5P_DEFAULT), H5Dclose);
    if (!dataset) return false;
    H5Handle space(H5Dget_space(dataset.get()), H5Sclose);
    H5Handle type(H5Dget_type(dataset.get()), H5Tclose);
    if (!space || !type) return false;
    const int rank = H5Sget_simple_extent_ndims(space.get());
    // A table needs no element kind here, only one dimension: its records.
    if (H5Tget_class(type.get()) == H5T_COMPOUND) return rank == 1;
    int kind = 0;
    return rank == 2 && hdfeos::ElementKindOf(type.get(), kind);
}

// Depth-first search for the first item of a rank, with the root at level 1. Grids lie at level 2
// and fields at level 3, so a search for a field with depth 2 returns null.
WvHdfItem* Find(WvHdfItem* item, int level, int depth, int rank)
{
    if (!item || level > depth) return nullptr;
    if (item->GetRank() == rank) return item;
    for (const auto& child : item->GetChildren())
        if (WvHdfItem* found = Find(child.get(), level + 1, depth, rank)) return found;
    return nullptr;
}

// Adds the fields in tree order, parents before children, which is the order FindGrid counts in.
void CollectFields(WvHdfItem* item, std::vector<WvHdfItem*>& fields)
{
    if (item->GetRank() == WvHdfItem::kRankField) fields.push_back(item);
    for (const auto& child : item->GetChildren()) CollectFields(child.get(), fields);
}

// The grids, their fields and the file attributes of the file below root;
// members that cannot be opened go to unreadable.
void AddItems(WvHdfBase* owner, hid_t file, WvHdfItem* root, std::vector<std::string>& unreadable)
{
    hdfeos::He5Lock lock;
    // H5Lexists looks at the last link of a path only and fails when an earlier one is missing, so
    // the path is tested step by step.
    if (H5Lexists(file, "/HDFEOS", H5P_DEFAULT) > 0 && H5Lexists(file, kGrids, H5P_DEFAULT) > 0) {
        H5Handle grids(H5Gopen2(file, kGrids, H5P_DEFAULT), H5Gclose);
        // Runs on across grids: with two fields in the first grid, the first field of the second
        // gets index 2.
        int index = 0;
        for (const std::string& gridName : Members(grids.get(), H5I_GROUP, kGrids, unreadable)) {
            WvHdfItem* grid = root->AddChild(
                std::make_unique<WvHdfItem>(owner, WvHdfItem::kRankGrid, gridName.c_str(), "", 0, root));
            const std::string fieldsPath = std::string(kGrids) + "/" + gridName + "/Data Fields";
            // A grid without this group stays in the tree with no fields.
            if (H5Lexists(file, fieldsPath.c_str(), H5P_DEFAULT) <= 0) continue;
            H5Handle fields(H5Gopen2(file, fieldsPath.c_str(), H5P_DEFAULT), H5Gclose);
            for (const std::string& fieldName : Members(fields.get(), H5I_DATASET, fieldsPath, unreadable)) {
                WvHdfItem* field = grid->AddChild(std::make_unique<WvHdfItem>(
                    owner, WvHdfItem::kRankField, gridName.c_str(), fieldName.c_str(), index++, grid));
                field->SetOpenable(IsGridField(file, fieldsPath + "/" + fieldName));
            }
        }
    }
    if (H5Lexists(file, "/HDFEOS", H5P_DEFAULT) > 0 && H5Lexists(file, "/HDFEOS/ADDITIONAL", H5P_DEFAULT) > 0 &&
        H5Lexists(file, kFileAttributesGroup, H5P_DEFAULT) > 0)
        root->AddChild(std::make_unique<WvHdfItem>(owner, WvHdfItem::kRankAttributes, "", "FILE_ATTRIBUTES", 0,
                                                   root));
}

}  // namespace

void WvHdfEos_Init(WvHdfEosErrorSink sink)
{
    std::lock_guard lock(g_sinkMutex);
    g_sink = std::move(sink);
}

// Formats the message and passes it to the last error, the log and the sink. Text beyond 2047
// characters is cut off. The result is always 0, so that a failing function can report and return
// its own failure in one statement.
int WvHdfEos_Report(const char* format, ...)
{
    char text[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // Passed through "%s" because the finished text may hold percent signs, for instance from a
    // path.
    WvUtil_SetLastError("%s", text);
    TALVLog::PrintTagged("WvHdfEos", "%s", text);
    WvHdfEosErrorSink sink;
    {
        std::lock_guard lock(g_sinkMutex);
        // The sink is copied and called with the mutex released, so a sink that itself reports or
        // installs another one does not deadlock.
        sink = g_sink;
    }
    if (sink) sink(CString(text));
    return 0;
}

WvHdfBase::~WvHdfBase()
{
    // The items go before the file: they were built with a pointer to this object, and their data
    // may still hold HDF5 types.
    m_root.reset();
    CloseFile();
}

int WvHdfBase::ReadVEXADataType(const CString& path)
{
    if (hdfeos::StartsAsHdf4(path.str())) return kHdf4;
    // Refused or unreadable, the file is general: its opening says why.
    std::string failure;
    bool refused = false;
    const hid_t opened = hdfeos::OpenCheckedFile(path.str(), failure, refused);
    // Declared before the handles, so it is destroyed after them and they close with the library
    // still locked.
    hdfeos::He5Lock lock;
    H5Handle file(opened, H5Fclose);
    // Zero means no such attribute and a negative result a failed lookup, as when the group is
    // missing; both make the file general.
    if (!file || H5Aexists_by_name(file.get(), kFileAttributesGroup, "DataSetTypeSub", H5P_DEFAULT) <= 0)
        return kGeneral;
    H5Handle attribute(H5Aopen_by_name(file.get(), kFileAttributesGroup, "DataSetTypeSub", H5P_DEFAULT, H5P_DEFAULT),
                       H5Aclose);
    int subType = -1;
    if (!attribute || H5Aread(attribute.get(), H5T_NATIVE_INT, &subType) < 0) return kGeneral;
    for (const auto& k : kKinds)
        if (k.subType == subType) return k.kind;
    return kGeneral;
}

// The sub-type written for a kind, or 0 for one without a row in the table; WriteKindAttributes
// then leaves the kind out.
int WvHdfBase::SubTypeOf(int kind)
{
    for (const auto& k : kKinds)
        if (k.kind == kind) return k.subType;
    return 0;
}

int WvHdfBase::OnOpenHdf(const CString& path, int)
{
    CloseFile();
    m_path = path;
    if (m_kind == kHdf4) {
        std::unique_ptr<WvHdfItem> root;
        if (!hdfeos::OpenHdf4Tree(this, path, root)) return 0;
        m_root = std::move(root);
        return 1;
    }
    const hid_t file = static_cast<hid_t>(FileId());
    if (file < 0) return 0;
    std::vector<std::string> unreadable;
    auto root = std::make_unique<WvHdfItem>(this, WvHdfItem::kRankFile, "", "", 0, nullptr);
    AddItems(this, file, root.get(), unreadable);
    // Told after the library is free again: the text may be shown in a box.
    for (const std::string& item : unreadable)
        WvHdfEos_Report("%s: the data set %s cannot be read, so it is not shown", path.GetString(), item.c_str());
    // The attributes item counts as a child too, so a file with attributes but no grid still
    // opens.
    if (root->GetChildren().empty())
        return WvHdfEos_Report("%s holds no HDF-EOS5 grid", path.GetString());
    m_root = std::move(root);
    return 1;
}

// Reads each item once, and of the openable ones the first and last value or record. Returns 1
// when these checks succeed and 0 when one fails or there is no tree.
int WvHdfBase::ReadEveryItem()
{
    std::vector<WvHdfItem*> items;
    std::vector<WvHdfItem*> pending{m_root.get()};
    while (!pending.empty()) {
        WvHdfItem* item = pending.back();
        pending.pop_back();
        if (!item) continue;
        items.push_back(item);
        for (const auto& child : item->GetChildren()) pending.push_back(child.get());
    }
    int ok = m_root ? 1 : 0;
    for (WvHdfItem* item : items) {
        ok &= item->ReadData(m_path, 0, CPoint(0, 0), CSize(0, 0)) ? 1 : 0;
        // Remembers whether the item held data before its values are read below, so that only data
        // brought in by this pass is dropped again.
        const bool shown = item->GetData() != nullptr;
        if (!item->IsEnableOpen() || !item->ReadData(m_path, 1, CPoint(0, 0), CSize(0, 0))) continue;
        WvHdfData* values = item->GetData();
        const CSize dims = values->GetDataDim();
        if (values->GetKind() == WvHdfData::kCompound) {
            // Text fields may be empty: the first and last records must read.
            std::vector<uint8_t> record(values->GetRowBytes());
            // A single & makes both reads run even when the first fails.
            if (values->GetCompound() && dims.cy > 0)
                ok &= values->CopyRows(0, 1, record.data()) & values->CopyRows(dims.cy - 1, 1, record.data());
        } else if (dims.cx > 0 && dims.cy > 0) {
            ok &= !values->GetData(0, 0).IsEmpty() ? 1 : 0;
            ok &= !values->GetData(dims.cx - 1, dims.cy - 1).IsEmpty() ? 1 : 0;
        }
        if (!shown) item->DestroyAllData();
    }
    return ok;
}

WvHdfItem* WvHdfBase::FindHdfItem(int depth, int rank) const
{
    return Find(m_root.get(), 1, depth, rank);
}

// The field at position n counted over all grids, from 0; null when n is out of range or no file
// is open.
WvHdfItem* WvHdfBase::FindGrid(int n) const
{
    if (!m_root || n < 0) return nullptr;
    std::vector<WvHdfItem*> fields;
    CollectFields(m_root.get(), fields);
    return static_cast<size_t>(n) < fields.size() ? fields[static_cast<size_t>(n)] : nullptr;
}

CString WvHdfBase::GetFileName() const
{
    const std::string path = m_path.GetString();
    // Either kind of slash ends the directory part; without one the whole path is the name.
    const auto slash = path.find_last_of("/\\");
    return CString((slash == std::string::npos ? path : path.substr(slash + 1)).c_str());
}

// The id of the open HDF5 file, opened on the first call and kept in m_file. It stays -1 for HDF4
// files, and after a reported failure, so the next call tries again. The id belongs to this object
// and callers must not close it.
int64_t WvHdfBase::FileId()
{
    if (m_file >= 0 || m_kind == kHdf4) return m_file;
    std::string failure;
    bool refused = false;
    const hid_t file = hdfeos::OpenCheckedFile(m_path.str(), failure, refused);
    if (file >= 0) {
        hdfeos::He5Lock lock;
        // Any file may be opened here and its texts are read: refuse one
        // whose variable-length heap would stall libhdf5.
        if (std::string damage; !hdfeos::He5HeapsWalkable(file, m_path.str(), damage)) {
            H5Fclose(file);
            failure = damage;
        } else {
            m_file = file;
        }
    }
    // Told after the library is free again: the text may be shown in a box.
    if (m_file < 0) WvHdfEos_Report("%s", failure.c_str());
    return m_file;
}

// Does nothing without an open file. Resetting m_file lets FileId open the current m_path afresh.
void WvHdfBase::CloseFile()
{
    if (m_file < 0) return;
    hdfeos::He5Lock lock;
    H5Fclose(static_cast<hid_t>(m_file));
    m_file = -1;
}
