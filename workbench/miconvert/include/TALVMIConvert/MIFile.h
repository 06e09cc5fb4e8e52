// The MI file: an HDF5 file of the meteorological imager. Layout (ours):
// the root carries the normalised geostationary projection as attributes
// "Column_Scaling_Factor", "Line_Scaling_Factor", "Column_Offset",
// "Line_Offset" (32-bit integers) and "Sub_Satellite_Longitude" (float,
// degrees); group "Product" holds one two-dimensional numeric dataset per
// channel (rows x columns), each with a text attribute "Attribute" reading
// "scale|fill|element type".
//
// Every size comes from outside bytes: each is bounded before anything is
// allocated for it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace miconvert {

// A full disk at the finest channel's sampling fits; anything larger is
// a damaged or hostile file.
inline constexpr int kMaxSide = 22000;
inline constexpr int64_t kMaxPixels = int64_t{11000} * 11000;
inline constexpr int kMaxDatasets = 64;

struct MIMapProjection {
    int columnFactor = 0;
    int lineFactor = 0;
    int columnOffset = 0;
    int lineOffset = 0;
    float subLongitude = 0;
};

struct MIDataset {
    std::string name;
    std::string attribute;
    int columns = 0;
    int rows = 0;
};

struct MIAttr {
    float scale = 1;
    int fill = -999;
    int type = 7;
};

bool MI_ReadMapProjection(const std::string& path, MIMapProjection& projection, std::string& error);
// Names, attribute texts and sizes of the datasets of `group`, each size
// checked against the bounds above.
bool MI_GetDatasetInfo(const std::string& path, const char* group, std::vector<MIDataset>& datasets,
                       std::string& error);
// The dataset's values as floats into data (columns x rows, row by row);
// false when the file's dataset no longer has the size given.
bool MI_ReadDataset(const std::string& path, const char* group, const MIDataset& dataset, float* data,
                    std::string& error);
bool MI_String2Attr(const std::string& text, MIAttr& attr);

}  // namespace miconvert
