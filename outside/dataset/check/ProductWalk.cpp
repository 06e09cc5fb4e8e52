/*
 * Walks an HDF5 file from its root group and decides whether its structure can be read through to
 * the end. WalkProductFile opens the file and starts Walk, whose Object checks an object's
 * attributes and then hands it to Group or Dataset; Group calls Object again for each hard link.
 * The first failure stores its reason and ends the walk, as false is passed up through the
 * callers. Counts and sizes taken from the file are compared with fixed bounds before they drive a
 * loop or an allocation.
 */
#include "ProductWalk.h"

#include "WvHdfEos/He5Door.h"
#include "WvHdfEos/He5HeapCheck.h"

#include <hdf5.h>
#include <malloc.h>

#include <cstdint>
#include <set>
#include <vector>

namespace productcheck {
namespace {

// Bounds of a product file; far beyond them it is no product of the system
// (4096 fields, names and texts of at most 1 MB).
constexpr hsize_t kMaxLinks = 1u << 16;
constexpr std::size_t kMaxObjects = 1u << 20;
constexpr ssize_t kMaxName = 1 << 16;
constexpr int kMaxDepth = 64;
constexpr int kMaxAttributes = 1 << 14;
// 64 MiB, or 67,108,864 bytes, for the values of one attribute.
constexpr std::uint64_t kMaxAttributeBytes = std::uint64_t{64} << 20;
constexpr std::uint64_t kMaxChunks = std::uint64_t{1} << 20;
// The highest rank HDF5 itself allows, so arrays of this size hold the dimensions of any data
// space.
constexpr int kMaxRank = 32;

// Closes an HDF5 identifier of any kind on scope exit.
class Id {
public:
    // Takes over one reference to the identifier. A negative one, the result of a failed call, may
    // be held too and is not released; ok tells the two apart.
    explicit Id(hid_t id = -1) : m_id(id) {}
    ~Id()
    {
        if (m_id >= 0) H5Idec_ref(m_id);
    }
    // A copy would release the same reference twice.
    Id(const Id&) = delete;
    Id& operator=(const Id&) = delete;
    hid_t get() const { return m_id; }
    bool ok() const { return m_id >= 0; }

private:
    hid_t m_id;
};

// Join("/", "a") gives "/a" and Join("/a", "b") gives "/a/b"; the root needs its own case to avoid
// a double slash.
std::string Join(const std::string& group, const std::string& name)
{
    return group == "/" ? "/" + name : group + "/" + name;
}

// The checks return true to go on and false once Fail has stored a reason, so a false result has
// to be passed up unchanged.
class Walk {
public:
    Walk(hid_t file, const std::string& name) : m_file(file), m_name(name)
    {
        hsize_t size = 0;
        // If the size cannot be had it counts as 0, and stored values then fail as lying beyond
        // the end.
        m_fileSize = H5Fget_filesize(file, &size) >= 0 ? size : 0;
    }

    bool Object(hid_t object, const std::string& where, int depth)
    {
        H5O_info_t info{};
        if (H5Oget_info2(object, &info, H5O_INFO_ALL) < 0) return Fail("the object header of " + where + " is damaged");
        // The address is recorded before the children are visited, so a group that links back to
        // itself or to a parent ends here instead of recursing for ever.
        if (!m_seen.insert(info.addr).second) return true;  // a second hard link to it
        if (m_seen.size() > kMaxObjects) return Fail("it holds more objects than a product file can");
        if (!Attributes(object, where, info.num_attrs)) return false;
        switch (info.type) {
        case H5O_TYPE_GROUP: return Group(object, where, depth);
        case H5O_TYPE_DATASET: return Dataset(object, where);
        case H5O_TYPE_NAMED_DATATYPE:
            // Fail returns false, so the expression is true for a good datatype and otherwise
            // stores the reason and yields false.
            return H5Tget_class(object) != H5T_NO_CLASS || Fail("the datatype " + where + " is damaged");
        default: return Fail(where + " is an object of no known kind");
        }
    }

    const std::string& Reason() const { return m_reason; }

private:
    bool Fail(const std::string& reason)
    {
        m_reason = reason;
        return false;
    }

