/*
 * Builds a two-level tree in which a node's depth decides what its stored pointer is: top-level
 * nodes carry a file header, their children an image item. Popup menus are assembled from static
 * tables, and the action of each command carries the command's name so that it can be found again
 * to be removed, disabled or ticked. The mouse handlers and the methods that add or select a node
 * record it in m_current, which OnCommand reads to decide which object goes out with which signal.
 * A new menu command therefore needs both a table entry and a route in OnCommand.
 */
#include "WvTreeControl.h"

#include "TALVCommandIds.h"

#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvObjectTreeItem.h"
#include "WvCommonObj/WvUIDataHeader.h"
#include "WvDataSet/WvProductIds.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>

namespace {

// Both values sit in column 0 of a node: the object as a void pointer, and the icon's number,
// because a QIcon cannot be turned back into a WvTreeIcon.
constexpr int kRoleObject = Qt::UserRole;
constexpr int kRoleIcon = Qt::UserRole + 1;

// One entry of a popup menu: its id and text, 0 for a separator; a
// submenu holds the entries up to its end mark.
struct MenuEntry {
    UINT id;
    const char* text;
};
// These marks share the id field with real commands and are tested first in AddEntries, so a
// command numbered 1 or 2 would be taken for a mark and get no action.
constexpr UINT kSubmenuTool = 1;
constexpr UINT kSubmenuEnd = 2;

const MenuEntry kToolEntries[] = {
    {kSubmenuTool, "Tool..."},
    {ID_TREE_GENERATE_L2L3, "Generate L2/L3 Data"},
    {ID_TREE_DATA_GENERATOR, "HDF-EOS5 Data Generator"},
    {ID_TREE_DIVIDE_AREA, "Divide Area"},
    {kSubmenuEnd, nullptr},
};

const MenuEntry kFileMenu[] = {
    {ID_FOLD_ALL, "Fold All"}, {ID_UNFOLD_ALL, "Unfold All"}, {0, nullptr},
    {ID_FILE_INFORMATION, "File &Information"}, {0, nullptr},
    {ID_SAVE_AS, "Save As"}, {ID_CONVERT_ASCII, "Convert to Ascii"}, {ID_CONVERT_IMAGE, "Convert to &Image"},
    {ID_CONVERT_BINARY, "Convert to Binary"}, {ID_EXPORT_OTHER, "Export to Other Format"},
    {ID_SCATTER_DIAGRAM, "Scatter &Diagram"}, {ID_COMPOSITE_3BAND, "&Composite 3-Band"},
    {ID_BANDMATH, "&Bandmath"}, {0, nullptr},
};
const MenuEntry kFileMenuTail[] = {
    {0, nullptr}, {ID_CLOSE_FILE, "Close"}, {ID_CLOSE_ALL_FILES, "Close All Files"},
};

// In Qt menu text a single & marks the shortcut letter and && prints one, so the annotation entry
// reads "ROI & Annotation Manager".
const MenuEntry kImageMenu[] = {
    {ID_FOLD_ALL, "Fold All"}, {ID_UNFOLD_ALL, "Unfold All"}, {0, nullptr},
    {ID_DATA_PROPERTIES, "Data Properties"}, {0, nullptr},
    {ID_OPEN_DATA_IMAGE, "Open Data Image"}, {ID_SHOW_COLORBAR, "Show Colorbar"},
    {ID_ANNOTATION_MANAGER, "ROI && Annotation Manager"}, {ID_MASK, "Mask"},
    {ID_SPECTRAL_PROFILE, "&Spectral Profile"}, {ID_HISTOGRAM, "&Histogram"}, {ID_CONTOUR, "Contour"},
    {0, nullptr},
};
const MenuEntry kImageMenuTail[] = {
    {0, nullptr}, {ID_PRINT_PREVIEW, "&Print with Preview"}, {0, nullptr}, {ID_CLOSE_WINDOW, "Close"},
};

// Image commands that need the image's window.
const UINT kWindowCommands[] = {ID_DATA_PROPERTIES, ID_SHOW_COLORBAR, ID_MASK, ID_HISTOGRAM,
                                ID_SPECTRAL_PROFILE, ID_CONTOUR, ID_PRINT_PREVIEW, ID_CLOSE_WINDOW};
// Image commands sent to the image's window rather than the main frame.
const UINT kSentToWindow[] = {ID_HISTOGRAM, ID_CONTOUR, ID_PRINT_PREVIEW, ID_MASK,
                              ID_ANNOTATION_MANAGER, ID_SHOW_COLORBAR, ID_CLOSE_WINDOW};
// File commands forwarded with their own id.
const UINT kFileCommands[] = {ID_FILE_INFORMATION, ID_CLOSE_FILE, ID_SAVE_AS, ID_CONVERT_ASCII,
                              ID_CONVERT_IMAGE, ID_CONVERT_BINARY, ID_EXPORT_OTHER, ID_SCATTER_DIAGRAM,
                              ID_COMPOSITE_3BAND, ID_BANDMATH, ID_CONVERT_MAP_PROJECTION,
                              ID_CONVERT_GEOTIFF, ID_CLOSE_ALL_FILES};
// The tree's tool entries and the frame's commands they stand for.
const std::pair<UINT, UINT> kToolCommands[] = {{ID_TREE_GENERATE_L2L3, ID_TOOL_GENERATE_L2L3},
                                               {ID_TREE_DATA_GENERATOR, ID_TOOL_DATA_GENERATOR},
                                               {ID_TREE_DIVIDE_AREA, ID_TOOL_DIVIDE_AREA}};

template <class List>
bool Contains(const List& list, UINT id)
{
    return std::find(std::begin(list), std::end(list), id) != std::end(list);
}

// Taking the array by reference lets N come from the table's type, so a table needs no length or
// closing entry. Calls on the same menu append, which is how the tool entries land between a head
// and a tail table.
template <size_t N>
void AddEntries(QMenu* menu, const MenuEntry (&entries)[N], WvTreeControl* tree)
{
    QMenu* target = menu;
    for (const MenuEntry& e : entries) {
        if (e.id == 0)
            target->addSeparator();
        else if (e.id == kSubmenuTool) {
            // Entries after this mark go into the submenu until the end mark points target back at
            // the root. Nesting stops at one level, because the submenu is added to menu and not
            // to target.
            target = menu->addMenu(e.text);
            target->setObjectName("tool_menu");
        } else if (e.id == kSubmenuEnd)
            target = menu;
        else {
            QAction* action = target->addAction(e.text);
            action->setObjectName(CommandName(e.id));
            // With the tree as context object the connection ends when the tree is destroyed, so
            // the lambda cannot run on a dead tree.
            QObject::connect(action, &QAction::triggered, tree, [tree, id = e.id] { tree->OnCommand(id); });
        }
    }
}

// findChild searches recursively, so entries inside the tool submenu are found from the root menu
// too. The result is null for an id without an entry in this menu.
QAction* FindAction(QMenu* menu, UINT id)
{
    return menu->findChild<QAction*>(CommandName(id));
}

// A file node answers from its header's meta, an image node from its own item. A null node, or a
// file without meta, yields 0.
int FileSubType(const QTreeWidgetItem* node)
{
    if (WvUIDataHeader* header = WvTreeControl::HeaderOf(node); header && header->GetMeta())
        return header->GetMeta()->GetDataSetTypeSub();
    if (WvObjectTreeItem* item = WvTreeControl::ItemOf(node))
        return item->GetDataSetTypeSub();
    return 0;
}

}  // namespace

