// The printed page of a drawn layer: the picture scaled to the page and its
// colour bar under it.
#include "CNOVUChildView.h"

#include "NOVUDataTreeItem.h"

#include "WvCommonObj/CGradient.h"
#include "WvCommonObj/WvUICommonObjUtil.h"
#include "WvDC/WvDCMain.h"
#include "WvDC/WvDCPrint.h"
#include "WvDC/WvDCScale.h"
#include "WvUtil/WvPrintPages.h"
#include "WvUtil/WvUtil.h"

#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>

namespace {

// Size of the colour bar in pixels; Print also uses its height to reserve room on the page.
const CRect kColourBar(0, 0, 400, 40);

}  // namespace

int CNOVUChildView::Print(QPagedPaintDevice& device)
{
    if (!CanPrint() || m_pNode == nullptr)
        return 0;
    CGradient gradient;
    // The bar is built from the node's own colour table, the one handed to the drawing worker.
    WvUICommonObjUtil::CopyScaleColor(m_pNode->GetColorTable(), &gradient);
    WvDCScale bar(nullptr, &kColourBar, FALSE);
    bar.SetGradient(&gradient);
    bar.Draw();

    WvPainter painter(&device);
    if (!painter.IsDrawing())
        return 0;
    const CRect page = painter.GetClipBox();
    // The tighter side decides the scale: a page of 4800 x 6860 and a picture of 800 x 600 allow 6
    // across and 11.3 down after 60 is taken off for the bar and gap, so 6 is used.
    const CRect picture = m_pDrawing->GetRect();
    // Whole pixels of the picture, leaving room for the bar.
    const double scale = std::min(static_cast<double>(page.Width()) / picture.Width(),
                                  static_cast<double>(page.Height() - kColourBar.Height() - 20) / picture.Height());
    WvDCPrint dc(&painter, &page);
    dc.SetData(m_pDrawing.get(), nullptr, &bar, nullptr, 0, nullptr);
    // A page no higher than 60 would give a zero or negative scale; the floor keeps it positive.
    dc.DoPrint(std::max(scale, 0.01));
    return 1;
}

void CNOVUChildView::OnPrint()
{
    if (!CanPrint())
        return;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted)
        PrintPages(printer);
}

void CNOVUChildView::PrintPages(QPrinter& printer)
{
    const std::vector<std::string> open = m_openFiles ? m_openFiles() : std::vector<std::string>();
    // An empty string means success; any other text is shown to the user.
    if (const std::string failure =
            WvUtil_PrintPages(printer, {}, open, [this](QPagedPaintDevice& device) { return Print(device) != 0; });
        !failure.empty())
        WvUtil::AfxMessageBox("%s", failure.c_str());
}
