// The conversions of an opened product file's bands into plain files,
// without a window: text, raw binary and 8-bit grey images (the layouts are
// in this library's README.md). Each takes the bands as image indexes of
// the file ("-1" alone: every image), writes its files whole or not at
// all, and returns 1, or 0 with the reason in the last error
// (WvUtil_GetLastError).
#pragma once

#include "platform/carray.h"
#include "platform/cstring.h"
#include "platform/geometry.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

class WvObjectTreeItem;
class WvUIDataHeader;

namespace WvConvertWriters {

// A file's content, written to its descriptor; false on a failure.
using FileBody = std::function<bool(int fd)>;

// Writes each file whole beside its path, then puts them all in place as
// one set (platform/commitset.h): a header and its data, the images of one
// export. 1, or 0 with the reason in the last error and no file of the set
// half-made.
int WriteFileSet(const std::vector<std::pair<CString, FileBody>>& files);
// The body of a text file; of WriteBinary's file for these items.
FileBody TextBody(std::string text);
FileBody BinaryBody(const std::vector<WvObjectTreeItem*>& items, const CSize& dim);

// The items of bands; empty, with the last error set, when the list is
// empty or names an image the file does not have.
std::vector<WvObjectTreeItem*> ResolveBands(WvUIDataHeader* header, const CArray<int>& bands);

// Calls body with each item's physical values (the whole image, rows top
// to bottom) while they are loaded. 0 when one does not load.
int ForEachBandValues(const std::vector<WvObjectTreeItem*>& items,
                      const std::function<int(WvObjectTreeItem*, const float*)>& body);

// One line per pixel, "x<sep>y<sep>value..."; with titles, first a line of
// the column titles.
int WriteText(WvUIDataHeader* header, const CArray<int>& bands, const CString& path, const CString& separator,
              int titles);
// The bands one after the other as little-endian 32-bit floats.
int WriteBinary(WvUIDataHeader* header, const CArray<int>& bands, const CString& path);
// One grey image per band, its format from the path's extension (PNG when
// unknown). Several bands: "<name>_<index>.<extension>" each, put in place
// as one set.
int WriteImage(WvUIDataHeader* header, const CArray<int>& bands, const CString& path);
// The path each band of WriteImage goes to.
CString ImagePath(const CString& path, int index, int bandCount);

}  // namespace WvConvertWriters
