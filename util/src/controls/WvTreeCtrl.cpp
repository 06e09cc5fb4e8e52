/*
 * A tree control with item data, check boxes that carry over to parents and children, a popup
 * menu, and moving branches by mouse. CreateX supplies the settings and images and should precede
 * insertion, since InsertItemEx reads both. Each item keeps its number and two image indexes in
 * column 0, and searches and walks go through sibling and parent steps. Mouse events first try a
 * check box, then the popup menu or a possible drag; a drag runs from press through OnBeginDrag
 * and moves to ButtonUp, which copies the branch with TransferItem and deletes the original.
 */
#include "WvUtil/WvTreeCtrl.h"

#include "WvUtil/WvQtBridge.h"
#include "WvUtil/WvUtil.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QStyledItemDelegate>

#include <cstdint>

namespace {

// Items of this control order by text with case ignored, as the platform's
// tree sorts; the tree's own sort calls this operator.
class TreeItem : public QTreeWidgetItem {
public:
    // UserType is the first type value Qt leaves to applications.
    TreeItem() : QTreeWidgetItem(UserType) {}
    bool operator<(const QTreeWidgetItem& other) const override
    {
        // "abc" and "ABC" count as equal here, as neither sorts before the other.
        return QString::compare(text(0), other.text(0), Qt::CaseInsensitive) < 0;
    }
};

// Exposes the delegate's view of an index, so a click can be matched
// against the check box exactly where the delegate paints it.
class CheckBoxGeometry : public QStyledItemDelegate {
public:
    QRect CheckRect(QStyleOptionViewItem option, const QModelIndex& index) const
    {
        // Fills in the check state, icon and text features of the index; the style needs them to
        // place the check box.
        initStyleOption(&option, index);
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        return style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, widget);
    }
};

QTreeWidgetItem* Container(QTreeWidgetItem* item)
{
    // A top-level item has no parent() in Qt, so the invisible root stands in and siblings work
    // alike at every level. An item outside any tree has no container.
    if (item->parent())
        return item->parent();
    return item->treeWidget() ? item->treeWidget()->invisibleRootItem() : nullptr;
}

QTreeWidgetItem* NextSibling(QTreeWidgetItem* item)
{
    QTreeWidgetItem* container = Container(item);
    // child() returns null for a row out of range, which ends sibling loops after the last item;
    // PrevSibling relies on the same for row -1.
    return container ? container->child(container->indexOfChild(item) + 1) : nullptr;
}

QTreeWidgetItem* PrevSibling(QTreeWidgetItem* item)
{
    QTreeWidgetItem* container = Container(item);
    return container ? container->child(container->indexOfChild(item) - 1) : nullptr;
}

// Row before the first child whose text sorts after text.
int SortedRow(QTreeWidgetItem* container, const QString& text)
{
    const int count = container->childCount();
    // Equal texts are passed over, so a new item lands behind its namesakes: "Beta" among "Alpha",
    // "beta", "Delta" gets row 2. The result is a sorted place only if the children are already in
    // order.
    for (int row = 0; row < count; ++row)
        if (QString::compare(container->child(row)->text(0), text, Qt::CaseInsensitive) > 0)
            return row;
    return count;
}

// Row of a new child of container placed by insertAfter; -1 when
// insertAfter is not one of its children.
int InsertRow(QTreeWidgetItem* container, QTreeWidgetItem* insertAfter, const QString& text)
{
    // The special handles are not real items and must never be dereferenced; they are compared as
    // bare pointers before insertAfter is looked up among the children.
    if (insertAfter == WvTreeCtrl::TVI_FIRST)
        return 0;
    if (insertAfter == WvTreeCtrl::TVI_LAST || !insertAfter)
        return container->childCount();
    if (insertAfter == WvTreeCtrl::TVI_SORT)
        return SortedRow(container, text);
    // Inserting after the child in row 2 gives row 3.
    const int after = container->indexOfChild(insertAfter);
    return after < 0 ? -1 : after + 1;
}

}  // namespace

