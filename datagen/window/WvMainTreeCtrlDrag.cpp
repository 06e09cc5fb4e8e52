#include "WvMainTreeCtrl.h"

#include "WvHdfEos/WvHdfItem.h"

#include <QApplication>
#include <QDropEvent>

namespace {

// Every item of the copied subtree now lives in copy: its model item must
// say so, or it would keep the deleted tree item.
void Repoint(QTreeWidgetItem* copy)
{
    if (WvHdfItem* item = WvMainTreeCtrl::ItemOf(copy))
        item->SetTreeItem(copy);
    for (int i = 0; i < copy->childCount(); ++i)
        Repoint(copy->child(i));
}

const QTreeWidgetItem* RootOf(const QTreeWidgetItem* item)
{
    while (item->parent())
        item = item->parent();
    return item;
}

bool IsWithin(const QTreeWidgetItem* item, const QTreeWidgetItem* ancestor)
{
    for (; item; item = item->parent())
        if (item == ancestor)
            return true;
    return false;
}

}  // namespace

void WvMainTreeCtrl::SetCheckable(QTreeWidgetItem* item)
{
    if (!m_checkBoxes)
        return;
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
}

void WvMainTreeCtrl::SetCheckBoxes(bool on)
{
    m_checkBoxes = on;
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        if (on) {
            SetCheckable(*it);
        } else {
            (*it)->setData(0, Qt::CheckStateRole, QVariant());
            (*it)->setFlags((*it)->flags() & ~Qt::ItemIsUserCheckable);
        }
    }
}

void WvMainTreeCtrl::SetDragItems(bool on)
{
    setDragEnabled(on);
    setAcceptDrops(on);
    viewport()->setAcceptDrops(on);
    setDropIndicatorShown(on);
    setDragDropMode(on ? QAbstractItemView::InternalMove : QAbstractItemView::NoDragDrop);
}

int WvMainTreeCtrl::DropItem(QTreeWidgetItem* dragged, QTreeWidgetItem* target)
{
    // A file's root holds its relation and stays at the top; items stay
    // under their own file, which closes with everything below its root.
    if (!dragged || !target || !dragged->parent() || IsWithin(target, dragged) || dragged->parent() == target ||
        RootOf(target) != RootOf(dragged)) {
        QApplication::beep();
        return 0;
    }
    QTreeWidgetItem* copy = dragged->clone();
    int at = 0;
    while (at < target->childCount() && target->child(at)->text(0).compare(copy->text(0), Qt::CaseInsensitive) <= 0)
        ++at;
    target->insertChild(at, copy);
    Repoint(copy);
    if (m_current && IsWithin(m_current, dragged))
        m_current = nullptr;
    delete dragged;
    target->setExpanded(true);
    return 1;
}

void WvMainTreeCtrl::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->source() == this && itemAt(event->position().toPoint()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void WvMainTreeCtrl::dropEvent(QDropEvent* event)
{
    if (event->source() != this)
        return event->ignore();
    DropItem(currentItem(), itemAt(event->position().toPoint()));
    // The tree moved the item itself: the drag must not remove anything.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}
