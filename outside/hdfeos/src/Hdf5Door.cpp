#include "WvHdfEos/He5Door.h"

#include <atomic>

#include <fcntl.h>

namespace hdfeos {

namespace {

std::atomic<bool> g_writeFailed{false};
std::atomic<int> g_lostIds{0};

}  // namespace

void NoteFailedWrite()
{
    g_writeFailed.store(true);
}

bool AWriteFailed()
{
    return g_writeFailed.load();
}

herr_t CloseWritten(hid_t file)
{
    const herr_t closed = H5Fclose(file);
    if (closed < 0) {
        NoteFailedWrite();
        if (H5Iis_valid(file) > 0) ++g_lostIds;
    }
    return closed;
}

int LostFileIds()
{
    return g_lostIds.load();
}

bool HeldForUpdate(const platform::InputFile& file)
{
    return file.Open() && (fcntl(file.Descriptor(), F_GETFL) & O_ACCMODE) == O_RDWR;
}

bool HeldIsHdf5(const platform::InputFile& file)
{
    return file.Open() && H5Fis_hdf5(file.HeldName().c_str()) > 0;
}

hid_t OpenHeld(const platform::InputFile& file, hid_t access)
{
    if (!file.Open()) return -1;
    if (HeldForUpdate(file)) return H5Fopen(file.HeldName().c_str(), H5F_ACC_RDWR, access);
    // HDF5's default driver looks for the file again by the name the
    // descriptor's link shows, and fails once that name is gone (another
    // file renamed over it); the stdio driver reads what the name opens.
    const hid_t driven = access == H5P_DEFAULT ? H5Pcreate(H5P_FILE_ACCESS) : H5Pcopy(access);
    const hid_t opened = driven >= 0 && H5Pset_fapl_stdio(driven) >= 0
                             ? H5Fopen(file.HeldName().c_str(), H5F_ACC_RDONLY, driven)
                             : -1;
    if (driven >= 0) H5Pclose(driven);
    return opened;
}

hid_t OpenStaged(const std::string& temporary)
{
    return H5Fopen(temporary.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
}

hid_t CreateInMemory(hid_t access)
{
    return H5Fcreate("in-memory.h5", H5F_ACC_TRUNC, H5P_DEFAULT, access);
}

}  // namespace hdfeos
