/*
 * Hosts views as tabbed sub-windows and ties the life of each document to its views. AddView makes
 * the frame the document's parent, so the list of documents is simply the frame's direct children.
 * When a view is destroyed, a queued ViewGone deletes its document if no view is left. Activation
 * changes, document changes and closed views ask the command table for a refresh.
 */
#include "WvCommonCtrl/WvMdiFrame.h"

#include "WvCommonCtrl/WvDocument.h"
#include "WvCommonCtrl/WvView.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QToolBar>

WvMdiFrame::WvMdiFrame(QWidget* parent) : QMainWindow(parent), m_area(new QMdiArea)
{
    m_area->setObjectName("IDC_MDI_AREA");
    m_area->setViewMode(QMdiArea::TabbedView);
    m_area->setTabsClosable(true);
    m_area->setTabsMovable(true);
    setCentralWidget(m_area);
    connect(m_area, &QMdiArea::subWindowActivated, this, [this] {
        if (m_commands)
            m_commands->RequestRefresh();
    });
}

// Views go before the documents they point at.
WvMdiFrame::~WvMdiFrame()
{
    delete m_area;
}

WvCommandTable* WvMdiFrame::SetCommands(std::vector<WvCommand> rows)
{
    m_commands = new WvCommandTable(std::move(rows), this);
    m_commands->BuildMenus(menuBar());
    m_toolbar = addToolBar("Toolbar");
    m_toolbar->setObjectName("IDR_MAINFRAME");
    m_commands->BuildToolBar(m_toolbar);
    m_commands->Refresh();
    return m_commands;
}

QMdiSubWindow* WvMdiFrame::AddView(WvView* view)
{
    WvDocument* document = view->Document();
    // A document's second view finds the parent set already, so Changed is connected once per
    // document.
    if (document->parent() != this) {
        document->setParent(this);
        connect(document, &WvDocument::Changed, this, [this] {
            if (m_commands)
                m_commands->RequestRefresh();
        });
    }
    view->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow* sub = m_area->addSubWindow(view);
    sub->setWindowTitle(document->Title());
    // destroyed comes from the QObject base, after WvView's destructor has lowered the view count.
    // The queued call runs once the view's destruction is over.
    connect(view, &QObject::destroyed, this, [this, document] { ViewGone(document); }, Qt::QueuedConnection);
    sub->show();
    m_area->setActiveSubWindow(sub);
    return sub;
}

// The pointer may be stale when two views of one document close together: the first call deletes
// the document and the second no longer finds it. It is therefore looked up before it is used.
void WvMdiFrame::ViewGone(WvDocument* document)
{
    if (Documents().contains(document) && document->ViewCount() == 0)
        delete document;
    if (m_commands)
        m_commands->RequestRefresh();
}

WvView* WvMdiFrame::ActiveView() const
{
    QMdiSubWindow* sub = m_area->activeSubWindow();
    return sub ? qobject_cast<WvView*>(sub->widget()) : nullptr;
}

WvDocument* WvMdiFrame::ActiveDocument() const
{
    WvView* view = ActiveView();
    return view ? view->Document() : nullptr;
}

QList<WvDocument*> WvMdiFrame::Documents() const
{
    return findChildren<WvDocument*>(Qt::FindDirectChildrenOnly);
}

void WvMdiFrame::TileHorizontally()
{
    // Horizontal tiles are full-width strips, so they follow each other downwards.
    Tile(Qt::Vertical);
}

void WvMdiFrame::TileVertically()
{
    Tile(Qt::Horizontal);
}

// stacking is the direction in which the tiles follow each other.
void WvMdiFrame::Tile(Qt::Orientation stacking)
{
    QList<QMdiSubWindow*> windows;
    const QList<QMdiSubWindow*> recent = m_area->subWindowList(QMdiArea::ActivationHistoryOrder);
    // The history lists the latest activation last; read backwards, the most recently used window
    // gets the first tile.
    for (auto it = recent.rbegin(); it != recent.rend(); ++it)
        if ((*it)->isVisible() && !(*it)->isMinimized())
            windows.append(*it);
    const int n = static_cast<int>(windows.size());
    if (n == 0)
        return;
    const QRect area = m_area->viewport()->rect();
    const bool across = stacking == Qt::Horizontal;
    const int total = across ? area.width() : area.height();
    // Neighbours share an edge, so no gap appears: a total of 1000 for three windows gives the
    // edges 0, 333, 666 and 1000.
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* window = windows[i];
        if (window->isMaximized())
            window->showNormal();
        // The last tile takes what the division leaves over.
        const int from = total * i / n, to = total * (i + 1) / n;
        window->setGeometry(across ? QRect(from, 0, to - from, area.height())
                                   : QRect(0, from, area.width(), to - from));
    }
}
