#include "CChildFrame.h"

#include "CChildView.h"

#include "WvCommonCtrl/WvZoomCombo.h"
#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvObjectTreeItem.h"

#include <QCloseEvent>
#include <QMenu>

int CChildFrame::s_nCount = 0;

CChildFrame::CChildFrame(CChildViewHost* host, QWidget* parent)
    : QMdiSubWindow(parent), m_pView(new CChildView(host))
{
    ++s_nCount;
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName("IDR_CHILD_FRAME");
    setWidget(m_pView);
    // The system menu keeps what a tab needs: no Size, no window stepping.
    if (QMenu* menu = systemMenu())
        for (QAction* action : menu->actions())
            if (action->text().remove('&').startsWith("Size"))
                menu->removeAction(action);
}

CChildFrame::~CChildFrame()
{
    --s_nCount;
    ReleaseItem();
}

// The item no longer has this window.
void CChildFrame::ReleaseItem()
{
    if (m_pItem != nullptr && m_pItem->GetWindowPointer() == this)
        m_pItem->SetWindowPointer(nullptr);
}

void CChildFrame::BindItem(WvObjectTreeItem* item, WvUINavigation* navigation, WvGshhs* coast,
                           const WvUITALVOption* option)
{
    m_pItem = item;
    m_pView->SetOption(option);
    m_pView->SetItem(item, navigation, coast);
}

void CChildFrame::ActivateItemView()
{
    m_pView->ActivateView();
}

void CChildFrame::OnActivated(WvZoomCombo* combo)
{
    if (m_pItem != nullptr) {
        float x = 0, y = 0;
        m_pItem->GetMeta()->GetScalePerPixel(x, y);
        combo->InitZoomCombo(x);
    }
    // After the refill, which loses the selection; also before the frame
    // is bound, so the zoom of the image it loads shows.
    combo->Follow(m_pView);
    if (m_pItem != nullptr)
        emit ChildActivated(this);
}

void CChildFrame::closeEvent(QCloseEvent* event)
{
    ReleaseItem();
    if (m_pItem)
        emit ItemClosed(m_pItem);
    QMdiSubWindow::closeEvent(event);
}
