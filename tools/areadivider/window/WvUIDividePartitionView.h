// The area divider's image view: one product file at a time, one of its
// images drawn by the image-loading worker, zoomed and scrolled, the divide
// areas drawn over it as rectangle annotations (the area pane's record and
// the annotation list stay in one order, index for index), area presets
// imported and exported, and the read-out of the pixel under the cursor.
#pragma once

#include "WvToolCommon/WvToolMainFrame.h"

#include "WvCommonCtrl/WvUIAnnotationHelper.h"
#include "WvCommonCtrl/WvUIDrawingObjectHelper.h"
#include "WvParm/WvDataParmAnnotation.h"
#include "WvProc/WvWorkStat.h"

#include "platform/afx.h"

#include <QAbstractScrollArea>
#include <QPointer>

#include <memory>

class CScrollHelper;
class QPagedPaintDevice;
class QPrinter;
class WvDataParmBatch;
class WvParmBatch;
class WvDCMain;
class WvDCThumbnail;
class WvObjectTreeItem;
class WvProcLoadingImage;
class WvUIDataHeader;
class WvUIProgress;
class WvUIViewArea;
class WvUIViewBand;
class WvUIViewFileInfo;
class WvUITALVOption;
class WvUINavigation;
struct WvDividerCommand;
struct WvNavigationRequest;

class WvUIDividePartitionView : public QAbstractScrollArea, public WvWorkStatOwner, public WvToolView {
    Q_OBJECT
public:
    enum MouseMode { ModeSelection = 0, ModeScroll = 1, ModeZoomRange = 3 };
    // Fill and line colour of the area rectangles.
    static constexpr COLORREF kAreaColour = RGB(100, 100, 0);
    static constexpr COLORREF kBackground = RGB(51, 51, 51);

    explicit WvUIDividePartitionView(QWidget* parent = nullptr);
    ~WvUIDividePartitionView() override;

    void SetAreaPane(WvUIViewArea* pane);
    void SetBandPane(WvUIViewBand* pane) { m_pBandPane = pane; }
    void SetFileInfoPane(WvUIViewFileInfo* pane) { m_pFilePane = pane; }
    // The frame's navigation panel (not owned).
    void SetNavigation(WvUINavigation* navigation);
    // WM_NAVIGATION: the panel's zoom or move.
    void OnNavigation(const WvNavigationRequest& request);

    // Opens a product file (an empty path asks for one); 0, with nothing
    // changed and no message, when it cannot be read.
    BOOL OpenFile(CString path);
    // Starts loading and drawing image index of the file.
    void LoadItem(int index);
    // zoom in percent.
    void SetZoom(float zoom, BOOL synchronise) override;
    QWidget* GetViewWidget() override { return this; }

    // ---- commands ----
    void OnOpen() { OpenFile(CString()); }
    void OnDrawArea();
    void OnImportArea();
    void OnExportArea();
    // Imports the preset at path in place of every area; 0 ("Import
    // Failed" shown) when it cannot be read.
    BOOL ImportArea(const CString& path);
    // Writes the areas as a preset; 0 ("Divide Are Export Failed") on failure.
    BOOL ExportArea(const CString& path);
    // The checks before a division: a ticked band, and every area inside
    // the image; 0 after the message of the first failure.
    BOOL CheckRunDivide();
    // The checks, then the run dialog over every area (savePath empty) or
    // over the one area of a batch entry writing savePath. 0 when a check
    // failed or the division did not write every file (its reason shown);
    // 1 otherwise, also when the dialog was cancelled.
    BOOL RunDivide(const CString& savePath);
    void OnRunDivide() { RunDivide(CString()); }

    // ---- command line and batch loop ----
    // Acts on the program's command line: opens the -autorun file (1 when
    // it was opened), or starts a batch run, which ends with BatchEnded.
    int ProcessCommandLine(const WvDividerCommand& command);
    // Stage 0 opens the current entry's file; stage 1, once its first image
    // has loaded, sets its area and bands and divides, then goes on with the
    // next entry. 0 when the batch ended failed.
    BOOL RunBatchStep(int stage);
    bool IsBatchMode() const { return m_bBatchMode; }
    void OnZoomIn();
    void OnZoomOut();
    void OnZoomFit();
    void OnZoom100();
    void SetMouseMode(int mode);
    void OnShowColorBar();
    // The colour-scale dialog over the image shown (options: the frame's
    // folders); on OK that image is drawn again with the chosen table.
    void OnColorScale(WvUITALVOption* options);
    // The window's picture on the page; 0 without an image.
    int Print(QPagedPaintDevice& device);
    void OnPrint();
    void OnPrintPreview();
    void OnPrintSetup();
    // WM_AREA_COMMAND from the area pane.
    void OnAreaCommand(UINT command, int row);

