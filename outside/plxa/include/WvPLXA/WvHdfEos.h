// The alternative correction library's model of an HDF-EOS5 file: its
// input (the level-1B observation) and its output, which Create prepares
// and Run fills. Not the grid class of the HDF-EOS library; kept apart in
// its own namespace.
#pragma once

#include <platform/afx.h>

#include <memory>

namespace platform {
class StagedFile;
}

namespace plxa {

class WvHdfEos {
public:
    WvHdfEos();
    virtual ~WvHdfEos();
    WvHdfEos(const WvHdfEos&) = delete;
    WvHdfEos& operator=(const WvHdfEos&) = delete;

    // Opens an HDF5 file; `hdf5Access` 0 read-only, 1 read-write (HDF5's
    // H5F_ACC_RDONLY and H5F_ACC_RDWR). Nonzero on success. Read-write
    // works on a copy that takes the file's place at Close.
    int Open(CString path, unsigned int hdf5Access);
    // Nonzero when the file is closed whole (and, opened read-write, in
    // place); else the file is as it was before Open.
    int Close();
    int IsOpen() const { return m_file >= 0; }
    CString GetPath() const { return m_path; }

private:
    long long m_file = -1;  // the HDF5 file id
    CString m_path;
    std::unique_ptr<platform::StagedFile> m_staged;  // read-write: the copy written
};

}  // namespace plxa
