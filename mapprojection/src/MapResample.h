// Nearest-neighbour resampling from one HDF-EOS5 grid onto another.
//
// Where each output pixel's centre lies in the source follows GCTP
// (HE5_GDij2ll on the output grid, HE5_GDll2ij on the source grid). GCTP
// keeps process-wide state, so its calls run one at a time: they are made
// exactly on a lattice of every kStep-th output pixel, and the source
// position of the pixels between is interpolated bilinearly on every core
// (both maps are smooth, so the position is off by far less than a
// thousandth of a pixel). Cells with a lattice node off the earth, or off
// the other projection's domain, and pixels whose centre falls within a
// small margin of a source pixel's edge, are computed exactly, so the
// nearest pixel is GCTP's.
#pragma once

#include "WvDataSet/WvSGroup.h"

#include <cstdint>
#include <memory>

namespace mapprojection {

inline constexpr int kStep = 8;

// Output pixels and their source pixels: index[k] is the source pixel (row
// by row) holding the centre of output pixel k, -1 when none does.
struct PixelMap {
    std::unique_ptr<int32_t[]> index;
    int64_t count = 0;
};

// The map of every output pixel; false when a stop was asked for
// (std::bad_alloc when memory ran out).
bool NearestSourceIndex(const tagHDFPROJ_S& output, const tagHDFPROJ_S& source, PixelMap& map);

// out[k] = source[index[k]], fill where index[k] is -1; on every core.
template <class T>
bool Gather(const T* source, const PixelMap& map, T fill, T* out);

}  // namespace mapprojection
