// The tree of opened product files: one root per opened file with the
// file's items below it, per file the model and the grid windows showing
// its items. It keeps which grid windows show which items and is the host
// of every grid window it opens.
#pragma once

#include "CWvDataGenViewHost.h"

#include "platform/cstring.h"

#include <QTreeWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CWvDataGenDoc;
class CWvDataGenView;
class WvHdfBase;
class WvHdfItem;

// One opened file: its root in the tree, its model (owned) and the views
// that show its items (not owned).
struct WvHdfFileRelation {
    QTreeWidgetItem* root = nullptr;
    std::unique_ptr<WvHdfBase> model;
    std::vector<CWvDataGenView*> frames;
    ~WvHdfFileRelation();
};

class WvMainTreeCtrl : public QTreeWidget, public CWvDataGenViewHost {
    Q_OBJECT
public:
    explicit WvMainTreeCtrl(QWidget* parent = nullptr);
    ~WvMainTreeCtrl() override;

    // The icon of an item of that rank; 7 cannot be opened.
    static int IconOfRank(int rank);
    static WvHdfItem* ItemOf(const QTreeWidgetItem* treeItem);

    // Puts the file's items in the tree and takes the model; on failure the
    // model stays with the caller. 1 on success.
    int AddHdfFile(std::unique_ptr<WvHdfBase>& model);
    // Where the grid windows the tree opens are shown: open puts a new one
    // on the document over the item up (the frame takes the document; null
    // when the item shows nothing), activate brings one forward. Set by the
    // main window; without it no window opens.
    struct ViewPlace {
        std::function<CWvDataGenView*(CWvDataGenDoc*, WvHdfItem*)> open;
        std::function<void(CWvDataGenView*)> activate;
    };
    void SetViewPlace(ViewPlace place) { m_place = std::move(place); }
    // The view showing the item, opened when needed; null on failure.
    CWvDataGenView* OpenItemView(QTreeWidgetItem* treeItem);
    QTreeWidgetItem* FindGridItem(const CString& fileName, int n) const;

    int AddChildFrame(WvHdfBase* model, CWvDataGenView* frame);
    void RemoveChildFrame(CWvDataGenView* frame) override;
    // A window showing item, other than except.
    CWvDataGenView* FindItemFrame(const WvHdfItem* item, const CWvDataGenView* except = nullptr) const override;
    void SetItemBold(const WvHdfItem* item, bool bold) override;
    // Saves every listed view's item; how many were saved.
    int SaveAll();

    // Closes the file of the root: its windows first (each asks about
    // unsaved values); a window that stays open keeps the file open.
    // 1 when the file was closed.
    int CloseFile(QTreeWidgetItem* root);
    int CloseAllFiles();
    int FileCount() const { return static_cast<int>(m_relations.size()); }
    // Whether path is the file of one of the opened files.
    bool HoldsFile(const CString& path) const;
    // The paths of the opened files: no export may replace one.
    std::vector<std::string> OpenPaths() const;

    // Check boxes on every item (space and a click on the box toggle one)
    // and dragging an item under another; the editor's bar keeps both off.
    void SetCheckBoxes(bool on);
    void SetDragItems(bool on);
    bool HasCheckBoxes() const { return m_checkBoxes; }
    // Moves the dragged item's subtree under target, placed among target's
    // children by text; refused (0, with a beep) for the item itself, one
    // of its descendants, its parent, a file's root or another file.
    int DropItem(QTreeWidgetItem* dragged, QTreeWidgetItem* target);

    // The item the popup menu was opened on; every popup command works on it.
    QTreeWidgetItem* CurrentItem() const { return m_current; }
    void SetCurrentItem(QTreeWidgetItem* item) { m_current = item; }
    // Shown on a right click over an item, after it became the current item.
    void SetPopupMenu(std::function<void(const QPoint& globalPos)> show) { m_showPopup = std::move(show); }

    // The popup commands on the current item. Paths come from chooser
    // (save: true for a save dialog), replaceable by tests.
    enum class PathKind { OpenText, OpenBinary, SaveText, SaveBinary };
    using PathChooser = std::function<QString(PathKind kind)>;
    void SetPathChooser(PathChooser chooser) { m_choosePath = std::move(chooser); }
    void OnFold();
    void OnUnfold();
    void OnTransfer(PathKind kind);
    void OnFillValue();
    void OnProperties();
    void OnClose();

private:
    void InsertChildren(QTreeWidgetItem* parent, WvHdfItem* item);
    WvHdfFileRelation* RelationOf(const WvHdfBase* model) const;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // The whole name of an item the bar cuts, as a tip at the pointer.
    bool viewportEvent(QEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void SetCheckable(QTreeWidgetItem* item);

    std::vector<std::unique_ptr<WvHdfFileRelation>> m_relations;
    QTreeWidgetItem* m_current = nullptr;
    std::function<void(const QPoint&)> m_showPopup;
    PathChooser m_choosePath;
    ViewPlace m_place;
    bool m_checkBoxes = false;
};