WvTreeControl::WvTreeControl(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName("idc_100");
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setExpandsOnDoubleClick(true);
    setFrameShape(QFrame::StyledPanel);
}

WvTreeControl::~WvTreeControl() = default;

QTreeWidgetItem* WvTreeControl::AddFileNode(WvUIDataHeader* header, const QString& title)
{
    auto* node = new QTreeWidgetItem(this, QStringList(title));
    // The variant does not record the class behind the void pointer, so the type stored here must
    // be exactly the one HeaderOf casts back to. The same holds for the images and ItemOf.
    node->setData(0, kRoleObject, QVariant::fromValue(static_cast<void*>(header)));
    SetNodeIcon(node, kIconFile);
    for (int i = 0; i < header->GetItemCount(); ++i) {
        WvObjectTreeItem* item = header->GetItem(i);
        // With a count of 5 and a null item at index 2, the file gets two children.
        if (!item)
            break;
        auto* child = new QTreeWidgetItem(node, QStringList(QString::fromUtf8(item->GetImageName().GetString())));
        child->setData(0, kRoleObject, QVariant::fromValue(static_cast<void*>(item)));
        SetNodeIcon(child, kIconImage);
    }
    setCurrentItem(node);
    m_current = node;
    node->setExpanded(true);
    return node;
}

