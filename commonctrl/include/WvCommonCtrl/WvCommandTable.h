// The commands of a program as one table. Each row makes one QAction
// (object name = the command id, so tests trigger it by name); menus, the
// toolbar and context menus are built from the rows, and the enabled and
// checked rules are evaluated in one place, Refresh, never by a timer:
// when a menu is about to show, after every command ran, and once per turn
// of the event loop after RequestRefresh (coalesced; any thread may ask).
#pragma once

#include <QKeySequence>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;
class QWidget;

struct WvCommand {
    const char* id;  // "ID_FILE_CLEAR_LOG"
    QString text;    // menu text with its '&' mnemonic
    QString tip;     // status-bar prompt, or "prompt\ntool tip"
    QKeySequence shortcut = {};
    QString icon = {};  // a file or resource path; empty: none
    // "&File", or "&View/&Zoom" for a submenu; empty: in no menu. The menus
    // come in the order their paths first appear in the table.
    QString menu = {};
    // Position on the toolbar, -1 for none; a gap in the positions is a
    // separator there.
    int toolbar = -1;
    std::function<void()> handler = {};
    // Empty: always enabled. A row without handler and rule stays disabled.
    std::function<bool()> enabled = {};
    // Set: a check item showing this state.
    std::function<bool()> checked = {};
    bool separatorBefore = false;  // in its menu
};

class WvCommandTable : public QObject {
    Q_OBJECT
public:
    // The actions are added to owner, so their shortcuts work in its window.
    // Call Refresh once the rules can run (usually at the end of the owner's
    // constructor).
    WvCommandTable(std::vector<WvCommand> rows, QWidget* owner);

    QAction* Action(const QString& id) const;  // null for an unknown id
    // The rows in order, for tests that check a whole table.
    std::vector<const WvCommand*> Rows() const;
    void BuildMenus(QMenuBar* bar);
    void BuildToolBar(QToolBar* bar) const;
    // Only the commands whose toolbar slot lies in first..last, for a
    // program with more than one toolbar.
    void BuildToolBar(QToolBar* bar, int first, int last) const;
    // The ids in order; "-" is a separator. The menu is parent's child.
    QMenu* BuildContextMenu(const QStringList& ids, QWidget* parent);

    void Refresh();
    void RequestRefresh();

private:
    struct Row {
        WvCommand command;
        QAction* action;
    };
    std::vector<Row> m_rows;
    std::atomic<bool> m_refreshPending{false};
};
