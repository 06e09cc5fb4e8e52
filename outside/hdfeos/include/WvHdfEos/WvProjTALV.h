// The system grid and the HDF-EOS5 grid conversions.
//
// The imager's products live on one grid of 5567 columns x 5685 rows of
// 500 m pixels in the orthographic projection (GCTP code 14) centred on
// 128.2 E, 36 N: the view of the earth from far above the scene, which is
// what the geostationary imager sees. GCTP's orthographic projection is
// spherical and uses its sphere of radius 6370997 m; PROJ reproduces it with
// "+proj=ortho +lat_0=36 +lon_0=128.2 +R=6370997". The grid's upper-left
// corner is (-1391750 m, 1421250 m), pixels are referenced by their centres.
#pragma once

#include "WvUtil/WvImager.h"

class WvProjTALV {
public:
    static constexpr int kColumns = WvImager::kGridColumns;
    static constexpr int kRows = WvImager::kGridRows;
    static constexpr double kPixelSize = 500.0;  // metres, both axes
    static constexpr double kCentreLongitude = 128.2;
    static constexpr double kCentreLatitude = 36.0;
    static constexpr double kSphereRadius = 6370997.0;
    static constexpr int kProjCode = 14;  // GCTP orthographic
    static constexpr int kZoneCode = 52;  // not used by the orthographic projection
    static constexpr int kSphereCode = 12;
    static constexpr double kUpLeftX = -kColumns * kPixelSize / 2.0;
    static constexpr double kUpLeftY = kRows * kPixelSize / 2.0;

    // What HE5_GDcreate and HE5_GDdefproj take for a window of the grid.
    struct GridDef {
        int projCode;
        int zoneCode;
        int sphereCode;
        double projParm[13];
        long xDim;
        long yDim;
        double upLeft[2];   // metres
        double lowRight[2]; // metres
    };
    // False when the window is empty or leaves the grid.
    static bool WindowDef(int startX, int startY, int width, int height, GridDef& def);

    // Longitude and latitude in degrees of the centre of grid pixel
    // (column, row); 0 on success, -1 when the pixel is outside the grid or
    // has no earth position.
    static int Default_GDij2ll(int column, int row, float& lon, float& lat);
    // Default_GDij2ll of (column, row) and of the mirror column
    // kColumns - 1 - column at once, the costly part worked out once: the
    // grid is symmetric about its centre column, the two positions share
    // the latitude and differ in the sign of the longitude's offset from
    // the centre meridian.
    static int Default_GDij2llMirrored(int column, int row, float& lon, float& mirroredLon, float& lat);

    // HDF-EOS5's grid conversions with their argument lists. Unlike the
    // library functions, a point that cannot be projected does not spoil the
    // others: it keeps the values the caller preset (callers preset -1).
    // 0 when every point was converted, -1 otherwise.
    static int HE5_GDij2ll(int projcode, int zonecode, double projparm[], int spherecode,
                           long xdimsize, long ydimsize, double upleftpt[], double lowrightpt[],
                           long npnts, long row[], long col[], double longitude[], double latitude[],
                           int pixcen, int pixcnr);
    static int HE5_GDll2ij(int projcode, int zonecode, double projparm[], int spherecode,
                           long xdimsize, long ydimsize, double upleftpt[], double lowrightpt[],
                           long npnts, double longitude[], double latitude[], long row[], long col[],
                           double xval[], double yval[]);

    // Degrees in the packed degrees-minutes-seconds form GCTP takes for
    // angles (degrees x 1000000 + minutes x 1000 + seconds).
    static double PackedDms(double degrees);

    // Closed-form conversions of the system projection, safe to call from
    // any thread and cheap enough for per-pixel loops. Grid positions are
    // continuous: integer values are pixel centres.
    static bool MetreToLonLat(double x, double y, double& lon, double& lat);
    static bool LonLatToMetre(double lon, double lat, double& x, double& y);
    static bool GridToLonLat(double column, double row, double& lon, double& lat);
    static bool LonLatToGrid(double lon, double lat, double& column, double& row);
};
