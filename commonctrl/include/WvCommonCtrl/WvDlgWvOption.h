// "Data Path Setting": the auxiliary folder, the real-time and the
// interactive parameter folders of the system folder options, and the
// auxiliary file name (shown only). OK writes the folders to the store
// once every folder and the auxiliary file exist; until then the options'
// message names the first one missing and the dialog stays open. Cancel
// always closes and changes nothing, so a user whose folders are missing
// can still leave.
#pragma once

#include "WvCommonCtrl/WvDataDialog.h"

#include "platform/afx.h"

class QLineEdit;
class WvUITALVOption;

// The three folders as typed (blanks around them trimmed).
struct WvDataPathData {
    CString auxPath, configPath, interConfigPath;
};

class WvDlgWvOption : public WvDataDialog<WvDataPathData> {
    Q_OBJECT

public:
    explicit WvDlgWvOption(WvUITALVOption* options, QWidget* parent = nullptr);
    ~WvDlgWvOption() override;

    void SetData(const WvDataPathData& data) override;
    WvDataPathData GetData() const override;
    // Any text: whether the folders exist is the options' check, made once
    // they are stored.
    QString Validate(const WvDataPathData&) const override { return {}; }
    // Writes the options' folders as they stand to the store; TRUE when
    // they pass the check (which names the first missing one).
    BOOL CheckOption();

    void accept() override;
    void reject() override;

private:
    // The fields into the options and the store, then CheckOption; false
    // (the dialog stays) when the check or the write fails.
    bool OnAccepted(const WvDataPathData& data) override;
    // A folder row: edit, "..." opening the folder browser with caption.
    QLineEdit* AddFolderRow(class QFormLayout* form, const char* label, const char* editId, const char* buttonId,
                            const char* caption);

    WvUITALVOption* m_pOption;
    QLineEdit* m_ctrlAuxPath = nullptr;
    QLineEdit* m_ctrlAuxFile = nullptr;
    QLineEdit* m_ctrlConfigPath = nullptr;
    QLineEdit* m_ctrlInterConfigPath = nullptr;
};
