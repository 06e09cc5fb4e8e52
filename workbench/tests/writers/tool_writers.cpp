// The workbench's tool writers, each driven through its window in the
// workbench with input and second open: band math and its expression
// export, the colour-scale and annotation exports of the input's image
// window, the spectral profile's graph and table.
#include "WorkbenchWriters.h"

#include "CChildFrame.h"
#include "CChildView.h"
#include "CMainFrame.h"
#include "WvDlgBrowsingImage.h"
#include "WvDlgComposite3Band.h"
#include "TALVCommandIds.h"
#include "WvTreeControl.h"

#include "WvBandmath/WvDlgEditExpression.h"
#include "WvCommonCtrl/WvComboBoxDataset.h"
#include "WvCommonCtrl/WvCommandTable.h"
#include "WvCommonCtrl/WvUIAnnotationHelper.h"
#include "WvDataSet/WvDataSetL1B.h"
#include "WvParm/WvDataParmAnnotation.h"
#include "WvSpectralProfile/WvUIDlgSpectralProfile.h"

#include "TalvTest/GuiTest.h"
#include "TalvTest/WriterDriverDialogs.h"
#include "platform/messagebox.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <memory>

namespace {

// The workbench with input and second open, as a user leaves it.
class Workbench {
public:
    explicit Workbench(const talvtest::WriterPaths& paths) : m_paths(paths)
    {
        m_frame.InitFrame(false);
        m_frame.resize(1200, 900);
        m_frame.show();
        CStringArray files;
        files.Add(paths.input.c_str());
        files.Add(paths.second.c_str());
        m_opened = m_frame.AddDataFiles(files, 0) == 2;
        if (!m_opened)
            talvtest::DriverFault("the scenes were not opened");
    }

    bool Opened() const { return m_opened; }
    CMainFrame& Frame() { return m_frame; }
    // The first image of the input.
    WvObjectTreeItem* Image() const { return WvTreeControl::ItemOf(m_frame.GetTree()->topLevelItem(0)->child(0)); }

    // The input's image window, loaded; null (and a fault) when it never came up.
    CChildView* ImageWindow()
    {
        m_frame.OpenItemWindow(Image());
        CChildFrame* child = m_frame.FindItemWindow(Image());
        CChildView* view = child ? child->GetView() : nullptr;
        if (!view || !QTest::qWaitFor([&] { return view->GetRenderer() != nullptr && !view->IsBusy(); }, 30000)) {
            talvtest::DriverFault("the image window never came up");
            return nullptr;
        }
        QCoreApplication::processEvents();
        return view;
    }

    // Opens a dialog by a menu command and drives it; a busy machine may
    // take long over the whole drive, a job included.
    void Command(UINT id, const std::function<void(QDialog*)>& drive)
    {
        m_frame.Commands()->Refresh();
        QAction* action = m_frame.Commands()->Action(CommandName(id));
        if (!action || !action->isEnabled())
            return talvtest::DriverFault("no command " + CommandName(id).toStdString() + " to run");
        talvtest::DriveModal(
            [&] { action->trigger(); },
            drive, 90);
    }

