// The zoom selector of the main window's status bar: 111 zooms from 5 % to
// 1600 %, each shown with the ground metres a screen pixel covers. The image
// views keep it in step with their zoom through WvZoomCombo::This.
#pragma once

#include "WvUtil/WvComboBoxEx.h"

#include "platform/wintypes.h"

// The zoom combo's request to its owner window (wParam the zoom in percent).
constexpr UINT WM_ZOOM_ACTIVE_VIEW = 1132;

class WvZoomCombo : public WvComboBoxEx {
    Q_OBJECT

public:
    // Fills the list for 500 m pixels and becomes WvZoomCombo::This.
    explicit WvZoomCombo(QWidget* owner, QWidget* parent = nullptr);
    ~WvZoomCombo() override;

    // The most recently constructed combo that still lives; null when none
    // does. Used on the GUI thread only.
    static WvZoomCombo* This;

    // Rebuilds the list for ground pixels of pixelSize metres; the same
    // size again keeps the list and its selection.
    void InitZoomCombo(float pixelSize);
    // Selects the entry of the whole percent; an unlisted zoom keeps the
    // selection. Ignored while the owner handles this combo's own request.
    void SetZoom(float percent);

signals:
    // WM_ZOOM_ACTIVE_VIEW: sent (handled before the emit returns) when the
    // user chooses a zoom while the owner is enabled.
    void ZoomActiveView(int percent);

private:
    void OnCbnSelchange();

    QWidget* m_pOwner;
    BOOL m_bBusy = FALSE;
    float m_fPixelSize = 0.0f;
};
