#include "WvUtil/WvPrintPages.h"

#include "platform/atomicfile.h"
#include "platform/outputpath.h"

#include <QBuffer>
#include <QPaintEngine>
#include <QPdfWriter>
#include <QPrinter>

#include <cstring>

std::string WvUtil_PrintPages(QPrinter& printer, const std::vector<std::string>& inputs,
                              const std::vector<std::string>& open,
                              const std::function<bool(QPagedPaintDevice& device)>& paint)
{
    // A preview dialog asks for its pictures through the printer too: they
    // go to its own engine, never to the file.
    const bool preview = printer.paintEngine() != nullptr && printer.paintEngine()->type() == QPaintEngine::Picture;
    const std::string pdfFile = printer.outputFormat() == QPrinter::PdfFormat && !preview
                                    ? printer.outputFileName().toStdString()
                                    : std::string();
    if (pdfFile.empty())
        return paint(printer) ? std::string() : "Unable to find printer.";
    const platform::OutputPathCheck check = platform::CheckOutputs({pdfFile, {}, inputs, open});
    if (check.Refused())
        return check.text;
    // Painted in memory first: the file takes only whole pages.
    QBuffer pages;
    pages.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pages);
        writer.setPageLayout(printer.pageLayout());
        writer.setResolution(printer.logicalDpiX());
        if (!paint(writer))
            return "The pages could not be drawn for " + pdfFile;
    }
    if (const int error = platform::WriteFileAtomically(pdfFile, {pages.data().constData(),
                                                                  static_cast<size_t>(pages.data().size())});
        error != 0)
        return "Cannot write " + pdfFile + ": " + platform::WriteFailureReason(pdfFile, error);
    return {};
}
