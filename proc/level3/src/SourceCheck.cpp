/*
 * Walks the headers of netCDF and HDF4 files with plain reads, comparing the counts and offsets it
 * meets with the file's real size. For netCDF, CheckNetcdf loads the start of the file into memory
 * and moves a Header cursor through its lists in file order: dimensions, global attributes,
 * variables. For HDF4, CheckHdf4 follows the chain of descriptor blocks straight from the file.
 * Both stop at the first problem and put its reason in *why, worded to follow the file's name.
 */
#include "SourceCheck.h"

#include "platform/inputfile.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

namespace sourcecheck {

namespace {

// The netCDF header is read whole, up to this size; real headers are a few
// kilobytes.
constexpr std::size_t kMaxNetcdfHeader = 8u << 20;
constexpr std::uint64_t kMaxName = 256;  // the library's own limit

// Opened once by the constructor; Ok() must be tested before reading, and Failure() means
// something only when it is false.
class File {
public:
    explicit File(const std::string& path) : m_file(path) {}

    bool Ok() const { return m_file.Open(); }
    // How the file fails to open, to follow its name.
    const char* Failure() const
    {
        return m_file.Error() == EINVAL ? "is not a regular file"
               : m_file.Error() == EISDIR ? "is a folder"
                                          : "cannot be opened";
    }
    std::uint64_t Size() const { return static_cast<std::uint64_t>(m_file.Size()); }
    bool Read(std::uint64_t offset, void* buffer, std::size_t bytes) const
    {
        // The whole range must lie inside the file. Offsets passed here come from 32-bit fields at
        // most, so the sum cannot wrap.
        return offset + bytes <= Size() && m_file.ReadAt(static_cast<std::int64_t>(offset), buffer, bytes) == 0;
    }

private:
    const platform::InputFile m_file;
};

// Gives back false so that a check can store its reason and return in one statement.
bool Fail(std::string* why, const std::string& text)
{
    *why = text;
    return false;
}

// Big-endian fields of a header held in memory, every read checked
// against what remains of the file.
class Header {
public:
    // Version 5 has 8-byte counts, and only version 1 has 4-byte offsets. The bytes are kept by
    // reference and must outlive the Header.
    Header(const std::vector<unsigned char>& bytes, std::uint64_t fileSize, int version)
        : m_bytes(bytes), m_fileSize(fileSize), m_count(version == 5 ? 8 : 4), m_offset(version == 1 ? 4 : 8),
          m_cdf5(version == 5)
    {
    }

    // The first error sticks: from then on Has() is false, fields read as 0 and the position no
    // longer moves. Code that sets it tests for null first, so that a later symptom does not
    // replace the real cause.
    const char* error = nullptr;

