// "L3 Debug Wizard": a level-3 run of a chosen subset of the chain over a
// day's eight level-2A files. The "-L3" command line builds it without
// showing it and only lets ValidateInput check its arguments.
#pragma once

#include "WvDlgDebugBase.h"

#include "platform/afx.h"

#include <vector>

class QListWidget;

// The exchanged values; a new dialog starts with the last accepted ones
// but an empty source list.
struct WvDebugL3Data {
    CString savePath;
    CString envFile = debugalg::DefaultEnvFile();
    CString sstPath, parPath;
    std::vector<CString> sources;
};

class WvDlgDebugL3 : public WvDlgDebugBase<WvDebugL3Data> {
public:
    explicit WvDlgDebugL3(TALVEnv* env, QWidget* parent = nullptr);

    void SetInitialData(CString savePath, CString envFile, CString sstPath, CString parPath,
                        const CStringArray& sources);
    // The checks of Apply: 1 when accepted (L3 and L3P names derived, values
    // remembered), else 0 after its message.
    int ValidateInput() { return Commit() ? 1 : 0; }

    CString GetSavePath() const { return m_data.savePath; }
    CString GetEnvFile() const { return m_data.envFile; }
    CString GetSSTPath() const { return m_data.sstPath; }
    CString GetPARPath() const { return m_data.parPath; }
    CString GetL3Name() const { return m_strL3; }
    CString GetL3PName() const { return m_strL3P; }
    void GetSources(CStringArray* sources) const;

    void SetData(const WvDebugL3Data& data) override;
    WvDebugL3Data GetData() const override;
    // Empty paths and a source count other than eight; the sources
    // themselves are checked on acceptance, with their own messages.
    QString Validate(const WvDebugL3Data& data) const override;

protected:
    // Apply takes only a list of eight.
    bool PreCheck() override;
    bool OnAccepted(const WvDebugL3Data& data) override;

private:
    CString m_strL3, m_strL3P;
    QLineEdit* m_editSave;
    QLineEdit* m_editEnv;
    QLineEdit* m_editSST;
    QLineEdit* m_editPAR;
    QListWidget* m_list;
};
