#include "WvParm/WvDataParmTransfer.h"

#include "ParmPath.h"
#include "ParmStaging.h"

#include "ParmPassword.h"

#include "WvUtil/WvLastError.h"

IMPLEMENT_DYNAMIC(WvDataParmTransfer, WvDataParmList)

// ---- one server ----

void WvParmTransfer::Set(const WvParmTransfer* other)
{
    if (other != nullptr)
        *this = *other;
}

void WvParmTransfer::Set(const WvParmTransfer& other) { *this = other; }

void WvParmTransfer::Set(CString name, CString address, int port, CString user,
                         CString password, CString path)
{
    m_strServerName = name;
    m_strIPAddress = address;
    m_iPort = port;
    m_strUserName = user;
    m_strPassword = password;
    m_strPath = path;
}

// ---- the list ----

WvDataParmTransfer::WvDataParmTransfer(CString path, int writeDefault)
    : WvDataParmListT(path, writeDefault)
{
    InitKeyString();
}

WvDataParmTransfer::WvDataParmTransfer(int writeDefault) : WvDataParmListT(writeDefault)
{
    InitKeyString();
}

int WvDataParmTransfer::InitKeyString()
{
    SetListKeys("TRANSPORT_COMMON", "LIST_COUNT");
    m_strKeyServerInfo = "SERVER_INFO";
    m_strKeyServerName = "SERVER_NAME";
    m_strKeyIPAddress = "IP_ADDRESS";
    m_strKeyPort = "PORT";
    m_strKeyUserName = "USER_NAME";
    m_strKeyPassword = "PASSWORD";
    m_strKeyPath = "PATH";
    m_strKeyPlainFTP = "PLAIN_FTP";
    m_strKeyCAFile = "CA_FILE";
    return 1;
}

void WvDataParmTransfer::DeclareEntryKeys(WvParmKeys& keys, WvParmTransfer& entry, int index)
{
    keys.Section(GetSectionString(m_strKeyServerInfo, index));
    // A server is named and reachable; everything else may be empty.
    keys.String(m_strKeyServerName, entry.m_strServerName, "", WvParmKeys::Required);
    keys.String(m_strKeyIPAddress, entry.m_strIPAddress, "", WvParmKeys::Required);
    keys.Int(m_strKeyPort, entry.m_iPort, WvParmTransfer::kDefaultPort);
    keys.String(m_strKeyUserName, entry.m_strUserName, "");
    // The stored form is no field of a page: importing it would replace the
    // password with whatever the page held.
    const bool onPage = keys.GetMode() == WvParmKeys::Export || keys.GetMode() == WvParmKeys::Import;
    if (!onPage) {
        keys.Text(
            m_strKeyPassword,
            [&] {
                // Only a write stores a password; a missing key reads as empty.
                return keys.GetMode() == WvParmKeys::Write
                           ? m_storedPasswords[static_cast<std::size_t>(index)]
                           : CString();
            },
            [&](const CString& stored) {
                switch (wvparm::ReadStoredPassword(stored, &entry.m_strPassword)) {
                case wvparm::StoredPassword::Plain:
                    ++m_nPlainPasswords;
                    break;
                case wvparm::StoredPassword::Damaged:
                    ++m_nDamagedPasswords;
                    break;
                default:
                    break;
                }
            },
            "");
    }
    keys.String(m_strKeyPath, entry.m_strPath, "");
    // Older files lack both keys: their servers get TLS.
    keys.Int(m_strKeyPlainFTP, entry.m_iPlainFTP, 0);
    keys.String(m_strKeyCAFile, entry.m_strCAFile, "");
}

int WvDataParmTransfer::ReadParameters()
{
    if (!m_bIsFile) {
        CreateWithDefaults();
        return 1;
    }
    if (wvparm::RefusedRead(m_strPathname))
        return 0;
    const auto read = [this] {
        int count = 0;
        ReadParameter(m_strListSection, m_strKeyListCount, count, 0);
        if (count < 1)
            return OnNoEntries();
        const int result = ReadListParameter(count);
        // The keys an older file lacks are written back by this read: its
        // plain passwords go out protected in the same write, never in clear.
        if (result && m_bWriteDefault && m_nPlainPasswords > 0)
            return WriteListParameter();
        return result;
    };
    if (!m_bWriteDefault)
        return read();
    return wvparm::WriteWholeFile(*this, read);
}

int WvDataParmTransfer::ReadListParameter(int count)
{
    m_nPlainPasswords = 0;
    m_nDamagedPasswords = 0;
    const int result = WvDataParmListT::ReadListParameter(count);
    if (m_nPlainPasswords > 0)
        WvParmLog("%s: %d password(s) in plain text, protected at the next write",
                  m_strPathname.GetString(), m_nPlainPasswords);
    if (m_nDamagedPasswords > 0) {
        WvUtil_SetLastError("%s: %d password(s) cannot be unprotected (altered, or another "
                            "installation's key)",
                            m_strPathname.GetString(), m_nDamagedPasswords);
        WvParmLog("%s", WvUtil_GetLastError().GetString());
        return 0;
    }
    if (!result)
        WvUtil_SetLastError("%s: server entry %d has no name or address",
                            m_strPathname.GetString(), GetCount());
    return result;
}

int WvDataParmTransfer::WriteParameters()
{
    return wvparm::WriteWholeFile(*this, [this] { return WriteListParameter(); });
}

int WvDataParmTransfer::WriteListParameter()
{
    // Every password is protected before the first key is written, so a
    // failure leaves the file as it was.
    std::vector<CString> stored;
    stored.reserve(static_cast<std::size_t>(GetCount()));
    for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
        stored.emplace_back();
        if (!wvparm::ProtectPassword(GetNextParameter(pos)->m_strPassword, &stored.back()))
            return 0;
    }
    if (!wvparm::CreateSecretFile(m_strPathname))
        return 0;
    m_storedPasswords = std::move(stored);
    const int result = WvDataParmListT::WriteListParameter();
    m_storedPasswords.clear();
    return result;
}

int WvDataParmTransfer::AddParameter(CString name, CString address, int port, CString user,
                                     CString password, CString path)
{
    WvParmTransfer entry;
    entry.Set(name, address, port, user, password, path);
    return AddParameter(entry);
}

int WvDataParmTransfer::InsertParameter(int index, CString name, CString address, int port,
                                        CString user, CString password, CString path)
{
    WvParmTransfer entry;
    entry.Set(name, address, port, user, password, path);
    return InsertParameter(index, entry);
}

int WvDataParmTransfer::SetParameter(int index, CString name, CString address, int port,
                                     CString user, CString password, CString path)
{
    WvParmTransfer entry;
    entry.Set(name, address, port, user, password, path);
    return SetParameter(index, entry);
}

int WvDataParmTransfer::CopyParameter(const WvParmTransfer* source, WvParmTransfer* target)
{
    if (source == nullptr || target == nullptr)
        return 0;
    target->Set(source);
    return 1;
}

int WvDataParmTransfer::CopyParameter(CString name, CString address, int port, CString user,
                                      CString password, CString path, WvParmTransfer* target)
{
    if (target == nullptr)
        return 0;
    target->Set(name, address, port, user, password, path);
    return 1;
}
