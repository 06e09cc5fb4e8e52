#include "WvHdfEos/He5Lock.h"

#include <HE5_HdfEosDef.h>
#include <hdf5.h>

namespace hdfeos {

std::recursive_mutex& He5Mutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

He5Lock::He5Lock() : m_guard(He5Mutex())
{
    // HDF5's error stack, and so its printing switch, belongs to the thread.
    thread_local bool quiet = false;
    if (!quiet) {
        H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
        quiet = true;
    }
    // HDF-EOS5 prints its error reports itself: flag 0 as an HDF5 error
    // stack, 1 as its own text; any other flag keeps it quiet.
    static const bool he5Quiet = (HE5_EHset_error_on(2, 0), true);
    (void)he5Quiet;
}

}  // namespace hdfeos
