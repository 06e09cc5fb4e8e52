/*
 * Previews a picture on a printer page and prints it. BuildPreview composes the picture with its
 * overlays, compass, scale and ruler into m_pPage, and both PaintPreview and PrintPage draw the
 * surface image of that one page, so the page must be built before it can be printed. SetItem,
 * SetPrinter and an accepted page setting rebuild it. The margins and the items to print live in
 * the shared options object, which the page setting dialog at the end edits.
 */
#include "WvDlgPrintPreview.h"

#include "TALVTrace.h"

#include "WvCommonCtrl/WvDialogKit.h"
#include "WvCommonCtrl/WvUIDrawingObjectHelper.h"
#include "WvCommonCtrl/WvUIUtil.h"
#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvObjectTreeItem.h"
#include "WvCommonObj/WvUIPrinterOption.h"
#include "WvConvertImageText/WvScreenPicture.h"
#include "WvDC/WvDCCompass.h"
#include "WvDC/WvDCMain.h"
#include "WvDC/WvDCPrint.h"
#include "WvDC/WvDCScale.h"
#include "WvDC/WvDCScaleRuler.h"
#include "WvParm/WvDataParmContour.h"
#include "WvUtil/WvPrintPages.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QListWidget>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr COLORREF kRulerRed = RGB(255, 0, 0);
constexpr int kPreviewWidth = 400;
constexpr int kPreviewHeight = 580;

}  // namespace

// Paints over the "Prieview" group, which would otherwise cover the page.
class WvDlgPrintPreview::PreviewSurface : public QWidget {
public:
    explicit PreviewSurface(WvDlgPrintPreview* dialog) : QWidget(dialog), m_dialog(dialog)
    {
        // The surface lies over the group only to be seen; mouse events pass through to the
        // widgets below.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Starting at 0, 0 makes the painter's coordinates those of the dialog, and the size
        // reaches the group's right and bottom edges (10 + 420 and 2 + 608).
        setGeometry(0, 0, 430, 610);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        m_dialog->PaintPreview(painter);
    }

private:
    WvDlgPrintPreview* m_dialog;
};

WvDlgPrintPreview::WvDlgPrintPreview(WvDCMain* renderer, WvUIPrinterOption* options, WvGshhs* coast,
                                     WvWCVCtrl* vectors, QWidget* parent)
    : QDialog(parent), m_pRenderer(renderer), m_pCoast(coast), m_pVectors(vectors), m_pOptions(options)
{
    setWindowTitle("Print Preview");
    setObjectName("IDD_1002");
    setFixedSize(560, 620);
    auto* group = new QGroupBox("Prieview", this);
    group->setGeometry(10, 2, 420, 608);
    (new PreviewSurface(this))->raise();
    // connect copies each function object, so the buttons keep working after this local array is
    // gone.
    const struct {
        const char* id;
        const char* text;
        std::function<void()> run;
    } buttons[] = {{"idc_1085", "Printer Setting", [this] { OnPrinterSetting(); }},
                   {"idc_1086", "Page Setting", [this] { OnPageSetting(); }},
                   {"IDOK", "Print(&P)", [this] { accept(); }},
                   {"IDCANCEL", "Cancel(&C)", [this] { reject(); }}};
    int y = 20;
    for (const auto& b : buttons) {
        auto* button = wvkit::Named(new QPushButton(b.text, this), b.id);
        button->setGeometry(440, y, 110, 28);
        connect(button, &QPushButton::clicked, this, b.run);
        y += 36;
    }
    // The default printer, when the system has one.
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    // Without a default printer m_printer stays empty: BuildPreview then does nothing and accept
    // reports the lack, until SetPrinter supplies one.
    if (!info.isNull()) {
        m_printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        m_nPortrait = m_printer->pageLayout().orientation() == QPageLayout::Portrait;
    }
}

WvDlgPrintPreview::~WvDlgPrintPreview() = default;

void WvDlgPrintPreview::SetItem(WvObjectTreeItem* item, WvUIDrawingObjectHelper* drawingObjects)
{
    m_pItem = item;
    m_pDrawingObjects = drawingObjects;
    BuildPreview();
}

