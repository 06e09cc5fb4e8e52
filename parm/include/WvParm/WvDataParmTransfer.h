// The file-transfer (FTP) server list: the servers products are uploaded
// to. Passwords are plain in memory and protected in the file.
#pragma once

#include "WvParm/WvDataParmList.h"

#include <vector>

// One server. The FTP workers connect to the address and the low 16 bits of
// the port with the user name and password, into the remote folder. The
// connection is TLS (explicit FTPS) with the server's certificate checked
// against the system's trust store, or against the CA file when one is
// named; plain FTP, which sends the password in clear, only when the entry
// says so.
class WvParmTransfer {
public:
    // The port of an entry nobody has set: the FTP control port.
    static constexpr int kDefaultPort = 21;

    WvParmTransfer() = default;
    WvParmTransfer(const WvParmTransfer&) = default;
    WvParmTransfer& operator=(const WvParmTransfer&) = default;
    virtual ~WvParmTransfer() = default;

    void Set(const WvParmTransfer* other);
    void Set(const WvParmTransfer& other);
    void Set(CString name, CString address, int port, CString user, CString password,
             CString path);

    CString m_strServerName;
    CString m_strIPAddress;
    int m_iPort = kDefaultPort;
    CString m_strUserName;
    CString m_strPassword;
    CString m_strPath;
    int m_iPlainFTP = 0;
    CString m_strCAFile;
};

// TRANSPORT_COMMON/LIST_COUNT, then one section SERVER_INFO_<i> per server
// with SERVER_NAME, IP_ADDRESS, PORT, USER_NAME, PASSWORD, PATH, PLAIN_FTP
// (1: no TLS) and CA_FILE (empty: the system's trust store). The file
// has no FILE_INFO header and is created readable by its owner only.
//
// Empty user names, passwords and paths are valid (anonymous FTP); only an
// entry without a name or an address ends the reading. A list file without
// entries reads as an empty list: no server is ever made up.
class WvDataParmTransfer : public WvDataParmListT<WvParmTransfer> {
    DECLARE_DYNAMIC(WvDataParmTransfer)
public:
    WvDataParmTransfer(CString path, int writeDefault);
    explicit WvDataParmTransfer(int writeDefault = 1);

    // Missing file: writes an empty list and returns 1. Otherwise replaces
    // the entries by the file's; 0 when an entry lacks its name or address
    // (the entries before it stay) or a protected password does not open
    // (the entry stays with an empty password).
    int ReadParameters() override;
    // LIST_COUNT and every entry; 0, with nothing written, when a password
    // cannot be protected, else 0 at the first failed write.
    int WriteParameters() override;
    int WriteListParameter() override;
    int ReadListParameter(int count) override;
    // The key names; the list is left as it is.
    int InitKeyString() override;

    using WvDataParmListT::AddParameter;
    using WvDataParmListT::InsertParameter;
    using WvDataParmListT::SetParameter;
    int AddParameter(CString name, CString address, int port, CString user, CString password,
                     CString path);
    int InsertParameter(int index, CString name, CString address, int port, CString user,
                        CString password, CString path);
    int SetParameter(int index, CString name, CString address, int port, CString user,
                     CString password, CString path);
    // 0 for a null entry.
    int CopyParameter(const WvParmTransfer* source, WvParmTransfer* target);
    int CopyParameter(CString name, CString address, int port, CString user, CString password,
                      CString path, WvParmTransfer* target);

protected:
    void DeclareEntryKeys(WvParmKeys& keys, WvParmTransfer& entry, int index) override;

    CString m_strKeyServerInfo;
    CString m_strKeyServerName;
    CString m_strKeyIPAddress;
    CString m_strKeyPort;
    CString m_strKeyUserName;
    CString m_strKeyPassword;
    CString m_strKeyPath;
    CString m_strKeyPlainFTP;
    CString m_strKeyCAFile;

private:
    // The stored form of each entry's password while the list is written.
    std::vector<CString> m_storedPasswords;
    // What reading found in the PASSWORD keys.
    int m_nPlainPasswords = 0;
    int m_nDamagedPasswords = 0;
};
