// Cuts one level-1B or level-2 product file into rectangular areas: one new
// product file per area, holding the chosen bands of that rectangle with
// each band's own fill value. Only one band of one area is held at a time.
//
// An area whose file cannot be made or whose band cannot be read or written
// is reported (WM_WORK_STAT 1) and the job ends as failed, naming the first
// failure's file and reason. The areas' files are put in place together
// once every one is written: a failed job writes or replaces none. A
// caller whose run divides several files (a batch list) takes the written
// areas instead and puts its whole run's files in place as one set.
#pragma once

#include "WvProc/WvProcessGUI.h"

#include "platform/atomicfile.h"

#include <memory>
#include <vector>

class WvDataParmDP;
class WvDataSet;

// Written areas' files, finished and flushed, not yet in place.
using WvStagedAreas = std::vector<std::unique_ptr<platform::StagedFile>>;

// What to cut. The area list stays the caller's and must not change until
// the job has ended.
struct WvDivideAreaRequest {
    int kind = 0;                  // 1 level-1B, 2 level-2 (as WvDataSetUtil::ReadDataSetType says)
    CString path;                  // the product file
    WvDataParmDP* areas = nullptr;
    std::vector<CString> outputs = {};  // one path per area, in the list's order
    std::vector<int> bands = {};        // image indices each file holds
    // When given, a job that wrote every area adds their files here rather
    // than put them in place; they stay the caller's to commit.
    WvStagedAreas* held = nullptr;
};

class WvProcGUIDivideArea : public WvProcessGUI {
    DECLARE_DYNAMIC(WvProcGUIDivideArea)
public:
    explicit WvProcGUIDivideArea(WvWorkStatOwner* owner);
    ~WvProcGUIDivideArea() override;

    void SetData(const WvDivideAreaRequest& request) { m_request = request; }

protected:
    // 1 when every area was written; 0 for another kind, an unreadable
    // input or any failed area.
    int Calculate() override;

private:
    int Divide(WvDataSet& source);
    // Writes one area's file into a staged copy, added to staged; the
    // reason, reported, when it failed; "" when it was written.
    CString DivideOne(WvDataSet& source, int area, const int* ids, const double* fills, WvStagedAreas& staged);

    WvDivideAreaRequest m_request;
};
