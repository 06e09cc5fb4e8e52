// The folder browser: a modal folder chooser that opens at an initial
// folder (selected), offers folders only, and, with BIF_VALIDATE, asks
// before it ends on a typed path that does not exist. While it is open
// (inside OnInitialized, OnSelChanged, OnValidateFailed) SetSelection,
// SetStatusText and EnableOK act on it.
#pragma once

#include "WvUtil/WvSHBrowseDlg.h"

#include <QPointer>
#include <QString>

class QFileDialog;
class QLabel;
class QWidget;

constexpr unsigned int BIF_VALIDATE = 0x0020;

class CFolderDialog {
public:
    explicit CFolderDialog(const char* title = nullptr, const char* initialFolder = nullptr,
                           QWidget* parent = nullptr, unsigned int flags = BIF_RETURNONLYFSDIRS);
    virtual ~CFolderDialog();
    CFolderDialog(const CFolderDialog&) = delete;
    CFolderDialog& operator=(const CFolderDialog&) = delete;

    // IDOK with the chosen folder in GetFolderPath; IDCANCEL when the browser
    // ended on a typed path that does not exist (accepted in
    // OnValidateFailed); -1 when the user cancelled.
    virtual int DoModal();

    const char* GetFolderPath() const { return m_strFolderPath.GetString(); }
    const char* GetFolderDisplayName() const { return m_strDisplayName.GetString(); }
    BOOL SetSelectedFolder(const char* path);

    // ---- while the browser is open ----
    void SetSelection(const char* path);
    void SetStatusText(const char* text);
    void EnableOK(BOOL enable = TRUE);

protected:
    // Selects the initial folder when there is one.
    virtual void OnInitialized();
    virtual void OnSelChanged(const QString& path);
    // Asks "Input path does not exist. Do you continue ?": TRUE (Yes) ends
    // the browser, FALSE keeps it open.
    virtual BOOL OnValidateFailed(const char* path);

private:
    class Browser;

    CString m_strTitle;
    CString m_strInitialFolder;
    CString m_strFolderPath;
    CString m_strDisplayName;
    unsigned int m_uFlags;
    QPointer<QWidget> m_pParent;
    QFileDialog* m_pBrowser = nullptr;  // set only while DoModal runs
    QLabel* m_pStatus = nullptr;
};
