// The image view the tools share, on the kit's image view: one picture
// drawn on a window-sized surface at a zoom, scrolled by the bars, the
// wheel, the keys, the mouse and the navigation panel, and a zoom band
// dragged over it. A tool's view says what its picture is (Picture), draws
// it with what lies over it (Draw) and handles the mouse through the
// gesture helpers.
#pragma once

#include "WvToolCommon/WvToolMainFrame.h"

#include "WvCommonCtrl/WvImageView.h"
#include "WvCommonCtrl/WvUINavigation.h"

#include "platform/afx.h"

#include <memory>

class QPainter;
class WvDCMain;
class WvDCThumbnail;
class WvObjectHDFMeta;
class WvObjectTreeItem;

class WvToolImageView : public WvImageView, public WvToolView {
    Q_OBJECT
public:
    enum MouseMode { ModeSelection = 0, ModeScroll = 1, ModeReserved = 2, ModeZoomRange = 3 };
    static constexpr COLORREF kBackground = RGB(51, 51, 51);

    // zoom: the zoom in percent before the first picture.
    explicit WvToolImageView(float zoom, QWidget* parent = nullptr);
    ~WvToolImageView() override;

    QWidget* GetViewWidget() override { return this; }
    void SetZoom(float zoom, BOOL synchronise) override { WvImageView::SetZoom(zoom, synchronise); }
    // The mouse mode, a MouseMode.
    virtual void SetMouseMode(int mode) = 0;

    // WM_NAVIGATION: the panel's zoom or move.
    void OnNavigation(const WvNavigationRequest& request);

    int GetMouseMode() const { return m_nMouseMode; }
    // Client point to picture pixel, at the zoom and origin in force.
    CPoint ClientToPicture(CPoint point) const;
    // The picture as painted, without the gesture overlay.
    QImage Render();

signals:
    // WM_SET_STATUS_TEXT.
    void StatusText(int pane, const QString& text);
    // What the commands' states hang on changed.
    void StateChanged();

protected:
    // The picture whose place decides the origin; the zoom's (Picture) by
    // default. The fit takes the zoom picture's width only, also for a
    // tall picture.
    virtual WvDCMain* OriginPicture() const { return Picture(); }
    void PlacePicture() override { ComputeOrigin(); }
    // The navigation panel follows a zoom when asked.
    void OnZoomChanged(BOOL synchronise) override;
    // A window-sized surface with the picture and all that lies over it.
    virtual std::unique_ptr<WvDCMain> Draw() = 0;
    // Drawn straight on the window over the surface, under the zoom band.
    virtual void PaintOverlay(QPainter& painter);

    // The read-out of a picture pixel: its place, its latitude and
    // longitude by meta, and item's value with its unit; "Invalid pos."
    // outside the picture or without an item.
    CString PixelReadOut(const WvObjectTreeItem* item, const WvObjectHDFMeta* meta, CPoint pixel) const;
    // The product files chosen in the open dialog ("Open VEXA Image File",
    // filter: its file types); several when many. Empty when cancelled.
    QStringList AskProductFiles(const QString& filter, bool many);
    // The surface: the window grown to the zoom's grid.
    CRect SurfaceRect() const;
    // The picture in a 3-pixel white frame on dc, only its visible part;
    // returns where it stands.
    CPoint DrawFramedPicture(WvDCMain* dc, WvDCMain* picture, const CRect& surface);
    // The client position of the picture's top-left pixel at the zoom and
    // scroll position in force, given to the editors.
    CPoint ComputeOrigin();
    void ZoomToRect(const CRect& band);
    // The navigation panel shows this view's overview and position.
    void SyncNavigation();
    void SetCursorForMode();
    void Repaint();

    // The left button's gesture in the mouse mode: hand scrolling and the
    // zoom band. Begin on the press, Track on every move, End on the
    // release; then EndZoomBand zooms into the band when there is one:
    // true in the zoom-band mode.
    void BeginGesture(CPoint point);
    void TrackGesture(CPoint point);
    void EndGesture();
    bool EndZoomBand();

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

    int m_nMouseMode = ModeSelection;
    bool m_bButtonDown = false;
    bool m_bFocus = false;
    std::unique_ptr<WvDCThumbnail> m_pThumbnail;

private:
    CPoint m_downPoint{0, 0};
    CPoint m_lastPoint{0, 0};
    CRect m_bandRect{0, 0, 0, 0};
};
