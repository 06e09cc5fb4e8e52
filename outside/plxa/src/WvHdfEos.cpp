#include "WvPLXA/WvHdfEos.h"

#include "WvHdfEos/He5Lock.h"

#include <hdf5.h>

namespace plxa {

WvHdfEos::WvHdfEos() = default;

WvHdfEos::~WvHdfEos() { Close(); }

int WvHdfEos::Open(CString path, unsigned int hdf5Access)
{
    Close();
    if (path.IsEmpty() || hdf5Access > 1)
        return 0;
    hdfeos::He5Lock lock;
    if (H5Fis_hdf5(path.GetString()) <= 0)
        return 0;
    const hid_t file = H5Fopen(path.GetString(), hdf5Access == 0 ? H5F_ACC_RDONLY : H5F_ACC_RDWR, H5P_DEFAULT);
    if (file < 0)
        return 0;
    m_file = file;
    m_path = path;
    return 1;
}

void WvHdfEos::Close()
{
    if (m_file >= 0) {
        hdfeos::He5Lock lock;
        H5Fclose(m_file);
    }
    m_file = -1;
    m_path.Empty();
}

}  // namespace plxa
