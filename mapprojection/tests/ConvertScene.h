// A level-2A window near the system grid's centre, opened as the workbench
// opens files: CHL with random values and no-data pixels, and the mask.
#pragma once

#include "WvCommonObj/WvUIDataHeader.h"

#include "TalvTest/TestSupport.h"

#include <string>

struct ConvertScene {
    static constexpr int kStartX = 2700, kStartY = 2780, kWidth = 96, kHeight = 80;

    talvtest::TempFolder folder;
    WvUIDataHeaderManager headers;
    std::string source;

    ConvertScene();
    WvUIDataHeader* Header() const { return headers.GetHeader(0); }
};
