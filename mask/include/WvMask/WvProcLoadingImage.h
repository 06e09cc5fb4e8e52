// The worker that turns one image of an opened file into the two bitmaps an
// image window shows: the full-size picture, every value mapped through the
// item's own colour table, with the land and cloud of the mask blended over
// it when asked, and a 200-pixel-wide overview of the picture alone.
//
//   auto job = std::make_unique<WvProcLoadingImage>(&runner);
//   job->SetData({.item = item, .keepThumbnail = 1, .mask = mask});
//   runner.Start(std::move(job), [](WvProcLoadingImage& done, int) {
//       take done.GetThumbnail() and done.GetData();
//   });
// The bitmaps pass to whoever takes them; the job never deletes them.
#pragma once

#include "WvCommonObj/WvDataParmMaskConfig.h"
#include "WvProc/WvProcessGUI.h"

#include "platform/geometry.h"

#include <memory>

class WvDCMain;
class WvDCThumbnail;
class WvObjectTreeItem;

// How one mask class looks over the picture.
struct WvMaskLook {
    bool draw = false;
    COLORREF colour = 0;
    float transparency = 0.0f;  // 0 to 1
};

// The mask over the picture: the look of each class (by
// WvDataParmMaskConfig::MaskClass), and the mask, read by the job from the
// item's file and the auxiliary files unless one already made is given.
struct WvImageMaskRequest {
    WvMaskLook looks[WvDataParmMaskConfig::kClasses]{};
    CString auxFolder{}, auxFile{}, configFolder{};
    std::shared_ptr<unsigned char[]> made{};  // one byte a pixel of the image, rows top-down
};

// What to draw. The item stays the caller's until the job has ended.
struct WvImageLoadRequest {
    WvObjectTreeItem* item = nullptr;
    int keepThumbnail = 0;  // 0: the overview is dropped at the end of the run
    // Nonzero: the picture is displayWidth x displayHeight samples of the
    // image instead of its size.
    int useDisplaySize = 0;
    int displayWidth = 0, displayHeight = 0;
    WvImageMaskRequest mask{};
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
    // The drawn classes of the mask blended over the dim-sized picture.
    void BlendMask(CSize dim);

    WvImageLoadRequest m_request;
    WvDCMain* m_pData = nullptr;
    WvDCThumbnail* m_pThumbnail = nullptr;
};
