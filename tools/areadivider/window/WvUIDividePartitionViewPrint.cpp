// Printing prints what the view paints: the picture of the window, as
// large as the page allows.
#include "WvUIDividePartitionView.h"

#include "WvCommonObj/WvUIDataHeader.h"
#include "WvUtil/WvPrintPages.h"
#include "WvUtil/WvUtil.h"

#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

// Scales the view's rendered picture to the page and returns 1 only when the painter has also
// ended without error, so PrintPages can tell a failed page from a printed one.
int WvUIDividePartitionView::Print(QPagedPaintDevice& device)
{
    if (!m_pImage)
        return 0;
    const QImage picture = Render();
    QPainter painter;
    if (picture.isNull() || !painter.begin(&device))
        return 0;
    const QRect page = painter.viewport();
    // The largest size of the same shape that fits: an 800 x 600 picture on a 2000 x 3000 page is
    // drawn 2000 x 1500, from the page's top left corner.
    const QSize size = picture.size().scaled(page.size(), Qt::KeepAspectRatio);
    painter.drawImage(QRect(page.topLeft(), size), picture);
    return painter.end() ? 1 : 0;
}

QPrinter* WvUIDividePartitionView::Printer()
{
    // Made at first use and kept, so that choices from the page setup also hold for the print and
    // preview dialogs.
    if (!m_pPrinter)
        m_pPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return m_pPrinter.get();
}

void WvUIDividePartitionView::OnPrint()
{
    QPrintDialog dialog(Printer(), this);
    if (dialog.exec() == QDialog::Accepted)
        PrintPages(*Printer());
}

void WvUIDividePartitionView::PrintPages(QPrinter& printer)
{
    // The product divided and the batch list are read by the program.
    std::vector<std::string> open;
    if (m_pFile)
        open.push_back(m_pFile->GetFullPath().str());
    if (!m_strBatchList.IsEmpty())
        open.push_back(m_strBatchList.str());
    // The page is drawn through Print; a non-empty result is the reason of the failure and is
    // shown.
    if (const std::string failure =
            WvUtil_PrintPages(printer, {}, open, [this](QPagedPaintDevice& device) { return Print(device) != 0; });
        !failure.empty())
        WvUtil::AfxMessageBox("%s", failure.c_str());
}

void WvUIDividePartitionView::OnPrintPreview()
{
    QPrintPreviewDialog dialog(Printer(), this);
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* printer) { PrintPages(*printer); });
    dialog.exec();
}

void WvUIDividePartitionView::OnPrintSetup()
{
    QPageSetupDialog dialog(Printer(), this);
    dialog.exec();
}