    // The name of link or attribute i in name order; "" when it has none usable.
    template <class GetName>
    static std::string NameAt(GetName getName)
    {
        // The first call has no buffer and returns the length without the terminating null, so an
        // oversized name is refused before memory is taken for it.
        const ssize_t length = getName(nullptr, 0);
        if (length <= 0 || length > kMaxName) return {};
        std::string name(static_cast<std::size_t>(length), '\0');
        // The size passed includes the terminating null, which lands on the one std::string
        // already keeps behind its text. A length that differs from the first call's makes the
        // name unusable.
        if (getName(name.data(), name.size() + 1) != length) return {};
        return name;
    }

    bool Group(hid_t group, const std::string& where, int depth)
    {
        // The root has depth 0, so depth 64 passes and 65 fails. This also bounds the recursion
        // through Object.
        if (depth > kMaxDepth) return Fail("its groups nest deeper than a product file's");
        H5G_info_t info{};
        if (H5Gget_info(group, &info) < 0) return Fail("the links of " + where + " cannot be listed");
        if (info.nlinks > kMaxLinks) return Fail(where + " claims " + std::to_string(info.nlinks) + " links");
        for (hsize_t i = 0; i < info.nlinks; ++i) {
            const std::string name = NameAt([&](char* text, std::size_t size) {
                return H5Lget_name_by_idx(group, ".", H5_INDEX_NAME, H5_ITER_INC, i, text, size, H5P_DEFAULT);
            });
            if (name.empty()) return Fail("a link of " + where + " has no usable name");
            const std::string at = Join(where, name);
            H5L_info_t byIndex{}, byName{};
            // The link is looked up by its position and again by its name. In a damaged group the
            // listing can show a name that a search does not find, or finds as a link of another
            // type.
            if (H5Lget_info_by_idx(group, ".", H5_INDEX_NAME, H5_ITER_INC, i, &byIndex, H5P_DEFAULT) < 0 ||
                H5Lget_info(group, name.c_str(), &byName, H5P_DEFAULT) < 0 || byIndex.type != byName.type)
                return Fail("the link " + at + " cannot be followed by its name");
            if (byName.type == H5L_TYPE_HARD) {
                // Stays open while everything below it is walked, so the number of objects open at
                // once is bound by the depth.
                Id object(H5Oopen(group, name.c_str(), H5P_DEFAULT));
                if (!object.ok()) return Fail("the object " + at + " cannot be opened");
                if (!Object(object.get(), at, depth + 1)) return false;
            } else if (byName.type != H5L_TYPE_SOFT) {
                // An external link (or one of a kind of its own) names another file.
                return Fail(hdfeos::OtherFileText(at));
            } else {
                // Read, never followed: the reader's paths hold none.
                if (byName.u.val_size > static_cast<std::size_t>(kMaxName))
                    return Fail("the link " + at + " is too long");
                // The extra byte keeps the buffer from being empty when the stated size is 0.
                std::vector<char> value(byName.u.val_size + 1);
                if (H5Lget_val(group, name.c_str(), value.data(), value.size(), H5P_DEFAULT) < 0)
                    return Fail("the link " + at + " cannot be read");
            }
        }
        return true;
    }

    // The count comes from the object header and is bounded before the loop trusts it.
    bool Attributes(hid_t object, const std::string& where, hsize_t count)
    {
        if (count > static_cast<hsize_t>(kMaxAttributes))
            return Fail(where + " claims " + std::to_string(count) + " attributes");
        for (hsize_t i = 0; i < count; ++i) {
            const std::string name = NameAt([&](char* text, std::size_t size) {
                return H5Aget_name_by_idx(object, ".", H5_INDEX_NAME, H5_ITER_INC, i, text, size, H5P_DEFAULT);
            });
            if (name.empty()) return Fail("an attribute of " + where + " has no usable name");
            if (!Attribute(object, name, where)) return false;
        }
        return true;
    }

