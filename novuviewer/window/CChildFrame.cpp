/*
 * Joins a layer's view and its colour bar in one window and keeps the node's window pointer in
 * step with it. SetNode hands the same node to both parts, and the view's StateChanged signal then
 * shows, hides and repaints the bar. The node is not owned here and must outlive the window, whose
 * destructor still writes to it.
 */
#include "CChildFrame.h"

#include "CNOVUChildView.h"
#include "NOVUDataTreeItem.h"

#include "WvCommonObj/CGradient.h"
#include "WvCommonObj/WvUICommonObjUtil.h"
#include "WvDC/WvDCScale.h"

#include <QPainter>
#include <QVBoxLayout>

NOVUColorBar::NOVUColorBar(QWidget* parent) : QWidget(parent)
{
    setObjectName("IDC_COLOR_BAR");
    setFixedHeight(40);
}

void NOVUColorBar::paintEvent(QPaintEvent*)
{
    if (m_pNode == nullptr)
        return;
    CGradient gradient;
    WvUICommonObjUtil::CopyScaleColor(m_pNode->GetColorTable(), &gradient);
    const CRect bar(0, 0, width(), height());
    WvDCScale dc(nullptr, &bar, FALSE);
    dc.SetGradient(&gradient);
    dc.Draw();
    QPainter(this).drawImage(0, 0, dc.GetSurfaceImage());
}

CChildFrame::CChildFrame(QWidget* parent)
    : QMdiSubWindow(parent), m_pView(new CNOVUChildView), m_pColorBar(new NOVUColorBar)
{
    setAttribute(Qt::WA_DeleteOnClose);
    auto* client = new QWidget;
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_pView, 1);
    layout->addWidget(m_pColorBar);
    m_pColorBar->hide();
    setWidget(client);
    // The bar shows while the view shows a picture.
    connect(m_pView, &CNOVUChildView::StateChanged, this, [this] {
        m_pColorBar->setVisible(m_pView->GetDrawFlag() == 1 && m_pView->GetDrawingSurface() != nullptr);
        m_pColorBar->update();
    });
}

CChildFrame::~CChildFrame()
{
    if (m_pNode)
        m_pNode->SetWindow(nullptr);
}

void CChildFrame::SetNode(NOVUDataTreeItem* node)
{
    m_pNode = node;
    m_pColorBar->SetNode(node);
    // The view comes last because it loads the node.
    m_pView->SetNode(node);
}

void CChildFrame::closeEvent(QCloseEvent* event)
{
    // WA_DeleteOnClose deletes the window later, so the pointer is cleared now. The destructor
    // covers windows deleted without a close.
    if (m_pNode)
        m_pNode->SetWindow(nullptr);
    QMdiSubWindow::closeEvent(event);
}
