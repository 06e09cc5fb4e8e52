#include "WvPLXA/WvHdfEos.h"

#include "WvHdfEos/He5Door.h"
#include "WvHdfEos/He5Lock.h"

#include <platform/atomicfile.h>
#include <platform/inputfile.h>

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
    hid_t file = -1;
    if (hdf5Access == 0) {
        const platform::InputFile held(path.str());
        file = hdfeos::HeldIsHdf5(held) ? hdfeos::OpenHeld(held) : -1;
    } else {
        // Changes go to a copy that takes the file's place when closed
        // whole: a failure leaves the file as it was.
        platform::AtomicWriteOptions options;
        options.startFromTarget = true;
        auto staged = std::make_unique<platform::StagedFile>(path.str(), options);
        file = staged->Error() == 0 ? hdfeos::OpenStaged(staged->TempPath()) : -1;
        if (file >= 0)
            m_staged = std::move(staged);
    }
    if (file < 0)
        return 0;
    m_file = file;
    m_path = path;
    return 1;
}

int WvHdfEos::Close()
{
    bool ok = true;
    if (m_file >= 0) {
        hdfeos::He5Lock lock;
        ok = H5Fclose(m_file) >= 0;
    }
    if (m_staged && ok)
        ok = m_staged->Commit() == 0;
    m_staged.reset();
    m_file = -1;
    m_path.Empty();
    return ok ? 1 : 0;
}

}  // namespace plxa
