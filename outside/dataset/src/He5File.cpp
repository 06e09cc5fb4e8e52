#include "He5File.h"

#include "DirectChunks.h"
#include "PathReason.h"
#include "ProductCheck.h"
#include "ProductCatalog.h"

#include "WvDataSet/WvDataSet.h"
#include "WvHdfEos/He5HeapCheck.h"
#include "WvHdfEos/He5Door.h"
#include "WvHdfEos/He5Lock.h"
#include "WvHdfEos/He5Reason.h"
#include "WvHdfEos/WvProjTALV.h"

#include <platform/bigblock.h>

#include <HE5_HdfEosDef.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace dataset {

// One writer or any number of readers. Not owned by a thread: a handle,
// and the stream holding it, may close on another thread than opened it
// (a std::shared_mutex must be released by the thread that took it).
struct PathGate {
    void Enter(bool write)
    {
        std::unique_lock hold(mutex);
        changed.wait(hold, [&] { return !writer && (!write || readers == 0); });
        if (write)
            writer = true;
        else
            ++readers;
    }
    void Leave(bool write)
    {
        {
            std::lock_guard hold(mutex);
            if (write)
                writer = false;
            else
                --readers;
        }
        changed.notify_all();
    }

    std::mutex mutex;
    std::condition_variable changed;
    int readers = 0;
    bool writer = false;
};

