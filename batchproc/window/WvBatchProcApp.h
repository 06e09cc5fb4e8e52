// The batch runner's process-wide part: where the program lies, its own
// temporary folder (private to this instance, owner only) and the temporary
// files handed out there, all removed when the program ends.
#pragma once

#include "platform/afx.h"

class WvBatchProcApp {
public:
    WvBatchProcApp();
    ~WvBatchProcApp();
    WvBatchProcApp(const WvBatchProcApp&) = delete;
    WvBatchProcApp& operator=(const WvBatchProcApp&) = delete;

    // The one instance while it lives, else null.
    static WvBatchProcApp* Instance();

    CString GetProgramDir() const { return m_programDir; }
    CString GetTempDir() const { return m_tempDir; }
    // A new empty file named from prefix in the temporary folder, kept for
    // removal at the end; empty on failure.
    CString MakeTempFile(CString prefix);

private:
    CString m_programDir;
    CString m_tempDir;
    CStringArray m_tempFiles;
};
