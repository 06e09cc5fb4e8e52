// "L2 Debug Wizard": a level-2 run of a chosen subset of the chain. The
// "-L2" command line builds it without showing it and only lets
// ValidateInput check its arguments.
#pragma once

#include "platform/afx.h"

#include <QDialog>

class QLineEdit;
class QTreeWidget;
class TALVEnv;

class WvDlgDebugL2 : public QDialog {
public:
    // env is not owned and may be null (then no flags are read or written).
    explicit WvDlgDebugL2(TALVEnv* env, QWidget* parent = nullptr);

    void SetInitialData(CString l1bPath, CString savePath, CString envFile);
    // The checks of Apply after the controls were read: 1 when accepted
    // (names derived, values remembered for the next dialog), else 0 after
    // its message.
    int ValidateInput();

    CString GetSavePath() const { return m_strSavePath; }
    CString GetEnvFile() const { return m_strEnvFile; }
    CString GetL2AName() const { return m_strL2A; }
    CString GetL2BName() const { return m_strL2B; }
    CString GetL2CName() const { return m_strL2C; }
    CString GetL2PName() const { return m_strL2P; }
    CString GetL1BFolder() const { return m_strL1BFolder; }
    CString GetL1BFileName() const { return m_strL1BFileName; }

    // Apply: ticks into the flags, checks, the flags into the file, OK.
    void OnApply();
    // Ticks the tree from the environment object's flags.
    void LoadTicks();

private:
    void ReadControls();

    TALVEnv* m_pEnv;
    CString m_strL1BPath, m_strSavePath, m_strEnvFile;
    CString m_strL2A, m_strL2B, m_strL2C, m_strL2P, m_strL1BFolder, m_strL1BFileName;
    QLineEdit* m_editL1B;
    QLineEdit* m_editSave;
    QLineEdit* m_editEnv;
    QTreeWidget* m_tree;
};
