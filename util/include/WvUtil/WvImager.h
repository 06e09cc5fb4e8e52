// The imager every product comes from: its fixed grid and its eight bands.
// Everything that sizes a scene or walks the bands uses these names.
#pragma once

namespace WvImager {

// The full grid of 500 m pixels all products are placed on.
inline constexpr int kGridColumns = 5567;
inline constexpr int kGridRows = 5685;

// Bands are indexed 0 .. kBandCount - 1 (band number = index + 1).
inline constexpr int kBandCount = 8;

// Centre wavelength of each band in nm; the two near-infrared bands are
// indexes 6 and 7.
inline constexpr float kBandCentre[kBandCount] = {412, 443, 490, 555, 660, 680, 745, 865};

// An observation arrives as up to kSlotCount slots of kSlotLines lines of
// kSlotCells cells; a slot holds the kBandCount spectral bands and two dark
// images, kSlotBands planes in all.
inline constexpr int kSlotCount = 16;
inline constexpr int kSlotLines = 1430;
inline constexpr int kSlotCells = 1413;
inline constexpr int kSlotBands = kBandCount + 2;

}  // namespace WvImager
