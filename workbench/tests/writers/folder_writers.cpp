// The workbench's writers into a folder: File > Import L3 AUX with the SST
// source as its one file, the output as its work folder and second.he5
// open in the workbench.
#include "WorkbenchWriters.h"

#include "WvDlgImportL3Aux.h"

#include "WvCommonObj/WvUIDataHeader.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <filesystem>

namespace {

void ImportL3Aux(const talvtest::WriterPaths& paths)
{
    WvUIDataHeaderManager headers;
    const std::filesystem::path second(paths.second);
    if (headers.AddHeader(second.parent_path().c_str(), second.filename().c_str(),
                          static_cast<WvDataParmColorTable*>(nullptr)) != 0)
        return talvtest::DriverFault("second.he5 did not open");
    WvDlgImportL3Aux dialog(&headers);
    // The sources make_l3aux.py writes: 0.5 degree cells.
    dialog.SetSourceSize(WvDlgImportL3Aux::kSST, 720, 320);
    dialog.show();
    CStringArray files;
    files.Add(paths.input.c_str());
    dialog.AddFiles(files);
    dialog.findChild<QLineEdit*>("idc_1008")->setText(QString::fromStdString(paths.output));
    QTest::mouseClick(dialog.findChild<QPushButton*>("idc_1002"), Qt::LeftButton);
    if (!QTest::qWaitFor([&] { return !dialog.IsRunning(); }, 120000))
        return talvtest::DriverFault("the import never ended");
    QCoreApplication::processEvents();
}

}  // namespace

void AddFolderWriters(talvtest::WriterRuns& runs) { runs["import-l3aux"] = ImportL3Aux; }