    // Opened by name, as the reader opens it, and read whole.
    bool Attribute(hid_t object, const std::string& name, const std::string& where)
    {
        const std::string what = "the attribute " + name + " of " + where;
        if (H5Aexists(object, name.c_str()) <= 0) return Fail(what + " cannot be found by its name");
        Id attr(H5Aopen(object, name.c_str(), H5P_DEFAULT));
        Id type(attr.ok() ? H5Aget_type(attr.get()) : -1);
        Id space(attr.ok() ? H5Aget_space(attr.get()) : -1);
        if (!type.ok() || !space.ok()) return Fail(what + " is damaged");
        const hssize_t points = H5Sget_simple_extent_npoints(space.get());
        const std::size_t size = H5Tget_size(type.get());
        std::uint64_t bytes = 0;
        // Three values of 8 bytes make 24. A claimed 2^62 values of 8 bytes would wrap round to 0
        // in 64 bits and look harmless, so the overflow is tested along with the bound.
        if (points < 0 || size == 0 || __builtin_mul_overflow(static_cast<std::uint64_t>(points), size, &bytes) ||
            bytes > kMaxAttributeBytes)
            return Fail(what + " has no sane size");
        if (H5Tis_variable_str(type.get()) > 0) return VariableText(attr.get(), space.get(), points, what);
        // Values that point elsewhere are no product's and never read.
        if (H5Tdetect_class(type.get(), H5T_VLEN) != 0 || H5Tdetect_class(type.get(), H5T_REFERENCE) != 0)
            return true;
        // One byte more than needed, so an attribute without values still has a buffer to point
        // to.
        std::vector<unsigned char> values(static_cast<std::size_t>(bytes) + 1);
        // Reading with a copy of the stored type means no conversion, so the values need just the
        // bytes computed above.
        Id memory(H5Tcopy(type.get()));
        if (!memory.ok() || H5Aread(attr.get(), memory.get(), values.data()) < 0)
            return Fail(what + " cannot be read");
        return true;
    }

    // The heap check covers the whole file, so its result is kept: the first text attribute pays
    // for it, and after a failure m_heapDamage gives the reason.
    bool VariableText(hid_t attr, hid_t space, hssize_t points, const std::string& what)
    {
        // libhdf5 stalls for ever on some damaged heaps: looked at first, once.
        if (m_heapsWalkable < 0) m_heapsWalkable = hdfeos::He5HeapsWalkable(m_file, m_name, m_heapDamage) ? 1 : 0;
        if (m_heapsWalkable == 0) return Fail(m_heapDamage);
        Id memory(H5Tcopy(H5T_C_S1));
        H5Tset_size(memory.get(), H5T_VARIABLE);
        std::vector<char*> texts(static_cast<std::size_t>(points) + 1, nullptr);
        const bool read = H5Aread(attr, memory.get(), texts.data()) >= 0;
        // For variable-length text HDF5 allocates each string and fills in the pointers. They are
        // given back with the same memory type and space that describe the array.
        if (read) H5Dvlen_reclaim(memory.get(), space, H5P_DEFAULT, texts.data());
        return read || Fail(what + " cannot be read");
    }

