/*
 * Shows each opened file as a tree of its items and keeps, per file, a relation that owns the
 * model and lists the views open on it. Tree entries and items point at each other, so a click
 * leads to the item and an item leads back to its entry. Opening an item reads its data, has the
 * host place a view and records that view; closing a file runs the other way, views first, then
 * tree entries, then the model. The popup commands act on m_current, which the context menu sets.
 */
#include "WvMainTreeCtrl.h"

#include "platform/outputpath.h"

#include "CWvDataGenView.h"
#include "WvDataGenDialogs.h"

#include "WvHdfEos/WvHdfBase.h"
#include "WvHdfEos/WvHdfItem.h"

#include "WvCommonCtrl/WvUIUtil.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QPainter>
#include <QPointer>
#include <QToolTip>

#include <algorithm>

namespace {

constexpr int kItemRole = Qt::UserRole;
// Also marks what cannot be opened: OpenItemView turns down an item whose rank maps to this icon.
constexpr int kNoOpenIcon = 7;

// The ten icons: a coloured tile each, so files, groups, attributes and
// fields tell apart at a glance.
QIcon IconOf(int index)
{
    static const QColor kColours[] = {QColor(40, 90, 170),  QColor(200, 160, 40), QColor(120, 60, 160),
                                      QColor(100, 100, 100), QColor(40, 150, 70),  QColor(200, 100, 40),
                                      QColor(60, 160, 180),  QColor(190, 190, 190), QColor(0, 0, 0),
                                      QColor(0, 0, 0)};
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(kColours[index].darker());
    painter.setBrush(kColours[index]);
    painter.drawRect(1, 2, 13, 11);
    return QIcon(pixmap);
}

}  // namespace

// Defined here, where WvHdfBase is a complete type, as destroying the owned model requires.
WvHdfFileRelation::~WvHdfFileRelation() = default;

WvMainTreeCtrl::WvMainTreeCtrl(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName("idc_100");
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Names are shown whole, as a tree control shows them: the column is as
    // wide as its longest item and the narrow bar scrolls sideways to it.
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { OpenItemView(item); });
}

bool WvMainTreeCtrl::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QTreeWidget::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    // The item's own icon and text; its cell is as wide as the widest item.
    const QRect shown(visualRect(index).topLeft(), sizeHintForIndex(index));
    // A tip appears only when part of the name lies outside the viewport; a name in full view
    // needs none.
    if (index.isValid() && !viewport()->rect().contains(shown))
        QToolTip::showText(help->globalPos(), index.data().toString(), viewport(), shown);
    else
        QToolTip::hideText();
    return true;
}

WvMainTreeCtrl::~WvMainTreeCtrl()
{
    // The views are not deleted here. Each is detached and loses its host before clear() destroys
    // the models whose items they show.
    for (auto& relation : m_relations)
        for (CWvDataGenView* view : relation->frames) {
            view->Detach();
            view->SetHost(nullptr);
        }
    m_relations.clear();
}

// Rank 14, for example, stands in the row of icon 6, while rank 23 stands in no row and gets
// kNoOpenIcon.
int WvMainTreeCtrl::IconOfRank(int rank)
{
    static const struct { int icon; std::initializer_list<int> ranks; } kTable[] = {
        {0, {2}},
        {1, {3, 4, 5, 6, 7, 10, 16, 17, 20, 24, 29}},
        {2, {21}},
        {3, {11}},
        {4, {12, 25}},
        {5, {8, 13, 15, 18, 22, 26, 28}},
        {6, {9, 14, 19, 27, 30, 31}}};
    for (const auto& row : kTable)
        if (std::find(row.ranks.begin(), row.ranks.end(), rank) != row.ranks.end())
            return row.icon;
    return kNoOpenIcon;
}

WvHdfItem* WvMainTreeCtrl::ItemOf(const QTreeWidgetItem* treeItem)
{
    // A null entry gives null, so callers can pass m_current unchecked and test only the result.
    return treeItem ? reinterpret_cast<WvHdfItem*>(treeItem->data(0, kItemRole).value<quintptr>()) : nullptr;
}

void WvMainTreeCtrl::InsertChildren(QTreeWidgetItem* parent, WvHdfItem* item)
{
    for (const auto& child : item->GetChildren()) {
        auto* treeItem = new QTreeWidgetItem(parent, {QString::fromUtf8(child->GetDisplayName().GetString())});
        treeItem->setIcon(0, IconOf(IconOfRank(child->GetRank())));
        // The entry holds a plain pointer that does not keep the item alive, so the entries must
        // go before the model does.
        treeItem->setData(0, kItemRole, QVariant::fromValue(reinterpret_cast<quintptr>(child.get())));
        // The way back from item to entry, which FindGridItem and SetItemBold depend on.
        child->SetTreeItem(treeItem);
        SetCheckable(treeItem);
        InsertChildren(treeItem, child.get());
    }
}