// The platform's special insertion handles.
QTreeWidgetItem* const WvTreeCtrl::TVI_FIRST = reinterpret_cast<QTreeWidgetItem*>(intptr_t{-0xFFFF});
QTreeWidgetItem* const WvTreeCtrl::TVI_LAST = reinterpret_cast<QTreeWidgetItem*>(intptr_t{-0xFFFE});
QTreeWidgetItem* const WvTreeCtrl::TVI_SORT = reinterpret_cast<QTreeWidgetItem*>(intptr_t{-0xFFFD});

WvTreeCtrl::WvTreeCtrl(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragDropMode(QAbstractItemView::NoDragDrop);
}

WvTreeCtrl::~WvTreeCtrl() = default;

int WvTreeCtrl::CreateX(QWidget* commandWindow, const QString& popupMenu, int dragEnabled,
                        int checkBoxes, const QString& bitmap, int imageWidth, COLORREF maskColour,
                        COLORREF textColour, COLORREF backColour)
{
    m_commandWindow = commandWindow;
    m_popupMenu = popupMenu;
    m_dragEnabled = dragEnabled;
    m_checkBoxes = checkBoxes;

    if (!bitmap.isEmpty()) {
        QPixmap strip(bitmap);
        // On failure the earlier images and colours stay, but the window, menu, drag and check box
        // settings above have already been taken over.
        if (strip.isNull() || imageWidth <= 0) {
            WvUtil::AfxMessageBox("WvTreeCtrl::CreateX() [FALSE = CImageList::Create()]");
            return 0;
        }
        // The mask is set on the whole strip before it is cut, so every piece inherits the
        // transparent pixels.
        if (maskColour != NoColor)
            strip.setMask(strip.createMaskFromColor(ToQColor(maskColour), Qt::MaskInColor));
        m_images.clear();
        // Only full-width pieces are taken: a strip 70 pixels wide with imageWidth 16 gives 4
        // images, and the last 6 pixels are unused.
        for (int x = 0; x + imageWidth <= strip.width(); x += imageWidth)
            m_images.append(strip.copy(x, 0, imageWidth, strip.height()));
        setIconSize(QSize(imageWidth, strip.height()));
    }
    SetCtrlColor(textColour, backColour);
    return 1;
}

QIcon WvTreeCtrl::IconFor(int image, int selectedImage) const
{
    QIcon icon;
    // An index outside the image list adds no pixmap, so an item inserted with -1 for both images
    // gets an empty icon.
    if (image >= 0 && image < m_images.size())
        icon.addPixmap(m_images[image], QIcon::Normal);
    if (selectedImage >= 0 && selectedImage < m_images.size())
        icon.addPixmap(m_images[selectedImage], QIcon::Selected);
    return icon;
}

QTreeWidgetItem* WvTreeCtrl::InsertItemEx(const char* text, QTreeWidgetItem* parent,
                                          QTreeWidgetItem* insertAfter, int image,
                                          int selectedImage, long data)
{
    const char* label = text ? text : "";
    QTreeWidgetItem* container = parent ? parent : invisibleRootItem();
    // A parent from another tree is refused in the same way as an insertAfter that is not among
    // the container's children: row becomes -1, a message is shown and null is returned.
    const int row = (parent && parent->treeWidget() != this)
                        ? -1
                        : InsertRow(container, insertAfter, QString::fromUtf8(label));
    if (row < 0) {
        WvUtil::AfxMessageBox("WvTreeCtrl::InsertItemEx() [%s fail]", label);
        return nullptr;
    }

    auto* item = new TreeItem;
    item->setText(0, QString::fromUtf8(label));
    // Check boxes change only through this control, which propagates them.
    item->setFlags((item->flags() | Qt::ItemIsEditable) & ~Qt::ItemIsUserCheckable);
    // The indexes are stored beside the finished icon, under roles of their own, since the icon
    // does not tell which images it came from.
    item->setData(0, ImageRole, image);
    item->setData(0, SelectedImageRole, selectedImage);
    item->setIcon(0, IconFor(image, selectedImage));
    SetItemData(item, data);
    // The check state is what makes the box appear, so items inserted while m_checkBoxes is 0 have
    // none.
    if (m_checkBoxes)
        item->setCheckState(0, Qt::Unchecked);
    // The item is filled before it joins the tree, which then takes ownership of it.
    container->insertChild(row, item);
    return item;
}