    bool Dataset(hid_t dataset, const std::string& where)
    {
        Id type(H5Dget_type(dataset));
        Id space(H5Dget_space(dataset));
        Id create(H5Dget_create_plist(dataset));
        if (!type.ok() || H5Tget_class(type.get()) == H5T_NO_CLASS || H5Tget_size(type.get()) == 0)
            return Fail("the data type of " + where + " is damaged");
        // A data space that could not be opened gives rank -1 and fails in the next test; rank 0
        // is a single value and passes.
        const int rank = space.ok() ? H5Sget_simple_extent_ndims(space.get()) : -1;
        hsize_t dims[kMaxRank] = {};
        if (rank < 0 || rank > kMaxRank || H5Sget_simple_extent_dims(space.get(), dims, nullptr) != rank)
            return Fail("the data space of " + where + " is damaged");
        if (!create.ok()) return Fail("the storage of " + where + " is damaged");
        const int filters = H5Pget_nfilters(create.get());
        if (filters < 0 || filters > 32) return Fail("the filters of " + where + " are damaged");
        for (int k = 0; k < filters; ++k) {
            unsigned flags = 0, config = 0;
            // On entry this is the room in value, on return the filter's own count, so it has to
            // be set again for each filter.
            std::size_t values = 16;
            unsigned value[16] = {};
            char name[256] = {};
            if (H5Pget_filter2(create.get(), static_cast<unsigned>(k), &flags, &values, value, sizeof name, name,
                               &config) < 0)
                return Fail("the filters of " + where + " are damaged");
        }
        switch (H5Pget_layout(create.get())) {
        case H5D_CHUNKED: return Chunks(dataset, space.get(), create.get(), rank, dims, filters, type.get(), where);
        case H5D_CONTIGUOUS: {
            // Values kept in files of their own have no place in this one.
            if (H5Pget_external_count(create.get()) != 0) return Fail(hdfeos::OtherFileText(where));
            const haddr_t at = H5Dget_offset(dataset);
            const hsize_t stored = H5Dget_storage_size(dataset);
            // No place: never written, so read as its fill value, and nothing stored.
            if (at == HADDR_UNDEF) return stored == 0 || Fail("the values of " + where + " have no place in the file");
            // The order matters: only once at is known to be within the file can m_fileSize - at
            // not wrap, whereas at + stored could. With a file of 1000 bytes and values at 900,
            // 100 stored bytes pass and 101 fail.
            return (at <= m_fileSize && stored <= m_fileSize - at) ||
                   Fail("the values of " + where + " lie beyond the end of the file");
        }
        case H5D_VIRTUAL: return Fail(hdfeos::OtherFileText(where));
        // Compact values lie in the object header itself, so there is no separate place to check.
        case H5D_COMPACT: return true;
        default: return Fail("the storage of " + where + " is damaged");
        }
    }

    // Every chunk the index holds, looked up by its place as the reader
    // looks it up, and lying inside the file.
    bool Chunks(hid_t dataset, hid_t space, hid_t create, int rank, const hsize_t* dims, int filters, hid_t type,
                const std::string& where)
    {
        hsize_t chunk[kMaxRank] = {};
        if (H5Pget_chunk(create, rank, chunk) != rank) return Fail("the chunk layout of " + where + " is damaged");
        // chunkBytes starts as the size of one value and is multiplied by each chunk dimension to
        // the size of a full chunk.
        std::uint64_t count = 1, chunkBytes = H5Tget_size(type);
        hsize_t grid[kMaxRank] = {};
        for (int d = 0; d < rank; ++d) {
            if (chunk[d] == 0) return Fail("the chunk layout of " + where + " is damaged");
            // Rounds up without an addition that could overflow: 5685 rows in chunks of 512 give
            // 11 and a remainder, so 12; 1024 rows give exactly 2.
            grid[d] = dims[d] / chunk[d] + (dims[d] % chunk[d] != 0);
            // A dimension of 0 makes the count 0; the loop below then does nothing, and the index
            // has to be empty as well.
            if (__builtin_mul_overflow(count, grid[d], &count) || count > kMaxChunks ||
                __builtin_mul_overflow(chunkBytes, chunk[d], &chunkBytes))
                return Fail(where + " has more chunks than a product can");
        }
        hsize_t indexed = 0;
        if (H5Dget_num_chunks(dataset, space, &indexed) < 0) return Fail("the chunk index of " + where + " is damaged");
        hsize_t place[kMaxRank] = {};
        hsize_t found = 0;
        for (std::uint64_t n = 0; n < count && rank > 0; ++n) {
            hsize_t offset[kMaxRank] = {};
            // The lookup wants the chunk's first element, not its number: place {1, 2} with chunks
            // of 512 x 512 is {512, 1024}.
            for (int d = 0; d < rank; ++d) offset[d] = place[d] * chunk[d];
            unsigned mask = 0;
            haddr_t at = HADDR_UNDEF;
            hsize_t stored = 0;
            if (H5Dget_chunk_info_by_coord(dataset, offset, &mask, &at, &stored) < 0)
                return Fail("the chunk index of " + where + " is damaged");
            // A chunk without an address was never written and reads as the fill value, so it is
            // no damage and is not counted.
            if (at != HADDR_UNDEF) {
                ++found;
                if (at > m_fileSize || stored == 0 || stored > m_fileSize - at)
                    return Fail("a chunk of " + where + " lies beyond the end of the file");
                // Unfiltered chunks are stored whole, even those reaching over the field's edge,
                // so the size must match exactly: 512 x 512 floats take 1,048,576 bytes. Filtered
                // ones may have another size.
                if (filters == 0 && stored != chunkBytes)
                    return Fail("a chunk of " + where + " holds " + std::to_string(stored) + " bytes, not " +
                                std::to_string(chunkBytes));
            }
            // Counts like an odometer with the last dimension fastest. In a grid of {2, 3}, place
            // {0, 2} steps to 3, goes back to 0 and carries, giving {1, 0}; the loop stops at the
            // first dimension that does not wrap.
            for (int d = rank - 1; d >= 0 && ++place[d] == grid[d]; --d) place[d] = 0;
        }
        // The loop visited every place within the field, so a larger number in the index means
        // entries outside it.
        return found == indexed || Fail("the chunk index of " + where + " holds chunks outside the field");
    }

