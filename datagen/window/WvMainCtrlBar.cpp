/*
 * Builds the pane by laying the tree out in a holder widget, which the bar takes as its content
 * before the frame docks it left.
 */
#include "WvMainCtrlBar.h"

#include "WvMainTreeCtrl.h"

#include <QMainWindow>
#include <QVBoxLayout>

WvMainCtrlBar::WvMainCtrlBar(QMainWindow* frame) : WvControlBarG(frame), m_tree(new WvMainTreeCtrl)
{
    Create("DataSet", frame, CSize(250, 100), 1, 59425);
    setAllowedAreas(Qt::LeftDockWidgetArea);
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_tree);
    setWidget(holder);
    frame->addDockWidget(Qt::LeftDockWidgetArea, this);
}
