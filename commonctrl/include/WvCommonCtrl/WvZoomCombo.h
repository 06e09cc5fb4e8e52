// The zoom selector of the main window's status bar: 111 zooms from 5 % to
// 1600 %, each shown with the ground metres a screen pixel covers. It shows
// the zoom of the view it follows, the window's active one.
#pragma once

#include "WvUtil/WvComboBoxEx.h"

#include "platform/wintypes.h"

#include <QMetaObject>

class WvImageView;

// The zoom combo's request to its owner window (wParam the zoom in percent).
constexpr UINT WM_ZOOM_ACTIVE_VIEW = 1132;

class WvZoomCombo : public WvComboBoxEx {
    Q_OBJECT

public:
    // Fills the list for 500 m pixels.
    explicit WvZoomCombo(QWidget* owner, QWidget* parent = nullptr);

    // Shows view's zoom from now on, and no other view's (null: none).
    void Follow(WvImageView* view);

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
    QMetaObject::Connection m_follow;
    BOOL m_bBusy = FALSE;
    float m_fPixelSize = 0.0f;
};
