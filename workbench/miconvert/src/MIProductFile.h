// The product files the converter writes: one HDF-EOS5 grid "Image Data"
// of float fields, each field of its own size, staged beside the target;
// the caller puts it in place with the run's other files once every field
// was written.
#pragma once

#include "platform/atomicfile.h"

#include <hdf5.h>

#include <memory>
#include <string>
#include <vector>

namespace miconvert {

struct ProductField {
    std::string name;
    int columns;
    int rows;
    float fill;
};

class MIProductFile {
public:
    // systemGrid: the grid carries the system projection (its size must be
    // the grid's); otherwise the grid is the first field's size, unprojected.
    static std::unique_ptr<MIProductFile> Create(const std::string& path, const std::vector<ProductField>& fields,
                                                 bool systemGrid, std::string& error);
    ~MIProductFile();
    MIProductFile(const MIProductFile&) = delete;
    MIProductFile& operator=(const MIProductFile&) = delete;

    // The whole field i, row by row.
    bool WriteField(size_t i, const float* data, std::string& error);
    // Rows firstRow .. firstRow + count - 1 of field i.
    bool WriteRows(size_t i, int firstRow, int count, const float* data, std::string& error);
    // Closes the file and makes the staged copy ready to be put in place.
    bool Finish(std::string& error);
    platform::StagedFile& Staged() { return m_staged; }

private:
    MIProductFile(const std::string& path) : m_staged(path), m_path(path) {}
    void CloseHdf();

    platform::StagedFile m_staged;
    std::string m_path;
    std::vector<ProductField> m_fields;
    hid_t m_file = -1;
    hid_t m_grid = -1;
};

}  // namespace miconvert