void WvDlgPrintPreview::SetPrinter(const QPageLayout& layout, const QString& printerName, const QString& outputFile)
{
    // Starts from a fresh printer so that no output file or format of the previous one is carried
    // over.
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (!printerName.isEmpty())
        m_printer->setPrinterName(printerName);
    // A file name switches to PDF output; an empty one leaves the output to the named or default
    // printer.
    if (!outputFile.isEmpty()) {
        m_printer->setOutputFormat(QPrinter::PdfFormat);
        m_printer->setOutputFileName(outputFile);
    }
    // Applied after the printer and format are chosen, so that it is set on the output really
    // used. The preview is then rebuilt for the new page size.
    m_printer->setPageLayout(layout);
    m_nPortrait = layout.orientation() == QPageLayout::Portrait;
    BuildPreview();
}

// The printable area in printer pixels as if the page stood upright, whatever its orientation.
// BuildPreview swaps the sides itself for landscape, so a rectangle already turned would be
// swapped twice. Needs m_printer.
QRect WvDlgPrintPreview::PortraitClip() const
{
    QPageLayout portrait = m_printer->pageLayout();
    portrait.setOrientation(QPageLayout::Portrait);
    return portrait.paintRectPixels(m_printer->resolution());
}

void WvDlgPrintPreview::BuildPreview()
{
    if (!m_printer || m_pRenderer == nullptr)
        return;
    // Printer pixels per screen pixel: 600 dpi on a 96 dpi screen gives 6.25.
    m_fXScale = static_cast<double>(m_printer->resolution()) / logicalDpiX();
    m_fYScale = static_cast<double>(m_printer->resolution()) / logicalDpiY();
    const QRect clip = PortraitClip();
    const QImage& shown = m_pRenderer->GetSelectedImage();
    double k = 1.0;
    if (m_nPortrait) {
        // The page is laid out in screen pixels and k fits the picture to its width. A printable
        // width of 4800 at scale 6.25 gives 768, and a picture 1024 wide then gets k = 0.75. The
        // max guards against dividing by the width of an empty image.
        m_nPageWidth = static_cast<int>(clip.width() / m_fXScale);
        m_nPageHeight = static_cast<int>(clip.height() / m_fYScale);
        k = static_cast<double>(m_nPageWidth) / std::max(shown.width(), 1);
    } else {
        // For landscape the upright rectangle's width becomes the page height, and k fits the
        // picture to the height instead.
        m_nPageHeight = static_cast<int>(clip.width() / m_fXScale);
        m_nPageWidth = static_cast<int>(clip.height() / m_fYScale);
        k = static_cast<double>(m_nPageHeight) / std::max(shown.height(), 1);
    }
    WvDCCompass* compass = m_pDrawingObjects != nullptr ? m_pDrawingObjects->GetCompassDC() : nullptr;
    // Without a compass the rectangle is empty, so the ruler below gets the full width less 10.
    const CRect compassRect = compass != nullptr ? compass->GetRect() : CRect();
    float px = 0.0f, py = 0.0f;
    if (m_pItem != nullptr)
        m_pItem->GetMeta()->GetScalePerPixel(px, py);
    // May come back null; SetData below is then given a ruler width of 0.
    std::unique_ptr<WvDCScaleRuler> ruler(WvUIUtil::DrawScaleRuler(
        nullptr, static_cast<float>(k), m_nPageWidth - compassRect.Width() - 10, compassRect.Height(), px, py, 13,
        kRulerRed, kRulerRed));
    const CRect page(0, 0, m_nPageWidth, m_nPageHeight);
    m_pPage = std::make_unique<WvDCPrint>(nullptr, &page);
    m_pPage->SetBackgroundColor(RGB(255, 255, 255), 1);

    WvScreenOverlays overlays;
    overlays.item = m_pItem;
    overlays.coast = m_pCoast;
    overlays.vectors = m_pVectors;
    overlays.contours = m_pContours;
    if (m_pItem != nullptr) {
        const WvDataParmContour* settings = m_pItem->GetContourInfo();
        overlays.contourGridX = settings->GetGridSize().cx;
        overlays.contourGridY = settings->GetGridSize().cy;
        overlays.contourLineSize = settings->GetLineSize();
    }
    overlays.annotations = m_pAnnotation;
    // The composed picture and the ruler live only until this method returns, so DoPrint has to
    // run here. Later painting takes just the finished surface image from m_pPage.
    std::unique_ptr<WvDCMain> image = ComposeScreenPicture(m_pRenderer, overlays);
    m_pPage->SetData(image.get(), compass, m_pDrawingObjects != nullptr ? m_pDrawingObjects->GetScaleDC() : nullptr,
                     ruler.get(), ruler ? ruler->GetRect().Width() : 0, m_pOptions);
    m_pPage->DoPrint(k);
    // Takes the page size and scales worked out above, so it must follow them and come before the
    // repaint.
    ComputePreviewRects(m_nPageWidth, m_nPageHeight, m_fXScale, m_fYScale);
    update();
}

