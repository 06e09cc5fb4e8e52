// The products the optical steps (diffuse attenuation, inherent optical
// properties, visibility) read and write: ids of the level-2A, level-2P and
// level-2B files, and the names their reports give them.
#pragma once

namespace wvproc::optics {

// level-2A
inline constexpr int kNLw1 = 8;  // normalised water-leaving radiance of band 1; bands 2 .. 5 follow
inline constexpr int kKd = 16;
inline constexpr int kChl = 18;
inline constexpr int kVis = 21;
// level-2P
inline constexpr int kRrs3 = 2;  // band index of Rrs490; Rrs555 is the next
inline constexpr int kSolarZenith = 22;
// level-2B: working buffers of the Lee relation
inline constexpr int kA490 = 2;
inline constexpr int kBb490 = 34;

}  // namespace wvproc::optics
