// "L3 Debug Wizard": a level-3 run of a chosen subset of the chain over a
// day's eight level-2A files. The "-L3" command line builds it without
// showing it and only lets ValidateInput check its arguments.
#pragma once

#include "platform/afx.h"

#include <QDialog>

class QLineEdit;
class QListWidget;
class QTreeWidget;
class TALVEnv;

class WvDlgDebugL3 : public QDialog {
public:
    explicit WvDlgDebugL3(TALVEnv* env, QWidget* parent = nullptr);

    void SetInitialData(CString savePath, CString envFile, CString sstPath, CString parPath,
                        const CStringArray& sources);
    // The checks of Apply after the source array was taken: 1 when accepted
    // (L3 and L3P names derived, values remembered), else 0 after its message.
    int ValidateInput();

    CString GetSavePath() const { return m_strSavePath; }
    CString GetEnvFile() const { return m_strEnvFile; }
    CString GetSSTPath() const { return m_strSSTPath; }
    CString GetPARPath() const { return m_strPARPath; }
    CString GetL3Name() const { return m_strL3; }
    CString GetL3PName() const { return m_strL3P; }
    void GetSources(CStringArray* sources) const;

    void OnApply();
    void LoadTicks();

private:
    TALVEnv* m_pEnv;
    CString m_strSavePath, m_strEnvFile, m_strSSTPath, m_strPARPath;
    CStringArray m_sources;
    CString m_strL3, m_strL3P;
    QLineEdit* m_editSave;
    QLineEdit* m_editEnv;
    QLineEdit* m_editSST;
    QLineEdit* m_editPAR;
    QListWidget* m_list;
    QTreeWidget* m_tree;
};
