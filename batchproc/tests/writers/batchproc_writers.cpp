// The batch runner's writers for the writers' table, with the input loaded
// into the run log through File > Open: File > Save, and the log printed
// to a PDF file as its preview's print does; and its Export (ENVI), Divide,
// level-2 (dividing first) and Observation Point wizards run over the input
// into the work folder typed, the run log printed after the boxes.
#include "TalvTest/WriterDriver.h"
#include "TalvTest/WriterDriverDialogs.h"

#include "CMainFrame.h"
#include "WvBatchProcDoc.h"
#include "WvBatchProcView.h"
#include "WvDlgRunFrame.h"

#include "WvCommonCtrl/WvCommandTable.h"
#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvDataSet/WvDataSetL1B.h"
#include "WvUtil/WvListCtrl.h"
#include "platform/atomicfile.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTest>

#include <iostream>

namespace {

// Runs write on a window whose log is the input with a line of a run after
// it; its settings in a folder of their own. The line's stamp is set to one
// time: the log's PDF (its digits compressed, their glyphs embedded) then
// has one size, which the full-disk sweep measures once for all its runs.
void WithLoadedLog(const talvtest::WriterPaths& paths, const std::function<void(CMainFrame&)>& write)
{
    static const QString kStamp = "2026-01-02 03:04:05";
    const QTemporaryDir settings;
    CMainFrame frame(settings.path().toUtf8().constData());
    frame.show();
    talvtest::DriveModal([&] { frame.Commands()->Action("ID_FILE_OPEN")->trigger(); },
                         [&](QDialog* chooser) { talvtest::ChooseFile(chooser, paths.input); });
    if (frame.Document()->Path().toStdString() != paths.input)
        return talvtest::DriverFault("the log did not load");
    frame.View()->AppendLog("Export Finish");
    QTextCursor line(frame.View()->document()->lastBlock());
    if (!line.block().text().endsWith("\tExport Finish"))
        return talvtest::DriverFault("the run's line was not logged");
    line.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor, kStamp.size());
    line.insertText(kStamp);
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

void Click(QWidget* window, const char* button)
{
    window->findChild<QAbstractButton*>(button)->click();
}

// The wizard that command opens, with the input (and the second file when
// both) added through its Add... chooser and the output typed as its work
// folder; ready readies the rest, then Start runs it to its end. Its
// children are the build's programs.
void RunWizard(const talvtest::WriterPaths& paths, const char* command, const std::function<void(QWidget*)>& ready,
               bool both = false)
{
    const QTemporaryDir settings;
    CMainFrame frame(settings.path().toUtf8().constData());
    frame.show();
    frame.Commands()->Action(command)->trigger();
    auto* wizard = frame.findChild<WvDlgRunFrame*>();
    if (wizard == nullptr)
        return talvtest::DriverFault("the wizard did not open");
    wizard->SetProgramFolder((QCoreApplication::applicationDirPath() + "/../bin").toUtf8().constData());
    const std::vector<std::string> files =
        both ? std::vector<std::string>{paths.input, paths.second} : std::vector<std::string>{paths.input};
    for (const std::string& file : files)
        talvtest::DriveModal([&] { Click(wizard, "idc_1042"); },
                             [&](QDialog* chooser) { talvtest::ChooseFile(chooser, file); });
    if (wizard->List()->GetItemCount() != static_cast<int>(files.size()))
        return talvtest::DriverFault("the input was not listed");
    wizard->findChild<QLineEdit*>("idc_1008")->setText(QString::fromStdString(paths.output));
    ready(wizard);
    Click(wizard, "idc_1002");
    if (!QTest::qWaitFor([&] { return wizard->GetRunningCount() == 0; }, 100000))
        return talvtest::DriverFault("the run did not end");
    // The log's last lines are still on their way to the window.
    QCoreApplication::processEvents();
    std::cout << frame.View()->toPlainText().toStdString() << std::endl;
}

void ExportWizard(const talvtest::WriterPaths& paths, bool both)
{
    RunWizard(
        paths, "ID_RUN_EXPORT_WIZARD",
        [](QWidget* wizard) { wizard->findChild<QComboBox*>("idc_1013")->setCurrentText("ENVI"); }, both);
}

// Two small areas of the scene's pixels, added through Add... as a user
// types them.
void DivideWizard(const talvtest::WriterPaths& paths, bool both)
{
    RunWizard(paths, "ID_RUN_DIVIDE_WIZARD", [](QWidget* wizard) {
        for (const char* right : {"20", "12"})
            talvtest::DriveModal([&] { Click(wizard, "idc_1045"); },
                                 [right](QDialog* area) {
                                     const std::pair<const char*, const char*> pixels[] = {
                                         {"idc_1041", "2"}, {"idc_1051", "3"}, {"idc_1061", right}, {"idc_1063", "15"}};
                                     for (const auto& [field, value] : pixels)
                                         area->findChild<QLineEdit*>(field)->setText(value);
                                     Click(area, "IDOK");
                                 });
    }, both);
}

// "Enable Divide Area" ticked: every row is cut to <work>/<file>_area.he5
// first, a small area of the scene's pixels typed over the whole disk the
// wizard starts with.
void LevelTwoDivideWizard(const talvtest::WriterPaths& paths, bool both)
{
    RunWizard(paths, "ID_RUN_L2_WIZARD", [](QWidget* wizard) {
        Click(wizard, "idc_1038");
        const std::pair<const char*, const char*> pixels[] = {
            {"idc_1022", "2"}, {"idc_1025", "3"}, {"idc_1030", "20"}, {"idc_1032", "15"}};
        for (const auto& [field, value] : pixels)
            wizard->findChild<QLineEdit*>(field)->setText(value);
    }, both);
}

// The observation points of an observation file of the driver's own: one
// at pixel (5, 4) of the input, at the start of its scan. Each run appends
// to <work>/OBS_<time>.txt.
void ObservationWizard(const talvtest::WriterPaths& paths, bool both)
{
    WvDataSetL1B scene(WvDataSet::kModeRead);
    float lon = 0, lat = 0;
    CTime time, centre, last;
    if (!scene.OpenDataSet(paths.input.c_str(), 0) || !scene.GetPixel2LLDeg(5, 4, lon, lat) ||
        !WvObjectHDFMeta::GetScanTime(paths.input.c_str(), &time, &centre, &last))
        return talvtest::DriverFault("the input's point could not be found");
    scene.CloseFile();
    const QTemporaryDir folder;
    const std::string points = folder.path().toStdString() + "/points.txt";
    CString line;
    line.Format("%d\t%d\t%d\t%d\t%d\t%f\t%f\n", time.GetYear(), time.GetMonth(), time.GetDay(), time.GetHour(),
                time.GetMinute(), lat, lon);
    if (platform::WriteFileAtomically(points, line.str()) != 0)
        return talvtest::DriverFault("the observation file could not be written");
    RunWizard(paths, "ID_RUN_OBSERVER_WIZARD", [&points](QWidget* wizard) {
        wizard->findChild<QLineEdit*>("idc_1036")->setText(QString::fromStdString(points));
    }, both);
}

// The writer over the input alone, and over input and second as two rows.
std::pair<talvtest::WriterRun, talvtest::WriterRun> Rows(void (*run)(const talvtest::WriterPaths&, bool))
{
    return {[run](const talvtest::WriterPaths& p) { run(p, false); },
            [run](const talvtest::WriterPaths& p) { run(p, true); }};
}

}  // namespace

int main(int argc, char** argv)
{
    talvtest::WriterRuns runs = {{"save", Save}, {"print to a PDF file", PrintToFile}};
    const std::pair<const char*, void (*)(const talvtest::WriterPaths&, bool)> wizards[] = {
        {"export-wizard", ExportWizard},
        {"divide-wizard", DivideWizard},
        {"l2-divide-wizard", LevelTwoDivideWizard},
        {"observation-wizard", ObservationWizard}};
    for (const auto& [name, run] : wizards) {
        auto [one, two] = Rows(run);
        runs[name] = one;
        runs[std::string(name) + "-two-rows"] = two;
    }
    return talvtest::WriterDriverMain(argc, argv, runs);
}
