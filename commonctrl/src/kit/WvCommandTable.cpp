/*
 * Turns a list of command rows into one QAction each and puts those same actions into menus, tool
 * bars and context menus, so a command's state is set in one place. Triggering an action runs its
 * row's handler and then queues a refresh, while a menu about to show refreshes at once. Refresh
 * asks the rows' enabled and checked callbacks again each time.
 */
#include "WvCommonCtrl/WvCommandTable.h"

#include "WvCommonCtrl/WvCommandIcons.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include <algorithm>
#include <limits>
#include <map>

WvCommandTable::WvCommandTable(std::vector<WvCommand> rows, QWidget* owner) : QObject(owner)
{
    for (WvCommand& command : rows) {
        auto* action = new QAction(command.text, owner);
        // The object name carries the id: Action() searches by it and the glyph lookup below reads
        // it.
        action->setObjectName(QString::fromLatin1(command.id));
        // "prompt\ntip": the status-bar prompt, then the tool tip.
        const qsizetype newline = command.tip.indexOf('\n');
        action->setStatusTip(newline < 0 ? command.tip : command.tip.left(newline));
        if (newline >= 0)
            action->setToolTip(command.tip.mid(newline + 1));
        action->setShortcut(command.shortcut);
        if (!command.icon.isEmpty()) {
            action->setIcon(QIcon(command.icon));
        } else if (const auto glyph = WvCommandGlyphOf(action->objectName())) {
            // The toolbar shows the command's bitmap with its tool tip; the
            // menus keep their texts alone.
            action->setIcon(WvCommandIcon(*glyph));
            action->setIconVisibleInMenu(false);
        }
        action->setCheckable(static_cast<bool>(command.checked));
        if (command.handler) {
            // The handler is copied into the connection, because the row itself is moved into
            // m_rows below.
            connect(action, &QAction::triggered, this, [this, handler = command.handler] {
                handler();
                RequestRefresh();
            });
        }
        owner->addAction(action);
        m_rows.push_back({std::move(command), action});
    }
}

// With duplicate ids the first row wins; an unknown id gives null.
QAction* WvCommandTable::Action(const QString& id) const
{
    for (const Row& row : m_rows)
        if (row.action->objectName() == id)
            return row.action;
    return nullptr;
}

// The pointers lead into m_rows and hold only while it stays unchanged.
std::vector<const WvCommand*> WvCommandTable::Rows() const
{
    std::vector<const WvCommand*> rows;
    for (const Row& row : m_rows)
        rows.push_back(&row.command);
    return rows;
}

void WvCommandTable::BuildMenus(QMenuBar* bar)
{
    std::map<QString, QMenu*> menus;
    // The menu of a path, made with its parents on first use.
    std::function<QMenu*(const QString&)> menuOf = [&](const QString& path) -> QMenu* {
        if (auto it = menus.find(path); it != menus.end())
            return it->second;
        const qsizetype slash = path.lastIndexOf('/');
        // For "File/Recent", the menu "Recent" is added to that of "File", which the recursion
        // makes first if no earlier row did.
        QMenu* menu = slash < 0 ? bar->addMenu(path) : menuOf(path.left(slash))->addMenu(path.mid(slash + 1));
        connect(menu, &QMenu::aboutToShow, this, &WvCommandTable::Refresh);
        menus[path] = menu;
        return menu;
    };
    for (const Row& row : m_rows) {
        if (row.command.menu.isEmpty())
            continue;
        QMenu* menu = menuOf(row.command.menu);
        if (row.command.separatorBefore)
            menu->addSeparator();
        menu->addAction(row.action);
    }
}

void WvCommandTable::BuildToolBar(QToolBar* bar) const
{
    // The range starts at 0, so rows with a negative toolbar number are left out.
    BuildToolBar(bar, 0, std::numeric_limits<int>::max());
}

void WvCommandTable::BuildToolBar(QToolBar* bar, int first, int last) const
{
    std::vector<const Row*> placed;
    for (const Row& row : m_rows)
        if (row.command.toolbar >= first && row.command.toolbar <= last)
            placed.push_back(&row);
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Row* a, const Row* b) { return a->command.toolbar < b->command.toolbar; });
    for (size_t i = 0; i < placed.size(); ++i) {
        // A gap in the numbers makes a separator: 1, 2, 5 puts one between 2 and 5, while equal or
        // consecutive numbers stay together.
        if (i > 0 && placed[i]->command.toolbar > placed[i - 1]->command.toolbar + 1)
            bar->addSeparator();
        bar->addAction(placed[i]->action);
    }
}

// Ids not in the table are skipped. With a null parent the caller has to delete the menu.
QMenu* WvCommandTable::BuildContextMenu(const QStringList& ids, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    for (const QString& id : ids) {
        if (id == "-")
            menu->addSeparator();
        else if (QAction* action = Action(id))
            menu->addAction(action);
    }
    connect(menu, &QMenu::aboutToShow, this, &WvCommandTable::Refresh);
    return menu;
}

void WvCommandTable::Refresh()
{
    // Cleared before the callbacks run, so a request made by one of them queues another pass.
    m_refreshPending = false;
    for (const Row& row : m_rows) {
        const WvCommand& c = row.command;
        // Without an enabled callback, a command is enabled exactly when it has a handler.
        row.action->setEnabled(c.enabled ? c.enabled() : static_cast<bool>(c.handler));
        if (c.checked)
            row.action->setChecked(c.checked());
    }
}

void WvCommandTable::RequestRefresh()
{
    // Of three requests in a row, the first finds false and queues the call; the other two find
    // true and return.
    if (m_refreshPending.exchange(true))
        return;
    QMetaObject::invokeMethod(this, &WvCommandTable::Refresh, Qt::QueuedConnection);
}
