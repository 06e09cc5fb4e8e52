// Saves what an image window shows (its picture at the image's size with
// the overlays) to an image file in the background. The picture is
// composed on the GUI thread, where the window's objects live; encoding
// and writing run on the job's thread. The file is written whole or not at
// all; a failure is the job's error text.
#pragma once

#include "WvConvertImageText/WvScreenPicture.h"

#include "WvProc/WvProcessGUI.h"

#include <memory>

// What to save. Nothing is owned; quality applies to JPEG files only. The
// window's mask is already in its renderer.
struct WvSaveScreenRequest {
    WvObjectTreeItem* item = nullptr;
    CString path{};
    WvDCMain* renderer = nullptr;
    WvGshhs* coast = nullptr;
    WvWCVCtrl* vectors = nullptr;
    int quality = 0;  // a kQuality flag
};

class WvProcSaveScreen : public WvProcessGUI {
    DECLARE_DYNAMIC(WvProcSaveScreen)
public:
    // JPEG qualities, the save flags of the image codec.
    enum : int {
        kQualitySuperb = 128,
        kQualityDefault = 0,
        kQualityNormal = 512,
        kQualityAverage = 1024,
        kQualityBad = 2048,
    };

    explicit WvProcSaveScreen(WvWorkStatOwner* owner);
    ~WvProcSaveScreen() override;

    void SetData(const WvSaveScreenRequest& request);
    void SetAnnotationHelper(WvUIAnnotationHelper* helper) { m_overlays.annotations = helper; }
    void SetContour(CTypedPtrList<CPtrList, WvDataContour*>* contours, int gridX, int gridY, int lineSize);
    void SetDrawingObjectHelper(WvUIDrawingObjectHelper* helper) { m_overlays.drawingObjects = helper; }

    CString GetPath() const { return m_strPath; }
    // Why the last run failed; empty after a success.
    CString GetFailure() const { return m_strFailure; }

protected:
    int Calculate() override;

private:
    int Fail(const CString& reason);
    std::unique_ptr<WvDCMain> ComposeOnGuiThread();

    WvDCMain* m_pRenderer = nullptr;
    WvScreenOverlays m_overlays;
    CString m_strPath;
    int m_nQuality = kQualityDefault;
    CString m_strFailure;
};