void WvTreeCtrl::SetCtrlColor(COLORREF textColour, COLORREF backColour)
{
    QPalette colours = palette();
    // NoColor leaves that part of the current palette unchanged, so the two colours can be set
    // separately.
    if (textColour != NoColor)
        colours.setColor(QPalette::Text, ToQColor(textColour));
    if (backColour != NoColor)
        colours.setColor(QPalette::Base, ToQColor(backColour));
    setPalette(colours);
}

void WvTreeCtrl::SetNewStyle(long style, int set)
{
    const auto bits = static_cast<DWORD>(style);
    // set adds the given bits and 0 removes them; the others stay. The full m_style is then
    // applied again, so calls add up: setting TVS_EDITLABELS and later TVS_NOSCROLL leaves both in
    // force. TVS_DISABLEDRAGDROP needs no step here, because mouseMoveEvent reads it from m_style.
    m_style = set ? (m_style | bits) : (m_style & ~bits);
    setRootIsDecorated(m_style & TVS_LINESATROOT);
    setEditTriggers(m_style & TVS_EDITLABELS
                        ? QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed
                        : QAbstractItemView::NoEditTriggers);
    setVerticalScrollBarPolicy(m_style & TVS_NOSCROLL ? Qt::ScrollBarAlwaysOff
                                                      : Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(m_style & (TVS_NOSCROLL | TVS_NOHSCROLL) ? Qt::ScrollBarAlwaysOff
                                                                          : Qt::ScrollBarAsNeeded);
    updateGeometry();
    viewport()->update();
}

// ---- item data, check boxes ----

long WvTreeCtrl::GetItemData(QTreeWidgetItem* item) const
{
    return item ? item->data(0, Qt::UserRole).toLongLong() : 0;
}

void WvTreeCtrl::SetItemData(QTreeWidgetItem* item, long data)
{
    if (item)
        item->setData(0, Qt::UserRole, static_cast<qlonglong>(data));
}

int WvTreeCtrl::GetCheck(QTreeWidgetItem* item) const
{
    if (!item)
        return 0;
    const QVariant state = item->data(0, Qt::CheckStateRole);
    // An item without a check box counts as checked here, so it does not hold its parent back in
    // CheckParentItem. A partly checked state counts as checked too. GetCheckEx is stricter and
    // accepts only a box that is fully checked.
    return !state.isValid() || state.toInt() != Qt::Unchecked;
}

int WvTreeCtrl::SetCheck(QTreeWidgetItem* item, int check)
{
    if (!item)
        return 0;
    item->setCheckState(0, check ? Qt::Checked : Qt::Unchecked);
    return 1;
}

void WvTreeCtrl::CheckChildItem(QTreeWidgetItem* item, int check)
{
    // Covers item, its following siblings and everything below them. To reach just one item's
    // descendants, pass its first child, as ToggleCheck does.
    for (; item; item = NextSibling(item)) {
        SetCheck(item, check);
        CheckChildItem(item->child(0), check);
    }
}

void WvTreeCtrl::CheckParentItem(QTreeWidgetItem* item)
{
    // Works upwards to the top level, so each level sees the state just set below it. One
    // unchecked child is enough to uncheck the parent and, through it, the ancestors above. Start
    // with an item that has children: with none, all stays 1 and the item becomes checked.
    for (; item; item = item->parent()) {
        int all = 1;
        for (int i = 0; i < item->childCount() && all; ++i)
            all = GetCheck(item->child(i));
        SetCheck(item, all);
    }
}

int WvTreeCtrl::SetCheckEx(long data, int check)
{
    // A null start searches the whole tree; if several items share the number, only the first in
    // tree order is changed.
    QTreeWidgetItem* item = FindData(nullptr, data);
    return item ? SetCheck(item, check) : 0;
}

int WvTreeCtrl::GetCheckEx(QTreeWidgetItem* item) const
{
    if (!item)
        return 0;
    const QVariant state = item->data(0, Qt::CheckStateRole);
    return state.isValid() && state.toInt() == Qt::Checked;
}

int WvTreeCtrl::GetCheckEx(long data) const
{
    return GetCheckEx(FindData(nullptr, data));
}

void WvTreeCtrl::GetCheckedItem(QTreeWidgetItem* item, CArray<long, const long&>& out) const
{
    // Items are added in tree order, each before its children. The test is GetCheck, so items
    // without a box are included. Start at the first sibling, as earlier ones are not visited.
    for (; item; item = NextSibling(item)) {
        if (GetCheck(item))
            out.Add(GetItemData(item));
        GetCheckedItem(item->child(0), out);
    }
}

QTreeWidgetItem* WvTreeCtrl::GetFirstCheckedItem() const
{
    QTreeWidgetItem* item = topLevelItem(0);
    // In an empty tree item is null, and GetNextCheckedItem(nullptr) gives null in turn.
    return item && GetCheckEx(item) ? item : GetNextCheckedItem(item);
}

QTreeWidgetItem* WvTreeCtrl::GetNextCheckedItem(QTreeWidgetItem* item) const
{
    // The search starts behind item, so passing the last result back in moves on through the tree.
    for (item = GetNextItemEx(item); item; item = GetNextItemEx(item))
        if (GetCheckEx(item))
            return item;
    return nullptr;
}

QTreeWidgetItem* WvTreeCtrl::GetPrevCheckedItem(QTreeWidgetItem* item) const
{
    for (item = GetPrevItemEx(item); item; item = GetPrevItemEx(item))
        if (GetCheckEx(item))
            return item;
    return nullptr;
}

// ---- walks and searches ----

QTreeWidgetItem* WvTreeCtrl::GetNextItemEx(QTreeWidgetItem* item) const
{
    if (!item)
        return nullptr;
    if (item->childCount())
        return item->child(0);
    // A leaf without a next sibling climbs until an ancestor has one. After the last leaf under
    // "A" comes "A"'s next sibling; running out of ancestors ends the walk.
    for (; item; item = item->parent())
        if (QTreeWidgetItem* sibling = NextSibling(item))
            return sibling;
    return nullptr;
}

QTreeWidgetItem* WvTreeCtrl::GetPrevItemEx(QTreeWidgetItem* item) const
{
    if (!item)
        return nullptr;
    QTreeWidgetItem* sibling = PrevSibling(item);
    // Goes to the sibling before, or to the parent from a first child. The children of that
    // sibling are not entered.
    return sibling ? sibling : item->parent();
}

QTreeWidgetItem* WvTreeCtrl::SelectedItem() const
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

unsigned long WvTreeCtrl::GetSelectedItemData() const
{
    // With nothing selected GetItemData receives null and gives 0, the same value as for an item
    // whose data is 0.
    return static_cast<unsigned long>(GetItemData(SelectedItem()));
}

unsigned long WvTreeCtrl::GetRootItemCount() const
{
    return static_cast<unsigned long>(topLevelItemCount());
}

QTreeWidgetItem* WvTreeCtrl::FindData(QTreeWidgetItem* item, long data) const
{
    return FindChildData(item ? item : topLevelItem(0), data);
}

QTreeWidgetItem* WvTreeCtrl::FindChildData(QTreeWidgetItem* item, long data) const
{
    // Looks at an item, then everything below it, then its next sibling, so the first match in
    // display order wins. Earlier siblings and the parents of the starting item are outside the
    // search.
    for (; item; item = NextSibling(item)) {
        if (GetItemData(item) == data)
            return item;
        if (QTreeWidgetItem* found = FindChildData(item->child(0), data))
            return found;
    }
    return nullptr;
}

QTreeWidgetItem* WvTreeCtrl::FindTextA(QTreeWidgetItem* item, const CString& text) const
{
    if (text.IsEmpty())
        return nullptr;
    const QString wanted = ToQString(text);
    // For each sibling the direct children are compared before the item itself, and nothing deeper
    // is looked at. If "A" has a child "B" and a later sibling is also called "B", the child is
    // returned. The comparison respects case.
    for (item = item ? item : topLevelItem(0); item; item = NextSibling(item)) {
        for (int i = 0; i < item->childCount(); ++i)
            if (item->child(i)->text(0) == wanted)
                return item->child(i);
        if (item->text(0) == wanted)
            return item;
    }
    return nullptr;
}

int WvTreeCtrl::IsChildNodeOf(QTreeWidgetItem* item, QTreeWidgetItem* ancestor) const
{
    // The walk begins with item itself, so an item counts as inside its own branch; ButtonUp
    // depends on this to refuse a drop on the dragged item.
    for (; item; item = item->parent())
        if (item == ancestor)
            return 1;
    return 0;
}

void WvTreeCtrl::DeleteAllChildItem(QTreeWidgetItem* item)
{
    // Null means the first top-level item, not the whole tree. takeChildren detaches the children
    // and hands over their ownership, so they must be deleted here; item itself stays.
    if ((item = item ? item : topLevelItem(0)))
        qDeleteAll(item->takeChildren());
}

// ---- whole branches ----

void WvTreeCtrl::ExpandBranch(QTreeWidgetItem* item)
{
    if (!item)
        return;
    item->setExpanded(true);
    for (int i = 0; i < item->childCount(); ++i)
        if (item->child(i)->childCount())
            ExpandBranch(item->child(i));
}

void WvTreeCtrl::CollapseBranch(QTreeWidgetItem* item)
{
    if (!item)
        return;
    item->setExpanded(false);
    for (int i = 0; i < item->childCount(); ++i)
        if (item->child(i)->childCount())
            CollapseBranch(item->child(i));
}

void WvTreeCtrl::ExpandAll()
{
    for (int i = 0; i < topLevelItemCount(); ++i)
        ExpandBranch(topLevelItem(i));
}

void WvTreeCtrl::CollapseAll()
{
    for (int i = 0; i < topLevelItemCount(); ++i)
        CollapseBranch(topLevelItem(i));
}

void WvTreeCtrl::SortBranch(QTreeWidgetItem* item)
{
    if (!item)
        return;
    // Sorting compares through TreeItem's operator<, and so ignores case.
    item->sortChildren(0, Qt::AscendingOrder);
    for (int i = 0; i < item->childCount(); ++i)
        SortBranch(item->child(i));
}

void WvTreeCtrl::SortAll()
{
    for (int i = 0; i < topLevelItemCount(); ++i)
        SortBranch(topLevelItem(i));
    // The top-level items are children of the invisible root, which SortBranch above was not
    // given, so they are sorted separately.
    invisibleRootItem()->sortChildren(0, Qt::AscendingOrder);
}

// ---- popup menu ----

void WvTreeCtrl::ShowPopupMenu(QPoint point)
{
    if (m_popupMenu.isEmpty() || !m_commandWindow)
        return;
    // The menu is found by object name among the command window's descendants, so it must exist
    // there under the name given to CreateX.
    auto* menu = m_commandWindow->findChild<QMenu*>(m_popupMenu);
    if (!menu) {
        WvUtil::AfxMessageBox("WvTreeCtrl::ShowPopupMenu() [CMenu::LoadMenu(),  CMenu::GetSubMenu()]");
        return;
    }
    // Not exec(): the menu's actions reach the command window through their
    // own connections, and nothing here waits for the user.
    menu->popup(viewport()->mapToGlobal(point));
}

// ---- check boxes by mouse and keyboard ----

bool WvTreeCtrl::IsOnCheckBox(QTreeWidgetItem* item, QPoint point) const
{
    const QModelIndex index = indexFromItem(item);
    // An item without a check state shows no box, so a click on it stays an ordinary click.
    if (!index.data(Qt::CheckStateRole).isValid())
        return false;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // visualRect and point both use viewport coordinates, so the two can be compared directly.
    option.rect = visualRect(index);
    return CheckBoxGeometry().CheckRect(option, index).contains(point);
}

void WvTreeCtrl::ToggleCheck(QTreeWidgetItem* item)
{
    const int check = !GetCheck(item);
    // The item's own state must be set before CheckParentItem runs, as that reads it. With one
    // sibling checked and this item just checked, the parent becomes checked; unchecking either
    // one clears it again.
    SetCheck(item, check);
    CheckParentItem(item->parent());
    CheckChildItem(item->child(0), check);
}

void WvTreeCtrl::keyPressEvent(QKeyEvent* event)
{
    if (m_checkBoxes && event->key() == Qt::Key_Space) {
        // Space is used up by the toggle and does not reach the base class; without a selected
        // item it is handled there as usual.
        if (QTreeWidgetItem* item = SelectedItem()) {
            ToggleCheck(item);
            return;
        }
    }
    QTreeWidget::keyPressEvent(event);
}

bool WvTreeCtrl::ToggleCheckAt(const QMouseEvent* event)
{
    if (!m_checkBoxes || event->button() != Qt::LeftButton)
        return false;
    const QPoint point = event->position().toPoint();
    QTreeWidgetItem* item = itemAt(point);
    if (!item || !IsOnCheckBox(item, point))
        return false;
    ToggleCheck(item);
    return true;
}

void WvTreeCtrl::mousePressEvent(QMouseEvent* event)
{
    // A press on a check box ends here, so it neither changes the selection nor arms a drag.
    if (ToggleCheckAt(event))
        return;
    const QPoint point = event->position().toPoint();
    // The base class handles the press first, so any selection change it makes is in place before
    // the menu opens.
    QTreeWidget::mousePressEvent(event);
    // With a popup menu configured the right button only opens it; without one, the right button
    // can start a drag like the left.
    if (event->button() == Qt::RightButton && !m_popupMenu.isEmpty()) {
        ShowPopupMenu(point);
        return;
    }
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) {
        // Only remembers where a drag could begin; mouseMoveEvent decides whether it does.
        m_pressButton = event->button();
        m_pressPoint = point;
    }
}

void WvTreeCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Two quick clicks on a box toggle it twice, as two slow ones do.
    if (ToggleCheckAt(event))
        return;
    // Qt delivers the second press of a quick pair as a double click instead of a press, which is
    // why the check box test has to be made here as well.
    QTreeWidget::mouseDoubleClickEvent(event);
}

// ---- drag and drop ----

void WvTreeCtrl::OnBeginDrag(QTreeWidgetItem* item, QPoint globalCursor)
{
    // Persistent indexes follow their items when rows shift and turn invalid when an item is
    // removed, so ButtonUp gets null instead of a stale pointer.
    m_dragItem = indexFromItem(item);
    m_dropTarget = QPersistentModelIndex();
    m_dragging = 1;

    const QRect rect = visualItemRect(item);
    const QPixmap image = rect.isEmpty() ? QPixmap() : viewport()->grab(rect);
    // The drag goes on without a picture: m_dragging is already set, and the later steps cope with
    // a null m_dragImage.
    if (image.isNull()) {
        WvUtil::AfxMessageBox("WvTreeCtrl::OnBeginDrag() [NULL == CTreeCtrl::CreateDragImage()]");
        return;
    }
    // The image's hot spot is its top-left corner. The press's implicit
    // mouse grab keeps the moves coming to the control.
    m_dragImage = new QLabel(this, Qt::ToolTip | Qt::FramelessWindowHint
                                       | Qt::WindowTransparentForInput);
    m_dragImage->setPixmap(image);
    m_dragImage->setWindowOpacity(0.7);
    m_dragImage->move(globalCursor);
    m_dragImage->show();
}

