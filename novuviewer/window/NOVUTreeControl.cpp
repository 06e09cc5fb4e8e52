/*
 * Fills a QTreeWidget with the nodes of opened files and turns mouse input on its rows into
 * signals. InsertDataSet adds a root row and AddNode recurses below it, storing raw pointers as
 * integers in the rows' item data; TreeItemOf and DataSetOf turn them back. The rows own none of
 * those objects, which must therefore live as long as the rows are used. A press or double click
 * first sets m_pCurrent, and the popup and its commands then act on that row.
 */
#include "NOVUTreeControl.h"

#include "WvUtil/WvQtBridge.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>

namespace {

// Item data: the root's reader or the node's tree item, and its image.
constexpr int kRootRole = Qt::UserRole;
// A row carries one of the two pointers, kRootRole on a root and kItemRole on a node. The role
// left unset reads back as 0 and so as a null pointer.
constexpr int kItemRole = Qt::UserRole + 1;
constexpr int kImageRole = Qt::UserRole + 2;

// Images from 3 up share the default icon, so layers of one, two or three dimensions look alike.
QIcon IconOf(int image)
{
    QStyle* style = QApplication::style();
    switch (image) {
    case 0: return style->standardIcon(QStyle::SP_DriveHDIcon);
    case 1: return style->standardIcon(QStyle::SP_DirIcon);
    case 2: return style->standardIcon(QStyle::SP_FileIcon);
    default: return style->standardIcon(QStyle::SP_FileDialogDetailedView);
    }
}

// Number and icon are set together because CreatePopup later chooses the menu by the number alone.
void SetImage(QTreeWidgetItem* item, int image)
{
    item->setData(0, kImageRole, image);
    item->setIcon(0, IconOf(image));
}

}  // namespace

