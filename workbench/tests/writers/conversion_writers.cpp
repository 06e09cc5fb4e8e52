// The workbench's File-menu writers and its MI converter, each driven as a
// user drives it: the input and second opened into the tree, the command
// chosen, its dialog filled in and accepted.
#include "WorkbenchWriters.h"

#include "CChildFrame.h"
#include "CChildView.h"
#include "CMainFrame.h"
#include "TALVCommandIds.h"
#include "WvTreeControl.h"

#include "WvCommonCtrl/WvCommandTable.h"
#include "WvCommonCtrl/WvUIProgress.h"
#include "WvCommonObj/WvUIDataHeader.h"

#include "TalvTest/GuiTest.h"
#include "TalvTest/WriterDriverDialogs.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

namespace fs = std::filesystem;
using talvtest::DriverFault;
using talvtest::WriterPaths;

// The workbench with files open in its tree, in that order; null after a
// fault.
std::unique_ptr<CMainFrame> Workbench(const std::vector<std::string>& files)
{
    auto frame = std::make_unique<CMainFrame>();
    frame->InitFrame(false);
    frame->resize(1200, 900);
    frame->show();
    for (const std::string& file : files) {
        CStringArray paths;
        paths.Add(file.c_str());
        if (frame->AddDataFiles(paths, 0) != 1) {
            DriverFault("cannot open " + file);
            return nullptr;
        }
    }
    return frame;
}

// The frame's menu command id, with drive on the dialog it shows.
void Choose(CMainFrame& frame, UINT id, const std::function<void(QDialog*)>& drive)
{
    QAction* command = frame.Commands()->Action(CommandName(id));
    if (!command)
        return DriverFault("no command " + CommandName(id).toStdString());
    frame.Commands()->Refresh();
    talvtest::DriveModal([command] { command->trigger(); }, drive);
}

// A file dialog answered with path typed whole, from the nearest folder
// that is there.
void TypePath(QDialog* files, const std::string& path)
{
    fs::path folder = fs::path(path).parent_path();
    while (!folder.empty() && !fs::is_directory(folder))
        folder = folder.parent_path();
    guitest::TypeFileName(files, QString::fromStdString(folder.string()), QString::fromStdString(path));
}

bool WaitFor(const std::function<bool()>& done)
{
    return QTest::qWaitFor(done, 60000);
}

// A conversion dialog of the File menu over the bands of the input.
void Convert(UINT id, const std::vector<int>& bands, const WriterPaths& paths)
{
    const std::unique_ptr<CMainFrame> frame = Workbench({paths.input, paths.second});
    if (!frame)
        return;
    Choose(*frame, id, [&](QDialog* dialog) {
        dialog->findChild<QComboBox*>("IDC_COMBO_FILE")->setCurrentIndex(0);
        auto* list = dialog->findChild<QListWidget*>("IDC_LIST_BAND");
        list->clearSelection();
        for (int band : bands)
            list->item(band)->setSelected(true);
        dialog->findChild<QLineEdit*>("IDC_EDIT_OUTPUT")->setText(QString::fromStdString(paths.output));
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        // The conversion runs under its progress window.
        WaitFor([dialog] {
            for (const WvUIProgress* progress : dialog->findChildren<WvUIProgress*>())
                if (progress->isVisible())
                    return false;
            return true;
        });
        // Refused, declined or failed: the dialog waits for another path.
        if (dialog->isVisible())
            dialog->reject();
    });
}

// A click on the file's line in the tree.
void SelectFile(CMainFrame& frame, int index)
{
    WvTreeControl* tree = frame.GetTree();
    QTreeWidgetItem* node = tree->topLevelItem(index);
    tree->scrollToItem(node);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
    if (tree->CurrentNode() != node)
        DriverFault("the file was not selected");
}

// A name ending in ".tif" is typed without it: the dialog adds it.
void ConvertToGeoTiff(const WriterPaths& paths)
{
    const std::unique_ptr<CMainFrame> frame = Workbench({paths.input, paths.second});
    if (!frame)
        return;
    SelectFile(*frame, 0);
    std::string typed = paths.output;
    if (fs::path(typed).extension() == ".tif")
        typed.resize(typed.size() - 4);
    Choose(*frame, ID_CONVERT_GEOTIFF, [&](QDialog* files) { TypePath(files, typed); });
    if (!WaitFor([&] { return frame->GetRunningJobCount() == 0; }))
        DriverFault("the conversion never ended");
}