void WvTreeCtrl::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (m_dragging) {
        if (m_dragImage)
            m_dragImage->move(event->globalPosition().toPoint());
        // Over empty space the last target stays marked, and a release there drops on it.
        if (QTreeWidgetItem* over = itemAt(point)) {
            const QModelIndex index = indexFromItem(over);
            if (index != m_dropTarget) {
                m_dropTarget = index;
                viewport()->update();
            }
        }
        // The base would move the selection along with the held button.
        return;
    }
    // A drag starts only once the pressed button has moved far enough. With a start distance of
    // 10, a move of 6 across and 4 down is enough, while 5 and 4 still counts as a click.
    if (m_dragEnabled && !(m_style & TVS_DISABLEDRAGDROP) && m_pressButton != Qt::NoButton
        && (event->buttons() & m_pressButton)
        && (point - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
        // Disarmed before the attempt, so one press makes at most one try, even if it began on
        // empty space.
        m_pressButton = Qt::NoButton;
        // The item is the one under the press, not the one the cursor has reached by now.
        if (QTreeWidgetItem* item = itemAt(m_pressPoint)) {
            OnBeginDrag(item, event->globalPosition().toPoint());
            return;
        }
    }
    QTreeWidget::mouseMoveEvent(event);
}

void WvTreeCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    m_pressButton = Qt::NoButton;
    // The drop is finished before the base class sees the release, so the base finds the tree
    // already rearranged.
    if (m_dragging && (event->button() == Qt::LeftButton || event->button() == Qt::RightButton))
        ButtonUp();
    QTreeWidget::mouseReleaseEvent(event);
}

