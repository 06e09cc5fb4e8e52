// The MI projection converter's job: every MI dataset re-projected onto
// the system grid in the grid file (float fields, fill -999, cloud and
// land cells of the auxiliary mask left at fill), and every dataset copied
// unchanged, each at its own size and with its own fill, into the
// unprojected copy "<grid file>_original.he5". Either file is written whole
// or not at all.
#pragma once

#include "TALVMIConvert/MIFile.h"

#include "platform/outputpath.h"

#include <string>
#include <vector>

namespace miconvert {

inline constexpr float kFillValue = -999.0f;
inline constexpr float kDefaultPolarRadius = 6356.584f;     // km
inline constexpr float kDefaultEquatorRadius = 6378.169f;   // km
inline constexpr const char* kProductGroup = "Product";

struct MIConvertRequest {
    std::string miPath;
    std::string gridPath;
    std::string auxFolder;        // holds the auxiliary level-2 file (the mask)
    std::string parameterFolder;
    std::vector<MIDataset> datasets;  // as MI_GetDatasetInfo gave them
    int columnFactor = 0;
    int lineFactor = 0;
    int columnOffset = 0;
    int lineOffset = 0;
    float subLongitude = 0;
    float polarRadius = 0;  // the defaults once an MI file is chosen
    float equatorRadius = 0;
};

// Choosing an MI file: its projection (the line factor's magnitude; the
// radii back to their defaults) and its datasets into request. A file
// without projection leaves request as it was; one whose datasets cannot
// be listed leaves the dataset list empty.
bool ReadMIFile(const std::string& path, MIConvertRequest& request, std::string& error);

// The unprojected copy's path: the grid file's path, extension and all,
// followed by "_original.he5".
std::string OriginalPath(const std::string& gridPath);

// The files a conversion writes (the grid and its unprojected copy) and the
// MI file it reads, for the output check.
platform::OutputSet Outputs(const MIConvertRequest& request);

// 1 when both files were written; message is the text shown at the end.
// Neither output may be the MI file, however spelled.
int MIConvert(const MIConvertRequest& request, std::string& message);

}  // namespace miconvert
