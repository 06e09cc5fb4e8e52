// Why HDF5 would not open a file, told from its bytes alone: there is no
// HDF5 superblock in it, or the file is shorter than its superblock says,
// or else it is damaged inside. Read through a descriptor the caller
// holds, so the answer is about the file it opened.
#pragma once

#include <cstdint>
#include <string>

namespace hdfeos {

// "" when the file holds no HDF5 signature (at 0, 512, 1024, ...); else
// "the <kind> is cut short: <size> of its <length> bytes" or "the <kind>
// is damaged; its library cannot read it".
std::string Hdf5Refusal(int descriptor, std::uint64_t size, const std::string& kind);

}  // namespace hdfeos
