// The tab strip over the image windows: the MDI area's own tabs, one per
// window with the window's title, following the active window. The strip
// hides while fewer windows than its minimum are open, and a tab's context
// menu is its window's system menu.
#pragma once

#include <QObject>

class QMdiArea;
class QTabBar;

class WvChildTabCtrl : public QObject {
    Q_OBJECT
public:
    // Flags: 1 tabs on top (else at the bottom), 2 the windows' icons on
    // the tabs, 4 the strip only from two windows on.
    enum : unsigned { kTop = 1, kIcons = 2, kTwoOrMore = 4 };
    // Vertical distance from the mouse to the menu's centre.
    static constexpr int kMenuOffset = 60;

    explicit WvChildTabCtrl(QObject* parent = nullptr);

    void Create(QMdiArea* area, unsigned flags);
    // Follows the windows: titles, the active tab, whether the strip shows.
    void Update();
    QTabBar* GetTabBar() const { return m_pTabs; }
    int GetMinimum() const { return m_nMinimum; }

signals:
    // The last image window has gone (the navigation panel lets go of it).
    void AllClosed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowMenu(const QPoint& at);

    QMdiArea* m_pArea = nullptr;
    QTabBar* m_pTabs = nullptr;
    int m_nMinimum = 1;
    bool m_bIcons = false;
};
