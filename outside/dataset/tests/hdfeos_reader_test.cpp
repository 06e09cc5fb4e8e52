// HDF-EOS5's own grid interface reads our files: the grid, its projection,
// the fields, their fill values and values, and places pixels where we do.
#include "WvDataSet/WvDataSetL2.h"

#include "TalvTest/TestSupport.h"

#include <HE5_HdfEosDef.h>

#include <vector>

namespace {

class HdfEos5Reader : public talvtest::TempFolderTest {};

TEST_F(HdfEos5Reader, ReadsTheGridTheFieldsAndThePositions)
{
    const std::string path = Path("ARDE_VEXA_L2A_GA_20071018050000.he5");
    const int ids[] = {18, 26};
    // One value for each pixel of the 30 by 20 window, row after row. Multiples of 0.25 up to
    // 149.75 are exact in a float, so the values read back can be compared for equality.
    std::vector<float> chl(30 * 20);
    for (size_t k = 0; k < chl.size(); ++k) chl[k] = 0.25f * static_cast<float>(k);
    {
        // The set lives only in this block, so it is gone before HDF-EOS5 opens the same file.
        WvDataSetL2 set(1, "");
        set.SetFileName(path.c_str());
        ASSERT_TRUE(set.CreateDataSet(4, 2, ids, 1200, 3400, 30, 20, nullptr, nullptr, nullptr));
        ASSERT_TRUE(set.WriteProduct(18, nullptr, nullptr, chl.data()));
    }

    const hid_t file = HE5_GDopen(path.c_str(), H5F_ACC_RDONLY);
    ASSERT_GE(file, 0);
    const hid_t grid = HE5_GDattach(file, "Image Data");
    ASSERT_GE(grid, 0);

    long xdim = 0, ydim = 0;
    double upLeft[2] = {}, lowRight[2] = {};
    ASSERT_EQ(HE5_GDgridinfo(grid, &xdim, &ydim, upLeft, lowRight), 0);
    EXPECT_EQ(xdim, 30);
    EXPECT_EQ(ydim, 20);
    // Corners are in metres at 500 m a pixel, and y falls as rows go down: x is -1391750 + 600000
    // = -791750, y is 1421250 - 1700000 = -278750.
    EXPECT_DOUBLE_EQ(upLeft[0], -1391750.0 + 1200 * 500.0);
    EXPECT_DOUBLE_EQ(upLeft[1], 1421250.0 - 3400 * 500.0);
    int projCode = -1, zoneCode = -1, sphereCode = -1;
    double parm[13] = {};
    ASSERT_EQ(HE5_GDprojinfo(grid, &projCode, &zoneCode, &sphereCode, parm), 0);
    EXPECT_EQ(projCode, HE5_GCTP_ORTHO);
    EXPECT_EQ(sphereCode, 12);
    // GCTP packs angles as DDDMMMSSS.SS, so 128012000 is 128 degrees 12 minutes, or 128.2.
    EXPECT_DOUBLE_EQ(parm[4], 128012000.0);

    int rank = 0;
    hsize_t dims[8] = {};
    hid_t types[1] = {};
    char dimList[256] = {}, maxDimList[256] = {};
    ASSERT_EQ(HE5_GDfieldinfo(grid, "CHL Image Pixel Values", &rank, dims, types, dimList, maxDimList), 0);
    EXPECT_EQ(rank, 2);
    // Rows come first here, while CreateDataSet takes the width before the height.
    EXPECT_EQ(dims[0], 20u);
    EXPECT_EQ(dims[1], 30u);
    std::vector<float> back(chl.size());
    // Null start, stride and edge read the whole field.
    ASSERT_EQ(HE5_GDreadfield(grid, "CHL Image Pixel Values", nullptr, nullptr, nullptr, back.data()), 0);
    EXPECT_EQ(back, chl);
    float fill = 0;
    ASSERT_EQ(HE5_GDgetfillvalue(grid, "CHL Image Pixel Values", &fill), 0);
    EXPECT_EQ(fill, -999.0f);

    // HDF-EOS5 finds the pixel of a position where the data set does.
    WvDataSetL2 set(3, "");
    ASSERT_TRUE(set.OpenDataSet(path.c_str(), 4));
    float lon = 0, lat = 0;
    ASSERT_TRUE(set.GetPixel2LLDeg(17, 9, lon, lat));
    double lons[1] = {lon}, lats[1] = {lat};
    long row[1] = {-1}, col[1] = {-1};
    // Longitudes go in before latitudes, but rows come out before columns; the unequal 17 and 9
    // would show a swap.
    ASSERT_EQ(HE5_GDgetpixels(grid, 1, lons, lats, row, col), 0);
    EXPECT_EQ(col[0], 17);
    EXPECT_EQ(row[0], 9);

    // The grid is detached before the file that holds it is closed.
    HE5_GDdetach(grid);
    HE5_GDclose(file);
}

}  // namespace
