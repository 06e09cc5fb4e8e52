// Product files by name: their sub-types (file kinds), the product ids each
// kind holds, and the one table of what every id is. Steps, fixtures and
// tests name ids from here; the data-set library builds its catalogue (field
// names, data types, units, fill values) from the table.
//
//   l2a.ReadProductFile(WvProductId::L2A_MASK, start, edge, nullptr, 0);
//   l2p.ReadProductFile(WvProductId::L2P_RRS + band, start, edge, nullptr, 0);
#pragma once

#include "WvUtil/WvImager.h"

#include <string>

// Data-set sub-types: the kind of a product file.
enum WvDataSetSubType : int {
    SUBTYPE_L1B = 1,
    SUBTYPE_L1B_RGB = 2,  // three-band composite of a level-1B file
    SUBTYPE_L1B_BANDMATH = 3,  // band-math result over level-1B images
    SUBTYPE_L2A = 4,
    SUBTYPE_L2B = 5,
    SUBTYPE_L2C = 6,
    SUBTYPE_L3 = 7,
    SUBTYPE_L2P = 8,
    SUBTYPE_L3P = 9,
    SUBTYPE_L2AUX = 10,    // the land mask of the whole grid
    SUBTYPE_L2_RGB = 11,   // three-band composite of any other file
    SUBTYPE_L2_BANDMATH = 12,  // band-math result over any other images
    SUBTYPE_L2TEMP = 13,   // working products of the bidirectional-factor analysis
    SUBTYPE_SST = 15,
    SUBTYPE_PAR = 16,
};

// Data-set types: the family a kind belongs to (GetDataSetType).
enum WvDataSetFamily : int {
    DATASET_NONE = 0,  // no product file
    DATASET_L1B = 1,   // the level-1B kinds and their composites and results
    DATASET_L2 = 2,    // every level-2 and level-3 kind
};

// Data types of products: HDF-EOS5's number-type codes.
enum WvProductDataType : int {
    PRODUCT_UINT32 = 1,
    PRODUCT_INT8 = 4,
    PRODUCT_UINT8 = 5,
    PRODUCT_FLOAT32 = 10,
};

