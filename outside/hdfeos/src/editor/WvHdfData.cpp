/*
 * Holds the values of one data set as a cache of rectangular blocks, loaded on demand from HDF5,
 * HDF4 or a fill value. The cell and row methods reach values through BlockFor, which finds the
 * block with LoadBlock and works out the byte offset in it. Edits change the cached block and mark
 * it dirty; they reach the file only when Store writes the dirty blocks. After a fill, m_filled
 * stands in for the file contents, so blocks are made from it and Store writes the whole item.
 */
#include "WvHdfEos/WvHdfData.h"

#include "ElementText.h"
#include "H5Handle.h"
#include "Hdf4Items.h"
#include "WvHdfEos/He5Lock.h"
#include "WvHdfEos/WvHdfBase.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>

using hdfeos::H5Handle;
using hdfeos::ParseElement;

namespace {

constexpr size_t kCleanBlocksKept = 512;  // 32 MB of float blocks

// Bytes per element, indexed by element kind in the same order as kOps. kCompound has no entry in
// either table and must be dealt with before indexing.
constexpr int kSizes[] = {1, 1, 2, 2, 4, 4, 8, 8, 4, 8};

// The shortest text that reads back as the same value, independent of the locale. One-byte kinds
// come out as numbers, so 65 gives "65" and not a letter.
template <typename T>
CString Format(const uint8_t* element)
{
    T value;
    // Copied rather than cast, because a number inside a packed record need not be aligned.
    std::memcpy(&value, element, sizeof value);
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return CString(std::string(text, result.ptr).c_str());
}

// Integers of 64 bits beyond 2^53 may be rounded.
template <typename T>
double AsDouble(const uint8_t* element)
{
    T value;
    std::memcpy(&value, element, sizeof value);
    return static_cast<double>(value);
}

// The operations on one element of a kind, through plain pointers so that the kind can be chosen
// at run time.
struct KindOps {
    CString (*format)(const uint8_t*);
    bool (*parse)(const std::string&, uint8_t*);
    double (*toDouble)(const uint8_t*);
};

template <typename T>
constexpr KindOps Ops()
{
    return {&Format<T>, &ParseElement<T>, &AsDouble<T>};
}

// Indexed by WvHdfData::ElementKind.
constexpr KindOps kOps[] = {Ops<int8_t>(),  Ops<uint8_t>(),  Ops<int16_t>(), Ops<uint16_t>(), Ops<int32_t>(),
                            Ops<uint32_t>(), Ops<int64_t>(), Ops<uint64_t>(), Ops<float>(),   Ops<double>()};

uint64_t Key(int blockColumn, int blockRow)
{
    // The row goes into the upper 32 bits and the column into the lower: column 3, row 2 gives 2 *
    // 2^32 + 3. The casts to 32 bits unsigned come first so that no sign bits spread into the
    // other half.
    return (static_cast<uint64_t>(static_cast<uint32_t>(blockRow)) << 32) | static_cast<uint32_t>(blockColumn);
}

// Cuts blanks, tabs and line ends from both sides; a text of nothing else becomes empty.
std::string Trimmed(const CString& text)
{
    std::string s = text.GetString();
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

WvHdfData::WvHdfData(WvHdfBase* owner, std::string dataset, ElementKind kind, int columns, int rows)
    : m_owner(owner), m_dataset(std::move(dataset)), m_kind(kind), m_columns(columns), m_rows(rows)
{
}

// For a table: columns counts the fields of a record and records the rows. The object takes over
// the memory type in description and closes it in the destructor, so the caller must not.
WvHdfData::WvHdfData(WvHdfBase* owner, std::string dataset, std::optional<WvHdfCompound> description, int columns,
                     int records)
    : m_owner(owner), m_dataset(std::move(dataset)), m_kind(kCompound), m_columns(columns), m_rows(records),
      m_compound(std::move(description))
{
}

WvHdfData::~WvHdfData()
{
    if (m_compound && m_compound->memoryType >= 0) {
        hdfeos::He5Lock lock;
        H5Tclose(static_cast<hid_t>(m_compound->memoryType));
    }
}

// For a table this is the size of a whole record. It is 0 when the record type has no description,
// which CopyRows and PutRows take as a sign to refuse.
int WvHdfData::GetElementSize() const
{
    if (m_kind == kCompound) return m_compound ? static_cast<int>(m_compound->recordSize) : 0;
    return kSizes[m_kind];
}

CString WvHdfData::GetFieldName(int field) const
{
    return field >= 0 && field < GetFieldCount() ? m_compound->fields[static_cast<size_t>(field)].name : CString();
}

// The HDF5 type of the cached bytes, to which the library converts on reading and from which it
// converts on writing. A table must have its description here.
int64_t WvHdfData::MemoryType() const
{
    return m_kind == kCompound ? m_compound->memoryType : hdfeos::NativeType(m_kind);
}

// A compound data set has one dimension, the records; the others two.
bool WvHdfData::SelectBlock(int64_t space, int x, int y, int width, int height) const
{
    // HDF5 reads as many entries as the space has dimensions. For a table that is only the first
    // of each, the starting record and the number of records.
    const hsize_t start[2] = {static_cast<hsize_t>(y), static_cast<hsize_t>(x)};
    const hsize_t count[2] = {static_cast<hsize_t>(height), static_cast<hsize_t>(width)};
    return H5Sselect_hyperslab(static_cast<hid_t>(space), H5S_SELECT_SET, start, nullptr, count, nullptr) >= 0;
}

// The first column and row of a block and its size. Blocks at the right and lower edges are cut to
// the data: where the columns exceed two full blocks by 10, block column 2 is 10 wide.
void WvHdfData::BlockShape(int blockColumn, int blockRow, int& x, int& y, int& width, int& height) const
{
    x = blockColumn * kBlockColumns;
    y = blockRow * kBlockRows;
    width = std::min(kBlockColumns, StoredColumns() - x);
    height = std::min(kBlockRows, m_rows - y);
}

// Returns the block from the cache, or makes it and puts it there. On failure it returns null and
// caches nothing, so a later call tries again. Use the pointer only until the next load, which may
// evict any clean block.
WvHdfData::Block* WvHdfData::LoadBlock(int blockColumn, int blockRow)
{
    const uint64_t key = Key(blockColumn, blockRow);
    if (auto found = m_blocks.find(key); found != m_blocks.end()) {
        found->second.lastUse = ++m_useClock;
        return &found->second;
    }
    int x, y, width, height;
    BlockShape(blockColumn, blockRow, x, y, width, height);
    const size_t elementSize = static_cast<size_t>(GetElementSize());
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * elementSize;
    Block block;
    block.bytes.reset(new uint8_t[bytes]);
    // After a fill the file still holds the old values, so the block is made from the fill element
    // and nothing is read.
    if (m_filled) {
        for (size_t i = 0; i < bytes; i += elementSize)
            std::memcpy(block.bytes.get() + i, m_filled->data(), elementSize);
    } else if (m_owner->GetKind() == WvHdfBase::kHdf4) {
        if (!hdfeos::ReadHdf4Block(m_owner->GetFullPath(), m_dataset.c_str(), x, y, width, height,
                                   block.bytes.get(), bytes)) {
            WvHdfEos_Report("Cannot read the item %s of %s", m_dataset.c_str(), m_owner->GetFullPath().GetString());
            return nullptr;
        }
        m_bytesRead += bytes;
    } else {
        hdfeos::He5Lock lock;
        const hid_t file = static_cast<hid_t>(m_owner->FileId());
        if (file < 0) return nullptr;
        H5Handle dataset(H5Dopen2(file, m_dataset.c_str(), H5P_DEFAULT), H5Dclose);
        if (!dataset) {
            WvHdfEos_Report("Cannot open the item %s of %s", m_dataset.c_str(), m_owner->GetFullPath().GetString());
            return nullptr;
        }
        H5Handle space(H5Dget_space(dataset.get()), H5Sclose);
        const hsize_t count[2] = {static_cast<hsize_t>(height), static_cast<hsize_t>(width)};
        H5Handle memory(H5Screate_simple(m_kind == kCompound ? 1 : 2, count, nullptr), H5Sclose);
        if (!space || !memory || !SelectBlock(space.get(), x, y, width, height) ||
            H5Dread(dataset.get(), static_cast<hid_t>(MemoryType()), memory.get(), space.get(), H5P_DEFAULT,
                    block.bytes.get()) < 0) {
            WvHdfEos_Report("Cannot read the item %s of %s", m_dataset.c_str(), m_owner->GetFullPath().GetString());
            return nullptr;
        }
        m_bytesRead += bytes;
    }
    // Trimmed before the new block goes in, so that the new block cannot be the one dropped.
    TrimCache();
    block.lastUse = ++m_useClock;
    return &m_blocks.emplace(key, std::move(block)).first->second;
}

// Clean blocks beyond the budget go, least recently used first; edited
// blocks stay until stored.
void WvHdfData::TrimCache()
{
    // The difference is the number of clean blocks, which holds only while m_dirtyCount matches
    // the dirty marks exactly. At 512 clean blocks one is dropped, making room for the one about
    // to be added.
    if (m_blocks.size() - m_dirtyCount < kCleanBlocksKept) return;
    auto oldest = m_blocks.end();
    for (auto it = m_blocks.begin(); it != m_blocks.end(); ++it)
        if (!it->second.dirty && (oldest == m_blocks.end() || it->second.lastUse < oldest->second.lastUse))
            oldest = it;
    if (oldest != m_blocks.end()) m_blocks.erase(oldest);
}

// The common way to a cell: returns the bytes of its block and sets offset to the cell's place in
// them, or returns null when the cell is out of range or cannot be loaded. For a table, column is
// a field number. With forWrite the block is marked dirty at once, so callers check their value
// first.
uint8_t* WvHdfData::BlockFor(int column, int row, bool forWrite, int& offset)
{
    if (column < 0 || row < 0 || column >= m_columns || row >= m_rows) return nullptr;
    size_t fieldOffset = 0;
    if (m_kind == kCompound) {
        // One record a row; the field lies within it.
        if (!m_compound) return nullptr;
        fieldOffset = m_compound->fields[static_cast<size_t>(column)].offset;
        column = 0;
    }
    Block* block = LoadBlock(column / kBlockColumns, row / kBlockRows);
    if (!block) return nullptr;
    // Counted only on the change from clean to dirty, as a second edit must not raise m_dirtyCount
    // again.
    if (forWrite && !block->dirty) {
        block->dirty = true;
        ++m_dirtyCount;
    }
    int x, y, width, height;
    BlockShape(column / kBlockColumns, row / kBlockRows, x, y, width, height);
    // Rows lie one after another at the width of this block, which may be a cut one. Two rows down
    // and five columns in, at width 100 and 4 bytes an element, gives (2 * 100 + 5) * 4 = 820.
    offset = ((row - y) * width + (column - x)) * GetElementSize() + static_cast<int>(fieldOffset);
    return block->bytes.get();
}

// The text of one cell; empty when the cell is out of range or cannot be read.
CString WvHdfData::GetData(int column, int row)
{
    int offset = 0;
    const uint8_t* bytes = BlockFor(column, row, false, offset);
    if (!bytes) return CString();
    if (m_kind != kCompound) return kOps[m_kind].format(bytes + offset);
    const WvHdfCompound::Field& field = m_compound->fields[static_cast<size_t>(column)];
    if (field.kind >= 0) return kOps[field.kind].format(bytes + offset);
    const char* text = reinterpret_cast<const char*>(bytes + offset);
    // A text that fills its field has no closing NUL, so the length is bounded by the field size.
    return CString(std::string(text, ::strnlen(text, field.size)).c_str());
}

bool WvHdfData::ParseValue(const CString& text, uint8_t* element) const
{
    return kOps[m_kind].parse(Trimmed(text), element);
}

int WvHdfData::SetData(int column, int row, const CString& text)
{
    if (m_kind == kCompound) return SetField(column, row, text);
    uint8_t element[8];
    // Parsed before BlockFor, so a text that is no value leaves the block clean and unchanged.
    if (!ParseValue(text, element)) return 0;
    int offset = 0;
    uint8_t* bytes = BlockFor(column, row, true, offset);
    if (!bytes) return 0;
    std::memcpy(bytes + offset, element, static_cast<size_t>(GetElementSize()));
    return 1;
}

// A number field takes a value of its type; a text field any text that
// fits, padded with NULs.
int WvHdfData::SetField(int column, int row, const CString& text)
{
    if (!m_compound || column < 0 || column >= m_columns) return 0;
    const WvHdfCompound::Field& field = m_compound->fields[static_cast<size_t>(column)];
    // Starts as zeros, which pad a short text: "abc" in a field of 8 bytes is followed by five
    // NULs and wipes out a longer text stored before.
    std::vector<uint8_t> value(field.size, 0);
    if (field.kind >= 0) {
        if (!kOps[field.kind].parse(Trimmed(text), value.data())) return 0;
    } else {
        const std::string s = text.GetString();
        // A text of exactly the field's size is allowed and then has no closing NUL.
        if (s.size() > field.size || s.find('\0') != std::string::npos) return 0;
        std::memcpy(value.data(), s.data(), s.size());
    }
    int offset = 0;
    uint8_t* bytes = BlockFor(column, row, true, offset);
    if (!bytes) return 0;
    std::memcpy(bytes + offset, value.data(), value.size());
    return 1;
}

// Sets the whole item to one value without touching the file. Cached blocks are dropped, edits
// included, and later loads come from m_filled. Tables are refused, and a text that does not parse
// changes nothing.
int WvHdfData::SetData(void*, int, const CString& fillText)
{
    if (m_kind == kCompound) return 0;
    std::vector<uint8_t> element(static_cast<size_t>(GetElementSize()));
    if (!ParseValue(fillText, element.data())) return 0;
    m_blocks.clear();
    m_dirtyCount = 0;
    m_filled = std::move(element);
    return 1;
}

// The value at an index counted row by row: with 100 columns, index 250 is column 50 of row 2.
// Tables, indexes past the end and failed reads give 0.0.
double WvHdfData::GetDataDouble(size_t index)
{
    if (m_kind == kCompound || index >= GetDataLen()) return 0.0;
    int offset = 0;
    const int column = static_cast<int>(index % static_cast<size_t>(m_columns));
    const int row = static_cast<int>(index / static_cast<size_t>(m_columns));
    const uint8_t* bytes = BlockFor(column, row, false, offset);
    return bytes ? kOps[m_kind].toDouble(bytes + offset) : 0.0;
}

// Drops edits and a fill that were not stored; the next access reads from the file again.
void WvHdfData::DestroyAllData()
{
    m_blocks.clear();
    m_filled.reset();
    m_dirtyCount = 0;
}

// Copies whole rows into out, packed without gaps, so out needs count times the stored columns
// times the element size in bytes. When a block cannot be loaded it returns 0, with the rows
// before it already copied.
int WvHdfData::CopyRows(int firstRow, int count, void* out)
{
    if (firstRow < 0 || count < 0 || firstRow + count > m_rows || GetElementSize() == 0) return 0;
    const size_t elementSize = static_cast<size_t>(GetElementSize());
    const int columns = StoredColumns();
    auto* target = static_cast<uint8_t*>(out);
    // A row is contiguous only within one block, so it is copied in pieces of at most one block
    // width.
    for (int row = firstRow; row < firstRow + count; ++row)
        for (int x = 0; x < columns; x += kBlockColumns) {
            int offset = 0;
            const uint8_t* bytes = BlockFor(x, row, false, offset);
            if (!bytes) return 0;
            const size_t n = static_cast<size_t>(std::min(kBlockColumns, columns - x)) * elementSize;
            std::memcpy(target + (static_cast<size_t>(row - firstRow) * static_cast<size_t>(columns) +
                                  static_cast<size_t>(x)) * elementSize,
                        bytes + offset, n);
        }
    return 1;
}

// The reverse of CopyRows, with the same layout in memory. It changes only the cache, and a
// failure midway leaves the earlier pieces changed and their blocks dirty.
int WvHdfData::PutRows(int firstRow, int count, const void* in)
{
    if (firstRow < 0 || count < 0 || firstRow + count > m_rows || GetElementSize() == 0) return 0;
    const size_t elementSize = static_cast<size_t>(GetElementSize());
    const int columns = StoredColumns();
    const auto* source = static_cast<const uint8_t*>(in);
    for (int row = firstRow; row < firstRow + count; ++row)
        for (int x = 0; x < columns; x += kBlockColumns) {
            int offset = 0;
            // The block is loaded even though it is about to be written, as its other rows must
            // keep their values for Store, which writes blocks whole.
            uint8_t* bytes = BlockFor(x, row, true, offset);
            if (!bytes) return 0;
            const size_t n = static_cast<size_t>(std::min(kBlockColumns, columns - x)) * elementSize;
            std::memcpy(bytes + offset,
                        source + (static_cast<size_t>(row - firstRow) * static_cast<size_t>(columns) +
                                  static_cast<size_t>(x)) * elementSize,
                        n);
        }
    return 1;
}

// Writes the edited blocks, or all blocks after a fill, into the file given by fileId, which must
// already hold the data set. It stops at the first failure with the earlier blocks written.
// Neither the dirty marks nor m_filled are cleared, so a second call writes the same again.
int WvHdfData::Store(int64_t fileId)
{
    hdfeos::He5Lock lock;
    H5Handle dataset(H5Dopen2(static_cast<hid_t>(fileId), m_dataset.c_str(), H5P_DEFAULT), H5Dclose);
    if (!dataset) return WvHdfEos_Report("Cannot open the item %s to write it", m_dataset.c_str());
    H5Handle space(H5Dget_space(dataset.get()), H5Sclose);
    // Rounded up, so that a last block that is only partly full is counted.
    const int blockColumns = (StoredColumns() + kBlockColumns - 1) / kBlockColumns;
    const int blockRows = (m_rows + kBlockRows - 1) / kBlockRows;
    for (int by = 0; by < blockRows; ++by)
        for (int bx = 0; bx < blockColumns; ++bx) {
            auto found = m_blocks.find(Key(bx, by));
            const bool edited = found != m_blocks.end() && found->second.dirty;
            if (!edited && !m_filled) continue;
            // A filled item is written whole; its blocks are made one at a time.
            Block* block = edited ? &found->second : LoadBlock(bx, by);
            if (!block) return 0;
            int x, y, width, height;
            BlockShape(bx, by, x, y, width, height);
            const hsize_t count[2] = {static_cast<hsize_t>(height), static_cast<hsize_t>(width)};
            H5Handle memory(H5Screate_simple(m_kind == kCompound ? 1 : 2, count, nullptr), H5Sclose);
            if (!SelectBlock(space.get(), x, y, width, height) ||
                H5Dwrite(dataset.get(), static_cast<hid_t>(MemoryType()), memory.get(), space.get(), H5P_DEFAULT,
                         block->bytes.get()) < 0)
                return WvHdfEos_Report("Cannot write the item %s", m_dataset.c_str());
        }
    return 1;
}