void WvDlgPrintPreview::ComputePreviewRects(int pw, int ph, double xs, double ys)
{
    // An empty page would divide by zero below; the previous rectangles are kept.
    if (pw <= 0 || ph <= 0)
        return;
    // The smaller factor lets the whole page fit the preview box without distortion. A page of 800
    // by 1000 gives 0.5 for the width and 0.58 for the height, so it is shown as 400 by 500.
    const double m = std::min(static_cast<double>(kPreviewHeight) / ph, static_cast<double>(kPreviewWidth) / pw);
    const int w = static_cast<int>(pw * m), h = static_cast<int>(ph * m);
    m_rcPage = CRect(0, 0, w, h);
    // Without options the margins are 0 and the margin rectangle equals the page.
    const int L = m_pOptions ? m_pOptions->GetMarginLeft() : 0, R = m_pOptions ? m_pOptions->GetMarginRight() : 0;
    const int T = m_pOptions ? m_pOptions->GetMarginTop() : 0, B = m_pOptions ? m_pOptions->GetMarginBottom() : 0;
    auto scaled = [m](int mm, double scale) {
        return static_cast<int>(static_cast<float>(mm * 10 / scale) * m);
    };
    m_rcMargin = CRect(scaled(L, xs), scaled(T, ys), w - scaled(R, xs), h - scaled(B, ys));
}

void WvDlgPrintPreview::PaintPreview(QPainter& painter) const
{
    const CRect area = PreviewArea();
    // Centres the page in the preview box: one of 400 by 500 starts 40 pixels below the area's
    // top.
    const QRect page(area.left + (kPreviewWidth - m_rcPage.Width()) / 2,
                     area.top + (kPreviewHeight - m_rcPage.Height()) / 2, m_rcPage.Width(), m_rcPage.Height());
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::white);
    // Qt draws a one-pixel outline beyond the rectangle's right and bottom edges, hence the
    // smaller rectangle.
    painter.drawRect(page.adjusted(0, 0, -1, -1));
    // Until a page has been built only the white sheet is drawn.
    if (!m_pPage)
        return;
    const QPoint p = page.topLeft() + QPoint(m_rcMargin.left, m_rcMargin.top);
    const int mw = m_rcMargin.Width(), mh = m_rcMargin.Height();
    // The surface image is stretched into the margin box, one pixel in from each side to leave
    // room for the two frames.
    painter.drawImage(QRect(p.x() + 1, p.y() + 1, mw - 2, mh - 2), m_pPage->GetSurfaceImage());
    painter.setBrush(Qt::NoBrush);
    // The fifth point repeats the first, because drawPolyline does not close the figure.
    const QPoint inner[] = {{p.x() + 1, p.y() + 1}, {p.x() + mw - 1, p.y() + 1}, {p.x() + mw - 1, p.y() + mh - 1},
                            {p.x() + 1, p.y() + mh - 1}, {p.x() + 1, p.y() + 1}};
    painter.drawPolyline(inner, 5);
    painter.setPen(QPen(Qt::black, 0, Qt::DotLine));
    const QPoint outer[] = {{p.x(), p.y()}, {p.x() + mw, p.y()}, {p.x() + mw, p.y() + mh}, {p.x(), p.y() + mh},
                            {p.x(), p.y()}};
    painter.drawPolyline(outer, 5);
}

void WvDlgPrintPreview::OnPrinterSetting()
{
    // The print dialog changes this temporary printer, so cancelling leaves m_printer untouched.
    // Name and layout are carried over one by one because a QPrinter can't be copied.
    QPrinter chosen(QPrinter::HighResolution);
    if (m_printer) {
        chosen.setPrinterName(m_printer->printerName());
        chosen.setPageLayout(m_printer->pageLayout());
    }
    QPrintDialog dialog(&chosen, this);
    // Clears the optional features, such as page ranges, which a single page has no use for.
    dialog.setOptions({});
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The file name is passed on only for PDF output, since SetPrinter takes any name as a request
    // for PDF.
    SetPrinter(chosen.pageLayout(), chosen.printerName(),
               chosen.outputFormat() == QPrinter::PdfFormat ? chosen.outputFileName() : QString());
}

