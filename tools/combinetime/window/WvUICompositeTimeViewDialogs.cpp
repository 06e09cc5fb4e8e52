// The view's dialogs: composite options and run, colour scale of the band
// on screen, file information, display setting and the help page.
#include "WvUICompositeTimeView.h"

#include "WvUIDlgCompositeTimeOption.h"
#include "WvUIDlgCompositeTimeRun.h"
#include "WvUISetDisplayImage.h"
#include "WvUIViewFile.h"

#include "WvToolCommon/WvToolLog.h"

#include "WvCommonCtrl/WvDialogKit.h"
#include "WvCommonCtrl/WvDlgColorTable.h"
#include "WvCommonCtrl/WvUIDlgProperty.h"
#include "WvCommonCtrl/WvUINavigation.h"
#include "WvCommonCtrl/WvUIUtil.h"
#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvObjectTreeItem.h"
#include "WvCommonObj/WvUIDataHeader.h"
#include "WvCommonObj/WvUITALVOption.h"
#include "WvParm/WvParmColorTable.h"
#include "WvUtil/WvQtBridge.h"
#include "WvUtil/WvUtil.h"

#include <QApplication>

// The dialog edits m_options in place, and OnRunComposite hands the same object to the run dialog,
// so a choice made here applies to the next composite.
void WvUICompositeTimeView::OnCompositeOption()
{
    WvUIDlgCompositeTimeOption dialog(&m_options, this);
    dialog.exec();
}

// A composite that failed wrote nothing: it is told as a failure with its
// errors. One that was written is told finished, with the inputs it left
// out, and only then is its output taken into the list.
void WvUICompositeTimeView::OnRunComposite()
{
    WvUIDlgCompositeTimeRun dialog(m_pFiles.get(), &m_options);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (dialog.IsFailed())
        wvkit::ShowError("Composite Time Failed\n" + dialog.GetErrors().join("\n"));
    if (dialog.GetWrittenCount() == 0)
        return;
    // One line for the result, followed by one line for each input left out.
    const QStringList finished = QStringList{"Composite Time Finished"} + dialog.GetSkipped();
    WvUtil::AfxMessageBox("%s", ToCString(finished.join("\n")).GetString());
    if (dialog.IsShowResult()) {
        CString folder, name;
        WvUIUtil::FilterFolderandFilename(dialog.GetOutputPath(), &folder, &name);
        // AddFile, unlike AddFiles, loads nothing, so the output joins the list while the band on
        // screen stays. It has to match the first file like any other addition.
        AddFile(name, folder);
        emit StateChanged();
    }
}

void WvUICompositeTimeView::OnColorScale()
{
    // The dialog changes the item behind the loaded band. It is therefore refused while the worker
    // may be reading that item, and while a frame is displayed in place of the band.
    if (m_pOption == nullptr || m_pItem == nullptr || !m_pImage || IsLoading() || m_anim.display)
        return;
    WvObjectTreeItem* item = m_pItem;
    // Each successful LoadData is paired with one UnLoadData(1), either on the accepted path or at
    // the end of the method.
    float* values = item->LoadData(0, 1, nullptr, nullptr);
    if (values == nullptr) {
        LogMessage("%s", "Failed to load data.");
        return;
    }
    {
        const CSize dim = item->GetMeta()->GetDimSize();
        WvDlgColorTable dialog(this);
        // The count is that of one whole band: 1000 by 800 pixels give 800,000 values. If Init
        // fails, the dialog is not shown and the data is simply unloaded.
        if (dialog.Init(m_pOption, item, values, dim.cx * dim.cy, item->GetImageName())) {
            dialog.SetScaleInfo(item->IsShowScale(), m_objects.IsFixScale(), m_objects.GetScaleSize());
            if (dialog.exec() == QDialog::Accepted && dialog.GetCurColorTable() != nullptr) {
                QApplication::setOverrideCursor(Qt::WaitCursor);
                m_objects.SetIsFixScale(dialog.IsFixScale());
                m_objects.SetScaleSize(dialog.GetScaleSize());
                item->SetShowScale(dialog.IsShowScale());
                item->SetColorTable(*dialog.GetCurColorTable());
                QApplication::restoreOverrideCursor();
                // This method's hold on the data is given up before the worker starts on the same
                // item. The return below then keeps the final UnLoadData from running a second
                // time.
                item->UnLoadData(1);
                // The colours are part of the picture the worker draws, so a new table shows only
                // after the band is drawn again.
                LoadAndDisplay(m_nCurFile, m_nCurBand);
                if (m_pNavigation)
                    m_pNavigation->update();
                return;
            }
        }
    }
    item->UnLoadData(1);
}

// Describes the row and band selected in the file pane, which need not be the ones on screen.
// Without a valid selection nothing opens.
void WvUICompositeTimeView::OnFileInformation()
{
    if (!m_pFilePane)
        return;
    int row = -1, band = -1;
    m_pFilePane->GetSelection(row, band);
    WvUIDataHeader* header = m_pFiles->GetHeader(row);
    WvObjectTreeItem* item = header && band >= 0 && band < header->GetItemCount() ? header->GetItem(band) : nullptr;
    if (item == nullptr)
        return;
    CString title;
    // The number in brackets is the file's opening number, not its row, so it stays the same when
    // earlier files are removed.
    title.Format("Property - [%d]%s", header->GetMeta()->GetFileOpenSequence(), item->GetImageName().GetString());
    WvUIDlgProperty dialog(title, item->GetProperty(), this);
    dialog.SetFilesInUse({header->GetFullPath().str()}, m_pFiles->GetFullPaths());
    dialog.DoModal();
}

void WvUICompositeTimeView::OnDisplaySetting()
{
    WvUISetDisplayImage dialog(this);
    dialog.SetFiles(m_pFiles.get(), HasFrames());
    // The dialog works in whole numbers, so a zoom of 66.7 is offered as 66.
    dialog.SetData({static_cast<int>(m_fZoom), m_nCurFile, m_nCurBand, false});
    if (dialog.exec() != QDialog::Accepted)
        return;
    const WvSetDisplayImageData data = dialog.GetData();
    // The frames without their timer.
    if (data.showFrames) {
        // Only the display switch changes: the frame shown is the one at the current index, and
        // m_pImage stays loaded for when the display is switched off.
        m_anim.display = true;
        Repaint();
        return;
    }
    // The ratio applies to the picture the load brings.
    if (LoadAndDisplay(data.file, data.band))
        m_fZoom = static_cast<float>(data.ratio);
}

void WvUICompositeTimeView::OnHelpContents()
{
    // The help folder comes from the options, so the command does nothing until SetOption has
    // supplied them.
    if (m_pOption)
        WvUIUtil::ViewHelpUrl(m_pOption->GetHelpPath() + "/TALV_HELP.html");
}
