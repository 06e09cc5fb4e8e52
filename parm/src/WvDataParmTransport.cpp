#include "WvParm/WvDataParmTransport.h"

#include "ParmPassword.h"
#include "ParmStaging.h"

#include "WvUtil/WvLastError.h"

#include "platform/protect.h"

#include <algorithm>
#include <array>
#include <cstring>

IMPLEMENT_DYNAMIC(WvDataParmTransport, WvDataParmList)

namespace {

constexpr unsigned kNameOffset = 0;
constexpr unsigned kAddressOffset = 260;
constexpr unsigned kPortOffset = 520;
constexpr unsigned kUserOffset = 524;
constexpr unsigned kPasswordOffset = 784;
static_assert(kPasswordOffset + WvParmTransport::kTextSize == WvParmTransport::kSize);

// The text fields with their offsets in the file record.
template <class Entry>
auto TextFields(Entry& e)
{
    struct Field {
        decltype((e.szServerName)) text;
        unsigned offset;
    };
    return std::array<Field, 4> {{{e.szServerName, kNameOffset},
                                  {e.szIPAddress, kAddressOffset},
                                  {e.szUserName, kUserOffset},
                                  {e.szPassword, kPasswordOffset}}};
}

// Copies at most kTextSize - 1 characters and zeroes the rest of the field.
void CopyText(char (&field)[WvParmTransport::kTextSize], const CString& text)
{
    std::memset(field, 0, sizeof field);
    const std::size_t n =
        std::min<std::size_t>(text.str().size(), WvParmTransport::kTextSize - 1);
    std::memcpy(field, text.GetString(), n);
}

// Protects a password an earlier file holds in plain text in place; false
// when its protected text would not fit the field.
bool ProtectPlainPassword(WvParmTransport& entry)
{
    const CString held(entry.szPassword);
    if (held.IsEmpty() || platform::IsProtectedText(held.str()))
        return true;
    CString stored;
    if (!wvparm::ProtectPassword(held, &stored))
        return false;
    if (stored.GetLength() >= static_cast<int>(WvParmTransport::kTextSize)) {
        WvUtil_SetLastError("Transport password too long to be stored protected (%d bytes)",
                            held.GetLength());
        return false;
    }
    CopyText(entry.szPassword, stored);
    return true;
}

// An entry built from values whose password did not fit its field; the
// reason goes to the last-error text.
bool PasswordLost(const WvParmTransport& entry, const CString& password)
{
    if (password.IsEmpty() || entry.szPassword[0] != '\0')
        return false;
    WvUtil_SetLastError("Transport password not stored: it cannot be protected into %u "
                        "characters",
                        WvParmTransport::kTextSize - 1);
    return true;
}

}  // namespace

// ---- the file record ----

void WvParmTransport::Encode(uint8_t (&bytes)[kSize]) const
{
    for (const auto& field : TextFields(*this))
        std::memcpy(bytes + field.offset, field.text, kTextSize);
    const auto port = static_cast<uint32_t>(nPort);
    for (unsigned i = 0; i < 4; ++i)
        bytes[kPortOffset + i] = static_cast<uint8_t>(port >> (8 * i));
}

WvParmTransport WvParmTransport::Decode(const uint8_t (&bytes)[kSize])
{
    WvParmTransport entry;
    for (const auto& field : TextFields(entry)) {
        std::memcpy(field.text, bytes + field.offset, kTextSize);
        field.text[kTextSize - 1] = '\0';
    }
    uint32_t port = 0;
    for (unsigned i = 0; i < 4; ++i)
        port |= static_cast<uint32_t>(bytes[kPortOffset + i]) << (8 * i);
    entry.nPort = static_cast<int32_t>(port);
    return entry;
}

// ---- the list ----

WvDataParmTransport::WvDataParmTransport(CString path, int writeDefault)
    : WvDataParmListT(path, writeDefault)
{
    InitKeyString();
}

WvDataParmTransport::WvDataParmTransport(int writeDefault) : WvDataParmListT(writeDefault)
{
    InitKeyString();
}

int WvDataParmTransport::InitKeyString()
{
    SetListKeys("TRANSPORT_COMMON", "LIST_COUNT");
    m_strKeyServerInfo = "SERVER_INFO";
    m_strKeyServer = "SERVER";
    return 1;
}

