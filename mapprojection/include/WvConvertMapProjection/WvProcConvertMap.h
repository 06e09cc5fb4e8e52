// The map-projection conversion as a job: every pixel of a new grid in the
// chosen projection takes the value of the source pixel holding its centre
// (nearest neighbour), or the product's fill value where no source pixel
// does. The new product file holds the source's products on that grid; the
// job hands it over open for the caller to take.
#pragma once

#include "WvProc/WvProcessGUI.h"

#include <memory>

class WvDataSet;
class WvUIDataHeader;

// What a conversion makes. The source stays the caller's and open until
// the job has ended. The reference pixel of the source's image is the new
// grid's centre and its projection's centre; the parallels serve the
// Lambert projection.
struct WvConvertMapRequest {
    CString outputPath;
    WvUIDataHeader* source = nullptr;
    int refX = 0, refY = 0;                      // the reference pixel
    int gctpCode = 4;                            // the projection, as GCTP numbers it
    float parallel1 = 60.0f, parallel2 = 30.0f;  // standard parallels, degrees
    CString description;                         // of the new file
};

class WvProcConvertMap : public WvProcessGUI {
    DECLARE_DYNAMIC(WvProcConvertMap)
public:
    explicit WvProcConvertMap(WvWorkStatOwner* owner);
    ~WvProcConvertMap() override;

    void SetData(const WvConvertMapRequest& request);
    // The written file, or null; the caller takes it over.
    WvDataSet* TakeOutput();

protected:
    int Calculate() override;

private:
    // The new file, or null after the reason was sent.
    std::unique_ptr<WvDataSet> Convert(double refLon, double refLat);
    bool CopyProducts(WvDataSet& source, WvDataSet& output);

    std::unique_ptr<WvDataSet> m_pOutput;
    WvConvertMapRequest m_request;
};
