// Aerosol optical thickness and model of the cells of one piece of the dust
// retrieval. For each candidate aerosol model the optical thickness is
// inverted band by band from the merged table (linear between the two
// nodes that bracket the measured reflectance, extrapolated from the first
// or last interval outside them); the model whose band values agree best
// (smallest spread) wins. A first pass tries the nine models of albedo
// class 0 on bands 5 to 8; cells whose band-8 optical thickness comes out
// above 0.15 get a second pass over the 23 models of classes 1 to 3 on all
// eight bands, and then carry the mean band-8 value of the three models
// that agree best and the class of the best one.
//
// Cells are independent: they are handed out in chunks to every processor,
// each chunk running through the table slice by slice (a slice is 5 kB)
// with the cells' interpolation weights worked out once.
#pragma once

#include "WvProc/WvArrayIDL.h"
#include "WvProc/WvDustLut.h"

// The inputs of one piece, nx x ny cells each (the reflectance nx x ny x 8,
// layer b - 1 band b); angles in degrees.
struct WvDustCells {
    const WvArrayIDL<float>* reflectance = nullptr;
    const WvArrayIDL<float>* land = nullptr;  // land pixels in the cell's window; 0 for open water
    const WvArrayIDL<float>* solarZenith = nullptr;
    const WvArrayIDL<float>* satelliteZenith = nullptr;
    const WvArrayIDL<float>* relativeAzimuth = nullptr;
    const WvArrayIDL<float>* scattering = nullptr;
};

class WvDustRetrieval {
public:
    static constexpr float kMaxSolarZenith = 70.0f;  // a cell needs the sun below this
    static constexpr float kMinScattering = 40.0f;   // and a scattering angle above this
    static constexpr float kSecondPassAot = 0.15f;
    static constexpr int kBatch = 50000;  // cells whose band values are held at once

    // Creates the three outputs filled with `fill` (AOT nx x ny, FMF step
    // per class nx x ny x 4, albedo class nx x ny) and fills the cells
    // retrieved. 0 when an input is missing or of the wrong size, an array
    // cannot be made, or on a force stop.
    static int Retrieve(const WvDustLut& lut, const WvDustCells& cells, float fill, WvArrayIDL<float>* aot,
                        WvArrayIDL<float>* fmfStep, WvArrayIDL<float>* ssaClass);
};
