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
    // The fields into the options and the store, then CheckOption; FALSE
    // (the dialog stays) when the check or the write fails.
    BOOL GetData();
    // Writes the options' folders as they stand to the store; TRUE when
    // they pass the check (which names the first missing one).
    BOOL CheckOption();

    void accept() override;
    void reject() override;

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
