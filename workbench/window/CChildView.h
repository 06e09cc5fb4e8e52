// The window of one image of an opened product file: the display bitmap
// that the loading job built, composed with its overlays on every paint
// into one window-sized surface, zoomed and scrolled, with the mouse modes
// (pick, drag, annotate, zoom band) and the cursor text.
//
// Coordinates: screen = trunc(image x zoom / 100) + origin, the origin
// recomputed at every paint; see ScreenToData and DataToScreen.
//
// Jobs (loading, rotation, contours, saving) run on their own threads
// through the view's job runner. The loader fills a bitmap of its own; the rotation turns
// copies of the bitmaps and the view swaps them in when it ends, so the
// objects the view paints are never touched by another thread.
#pragma once

#include "WvCommonCtrl/WvImageView.h"
#include "WvCommonObj/WvWCVCtrl.h"
#include "WvCommonCtrl/WvJobRunner.h"

#include "platform/cstring.h"
#include "platform/geometry.h"

#include <functional>
#include <memory>
#include <vector>

class CChildViewHost;
class QRubberBand;
class WvDCMain;
class WvDCThumbnail;
class WvDataParmColorTable;
class WvGshhs;
class WvObjectTreeItem;
class WvProcessGUI;
class WvUIAnnotationHelper;
class WvUIDataHeaderManager;
class WvUIDrawingObjectHelper;
class WvUIProgress;

// Where one paint puts the image: the client rectangle (its right and
// bottom pushed to the next multiple of the integer zoom at 100 % and
// more), the origin of the image's corner, the part of the bitmap that is
// stretched and where to, and the white frame around the whole image.
struct ViewLayout {
    CRect client;
    CPoint origin;
    CPoint destination;
    CSize destinationSize;
    CPoint source;
    CSize sourceSize;
    CRect frame;

    static ViewLayout Compute(float zoom, CSize client, CSize bitmap, int margin, CSize scroll);
};

class QMenu;
class WvDataContour;
class WvParmAnnotation;
class WvUINavigation;
class WvUIPrinterOption;
class WvUITALVOption;
struct WvImageMaskRequest;
struct WvNavigationRequest;

class CChildView;

// One command of an image window: what it does and, when set, when it is
// enabled and whether it shows a check mark. The main frame's menus and
// toolbars and the window's context menu run these on the active view.
struct ViewCommand {
    UINT id;
    std::function<void(CChildView*)> run;
    std::function<bool(const CChildView*)> enabled = {};
    std::function<bool(const CChildView*)> checked = {};
};

class CChildView : public WvImageView {
    Q_OBJECT
public:
    // Mouse modes.
    enum : int { kModeSelection = 0, kModeMove = 1, kModeDrawing = 2, kModeZoomRange = 3 };
    // Background of the window around the image.
    static constexpr COLORREF kBackground = RGB(0x33, 0x33, 0x33);
    // Room of the paint surface beyond the window: the client of one
    // paint grows by up to twice the integer zoom less one.
    static constexpr int kSurfaceSlack = 32;
    // Screen pixels between the colour bar and the image below it.
    static constexpr int kColorBarGap = 2;

    // host (not owned, may be null) outlives the view.
    explicit CChildView(CChildViewHost* host = nullptr, QWidget* parent = nullptr);
    ~CChildView() override;

    // Binds the view once and starts loading the image. The navigation
    // panel (not owned, may be null) follows and drives the view.
    void SetItem(WvObjectTreeItem* item, WvUINavigation* navigation, WvGshhs* coast);
    // A request of the navigation panel (zoom, move, rotate), directly or
    // through the main frame when "Sync" is ticked.
    void OnNavigation(const WvNavigationRequest& request);
    // Where the mask overlay finds the auxiliary and configuration files.
    void SetOption(const WvUITALVOption* option) { m_pOption = option; }
    WvObjectTreeItem* GetItem() const { return m_pItem; }
    // Runs the loading job again (colour and mask changes); the zoom stays.
    void StartLoadingImage();
    // Turns the image to an absolute angle in degrees on a worker; the
    // frame is disabled until the turned bitmaps are swapped in.
    void RotateImage(float angle);

