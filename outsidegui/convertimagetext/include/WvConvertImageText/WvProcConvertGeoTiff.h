// A product file's images as one GeoTIFF, as a job: one band per image
// (physical values as 32-bit floats; 8-bit images alone keep their integer
// type), the grid's projection and the file's window as the georeference,
// the images' names as the band descriptions and the fill value as "no
// data" (where images differ, the floating-point images' fill, which the
// others' fill pixels then take). The file is written whole or not at all.
#pragma once

#include "WvProc/WvProcessGUI.h"

#include "platform/carray.h"

#include <string>

class WvUIDataHeader;

// What to write. The header stays the caller's and open until the job has
// ended.
struct WvGeoTiffRequest {
    WvUIDataHeader* header = nullptr;
    CString path;   // the GeoTIFF file
    int band = -1;  // an image index of the file, -1 for every image
};

class WvProcConvertGeoTiff : public WvProcessGUI {
    DECLARE_DYNAMIC(WvProcConvertGeoTiff)
public:
    explicit WvProcConvertGeoTiff(WvWorkStatOwner* owner);
    ~WvProcConvertGeoTiff() override;

    // The projection is read here, on the caller's thread.
    void SetData(const WvGeoTiffRequest& request);
    CString GetPath() const { return m_strPath; }

    // The projection of a GCTP definition as WKT; empty when GDAL does not
    // know it.
    static std::string ProjectionWkt(int projCode, int zoneCode, int sphereCode, const double* projParm);

protected:
    int Calculate() override;

private:
    WvUIDataHeader* m_pHeader = nullptr;
    CString m_strPath;
    CArray<int> m_bands;
    std::string m_wkt;
    double m_transform[6] = {};
};
