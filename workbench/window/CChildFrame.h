// The MDI child window of one image: it holds the image view, keeps the
// image item and tells the main frame when it becomes active or closes.
// At most kMaxWindows exist at a time; the main frame asks WindowCount.
#pragma once

#include <QMdiSubWindow>

class CChildView;
class CChildViewHost;
class WvGshhs;
class WvObjectTreeItem;
class WvUINavigation;
class WvUITALVOption;
class WvZoomCombo;

class CChildFrame : public QMdiSubWindow {
    Q_OBJECT
public:
    static constexpr int kMaxWindows = 6;

    // host is given to the view.
    explicit CChildFrame(CChildViewHost* host, QWidget* parent = nullptr);
    ~CChildFrame() override;

    // The open image windows of the process.
    static int WindowCount() { return s_nCount; }

    // Stores the item and binds the view, which starts loading the image.
    void BindItem(WvObjectTreeItem* item, WvUINavigation* navigation, WvGshhs* coast,
                  const WvUITALVOption* option);
    void ActivateItemView();
    // The MDI area made this window the active one: the zoom combo is
    // refilled for the image's pixel size and follows this window's view,
    // then ChildActivated follows. Before the frame is bound the combo only
    // follows the view.
    void OnActivated(WvZoomCombo* combo);
    WvObjectTreeItem* GetItem() const { return m_pItem; }
    CChildView* GetView() const { return m_pView; }

signals:
    // WM_CHILD_ACTIVATED, after the zoom combo was refilled for the image.
    void ChildActivated(CChildFrame* frame);
    // WM_ITEM_COMMAND "Close": the item's window is going.
    void ItemClosed(WvObjectTreeItem* item);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void ReleaseItem();

    static int s_nCount;
    CChildView* m_pView;
    WvObjectTreeItem* m_pItem = nullptr;
};
