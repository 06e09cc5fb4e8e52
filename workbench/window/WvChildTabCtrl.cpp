/*
 * Turns an MDI area's built-in tab bar into the window strip. Create switches the area to tabs,
 * finds the bar and installs an event filter on it; from then on each window activation runs
 * Update, which rewrites titles, icons and visibility from the area's window list. The filter
 * catches right clicks and opens the window's system menu.
 */
#include "WvChildTabCtrl.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabBar>

WvChildTabCtrl::WvChildTabCtrl(QObject* parent) : QObject(parent) {}

void WvChildTabCtrl::Create(QMdiArea* area, unsigned flags)
{
    m_pArea = area;
    m_nMinimum = (flags & kTwoOrMore) ? 2 : 1;
    m_bIcons = (flags & kIcons) != 0;
    area->setViewMode(QMdiArea::TabbedView);
    area->setTabPosition((flags & kTop) ? QTabWidget::North : QTabWidget::South);
    area->setTabsMovable(false);
    // The area creates its tab bar on entering the tabbed view, so this search must follow
    // setViewMode.
    m_pTabs = area->findChild<QTabBar*>();
    if (m_pTabs) {
        m_pTabs->setObjectName("42");
        m_pTabs->setFocusPolicy(Qt::NoFocus);
        m_pTabs->setContextMenuPolicy(Qt::DefaultContextMenu);
        m_pTabs->installEventFilter(this);
    }
    connect(area, &QMdiArea::subWindowActivated, this, &WvChildTabCtrl::Update);
}

void WvChildTabCtrl::Update()
{
    if (m_pTabs == nullptr)
        return;
    const QList<QMdiSubWindow*> windows = m_pArea->subWindowList();
    // Tab i is taken to belong to window i of the list; the double bound covers a moment when the
    // two counts differ.
    for (int i = 0; i < m_pTabs->count() && i < windows.size(); ++i) {
        m_pTabs->setTabText(i, windows[i]->windowTitle());
        if (!m_bIcons)
            m_pTabs->setTabIcon(i, QIcon());
    }
    m_pTabs->setVisible(windows.size() >= m_nMinimum);
    // Sent on every update that finds no window, so a receiver may get it more than once.
    if (windows.isEmpty())
        emit AllClosed();
}

bool WvChildTabCtrl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_pTabs)
        return false;
    if (event->type() == QEvent::ContextMenu) {
        ShowMenu(static_cast<QContextMenuEvent*>(event)->pos());
        return true;
    }
    // Tabs change with the left button only.
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
        return true;
    return false;
}

void WvChildTabCtrl::ShowMenu(const QPoint& at)
{
    const int tab = m_pTabs->tabAt(at);
    const QList<QMdiSubWindow*> windows = m_pArea->subWindowList();
    if (tab < 0 || tab >= windows.size())
        return;
    QMdiSubWindow* window = windows[tab];
    // The window is made active first, so the menu opens over the window it acts on.
    m_pTabs->setCurrentIndex(tab);
    m_pArea->setActiveSubWindow(window);
    if (QMenu* menu = window->systemMenu()) {
        const QPoint global = m_pTabs->mapToGlobal(at);
        // popup takes the top left corner, hence half the height is subtracted: with the mouse at
        // y=300 and a menu 200 high, the top is 260 and the centre 360, 60 below the mouse.
        menu->popup(QPoint(global.x(), global.y() + kMenuOffset - menu->sizeHint().height() / 2));
    }
}
