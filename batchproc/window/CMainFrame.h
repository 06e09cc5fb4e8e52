// The batch runner's main window: the run log in the middle, the commands
// (one table: menus, toolbar, shortcuts), a status bar, and the close check
// that keeps the program open while a wizard still works.
#pragma once

#include "platform/afx.h"

#include <QMainWindow>

class QToolBar;
class WvBatchProcView;
class WvCommandTable;
class WvDlgRunFrame;

class CMainFrame : public QMainWindow {
public:
    // settingsFolder: where the batch settings live (the user's folder when
    // empty).
    explicit CMainFrame(const CString& settingsFolder = {}, QWidget* parent = nullptr);
    ~CMainFrame() override;

    WvBatchProcView* View() const { return m_view; }
    WvCommandTable* Commands() const { return m_commands; }

    void OnAbout();
    void OnHelpContents();
    // Shows a new wizard (modeless) and records it with the view.
    void OpenWizard(WvDlgRunFrame* wizard);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateCommands();

    WvBatchProcView* m_view;
    QToolBar* m_toolbar;
    WvCommandTable* m_commands = nullptr;
};