// Takes the model over only on success; when it returns 0, the caller's pointer still owns it.
// Moving the pointer does not move the model, so the item addresses already stored in the tree
// stay valid.
int WvMainTreeCtrl::AddHdfFile(std::unique_ptr<WvHdfBase>& model)
{
    WvHdfItem* root = model ? model->FindHdfItem(3, WvHdfItem::kRankFile) : nullptr;
    if (!root || RelationOf(model.get()))
        return 0;
    auto* rootItem = new QTreeWidgetItem(this, {QString::fromUtf8(model->GetFileName().GetString())});
    rootItem->setIcon(0, IconOf(0));
    rootItem->setData(0, kItemRole, QVariant::fromValue(reinterpret_cast<quintptr>(root)));
    root->SetTreeItem(rootItem);
    SetCheckable(rootItem);
    InsertChildren(rootItem, root);
    auto relation = std::make_unique<WvHdfFileRelation>();
    relation->root = rootItem;
    relation->model = std::move(model);
    m_relations.push_back(std::move(relation));
    return 1;
}

WvHdfFileRelation* WvMainTreeCtrl::RelationOf(const WvHdfBase* model) const
{
    for (const auto& relation : m_relations)
        if (relation->model.get() == model)
            return relation.get();
    return nullptr;
}

// Returns the view of an item, opening one if needed. Null means that the item cannot be opened,
// its data could not be read or the host placed no view.
CWvDataGenView* WvMainTreeCtrl::OpenItemView(QTreeWidgetItem* treeItem)
{
    WvHdfItem* item = ItemOf(treeItem);
    if (!item || !m_place.open || IconOfRank(item->GetRank()) == kNoOpenIcon || !item->IsEnableOpen())
        return nullptr;
    // An item already on show is not read again; its view is brought forward instead.
    if (CWvDataGenView* view = FindItemFrame(item)) {
        if (m_place.activate)
            m_place.activate(view);
        return view;
    }
    if (!item->ReadData(item->GetOwner()->GetFullPath(), 1, CPoint(0, 0), CSize(0, 0)))
        return nullptr;
    auto* document = new CWvDataGenDoc;
    CWvDataGenView* view = m_place.open(document, item);
    if (!view) {
        // Without a view nothing else takes the document or needs the values just read, so both
        // are released here.
        delete document;
        item->DestroyAllData();
        return nullptr;
    }
    document->SetTitleName(item->GetTitle());
    // FindItemFrame searches this list; without the entry, a second double click would open
    // another view of the same item.
    AddChildFrame(item->GetOwner(), view);
    SetItemBold(item, true);
    return view;
}

QTreeWidgetItem* WvMainTreeCtrl::FindGridItem(const CString& fileName, int n) const
{
    // Matches the file name shown at the root, not the full path. If two open files share a name
    // and the first has no grid n, the search goes on to the second.
    for (const auto& relation : m_relations)
        if (relation->root->text(0) == QString::fromUtf8(fileName.GetString()))
            if (WvHdfItem* grid = relation->model->FindGrid(n))
                return static_cast<QTreeWidgetItem*>(grid->GetTreeItem());
    return nullptr;
}

int WvMainTreeCtrl::AddChildFrame(WvHdfBase* model, CWvDataGenView* frame)
{
    WvHdfFileRelation* relation = RelationOf(model);
    // Looks through all files, not just this one, so that a view is listed once at most and
    // belongs to a single file.
    for (const auto& r : m_relations)
        if (std::find(r->frames.begin(), r->frames.end(), frame) != r->frames.end())
            return 0;
    if (!relation)
        return 0;
    relation->frames.push_back(frame);
    return 1;
}

void WvMainTreeCtrl::RemoveChildFrame(CWvDataGenView* frame)
{
    for (auto& relation : m_relations)
        std::erase(relation->frames, frame);
}

// With except, a caller can ask whether an item has another view besides the given one.
CWvDataGenView* WvMainTreeCtrl::FindItemFrame(const WvHdfItem* item, const CWvDataGenView* except) const
{
    for (const auto& relation : m_relations)
        for (CWvDataGenView* view : relation->frames)
            if (view != except && view->GetItem() == item)
                return view;
    return nullptr;
}

void WvMainTreeCtrl::SetItemBold(const WvHdfItem* item, bool bold)
{
    auto* treeItem = item ? static_cast<QTreeWidgetItem*>(item->GetTreeItem()) : nullptr;
    if (!treeItem)
        return;
    QFont font = treeItem->font(0);
    font.setBold(bold);
    treeItem->setFont(0, font);
}

int WvMainTreeCtrl::SaveAll()
{
    int saved = 0;
    for (const auto& relation : m_relations)
        for (CWvDataGenView* view : relation->frames)
            saved += view->SaveItem();
    return saved;
}

