// Export of images of one level-1B or level-2 product file in the ENVI
// format: a raw band-sequential data file (little-endian) and its text
// header with size, data type, band names, fill value and map information.
//
// The pair is written whole or not at all: every band reaches the data file
// in the header's data type (a byte band among float bands is widened, its
// fill becoming the header's ignore value), and an image that cannot be
// read fails the export before either file is put in place.
#pragma once

#include "WvProc/WvProcessGUI.h"

#include "platform/carray.h"

#include <vector>

class WvDataSet;

// What to export. kind 2 (WvProcConvertOtherFormat::kKindLevel2): a
// level-2 or level-3 file, anything else a level-1B file.
struct WvEnviExportRequest {
    int kind = 0;
    std::vector<int> ids;  // image indices of the file, in band order
    CString sourceFolder, sourceName;
    CString headerPath, dataPath;
};

class WvProcConvertOtherFormat : public WvProcessGUI {
    DECLARE_DYNAMIC(WvProcConvertOtherFormat)
public:
    // Source kinds of the request.
    enum { kKindLevel2 = 2 };
    // ENVI data types written.
    enum { kEnviByte = 1, kEnviFloat = 4, kEnviUInt32 = 13 };

    explicit WvProcConvertOtherFormat(WvWorkStatOwner* owner);
    ~WvProcConvertOtherFormat() override;

    // Returns 1.
    int SetData(const WvEnviExportRequest& request);

protected:
    int Calculate() override;

private:
    // The header text of the images of an open data set.
    static CString MakeHeader(WvDataSet& source, const CArray<int>& ids, int enviType);
    // The ENVI data type of the export of `ids` from a file of `kind`.
    static int EnviDataType(WvDataSet& source, int kind, const CArray<int>& ids);

    CArray<int> m_arrImageIds;
    CString m_strDataPath;
    CString m_strHeaderPath;
    CString m_strSourceName;
    CString m_strSourceFolder;
    int m_nKind = 0;
};
