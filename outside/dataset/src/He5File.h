// One product file on disk: an HDF-EOS5 file with one grid, "Image Data",
// over a window of the system grid, one field per product and our
// attributes on the file and on every field.
//
// A He5File lives for one operation: open, read or write, close. Nothing
// stays open between the calls of a data set, so files are never held
// locked and the same file can be read and updated from several objects.
// Within the process a file is read by any number of handles at once but
// written by one alone: HDF5 refuses to open a file for writing that is
// open read-only elsewhere in the process, and a reader must not see a
// write half done (the writer threads write into files steps read).
// Read-only opens go through HDF5 alone, so a damaged file is judged by
// HDF5's checks before HDF-EOS5 parses anything; creation and new fields go
// through HDF-EOS5 so that its structure metadata describes them.
#pragma once

#include "WvHdfEos/WvProjTALV.h"

#include <platform/inputfile.h>

#include <hdf5.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dataset {

struct Window {
    int startX = 0;  // first column in the system grid
    int startY = 0;  // first row
    int width = 0;
    int height = 0;
};

// Chunking and compression of the fields a file gets. The chunk sizes are
// wishes: each becomes the divisor of the field's size nearest to it.
struct StoragePolicy {
    int chunkRows;
    int chunkColumns;
    int deflateLevel;      // of 32-bit products; 0 stores them uncompressed
    bool shuffle;          // byte shuffle before deflate (32-bit products)
    int byteDeflateLevel;  // of 8-bit products (masks, classes)
};

// The process-wide policy (set by measurement; the benchmark varies it).
StoragePolicy& FieldStorage();

// The readers/writer gate of one path in this process (He5File.cpp).
struct PathGate;

class He5File {
public:
    // ReadWrite changes values and attributes; Define also adds fields,
    // through HDF-EOS5 so that its structure metadata stays right.
    enum class Access { ReadOnly, ReadWrite, Define };

    static constexpr const char* kGridName = "Image Data";
    // Refuse names and texts beyond this length (bytes) when reading.
    static constexpr std::size_t kMaxText = 1 << 20;

    // A new file of one grid as def defines it, at path: a staged
    // temporary of the writer's own (replaced when there).
    static std::unique_ptr<He5File> Create(const std::string& path, const WvProjTALV::GridDef& def,
                                           std::string& error);
    static std::unique_ptr<He5File> Open(const std::string& path, Access access,
                                         std::string& error);
    ~He5File();
    He5File(const He5File&) = delete;
    He5File& operator=(const He5File&) = delete;

    // Flushes and closes; false when the file could not be completed.
    bool Close(std::string& error);

    // Names of the fields of the grid, in the order HDF5 lists them.
    bool FieldNames(std::vector<std::string>& names, std::string& error) const;
    // Data type, rows and columns of a field; false when the field is not
    // a two-dimensional array of one of our types.
    bool FieldShape(const std::string& name, int& dataType, uint64_t& rows, uint64_t& columns,
                    std::string& error) const;
    bool HasField(const std::string& name) const;
    bool DefineField(const std::string& name, int dataType, double fill, int rows, int columns,
                     std::string& error);
    // Rows of the chunks DefineField gives a field of `rows` rows.
    static int ChunkRows(int rows);
    // Values of the block (x, y, width, height) of a field, row by row.
    bool WriteField(const std::string& name, int dataType, int x, int y, int width, int height,
                    const void* data, std::string& error);
    bool ReadField(const std::string& name, int dataType, int x, int y, int width, int height,
                   void* data, std::string& error) const;

    // Attributes of the file (field "") or of a field.
    bool WriteText(const std::string& field, const std::string& name, const std::string& value,
                   std::string& error);
    bool WriteInts(const std::string& field, const std::string& name, const int32_t* values,
                   std::size_t count, std::string& error);
    bool WriteFloats(const std::string& field, const std::string& name, const float* values,
                     std::size_t count, std::string& error);
    bool WriteDoubles(const std::string& field, const std::string& name, const double* values,
                      std::size_t count, std::string& error);
    // A value of the field's own type (its fill value, for one).
    bool WriteTyped(const std::string& field, const std::string& name, int dataType,
                    double value, std::string& error);

    bool HasAttr(const std::string& field, const std::string& name) const;
    bool ReadText(const std::string& field, const std::string& name, std::string& value,
                  std::string& error) const;
    // Exactly `count` values, converted to the asked type.
    bool ReadInts(const std::string& field, const std::string& name, int32_t* values,
                  std::size_t count, std::string& error) const;
    bool ReadFloats(const std::string& field, const std::string& name, float* values,
                    std::size_t count, std::string& error) const;
    bool ReadDoubles(const std::string& field, const std::string& name, double* values,
                     std::size_t count, std::string& error) const;

private:
    He5File() = default;
    hid_t OpenObject(const std::string& field, std::string& error) const;
    bool WriteAttr(const std::string& field, const std::string& name, hid_t fileType,
                   hid_t memType, const void* values, std::size_t count, std::string& error);
    bool ReadNumbers(const std::string& field, const std::string& name, hid_t memType,
                     void* values, std::size_t count, std::string& error) const;
    bool HeapsWalkable(std::string& error) const;
    // Takes the file's lock of this process: shared to read, alone to write.
    void LockPath(bool write);
    void UnlockPath();
    // Opens the held file, checked, for access: true with the ids set;
    // false with the reason in error.
    bool OpenIds(Access access, std::string& error);
    // Closes the HDF5 and HDF-EOS5 ids; false when the file could not be completed.
    bool CloseIds();

    std::string m_path;
    platform::InputFile m_held;  // what the path named when opened; HDF5 reads this file
    std::shared_ptr<PathGate> m_pathLock;
    bool m_pathWrite = false;
    bool m_writable = false;
    hid_t m_he5File = -1;  // HDF-EOS5 file id, Define access only
    hid_t m_grid = -1;     // HDF-EOS5 grid id, Define access only
    hid_t m_h5File = -1;   // HDF5 file id, for every access
    mutable int m_heapsWalkable = -1;  // unknown until a variable-length text is read
    mutable std::string m_heapDamage;
};

}  // namespace dataset