    // Clicks a dialog's button and types the output into the file chooser it
    // opens, from the input's folder.
    void Choose(QWidget* dialog, const char* button, const std::string& output)
    {
        auto* push = dialog->findChild<QPushButton*>(button);
        if (!push)
            return talvtest::DriverFault(std::string("no button ") + button);
        const QString folder = QString::fromStdString(std::filesystem::path(m_paths.input).parent_path().string());
        talvtest::DriveModal(
            [&] { push->click(); },
            [&](QDialog* chooser) { guitest::TypeFileName(chooser, folder, QString::fromStdString(output)); }, 60);
    }

private:
    talvtest::WriterPaths m_paths;
    CMainFrame m_frame;
    bool m_opened = false;
};

// The box last shown: a run has settled once it said something other than
// a question, or a question was declined.
class Boxes {
public:
    Boxes()
    {
        m_previous = platform::SetMessageBoxHook([this](const std::string& text, const std::string& caption, UINT type) {
            const int answer = m_previous(text, caption, type);
            m_settled = (type & MB_TYPEMASK) == MB_OK || answer != IDYES;
            return answer;
        });
    }
    ~Boxes() { platform::SetMessageBoxHook(m_previous); }
    Boxes(const Boxes&) = delete;
    Boxes& operator=(const Boxes&) = delete;
    bool Settled() const { return m_settled; }

private:
    platform::MessageBoxHandler m_previous;
    bool m_settled = false;
};

// In the expression editor of Band Math: A is the input's first image.
void InExpressionEditor(Workbench& bench, QDialog* bandmath, const std::function<void(WvDlgEditExpression*)>& drive)
{
    talvtest::DriveModal(
        [&] { bandmath->findChild<QPushButton*>("idc_6008")->click(); },
        [&](QDialog* dialog) {
            auto* editor = dynamic_cast<WvDlgEditExpression*>(dialog);
            if (!editor || editor->SetDataImage(0, bench.Image()) != 1)
                return talvtest::DriverFault("the expression editor did not take the input's image");
            editor->SetExpression("<A>*2");
            drive(editor);
        },
        60);
}

void BandMath(const talvtest::WriterPaths& paths)
{
    Workbench bench(paths);
    if (!bench.Opened())
        return;
    bench.Command(ID_BANDMATH, [&](QDialog* dialog) {
        InExpressionEditor(bench, dialog, [](WvDlgEditExpression* editor) {
            editor->findChild<QPushButton*>("IDOK")->click();
        });
        dialog->findChild<QLineEdit*>("idc_6005")->setText(QString::fromStdString(paths.output));
        dialog->findChild<QLineEdit*>("idc_6006")->setText("Doubled");
        const Boxes boxes;
        dialog->findChild<QPushButton*>("IDOK")->click();
        if (!QTest::qWaitFor([&] { return boxes.Settled(); }, 60000))
            talvtest::DriverFault("Compute never ended");
        // A written result ends the dialog; a refused or failed one leaves it up.
        if (!QTest::qWaitFor([&] { return !dialog->isVisible(); }, 1000))
            dialog->reject();
    });
}

void ExpressionExport(const talvtest::WriterPaths& paths)
{
    Workbench bench(paths);
    if (!bench.Opened())
        return;
    bench.Command(ID_BANDMATH, [&](QDialog* dialog) {
        InExpressionEditor(bench, dialog, [&](WvDlgEditExpression* editor) {
            bench.Choose(editor, "idc_6086", paths.output);
            editor->reject();
        });
        dialog->reject();
    });
}

// A command of the input's image window whose dialog exports through
// button, after prepare.
void ImageWindowExport(const talvtest::WriterPaths& paths, UINT command, const char* button,
                       const std::function<void(CChildView*, QDialog*)>& prepare)
{
    Workbench bench(paths);
    CChildView* view = bench.Opened() ? bench.ImageWindow() : nullptr;
    if (!view)
        return;
    bench.Command(command, [&](QDialog* dialog) {
        prepare(view, dialog);
        bench.Choose(dialog, button, paths.output);
        dialog->reject();
    });
}

void ColorScaleExport(const talvtest::WriterPaths& paths)
{
    ImageWindowExport(paths, ID_COLOR_SCALE, "idc_21119", [](CChildView*, QDialog*) {});
}

// One rectangle drawn on the image, ticked in the manager.
void AnnotationExport(const talvtest::WriterPaths& paths)
{
    Workbench bench(paths);
    CChildView* view = bench.Opened() ? bench.ImageWindow() : nullptr;
    if (!view)
        return;
    WvParmAnnotation box(ANNO_RECT, "box");
    box.SetRect(CRect(2, 2, 12, 12));
    view->GetAnnotationHelper()->GetDataParmAnnotationList()->AddParameter(box);
    bench.Command(ID_ANNOTATION_MANAGER, [&](QDialog* dialog) {
        dialog->findChild<QCheckBox*>("idc_5028")->click();
        bench.Choose(dialog, "idc_5005", paths.output);
        dialog->reject();
    });
}

// The profile of a pixel of the input's first image, saved by button.
void SpectralProfileSave(const talvtest::WriterPaths& paths, const char* button)
{
    Workbench bench(paths);
    if (!bench.Opened())
        return;
    bench.Frame().OnItemCommand(ID_SPECTRAL_PROFILE, bench.Image());
    WvUIDlgSpectralProfile* profile = bench.Frame().GetSpectralProfile();
    if (!profile->isVisible())
        return talvtest::DriverFault("the spectral profile did not come up");
    profile->SetMousePixel(CPoint(5, 5));
    bench.Choose(profile, button, paths.output);
}

// Sets combo to the n-th band of the file at path (not its file row);
// false if it has none.
bool ChooseBand(WvComboBoxDataset* combo, const std::string& path, int n)
{
    for (int row = 0; combo && row < combo->count(); ++row) {
        combo->setCurrentIndex(row);
        const WvParmBandInfo* band = combo->GetSelectedBand();
        if (band != nullptr && band->m_nIndex >= 0 && band->m_strFile.str() == path && n-- == 0)
            return true;
    }
    return false;
}

// The input's first three images as red, green and blue, into the output
// as the folder.
void BrowseImages(const talvtest::WriterPaths& paths)
{
    Workbench bench(paths);
    if (!bench.Opened())
        return;
    bench.Command(ID_TOOL_BROWSE_IMAGE, [&](QDialog* dialog) {
        auto* browse = dynamic_cast<WvDlgBrowsingImage*>(dialog);
        const char* const combos[3] = {"idc_1154", "idc_1155", "idc_1156"};
        for (int c = 0; c < 3; ++c)
            if (!browse || !ChooseBand(dialog->findChild<WvComboBoxDataset*>(combos[c]), paths.input, c)) {
                talvtest::DriverFault("the input's bands cannot be chosen");
                return dialog->reject();
            }
        dialog->findChild<QLineEdit*>("idc_1157")->setText(QString::fromStdString(paths.output));
        const Boxes boxes;
        dialog->findChild<QPushButton*>("idc_3")->click();
        if (!QTest::qWaitFor([&] { return boxes.Settled() && !browse->IsRunning(); }, 60000))
            talvtest::DriverFault("Generate never ended");
        dialog->reject();
    });
}

// A three-band composite of the input's first three bands at output, as
// Analysis > Composite 3-Band writes it: the kept file of the next writer.
void MakeComposite(const talvtest::WriterPaths& paths)
{
    WvDataSetL1B scene(WvDataSet::kModeRead);
    CArray<int, const int&> ids;
    if (!scene.OpenDataSet(paths.input.c_str(), 0) || scene.GetAllProductIndex(ids) < 3)
        return talvtest::DriverFault("the scene has no three bands");
    const int bands[3] = {ids[0], ids[1], ids[2]};
    WvDataSet* const sets[3] = {&scene, &scene, &scene};
    std::unique_ptr<DWORD[]> colours(WvDataSet::MakeBandRGBEqualization(
        &scene, &scene, &scene, bands[0], bands[1], bands[2], 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
        nullptr, nullptr));
    if (!colours || !WvDlgComposite3Band::WriteCompositeFile(paths.output.c_str(), colours.get(), sets, bands))
        talvtest::DriverFault("the composite was not written");
}

// Option > Color Scale 3-Band over the colour image of the composite file
// at output, opened from disk with second: the red band's Auto Range
// unticked, its minimum raised to the middle of its range, OK.
void ColorScale3Band(const talvtest::WriterPaths& paths)
{
    Workbench bench({paths.output, paths.second, paths.output});
    if (!bench.Opened())
        return;
    CMainFrame& frame = bench.Frame();
    QTreeWidgetItem* file = frame.GetTree()->topLevelItem(0);
    WvObjectTreeItem* colour = file && file->childCount() == 4 ? WvTreeControl::ItemOf(file->child(3)) : nullptr;
    if (!colour)
        return talvtest::DriverFault("no colour image in the composite");
    frame.OpenItemWindow(colour);
    CChildFrame* child = frame.FindItemWindow(colour);
    CChildView* view = child ? child->GetView() : nullptr;
    if (!view || !QTest::qWaitFor([&] { return view->GetRenderer() != nullptr && !view->IsBusy(); }, 30000))
        return talvtest::DriverFault("the colour image never came up");
    bench.Command(ID_COLOR_SCALE_3BAND, [](QDialog* dialog) {
        auto* autoRange = dialog->findChild<QCheckBox*>("idc_1124");
        auto* min = dialog->findChild<QLineEdit*>("idc_1184");
        auto* max = dialog->findChild<QLineEdit*>("idc_1126");
        auto* ok = dialog->findChild<QPushButton*>("IDOK");
        if (!autoRange || !min || !max || !ok)
            return talvtest::DriverFault("the dialog lacks its range controls");
        autoRange->click();
        min->setText(QString::number((min->text().toDouble() + max->text().toDouble()) / 2));
        ok->click();
        // A refusal keeps the dialog open: it is ended here, its box told.
        if (dialog->isVisible())
            dialog->reject();
    });
}

}  // namespace

void AddToolWriters(talvtest::WriterRuns& runs)
{
    runs.emplace("bandmath", BandMath);
    runs.emplace("expression-export", ExpressionExport);
    runs.emplace("color-scale-export", ColorScaleExport);
    runs.emplace("annotation-export", AnnotationExport);
    runs.emplace("spectral-graph", [](const talvtest::WriterPaths& p) { SpectralProfileSave(p, "idc_19012"); });
    runs.emplace("browse-images", BrowseImages);
    runs.emplace("spectral-csv", [](const talvtest::WriterPaths& p) { SpectralProfileSave(p, "idc_19016"); });
    runs.emplace("make-composite", MakeComposite);
    runs.emplace("color-scale-3band", ColorScale3Band);
}
