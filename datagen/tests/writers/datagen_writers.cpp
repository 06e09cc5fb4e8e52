// The product file editor's writers for the writers' table, with the input
// and second files open in its tree: the item exports (text, binary) of
// the input's first field, File > New importing the input's point part,
// and the scatter diagram of two of the input's bands saved.
#include "TalvTest/WriterDriver.h"
#include "TalvTest/WriterDriverDialogs.h"

#include "CMainFrame.h"
#include "WvDlgScatter.h"
#include "WvMainTreeCtrl.h"

#include "WvCommonCtrl/WvCommandTable.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>

namespace {

// The editor with both files open, or null (a driver fault told).
std::unique_ptr<CMainFrame> Editor(const talvtest::WriterPaths& paths)
{
    auto frame = std::make_unique<CMainFrame>();
    frame->show();
    if (!frame->OpenDataFile(paths.input.c_str()) || !frame->OpenDataFile(paths.second.c_str())) {
        talvtest::DriverFault("the files did not open");
        return nullptr;
    }
    return frame;
}

void Choose(CMainFrame& frame, const char* command, const std::string& output)
{
    frame.Commands()->Refresh();
    talvtest::DriveModal([&] { frame.Commands()->Action(command)->trigger(); },
                         [&](QDialog* chooser) { talvtest::ChooseFile(chooser, output); });
}

// The first field of the input chosen in the tree, then exported.
talvtest::WriterRun Export(const char* command)
{
    return [command](const talvtest::WriterPaths& paths) {
        const auto frame = Editor(paths);
        if (!frame)
            return;
        WvMainTreeCtrl* tree = frame->Tree();
        const std::string name = std::filesystem::path(paths.input).filename().string();
        tree->SetCurrentItem(tree->FindGridItem(name.c_str(), 0));
        Choose(*frame, command, paths.output);
    };
}

void New(const talvtest::WriterPaths& paths)
{
    const auto frame = Editor(paths);
    if (!frame)
        return;
    talvtest::DriveModal([&] { frame->Commands()->Action("ID_FILE_NEW")->trigger(); },
                         [&](QDialog* dialog) {
                             dialog->findChild<QLineEdit*>("idc_1000")->setText("6");
                             dialog->findChild<QLineEdit*>("idc_1001")->setText("4");
                             dialog->findChild<QCheckBox*>("idc_1033")->setChecked(true);
                             dialog->findChild<QLineEdit*>("idc_1034")->setText(QString::fromStdString(paths.input));
                             dialog->findChild<QLineEdit*>("idc_1002")->setText(QString::fromStdString(paths.output));
                             dialog->findChild<QPushButton*>("IDOK")->click();
                         });
}

// Two bands of the input plotted against each other, then saved.
void Scatter(const talvtest::WriterPaths& paths)
{
    const auto frame = Editor(paths);
    if (!frame)
        return;
    frame->Commands()->Action("ID_TOOL_SCATTER")->trigger();
    WvDlgScatter* scatter = frame->Scatter();
    scatter->SetFile(0, QString::fromStdString(paths.input));
    scatter->SetFile(1, QString::fromStdString(paths.input));
    scatter->findChild<QPushButton*>("idc_1012")->click();
    if (!scatter->Plot()->Image())
        return talvtest::DriverFault("nothing was plotted");
    talvtest::DriveModal([&] { scatter->findChild<QPushButton*>("idc_1022")->click(); },
                         [&](QDialog* chooser) { talvtest::ChooseFile(chooser, paths.output); });
}

}  // namespace

int main(int argc, char** argv)
{
    return talvtest::WriterDriverMain(argc, argv,
                                      {{"export text", Export("ID_EXPORT_TEXT")},
                                       {"export binary", Export("ID_EXPORT_BINARY")},
                                       {"new", New},
                                       {"scatter diagram", Scatter}});
}