    std::uint64_t Remaining() const { return m_fileSize - m_at; }
    // Comparing with Remaining() first keeps m_at + bytes from wrapping for a huge count. The
    // second test is for bytes that exist in the file but lie past the part held in memory.
    bool Has(std::uint64_t bytes)
    {
        if (error != nullptr)
            return false;
        if (bytes > Remaining())
            error = "a count or size runs past the end of the file";
        else if (m_at + bytes > m_bytes.size())
            error = "the header is larger than any source header";
        return error == nullptr;
    }
    std::uint64_t Field(unsigned size)
    {
        if (!Has(size))
            return 0;
        // The first byte is the highest: 00 00 01 02 gives 258.
        std::uint64_t value = 0;
        for (unsigned i = 0; i < size; ++i)
            value = value << 8 | m_bytes[m_at + i];
        m_at += size;
        return value;
    }
    std::uint64_t Count() { return Field(m_count); }
    std::uint64_t Offset() { return Field(m_offset); }
    void Skip(std::uint64_t bytes)
    {
        if (Has(bytes))
            m_at += bytes;
    }
    // A count of entries of at least `least` bytes each.
    std::uint64_t Entries(std::uint64_t least)
    {
        // Dividing avoids the overflow that n * least could have. With 100 bytes left and entries
        // of at least 12, a count of 8 passes and 9 fails.
        const std::uint64_t n = Count();
        if (error == nullptr && n > Remaining() / least)
            error = "a count runs past the end of the file";
        // Zero after an error, so that a caller's loop over the entries does not run.
        return error == nullptr ? n : 0;
    }
    void Name()
    {
        const std::uint64_t length = Count();
        if (error == nullptr && length > kMaxName)
            error = "a name is too long";
        // Names are padded to 4 bytes: a length of 5 skips 8. After an error Skip() does nothing,
        // so an oversized length has no effect.
        Skip((length + 3) / 4 * 4);
    }
    // Bytes of one value of the type; 0 for none.
    unsigned TypeSize(std::uint64_t type) const
    {
        static constexpr unsigned kSizes[] = {0, 1, 1, 2, 4, 4, 8, 1, 2, 4, 8, 8};
        // Codes 7 to 11 exist only in version 5; elsewhere they count as unknown.
        const std::uint64_t last = m_cdf5 ? 11 : 6;
        return type >= 1 && type <= last ? kSizes[type] : 0;
    }
    // An entry list: ABSENT (two zeros) or the tag and its entries.
    template <class Entry>
    void List(std::uint64_t tag, std::uint64_t least, Entry entry)
    {
        const std::uint64_t found = Field(4);
        if (found == 0) {
            if (Count() != 0 && error == nullptr)
                error = "a list is marked absent but counts entries";
            return;
        }
        if (found != tag) {
            if (error == nullptr)
                error = "a list has the wrong tag";
            return;
        }
        const std::uint64_t n = Entries(least);
        for (std::uint64_t i = 0; i < n && error == nullptr; ++i)
            entry();
    }
    void Attributes()
    {
        // The least entry is an empty name's length, a type and a value count: 12 bytes with
        // 4-byte counts.
        List(0x0C, m_count + 4 + m_count, [this] {
            Name();
            const unsigned size = TypeSize(Field(4));
            if (size == 0 && error == nullptr)
                error = "an attribute has no known type";
            // An unknown type has size 0, and 1 stands in for it to avoid dividing by zero.
            // Entries() bounds n * size by the bytes left, so the padding below cannot overflow.
            const std::uint64_t n = Entries(size == 0 ? 1 : size);
            Skip((n * size + 3) / 4 * 4);
        });
    }

