// Why HDF5 failed, in the system's words, for a write's message.
#pragma once

#include <string>

namespace hdfeos {

// The system's reason for the last failure of HDF5 ("No space left on
// device") as ": <reason>", as its file driver wrote it into the error
// stack, else from errno where HDF-EOS5 cleared the stack; "" when neither
// holds one.
std::string SystemReason();

}  // namespace hdfeos
