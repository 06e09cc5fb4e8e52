// The frame's analysis commands over the opened files (band math, spectral
// profile) and the arrangement and closing of the image windows.
#include "CMainFrame.h"

#include "CChildFrame.h"
#include "TALVTrace.h"
#include "WvChildTabCtrl.h"
#include "WvTreeControl.h"

#include "WvBandmath/WvUIDlgBandmath.h"
#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvObjectTreeItem.h"
#include "WvCommonObj/WvUIDataHeader.h"
#include "WvConfiguration/WvUIDlgDataServer.h"
#include "WvSpectralProfile/WvUIDlgSpectralProfile.h"

#include <QMdiArea>
#include <QTabBar>

int CMainFrame::RunBandMath()
{
    WvUIDlgBandmath dialog(m_manager.get(), GetOutputFolder(), nullptr);
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    CString folder, name;
    WvDataSet* output = dialog.GetOutDataSet();
    dialog.GetOutFilename(folder, name);
    // A result the manager cannot open is dropped; the manager has let go
    // of its data set then.
    const int index = output ? m_manager->AddHeader(output, folder, name, GetColorTables()) : -1;
    WvUIDataHeader* header = index < 0 ? nullptr : m_manager->GetHeader(index);
    if (!header || !header->GetMeta())
        return 0;
    AddFileToTree(header, name, 1);
    Commands()->Refresh();
    return 1;
}

void CMainFrame::ShowSpectralProfile(WvObjectTreeItem* item)
{
    if (!item || !item->GetMeta() || !m_spectralProfile)
        return;
    m_spectralProfile->SetMetaInfo(item->GetMeta(), item->GetIndex());
    if (m_spectralProfile->isHidden())
        m_spectralProfile->show();
}

void CMainFrame::CloseAllWindows()
{
    for (int i = 0; m_manager && i < m_manager->GetCount(); ++i) {
        WvUIDataHeader* header = m_manager->GetHeader(i);
        for (int k = 0; k < header->GetItemCount(); ++k)
            if (WvObjectTreeItem* item = header->GetItem(k))
                if (CChildFrame* child = FindItemWindow(item))
                    child->close();
    }
}

// The active window on the left half, the others stacked in the right half
// in the order of the files and their images.
void CMainFrame::TileWindows()
{
    std::vector<CChildFrame*> windows;
    for (int i = 0; m_manager && i < m_manager->GetCount(); ++i) {
        WvUIDataHeader* header = m_manager->GetHeader(i);
        for (int k = 0; k < header->GetItemCount(); ++k)
            if (WvObjectTreeItem* item = header->GetItem(k))
                if (CChildFrame* child = FindItemWindow(item))
                    windows.push_back(child);
    }
    const int n = static_cast<int>(windows.size());
    if (n == 0)
        return;
    if (n <= 2) {
        TileVertically();
        return;
    }
    CChildFrame* active = ActiveChild();
    if (!active)
        active = windows.front();
    const int w = MdiArea()->viewport()->width(), h = MdiArea()->viewport()->height();
    for (CChildFrame* child : windows)
        if (child->isMaximized() || child->isMinimized())
            child->showNormal();
    active->setGeometry(0, 0, w / 2, h);
    active->raise();
    int row = 0;
    for (CChildFrame* child : windows) {
        if (child == active)
            continue;
        child->setGeometry(w / 2, row * (h / (n - 1)), w / 2, h / (n - 1));
        child->stackUnder(active);
        ++row;
    }
}

void CMainFrame::OnDataServerSetting()
{
    WvUIDlgDataServer dialog;
    TraceLogAndInform("%s", dialog.DoModal() == QDialog::Accepted ? "OK" : "Cancel");
}
