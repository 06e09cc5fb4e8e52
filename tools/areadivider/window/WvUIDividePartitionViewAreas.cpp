// The areas as a whole: presets imported and exported, and the checks
// before a division.
#include "WvUIDividePartitionView.h"

#include "WvAreaPreset.h"
#include "WvUIViewArea.h"
#include "WvUIViewBand.h"

#include "WvCommonCtrl/WvUIUtil.h"
#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvUIDataHeader.h"
#include "WvParm/WvDataParmDP.h"
#include "WvParm/WvParmExport.h"
#include "WvUtil/WvLastError.h"
#include "WvUtil/WvQtBridge.h"
#include "WvUtil/WvUtil.h"

#include <QFileDialog>

namespace {

constexpr const char* kPresetFilter = "Divide Area PreSet(*.ini)";

// The preset file the user chooses; empty when cancelled.
CString ChoosePreset(QWidget* parent, const char* title, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(parent, title, QString(), kPresetFilter);
    dialog.setAcceptMode(mode);
    // Import takes only a file that exists; export also takes a name that is not there yet.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setDefaultSuffix("ini");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);  // the output check asks
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return ToCString(dialog.selectedFiles().first());
}

}  // namespace

void WvUIDividePartitionView::OnImportArea()
{
    const CString path = ChoosePreset(this, "Import Divide Area Info", QFileDialog::AcceptOpen);
    if (!path.IsEmpty())
        ImportArea(path);
}

void WvUIDividePartitionView::OnExportArea()
{
    const CString path = ChoosePreset(this, "Export Divide Area Info", QFileDialog::AcceptSave);
    if (!path.IsEmpty())
        ExportArea(path);
}

BOOL WvUIDividePartitionView::ImportArea(const CString& path)
{
    if (!m_pAreaPane)
        return 0;
    // The preset is read into a list of its own first, so a file that cannot be read leaves the
    // current areas and their rectangles as they were.
    WvDataParmDP imported(0);
    if (!ReadAreaPreset(path, imported)) {
        WvUtil::AfxMessageBox("%s", "Import Failed");
        return 0;
    }
    WvDataParmDP* areas = m_pAreaPane->GetAreaList();
    // The area list and the annotations are emptied together and refilled in one order:
    // mouseReleaseEvent uses one index for both, and takes more annotations than areas as the sign
    // of a newly drawn rectangle.
    areas->ClearList();
    m_annotations.ClearList();
    m_annotation.ClearAll();
    for (int i = 0; i < imported.GetCount(); ++i) {
        // The corners are not compared with the image here; CheckRunDivide does that before a
        // division.
        const WvArea& area = *imported.GetParameter(i);
        areas->AddParameter(area);
        m_annotation.AddParameter(ANNO_RECT, CRect(area.m_nLeft, area.m_nTop, area.m_nRight, area.m_nBottom));
    }
    m_pAreaPane->RefreshAreaList();
    m_annotation.DrawAnnotationList();
    Repaint();
    emit StateChanged();
    return 1;
}

BOOL WvUIDividePartitionView::ExportArea(const CString& path)
{
    if (!m_pAreaPane)
        return 0;
    // The opened product goes to the output check along with the target, as a file the program has
    // in use.
    std::vector<std::string> open;
    if (m_pFile)
        open.push_back(m_pFile->GetFullPath().str());
    if (!WvUIUtil::MayWriteOutputs({path.str(), {}, {}, open}))
        return 0;
    if (!WvParmExport(*m_pAreaPane->GetAreaList(), path)) {
        // The reason comes from the last-error text, so no call that sets it may come between the
        // export and this message.
        WvUtil::AfxMessageBox("Divide Are Export Failed\n%s", WvUtil_GetLastError().GetString());
        return 0;
    }
    return 1;
}

// Both corners belong to an area, so the right column and the bottom row
// must lie inside the image.
BOOL WvUIDividePartitionView::CheckRunDivide()
{
    if (!m_pFile || !m_pBandPane || !m_pAreaPane)
        return 0;
    if (m_pBandPane->GetCheckedCount() == 0) {
        WvUtil::AfxMessageBox("%s", "Check Band");
        return 0;
    }
    const CSize size = m_pFile->GetMeta()->GetDimSize();
    const WvDataParmDP* areas = m_pAreaPane->GetAreaList();
    for (int i = 0; i < areas->GetCount(); ++i) {
        const WvArea& a = *areas->GetParameter(i);
        // In an image 100 columns wide a right edge of 99 passes and 100 is refused. Equal edges
        // pass: left 5 and right 5 is an area one column wide.
        if (a.m_nLeft < 0 || a.m_nTop < 0 || a.m_nLeft > a.m_nRight || a.m_nTop > a.m_nBottom ||
            a.m_nRight >= size.cx || a.m_nBottom >= size.cy) {
            // The first bad area ends the check; the user counts from 1, so index 0 is shown as 1.
            WvUtil::AfxMessageBox("Please check [%d]th divide area information.", i + 1);
            return 0;
        }
    }
    return 1;
}
