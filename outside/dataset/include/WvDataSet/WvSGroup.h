// The header groups of a product file and its map-projection record. The
// data set owns them; callers read their fields and may edit the texts
// (then WriteFileAttr stores them). Texts are zero-terminated.
#pragma once

#include <cstdint>

// File group: what the file is and where its window lies in the system grid.
struct WvSGroupFile {
    char description[256];
    int32_t startX;  // first column of the file's window in the system grid
    int32_t startY;  // first row
};

// Scene group: the observation the file holds.
struct WvSGroupScene {
    char title[256];
    float centreLatitude;  // degrees, centre of the file's window
    float centreLongitude;
    // Scan times in UTC, "YYYY-MM-DD HH:MM:SS" (WvDataSet::ConvertTime reads them).
    char scanCenterTime[32];
    char scanStartTime[32];
    char scanEndTime[32];
    int32_t width;   // columns of the file's window
    int32_t height;  // rows
    float pixelSizeX;  // metres
    float pixelSizeY;
};

// Map-projection group.
struct WvSGroupMapProj {
    char projectionName[64];
    float centreLatitude;   // projection centre, degrees
    float centreLongitude;
    float upperLeftX;       // corners of the file's window, metres
    float upperLeftY;
    float lowerRightX;
    float lowerRightY;
};

// Projection of a file as HDF-EOS5's grid functions take it.
struct tagHDFPROJ_S {
    int32_t projCode;    // GCTP projection code
    int32_t zoneCode;
    int32_t sphereCode;
    double projParm[13]; // GCTP parameters (angles in packed DMS)
    double upLeft[2];    // window corners, metres
    double lowRight[2];
    int32_t xDim;        // window size, pixels
    int32_t yDim;
};
