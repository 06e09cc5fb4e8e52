// The batch runner's main window: the run log in the middle, the commands
// (one table: menus, toolbar, shortcuts), a status bar, and the close check
// that keeps the program open while a wizard still works.
#pragma once

#include "WvDlgRunFrame.h"

#include "platform/afx.h"

#include <QMainWindow>

class QPrinter;
class QToolBar;
class WvBatchProcDoc;
class WvBatchProcView;
class WvCommandTable;

class CMainFrame : public QMainWindow {
public:
    // settingsFolder: where the batch settings live (the user's folder when
    // empty); makeTemp: where the wizards keep their schedule copies.
    explicit CMainFrame(const CString& settingsFolder = {}, WvDlgRunFrame::TempFileMaker makeTemp = {},
                        QWidget* parent = nullptr);
    ~CMainFrame() override;

    WvBatchProcView* View() const { return m_view; }
    WvBatchProcDoc* Document() const { return m_doc; }
    WvCommandTable* Commands() const { return m_commands; }

    void OnHelpContents();
    // Ctrl+O: a text file into the log; Ctrl+S: the log into a text file.
    void OnFileOpen();
    void OnFileSave();
    void OnFilePrint();
    // To the default printer, without asking.
    void OnFilePrintDirect();
    void OnFilePrintPreview();
    // The log onto the printer, or whole into the PDF file it prints to;
    // a failure is logged with its reason.
    void PrintLog(QPrinter& printer);
    // Shows a new wizard (modeless) and records it with the view.
    void OpenWizard(WvDlgRunFrame* wizard);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateCommands();

    WvDlgRunFrame::TempFileMaker m_makeTemp;
    WvBatchProcView* m_view;
    WvBatchProcDoc* m_doc;
    QToolBar* m_toolbar;
    WvCommandTable* m_commands = nullptr;
};
