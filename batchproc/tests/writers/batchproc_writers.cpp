// The batch runner's writers for the writers' table, with the input loaded
// into the run log through File > Open: File > Save, and the log printed
// to a PDF file as its preview's print does.
#include "TalvTest/WriterDriver.h"
#include "TalvTest/WriterDriverDialogs.h"

#include "CMainFrame.h"
#include "WvBatchProcDoc.h"
#include "WvBatchProcView.h"

#include "WvCommonCtrl/WvCommandTable.h"

#include <QAction>
#include <QPrinter>
#include <QTemporaryDir>

namespace {

// Runs write on a window whose log is the input with a line of a run after
// it; its settings in a folder of their own.
void WithLoadedLog(const talvtest::WriterPaths& paths, const std::function<void(CMainFrame&)>& write)
{
    const QTemporaryDir settings;
    CMainFrame frame(settings.path().toUtf8().constData());
    frame.show();
    talvtest::DriveModal([&] { frame.Commands()->Action("ID_FILE_OPEN")->trigger(); },
                         [&](QDialog* chooser) { talvtest::ChooseFile(chooser, paths.input); });
    if (frame.Document()->Path().toStdString() != paths.input)
        return talvtest::DriverFault("the log did not load");
    frame.View()->AppendLog("Export Finish");
    write(frame);
}

void Save(const talvtest::WriterPaths& paths)
{
    WithLoadedLog(paths, [&](CMainFrame& frame) {
        talvtest::DriveModal([&] { frame.Commands()->Action("ID_FILE_SAVE")->trigger(); },
                             [&](QDialog* chooser) { talvtest::ChooseFile(chooser, paths.output); });
    });
}

// The printer as the preview's print dialog sets it up for a PDF file.
void PrintToFile(const talvtest::WriterPaths& paths)
{
    WithLoadedLog(paths, [&](CMainFrame& frame) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(paths.output));
        frame.PrintLog(printer);
    });
}

}  // namespace

int main(int argc, char** argv)
{
    return talvtest::WriterDriverMain(argc, argv, {{"save", Save}, {"print to a PDF file", PrintToFile}});
}
