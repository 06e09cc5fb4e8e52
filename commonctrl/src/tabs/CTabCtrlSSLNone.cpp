/*
 * Keeps a tab bar and a list of page widgets in step, so that entry i of m_tabs belongs to tab i.
 * Pages are children of the bar, and switching hides one page in Leave and shows the next in
 * Enter, each page remembering its focus widget. A change made by the user arrives through
 * currentChanged in OnSelChange, which also calls the activation hooks. Changes made by the code
 * set m_bQuiet around the Qt call, so that OnSelChange ignores the signal, and then update
 * m_nCurrent themselves.
 */
#include "WvCommonCtrl/CTabCtrlSSLNone.h"

#include "WvCommonCtrl/CTabPageSSLParm.h"
#include "WvUtil/WvQtBridge.h"

#include <QApplication>

CTabCtrlSSLNone::CTabCtrlSSLNone(QWidget* parent) : QTabBar(parent)
{
    connect(this, &QTabBar::currentChanged, this, &CTabCtrlSSLNone::OnSelChange);
}

CTabCtrlSSLNone::~CTabCtrlSSLNone()
{
    for (auto it = m_tabs.rbegin(); it != m_tabs.rend(); ++it)
        DropPage(*it);
}

void CTabCtrlSSLNone::DropPage(const Tab& tab)
{
    if (tab.page.isNull())
        return;
    if (tab.deletePage) {
        delete tab.page.data();
    } else {
        tab.page->hide();
        // Detaching the page takes it off the bar's child list; otherwise the bar's destructor
        // would delete a widget that still belongs to the caller.
        tab.page->setParent(nullptr);
    }
}

int CTabCtrlSSLNone::AddSSLPage(const char* title, int pageId, const char* templateName)
{
    auto* page = new CTabPageSSLParm;
    page->setObjectName(QString::fromUtf8(templateName != nullptr ? templateName : ""));
    // TRUE hands the new page to the bar, so DropPage deletes it.
    return AddPage(title, pageId, page, TRUE);
}

int CTabCtrlSSLNone::AddSSLPage(const char* title, int pageId, int templateId)
{
    return AddSSLPage(title, pageId, QString("IDD_%1").arg(templateId).toUtf8().constData());
}

int CTabCtrlSSLNone::AddSSLPage(const char* title, int pageId, CTabPageSSLParm* page)
{
    if (page != nullptr)
        page->SetTabIndex(pageId);
    return AddPage(title, pageId, page, FALSE);
}

int CTabCtrlSSLNone::AddPage(const char* title, int pageId, QWidget* page, BOOL deletePage)
{
    if (page == nullptr)
        return -1;
    const bool first = m_tabs.empty();
    // Adding the first tab makes it current and emits currentChanged before m_tabs has its entry,
    // so the handler must stay quiet here.
    m_bQuiet = true;
    const int index = addTab(QString::fromUtf8(title != nullptr ? title : ""));
    m_bQuiet = false;
    m_tabs.push_back({page, deletePage, nullptr, pageId});
    page->setParent(this);
    // While the bar has no area the page is left unsized; Enter sizes it again when it is next
    // selected.
    if (!rect().isEmpty())
        ResizeDialog(index, size());
    // The entry is already stored, so an override can look the page up. TRUE gives the focus to
    // the first direct child later; FALSE keeps whatever widget has the focus now, such as one the
    // override chose.
    if (OnInitPage(index, pageId)) {
        const QList<QWidget*> children = page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        m_tabs[index].focus = children.isEmpty() ? nullptr : children.front();
    } else {
        m_tabs[index].focus = QApplication::focusWidget();
    }
    if (first) {
        m_nCurrent = index;
        page->show();
        page->raise();
    } else {
        page->hide();
    }
    return index;
}

void CTabCtrlSSLNone::ResizeDialog(int index, QSize size)
{
    if (IsBad(index) || m_tabs[index].page.isNull())
        return;
    m_tabs[index].page->setGeometry(0, 0, size.width(), size.height());
}

void CTabCtrlSSLNone::Leave(int index)
{
    if (IsBad(index) || m_tabs[index].page.isNull())
        return;
    // The focus is read before hiding, because Qt moves it away from a page that disappears.
    QWidget* focus = QApplication::focusWidget();
    m_tabs[index].focus = focus;
    m_tabs[index].page->hide();
}