namespace {

constexpr const char* kFieldsPath = "/HDFEOS/GRIDS/Image Data/Data Fields";
constexpr const char* kFileAttrPath = "/HDFEOS/ADDITIONAL/FILE_ATTRIBUTES";
constexpr hsize_t kMaxFields = 4096;
constexpr std::size_t kMaxName = 1024;
// Big enough to hold the chunks one window of a full-width product touches.
constexpr size_t kChunkCacheBytes = 64u << 20;

// Closes an HDF5 identifier of any kind on scope exit.
class Handle {
public:
    explicit Handle(hid_t id = -1) : m_id(id) {}
    ~Handle()
    {
        if (m_id < 0) return;
        switch (H5Iget_type(m_id)) {
        case H5I_DATASET: H5Dclose(m_id); break;
        case H5I_GROUP: H5Gclose(m_id); break;
        case H5I_ATTR: H5Aclose(m_id); break;
        case H5I_DATATYPE: H5Tclose(m_id); break;
        case H5I_DATASPACE: H5Sclose(m_id); break;
        case H5I_GENPROP_LST: H5Pclose(m_id); break;
        default: break;
        }
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    // Closes a dataset now: writing its cached chunks is where a full disk
    // shows. The id is gone either way.
    bool CloseDataset()
    {
        const herr_t closed = H5Dclose(m_id);
        m_id = -1;
        return closed >= 0;
    }
    hid_t get() const { return m_id; }
    bool ok() const { return m_id >= 0; }

private:
    hid_t m_id;
};

hid_t MemoryType(int dataType)
{
    switch (dataType) {
    case kUInt32: return H5T_NATIVE_UINT32;
    case kInt8: return H5T_NATIVE_INT8;
    case kUInt8: return H5T_NATIVE_UINT8;
    case kFloat32: return H5T_NATIVE_FLOAT;
    default: return -1;
    }
}

// Our data-type code of a stored type; 0 when it is none of ours.
int TypeCode(hid_t type)
{
    const H5T_class_t cls = H5Tget_class(type);
    const size_t size = H5Tget_size(type);
    if (cls == H5T_FLOAT) return size == 4 ? kFloat32 : 0;
    if (cls != H5T_INTEGER) return 0;
    const bool isSigned = H5Tget_sign(type) == H5T_SGN_2;
    if (size == 4 && !isSigned) return kUInt32;
    if (size == 1) return isSigned ? kInt8 : kUInt8;
    return 0;
}

bool LinkExists(hid_t file, const char* path)
{
    // H5Lexists wants every parent to exist, so walk the path down.
    std::string part;
    for (const char* p = path + 1;; ++p) {
        if (*p == '/' || *p == '\0') {
            part.assign(path, static_cast<size_t>(p - path));
            if (H5Lexists(file, part.c_str(), H5P_DEFAULT) <= 0) return false;
            if (*p == '\0') return true;
        }
    }
}

std::string FieldPath(const std::string& name)
{
    return std::string(kFieldsPath) + "/" + name;
}

// HDF-EOS5 wants every chunk dimension to divide the field's dimension:
// the divisor of n nearest to the wanted size (by ratio).
hsize_t ChunkDim(int n, int wanted)
{
    int best = n;
    double bestDistance = std::abs(std::log(static_cast<double>(n) / wanted));
    for (int d = 1; d * d <= n; ++d) {
        if (n % d != 0) continue;
        for (int candidate : {d, n / d}) {
            const double distance = std::abs(std::log(static_cast<double>(candidate) / wanted));
            if (distance < bestDistance) {
                best = candidate;
                bestDistance = distance;
            }
        }
    }
    return static_cast<hsize_t>(best);
}

bool BlockInside(hid_t space, int x, int y, int width, int height)
{
    hsize_t dims[2] = {};
    if (H5Sget_simple_extent_ndims(space) != 2 || H5Sget_simple_extent_dims(space, dims, nullptr) != 2)
        return false;
    return x >= 0 && y >= 0 && width > 0 && height > 0 && static_cast<hsize_t>(x) <= dims[1] &&
           static_cast<hsize_t>(y) <= dims[0] && static_cast<hsize_t>(width) <= dims[1] - x &&
           static_cast<hsize_t>(height) <= dims[0] - y;
}

// A block of one field for reading or writing: the dataset, its file
// space and a memory space of the block's shape. A reader gets a chunk
// cache big enough for a full-width window. A writer gets none: a write
// touches each chunk once and the dataset is closed after it, so a cache
// would only cost fresh memory for every chunk; each chunk goes to the
// file as soon as it is filled.
class FieldBlock {
public:
    enum class Use { kRead, kWrite };
    FieldBlock(hid_t file, const std::string& name, int x, int y, int width, int height, Use use)
        : m_start{static_cast<hsize_t>(y), static_cast<hsize_t>(x)},
          m_count{static_cast<hsize_t>(height), static_cast<hsize_t>(width)},
          m_access(ChunkCachedAccess(use == Use::kRead ? kChunkCacheBytes : 0)),
          m_dataset(H5Dopen2(file, FieldPath(name).c_str(), m_access.get())),
          m_space(m_dataset.ok() ? H5Dget_space(m_dataset.get()) : -1),
          m_inside(m_space.ok() && BlockInside(m_space.get(), x, y, width, height)),
          m_memory(m_inside ? H5Screate_simple(2, m_count, nullptr) : -1)
    {
    }
    // The field exists and the block lies inside it.
    bool Inside() const { return m_inside; }
    // Selects the block in the file space.
    bool Select()
    {
        return H5Sselect_hyperslab(m_space.get(), H5S_SELECT_SET, m_start, nullptr, m_count,
                                   nullptr) >= 0;
    }
    hid_t Dataset() const { return m_dataset.get(); }
    bool CloseDataset() { return m_dataset.CloseDataset(); }
    hid_t FileSpace() const { return m_space.get(); }
    hid_t MemorySpace() const { return m_memory.get(); }

private:
    static hid_t ChunkCachedAccess(size_t bytes)
    {
        const hid_t access = H5Pcreate(H5P_DATASET_ACCESS);
        if (access >= 0)
            H5Pset_chunk_cache(access, 12421, bytes, 1.0);
        return access;
    }

