// Rotates a view's bitmaps in place (display bitmap, optional second one,
// overview), uncovered corners in each bitmap's own background colour, and
// tells the view's annotation and drawing-object helpers the angle.
//
// The view leaves the bitmaps and helpers alone until WM_WORK_STAT 0.
#pragma once

#include "WvProc/WvProcessGUI.h"

#include <functional>
#include <utility>

class WvDCMain;
class WvDCThumbnail;

// What to turn, each part null or empty when there is none.
struct WvRotateRequest {
    float angle = 0.0f;                // degrees
    WvDCMain* source = nullptr;        // the display bitmap
    WvDCMain* target = nullptr;        // a second bitmap
    WvDCThumbnail* overview = nullptr;
    // Told the angle once the bitmaps have turned.
    std::function<void(float)> annotations = {}, drawingObjects = {};
};

class WvProcRotateImage : public WvProcessGUI {
    DECLARE_DYNAMIC(WvProcRotateImage)
public:
    explicit WvProcRotateImage(WvWorkStatOwner* owner);
    ~WvProcRotateImage() override;

    void SetData(WvRotateRequest request) { m_request = std::move(request); }

protected:
    // Always 1.
    int Calculate() override;

private:
    WvRotateRequest m_request;
};
