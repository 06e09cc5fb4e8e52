// The navigation panel of an image window: the whole image in small with a
// red frame over the part the window shows, zoom buttons, a zoom slider with
// its percentage field and "Sync". The panel never changes the window
// itself: it asks through the Navigation signal and leaves the zooming,
// moving and rotating to the receiver.
//
//   auto* bar = new WvViewBar(frame);
//   bar->Create(CSize(355, 310), frame, new WvUINavigation, "Navigation", 1, id);
//   auto* panel = bar->GetView<WvUINavigation>();
//   connect(panel, &WvUINavigation::Navigation, view, [view](QWidget* to, WvNavigationRequest r) {...});
//   panel->SetData(overview, view);     // again whenever the picture changes
//   panel->SetZoomCustom(zoom); panel->SetPosition(x, y);   // mirror the view
#pragma once

#include "platform/geometry.h"
#include "platform/wintypes.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class WvDCThumbnail;

// The window message the request stands for, kept for the hosts' tables.
constexpr UINT WM_NAVIGATION = 1137;

// What the panel asks of its receiver. A Move carries the view frame's
// offset from the overview picture's top-left corner in panel pixels; the
// receiver scales it by GetOriginalSize() over GetSize().
struct WvNavigationRequest {
    enum Kind { Zoom = 0, Move = 1, RotateFit = 2, Rotate = 3 };
    Kind kind = Zoom;
    // Zoom: percent x 100, truncated; Rotate: whole degrees; else 0.
    LONG value = 0;
    CPoint offset;
};

class WvUINavigation : public QWidget {
    Q_OBJECT

public:
    explicit WvUINavigation(QWidget* parent = nullptr);
    ~WvUINavigation() override;

    // Neither is owned; the host clears them before they go.
    void SetData(WvDCThumbnail* overview, QWidget* view);
    // Mirrors the window's zoom in the slider and the field; asks nothing.
    void SetZoomCustom(float percent);
    void SetZoom(float percent);
    void SetRotate(float degrees);
    // The image pixel at the window's top-left corner.
    void SetPosition(int x, int y);
    // Emits Navigation to the main window when "Sync" is ticked, else to
    // the image window (nothing without one). Always 0.
    LONG SendMessage_Navigation(UINT wParam, LONG lParam);

    QWidget* GetView() const { return m_pView; }
    CSize GetOriginalSize() const { return m_originalSize; }
    // The overview picture on screen.
    CSize GetSize() const { return m_placement.Size(); }
    CPoint GetPosition() const { return m_position; }
    // The view frame's offset from the overview picture, panel pixels.
    CPoint GetClientStartPos() const;
    float GetZoom() const { return m_fZoom; }
    CRect GetViewFrame() const { return m_viewFrame; }
    CRect GetPlacement() const { return m_placement; }
    void ShowSyncCtrl(BOOL show);
    void OnBnClickedBtnRotfit();

    int SetViewWndSize();
    void SetControlLayout(int width, int height);
    void SetMovePosition();
    void InitControls();
    void HandleMouse(UINT flags, CPoint point);

signals:
    // Handled before the emit returns (hosts connect directly on the GUI
    // thread): the receiver has zoomed or moved when SetZoom returns.
    void Navigation(QWidget* receiver, WvNavigationRequest request);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool ReadZoomField();
    void ShowFields();
    void OnSliderMoved(int position);
    void OnZoomEntered();
    void OnAngleEntered();
    CRect DrawnFrame() const;
    QWidget* MainWindow() const;

    float m_fZoom = 100.0f;
    QSlider* m_slider = nullptr;
    QLineEdit* m_zoomEdit = nullptr;
    QLineEdit* m_angleEdit = nullptr;
    QLabel* m_angleLabel = nullptr;
    QLabel* m_percentLabel = nullptr;
    QCheckBox* m_sync = nullptr;
    QPushButton* m_buttons[4] = {};
    int m_nButtonWidth = 0;  // of the zoom buttons: their widest caption's need, 75 at least

    WvDCThumbnail* m_pOverview = nullptr;
    QWidget* m_pView = nullptr;
    float m_fScale = 0.0f;
    CRect m_overviewArea;
    CRect m_imageArea;
    CRect m_placement{10, 10, 0, 0};
    CRect m_viewFrame;
    // The frame's size as the view's window gives it; the frame shown is
    // the whole picture when that is larger.
    CSize m_frameSize;
    const float m_fMaxZoom = 1600.0f;
    const float m_fMinZoom = 5.0f;
    BOOL m_bDragging = FALSE;
    BOOL m_bClickMove = FALSE;
    BOOL m_bFirstFrame = FALSE;
    BOOL m_bInitialised = FALSE;
    CPoint m_lastPoint;
    CPoint m_position;
    CSize m_originalSize;
    CPoint m_margin;
    CPoint m_frameCentre;
    float m_fAngle = 0.0f;
};