    const hsize_t m_start[2];
    const hsize_t m_count[2];
    Handle m_access;
    Handle m_dataset;
    Handle m_space;
    const bool m_inside;
    Handle m_memory;
};

// An existing attribute of an object, with its type and space.
class Attribute {
public:
    Attribute(hid_t object, const std::string& name)
        : m_attr(H5Aexists(object, name.c_str()) > 0 ? H5Aopen(object, name.c_str(), H5P_DEFAULT)
                                                     : -1),
          m_type(m_attr.ok() ? H5Aget_type(m_attr.get()) : -1),
          m_space(m_attr.ok() ? H5Aget_space(m_attr.get()) : -1)
    {
    }
    bool ok() const { return m_type.ok() && m_space.ok(); }
    hid_t get() const { return m_attr.get(); }
    hid_t type() const { return m_type.get(); }
    hid_t space() const { return m_space.get(); }

private:
    Handle m_attr;
    Handle m_type;
    Handle m_space;
};

// The lock of each file open in the process, by its normal path; a lock
// no handle holds any more is dropped at the next lookup.
std::shared_ptr<PathGate> PathLock(const std::string& path)
{
    static std::mutex mutex;
    static std::map<std::string, std::weak_ptr<PathGate>> locks;
    const std::string key = std::filesystem::path(path).lexically_normal().string();
    std::lock_guard guard(mutex);
    std::erase_if(locks, [](const auto& entry) { return entry.second.expired(); });
    std::weak_ptr<PathGate>& held = locks[key];
    std::shared_ptr<PathGate> lock = held.lock();
    if (!lock) {
        lock = std::make_shared<PathGate>();
        held = lock;
    }
    return lock;
}

std::vector<hid_t> OpenIdsOf(hid_t file, unsigned types)
{
    const ssize_t count = H5Fget_obj_count(file, types);
    std::vector<hid_t> ids(count > 0 ? static_cast<size_t>(count) : 0);
    if (count > 0)
        ids.resize(static_cast<size_t>(std::max<ssize_t>(0, H5Fget_obj_ids(file, types, ids.size(), ids.data()))));
    return ids;
}

// Closes an HDF5 file and what is still open through it: HDF-EOS5 gives up
// on a file it cannot write (a full disk) with the file or its groups left
// open. False when the file could not be completed.
bool CloseFileId(hid_t file)
{
    for (const hid_t object :
         OpenIdsOf(file, H5F_OBJ_DATASET | H5F_OBJ_GROUP | H5F_OBJ_DATATYPE | H5F_OBJ_ATTR | H5F_OBJ_LOCAL)) {
        const Handle closed(object);
    }
    return hdfeos::CloseWritten(file) >= 0;
}

// At exit the files still open are closed, so that what was written to them
// reaches the disk; none is after a failed write in any library of the
// process (hdfeos::AWriteFailed). The
// library itself is not shut down: after a failure inside it (a write to a
// full disk, a damaged file) HDF5 keeps what it could not free, and its
// shutdown loops over that and says so on standard error.
void CloseLibrary()
{
    if (hdfeos::AWriteFailed()) return;
    for (const hid_t file : OpenIdsOf(H5F_OBJ_ALL, H5F_OBJ_FILE)) CloseFileId(file);
}

struct LibraryExit {
    LibraryExit()
    {
        H5dont_atexit();
        std::atexit(CloseLibrary);
    }
} const g_libraryExit;

// The reason of a write that failed, for its message; the write is noted.
std::string FailedWriteReason()
{
    hdfeos::NoteFailedWrite();
    return hdfeos::SystemReason();
}

// The reason of a failure stays for the caller while what it left is closed.
class KeptErrorStack {
public:
    KeptErrorStack() : m_stack(H5Eget_current_stack()), m_errno(errno) {}
    ~KeptErrorStack()
    {
        if (m_stack >= 0) H5Eset_current_stack(m_stack);
        errno = m_errno;
    }
    KeptErrorStack(const KeptErrorStack&) = delete;
    KeptErrorStack& operator=(const KeptErrorStack&) = delete;

private:
    hid_t m_stack;
    int m_errno;
};

}  // namespace


StoragePolicy& FieldStorage()
{
    static StoragePolicy policy{512, 512, 0, false, 1};
    return policy;
}

std::unique_ptr<He5File> He5File::Create(const std::string& path, const WvProjTALV::GridDef& grid,
                                         std::string& error)
{
    WvProjTALV::GridDef def = grid;  // HDF-EOS5 takes its arrays unqualified
    std::unique_ptr<He5File> file(new He5File);
    file->m_path = path;
    file->LockPath(true);
    hdfeos::He5Lock lock;
    file->m_writable = true;
    const std::vector<hid_t> before = OpenIdsOf(H5F_OBJ_ALL, H5F_OBJ_FILE);
    file->m_he5File = hdfeos::He5CreateStaged(path);
    if (file->m_he5File < 0) {
        error = "Cannot create " + path + FailedWriteReason();
        for (const hid_t id : OpenIdsOf(H5F_OBJ_ALL, H5F_OBJ_FILE))
            if (std::find(before.begin(), before.end(), id) == before.end()) CloseFileId(id);
        return nullptr;
    }
    file->m_grid = HE5_GDcreate(file->m_he5File, kGridName, def.xDim, def.yDim, def.upLeft,
                                def.lowRight);
    hid_t hdfeosGroup = -1;
    if (file->m_grid < 0 ||
        HE5_GDdefproj(file->m_grid, def.projCode, def.zoneCode, def.sphereCode, def.projParm) < 0 ||
        HE5_GDdeforigin(file->m_grid, HE5_HDFE_GD_UL) < 0 ||
        HE5_GDdefpixreg(file->m_grid, HE5_HDFE_CENTER) < 0 ||
        HE5_EHidinfo(file->m_he5File, &file->m_h5File, &hdfeosGroup) < 0) {
        error = "Cannot define the grid of " + path + FailedWriteReason();
        return nullptr;
    }
    // Held, so that what this process wrote is known as the file it made.
    file->m_held = platform::InputFile(path);
    return file;
}

std::unique_ptr<He5File> He5File::Open(const std::string& path, Access access, std::string& error)
{
    std::unique_ptr<He5File> file(new He5File);
    file->m_path = path;
    // Opened once: the check reads this very file, and HDF5 is handed it,
    // never the path again (a path may name another file, or a pipe, by
    // the time it is opened anew).
    file->m_held = access == Access::ReadOnly ? platform::InputFile(path) : platform::InputFile::ForUpdate(path);
    error = UnreadableReason(file->m_held);
    if (!error.empty()) return nullptr;
    // Before HDF-EOS5's lock, which a holder of the file takes for every call.
    file->LockPath(access != Access::ReadOnly);
    // Once no writer of this process is inside it; before HDF-EOS5's lock,
    // as the check runs in a process of its own and takes time.
    if (!CheckOutsideFile(file->m_held, error) || !file->OpenIds(access, error)) return nullptr;
    if (!LinkExists(file->m_h5File, kFieldsPath)) {
        error = "No grid \"Image Data\" in " + path;
        return nullptr;
    }
    return file;
}

bool He5File::OpenIds(Access access, std::string& error)
{
    hdfeos::He5Lock lock;
    m_writable = access != Access::ReadOnly;
    if (access != Access::Define) {
        // HDF5's own file locking, as HDF-EOS5 opens files with it: a file
        // opened both ways in one process must agree on it.
        std::string otherFile;
        m_h5File = hdfeos::HeldIsHdf5(m_held) ? hdfeos::OpenHeld(m_held, H5P_DEFAULT, &otherFile) : -1;
        if (m_h5File < 0) error = otherFile.empty() ? NotHdf5Text(m_held) : m_path + " is damaged: " + otherFile;
        return m_h5File >= 0;
    }
    std::string otherFile;
    m_he5File = hdfeos::He5OpenHeld(m_held, &otherFile);
    hid_t hdfeosGroup = -1;
    if (m_he5File < 0 || HE5_EHidinfo(m_he5File, &m_h5File, &hdfeosGroup) < 0) {
        error = otherFile.empty() ? "Cannot open " + m_path + " for update" : m_path + " is damaged: " + otherFile;
        return false;
    }
    m_grid = HE5_GDattach(m_he5File, kGridName);
    if (m_grid < 0) {
        error = "No grid \"Image Data\" in " + m_path;
        return false;
    }
    return true;
}

He5File::~He5File()
{
    std::string ignored;
    Close(ignored);
}

void He5File::LockPath(bool write)
{
    m_pathLock = PathLock(m_path);
    m_pathWrite = write;
    m_pathLock->Enter(write);
}

void He5File::UnlockPath()
{
    if (!m_pathLock) return;
    m_pathLock->Leave(m_pathWrite);
    m_pathLock.reset();
}

bool He5File::Close(std::string& error)
{
    const bool wrote = m_writable && (m_he5File >= 0 || m_h5File >= 0);
    const bool ok = CloseIds();
    if (!ok) error = "Cannot complete " + m_path + hdfeos::SystemReason();
    else if (wrote) TrustWrittenFile(m_held.Descriptor());  // while no other writer of this process can be inside
    UnlockPath();
    return ok;
}

bool He5File::CloseIds()
{
    hdfeos::He5Lock lock;
    bool ok = true;
    errno = 0;
    if (m_grid >= 0 && HE5_GDdetach(m_grid) < 0) ok = false;
    m_grid = -1;
    if (m_he5File >= 0) {
        // HDF-EOS5 writes its metadata and lets go of the HDF5 file, held by
        // one more reference: its last close is the one below, which also
        // closes whatever a failure of HDF-EOS5 left open.
        if (m_h5File >= 0 && H5Iinc_ref(m_h5File) < 0) m_h5File = -1;
        if (HE5_GDclose(m_he5File) < 0) ok = false;
        m_he5File = -1;
    }
    if (m_h5File >= 0) {
        std::optional<KeptErrorStack> kept;
        if (!ok) kept.emplace();
        if (!CloseFileId(m_h5File)) ok = false;
    }
    m_h5File = -1;
    if (!ok) {
        const int reason = errno;
        hdfeos::NoteFailedWrite();
        errno = reason;
    }
    return ok;
}

bool He5File::FieldNames(std::vector<std::string>& names, std::string& error) const
{
    hdfeos::He5Lock lock;
    names.clear();
    Handle group(H5Gopen2(m_h5File, kFieldsPath, H5P_DEFAULT));
    H5G_info_t info{};
    if (!group.ok() || H5Gget_info(group.get(), &info) < 0) {
        error = "Cannot list the fields of " + m_path;
        return false;
    }
    if (info.nlinks > kMaxFields) {
        error = "Too many fields in " + m_path;
        return false;
    }
    for (hsize_t i = 0; i < info.nlinks; ++i) {
        const ssize_t length = H5Lget_name_by_idx(group.get(), ".", H5_INDEX_NAME, H5_ITER_INC, i,
                                                  nullptr, 0, H5P_DEFAULT);
        if (length <= 0 || static_cast<size_t>(length) > kMaxName) {
            error = "A field of " + m_path + " has no usable name";
            return false;
        }
        std::string name(static_cast<size_t>(length), '\0');
        if (H5Lget_name_by_idx(group.get(), ".", H5_INDEX_NAME, H5_ITER_INC, i, name.data(),
                               name.size() + 1, H5P_DEFAULT) != length) {
            error = "A field of " + m_path + " has no usable name";
            return false;
        }
        names.push_back(std::move(name));
    }
    return true;
}

bool He5File::FieldShape(const std::string& name, int& dataType, uint64_t& rows,
                         uint64_t& columns, std::string& error) const
{
    hdfeos::He5Lock lock;
    Handle dataset(H5Dopen2(m_h5File, FieldPath(name).c_str(), H5P_DEFAULT));
    if (!dataset.ok()) {
        error = "Cannot open field \"" + name + "\"";
        return false;
    }
    Handle type(H5Dget_type(dataset.get()));
    Handle space(H5Dget_space(dataset.get()));
    hsize_t dims[2] = {};
    if (!type.ok() || !space.ok() || H5Sget_simple_extent_ndims(space.get()) != 2 ||
        H5Sget_simple_extent_dims(space.get(), dims, nullptr) != 2) {
        error = "Field \"" + name + "\" is not a two-dimensional image";
        return false;
    }
    dataType = TypeCode(type.get());
    if (dataType == 0) {
        error = "Field \"" + name + "\" has a data type the system does not use";
        return false;
    }
    rows = dims[0];
    columns = dims[1];
    return true;
}

bool He5File::HasField(const std::string& name) const
{
    hdfeos::He5Lock lock;
    return LinkExists(m_h5File, FieldPath(name).c_str());
}

int He5File::ChunkRows(int rows)
{
    return rows > 0 ? static_cast<int>(ChunkDim(rows, FieldStorage().chunkRows)) : 1;
}

bool He5File::DefineField(const std::string& name, int dataType, double fill, int rows,
                          int columns, std::string& error)
{
    if (m_grid < 0) {
        error = "The file is not open for new fields";
        return false;
    }
    if (ElementSize(dataType) == 0 || rows <= 0 || columns <= 0) {
        error = "Cannot define field \"" + name + "\" of that type";
        return false;
    }
    hdfeos::He5Lock lock;
    union {
        uint32_t u32;
        int8_t i8;
        uint8_t u8;
        float f32;
    } fillValue{};
    switch (dataType) {
    case kUInt32: fillValue.u32 = static_cast<uint32_t>(fill); break;
    case kInt8: fillValue.i8 = static_cast<int8_t>(fill); break;
    case kUInt8: fillValue.u8 = static_cast<uint8_t>(fill); break;
    default: fillValue.f32 = static_cast<float>(fill); break;
    }
    const StoragePolicy& policy = FieldStorage();
    hsize_t chunk[2] = {ChunkDim(rows, policy.chunkRows), ChunkDim(columns, policy.chunkColumns)};
    const bool bytes = ElementSize(dataType) == 1;
    const int level = bytes ? policy.byteDeflateLevel : policy.deflateLevel;
    int compParm[5] = {level, 0, 0, 0, 0};
    const int compCode = level <= 0                  ? HE5_HDFE_COMP_NONE
                         : policy.shuffle && !bytes ? HE5_HDFE_COMP_SHUF_DEFLATE
                                                    : HE5_HDFE_COMP_DEFLATE;
    char dims[] = "YDim,XDim";
    if (HE5_GDsetfillvalue(m_grid, name.c_str(), dataType, &fillValue) < 0 ||
        HE5_GDdeftile(m_grid, HE5_HDFE_TILE, 2, chunk) < 0 ||
        HE5_GDdefcomp(m_grid, compCode, compParm) < 0 ||
        HE5_GDdeffield(m_grid, name.c_str(), dims, nullptr, dataType, HE5_HDFE_NOMERGE) < 0) {
        error = "Cannot define field \"" + name + "\" in " + m_path + FailedWriteReason();
        return false;
    }
    return true;
}

bool He5File::WriteField(const std::string& name, int dataType, int x, int y, int width,
                         int height, const void* data, std::string& error)
{
    if (!m_writable) {
        error = "The file is open read-only";
        return false;
    }
    hdfeos::He5Lock lock;
    FieldBlock block(m_h5File, name, x, y, width, height, FieldBlock::Use::kWrite);
    if (!block.Inside()) {
        error = "Cannot write field \"" + name + "\": no such field or the block leaves it";
        return false;
    }
    // Through HDF5's own write: after a failed direct chunk write (a full
    // disk) the file could no longer be closed.
    if (!block.Select() ||
        H5Dwrite(block.Dataset(), MemoryType(dataType), block.MemorySpace(), block.FileSpace(), H5P_DEFAULT,
                 data) < 0 ||
        !block.CloseDataset()) {
        error = "Cannot write field \"" + name + "\" of " + m_path + FailedWriteReason();
        return false;
    }
    return true;
}

bool He5File::ReadField(const std::string& name, int dataType, int x, int y, int width,
                        int height, void* data, std::string& error) const
{
    hdfeos::He5Lock lock;
    FieldBlock block(m_h5File, name, x, y, width, height, FieldBlock::Use::kRead);
    if (!block.Inside()) {
        error = "Cannot read field \"" + name + "\": no such field or the block leaves it";
        return false;
    }
    // A file open for writing may hold chunks in HDF5's cache that are not
    // on disk yet: only HDF5 reads those right.
    const Direct direct =
        m_writable ? Direct::kUnsuitable
                   : ReadChunksDirect(m_held.Descriptor(), m_h5File, block.Dataset(), MemoryType(dataType), x, y, width,
                                      height, data);
    // HDF5 fills a block on one thread, taking each fresh page's fault in
    // turn: a whole scene's are taken on every core first.
    const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * ElementSize(dataType);
    if (direct == Direct::kUnsuitable && bytes >= platform::kBigBlockBytes) platform::TouchBlock(data, bytes);
    if (direct == Direct::kFailed ||
        (direct == Direct::kUnsuitable &&
         (!block.Select() || H5Dread(block.Dataset(), MemoryType(dataType), block.MemorySpace(),
                                     block.FileSpace(), H5P_DEFAULT, data) < 0))) {
        error = "Cannot read field \"" + name + "\" of " + m_path + ": the file is damaged";
        return false;
    }
    return true;
}

hid_t He5File::OpenObject(const std::string& field, std::string& error) const
{
    hid_t id = -1;
    if (field.empty()) {
        if (LinkExists(m_h5File, kFileAttrPath))
            id = H5Gopen2(m_h5File, kFileAttrPath, H5P_DEFAULT);
        else if (m_writable)  // a file HDF-EOS5 made without the group
            id = H5Gcreate2(m_h5File, kFileAttrPath, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
    } else {
        id = H5Dopen2(m_h5File, FieldPath(field).c_str(), H5P_DEFAULT);
    }
    if (id < 0) error = "Cannot reach the attributes of " + (field.empty() ? m_path : field);
    return id;
}

bool He5File::WriteAttr(const std::string& field, const std::string& name, hid_t fileType,
                        hid_t memType, const void* values, std::size_t count, std::string& error)
{
    if (!m_writable) {
        error = "The file is open read-only";
        return false;
    }
    hdfeos::He5Lock lock;
    Handle object(OpenObject(field, error));
    if (!object.ok()) return false;
    if (H5Aexists(object.get(), name.c_str()) > 0) H5Adelete(object.get(), name.c_str());
    const hsize_t n = count;
    Handle space(count == 1 ? H5Screate(H5S_SCALAR) : H5Screate_simple(1, &n, nullptr));
    Handle attr(H5Acreate2(object.get(), name.c_str(), fileType, space.get(), H5P_DEFAULT,
                           H5P_DEFAULT));
    if (!attr.ok() || H5Awrite(attr.get(), memType, values) < 0) {
        error = "Cannot write attribute " + name + " of " + m_path + FailedWriteReason();
        return false;
    }
    return true;
}

bool He5File::WriteText(const std::string& field, const std::string& name,
                        const std::string& value, std::string& error)
{
    Handle type(H5Tcopy(H5T_C_S1));
    H5Tset_size(type.get(), value.size() + 1);  // with its terminating zero
    H5Tset_strpad(type.get(), H5T_STR_NULLTERM);
    return WriteAttr(field, name, type.get(), type.get(), value.c_str(), 1, error);
}

bool He5File::WriteInts(const std::string& field, const std::string& name, const int32_t* values,
                        std::size_t count, std::string& error)
{
    return WriteAttr(field, name, H5T_STD_I32LE, H5T_NATIVE_INT32, values, count, error);
}

bool He5File::WriteFloats(const std::string& field, const std::string& name, const float* values,
                          std::size_t count, std::string& error)
{
    return WriteAttr(field, name, H5T_IEEE_F32LE, H5T_NATIVE_FLOAT, values, count, error);
}

bool He5File::WriteDoubles(const std::string& field, const std::string& name,
                           const double* values, std::size_t count, std::string& error)
{
    return WriteAttr(field, name, H5T_IEEE_F64LE, H5T_NATIVE_DOUBLE, values, count, error);
}

bool He5File::WriteTyped(const std::string& field, const std::string& name, int dataType,
                         double value, std::string& error)
{
    switch (dataType) {
    case kUInt32: {
        const uint32_t v = static_cast<uint32_t>(value);
        return WriteAttr(field, name, H5T_STD_U32LE, H5T_NATIVE_UINT32, &v, 1, error);
    }
    case kInt8: {
        const int8_t v = static_cast<int8_t>(value);
        return WriteAttr(field, name, H5T_STD_I8LE, H5T_NATIVE_INT8, &v, 1, error);
    }
    case kUInt8: {
        const uint8_t v = static_cast<uint8_t>(value);
        return WriteAttr(field, name, H5T_STD_U8LE, H5T_NATIVE_UINT8, &v, 1, error);
    }
    default: {
        const float v = static_cast<float>(value);
        return WriteAttr(field, name, H5T_IEEE_F32LE, H5T_NATIVE_FLOAT, &v, 1, error);
    }
    }
}

bool He5File::HasAttr(const std::string& field, const std::string& name) const
{
    hdfeos::He5Lock lock;
    std::string ignored;
    Handle object(OpenObject(field, ignored));
    return object.ok() && H5Aexists(object.get(), name.c_str()) > 0;
}

// Our own writer makes no variable-length texts, so only outside files pay
// for the check, once each.
bool He5File::HeapsWalkable(std::string& error) const
{
    if (m_heapsWalkable < 0)
        m_heapsWalkable = hdfeos::He5HeapsWalkable(m_h5File, m_path, m_heapDamage) ? 1 : 0;
    if (m_heapsWalkable == 0) error = m_heapDamage;
    return m_heapsWalkable == 1;
}

bool He5File::ReadText(const std::string& field, const std::string& name, std::string& value,
                       std::string& error) const
{
    hdfeos::He5Lock lock;
    Handle object(OpenObject(field, error));
    if (!object.ok()) return false;
    const Attribute attribute(object.get(), name);
    if (!attribute.ok()) {
        error = "No attribute " + name;
        return false;
    }
    const hid_t attr = attribute.get();
    const hid_t type = attribute.type();
    const hid_t space = attribute.space();
    const hssize_t points = H5Sget_simple_extent_npoints(space);
    const H5T_class_t cls = H5Tget_class(type);
    if (cls == H5T_STRING && points == 1 && H5Tis_variable_str(type) > 0) {
        if (!HeapsWalkable(error)) return false;
        Handle memType(H5Tcopy(H5T_C_S1));
        H5Tset_size(memType.get(), H5T_VARIABLE);
        char* text = nullptr;
        if (H5Aread(attr, memType.get(), &text) < 0 || !text) {
            error = "Cannot read attribute " + name;
            return false;
        }
        const size_t length = strnlen(text, kMaxText + 1);
        const bool fits = length <= kMaxText;
        if (fits) value.assign(text, length);
        H5free_memory(text);
        if (!fits) error = "Attribute " + name + " is too long";
        return fits;
    }
    // Fixed-length text, or the array of characters HDF-EOS5 writes.
    const size_t size = H5Tget_size(type);
    const bool isText = (cls == H5T_STRING && points == 1) ||
                        (cls == H5T_INTEGER && size == 1 && points >= 1);
    const size_t bytes = cls == H5T_STRING ? size : static_cast<size_t>(points);
    if (!isText || bytes == 0 || bytes > kMaxText) {
        error = "Attribute " + name + " is not a text";
        return false;
    }
    std::string buffer(bytes, '\0');
    Handle memType(cls == H5T_STRING ? H5Tcopy(type) : H5Tcopy(H5T_NATIVE_CHAR));
    if (H5Aread(attr, memType.get(), buffer.data()) < 0) {
        error = "Cannot read attribute " + name;
        return false;
    }
    value.assign(buffer.c_str(), strnlen(buffer.c_str(), buffer.size()));
    return true;
}

bool He5File::ReadNumbers(const std::string& field, const std::string& name, hid_t memType,
                          void* values, std::size_t count, std::string& error) const
{
    hdfeos::He5Lock lock;
    Handle object(OpenObject(field, error));
    if (!object.ok()) return false;
    const Attribute attribute(object.get(), name);
    if (!attribute.ok()) {
        error = "No attribute " + name;
        return false;
    }
    const hid_t attr = attribute.get();
    const hid_t type = attribute.type();
    const hid_t space = attribute.space();
    const H5T_class_t cls = H5Tget_class(type);
    if ((cls != H5T_INTEGER && cls != H5T_FLOAT) ||
        H5Sget_simple_extent_npoints(space) != static_cast<hssize_t>(count)) {
        error = "Attribute " + name + " does not hold " + std::to_string(count) + " numbers";
        return false;
    }
    if (H5Aread(attr, memType, values) < 0) {
        error = "Cannot read attribute " + name;
        return false;
    }
    return true;
}

bool He5File::ReadInts(const std::string& field, const std::string& name, int32_t* values,
                       std::size_t count, std::string& error) const
{
    return ReadNumbers(field, name, H5T_NATIVE_INT32, values, count, error);
}

bool He5File::ReadFloats(const std::string& field, const std::string& name, float* values,
                         std::size_t count, std::string& error) const
{
    return ReadNumbers(field, name, H5T_NATIVE_FLOAT, values, count, error);
}

bool He5File::ReadDoubles(const std::string& field, const std::string& name, double* values,
                          std::size_t count, std::string& error) const
{
    return ReadNumbers(field, name, H5T_NATIVE_DOUBLE, values, count, error);
}

}  // namespace dataset

int WvDataSet::GetOpenHdfCount()
{
    hdfeos::He5Lock lock;
    // Datatypes are left out: HDF-EOS5's open leaves two transient string
    // types of its own. Ids of a failed close are no one's to close.
    return static_cast<int>(
               H5Fget_obj_count(H5F_OBJ_ALL, H5F_OBJ_FILE | H5F_OBJ_DATASET | H5F_OBJ_GROUP | H5F_OBJ_ATTR)) -
           hdfeos::LostFileIds();
}
