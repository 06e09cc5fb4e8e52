#include "WvParm/WvDataParmNetDrive.h"

#include "ParmPassword.h"
#include "ParmStaging.h"

IMPLEMENT_DYNAMIC(WvDataParmNetDrive, WvDataParm)

namespace {

constexpr const char* kDefaultNetwork = "\\\\localhost\\talv";

struct ResultText {
    DWORD code;
    const char* text;
};
// Windows network-connection result codes.
constexpr ResultText kResultTexts[] = {
    {0, "Connection Added"},                          // NO_ERROR
    {5, "Error - Access Denied"},                     // ERROR_ACCESS_DENIED
    {66, "Retry... Bad Device Name"},                 // ERROR_BAD_DEV_TYPE
    {67, "Error - Bad Network Name"},                 // ERROR_BAD_NET_NAME
    {85, "Shared Already Assigned"},                  // ERROR_ALREADY_ASSIGNED
    {86, "Error - Invalid Password"},                 // ERROR_INVALID_PASSWORD
    {170, "Error - Busy"},                            // ERROR_BUSY
    {1200, "Error - Bad Device"},                     // ERROR_BAD_DEVICE
    {1202, "Error - Device Already Remembered"},      // ERROR_DEVICE_ALREADY_REMEMBERED
    {1203, "Error - No Network Or Bad Path"},         // ERROR_NO_NET_OR_BAD_PATH
    {1204, "Error - Bad Provider"},                   // ERROR_BAD_PROVIDER
    {1205, "Error - Cannot Open Profile"},            // ERROR_CANNOT_OPEN_PROFILE
    {1206, "Error - Bad Profile"},                    // ERROR_BAD_PROFILE
    {1208, "Error - Extended Error"},                 // ERROR_EXTENDED_ERROR
    {1222, "Error - No Network"},                     // ERROR_NO_NETWORK
    {1223, "Error - Cancelled"},                      // ERROR_CANCELLED
};
constexpr const char* kUnknownText = "Error - Unkown Error";

}  // namespace

WvDataParmNetDrive::WvDataParmNetDrive(CString path, int writeDefault)
    : WvDataParm(path, writeDefault)
{
    InitKeyString();
}

WvDataParmNetDrive::WvDataParmNetDrive(int writeDefault) : WvDataParm(writeDefault)
{
    InitKeyString();
}

void WvDataParmNetDrive::DeclareKeys(WvParmKeys& keys)
{
    keys.Section("MAP_NETWORK_DRIVE");
    keys.String("DRIVE", m_v.drive, "Z:", WvParmKeys::Force);
    keys.String("UNC", m_v.network, kDefaultNetwork, WvParmKeys::Force);
    keys.String("ID", m_v.id, "", WvParmKeys::Force);
    keys.Password("PASSWORD", m_v.pw, WvParmKeys::Force);
}

int WvDataParmNetDrive::ReadParameters() { return ReadKeysWithoutHeader(); }

int WvDataParmNetDrive::WriteParameters()
{
    // One batch: the file holds the whole old record or the whole new one.
    return wvparm::WriteWholeFile(*this, [this] {
        // A file of secrets is made readable by its owner only, before any key.
        if (!wvparm::CreateSecretFile(m_strPathname))
            return 0;
        return ApplyKeys(WvParmKeys::Write);
    });
}

WvDataParmNetDrive& WvDataParmNetDrive::operator=(const WvDataParmNetDrive& other)
{
    if (this == &other)
        return *this;
    WvDataParm::operator=(other);
    m_v = other.m_v;
    return *this;
}

int WvDataParmNetDrive::SetDrive(CString drive)
{
    m_v.drive = drive;
    return 1;
}

int WvDataParmNetDrive::SetNetwork(CString path)
{
    m_v.network = path;
    return 1;
}

CString WvDataParmNetDrive::GetErrorMsg(DWORD code) const
{
    const char* text = kUnknownText;
    for (const ResultText& entry : kResultTexts)
        if (entry.code == code)
            text = entry.text;
    CString message;
    message.Format("%s : [%s]->[%s]", text, m_v.drive.GetString(), m_v.network.GetString());
    return message;
}
