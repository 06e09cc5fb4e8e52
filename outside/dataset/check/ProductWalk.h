// The walk WvProductCheck makes over a product file before a program of the
// system reads it: everything HDF5 parses on the way to what the data-set
// library reads, so that a file HDF5 would crash or stall on ends this
// walk's process and never the reader's.
#pragma once

#include <platform/inputfile.h>

#include <string>

namespace productcheck {

enum class Verdict {
    kSound,       // every structure the reader touches parsed and is consistent
    kDamaged,     // reason says where
    kNotHdf5,     // HDF5 does not open it at all: the reader says so in its own words
};

// Loads HDF5 and sets it up as the walk wants it, so that a checker started
// ahead of its file has done so before the file is known.
void PrepareLibrary();

// PrepareLibrary, and the heap an open needs made once and given back to
// this process, not to the system: a checker waiting for its file spends
// its wait on the page faults the walk would otherwise take.
void PrepareAhead();

// Walks the held file (name is how reasons name it): every group's links (by index and by name) and
// their names, every object header and its attributes (read whole), each
// dataset's type, space, layout, filters and chunk index, every chunk lying
// inside the file; a link to another file, or values kept in or taken from
// another file, refuse it ("<where> reads its data from another file").
// Raw values are not read.
Verdict WalkProductFile(const platform::InputFile& file, const std::string& name, std::string& reason);

}  // namespace productcheck
