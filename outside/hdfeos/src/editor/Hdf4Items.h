// HDF4 files in the editor: their scientific data sets as the fields of one
// grid, read block by block and never written.
#pragma once

#include "platform/cstring.h"

#include <cstddef>
#include <memory>

class WvHdfBase;
class WvHdfItem;

namespace hdfeos {

// The item tree of the HDF4 file at path: the file, a grid named by the
// file's kind and one field a data set. Nonzero on success.
int OpenHdf4Tree(WvHdfBase* owner, const CString& path, std::unique_ptr<WvHdfItem>& root);
// A two-dimensional data set of numbers: its element kind and size.
bool Hdf4Shape(const CString& path, const CString& name, int& kind, int& columns, int& rows);
// The block of width x height values at column x, row y.
bool ReadHdf4Block(const CString& path, const CString& name, int x, int y, int width, int height, void* bytes,
                   size_t size);

}  // namespace hdfeos