NOVUTreeControl::NOVUTreeControl(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName("100");
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setFrameShape(QFrame::StyledPanel);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

int NOVUTreeControl::ImageOf(const NOVUDataParm& node)
{
    switch (node.m_nKind) {
    case NOVUDataParm::KindGroup: return 1;
    // A layer of two dimensions gets 2 + 2 = 4. CreatePopup serves 2 to 5, that is up to three
    // dimensions.
    case NOVUDataParm::KindData: return 2 + node.m_nDims;
    case NOVUDataParm::KindOther: return 2;
    default: return 0;
    }
}

// The -1 for no row keeps a click on empty space apart from image 0, which a file's root has.
int NOVUTreeControl::ImageOf(const QTreeWidgetItem* item) { return item ? item->data(0, kImageRole).toInt() : -1; }

NOVUDataTreeItem* NOVUTreeControl::TreeItemOf(const QTreeWidgetItem* item)
{
    return item ? reinterpret_cast<NOVUDataTreeItem*>(item->data(0, kItemRole).value<quintptr>()) : nullptr;
}

NOVUDataSet* NOVUTreeControl::DataSetOf(const QTreeWidgetItem* item)
{
    return item ? reinterpret_cast<NOVUDataSet*>(item->data(0, kRootRole).value<quintptr>()) : nullptr;
}

QTreeWidgetItem* NOVUTreeControl::InsertDataSet(NOVUDataSet* dataSet, const CString& fileName,
                                                std::vector<std::unique_ptr<NOVUDataTreeItem>>& items)
{
    CString text;
    // Sequence 3 and the name "a.he5" give the text "[3]a.he5".
    text.Format("[%d]%s", dataSet->GetFileOpenSequence(), fileName.GetString());
    auto* root = new QTreeWidgetItem(this, QStringList(ToQString(text)));
    root->setData(0, kRootRole, QVariant::fromValue(reinterpret_cast<quintptr>(dataSet)));
    SetImage(root, 0);
    for (int i = 0; i < dataSet->GetCount(); ++i)
        if (NOVUDataParm* node = dataSet->GetMeta(i))
            AddNode(root, dataSet, node, items);
    return root;
}

void NOVUTreeControl::AddNode(QTreeWidgetItem* parent, NOVUDataSet* dataSet, NOVUDataParm* node,
                              std::vector<std::unique_ptr<NOVUDataTreeItem>>& items)
{
    items.push_back(std::make_unique<NOVUDataTreeItem>(dataSet, node));
    auto* item = new QTreeWidgetItem(parent, QStringList(ToQString(node->m_strName)));
    // The address is that of the heap object, not of the vector's slot, so it stays valid when
    // later push_back calls move the unique_ptrs.
    item->setData(0, kItemRole, QVariant::fromValue(reinterpret_cast<quintptr>(items.back().get())));
    SetImage(item, ImageOf(*node));
    for (int i = 0; i < node->GetChildCount(); ++i)
        if (NOVUDataParm* child = node->GetChild(i))
            AddNode(item, dataSet, child, items);
}

QTreeWidgetItem* NOVUTreeControl::FindRoot(const NOVUDataSet* dataSet) const
{
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (DataSetOf(topLevelItem(i)) == dataSet)
            return topLevelItem(i);
    return nullptr;
}

QTreeWidgetItem* NOVUTreeControl::FindAndSelect(const NOVUDataTreeItem* node)
{
    QTreeWidgetItemIterator it(this);
    for (; *it; ++it) {
        // Roots have no tree item, so without the parent test a null node would match the first
        // root.
        if ((*it)->parent() != nullptr && TreeItemOf(*it) == node) {
            setCurrentItem(*it);
            return *it;
        }
    }
    return nullptr;
}

QMenu* NOVUTreeControl::CreatePopup()
{
    const int image = ImageOf(m_pCurrent);
    if (image == 0 && m_pCurrent) {
        auto* menu = new QMenu("DataSet", this);
        menu->addAction("&Close", this, &NOVUTreeControl::OnDataSetClose)->setObjectName("32929");
        return menu;
    }
    // Turns away -1 (no row), 1 (a group) and images above 5.
    if (image < 2 || image > 5)
        return nullptr;
    const NOVUDataTreeItem* item = TreeItemOf(m_pCurrent);
    const bool open = item && item->GetOpenFlag();
    auto* menu = new QMenu("DataImagePopup", this);
    QAction* view = menu->addAction("View", this, &NOVUTreeControl::OnView);
    view->setObjectName("32918");
    view->setEnabled(!open);
    menu->addAction("Property", this, &NOVUTreeControl::OnProperty)->setObjectName("32917");
    QAction* close = menu->addAction("Close", this, &NOVUTreeControl::OnWindowClose);
    close->setObjectName("57602");
    close->setEnabled(open);
    return menu;
}

void NOVUTreeControl::OnDataSetClose()
{
    if (m_pCurrent && m_pCurrent->childCount() > 0)
        emit HeaderCommand(ID_NOVU_DATASET_CLOSE, DataSetOf(m_pCurrent));
}

void NOVUTreeControl::OnWindowClose()
{
    NOVUDataTreeItem* item = TreeItemOf(m_pCurrent);
    if (m_pCurrent && m_pCurrent->childCount() == 0 && item && item->GetWindow())
        item->GetWindow()->close();
}

void NOVUTreeControl::SendItemCommand(UINT command)
{
    if (m_pCurrent)
        emit ItemCommand(command, TreeItemOf(m_pCurrent));
}

void NOVUTreeControl::mousePressEvent(QMouseEvent* event)
{
    // The base class goes first, so the selection has already moved when the popup opens.
    QTreeWidget::mousePressEvent(event);
    m_pCurrent = itemAt(event->position().toPoint());
    if (event->button() != Qt::RightButton)
        return;
    // exec returns only when the popup has closed, so the chosen command runs while m_pCurrent is
    // still the clicked row. The unique_ptr then deletes the menu, which would otherwise stay with
    // the tree as its child.
    std::unique_ptr<QMenu> popup(CreatePopup());
    if (popup)
        popup->exec(event->globalPosition().toPoint());
}

void NOVUTreeControl::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeWidget::mouseDoubleClickEvent(event);
    m_pCurrent = itemAt(event->position().toPoint());
    // A root has no tree item and sends nothing; a group row has one and does send the command.
    if (NOVUDataTreeItem* item = TreeItemOf(m_pCurrent))
        emit ItemCommand(ID_NOVU_VIEW, item);
}
