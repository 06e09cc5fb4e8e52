// Opened files for the band-math tests: level-2A windows with two float
// bands (CHL and TSS) of random values and a few pixels without data.
#pragma once

#include "WvCommonObj/WvUIDataHeader.h"

#include "TalvTest/TestSupport.h"

#include <string>

struct BandmathScene {
    static constexpr int kWidth = 30;
    static constexpr int kHeight = 20;

    talvtest::TempFolder folder;
    WvUIDataHeaderManager headers;
    std::string source;  // the 30 x 20 file, header 0
    std::string other;   // a 20 x 30 file, header 1

    BandmathScene();
    // Image 0 (CHL) and 1 (TSS) of header h.
    WvObjectTreeItem* Item(int h, int image) const;
};