void WvDataParmTransport::DeclareEntryKeys(WvParmKeys& keys, WvParmTransport& entry, int index)
{
    keys.Section(m_strKeyServerInfo);
    uint8_t bytes[WvParmTransport::kSize];
    entry.Encode(bytes);
    keys.Struct(GetSectionString(m_strKeyServer, index), bytes, sizeof bytes, nullptr);
    entry = WvParmTransport::Decode(bytes);
}

int WvDataParmTransport::ReadListParameter(int count)
{
    // Read here rather than through the key table: a missing entry must be
    // told from a damaged one.
    ClearList();
    for (int i = 0; i < count; ++i) {
        uint8_t bytes[WvParmTransport::kSize];
        if (!ReadParameterStruct(m_strKeyServerInfo, GetSectionString(m_strKeyServer, i), bytes,
                                 sizeof bytes)) {
            WvUtil_SetLastError("%s: transport entry %d missing or damaged",
                                m_strPathname.GetString(), i);
            return 0;
        }
        AddParameter(WvParmTransport::Decode(bytes));
    }
    return 1;
}

int WvDataParmTransport::ReadParameters()
{
    if (!m_bWriteDefault || !IsFile())
        return WvDataParmListT::ReadParameters();
    // A read that writes missing keys back would otherwise write the file
    // again with a plain password still in it.
    return wvparm::WriteWholeFile(*this, [this] {
        if (!WvDataParmListT::ReadParameters())
            return 0;
        for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
            const CString held(GetNextParameter(pos)->szPassword);
            if (!held.IsEmpty() && !platform::IsProtectedText(held.str()))
                return WriteListParameter();
        }
        return 1;
    });
}

int WvDataParmTransport::WriteParameters()
{
    // One batch: the file holds the whole old record or the whole new one.
    return wvparm::WriteWholeFile(*this, [this] {
        // Checked before the header, so that a refusal writes nothing.
        for (POSITION pos = GetHeadPosition(); pos != nullptr;)
            if (!ProtectPlainPassword(*GetNextParameter(pos)))
                return 0;
        if (!wvparm::CreateSecretFile(m_strPathname))
            return 0;
        return WvDataParmListT::WriteParameters();
    });
}

int WvDataParmTransport::WriteListParameter()
{
    for (POSITION pos = GetHeadPosition(); pos != nullptr;)
        if (!ProtectPlainPassword(*GetNextParameter(pos)))
            return 0;
    if (!wvparm::CreateSecretFile(m_strPathname))
        return 0;
    return WvDataParmListT::WriteListParameter();
}

WvParmTransport WvDataParmTransport::ParameterTransport(CString name, CString address, int port,
                                                        CString user, CString password)
{
    WvParmTransport entry;
    CopyText(entry.szServerName, name);
    CopyText(entry.szIPAddress, address);
    entry.nPort = port;
    CopyText(entry.szUserName, user);
    CString stored;
    if (wvparm::ProtectPassword(password, &stored) &&
        stored.GetLength() < static_cast<int>(WvParmTransport::kTextSize))
        CopyText(entry.szPassword, stored);
    return entry;
}

int WvDataParmTransport::GetPassword(const WvParmTransport& entry, CString& password)
{
    return wvparm::ReadStoredPassword(CString(entry.szPassword), &password) !=
                   wvparm::StoredPassword::Damaged
               ? 1
               : 0;
}

int WvDataParmTransport::AddParameter(CString name, CString address, int port, CString user,
                                      CString password)
{
    const WvParmTransport entry = ParameterTransport(name, address, port, user, password);
    return PasswordLost(entry, password) ? 0 : AddParameter(entry);
}

int WvDataParmTransport::InsertParameter(int index, CString name, CString address, int port,
                                         CString user, CString password)
{
    const WvParmTransport entry = ParameterTransport(name, address, port, user, password);
    return PasswordLost(entry, password) ? 0 : InsertParameter(index, entry);
}

int WvDataParmTransport::SetParameter(int index, CString name, CString address, int port,
                                      CString user, CString password)
{
    const WvParmTransport entry = ParameterTransport(name, address, port, user, password);
    return PasswordLost(entry, password) ? 0 : SetParameter(index, entry);
}