void CTabCtrlSSLNone::Enter(int index)
{
    // Stored before the check, so m_nCurrent follows the bar even when the index names no page.
    m_nCurrent = index;
    if (IsBad(index) || m_tabs[index].page.isNull())
        return;
    if (!m_tabs[index].focus.isNull())
        m_tabs[index].focus->setFocus();
    ResizeDialog(index, size());
    m_tabs[index].page->show();
    m_tabs[index].page->raise();
}

void CTabCtrlSSLNone::OnSelChange(int index)
{
    if (m_bQuiet)
        return;
    if (!IsBad(m_nCurrent)) {
        // The hook runs while the old page is still visible and holds its focus.
        OnDeactivatePage(m_nCurrent, m_tabs[m_nCurrent].pageId);
        Leave(m_nCurrent);
    }
    Enter(index);
    if (!IsBad(index))
        OnActivatePage(index, m_tabs[index].pageId);
}

BOOL CTabCtrlSSLNone::ActivateSSLPage(int index)
{
    if (IsBad(index))
        return FALSE;
    if (index == currentIndex())
        return TRUE;
    Leave(m_nCurrent);
    // Without the flag, setCurrentIndex would call OnSelChange and the pages would be swapped
    // twice.
    m_bQuiet = true;
    setCurrentIndex(index);
    m_bQuiet = false;
    Enter(index);
    return TRUE;
}

BOOL CTabCtrlSSLNone::RemoveSSLPage(int index)
{
    if (IsBad(index))
        return FALSE;
    // The hook runs first, while the tab, its entry and its page all still exist.
    OnDestroyPage(index, m_tabs[index].pageId);
    const int tabs = static_cast<int>(m_tabs.size());
    // A neighbour takes over before the removal. Of three tabs, removing tab 0 moves to 1, and
    // removing tab 2, which has no successor, moves to 1.
    if (tabs > 1 && index == currentIndex())
        ActivateSSLPage(index + 1 < tabs ? index + 1 : index - 1);
    m_bQuiet = true;
    removeTab(index);
    m_bQuiet = false;
    DropPage(m_tabs[index]);
    m_tabs.erase(m_tabs.begin() + index);
    // Later tabs have moved down by one: with tab 2 current, removing tab 0 leaves 1 here. After
    // the last tab goes it is -1.
    m_nCurrent = currentIndex();
    update();
    return TRUE;
}

QWidget* CTabCtrlSSLNone::GetSSLPage(int index) const { return IsBad(index) ? nullptr : m_tabs[index].page.data(); }

int CTabCtrlSSLNone::SetSSLPageID(int index, int id)
{
    if (IsBad(index))
        return -1;
    const int old = m_tabs[index].pageId;
    m_tabs[index].pageId = id;
    return old;
}

int CTabCtrlSSLNone::GetSSLPageID(int index) const { return IsBad(index) ? -1 : m_tabs[index].pageId; }

// Ids are not checked for duplicates; the first tab with a matching id wins.
int CTabCtrlSSLNone::GetSSLPageIndex(int id) const
{
    for (size_t i = 0; i < m_tabs.size(); ++i)
        if (m_tabs[i].pageId == id)
            return static_cast<int>(i);
    return -1;
}

BOOL CTabCtrlSSLNone::SetSSLPageTitle(int index, const char* title)
{
    if (IsBad(index))
        return FALSE;
    setTabText(index, QString::fromUtf8(title != nullptr ? title : ""));
    update();
    return TRUE;
}

BOOL CTabCtrlSSLNone::GetSSLPageTitle(int index, CString& title) const
{
    if (IsBad(index))
        return FALSE;
    title = ToCString(tabText(index));
    return TRUE;
}

BOOL CTabCtrlSSLNone::OnInitPage(int, int) { return TRUE; }
void CTabCtrlSSLNone::OnActivatePage(int, int) {}
void CTabCtrlSSLNone::OnDeactivatePage(int, int) {}
void CTabCtrlSSLNone::OnDestroyPage(int, int) {}

void CTabCtrlSSLNone::focusOutEvent(QFocusEvent* event)
{
    QTabBar::focusOutEvent(event);
    if (!IsBad(m_nCurrent))
        m_tabs[m_nCurrent].focus = QApplication::focusWidget();
}

void CTabCtrlSSLNone::focusInEvent(QFocusEvent* event)
{
    QTabBar::focusInEvent(event);
    // The bar may itself be the remembered widget, and then it simply keeps the focus.
    if (!IsBad(m_nCurrent) && !m_tabs[m_nCurrent].focus.isNull() && m_tabs[m_nCurrent].focus != this)
        m_tabs[m_nCurrent].focus->setFocus();
}