void WvDlgPrintPreview::OnPageSetting()
{
    WvDlgPrintPageSetting dialog(m_pOptions, this);
    // The accepted dialog has already written to the shared options, so rebuilding is enough to
    // show the change.
    if (dialog.exec() == QDialog::Accepted)
        BuildPreview();
}

void WvDlgPrintPreview::accept()
{
    // m_pPage is missing until BuildPreview has run with both a printer and a renderer.
    if (!m_printer || !m_pPage) {
        TraceLogAndShow("%s", "Can not find printer. Please check installed/default printers.");
        return;
    }
    m_printer->setDocName("TALV");
    const std::string failure =
        WvUtil_PrintPages(*m_printer, {}, m_open, [this](QPagedPaintDevice& device) { return PrintPage(device); });
    // An empty text means success. On failure the dialog stays open so that the user can pick
    // another printer and try again.
    if (!failure.empty()) {
        TraceLogAndShow("Printing error occured. %s", failure.c_str());
        return;
    }
    QDialog::accept();
}

// Draws the built surface image on one page of the device, within the margins of the options.
// False when painting can't begin or end properly, which is handed back to WvUtil_PrintPages.
bool WvDlgPrintPreview::PrintPage(QPagedPaintDevice& device) const
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const int dpx = device.logicalDpiX(), dpy = device.logicalDpiY();
    QPageLayout portrait = device.pageLayout();
    portrait.setOrientation(QPageLayout::Portrait);
    const QRect clip = portrait.paintRectPixels(dpx);
    const QRect full = portrait.fullRectPixels(dpx);
    const bool upright = m_nPortrait != 0;
    // As in BuildPreview, the measures are taken upright and swapped for landscape, offsets and
    // paper size included.
    const int aw = upright ? clip.width() : clip.height(), ah = upright ? clip.height() : clip.width();
    const int physicalW = upright ? full.width() : full.height(), physicalH = upright ? full.height() : full.width();
    const int offsetX = upright ? clip.left() : clip.top(), offsetY = upright ? clip.top() : clip.left();
    // What is left of the paper beyond the printable area: a width of 4960 with 4760 printable
    // from 100 on leaves 100 at the right.
    const int unprintableRight = physicalW - aw - offsetX;
    const int unprintableBottom = physicalH - ah - offsetY;
    // Millimetres to device pixels, cut to a whole number: 20 mm at 600 dpi gives 472.
    auto pixels = [](int mm, int dpi) { return static_cast<int>(mm * dpi / 25.4); };
    // Margins count from the paper's edge while drawing starts at the printable area, so the strip
    // the printer can't reach is taken off: 472 - 100 = 372. A margin narrower than that strip
    // becomes 0 instead of moving the picture off the area.
    const int left = std::max(0, pixels(m_pOptions->GetMarginLeft(), dpx) - offsetX);
    const int top = std::max(0, pixels(m_pOptions->GetMarginTop(), dpy) - offsetY);
    const int right = std::max(0, pixels(m_pOptions->GetMarginRight(), dpx) - unprintableRight);
    const int bottom = std::max(0, pixels(m_pOptions->GetMarginBottom(), dpy) - unprintableBottom);
    // With 4760 printable pixels and 372 on either side the picture gets a width of 4016. The
    // image is stretched to this rectangle, whatever its own proportions.
    const QRect target(left, top, aw - left - right, ah - top - bottom);
    painter.drawImage(target, m_pPage->GetSurfaceImage());
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(target.adjusted(0, 0, -1, -1));
    // Ending can fail as well, so its result decides and not just the drawing calls.
    return painter.end();
}

// ---- page setting ----

