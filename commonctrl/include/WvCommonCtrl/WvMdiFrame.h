// The main window of a program with documents: it owns the QMdiArea (views
// as tabs), the documents and the command table. A document lives while a
// view shows it; after its last view closed the frame deletes it. Every
// document change and every switch of the active view asks the command
// table for one refresh.
#pragma once

#include "WvCommonCtrl/WvCommandTable.h"

#include <QMainWindow>

#include <memory>

class QMdiArea;
class QMdiSubWindow;
class QToolBar;
class WvDocument;
class WvView;

class WvMdiFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit WvMdiFrame(QWidget* parent = nullptr);
    ~WvMdiFrame() override;

    QMdiArea* MdiArea() const { return m_area; }
    // Makes the table, its menus and the main toolbar; the table lives as
    // long as the frame. Called once.
    WvCommandTable* SetCommands(std::vector<WvCommand> rows);
    WvCommandTable* Commands() const { return m_commands; }
    QToolBar* MainToolBar() const { return m_toolbar; }

    // Shows view as a new tab and makes it active; the frame takes the
    // view's document.
    QMdiSubWindow* AddView(WvView* view);
    WvView* ActiveView() const;
    WvDocument* ActiveDocument() const;
    // The windows as tiles over the whole area, the active one first:
    // "Tile Horizontally" one above the other, each the area's width;
    // "Tile Vertically" side by side, each the area's height. Minimised
    // windows stay minimised.
    void TileHorizontally();
    void TileVertically();
    QList<WvDocument*> Documents() const;

private:
    void ViewGone(WvDocument* document);
    void Tile(Qt::Orientation stacking);

    QMdiArea* m_area;
    QToolBar* m_toolbar = nullptr;
    WvCommandTable* m_commands = nullptr;
};
