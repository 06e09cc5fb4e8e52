// Rotates a view's bitmaps in place (display bitmap, optional second one,
// overview), uncovered corners in each bitmap's own background colour, and
// tells the view's annotation and drawing-object helpers the angle.
//
// The helpers are any objects with SetRotate(float): the view passes its
// own, or null. The view leaves the bitmaps and helpers alone until
// WM_WORK_STAT 0.
#pragma once

#include "WvProc/WvProcessGUI.h"

#include <functional>
#include <type_traits>

class WvDCMain;
class WvDCThumbnail;
class WvMemDC;

class WvProcRotateImage : public WvProcessGUI {
    DECLARE_DYNAMIC(WvProcRotateImage)
public:
    explicit WvProcRotateImage(WvWorkStatOwner* owner);
    ~WvProcRotateImage() override;

    // The helpers are pointers to objects with SetRotate(float), or null.
    template <class AnnotationHelper, class DrawingObjectHelper>
    void SetData(float angle, WvDCMain* source, WvDCMain* target, WvDCThumbnail* overview,
                 AnnotationHelper annotations, DrawingObjectHelper drawingObjects)
    {
        SetBitmaps(angle, source, target, overview);
        m_annotations = Rotator(annotations);
        m_drawingObjects = Rotator(drawingObjects);
    }

protected:
    // Always 1.
    int Calculate() override;

private:
    using RotateCall = std::function<void(float)>;

    template <class Helper>
    static RotateCall Rotator(Helper helper)
    {
        if constexpr (std::is_null_pointer_v<Helper>)
            return {};
        else if (helper == nullptr)
            return {};
        else
            return [helper](float angle) { helper->SetRotate(angle); };
    }
    void SetBitmaps(float angle, WvDCMain* source, WvDCMain* target, WvDCThumbnail* overview);

    float m_fAngle = 0.0f;
    WvMemDC* m_bitmaps[3] = {nullptr, nullptr, nullptr};
    RotateCall m_annotations;
    RotateCall m_drawingObjects;
};
