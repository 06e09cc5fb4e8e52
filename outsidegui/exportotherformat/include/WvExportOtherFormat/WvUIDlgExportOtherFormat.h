// "Export to Other Format": the bands as an ENVI file, the raw image
// (band-sequential little-endian floats) at the path and its header beside
// it as "<path>.hdr". Automatic as the conversion dialogs are.
#pragma once

#include "WvConvertImageText/WvUIDlgConvert.h"

class WvUIDlgExportOtherFormat : public WvUIDlgConvert {
    Q_OBJECT

public:
    WvUIDlgExportOtherFormat(WvUIDataHeaderManager* manager, WvUIDataHeader* header, const CString& path,
                             const CArray<int>& bands, int automatic);

    // The export without a dialog; 1, or 0 with the last error set.
    static int WriteEnvi(WvUIDataHeader* header, const CArray<int>& bands, const CString& path);

protected:
    Conversion MakeConversion(WvUIDataHeader* header, const CArray<int>& bands, const CString& path) const override;
    // The data at path, its header at "<path>.hdr".
    std::vector<CString> OutputFiles(WvUIDataHeader* header, const CArray<int>& bands,
                                     const CString& path) const override;
};
