/*
 * Exports bands as an ENVI pair, a raw data file and a text header that describes it. The dialog
 * side only wraps the static WriteEnvi in a closure, so the export also runs without a dialog.
 * WriteEnvi resolves the bands, builds the header text in memory and hands both bodies to one
 * WriteFileSet call.
 */
#include "WvExportOtherFormat/WvUIDlgExportOtherFormat.h"

#include "WvConvertImageText/WvConvertWriters.h"
#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvObjectTreeItem.h"
#include "WvCommonObj/WvUIDataHeader.h"
#include "WvUtil/WvLastError.h"

#include <cstdio>
#include <string>
#include <utility>

namespace {

// Appends to the full name and keeps its extension: "scene.img" gives "scene.img.hdr". OutputFiles
// and WriteEnvi both use it, so the files announced and written agree.
CString HeaderPath(const CString& path) { return path + ".hdr"; }

}  // namespace

WvUIDlgExportOtherFormat::WvUIDlgExportOtherFormat(WvUIDataHeaderManager* manager, WvUIDataHeader* header,
                                                   const CString& path, const CArray<int>& bands, int automatic)
    : WvUIDlgConvert(manager, header, path, bands, automatic, "Export to Other Format",
                     "ENVI File(*.img);;All Files(*)")
{
}

WvUIDlgConvert::Conversion WvUIDlgExportOtherFormat::MakeConversion(WvUIDataHeader* header, const CArray<int>& bands,
                                                                    const CString& path) const
{
    return [header, bands, path] { return WriteEnvi(header, bands, path); };
}

std::vector<CString> WvUIDlgExportOtherFormat::OutputFiles(WvUIDataHeader*, const CArray<int>&,
                                                          const CString& path) const
{
    return {path, HeaderPath(path)};
}

int WvUIDlgExportOtherFormat::WriteEnvi(WvUIDataHeader* header, const CArray<int>& bands, const CString& path)
{
    const std::vector<WvObjectTreeItem*> items = WvConvertWriters::ResolveBands(header, bands);
    if (items.empty())
        return 0;
    // One size, taken from the file's meta, serves all bands in the header and in the data.
    const CSize dim = header->GetMeta()->GetDimSize();
    std::string text = "ENVI\ndescription = {" + std::string(header->GetFileName().GetString()) + "}\n";
    // The fixed fields describe what BinaryBody writes and must change with it: data type 4 is
    // ENVI's 32-bit float, byte order 0 is little-endian.
    text += "samples = " + std::to_string(dim.cx) + "\nlines = " + std::to_string(dim.cy) +
            "\nbands = " + std::to_string(items.size()) +
            "\nheader offset = 0\nfile type = ENVI Standard\ndata type = 4\ninterleave = bsq\nbyte order = 0\n";
    text += "band names = {";
    // Names follow the order of items, the same list BinaryBody gets, so each name stays with its
    // band.
    for (size_t i = 0; i < items.size(); ++i)
        text += (i ? ", " : "") + std::string(items[i]->GetImageName().GetString());
    text += "}\n";
    // One value marks no data for the reader: given when every band shares
    // its fill value.
    bool oneFill = true;
    // Fills of -999 and 255 give false, and the header then carries no ignore value.
    for (WvObjectTreeItem* item : items)
        oneFill = oneFill && item->GetFillValue() == items[0]->GetFillValue();
    if (oneFill) {
        char fill[32];
        // Nine significant digits are enough to read the same float back.
        std::snprintf(fill, sizeof fill, "%.9g", static_cast<double>(items[0]->GetFillValue()));
        text += std::string("data ignore value = ") + fill + "\n";
    }
    // The data and its header are one set: never new data under an
    // earlier export's header.
    return WvConvertWriters::WriteFileSet({{path, WvConvertWriters::BinaryBody(items, dim)},
                                           {HeaderPath(path), WvConvertWriters::TextBody(std::move(text))}});
}
