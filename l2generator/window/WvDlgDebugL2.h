// "L2 Debug Wizard": a level-2 run of a chosen subset of the chain. The
// "-L2" command line builds it without showing it and only lets
// ValidateInput check its arguments.
#pragma once

#include "WvDlgDebugBase.h"

#include "WvL2GeneratorEngine/WvL2FileSet.h"

#include "platform/afx.h"

// The exchanged values, remembered for the next dialog once accepted.
struct WvDebugL2Data {
    CString l1bPath, savePath;
    CString envFile = debugalg::DefaultEnvFile();
};

class WvDlgDebugL2 : public WvDlgDebugBase<WvDebugL2Data> {
public:
    // env is not owned and may be null (then no flags are read or written).
    explicit WvDlgDebugL2(TALVEnv* env, QWidget* parent = nullptr);

    void SetInitialData(CString l1bPath, CString savePath, CString envFile);
    // The checks of Apply on the controls' values: 1 when accepted (names
    // derived, values remembered for the next dialog), else 0 after its
    // message.
    int ValidateInput() { return PreCheck() && Commit() ? 1 : 0; }

    CString GetSavePath() const { return m_data.savePath; }
    CString GetEnvFile() const { return m_data.envFile; }
    CString GetL2AName() const { return m_files.l2aName; }
    CString GetL2BName() const { return m_files.l2bName; }
    CString GetL2CName() const { return m_files.l2cName; }
    CString GetL2PName() const { return m_files.l2pName; }
    CString GetL1BFolder() const { return m_files.l1bFolder; }
    CString GetL1BFileName() const { return m_files.l1bName; }
    const WvL2FileSet& GetFileSet() const { return m_files; }

    void SetData(const WvDebugL2Data& data) override;
    WvDebugL2Data GetData() const override;
    // Empty paths, underivable names, and (with "File Check" on) an output
    // already in the save folder.
    QString Validate(const WvDebugL2Data& data) const override;

protected:
    // Settles a set of outputs a killed run left in the save folder, so
    // that the names are checked against whole sets only.
    bool PreCheck() override;
    bool OnAccepted(const WvDebugL2Data& data) override;

private:
    WvL2FileSet m_files;
    QLineEdit* m_editL1B;
    QLineEdit* m_editSave;
    QLineEdit* m_editEnv;
};
