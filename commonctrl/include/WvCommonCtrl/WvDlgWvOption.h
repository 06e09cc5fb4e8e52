// "Data Path Setting": the auxiliary folder, the real-time and the
// interactive parameter folders of the system folder options, and the
// auxiliary file name (shown only). OK writes the folders to the store
// once every folder and the auxiliary file exist; until then the options'
// message names the first one missing and the dialog stays open. Cancel
// always closes and changes nothing, so a user whose folders are missing
// can still leave.
#pragma once

#include "platform/afx.h"

#include <QDialog>

class QLineEdit;
class WvUITALVOption;

class WvDlgWvOption : public QDialog {
    Q_OBJECT

public:
    explicit WvDlgWvOption(WvUITALVOption* options, QWidget* parent = nullptr);
    ~WvDlgWvOption() override;

    // The options' folders into the fields.
    BOOL SetData();
    // The fields into the options when they pass the check, then written to
    // the store; FALSE (the dialog stays) when the check or the write fails.
    BOOL GetData();
    // The options' folders as they stand pass the check.
    BOOL CheckOption();

    void accept() override;

private:
    // A folder row: edit, "..." opening the folder browser with caption.
    QLineEdit* AddFolderRow(class QFormLayout* form, const char* label, const char* editId, const char* buttonId,
                            const char* caption);

    WvUITALVOption* m_pOption;
    QLineEdit* m_ctrlAuxPath = nullptr;
    QLineEdit* m_ctrlAuxFile = nullptr;
    QLineEdit* m_ctrlConfigPath = nullptr;
    QLineEdit* m_ctrlInterConfigPath = nullptr;
};
