// The viewer's writers for the writers' table, with the input and second
// files open in its tree and the input's first band shown: the layer
// table's Export... and the picture printed to a PDF file.
#include "TalvTest/WriterDriver.h"
#include "TalvTest/WriterDriverDialogs.h"

#include "CChildFrame.h"
#include "CMainFrame.h"
#include "CNOVUChildView.h"
#include "NOVUTreeControl.h"

#include <QPrinter>
#include <QTest>
#include <QTreeWidgetItemIterator>

namespace {

// The view of the input's first band, in a frame holding both files.
CNOVUChildView* ShowFirstBand(CMainFrame& frame, const talvtest::WriterPaths& paths)
{
    frame.show();
    if (!frame.OpenFile(paths.input.c_str()) || !frame.OpenFile(paths.second.c_str())) {
        talvtest::DriverFault("the files did not open");
        return nullptr;
    }
    for (QTreeWidgetItemIterator it(frame.GetTree()); *it; ++it)
        if ((*it)->text(0).startsWith("Band 1 ")) {
            NOVUDataTreeItem* item = NOVUTreeControl::TreeItemOf(*it);
            frame.OnItemCommand(ID_NOVU_VIEW, item);
            if (auto* child = dynamic_cast<CChildFrame*>(item->GetWindow()))
                return child->GetView();
            break;
        }
    talvtest::DriverFault("no window of the first band");
    return nullptr;
}

void Export(const talvtest::WriterPaths& paths)
{
    CMainFrame frame;
    if (CNOVUChildView* view = ShowFirstBand(frame, paths))
        talvtest::DriveModal([&] { view->OnExport(); },
                             [&](QDialog* chooser) { talvtest::ChooseFile(chooser, paths.output); });
}

// Drawn, then printed to a PDF file as the print dialog sets the printer up
// (Qt's dialog asks before replacing a file).
void PrintToFile(const talvtest::WriterPaths& paths)
{
    CMainFrame frame;
    CNOVUChildView* view = ShowFirstBand(frame, paths);
    if (!view)
        return;
    view->OnDraw();
    if (!QTest::qWaitFor([&] { return view->CanPrint() && !view->IsDrawing(); }, 60000))
        return talvtest::DriverFault("the band was never drawn");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(paths.output));
    view->PrintPages(printer);
}

}  // namespace

int main(int argc, char** argv)
{
    return talvtest::WriterDriverMain(argc, argv, {{"export", Export}, {"print to a PDF file", PrintToFile}});
}