void WvTreeCtrl::ButtonUp()
{
    if (!m_dragging)
        return;
    delete m_dragImage;
    m_dragImage = nullptr;

    // Both are turned into item pointers before the tree changes. Either one is null if its item
    // has gone or no target was ever reached, and then the drag just ends.
    QTreeWidgetItem* item = itemFromIndex(m_dragItem);
    QTreeWidgetItem* target = itemFromIndex(m_dropTarget);
    if (item && target) {
        // Refused with a beep: a drop on the dragged item, on anything below it, which would put
        // the branch inside itself, or on its present parent, where nothing would change.
        if (IsChildNodeOf(target, item) || target == item->parent()) {
            QApplication::beep();
        } else {
            // TransferItem leaves the emptied original in place, so deleting it is the caller's
            // part.
            TransferItem(item, target);
            delete item;
        }
    }
    // The drag state is cleared after refused and incomplete drops as well, and the repaint
    // removes the target's highlight.
    m_dragging = 0;
    m_dragItem = QPersistentModelIndex();
    m_dropTarget = QPersistentModelIndex();
    viewport()->update();
}

int WvTreeCtrl::TransferItem(QTreeWidgetItem* item, QTreeWidgetItem* newParent)
{
    // The whole item moves: text, images, item data, check state and flags.
    auto* copy = new TreeItem;
    // Takes over data and flags, but neither the children nor the place in the tree. The base
    // operator is named in full because item is only known as a QTreeWidgetItem; making the copy a
    // TreeItem keeps the sorting without case.
    copy->QTreeWidgetItem::operator=(*item);
    QTreeWidgetItem* container = newParent ? newParent : invisibleRootItem();
    // The copy joins the tree before its children are moved, so each recursive call inserts into
    // an item already in place. Every level goes through SortedRow, so the moved children are put
    // in text order too.
    container->insertChild(SortedRow(container, copy->text(0)), copy);
    // Taking child 0 off after each transfer moves the next one up and ends the loop. Pointers to
    // the old items are invalid afterwards.
    while (item->childCount()) {
        TransferItem(item->child(0), copy);
        delete item->takeChild(0);
    }
    return 1;
}

void WvTreeCtrl::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const
{
    // The drop target is painted as if selected, while the real selection stays as it was;
    // mouseMoveEvent requests the repaint when the target changes.
    if (m_dropTarget.isValid() && index == m_dropTarget) {
        QStyleOptionViewItem highlighted(option);
        highlighted.state |= QStyle::State_Selected;
        QTreeWidget::drawRow(painter, highlighted, index);
        return;
    }
    QTreeWidget::drawRow(painter, option, index);
}
