// The system folders kept as string values under "Software\TALV" of the
// machine hive: read once when the object is made (a missing value is
// created with its default under the running program's folder), handed out
// by the accessors, and written back by SaveParameter. Setters change only
// the object.
#pragma once

#include "platform/cstring.h"

class WvUITALVOption {
public:
    static constexpr const char* kAuxFileName = "ARDE_VEXA_L2AUX_GA_20000101000000.he5";

    WvUITALVOption();
    WvUITALVOption(const WvUITALVOption&) = default;
    WvUITALVOption& operator=(const WvUITALVOption&) = default;

    CString GetConfigPath() const { return m_strConfigPath; }
    void SetConfigPath(CString path) { m_strConfigPath = path; }
    CString GetInterConfigPath() const { return m_strInterConfigPath; }
    void SetInterConfigPath(CString path) { m_strInterConfigPath = path; }
    CString GetAuxPath() const { return m_strAuxPath; }
    void SetAuxPath(CString path) { m_strAuxPath = path; }
    // Always the built-in name; a stored FILENAME_AUX_HDF is not read.
    CString GetAuxFile() const { return m_strAuxFile; }
    CString GetLogPath() const { return m_strLogPath; }
    CString GetHelpPath() const { return m_strHelpPath; }
    CString GetErrorMessage() const { return m_strErrorMessage; }

    // FILENAME_AUX_HDF, PATH_AUX, TALV_CONF_PATH, TALV_CONF_PATH_INTER in
    // this order; the first failed write ends it with 0.
    BOOL SaveParameter();
    // TALV_AREA_PATH_INTER.
    BOOL SaveParameterAreaDividor();
    // The auxiliary folder, the auxiliary file and both parameter folders
    // exist; the first that does not is shown in a message box and gives 0.
    BOOL CheckParamater();

protected:
    // Names the values and reads them, creating missing ones with their
    // defaults; read failures keep the defaults. Returns 1.
    BOOL InitFileString();

private:
    CString m_strConfigPath;
    CString m_strAuxPath;
    CString m_strAuxFile;
    CString m_strHelpPath;
    CString m_strLogPath;
    CString m_strAreaPath;
    CString m_strInterConfigPath;
    CString m_strErrorMessage;

    CString m_strKeyAuxPath;
    CString m_strKeyAuxFile;
    CString m_strKeyConfigPath;
    CString m_strKeyInterConfigPath;
    CString m_strKeyLogPath;
    CString m_strKeyHelpPath;
    CString m_strKeyAreaPath;
};
