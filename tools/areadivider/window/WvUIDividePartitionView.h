// The area divider's image view: one product file at a time, one of its
// images drawn by the image-loading worker, zoomed and scrolled, the divide
// areas drawn over it as rectangle annotations (the area pane's record and
// the annotation list stay in one order, index for index), area presets
// imported and exported, and the read-out of the pixel under the cursor.
#pragma once

#include "WvToolCommon/WvToolImageLoad.h"
#include "WvToolCommon/WvToolImageView.h"

#include "WvCommonCtrl/WvUIAnnotationHelper.h"
#include "WvCommonCtrl/WvUIDrawingObjectHelper.h"
#include "WvParm/WvDataParmAnnotation.h"

#include "WvMask/WvProcGUIDivideArea.h"

#include "platform/afx.h"
#include "platform/runinputs.h"

#include <memory>

class QPagedPaintDevice;
class QPrinter;
class WvDataParmBatch;
class WvParmBatch;
class WvDCMain;
class WvObjectTreeItem;
class WvUIDataHeader;
class WvUIViewArea;
class WvUIViewBand;
class WvUIViewFileInfo;
class WvUITALVOption;
struct WvDividerCommand;

class WvUIDividePartitionView : public WvToolImageView {
    Q_OBJECT
public:
    // Fill and line colour of the area rectangles.
    static constexpr COLORREF kAreaColour = RGB(100, 100, 0);

    explicit WvUIDividePartitionView(QWidget* parent = nullptr);
    ~WvUIDividePartitionView() override;

    void SetAreaPane(WvUIViewArea* pane);
    void SetBandPane(WvUIViewBand* pane) { m_pBandPane = pane; }
    void SetFileInfoPane(WvUIViewFileInfo* pane) { m_pFilePane = pane; }

    // Opens a product file (an empty path asks for one); 0, with nothing
    // changed and no message, when it cannot be read.
    BOOL OpenFile(CString path);
    // Starts loading and drawing image index of the file.
    void LoadItem(int index);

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
    void SetMouseMode(int mode) override;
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
    bool IsLoading() const { return m_pLoad->IsLoading(); }

    // ---- what is shown ----
    WvUIDataHeader* GetFile() const { return m_pFile.get(); }
    WvObjectTreeItem* GetCurrentItem() const { return m_pItem; }
    int GetCurrentIndex() const { return m_nItemIndex; }
    WvDataParmAnnotation* GetAnnotations() { return &m_annotations; }
    WvUIAnnotationHelper* GetAnnotationHelper() { return &m_annotation; }
    const WvDCMain* GetImage() const { return m_pImage.get(); }
    // Client point to data pixel.
    CPoint ClientToData(CPoint point) const { return ClientToPicture(point); }
    // The read-out of the data pixel: "Invalid pos." outside the image.
    CString ReadOut(CPoint pixel) const;


signals:
    // The document title: the image shown.
    void TitleChanged(const QString& title);
    // The batch run is over: status 0 when every entry was divided, else
    // nonzero with the reason.
    void BatchEnded(int status, const QString& reason);

protected:
    WvDCMain* Picture() const override { return m_pImage.get(); }
    // Draws the image, the areas and the drawing objects.
    std::unique_ptr<WvDCMain> Draw() override;
    void PaintOverlay(QPainter& painter) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void SetImage(WvDCMain* image);
    // The one printer of the view's print commands, made when first used.
    QPrinter* Printer();
    // The picture onto the printer, or whole into the PDF file it prints
    // to; a failure is shown with its reason.
    void PrintPages(QPrinter& printer);
    // Leaves batch mode and announces the outcome; returns 0 for a failure.
    BOOL EndBatch(int status, const CString& reason);
    // A list's written areas put in place as one set; false with the
    // reason in m_strDivideFailure.
    bool PutAreasInPlace();
    // The current entry's area and bands into the panes.
    void ApplyBatchEntry(const WvParmBatch& entry);

    std::unique_ptr<WvUIDataHeader> m_pFile;
    WvUIViewArea* m_pAreaPane = nullptr;
    WvUIViewFileInfo* m_pFilePane = nullptr;
    WvUIViewBand* m_pBandPane = nullptr;
    std::unique_ptr<WvDCMain> m_pImage;
    int m_nImageWidth = 0;
    int m_nImageHeight = 0;
    WvDataParmAnnotation m_annotations{0};
    WvUIAnnotationHelper m_annotation;
    WvUIDrawingObjectHelper m_objects;
    WvObjectTreeItem* m_pItem = nullptr;
    int m_nItemIndex = -1;
    // At most the one loading job; it ends before the view goes.
    std::unique_ptr<WvToolImageLoad> m_pLoad;
    bool m_bJustOpened = false;
    std::unique_ptr<QPrinter> m_pPrinter;
    bool m_bBatchMode = false;
    std::unique_ptr<WvDataParmBatch> m_pBatch;
    // The files the batch's entries divide, each taken when its entry
    // opens it, until the batch ends.
    platform::RunInputs m_batchInputs;
    CString m_strBatchList;  // the list a batch run reads its entries from
    // A list's written areas, entry after entry, put in place together when
    // the last entry has been divided; removed when the batch fails.
    WvStagedAreas m_batchAreas;
    CString m_strDivideFailure;  // why the last division wrote not every file
};
