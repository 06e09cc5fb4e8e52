// The PAR climatology table: its fixed table, look-ups along each axis and
// its file checked with Python's struct reader.
#include "WvProc/WvDataParTable.h"

#include "TalvTest/TestSupport.h"

#include <cmath>
#include <filesystem>

namespace {

TEST(ParTable, FixedTableAndIndexChecks)
{
    WvDataParTable table;
    EXPECT_EQ(table.GetPAR(0, 0, 30.0f), -1.0f);
    ASSERT_EQ(table.ReadSourceTxt(CString("ignored")), 1);
    EXPECT_EQ(table.GetBandsCount(), 1);
    EXPECT_EQ(table.GetDayCount(), 365);
    EXPECT_EQ(table.GetLatCount(), 6);
    EXPECT_FLOAT_EQ(table.GetPAR(0, 0, 30.0f), 0.1f);
    EXPECT_EQ(table.GetBand(0), 490.0f);
    EXPECT_EQ(table.GetBand(1), -1.0f);
    EXPECT_EQ(table.GetPAR(0, 0, 6), -1.0f);
    EXPECT_EQ(table.GetPAR(1), nullptr);
    EXPECT_EQ(table.GetPAR(0, 365), nullptr);
    EXPECT_EQ(table.GetPAR(0, 1.5f, std::nanf("")), 0.0f);
}

class ParTableFile : public talvtest::TempFolderTest {
protected:
    // Two bands, three days, three latitudes; value = band*100 + day*10 + latitude index.
    void Fill(WvDataParTable& table)
    {
        ASSERT_TRUE(table.SetSize(2, 3, 3));
        const float bands[] = {443, 555}, days[] = {1, 100, 200}, lats[] = {0, 30, 60};
        std::copy(bands, bands + 2, table.GetBand());
        std::copy(days, days + 3, table.GetDay());
        std::copy(lats, lats + 3, table.GetLatitude());
        for (int b = 0; b < 2; ++b)
            for (int d = 0; d < 3; ++d)
                for (int l = 0; l < 3; ++l) table.GetPAR(b, d)[l] = static_cast<float>(b * 100 + d * 10 + l);
    }
};

TEST_F(ParTableFile, WrittenFileReadsBackHereAndInPython)
{
    WvDataParTable table;
    Fill(table);
    ASSERT_TRUE(table.WriteTable(CString(Dir().string())));
    std::string out;
    ASSERT_EQ(talvtest::RunPythonText(m_folder, R"(
import struct, sys
data = open(sys.argv[2], 'rb').read()
b, d, l = struct.unpack_from('<3i', data)
floats = struct.unpack_from('<%df' % (b + d + l + b * d * l), data, 12)
assert len(data) == 12 + 4 * len(floats)
vals = floats[b + d + l:]
open(sys.argv[1], 'w').write('%d %d %d %g %g %g' % (b, d, l, floats[0], floats[b], vals[(1 * d + 2) * l + 1]))
)", {Path("PAR_TABLE")}, &out), 0);
    EXPECT_EQ(out, "2 3 3 443 1 121");

    WvDataParTable back;
    ASSERT_TRUE(back.ReadTable(CString(Dir().string())));
    // Half way in latitude, day and wavelength.
    EXPECT_FLOAT_EQ(back.GetPAR(1, 2, 45.0f), 121.5f);
    EXPECT_FLOAT_EQ(back.GetPAR(1, 150.0f, 45.0f), 116.5f);
    EXPECT_FLOAT_EQ(back.GetPAR(499.0f, 150.0f, 45.0f), 66.5f);
    EXPECT_FLOAT_EQ(back.GetPAR(600.0f, 300.0f, 90.0f), 122.0f);  // clamped on every axis
    float lats[2] = {-10.0f, 15.0f}, values[2] = {};
    EXPECT_EQ(back.GetPAR(1.0f, 2, 1, lats, values), 1);
    EXPECT_FLOAT_EQ(values[0], 0.0f);
    EXPECT_FLOAT_EQ(values[1], 0.5f);
}

TEST_F(ParTableFile, CutOrEmptyTablesAreRefused)
{
    WvDataParTable table;
    EXPECT_EQ(table.WriteTable(CString(Dir().string())), 0);
    Fill(table);
    ASSERT_TRUE(table.WriteTable(CString(Dir().string())));
    std::filesystem::resize_file(Path("PAR_TABLE"), std::filesystem::file_size(Path("PAR_TABLE")) - 4);
    WvDataParTable back;
    EXPECT_EQ(back.ReadTable(CString(Dir().string())), 0);
    EXPECT_EQ(back.ReadTable(CString(Path("absent"))), 0);
}

}  // namespace
