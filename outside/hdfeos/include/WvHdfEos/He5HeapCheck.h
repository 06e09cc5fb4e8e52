// libhdf5 1.10 walks the objects of a global heap collection (where
// variable-length strings live) without checking that the walk moves on: a
// damaged collection holding an object whose length sums to zero keeps it
// there for ever. Readers of outside files look for such a collection
// before they read a variable-length value.
#pragma once

#include <cstdint>
#include <string>

namespace hdfeos {

// False, with the reason in error, when a collection of the open HDF5 file
// (name is how the reason names it) would stall or overrun that walk.
// Reads the whole file once, through the descriptor HDF5 holds.
bool He5HeapsWalkable(std::int64_t file, const std::string& name, std::string& error);

}  // namespace hdfeos
