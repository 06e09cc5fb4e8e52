// HDF-EOS5 and the GCTP code under it keep process-wide state (open-file
// tables, projection set-up), so every call into them is serialised through
// this one lock, shared by the HDF-EOS and data-set libraries.
#pragma once

#include <mutex>

namespace hdfeos {

std::recursive_mutex& He5Mutex();

// Also turns HDF5's automatic error printing off once: failures are
// reported through our own error texts, not on stderr.
class He5Lock {
public:
    He5Lock();
private:
    std::lock_guard<std::recursive_mutex> m_guard;
};

}  // namespace hdfeos
