/*
 * Opens a file for HDF5 after an optional program-wide check, and turns a failure into a sentence
 * for the user. The check is a shared callback under its own mutex, and its non-empty answer
 * becomes the failure text as it stands.
 */
#include "CheckedOpen.h"

#include "WvHdfEos/He5Door.h"
#include "WvHdfEos/He5Lock.h"
#include "WvHdfEos/He5Signature.h"
#include "WvHdfEos/WvHdfBase.h"

#include <platform/inputfile.h>

#include <mutex>

namespace {

std::mutex g_checkMutex;
WvHdfEosFileCheck g_check;

// What the program's check says of the file open on descriptor.
CString Check(const std::string& path, int descriptor)
{
    WvHdfEosFileCheck check;
    {
        std::lock_guard lock(g_checkMutex);
        // Calling a copy outside the lock lets a check run long, or set another check, without
        // blocking on this mutex.
        check = g_check;
    }
    return check ? check(CString(path.c_str()), descriptor) : CString();
}

}  // namespace

void WvHdfEos_SetFileCheck(WvHdfEosFileCheck check)
{
    std::lock_guard lock(g_checkMutex);
    g_check = std::move(check);
}

namespace hdfeos {

hid_t OpenCheckedFile(const std::string& path, std::string& failure, bool& refused)
{
    // Meaningful when -1 is returned; it turns false once HDF5 has failed without naming another
    // cause in otherFile.
    refused = true;
    const std::string opening = "Cannot open the HDF-EOS5 file " + path + ": ";
    const platform::InputFile held(path);
    if (!held.Open()) {
        failure = opening + held.Reason();
        return -1;
    }
    if (const CString refusal = Check(path, held.Descriptor()); !refusal.IsEmpty()) {
        failure = refusal.GetString();
        return -1;
    }
    hid_t file = -1;
    std::string otherFile;
    {
        hdfeos::He5Lock lock;
        H5E_BEGIN_TRY { file = OpenHeld(held, H5P_DEFAULT, &otherFile); }
        H5E_END_TRY;
    }
    if (file >= 0) return file;
    if (!otherFile.empty()) {
        failure = path + " is damaged: " + otherFile;
        return -1;
    }
    refused = false;
    // The held descriptor is still open, so the diagnosis reads the same file that HDF5 was given.
    const std::string why = Hdf5Refusal(held.Descriptor(), static_cast<std::uint64_t>(held.Size()), "HDF5 file");
    failure = opening + (why.empty() ? "it is not an HDF5 file" : why);
    return -1;
}

bool StartsAsHdf4(const std::string& path)
{
    const platform::InputFile held(path);
    unsigned char magic[4] = {};
    return held.ReadAt(0, magic, sizeof magic) == 0 && magic[0] == 0x0e && magic[1] == 0x03 && magic[2] == 0x13 &&
           magic[3] == 0x01;
}

}  // namespace hdfeos