    unsigned CountSize() const { return m_count; }
    unsigned OffsetSize() const { return m_offset; }
    std::uint64_t FileSize() const { return m_fileSize; }

private:
    const std::vector<unsigned char>& m_bytes;
    std::uint64_t m_fileSize;
    // Starts just after the 4-byte magic, which the caller has already read.
    std::uint64_t m_at = 4;
    unsigned m_count;
    unsigned m_offset;
    bool m_cdf5;
};

}  // namespace

bool CheckNetcdf(const std::string& path, std::string* why)
{
    const File file(path);
    if (!file.Ok())
        return Fail(why, file.Failure());
    unsigned char magic[8] = {};
    if (!file.Read(0, magic, 4))
        return Fail(why, "is too short for a netCDF file");
    // A file shorter than 8 bytes fails this read but keeps its first 4 bytes in `magic` for the
    // test below.
    if (file.Read(0, magic, 8) && std::memcmp(magic, "\x89HDF\r\n\x1a\n", 8) == 0)
        return true;
    if (std::memcmp(magic, "CDF", 3) != 0 || (magic[3] != 1 && magic[3] != 2 && magic[3] != 5))
        return Fail(why, "is not a netCDF file");
    std::vector<unsigned char> bytes(static_cast<std::size_t>(std::min<std::uint64_t>(file.Size(), kMaxNetcdfHeader)));
    if (!file.Read(0, bytes.data(), bytes.size()))
        return Fail(why, "cannot be read");

    Header h(bytes, file.Size(), magic[3]);
    const unsigned c = h.CountSize();
    h.Count();  // records
    std::uint64_t dimensions = 0;
    h.List(0x0A, c + c, [&] {
        h.Name();
        h.Count();
        ++dimensions;
    });
    h.Attributes();
    // The least variable has an empty name, rank 0 and no attributes: 28 bytes in version 1, 48 in
    // version 5.
    h.List(0x0B, c + c + 4 + c + 4 + c + h.OffsetSize(), [&] {
        h.Name();
        const std::uint64_t rank = h.Entries(c);
        for (std::uint64_t i = 0; i < rank && h.error == nullptr; ++i) {
            // The dimension list comes earlier in the header, so the total is final here; ids run
            // from 0 to dimensions - 1.
            if (h.Count() >= dimensions && h.error == nullptr)
                h.error = "a variable names a dimension that does not exist";
        }
        h.Attributes();
        if (h.TypeSize(h.Field(4)) == 0 && h.error == nullptr)
            h.error = "a variable has no known type";
        // Read only to move on to the offset; the value is not used.
        h.Count();  // size
        if (h.Offset() > h.FileSize() && h.error == nullptr)
            h.error = "a variable's data starts past the end of the file";
    });
    if (h.error != nullptr)
        return Fail(why, std::string("has a damaged header: ") + h.error);
    return true;
}

bool CheckHdf4(const std::string& path, std::string* why)
{
    const File file(path);
    if (!file.Ok())
        return Fail(why, file.Failure());
    const auto be = [](const unsigned char* p, int bytes) {
        std::uint32_t v = 0;
        for (int i = 0; i < bytes; ++i)
            v = v << 8 | p[i];
        return v;
    };
    unsigned char magic[4] = {};
    if (!file.Read(0, magic, 4) || be(magic, 4) != 0x0e031301u)
        return Fail(why, "is not an HDF4 file");
    // Descriptors with this tag are empty slots, so their offset and length are not checked.
    constexpr std::uint16_t kNullTag = 1;
    constexpr std::uint32_t kNone = 0xFFFFFFFFu;  // offset and length of an element without data
    std::set<std::uint64_t> seen;
    // The first block follows the 4-byte magic directly.
    std::uint64_t block = 4;
    std::vector<unsigned char> dds;
    while (block != 0) {
        // An offset met twice means the chain would never reach its closing zero.
        if (!seen.insert(block).second)
            return Fail(why, "has descriptor blocks that chain in a loop");
        // Two bytes of descriptor count, then four bytes with the offset of the next block.
        unsigned char head[6];
        if (!file.Read(block, head, sizeof head))
            return Fail(why, "has a descriptor block past the end of the file");
        const std::uint32_t count = be(head, 2);
        if (count > 0x7FFF)
            return Fail(why, "has a descriptor block with a negative count");
        // Each descriptor takes 12 bytes, with the tag first, the offset at 4 and the length at 8.
        // The count limit above keeps this buffer under 400 KB.
        dds.resize(count * 12u);
        if (!file.Read(block + 6, dds.data(), dds.size()))
            return Fail(why, "has a descriptor block past the end of the file");
        for (std::uint32_t i = 0; i < count; ++i) {
            const unsigned char* dd = dds.data() + 12u * i;
            const std::uint32_t offset = be(dd + 4, 4), length = be(dd + 8, 4);
            if (be(dd, 2) == kNullTag || (offset == kNone && length == kNone))
                continue;
            // Values with the top bit set would be negative as signed 32-bit numbers. An element
            // may end exactly at the end of the file: offset 100 and length 50 need 150 bytes.
            if (offset > 0x7FFFFFFFu || length > 0x7FFFFFFFu ||
                std::uint64_t {offset} + length > file.Size())
                return Fail(why, "names data outside the file (it is damaged or cut short)");
        }
        block = be(head + 2, 4);
    }
    return true;
}

}  // namespace sourcecheck
