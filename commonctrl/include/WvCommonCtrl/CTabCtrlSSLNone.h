// A tab control whose pages cover the whole control, tabs included: the
// caller switches pages by index (or by its own page ids), and each page
// gets back the child that had the focus when it was last left.
#pragma once

#include "platform/afx.h"

#include <QPointer>
#include <QTabBar>

#include <vector>

class CTabPageSSLParm;

class CTabCtrlSSLNone : public QTabBar {
    Q_OBJECT

public:
    explicit CTabCtrlSSLNone(QWidget* parent = nullptr);
    // Deletes the pages it created; the callers' pages are taken out of it.
    ~CTabCtrlSSLNone() override;

    // A new empty page from the dialog template, owned by the control; the
    // new tab's index.
    int AddSSLPage(const char* title, int pageId, const char* templateName);
    int AddSSLPage(const char* title, int pageId, int templateId);
    // The caller's page (kept by the caller; its tab index becomes pageId);
    // -1 for a null page.
    int AddSSLPage(const char* title, int pageId, CTabPageSSLParm* page);
    BOOL RemoveSSLPage(int index);

    BOOL ActivateSSLPage(int index);
    int GetSSLActivePage() const { return currentIndex(); }
    int GetSSLPageCount() const { return count(); }
    QWidget* GetSSLPage(int index) const;
    int SetSSLPageID(int index, int id);
    int GetSSLPageID(int index) const;
    int GetSSLPageIndex(int id) const;
    BOOL SetSSLPageTitle(int index, const char* title);
    BOOL GetSSLPageTitle(int index, CString& title) const;

protected:
    // Called with the tab index and the page id; this class does nothing.
    virtual BOOL OnInitPage(int index, int pageId);
    virtual void OnActivatePage(int index, int pageId);
    virtual void OnDeactivatePage(int index, int pageId);
    virtual void OnDestroyPage(int index, int pageId);

    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    struct Tab {
        QPointer<QWidget> page;
        BOOL deletePage;
        QPointer<QWidget> focus;  // had the focus when the page was last left
        int pageId;
    };

    int AddPage(const char* title, int pageId, QWidget* page, BOOL deletePage);
    void ResizeDialog(int index, QSize size);
    BOOL IsBad(int index) const { return index < 0 || index >= static_cast<int>(m_tabs.size()); }
    // Hides the current page, remembering its focus; shows index's.
    void Leave(int index);
    void Enter(int index);
    void OnSelChange(int index);
    // The page goes: deleted when the control made it, else taken out.
    static void DropPage(const Tab& tab);

    std::vector<Tab> m_tabs;
    int m_nCurrent = -1;
    bool m_bQuiet = false;  // a change the control makes itself: no page notifications
};