// Returns 0 if root is no open file or a view refuses to close. A refusal does not undo earlier
// steps: if the second of three views refuses, the first is already gone, while the file and the
// other two stay.
int WvMainTreeCtrl::CloseFile(QTreeWidgetItem* root)
{
    const auto found = std::find_if(m_relations.begin(), m_relations.end(),
                                    [root](const auto& relation) { return relation->root == root; });
    if (found == m_relations.end())
        return 0;
    WvHdfFileRelation* relation = found->get();
    // A copy, because the list shrinks during the loop and closing a window may itself lead to
    // RemoveChildFrame.
    const std::vector<CWvDataGenView*> views = relation->frames;
    for (CWvDataGenView* view : views) {
        // A view inside a parent widget is closed through that parent, so the surrounding window
        // goes too.
        QWidget* window = view->parentWidget() ? view->parentWidget() : view;
        if (!window->close())
            return 0;
        view->Detach();
        std::erase(relation->frames, view);
    }
    // The popup's entry may lie at any depth of this file, so its parents are followed up to the
    // root; otherwise m_current would point to a deleted entry.
    for (QTreeWidgetItem* up = m_current; up; up = up->parent())
        if (up == root)
            m_current = nullptr;
    // Items lose their tree entries before the model and its items go.
    delete root;
    // Searched again instead of reusing found, since closing windows runs code outside this
    // function and an iterator would not survive a change to the vector.
    m_relations.erase(std::find_if(m_relations.begin(), m_relations.end(),
                                   [root](const auto& relation) { return relation->root == root; }));
    return 1;
}

bool WvMainTreeCtrl::HoldsFile(const CString& path) const
{
    return std::any_of(m_relations.begin(), m_relations.end(), [&path](const auto& relation) {
        return platform::IsSameFile(relation->model->GetFullPath().str(), path.str());
    });
}

// OnTransfer hands these paths to the check made before an export.
std::vector<std::string> WvMainTreeCtrl::OpenPaths() const
{
    std::vector<std::string> paths;
    for (const auto& relation : m_relations)
        paths.push_back(relation->model->GetFullPath().str());
    return paths;
}

int WvMainTreeCtrl::CloseAllFiles()
{
    // CloseFile removes the front entry on success, so the loop moves on by itself. At the first
    // refusal it stops, and files closed before that stay closed.
    while (!m_relations.empty())
        if (!CloseFile(m_relations.front()->root))
            return 0;
    return 1;
}

void WvMainTreeCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    QTreeWidgetItem* item = itemAt(event->pos());
    if (!item || !ItemOf(item) || !m_showPopup)
        return;
    setCurrentItem(item);
    // Set before the popup opens, as its commands read m_current. A click on empty space shows no
    // popup and leaves the earlier entry in place.
    m_current = item;
    m_showPopup(event->globalPos());
}

void WvMainTreeCtrl::OnFold()
{
    if (!m_current)
        return;
    // Folds the children before their parent, so unfolding the parent later shows them closed. The
    // lambda calls itself, which is why it is held in a std::function.
    std::function<void(QTreeWidgetItem*)> fold = [&](QTreeWidgetItem* item) {
        for (int i = 0; i < item->childCount(); ++i) fold(item->child(i));
        item->setExpanded(false);
    };
    fold(m_current);
}

void WvMainTreeCtrl::OnUnfold()
{
    if (m_current)
        expandRecursively(indexFromItem(m_current));
}

void WvMainTreeCtrl::OnTransfer(PathKind kind)
{
    if (!m_current || !m_choosePath)
        return;
    // Asked before the view is opened, so cancelling leaves no new window behind.
    const QString path = m_choosePath(kind);
    if (path.isEmpty())
        return;
    CWvDataGenView* view = OpenItemView(m_current);
    if (!view)
        return;
    const CString file(path.toUtf8().constData());
    const bool save = kind == PathKind::SaveText || kind == PathKind::SaveBinary;
    // Only an export writes a file, so only an export has to pass this check; an import goes
    // straight on.
    if (save && !WvUIUtil::MayWriteOutputs({file.str(), {}, {}, OpenPaths()}, "Export"))
        return;
    switch (kind) {
    case PathKind::OpenText: view->ImportText(file); break;
    case PathKind::OpenBinary: view->ImportBinary(file); break;
    case PathKind::SaveText: view->ExportText(file); break;
    case PathKind::SaveBinary: view->ExportBinary(file); break;
    }
}

void WvMainTreeCtrl::OnFillValue()
{
    if (!m_current)
        return;
    WvDlgFillvalue dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The view is opened only after the dialog is accepted. The value then goes to the view,
    // whether it was already open or has just been created.
    if (CWvDataGenView* view = OpenItemView(m_current))
        view->SetFillValue(CString(dialog.GetData().fillValue.toUtf8().constData()));
}

// Needs no view, so it also serves items that OpenItemView turns down.
void WvMainTreeCtrl::OnProperties()
{
    WvHdfItem* item = ItemOf(m_current);
    if (!item)
        return;
    // The attributes are read each time: the values a window holds are not them.
    if (!item->ReadData(item->GetOwner()->GetFullPath(), 0, CPoint(0, 0), CSize(0, 0)))
        return;
    std::vector<WvPropertyParam> properties;
    item->GetProperty(properties);
    WvDlgProperty dialog(properties, this);
    dialog.exec();
}

void WvMainTreeCtrl::OnClose()
{
    WvHdfItem* item = ItemOf(m_current);
    // Any entry other than a file's root is ignored. CloseFile clears m_current itself once the
    // file is closed.
    if (item && item->GetRank() == WvHdfItem::kRankFile)
        CloseFile(m_current);
}
