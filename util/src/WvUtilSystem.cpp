// System folders from the registry, the message box, system error texts and
// small conversions: IPv4 text, ordinals, band wavelengths and flag words.
#include "WvUtil/WvUtil.h"

#include "WvUtil/TALVLog.h"
#include "WvUtil/WvImager.h"
#include "WvUtil/WvRegistry.h"

#include "platform/messagebox.h"
#include "platform/process.h"
#include "platform/syserror.h"

#include <cerrno>
#include <cstdarg>
#include <cstdlib>

namespace {

constexpr const char* kTALVKey = "Software\\TALV";

CString ErrorText(long code)
{
    CString text(platform::SystemErrorText(static_cast<int>(code)));
    if (text.IsEmpty())
        text = "Unknown Error";
    text.Trim('\n');
    return text;
}

bool ValidBit(int bit)
{
    return bit >= 0 && bit <= 31;
}

int32_t Mask(int bit)
{
    return static_cast<int32_t>(1u << bit);
}

}  // namespace

// ---- system folders ----

int WvUtil::ReadTALVRegistry(CString valueName, CString& value)
{
    // The lookups only read, so they ask for read access: a user without
    // write rights to the machine key still finds the system folders.
    WvRegistry registry;
    if (!registry.Open(HKEY_LOCAL_MACHINE, kTALVKey, KEY_READ))
        return 0;
    const int ok = registry.Read(valueName, value);
    registry.Close();
    return ok;
}

int WvUtil::ReadTALVConfigPath(CString& path)
{
    return ReadTALVRegistry("TALV_CONF_PATH", path);
}

int WvUtil::ReadTALVInterConfigPath(CString& path)
{
    return ReadTALVRegistry("TALV_CONF_PATH_INTER", path);
}

int WvUtil::ReadTALVLogPath(CString& path)
{
    return ReadTALVRegistry("TALV_WORK_LOG_PATH", path) ||
           ReadTALVRegistry("TALV_MON_LOG_PATH", path);
}

// ---- messages and error texts ----

int WvUtil::AfxMessageBox(const char* format, ...)
{
    CString text;
    va_list args;
    va_start(args, format);
    text.FormatV(format, args);
    va_end(args);

    // Every message shown to the user also stays in the daily log.
    TALVLog::PrintTagged("WvUtil", "AfxMessageBox %s", text.GetString());
    return platform::MessageBox(text.str(), {}, MB_OK | MB_ICONINFORMATION);
}

CString WvUtil::GetLastError(long code)
{
    return ErrorText(code == -1 ? platform::LastErrorCode() : code);
}

CString WvUtil::WSAGetLastError(long code)
{
    // Socket calls leave their reason in errno like any other system call.
    return ErrorText(code == -1 ? errno : code);
}

void WvUtil::Trace(const char* /*format*/, ...) {}

// ---- small conversions ----

uint32_t WvUtil::Ip2Ipdec(CString text)
{
    CString a, b, c, d;
    if (text.IsEmpty() || !ExtractSubString4(a, b, c, d, text, 0, '.'))
        return 0;
    return (static_cast<uint32_t>(std::atoi(a)) << 24) + (static_cast<uint32_t>(std::atoi(b)) << 16) +
           (static_cast<uint32_t>(std::atoi(c)) << 8) + static_cast<uint32_t>(std::atoi(d));
}

// "1st", "2nd", "3rd", then "th" for every other value (11th, 22th, 0th):
// band labels in stored products read so.
CString WvUtil::GetThString(int n)
{
    static constexpr const char* kFirst[] = {"st", "nd", "rd"};
    CString text;
    text.Format("%d%s", n, n >= 1 && n <= 3 ? kFirst[n - 1] : "th");
    return text;
}

float WvUtil::GetWavelength(int band)
{
    return band >= 0 && band < WvImager::kBandCount ? WvImager::kBandCentre[band] : -999.0f;
}

// ---- flag words ----

int32_t WvUtil::IsBitFlag(int32_t flags, int bit)
{
    return ValidBit(bit) ? flags & Mask(bit) : 0;
}

int WvUtil::SetBitFlag(int32_t* flags, int bit, int set)
{
    if (!flags || !ValidBit(bit))
        return 0;
    *flags = set ? (*flags | Mask(bit)) : (*flags & ~Mask(bit));
    return 1;
}

int WvUtil::SetBitFlag(int32_t* flags, const CArray<int>& bits, int set)
{
    for (int bit : bits) {
        if (!SetBitFlag(flags, bit, set))
            return 0;
    }
    return 1;
}

CString WvUtil::GetBitFlag(int32_t flags)
{
    CString text;
    for (int bit = 0; bit <= 31; ++bit) {
        if (IsBitFlag(flags, bit)) {
            if (!text.IsEmpty())
                text += ',';
            text.AppendFormat("%d", bit);
        }
    }
    return text;
}

int WvUtil::GetBitFlag(int32_t flags, CArray<int>& bits)
{
    int n = 0;
    for (int bit = 0; bit <= 31; ++bit) {
        if (IsBitFlag(flags, bit)) {
            bits.Add(bit);
            ++n;
        }
    }
    return n;
}