QTreeWidgetItem* WvTreeControl::SelectItemByData(WvObjectTreeItem* item)
{
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* file = topLevelItem(i);
        for (int k = 0; k < file->childCount(); ++k)
            if (ItemOf(file->child(k)) == item) {
                // Set before setCurrentItem, which emits its change signals at once, so a slot
                // that asks CurrentNode() already gets the new node.
                m_current = file->child(k);
                setCurrentItem(m_current);
                return m_current;
            }
    }
    return nullptr;
}

void WvTreeControl::SetNodeIcon(QTreeWidgetItem* node, WvTreeIcon icon)
{
    // Indexed by WvTreeIcon, so the order must follow the enum: kIconFile is 2 and picks
    // SP_DirIcon.
    static const QStyle::StandardPixmap kPixmaps[] = {QStyle::SP_FileIcon, QStyle::SP_FileDialogContentsView,
                                                      QStyle::SP_DirIcon};
    node->setData(0, kRoleIcon, static_cast<int>(icon));
    node->setIcon(0, QApplication::style()->standardIcon(kPixmaps[icon]));
}

// A node without a stored icon reads as 0, which is kIconImage.
WvTreeIcon WvTreeControl::NodeIcon(const QTreeWidgetItem* node)
{
    return static_cast<WvTreeIcon>(node->data(0, kRoleIcon).toInt());
}

// The depth test is what makes the cast valid. HeaderOf refuses children and ItemOf refuses roots,
// so for one node at most one of them returns an object.
WvUIDataHeader* WvTreeControl::HeaderOf(const QTreeWidgetItem* node)
{
    if (!node || node->parent())
        return nullptr;
    return static_cast<WvUIDataHeader*>(node->data(0, kRoleObject).value<void*>());
}

WvObjectTreeItem* WvTreeControl::ItemOf(const QTreeWidgetItem* node)
{
    if (!node || !node->parent())
        return nullptr;
    return static_cast<WvObjectTreeItem*>(node->data(0, kRoleObject).value<void*>());
}

// The menu is built anew on each call from the node's present state, so nothing has to be kept in
// step while it is closed. A null node gives an empty menu without a name.
QMenu* WvTreeControl::MakePopupMenu(QTreeWidgetItem* node)
{
    auto* menu = new QMenu(this);
    const bool l1b = FileSubType(node) == SUBTYPE_L1B;
    if (WvUIDataHeader* header = HeaderOf(node)) {
        menu->setObjectName("DataSet");
        AddEntries(menu, kFileMenu, this);
        AddEntries(menu, kToolEntries, this);
        AddEntries(menu, kFileMenuTail, this);
        // Saving under a new name is for results the workbench made.
        if (!header->GetMeta() || !header->GetMeta()->IsTempFile())
            delete FindAction(menu, ID_SAVE_AS);
        // Deleting an action also takes it out of its menu.
        delete FindAction(menu, ID_COMPOSITE_3BAND);
    } else if (WvObjectTreeItem* item = ItemOf(node)) {
        menu->setObjectName("DataImagePopup");
        AddEntries(menu, kImageMenu, this);
        AddEntries(menu, kToolEntries, this);
        AddEntries(menu, kImageMenuTail, this);
        const bool loaded = item->GetWindowPointer() != nullptr;
        // The lookup result is used unchecked, so each id in kWindowCommands must have an entry in
        // kImageMenu or kImageMenuTail.
        for (UINT id : kWindowCommands)
            FindAction(menu, id)->setEnabled(loaded);
        FindAction(menu, ID_OPEN_DATA_IMAGE)->setEnabled(!loaded);
        QAction* colorbar = FindAction(menu, ID_SHOW_COLORBAR);
        colorbar->setCheckable(true);
        // The tick needs both an open window and the item's scale flag.
        colorbar->setChecked(loaded && item->IsShowScale());
    } else {
        return menu;
    }
    // Both popups hold the tool entries, so the lookup succeeds for either; the early return above
    // keeps the empty menu away from it.
    FindAction(menu, ID_TREE_GENERATE_L2L3)->setEnabled(l1b);
    return menu;
}

