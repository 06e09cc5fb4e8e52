// A tab page bound to one parameter record: the record's header fields
// (version, title, author, description) shown by the page, written back
// into the record by GetData, and the record's file read and saved. A
// derived page attaches its record (m_pParm) and adds its own fields.
#pragma once

#include "platform/afx.h"

#include <QWidget>

class WvDataParm;
class WvUITALVOption;

class CTabPageSSLParm : public QWidget {
    Q_OBJECT

public:
    explicit CTabPageSSLParm(QWidget* parent = nullptr);
    // A page made from a dialog template: named "IDD_<templateId>".
    CTabPageSSLParm(UINT templateId, QWidget* parent);
    ~CTabPageSSLParm() override;

    void SetData(WvUITALVOption* options) { m_pOption = options; }
    // The record's header fields into the page; TRUE.
    virtual BOOL SetData();
    // The page's header fields into the record; TRUE.
    virtual BOOL GetData();
    // Sets the record's path to path and writes it; FALSE without a record.
    virtual BOOL SaveFile(CString path);
    // Reads the record from the file whose path the record holds (path is
    // not used); FALSE without a record.
    virtual BOOL ReadFile(CString path);

    void SetTabIndex(int index) { m_nTabIndex = index; }
    int GetTabIndex() const { return m_nTabIndex; }

    CString GetTitle() const { return m_strTitle; }
    CString GetAuthor() const { return m_strAuthor; }
    CString GetDescription() const { return m_strDescription; }
    CString GetViewTitle() const { return m_strViewTitle; }
    float GetVersion() const { return m_fVersion; }
    void SetTitle(CString text) { m_strTitle = text; }
    void SetAuthor(CString text) { m_strAuthor = text; }
    void SetDescription(CString text) { m_strDescription = text; }
    void SetViewTitle(CString text) { m_strViewTitle = text; }
    void SetVersion(float version) { m_fVersion = version; }

protected:
    float m_fVersion = 1.0f;
    CString m_strTitle;
    CString m_strAuthor;
    CString m_strDescription;
    CString m_strViewTitle;
    WvDataParm* m_pParm = nullptr;  // not owned
    WvUITALVOption* m_pOption = nullptr;  // not owned

private:
    int m_nTabIndex = 0;
};