// Product ids per kind. A band family holds one id per band: the id of band
// index b (0-based) is the family's first id + b.
namespace WvProductId {

// level-1B: radiance counts of the bands
inline constexpr int L1B_BAND = 0;
// three-band composites (SUBTYPE_L1B_RGB, SUBTYPE_L2_RGB)
inline constexpr int RGB_RED = 0;
inline constexpr int RGB_GREEN = 1;
inline constexpr int RGB_BLUE = 2;
inline constexpr int RGB_COMPOSITE = 3;
// band-math results: the values, and (SUBTYPE_L2_BANDMATH) the mask, bit 0
// set where the result has no value
inline constexpr int BANDMATH_RESULT = 0;
inline constexpr int BANDMATH_MASK = 1;
// L2A
inline constexpr int L2A_LW = 0;
inline constexpr int L2A_NLW = L2A_LW + WvImager::kBandCount;
inline constexpr int L2A_KD = L2A_NLW + WvImager::kBandCount;
inline constexpr int L2A_CDOM = 17;
inline constexpr int L2A_CHL = 18;
inline constexpr int L2A_RI = 19;
inline constexpr int L2A_TSS = 20;
inline constexpr int L2A_VIS = 21;
inline constexpr int L2A_DUST_AOT = 22;
inline constexpr int L2A_DUST_FMF = 23;
inline constexpr int L2A_LAND_NDVI = 24;
inline constexpr int L2A_LAND_EVI = 25;
inline constexpr int L2A_MASK = 26;
// L2B: absorption (total, phytoplankton, sediment, CDOM), backscattering
inline constexpr int L2B_A = 0;
inline constexpr int L2B_A_PHYTO = L2B_A + WvImager::kBandCount;
inline constexpr int L2B_A_SEDI = L2B_A_PHYTO + WvImager::kBandCount;
inline constexpr int L2B_A_CDOM = L2B_A_SEDI + WvImager::kBandCount;
inline constexpr int L2B_BB = L2B_A_CDOM + WvImager::kBandCount;
inline constexpr int L2B_MASK = L2B_BB + WvImager::kBandCount;
// L2C
inline constexpr int L2C_RCR = 0;
inline constexpr int L2C_MASK = L2C_RCR + WvImager::kBandCount;
// L3
inline constexpr int L3_CDOM = 0;
inline constexpr int L3_CHL = 1;
inline constexpr int L3_FGI = 2;
inline constexpr int L3_KD = 3;
inline constexpr int L3_NLW_4 = 4;  // normalised radiance of band 4 (555 nm)
inline constexpr int L3_GPP = 5;
inline constexpr int L3_NPP = 6;
inline constexpr int L3_RI = 7;
inline constexpr int L3_TSS = 8;
inline constexpr int L3_VIS = 9;
inline constexpr int L3_WQL = 10;
inline constexpr int L3_MASK = 11;
// L2P: reflectances, factors and the geometry of every pixel
inline constexpr int L2P_RRS = 0;
inline constexpr int L2P_BF = L2P_RRS + WvImager::kBandCount;
inline constexpr int L2P_LON = L2P_BF + WvImager::kBandCount;
inline constexpr int L2P_LAT = 17;
inline constexpr int L2P_LANDMASK = 18;
inline constexpr int L2P_PHV = 19;    // satellite azimuth
inline constexpr int L2P_THV = 20;    // satellite zenith
inline constexpr int L2P_SOLA = 21;   // solar azimuth
inline constexpr int L2P_SOLZ = 22;   // solar zenith
inline constexpr int L2P_COSSZ = 23;  // cosine of the solar zenith
inline constexpr int L2P_MASK = 24;
// L3P
inline constexpr int L3P_SST = 0;
inline constexpr int L3P_PAR = 1;
inline constexpr int L3P_DL = 2;  // day length
inline constexpr int L3P_MASK = 3;
// L2AUX: 2 land, 0 water
inline constexpr int L2AUX_LANDMASK = 0;
// L2TEMP
inline constexpr int L2TEMP_THS = 0;
inline constexpr int L2TEMP_PHS = 1;
inline constexpr int L2TEMP_DPH = 2;
inline constexpr int L2TEMP_BF = 3;
// the daily grids
inline constexpr int SST_SST = 0;
inline constexpr int PAR_PAR = 0;

// The product that holds a kind's pixel mask; -1 when the kind has none.
constexpr int MaskOf(int subType)
{
    switch (subType) {
    case SUBTYPE_L2A: return L2A_MASK;
    case SUBTYPE_L2B: return L2B_MASK;
    case SUBTYPE_L2C: return L2C_MASK;
    case SUBTYPE_L3: return L3_MASK;
    case SUBTYPE_L2P: return L2P_MASK;
    case SUBTYPE_L3P: return L3P_MASK;
    case SUBTYPE_L2AUX: return L2AUX_LANDMASK;
    case SUBTYPE_L2_BANDMATH: return BANDMATH_MASK;
    default: return -1;
    }
}

// One row per product or band family: `count` consecutive ids from `firstId`.
// "%d" in a name stands for the band number (1-based). Image names are the
// fields' names in the files and the descriptions colour tables are looked
// up by; short names go into the names of files a product gets on its own.
struct Row {
    int subType;
    int firstId;
    const char* reportName;  // in the steps' reports: "L2A_CHL"; a band family's "L2P_RRS", "_<band>" added
    int count;
    const char* imageName;
    const char* shortName;
    int dataType;
    const char* unit;
};

// A band family's id count.
inline constexpr int kPerBand = WvImager::kBandCount;
inline constexpr const char* kRadiance = "W/m2/um/sr";

inline constexpr Row kTable[] = {
    {SUBTYPE_L1B, L1B_BAND, "L1B_BAND", kPerBand, "Band %d Image Pixel Values", "BAND%d", PRODUCT_UINT32, kRadiance},
    {SUBTYPE_L1B_RGB, RGB_RED, "RGB_RED", 1, "Band R Image Pixel Values", "RED", PRODUCT_FLOAT32, ""},
    {SUBTYPE_L1B_RGB, RGB_GREEN, "RGB_GREEN", 1, "Band G Image Pixel Values", "GREEN", PRODUCT_FLOAT32, ""},
    {SUBTYPE_L1B_RGB, RGB_BLUE, "RGB_BLUE", 1, "Band B Image Pixel Values", "BLUE", PRODUCT_FLOAT32, ""},
    {SUBTYPE_L1B_RGB, RGB_COMPOSITE, "RGB_COMPOSITE", 1, "Composite 3-band Image Pixel Values", "RGB", PRODUCT_UINT32, "0x00BBGGRR"},
    {SUBTYPE_L2_RGB, RGB_RED, "RGB_RED", 1, "Band R Image Pixel Values", "RED", PRODUCT_FLOAT32, ""},
    {SUBTYPE_L2_RGB, RGB_GREEN, "RGB_GREEN", 1, "Band G Image Pixel Values", "GREEN", PRODUCT_FLOAT32, ""},
    {SUBTYPE_L2_RGB, RGB_BLUE, "RGB_BLUE", 1, "Band B Image Pixel Values", "BLUE", PRODUCT_FLOAT32, ""},
    {SUBTYPE_L2_RGB, RGB_COMPOSITE, "RGB_COMPOSITE", 1, "Composite 3-band Image Pixel Values", "RGB", PRODUCT_UINT32, "0x00BBGGRR"},
    {SUBTYPE_L1B_BANDMATH, BANDMATH_RESULT, "BANDMATH", 1, "Bandmath Image Pixel Values", "BANDMATH", PRODUCT_FLOAT32, ""},
    {SUBTYPE_L2_BANDMATH, BANDMATH_RESULT, "BANDMATH", 1, "Bandmath Image Pixel Values", "BANDMATH", PRODUCT_FLOAT32, ""},
    {SUBTYPE_L2_BANDMATH, BANDMATH_MASK, "BANDMATH_MASK", 1, "Mask Image Pixel Values", "MASK", PRODUCT_UINT8, "-"},
    {SUBTYPE_L2A, L2A_LW, "L2A_LW", kPerBand, "Band %d LW Image Pixel Values", "LW%d", PRODUCT_FLOAT32, kRadiance},
    {SUBTYPE_L2A, L2A_NLW, "L2A_NLW", kPerBand, "Band %d NLW Image Pixel Values", "NLW%d", PRODUCT_FLOAT32, kRadiance},
    {SUBTYPE_L2A, L2A_KD, "L2A_KD", 1, "KD490 Image Pixel Values", "KD490", PRODUCT_FLOAT32, "/m"},
    {SUBTYPE_L2A, L2A_CDOM, "L2A_CDOM", 1, "CDOM Image Pixel Values", "CDOM", PRODUCT_FLOAT32, "/m"},
    {SUBTYPE_L2A, L2A_CHL, "L2A_CHL", 1, "CHL Image Pixel Values", "CHL", PRODUCT_FLOAT32, "mg/m3"},
    {SUBTYPE_L2A, L2A_RI, "L2A_RI", 1, "RI Image Pixel Values", "RI", PRODUCT_FLOAT32, "-"},
    {SUBTYPE_L2A, L2A_TSS, "L2A_TSS", 1, "TSS Image Pixel Values", "TSS", PRODUCT_FLOAT32, "mg/m3"},
    {SUBTYPE_L2A, L2A_VIS, "L2A_VIS", 1, "VIS Image Pixel Values", "VIS", PRODUCT_FLOAT32, "m"},
    {SUBTYPE_L2A, L2A_DUST_AOT, "L2A_DUST_AOT", 1, "DUST AOT Image Pixel Values", "DUSTAOT", PRODUCT_FLOAT32, "-"},
    {SUBTYPE_L2A, L2A_DUST_FMF, "L2A_DUST_FMF", 1, "DUST FMF Image Pixel Values", "DUSTFMF", PRODUCT_FLOAT32, "-"},
    {SUBTYPE_L2A, L2A_LAND_NDVI, "L2A_LAND_NDVI", 1, "LAND NDVI Image Pixel Values", "NDVI", PRODUCT_FLOAT32, "-"},
    {SUBTYPE_L2A, L2A_LAND_EVI, "L2A_LAND_EVI", 1, "LAND EVI Image Pixel Values", "EVI", PRODUCT_FLOAT32, "-"},
    {SUBTYPE_L2A, L2A_MASK, "L2A_MASK", 1, "Mask Image Pixel Values", "MASK", PRODUCT_UINT8, "-"},
    {SUBTYPE_L2B, L2B_A, "L2B_A", kPerBand, "Band %d A Image Pixel Values", "A%d", PRODUCT_FLOAT32, "/m"},
    {SUBTYPE_L2B, L2B_A_PHYTO, "L2B_A_PHYTO", kPerBand, "Band %d A PHYTO Image Pixel Values", "APHYTO%d", PRODUCT_FLOAT32, "/m"},
    {SUBTYPE_L2B, L2B_A_SEDI, "L2B_A_SEDI", kPerBand, "Band %d A SEDI Image Pixel Values", "ASEDI%d", PRODUCT_FLOAT32, "/m"},
    {SUBTYPE_L2B, L2B_A_CDOM, "L2B_A_CDOM", kPerBand, "Band %d A CDOM Image Pixel Values", "ACDOM%d", PRODUCT_FLOAT32, "/m"},
    {SUBTYPE_L2B, L2B_BB, "L2B_BB", kPerBand, "Band %d BB Image Pixel Values", "BB%d", PRODUCT_FLOAT32, "/m"},
    {SUBTYPE_L2B, L2B_MASK, "L2B_MASK", 1, "Mask Image Pixel Values", "MASK", PRODUCT_UINT8, "-"},
    {SUBTYPE_L2C, L2C_RCR, "L2C_RCR", kPerBand, "Band %d Rayleigh Corrected Reflectance Image Pixel Values", "RCR%d",
     PRODUCT_FLOAT32, "-"},
    {SUBTYPE_L2C, L2C_MASK, "L2C_MASK", 1, "Mask Image Pixel Values", "MASK", PRODUCT_UINT8, "-"},
    {SUBTYPE_L3, L3_CDOM, "L3_CDOM", 1, "CDOM Image Pixel Values", "CDOM", PRODUCT_FLOAT32, "/m"},
    {SUBTYPE_L3, L3_CHL, "L3_CHL", 1, "CHL Image Pixel Values", "CHL", PRODUCT_FLOAT32, "mg/m3"},
    {SUBTYPE_L3, L3_FGI, "L3_FGI", 1, "FGI Image Pixel Values", "FGI", PRODUCT_FLOAT32, "-"},
    {SUBTYPE_L3, L3_KD, "L3_KD", 1, "KD490 Image Pixel Values", "KD490", PRODUCT_FLOAT32, "/m"},
    {SUBTYPE_L3, L3_NLW_4, "L3_NLW_4", 1, "Band 4 NLW Image Pixel Values", "NLW4", PRODUCT_FLOAT32, kRadiance},
    {SUBTYPE_L3, L3_GPP, "L3_GPP", 1, "GPP Image Pixel Values", "GPP", PRODUCT_FLOAT32, "mgC/m2/day"},
    {SUBTYPE_L3, L3_NPP, "L3_NPP", 1, "NPP Image Pixel Values", "NPP", PRODUCT_FLOAT32, "mgC/m2/day"},
    {SUBTYPE_L3, L3_RI, "L3_RI", 1, "RI Image Pixel Values", "RI", PRODUCT_FLOAT32, "-"},
    {SUBTYPE_L3, L3_TSS, "L3_TSS", 1, "TSS Image Pixel Values", "TSS", PRODUCT_FLOAT32, "mg/m3"},
    {SUBTYPE_L3, L3_VIS, "L3_VIS", 1, "VIS Image Pixel Values", "VIS", PRODUCT_FLOAT32, "m"},
    {SUBTYPE_L3, L3_WQL, "L3_WQL", 1, "WQL Image Pixel Values", "WQL", PRODUCT_FLOAT32, "-"},
    {SUBTYPE_L3, L3_MASK, "L3_MASK", 1, "Mask Image Pixel Values", "MASK", PRODUCT_UINT8, "-"},
    {SUBTYPE_L2P, L2P_RRS, "L2P_RRS", kPerBand, "Band %d RRS Image Pixel Values", "RRS%d", PRODUCT_FLOAT32, "1/sr"},
    {SUBTYPE_L2P, L2P_BF, "L2P_BF", kPerBand, "Band %d BF Image Pixel Values", "BF%d", PRODUCT_FLOAT32, "-"},
    {SUBTYPE_L2P, L2P_LON, "L2P_LON", 1, "Longitude Image Pixel Values", "LON", PRODUCT_FLOAT32, "degree"},
    {SUBTYPE_L2P, L2P_LAT, "L2P_LAT", 1, "Latitude Image Pixel Values", "LAT", PRODUCT_FLOAT32, "degree"},
    {SUBTYPE_L2P, L2P_LANDMASK, "L2P_LANDMASK", 1, "Landmask Image Pixel Values", "LANDMASK", PRODUCT_UINT8, "-"},
    {SUBTYPE_L2P, L2P_PHV, "L2P_PHV", 1, "Satellite Azimuth Image Pixel Values", "PHV", PRODUCT_FLOAT32, "degree"},
    {SUBTYPE_L2P, L2P_THV, "L2P_THV", 1, "Satellite Zenith Image Pixel Values", "THV", PRODUCT_FLOAT32, "degree"},
    {SUBTYPE_L2P, L2P_SOLA, "L2P_SOLA", 1, "Solar Azimuth Image Pixel Values", "PHS", PRODUCT_FLOAT32, "degree"},
    {SUBTYPE_L2P, L2P_SOLZ, "L2P_SOLZ", 1, "Solar Zenith Image Pixel Values", "THS", PRODUCT_FLOAT32, "degree"},
    {SUBTYPE_L2P, L2P_COSSZ, "L2P_COSSZ", 1, "Cosine Solar Zenith Image Pixel Values", "COSSZ", PRODUCT_FLOAT32, "-"},
    {SUBTYPE_L2P, L2P_MASK, "L2P_MASK", 1, "Mask Image Pixel Values", "MASK", PRODUCT_UINT8, "-"},
    {SUBTYPE_L3P, L3P_SST, "L3P_SST", 1, "SST Image Pixel Values", "SST", PRODUCT_FLOAT32, "degC"},
    {SUBTYPE_L3P, L3P_PAR, "L3P_PAR", 1, "PAR Image Pixel Values", "PAR", PRODUCT_FLOAT32, "E/m2/day"},
    {SUBTYPE_L3P, L3P_DL, "L3P_DL", 1, "Day Length Image Pixel Values", "DL", PRODUCT_FLOAT32, "hour"},
    {SUBTYPE_L3P, L3P_MASK, "L3P_MASK", 1, "Mask Image Pixel Values", "MASK", PRODUCT_UINT8, "-"},
    {SUBTYPE_L2AUX, L2AUX_LANDMASK, "L2AUX_LANDMASK", 1, "Landmask Image Pixel Values", "LANDMASK", PRODUCT_UINT8, "-"},
    {SUBTYPE_L2TEMP, L2TEMP_THS, "L2TEMP_THS", 1, "Solar Zenith Image Pixel Values", "THS", PRODUCT_FLOAT32, "degree"},
    {SUBTYPE_L2TEMP, L2TEMP_PHS, "L2TEMP_PHS", 1, "Solar Azimuth Image Pixel Values", "PHS", PRODUCT_FLOAT32, "degree"},
    {SUBTYPE_L2TEMP, L2TEMP_DPH, "L2TEMP_DPH", 1, "Azimuth Difference Image Pixel Values", "DPH", PRODUCT_FLOAT32, "degree"},
    {SUBTYPE_L2TEMP, L2TEMP_BF, "L2TEMP_BF", 1, "BF Image Pixel Values", "BF", PRODUCT_FLOAT32, "-"},
    {SUBTYPE_SST, SST_SST, "SST_SST", 1, "SST Image Pixel Values", "SST", PRODUCT_FLOAT32, "degC"},
    {SUBTYPE_PAR, PAR_PAR, "PAR_PAR", 1, "PAR Image Pixel Values", "PAR", PRODUCT_FLOAT32, "E/m2/day"},
};

// The row of a kind's product; null when the kind has no such id.
constexpr const Row* Find(int subType, int id)
{
    for (const Row& row : kTable)
        if (row.subType == subType && id >= row.firstId && id < row.firstId + row.count)
            return &row;
    return nullptr;
}

// The name the steps' reports give a kind's product ("L2A_CHL"; a band
// family's name for each of its bands); "" for an id the kind lacks.
constexpr const char* ReportName(int subType, int id)
{
    const Row* row = Find(subType, id);
    return row != nullptr ? row->reportName : "";
}

// A report's name for one product: a band family's with "_<band>" (1-based)
// added, "L2P_RRS_3".
inline std::string ReportText(int subType, int id)
{
    const Row* row = Find(subType, id);
    if (row == nullptr)
        return {};
    return row->count > 1 ? row->reportName + ("_" + std::to_string(id - row->firstId + 1)) : row->reportName;
}

}  // namespace WvProductId
