// The worker that turns one image of an opened file into the two bitmaps an
// image window shows: the full-size picture, every value mapped through the
// item's own colour table, and a 200-pixel-wide overview of it.
//
//   job = new WvProcLoadingImage(owner); job->SetData(item, 1, 0, 0, 0);
//   job->Start(); on WM_WORK_STAT 0: GetThumbnail(), GetData(), delete job.
// The bitmaps pass to whoever takes them; the job never deletes them.
#pragma once

#include "WvProc/WvProcessGUI.h"

#include "platform/geometry.h"

class WvDCMain;
class WvDCThumbnail;
class WvObjectTreeItem;

class WvProcLoadingImage : public WvProcessGUI {
    DECLARE_DYNAMIC(WvProcLoadingImage)
public:
    explicit WvProcLoadingImage(WvWorkStatOwner* owner);
    ~WvProcLoadingImage() override;

    // keepThumbnail 0: the overview is dropped at the end of the run.
    // useDisplaySize: the picture is width x height samples of the image
    // instead of the image size.
    void SetData(WvObjectTreeItem* item, int keepThumbnail, int useDisplaySize, int width, int height);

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

    WvObjectTreeItem* m_pItem = nullptr;
    WvDCMain* m_pData = nullptr;
    WvDCThumbnail* m_pThumbnail = nullptr;
    int m_nKeepThumbnail = 0;
    int m_nUseDisplaySize = 0;
    int m_nDisplayWidth = 0;
    int m_nDisplayHeight = 0;
};
