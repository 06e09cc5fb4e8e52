// The workbench's modal tool dialogs: level-3 auxiliary import, three-band
// composite, browse image and the three-band colour stretch.
#include "CMainFrame.h"

#include "CChildView.h"
#include "WvDlgBrowsingImage.h"
#include "WvDlgColorTable3Band.h"
#include "WvDlgComposite3Band.h"
#include "WvDlgImportL3Aux.h"

#include "WvCommonCtrl/WvUINavigation.h"
#include "WvCommonObj/WvObjectTreeItem.h"
#include "WvCommonObj/WvUIDataHeader.h"
#include "WvCommonObj/WvUITALVOption.h"

#include <QApplication>

// Builds each tool dialog on the stack and runs it modally, so a handler goes on only once its
// dialog has closed. A finished composite comes in as a path through the callback and joins the
// opened files by way of AddDataFiles. The colour stretch returns 1 only when it was accepted, and
// its view variant reloads and repaints just in that case.
void CMainFrame::OnImportL3Aux()
{
    WvDlgImportL3Aux dialog(m_manager.get());
    dialog.exec();
}

void CMainFrame::OnComposite3Band()
{
    WvDlgComposite3Band dialog(m_manager.get(), m_strTempFolder, [this](const CString& path) {
        CStringArray paths;
        paths.Add(path);
        // The 1 offers the file as temporary; AddFileToTree keeps that mark only for a file in the
        // temporary folder.
        AddDataFiles(paths, 1);
    });
    dialog.exec();
}

void CMainFrame::OnBrowsingImage()
{
    if (!m_option)
        return;
    WvDlgBrowsingImage dialog(m_manager.get(), GetOutputFolder(), m_option->GetInterConfigPath());
    dialog.exec();
}

int CMainFrame::OnColorScale3Band(WvObjectTreeItem* item)
{
    WvUIDataHeader* header = item != nullptr && m_manager ? m_manager->GetHeader(item->GetMeta()) : nullptr;
    if (header == nullptr)
        return 0;
    // Items 0, 1 and 2 serve as the three bands; a null among them ends the call with 0 before any
    // dialog appears.
    WvObjectTreeItem* bands[3] = {header->GetItem(0), header->GetItem(1), header->GetItem(2)};
    if (bands[0] == nullptr || bands[1] == nullptr || bands[2] == nullptr)
        return 0;
    WvDlgColorTable3Band dialog;
    if (!dialog.SetItems(bands[0], bands[1], bands[2], item) || dialog.exec() != QDialog::Accepted)
        return 0;
    return 1;
}

void CMainFrame::OnColorScale3BandView(CChildView* view)
{
    if (!OnColorScale3Band(view->GetItem()))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    view->StartLoadingImage();
    QApplication::restoreOverrideCursor();
    view->update();
    if (m_navigation)
        m_navigation->update();
}
