// A failing call of the outside libraries leaves its reason in the thread's
// last error too, where callers that hold no object (a step, a job) find it.
#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"
#include "WvHdfEos/WvHdf4.h"

#include "WvUtil/WvLastError.h"

#include "TalvTest/TestSupport.h"

#include <fstream>
#include <string>

namespace {

class LastError : public talvtest::TempFolderTest {};

TEST_F(LastError, DataSetFailuresReachTheThreadsLastError)
{
    WvUtil_SetLastError("%s", "");
    WvDataSetL2 missing(3, "");
    EXPECT_FALSE(missing.OpenDataSet(Path("none.he5").c_str(), SUBTYPE_L2A));
    EXPECT_FALSE(missing.GetLastError().IsEmpty());
    EXPECT_EQ(WvUtil_GetLastError(), missing.GetLastError());

    // Bytes that are no HDF5 file, then a product the set does not hold.
    std::ofstream(Path("junk.he5")) << "not a product file";
    WvDataSetL2 junk(3, "");
    EXPECT_FALSE(junk.OpenDataSet(Path("junk.he5").c_str(), SUBTYPE_L2A));
    EXPECT_EQ(WvUtil_GetLastError(), junk.GetLastError());

    WvDataSetL2 created(1, "");
    created.SetFileName(Path("ARDE_VEXA_L2A_GA_20071018050000.he5").c_str());
    const int ids[] = {WvProductId::L2A_MASK};
    ASSERT_TRUE(created.CreateDataSet(SUBTYPE_L2A, 1, ids, 0, 0, 4, 3, nullptr, nullptr, nullptr));
    WvUtil_SetLastError("%s", "");
    EXPECT_EQ(created.ReadProduct(WvProductId::L2A_CHL, nullptr, nullptr, nullptr), nullptr);
    EXPECT_FALSE(WvUtil_GetLastError().IsEmpty());
    EXPECT_EQ(WvUtil_GetLastError(), created.GetLastError());
}

TEST_F(LastError, Hdf4FailuresReachTheThreadsLastError)
{
    WvUtil_SetLastError("%s", "");
    int value = 0;
    EXPECT_EQ(WvHdf4::ReadAttr(Path("none.hdf").c_str(), "Scale", &value, sizeof value), 0);
    EXPECT_FALSE(WvHdf4::GetLastError().IsEmpty());
    EXPECT_EQ(WvUtil_GetLastError(), WvHdf4::GetLastError());
}

}  // namespace