    hid_t m_file;
    std::string m_name;
    hsize_t m_fileSize = 0;
    // Addresses of the objects already visited; its size is also the object count held against
    // kMaxObjects.
    std::set<haddr_t> m_seen;
    std::string m_reason;
    // -1 until the heaps have been looked at, then 1 if they can be walked and 0 if not.
    int m_heapsWalkable = -1;
    std::string m_heapDamage;
};

}  // namespace

void PrepareLibrary()
{
    H5open();
    // Turns off HDF5's printing of its error stack. Failed calls still return their negative
    // values, which the walk turns into reasons.
    H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
}

void PrepareAhead()
{
    PrepareLibrary();
    // An open's metadata cache is larger than malloc's mapping threshold:
    // kept in the heap, its pages stay mapped for the next open.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    // Lets up to 64 MiB of free memory stay at the top of the heap before it goes back to the
    // system; the threshold above sends requests below 32 MiB to the heap.
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    Id access(H5Pcreate(H5P_FILE_ACCESS));
    // Failures here and below just return: this is preparation only, and WalkProductFile does not
    // depend on it.
    if (!access.ok() || H5Pset_fapl_core(access.get(), 1 << 20, 0) < 0) return;
    // In memory only: nothing reaches the disk.
    const hid_t file = hdfeos::CreateInMemory(access.get());
    if (file < 0) return;
    {
        // The block closes the group before the file, since an object still open would keep the
        // file open behind H5Fclose.
        const Id group(H5Gcreate2(file, "g", H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT));
    }
    H5Fclose(file);
}

// On kSound the reason is left empty; the other verdicts set it. The InputFile is passed in
// already open.
Verdict WalkProductFile(const platform::InputFile& file, const std::string& name, std::string& reason)
{
    PrepareLibrary();
    if (!hdfeos::HeldIsHdf5(file)) {
        reason = "not an HDF5 file";
        return Verdict::kNotHdf5;
    }
    // Only read: HDF5's lock would only refuse a file another program is writing.
    Id access(H5Pcreate(H5P_FILE_ACCESS));
    // The 0 turns locking off, and the 1 ignores file systems on which locks are disabled.
    H5Pset_file_locking(access.get(), 0, 1);
    std::string otherFile;
    const hid_t opened = hdfeos::OpenHeld(file, access.get(), &otherFile);
    // A failed open that names another file means HDF5 content that is refused, hence kDamaged;
    // without such a text the file counts as not HDF5.
    if (opened < 0) {
        reason = otherFile.empty() ? "HDF5 cannot open it" : otherFile;
        return otherFile.empty() ? Verdict::kNotHdf5 : Verdict::kDamaged;
    }
    bool sound = false;
    {
        // The block releases the root group before H5Fclose, so that the close really ends the
        // file and its result can be tested.
        Walk walk(opened, name);
        Id root(H5Oopen(opened, "/", H5P_DEFAULT));
        sound = root.ok() ? walk.Object(root.get(), "/", 0) : false;
        reason = root.ok() ? walk.Reason() : "its root group is damaged";
    }
    // A failed close changes the verdict only of a file found sound so far; otherwise the reason
    // from the walk stands.
    if (H5Fclose(opened) < 0 && sound) {
        reason = "HDF5 cannot close it";
        sound = false;
    }
    return sound ? Verdict::kSound : Verdict::kDamaged;
}

}  // namespace productcheck
