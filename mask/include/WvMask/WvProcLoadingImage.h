// The worker that turns one image of an opened file into the two bitmaps an
// image window shows: the full-size picture, every value mapped through the
// item's own colour table, and a 200-pixel-wide overview of it.
//
//   job = new WvProcLoadingImage(owner); job->SetData({.item = item, .keepThumbnail = 1});
//   job->Start(); on WM_WORK_STAT 0: GetThumbnail(), GetData(), delete job.
// The bitmaps pass to whoever takes them; the job never deletes them.
#pragma once

#include "WvProc/WvProcessGUI.h"

#include "platform/geometry.h"

class WvDCMain;
class WvDCThumbnail;
class WvObjectTreeItem;

// What to draw. The item stays the caller's until the job has ended.
struct WvImageLoadRequest {
    WvObjectTreeItem* item = nullptr;
    int keepThumbnail = 0;  // 0: the overview is dropped at the end of the run
    // Nonzero: the picture is displayWidth x displayHeight samples of the
    // image instead of its size.
    int useDisplaySize = 0;
    int displayWidth = 0, displayHeight = 0;
};

class WvProcLoadingImage : public WvProcessGUI {
    DECLARE_DYNAMIC(WvProcLoadingImage)
public:
    explicit WvProcLoadingImage(WvWorkStatOwner* owner);
    ~WvProcLoadingImage() override;

    void SetData(const WvImageLoadRequest& request) { m_request = request; }

    WvDCMain* GetData();
    WvDCThumbnail* GetThumbnail();

    // How often a failed load is tried, and the wait after each failure.
    static constexpr int kLoadTries = 3;
    static constexpr int kRetryWaitMs = 1000;
    static constexpr int kThumbnailWidth = 200;

protected:
    // 1 when both bitmaps were filled.
    int Calculate() override;

private:
    // The w x h picture and its overview; 1 when both exist.
    int MakeBitmaps(CSize dim, int w, int h);
    static int ThumbnailHeight(int w, int h);
    // The item's values, tried kLoadTries times; null when none came.
    const float* LoadValues(const ForceStopProbe& stop);
    // The values mapped into the picture, then reduced into the overview;
    // 0 when stopped.
    int Draw(const float* values, CSize dim, int w, int h, const ForceStopProbe& stop);

    WvImageLoadRequest m_request;
    WvDCMain* m_pData = nullptr;
    WvDCThumbnail* m_pThumbnail = nullptr;
};
