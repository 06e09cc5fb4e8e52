// Static helpers of the radiometric correction: quarter turns of the eight
// coefficient planes, linear interpolation, 13-bit sample packing, the L0C
// band mapping and the time text of the logs.
#pragma once

#include "platform/afx.h"

// The ten bands of an L0C acquisition: two dark references around the
// eight spectral bands in the order the imager reads them out.
enum tagLVCBAND_E {
    LVC_DARK_A = 0,
    LVC_BAND_1,
    LVC_BAND_2,
    LVC_BAND_3,
    LVC_BAND_4,
    LVC_BAND_5,
    LVC_BAND_6,
    LVC_BAND_7,
    LVC_BAND_8,
    LVC_DARK_B,
};

class WvRCUtil {
public:
    // Eight planes of 1413 x 1430 floats, one after the other. Right turns
    // each plane read as 1430 rows of 1413 clockwise into 1413 rows of 1430;
    // Left undoes it. 1, or 0 with the array untouched when the scratch
    // plane cannot be had. The count is not consulted: the layout is fixed.
    static int RightRotation(float* data, int count);
    static int LeftRotation(float* data, int count);

    // The value at t on the line through (time1, value1) and (time2, value2);
    // value1 when the times are equal. Times in double precision, so that
    // seconds since 1970 stay apart to the second.
    static float LinerInterpol(float value1, float value2, double time1, double time2, double t);

    // Value i is the 13 bits from bit 13 i of a little-endian bit stream;
    // only the bytes holding those bits are touched.
    static void Set13BitData(unsigned char* buffer, int index, unsigned long value);
    static WORD Get13BitData(const unsigned char* buffer, int index);
    static int Convert13BitToWORD(const unsigned char* buffer, WORD* out, int count);

    // The spectral band (0..7) an L0C band carries; 0 for the dark bands.
    static int GetLVCRealBand(tagLVCBAND_E band);

    // "YYYY-MM-DD hh:mm:ss" in local time.
    static CString GetTimeString(const CTime& t);
};

inline constexpr int kWvRCPlaneLines = 1413;
inline constexpr int kWvRCPlaneCells = 1430;
inline constexpr int kWvRCPlanes = 8;
