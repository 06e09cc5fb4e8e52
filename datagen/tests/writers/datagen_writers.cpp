// The product file editor's writers for the writers' table, with the input
// and second files open in its tree: the item exports (text, binary) of
// the input's first field, File > New importing the input's point part,
// the scatter diagram of two of the input's bands saved, and the editor's
// own Save of a field changed in a file the user keeps.
#include "TalvTest/WriterDriver.h"
#include "TalvTest/WriterDriverDialogs.h"

#include "CMainFrame.h"
#include "WvDlgScatter.h"
#include "WvMainTreeCtrl.h"

#include "WvCommonCtrl/WvCommandTable.h"

#include <QAbstractButton>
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

// The editor's own Save: the first field of the file at output, opened
// with second, set whole to one value (Sets fill value...) and saved into
// that file.
void Save(const talvtest::WriterPaths& paths)
{
    const auto frame = Editor({paths.output, paths.second, paths.output});
    if (!frame)
        return;
    WvMainTreeCtrl* tree = frame->Tree();
    const std::string name = std::filesystem::path(paths.output).filename().string();
    tree->SetCurrentItem(tree->FindGridItem(name.c_str(), 0));
    frame->Commands()->Refresh();
    talvtest::DriveModal([&] { frame->Commands()->Action("ID_SET_FILLVALUE")->trigger(); },
                         [](QDialog* dialog) {
                             dialog->findChild<QLineEdit*>("IDC_EDIT_FILLVALUE")->setText("7");
                             dialog->findChild<QAbstractButton*>("IDOK")->click();
                         });
    frame->Commands()->Refresh();
    QAction* save = frame->Commands()->Action("ID_FILE_SAVE_DATA");
    if (!save || !save->isEnabled())
        return talvtest::DriverFault("no field window to save");
    save->trigger();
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
                                       {"save", Save},
                                       {"scatter diagram", Scatter}});
}
