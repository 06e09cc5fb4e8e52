#include "CheckedOpen.h"

#include "WvHdfEos/He5HeldFile.h"
#include "WvHdfEos/He5Lock.h"
#include "WvHdfEos/He5Signature.h"
#include "WvHdfEos/WvHdfBase.h"

#include <cerrno>
#include <cstring>
#include <mutex>

#include <sys/stat.h>
#include <unistd.h>

namespace {

std::mutex g_checkMutex;
WvHdfEosFileCheck g_check;

// Opens of a path that turns out to name another file than the one just
// judged before giving up: a file replaced now and then passes, a path
// swapped for ever does not.
constexpr int kOpenAttempts = 3;

// What the program's check says of the file open on descriptor.
CString Check(const std::string& path, int descriptor, bool& passed)
{
    WvHdfEosFileCheck check;
    {
        std::lock_guard lock(g_checkMutex);
        check = g_check;
    }
    passed = true;
    return check ? check(CString(path.c_str()), descriptor, passed) : CString();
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
    refused = true;
    const std::string opening = "Cannot open the HDF-EOS5 file " + path + ": ";
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        struct stat st {};
        const Descriptor held(OpenRegularFile(path, st));
        if (held.get() < 0) {
            failure = opening + (st.st_mode != 0 ? NotRegularReason(st) : std::strerror(errno));
            return -1;
        }
        bool passed = true;
        if (const CString refusal = Check(path, held.get(), passed); !refusal.IsEmpty()) {
            failure = refusal.GetString();
            return -1;
        }
        if (!passed) continue;
        hid_t file = -1;
        {
            hdfeos::He5Lock lock;
            H5E_BEGIN_TRY { file = H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT); }
            H5E_END_TRY;
            // Before anything beyond the superblock is read.
            if (file >= 0 && He5HoldsFile(file, held.get())) return file;
            if (file >= 0) H5Fclose(file);
        }
        if (file >= 0) continue;
        refused = false;
        const std::string why = Hdf5Refusal(held.get(), static_cast<std::uint64_t>(st.st_size), "HDF5 file");
        failure = opening + (why.empty() ? "it is not an HDF5 file" : why);
        return -1;
    }
    failure = opening + "another file took its place while it was being opened";
    return -1;
}

bool StartsAsHdf4(const std::string& path)
{
    struct stat st {};
    const Descriptor held(OpenRegularFile(path, st));
    unsigned char magic[4] = {};
    return held.get() >= 0 && pread(held.get(), magic, sizeof magic, 0) == static_cast<ssize_t>(sizeof magic) &&
           magic[0] == 0x0e && magic[1] == 0x03 && magic[2] == 0x13 && magic[3] == 0x01;
}

}  // namespace hdfeos
