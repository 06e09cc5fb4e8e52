// The values of one two-dimensional item of a product file, as the product
// file editor shows and edits them. Values are read from the file in blocks
// when first asked for, never the whole item at once; edited blocks stay in
// memory until WriteData stores them. Element order is row by row from the
// item's first row, each element in the workstation's (little-endian) order.
// A compound item (a table of records) shows one record a row and one
// field a column; its elements are whole records, fields packed in order.
#pragma once

#include "platform/cstring.h"
#include "platform/geometry.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class WvHdfBase;

// The fields of a compound item's records, as they lie packed in a record.
struct WvHdfCompound {
    struct Field {
        CString name;
        size_t offset = 0;
        int kind = -1;     // a WvHdfData::ElementKind; -1 for fixed-length text
        size_t size = 0;   // bytes
    };
    std::vector<Field> fields;
    size_t recordSize = 0;
    int64_t memoryType = -1;  // the packed HDF5 memory type, owned by the data
};

class WvHdfData {
public:
    enum ElementKind { kInt8, kUInt8, kInt16, kUInt16, kInt32, kUInt32, kInt64, kUInt64, kFloat32, kFloat64,
                       kCompound };
    static constexpr int kBlockRows = 64;
    static constexpr int kBlockColumns = 256;

    // The data set `dataset` (an HDF5 path) of owner's file, `columns` x
    // `rows` elements of `kind`.
    WvHdfData(WvHdfBase* owner, std::string dataset, ElementKind kind, int columns, int rows);
    // The one-dimensional compound data set `dataset` of `records` records
    // and `columns` members; without a description (members the editor
    // cannot show) no cell has text and nothing can be edited.
    WvHdfData(WvHdfBase* owner, std::string dataset, std::optional<WvHdfCompound> description, int columns,
              int records);
    ~WvHdfData();
    WvHdfData(const WvHdfData&) = delete;
    WvHdfData& operator=(const WvHdfData&) = delete;

    CSize GetDataDim() const { return CSize(m_columns, m_rows); }  // columns, rows
    // Elements: values, or records of a compound item.
    size_t GetDataLen() const { return static_cast<size_t>(StoredColumns()) * static_cast<size_t>(m_rows); }
    int GetElementSize() const;
    // Bytes of one row of the grid in the raw element order.
    size_t GetRowBytes() const { return static_cast<size_t>(StoredColumns()) * static_cast<size_t>(GetElementSize()); }
    ElementKind GetKind() const { return m_kind; }
    // A compound item's field description; null for other items and for
    // compound data that lacks it.
    const WvHdfCompound* GetCompound() const { return m_compound ? &*m_compound : nullptr; }
    int GetFieldCount() const { return m_compound ? static_cast<int>(m_compound->fields.size()) : 0; }
    CString GetFieldName(int field) const;

    // The value as text (integers in decimal, floats in the shortest form
    // that reads back to the same value); empty when it cannot be read.
    CString GetData(int column, int row);
    // Parses text as one value of the element type; 0 (nothing changed)
    // for text that is no such value or a cell outside the item.
    int SetData(int column, int row, const CString& text);
    // Every value becomes the fill text's value; 0 when it is no value
    // (always for a compound item: a record has no single value).
    int SetData(void* noBuffer, int unused, const CString& fillText);
    double GetDataDouble(size_t index);
    // Forgets every value and edit.
    void DestroyAllData();

    // Whole rows as raw elements, through the edits: `count` rows from
    // `firstRow` into or out of a buffer of count x GetRowBytes() bytes.
    int CopyRows(int firstRow, int count, void* out);
    int PutRows(int firstRow, int count, const void* in);

    // Values changed since the last load or store.
    bool IsModified() const { return m_filled.has_value() || m_dirtyCount > 0; }
    // Writes every changed value into the open file `file` (an HDF5 id)
    // and marks them stored; 0 on a failed write.
    int Store(int64_t file);
    // After the stored file replaced the old one: every value reads anew.
    void MarkStored() { DestroyAllData(); }
    // Bytes read from the file so far.
    size_t BytesRead() const { return m_bytesRead; }

private:
    struct Block {
        std::unique_ptr<uint8_t[]> bytes;
        bool dirty = false;
        uint64_t lastUse = 0;
    };
    uint8_t* BlockFor(int column, int row, bool forWrite, int& offset);
    Block* LoadBlock(int blockColumn, int blockRow);
    void BlockShape(int blockColumn, int blockRow, int& x, int& y, int& width, int& height) const;
    bool ParseValue(const CString& text, uint8_t* element) const;
    int SetField(int column, int row, const CString& text);
    void TrimCache();
    int StoredColumns() const { return m_kind == kCompound ? 1 : m_columns; }
    // The HDF5 selection of a block in the data set's space; false on failure.
    bool SelectBlock(int64_t space, int x, int y, int width, int height) const;
    int64_t MemoryType() const;

    WvHdfBase* m_owner;
    std::string m_dataset;
    ElementKind m_kind;
    int m_columns;
    int m_rows;
    std::optional<WvHdfCompound> m_compound;
    std::unordered_map<uint64_t, Block> m_blocks;
    std::optional<std::vector<uint8_t>> m_filled;  // one element: every unread value is this
    size_t m_dirtyCount = 0;
    uint64_t m_useClock = 0;
    size_t m_bytesRead = 0;
};