WvDlgPrintPageSetting::WvDlgPrintPageSetting(WvUIPrinterOption* options, QWidget* parent)
    : WvDataDialog(parent), m_pOptions(options)
{
    setWindowTitle("Print Page Setting");
    setObjectName("IDD_139");
    auto* layout = new QVBoxLayout(this);
    auto* margins = new QGroupBox("Margin(mm)");
    auto* form = new QFormLayout(margins);
    // Top, left, right, bottom is the index order of the margins in SetData, GetData and
    // OnAccepted too; changing it here alone would mix them up.
    const char* ids[4] = {"idc_1107", "idc_1105", "idc_1111", "idc_1109"};
    const char* labels[4] = {"Top", "Left", "Right", "Bottom"};
    for (int k = 0; k < 4; ++k) {
        m_spin[k] = wvkit::Named(new QSpinBox, ids[k]);
        // In millimetres; setValue clamps a stored margin outside 0 to 100, and OK then writes the
        // clamped value back.
        m_spin[k]->setRange(0, 100);
        form->addRow(labels[k], m_spin[k]);
    }
    layout->addWidget(margins);
    auto* items = new QGroupBox("Display Item");
    auto* itemsLayout = new QVBoxLayout(items);
    m_list = wvkit::Named(new QListWidget, "idc_1113");
    itemsLayout->addWidget(m_list);
    layout->addWidget(items);
    // OK is accept(), which its owners also call.
    wvkit::AddDialogFoot(this, layout, QDialogButtonBox::Ok | QDialogButtonBox::Cancel, [] { return true; });
    // Selecting a row toggles its tick.
    connect(m_list, &QListWidget::itemClicked, this, [](QListWidgetItem* row) {
        row->setCheckState(row->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
    // Without options the margins stay 0 and the item list is empty.
    if (m_pOptions == nullptr)
        return;
    WvPrintPageData data;
    data.margins = {m_pOptions->GetMarginTop(), m_pOptions->GetMarginLeft(), m_pOptions->GetMarginRight(),
                    m_pOptions->GetMarginBottom()};
    // Rows are added in the options' item order, so a row number is also the item's index in
    // OnAccepted. They must exist before SetData, which ticks only rows already there.
    for (int k = 0; k < m_pOptions->GetPrintItemCount(); ++k) {
        auto* row = new QListWidgetItem(QString::fromStdString(m_pOptions->GetPrintItemName(k).GetString()), m_list);
        // Not user checkable on purpose: Qt would toggle a click on the box itself, and the
        // itemClicked handler above would toggle it straight back.
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        data.printed.push_back(m_pOptions->IsPrint(k) != 0);
    }
    SetData(data);
}

WvDlgPrintPageSetting::~WvDlgPrintPageSetting() = default;

void WvDlgPrintPageSetting::SetData(const WvPrintPageData& data)
{
    for (size_t k = 0; k < data.margins.size(); ++k)
        m_spin[k]->setValue(data.margins[k]);
    // Stops at the shorter of list and data. Setting a check state is also what gives a row its
    // tick box.
    for (int row = 0; row < m_list->count() && row < static_cast<int>(data.printed.size()); ++row)
        m_list->item(row)->setCheckState(data.printed[static_cast<size_t>(row)] ? Qt::Checked : Qt::Unchecked);
}

WvPrintPageData WvDlgPrintPageSetting::GetData() const
{
    WvPrintPageData data;
    for (size_t k = 0; k < data.margins.size(); ++k)
        data.margins[k] = m_spin[k]->value();
    // Adds one entry for each row, unticked ones included, so that positions still match the
    // items.
    for (int row = 0; row < m_list->count(); ++row)
        data.printed.push_back(m_list->item(row)->checkState() == Qt::Checked);
    return data;
}

void WvDlgPrintPageSetting::accept()
{
    // The dialog closes only once Commit has succeeded and the options hold the new values;
    // otherwise it stays open with the entries.
    if (Commit())
        QDialog::accept();
}

bool WvDlgPrintPageSetting::OnAccepted(const WvPrintPageData& data)
{
    if (m_pOptions != nullptr) {
        m_pOptions->SetMarginTop(data.margins[0]);
        m_pOptions->SetMarginLeft(data.margins[1]);
        m_pOptions->SetMarginRight(data.margins[2]);
        m_pOptions->SetMarginBottom(data.margins[3]);
        // Bounded by both counts, so a list that differs in length from the options writes only
        // the items they share.
        for (int k = 0; k < static_cast<int>(data.printed.size()) && k < m_pOptions->GetPrintItemCount(); ++k)
            m_pOptions->SetPrint(k, data.printed[static_cast<size_t>(k)]);
    }
    // True even without options, so that OK is not refused when there is nothing to store.
    return true;
}
