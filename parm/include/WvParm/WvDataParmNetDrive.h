// A network-drive mapping (drive, share, user and password) and the texts
// of the result codes of a connection attempt. The file name is the
// caller's; the password is kept protected in it.
#pragma once

#include "WvParm/WvDataParm.h"

#include "platform/wintypes.h"

// MAP_NETWORK_DRIVE: DRIVE, UNC, ID, PASSWORD; no FILE_INFO header.
// Defaults: drive "Z:", share \\localhost\talv, no user, no password.
class WvDataParmNetDrive : public WvDataParm {
    DECLARE_DYNAMIC(WvDataParmNetDrive)
public:
    WvDataParmNetDrive(CString path, int writeDefault);
    explicit WvDataParmNetDrive(int writeDefault = 1);

    // Missing file: writes the values held. Every missing key is written
    // back with the value held, whatever the write-defaults flag. Always 1.
    int ReadParameters() override;
    // The four keys; 0 at the first failed write (or when the password
    // cannot be protected).
    int WriteParameters() override;

    WvDataParmNetDrive& operator=(const WvDataParmNetDrive& other);

    CString GetDrive() const { return m_v.drive; }
    int SetDrive(CString drive);
    CString GetNetwork() const { return m_v.network; }
    int SetNetwork(CString path);
    // User and password come from the file only.
    CString GetId() const { return m_v.id; }
    CString GetPw() const { return m_v.pw; }

    // The text of a Windows network-connection result code, then
    // " : [<drive>]->[<network path>]".
    CString GetErrorMsg(DWORD code) const;

protected:
    void DeclareKeys(WvParmKeys& keys) override;

private:
    struct Values {
        CString drive;
        CString network;
        CString id;
        CString pw;
    } m_v;
};