    CPoint GetSelectedPoint() const { return m_ptSelected; }
    void SetSelectedPoint(int x, int y);
    void ActivateView();
    void SetMouseMode(int mode);
    int GetMouseMode() const { return m_nMouseMode; }

    // ---- commands (the zoom steps and the fit are the image view's) ----
    // The released zoom band (client coordinates, normalised).
    void ZoomToRect(CRect band);

    // ---- image-window commands (CChildViewCommands.cpp) ----
    static const std::vector<ViewCommand>& Commands();
    static const ViewCommand* FindCommand(UINT id);
    // WM_ITEM_COMMAND: a command for item from the tree; other ids are ignored.
    void OnItemCommand(UINT id, WvObjectTreeItem* item);
    // Starts drawing an annotation of the type (ANNO_*).
    void AddAnnotation(int type);
    // The property dialog of an annotation; index < 0 a new one, added to
    // the item's list on OK only.
    void EditAnnotation(WvParmAnnotation* annotation, int index);
    void OnAnnotationAdded(WvParmAnnotation* annotation);
    void OnAnnotationManager();
    void OnAnnotationProperty();
    void OnAnnotationRemove();
    void OnAnnotationRemoveAll();
    // The context menu at a client point; the menu stays the view's.
    void ShowContextMenu(CPoint at);
    QMenu* GetContextMenu() const { return m_pContextMenu; }
    void SaveScreen(int quality);
    void OnPrintPreview();
    void OnMask();
    void OnColorScale();
    void OnColorScale3Band();
    void OnContour();
    void OnWCVViewer();
    void OnGraticuleSetting();
    void OnHistogram(WvObjectTreeItem* item);
    void OnProperty(WvObjectTreeItem* item);
    // Turns the image by the compass angle less 90 degrees.
    void OnFitCenterLongitude();

    using ContourList = CTypedPtrList<CPtrList, WvDataContour*>;
    ContourList* GetContourList() const { return m_pContours.get(); }
    bool IsShowContour() const { return m_bShowContour; }
    void SetShowContour(bool on) { m_bShowContour = on; }
    WvWCVCtrl* GetWCV() { return &m_wcv; }
    const WvWCVCtrl* GetWCV() const { return &m_wcv; }
    WvUIPrinterOption* GetPrinterOption() const { return m_pPrinterOption.get(); }
    WvUIDrawingObjectHelper* GetDrawingObjectHelper() const { return m_pDrawingObjects.get(); }
    WvGshhs* GetCoast() const { return m_pCoast; }

    // ---- coordinates ----
    CPoint ScreenToData(CPoint p) const;
    CPoint DataToScreen(CPoint p) const;
    CPoint DataToScroll(CPoint p) const;
    // The cursor text for an image point; empty without item or bitmap.
    CString PositionText(CPoint p) const;

