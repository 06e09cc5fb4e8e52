// Printing prints what the view paints: the picture of the window, as
// large as the page allows.
#include "WvUIDividePartitionView.h"

#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

int WvUIDividePartitionView::Print(QPagedPaintDevice& device)
{
    if (!m_pImage)
        return 0;
    const QImage picture = Render();
    QPainter painter;
    if (picture.isNull() || !painter.begin(&device))
        return 0;
    const QRect page = painter.viewport();
    const QSize size = picture.size().scaled(page.size(), Qt::KeepAspectRatio);
    painter.drawImage(QRect(page.topLeft(), size), picture);
    return painter.end() ? 1 : 0;
}

QPrinter* WvUIDividePartitionView::Printer()
{
    if (!m_pPrinter)
        m_pPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return m_pPrinter.get();
}

void WvUIDividePartitionView::OnPrint()
{
    QPrintDialog dialog(Printer(), this);
    if (dialog.exec() == QDialog::Accepted)
        Print(*Printer());
}

void WvUIDividePartitionView::OnPrintPreview()
{
    QPrintPreviewDialog dialog(Printer(), this);
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* printer) { Print(*printer); });
    dialog.exec();
}

void WvUIDividePartitionView::OnPrintSetup()
{
    QPageSetupDialog dialog(Printer(), this);
    dialog.exec();
}