    // ---- enabled rules ----
    bool HasFile() const { return m_pFile != nullptr; }
    bool HasImage() const { return m_pImage != nullptr; }
    bool HasAreas() const;
    bool IsDrawing() const { return m_annotation.IsDraw(); }
    bool IsShowColorBar() const;
    bool IsLoading() const { return m_bLoading; }
    int GetMouseMode() const { return m_nMouseMode; }

    // ---- what is shown ----
    float GetZoom() const { return m_fZoom; }
    CPoint GetOrigin() const { return m_origin; }
    WvUIDataHeader* GetFile() const { return m_pFile.get(); }
    WvObjectTreeItem* GetCurrentItem() const { return m_pItem; }
    int GetCurrentIndex() const { return m_nItemIndex; }
    WvDataParmAnnotation* GetAnnotations() { return &m_annotations; }
    WvUIAnnotationHelper* GetAnnotationHelper() { return &m_annotation; }
    CScrollHelper* GetScrollHelper() const { return m_pScroll.get(); }
    const WvDCMain* GetImage() const { return m_pImage.get(); }
    // Client point to data pixel.
    CPoint ClientToData(CPoint point) const;
    // The read-out of the data pixel: "Invalid pos." outside the image.
    CString ReadOut(CPoint pixel) const;
    // The picture as painted, without the gesture overlay.
    QImage Render();

    LRESULT OnWorkStat(WPARAM wParam, LPARAM lParam) override;

signals:
    // WM_SET_STATUS_TEXT.
    void StatusText(int pane, const QString& text);
    // The document title: the image shown.
    void TitleChanged(const QString& title);
    // A load started or ended, an area changed: commands change state.
    void StateChanged();
    // The batch run is over: status 0 when every entry was divided, else
    // nonzero with the reason.
    void BatchEnded(int status, const QString& reason);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void SetImage(WvDCMain* image);
    // The one printer of the view's print commands, made when first used.
    QPrinter* Printer();
    void ZoomToRect(const CRect& band);
    void SetCursorForMode();
    // The navigation panel shows this view's overview and position.
    void SyncNavigation();
    void UpdateNavigationPosition();
    void Repaint();
    // The client position of the image's top-left pixel at the zoom and
    // scroll position in force, given to both editors.
    CPoint ComputeOrigin();
    // Draws the image, the areas and the drawing objects on a client-sized
    // surface and sets the origin.
    std::unique_ptr<WvDCMain> Draw();
    // Leaves batch mode and announces the outcome; returns 0 for a failure.
    BOOL EndBatch(int status, const CString& reason);
    // The current entry's area and bands into the panes.
    void ApplyBatchEntry(const WvParmBatch& entry);

    std::unique_ptr<WvUIDataHeader> m_pFile;
    WvUIViewArea* m_pAreaPane = nullptr;
    WvUIViewFileInfo* m_pFilePane = nullptr;
    WvUIViewBand* m_pBandPane = nullptr;
    std::unique_ptr<CScrollHelper> m_pScroll;
    std::unique_ptr<WvDCMain> m_pImage;
    float m_fZoom = 100.0f;
    CPoint m_origin{0, 0};
    int m_nImageWidth = 0;
    int m_nImageHeight = 0;
    WvDataParmAnnotation m_annotations{0};
    WvUIAnnotationHelper m_annotation;
    WvUIDrawingObjectHelper m_objects;
    WvObjectTreeItem* m_pItem = nullptr;
    int m_nItemIndex = -1;
    // At most the one loading job; it ends before the view goes.
    std::unique_ptr<WvProcLoadingImage> m_pLoading;
    std::unique_ptr<WvUIProgress> m_pProgress;
    bool m_bFocus = false;
    int m_nMouseMode = ModeSelection;
    bool m_bJustOpened = false;
    bool m_bLoading = false;
    bool m_bButtonDown = false;
    std::unique_ptr<WvDCThumbnail> m_pThumbnail;
    std::unique_ptr<QPrinter> m_pPrinter;
    QPointer<WvUINavigation> m_pNavigation;
    CPoint m_downPoint{0, 0};
    CPoint m_lastPoint{0, 0};
    CRect m_bandRect{0, 0, 0, 0};
    bool m_bBatchMode = false;
    std::unique_ptr<WvDataParmBatch> m_pBatch;
};