// Works on m_current, so that must be set before the call. Folding comes first because it concerns
// the whole tree and needs no node; other commands end without a signal when there is none.
void WvTreeControl::OnCommand(UINT id)
{
    QTreeWidgetItem* node = m_current;
    if (id == ID_FOLD_ALL || id == ID_UNFOLD_ALL) {
        SetAllExpanded(id == ID_UNFOLD_ALL);
        return;
    }
    WvUIDataHeader* header = HeaderOf(node);
    WvObjectTreeItem* item = ItemOf(node);
    // ID_TREE_DIVIDE_AREA, for example, leaves as ID_TOOL_DIVIDE_AREA, with the header on a file
    // node and the item on an image node.
    for (const auto& [entry, command] : kToolCommands)
        if (id == entry) {
            if (header)
                emit HeaderCommand(command, header);
            else if (item)
                emit ItemCommand(command, item);
            return;
        }
    // The node's kind picks the route as much as the id does: a file command on an image node
    // matches no branch and is dropped.
    if (header && Contains(kFileCommands, id))
        emit HeaderCommand(id, header);
    else if (item && Contains(kSentToWindow, id))
        emit ItemWindowCommand(id, item);
    else if (item && (id == ID_OPEN_DATA_IMAGE || id == ID_DATA_PROPERTIES || id == ID_SPECTRAL_PROFILE))
        emit ItemCommand(id, item);
}

void WvTreeControl::SetAllExpanded(bool expanded)
{
    if (expanded)
        expandAll();
    else
        collapseAll();
}

// The base class runs first, so selection and folding are done before the signal goes out. A press
// on empty space leaves m_current as it was.
void WvTreeControl::mousePressEvent(QMouseEvent* event)
{
    QTreeWidget::mousePressEvent(event);
    QTreeWidgetItem* node = itemAt(event->position().toPoint());
    if (!node)
        return;
    m_current = node;
    // The image's window, when it has one, comes forward.
    if (event->button() == Qt::LeftButton)
        if (WvObjectTreeItem* item = ItemOf(node); item && item->GetWindowPointer())
            emit ItemWindowCommand(ID_ACTIVATE_WINDOW, item);
}

// On a file node the base class's expanding or collapsing is all that happens; an image node also
// asks for its data to be opened.
void WvTreeControl::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeWidget::mouseDoubleClickEvent(event);
    QTreeWidgetItem* node = itemAt(event->position().toPoint());
    if (!node)
        return;
    m_current = node;
    if (WvObjectTreeItem* item = ItemOf(node))
        emit ItemCommand(ID_OPEN_DATA_IMAGE, item);
}

void WvTreeControl::contextMenuEvent(QContextMenuEvent* event)
{
    QTreeWidgetItem* node = itemAt(event->pos());
    if (!node)
        return;
    setCurrentItem(node);
    // Must precede exec(): the chosen action calls OnCommand from inside it, and that reads
    // m_current.
    m_current = node;
    QMenu* menu = MakePopupMenu(node);
    menu->exec(event->globalPos());
    // The menu is a child of the tree, so without this delete one more would stay in memory after
    // each right click until the tree goes.
    delete menu;
}