// The image window of the input's first band, its picture saved.
void SaveCurrentImage(const WriterPaths& paths)
{
    const std::unique_ptr<CMainFrame> frame = Workbench({paths.input, paths.second});
    if (!frame)
        return;
    WvObjectTreeItem* item = WvTreeControl::ItemOf(frame->GetTree()->topLevelItem(0)->child(0));
    frame->OnItemCommand(ID_OPEN_DATA_IMAGE, item);
    CChildFrame* window = frame->FindItemWindow(item);
    CChildView* view = window ? window->GetView() : nullptr;
    if (!view || !WaitFor([view] { return view->GetRenderer() != nullptr && !view->IsBusy(); }))
        return DriverFault("the image never came up");
    Choose(*frame, ID_SAVE_GOOD, [&](QDialog* files) { TypePath(files, paths.output); });
    if (!WaitFor([view] { return !view->IsBusy(); }))
        DriverFault("the save never ended");
}

// Save As of a result the workbench made from the input: its own file, in
// the workbench's temporary folder, open in the tree after the input and
// second.
void SaveAs(const WriterPaths& paths)
{
    const std::unique_ptr<CMainFrame> frame = Workbench({paths.input, paths.second});
    if (!frame)
        return;
    const std::string result = frame->GetTempFolder().str() + "/result.he5";
    fs::copy_file(paths.input, result);
    CStringArray made;
    made.Add(result.c_str());
    if (frame->AddDataFiles(made, 1) != 1)
        return DriverFault("the result was not opened");
    WvUIDataHeader* header = WvTreeControl::HeaderOf(frame->GetTree()->topLevelItem(2));
    talvtest::DriveModal([&] { frame->OnHeaderCommand(ID_SAVE_AS, header); },
          [&](QDialog* files) { TypePath(files, paths.output); });
    // A result left unsaved goes with the driver, unasked.
    frame->CloseFile(header);
    fs::remove(result);
}

// Option > MI converter over the MI file (the input) chosen in its file
// dialog, with second open in the tree; Generate waits for its job.
void ConvertMI(const WriterPaths& paths)
{
    const std::unique_ptr<CMainFrame> frame = Workbench({paths.second});
    if (!frame)
        return;
    Choose(*frame, ID_MI_CONVERTER, [&](QDialog* dialog) {
        talvtest::DriveModal([dialog] { dialog->findChild<QPushButton*>("idc_1164")->click(); },
              [&](QDialog* files) { TypePath(files, paths.input); });
        dialog->findChild<QLineEdit*>("idc_1166")->setText(QString::fromStdString(paths.output));
        dialog->findChild<QPushButton*>("idc_1173")->click();
        if (!WaitFor([dialog] { return dialog->isEnabled(); }))
            DriverFault("the conversion never ended");
        dialog->reject();
    });
}

}  // namespace

void AddConversionWriters(talvtest::WriterRuns& runs)
{
    runs["convert-ascii"] = [](const WriterPaths& p) { Convert(ID_CONVERT_ASCII, {0}, p); };
    runs["convert-binary"] = [](const WriterPaths& p) { Convert(ID_CONVERT_BINARY, {0}, p); };
    runs["convert-image"] = [](const WriterPaths& p) { Convert(ID_CONVERT_IMAGE, {0}, p); };
    runs["convert-image-per-band"] = [](const WriterPaths& p) { Convert(ID_CONVERT_IMAGE, {0, 1}, p); };
    runs["export-other-format"] = [](const WriterPaths& p) { Convert(ID_EXPORT_OTHER, {0}, p); };
    runs["convert-geotiff"] = ConvertToGeoTiff;
    runs["save-current-image"] = SaveCurrentImage;
    runs["save-as"] = SaveAs;
    runs["mi-converter"] = ConvertMI;
}