    // ---- state ----
    WvDCMain* GetRenderer() const { return m_pRenderer.get(); }
    WvDCThumbnail* GetThumbnail() const { return m_pThumbnail.get(); }
    bool IsBusy() const { return m_pRunner->IsRunning(); }
    bool IsRotating() const;
    int GetImageWidth() const { return m_nImageWidth; }
    int GetImageHeight() const { return m_nImageHeight; }
    WvUIAnnotationHelper* GetAnnotationHelper() const { return m_pAnnotation.get(); }
    WvUIProgress* GetProgress() const { return m_pRunner->GetProgress(); }
    QRubberBand* GetZoomBand() const { return m_pZoomBand; }
    CRect GetZoomRect() const { return m_rcZoom; }

signals:
    // WM_VIEW_POINT_CHANGED: the user picked a pixel.
    void PointChanged(CChildView* view);
    // WM_SET_STATUS_TEXT.
    void StatusText(int pane, const QString& text);
    // A job started or ended; the main window is disabled while an image loads.
    void BusyChanged(bool loading);
    // The mouse mode changed, also by the mouse itself (a drawn annotation
    // ends in selection): the toolbar's check marks follow.
    void MouseModeChanged();

protected:
    WvDCMain* Picture() const override { return m_pRenderer.get(); }
    // Nothing before the first image nor while it turns.
    bool HasPicture() const override;
    // The image's size with the bitmap's margins.
    CSize PictureExtent() const override;
    // The larger side of the image, without margins.
    int FitExtent() const override;
    // The coordinate maps follow at once, before the paint.
    void PlacePicture() override;
    // The navigation panel when asked.
    void OnZoomChanged(BOOL synchronise) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // False, the job gone and the dialog closed, when it cannot start.
    bool AddJob(std::unique_ptr<WvProcessGUI> job, WvJobRunner::Reaction onEnd);
    void TakeRenderer(WvDCMain* bitmap);
    void RefreshAfterRotate();
    // The mask part of a load: the looks of the item's mask settings, where
    // the mask is read, and a mask the mask dialog made, used once.
    WvImageMaskRequest MaskRequest();
    // The panel shows this view's overview and where the window is.
    void BindNavigation();
    // The layout of the image at the zoom and scroll in force; the
    // coordinate maps follow it at once, before the paint.
    ViewLayout PlaceImage();
    // The colour bar as wide as the image shows at most, above the image
    // unless the user moved it; built again when its width changes.
    void FitColorBar();
    void ComposeOverlays(WvDCMain& dc);
    void ShowPositionInfo(CPoint p);
    // The point-information pane's "Draw point" box, asked of the host.
    bool DrawsPoint() const;
    // The host's colour tables; null without a host.
    WvDataParmColorTable* ColorTables() const;
    void OnLeftPress(CPoint at);
    void OnRelease(CPoint at);
    void OnRightPress(CPoint at);
    void ClearContours();
    void OnContourFinished();
    WvUIDataHeaderManager* Headers() const;

    CChildViewHost* m_pHost;
    int m_nActive = 0;
    std::unique_ptr<WvDCMain> m_pRenderer;
    WvObjectTreeItem* m_pItem = nullptr;
    int m_nImageWidth = 0;
    int m_nImageHeight = 0;
    CPoint m_ptSelected{0, 0};
    CPoint m_ptPress;
    CPoint m_ptLastMouse;
    CRect m_rcZoom;
    std::unique_ptr<WvJobRunner> m_pRunner;
    std::unique_ptr<WvUIAnnotationHelper> m_pAnnotation;
    std::unique_ptr<WvUIDrawingObjectHelper> m_pDrawingObjects;
    CSize m_colorBarSize{600, 30};   // as the colour-scale dialog set it
    CPoint m_colorBarPlace{0, 0};     // where FitColorBar put it last
    float m_fCompassAngle = 0.0f;
    std::unique_ptr<WvDCThumbnail> m_pThumbnail;
    WvGshhs* m_pCoast = nullptr;
    // The shorelines in image pixels, for the polygon count they were made of.
    std::vector<std::vector<CPoint>> m_shorelines;
    int m_nShorelineCount = -1;
    std::vector<CPoint> m_shoreScratch;
    const WvUITALVOption* m_pOption = nullptr;
    bool m_bZoomFitPending = false;
    bool m_bTracking = false;
    int m_nMouseMode = kModeSelection;
    WvWCVCtrl m_wcv;
    QRubberBand* m_pZoomBand = nullptr;
    // The copies a rotation job turns, swapped in when it ends.
    std::unique_ptr<WvDCMain> m_pRotatedRenderer;
    std::unique_ptr<WvDCThumbnail> m_pRotatedThumbnail;
    float m_fRotateAngle = 0.0f;
    // Levels of the last contour run (owned, with their lines) and the
    // values the running job reads.
    std::unique_ptr<ContourList> m_pContours;
    std::unique_ptr<float[]> m_pContourBuffer;
    bool m_bShowContour = false;
    std::unique_ptr<WvUIPrinterOption> m_pPrinterOption;
    // The mask a mask dialog made, used by the next load's overlay.
    std::unique_ptr<unsigned char[]> m_pMaskBuffer;
    QMenu* m_pContextMenu = nullptr;
    // The surface each paint composes the window on.
    std::unique_ptr<WvDCMain> m_pSurface;
};
