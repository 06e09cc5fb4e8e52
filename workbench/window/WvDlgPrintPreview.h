// "Print Preview": one image window's picture with its overlays, the
// colour bar, a scale ruler and the chosen caption items composed on one
// page (WvDCPrint), shown scaled in the preview area, printed inside the
// page margins. "Printer Setting" picks the printer, "Page Setting" the
// margins and caption items (WvDlgPrintPageSetting).
#pragma once

#include "WvCommonCtrl/WvDataDialog.h"

#include "platform/afx.h"
#include "platform/geometry.h"

#include <QDialog>
#include <QPageLayout>

#include <array>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QPagedPaintDevice;
class QPainter;
class QListWidget;
class QPrinter;
class QSpinBox;
class WvDCMain;
class WvDCPrint;
class WvDataContour;
class WvGshhs;
class WvObjectTreeItem;
class WvUIAnnotationHelper;
class WvUIDrawingObjectHelper;
class WvUIPrinterOption;
class WvWCVCtrl;

class WvDlgPrintPreview : public QDialog {
public:
    // None is owned.
    WvDlgPrintPreview(WvDCMain* renderer, WvUIPrinterOption* options, WvGshhs* coast, WvWCVCtrl* vectors,
                      QWidget* parent = nullptr);
    ~WvDlgPrintPreview() override;

    void SetContourList(CTypedPtrList<CPtrList, WvDataContour*>* contours) { m_pContours = contours; }
    void SetAnnotationHelper(WvUIAnnotationHelper* helper) { m_pAnnotation = helper; }
    void SetItem(WvObjectTreeItem* item, WvUIDrawingObjectHelper* drawingObjects);
    // The files open in the program: a PDF never replaces one of them.
    void SetOpenFiles(std::vector<std::string> open) { m_open = std::move(open); }

    // Makes printer (a system printer's name, or empty with an output file
    // for a PDF) with the page layout the printer to use, then builds the
    // preview. The orientation of the layout sets the portrait flag.
    void SetPrinter(const QPageLayout& layout, const QString& printerName, const QString& outputFile);
    void BuildPreview();
    void ComputePreviewRects(int pageWidth, int pageHeight, double xScale, double yScale);
    // "Print(&P)": the dialog ends only once the page was printed; a
    // failure says why.
    void accept() override;

    bool HasPrinter() const { return m_printer != nullptr; }
    CRect GetPageRect() const { return m_rcPage; }
    CRect GetMarginRect() const { return m_rcMargin; }
    CSize GetPageSize() const { return CSize(m_nPageWidth, m_nPageHeight); }
    int IsPortrait() const { return m_nPortrait; }
    WvDCPrint* GetPage() const { return m_pPage.get(); }
    // The preview area, 400 x 580 pixels at (20, 20).
    static CRect PreviewArea() { return CRect(20, 20, 420, 600); }

private:
    class PreviewSurface;
    // The page and its margins over the preview area, dialog coordinates.
    void PaintPreview(QPainter& painter) const;
    void OnPrinterSetting();
    void OnPageSetting();
    // The printable area of the paper as its portrait form gives it, in
    // printer pixels; the orientation is applied by the caller.
    QRect PortraitClip() const;
    // The page on a printer or a PDF file; false when it could not be drawn.
    bool PrintPage(QPagedPaintDevice& device) const;

    WvDCMain* m_pRenderer;
    WvGshhs* m_pCoast;
    WvWCVCtrl* m_pVectors;
    WvObjectTreeItem* m_pItem = nullptr;
    std::unique_ptr<WvDCPrint> m_pPage;
    WvUIDrawingObjectHelper* m_pDrawingObjects = nullptr;
    CTypedPtrList<CPtrList, WvDataContour*>* m_pContours = nullptr;
    WvUIAnnotationHelper* m_pAnnotation = nullptr;
    WvUIPrinterOption* m_pOptions;
    std::unique_ptr<QPrinter> m_printer;
    std::vector<std::string> m_open;
    CRect m_rcMargin;
    CRect m_rcPage;
    double m_fXScale = 1.0;
    double m_fYScale = 1.0;
    int m_nPortrait = 1;
    int m_nPageWidth = 0;
    int m_nPageHeight = 0;
};

// The margins (millimetres: top, left, right, bottom) and which caption
// items are printed, in the options' order.
struct WvPrintPageData {
    std::array<int, 4> margins{};
    std::vector<bool> printed;
};

// "Print Page Setting": the margins and the caption items of the printed
// page, written to the printer options on OK.
class WvDlgPrintPageSetting : public WvDataDialog<WvPrintPageData> {
public:
    explicit WvDlgPrintPageSetting(WvUIPrinterOption* options, QWidget* parent = nullptr);
    ~WvDlgPrintPageSetting() override;
    // OK's body, which owners also call.
    void accept() override;

    void SetData(const WvPrintPageData& data) override;
    WvPrintPageData GetData() const override;
    // Any margins and items are taken (the boxes keep the margins in range).
    QString Validate(const WvPrintPageData&) const override { return {}; }

private:
    bool OnAccepted(const WvPrintPageData& data) override;

    WvUIPrinterOption* m_pOptions;
    // top, left, right, bottom
    QSpinBox* m_spin[4];
    QListWidget* m_list;
};
