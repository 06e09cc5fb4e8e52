// "Save as New Version": the version, title, author and description under
// which a parameter record is saved as a new version. The proposed version
// is the previous one plus 1; OK needs a version of at least 1 above the
// previous one and a title, author and description that are not blank.
#pragma once

#include "WvCommonCtrl/WvDataDialog.h"

#include "platform/afx.h"

class QLineEdit;

struct WvSaveAsData {
    bool versionRead = true;  // the version field held a number
    float version = 1.0f;
    CString title;
    CString author;
    CString description;
};

class WvDlgDataParmSaveAs : public WvDataDialog<WvSaveAsData> {
public:
    explicit WvDlgDataParmSaveAs(QWidget* parent = nullptr);

    void SetVersion(float version);
    float GetVersion() const { return m_fVersion; }
    void SetTitle(CString text) { m_strTitle = text; }
    void SetAuthor(CString text) { m_strAuthor = text; }
    void SetDescription(CString text) { m_strDescription = text; }
    CString GetTitle() const { return m_strTitle; }
    CString GetAuthor() const { return m_strAuthor; }
    CString GetDescription() const { return m_strDescription; }

    // The values into the fields (the dialog does it when shown).
    BOOL SetData();
    // Shows text, puts the focus on the control and returns 0.
    int AlertMessage(CString text, UINT controlId);

    void SetData(const WvSaveAsData& data) override;
    WvSaveAsData GetData() const override;
    QString Validate(const WvSaveAsData& data) const override;

    // The first check data fails, with the control at fault; null text when
    // it passes.
    struct Failure {
        const char* text;
        UINT controlId;
    };
    Failure FirstFailure(const WvSaveAsData& data) const;

protected:
    void showEvent(QShowEvent* event) override;
    void ShowMessage(const QString& text) override;
    bool OnAccepted(const WvSaveAsData& data) override;

private:
    QLineEdit* Field(UINT controlId) const;

    float m_fVersion = 1.0f;
    float m_fPrevVersion = 0.0f;
    CString m_strTitle;
    CString m_strAuthor;
    CString m_strDescription;
    QLineEdit* m_ctrlVersion;
    QLineEdit* m_ctrlTitle;
    QLineEdit* m_ctrlAuthor;
    QLineEdit* m_ctrlDescription;
};
