// The bidirectional-correction tables: imported from generated text
// sources, written and read back bit for bit, interpolated against a
// function that linear interpolation must reproduce exactly, and refusing
// damaged files and sources.
#include "WvProc/WvDataBFTable.h"
#include "WvProc/WvDataTCosTHS.h"
#include "TalvTest/TestSupport.h"

#include "TalvTest/RecordingOwner.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The sources' own band axis: they tabulate the sixth band at 681 nm.
constexpr float kBands[] = {412, 443, 490, 555, 660, 681, 745, 865};
// The end values matter to the clamping cases: a taua of 0.9 must give the result for 0.5.
constexpr float kTauas[] = {0.03f, 0.1f, 0.5f};
constexpr float kChls[] = {0.1f, 1.0f, 10.0f};

// Linear in every axis, so interpolation between nodes is exact.
double Term2(double band, double taua, double theta) { return 0.001 * band + 2.0 * taua + 0.01 * theta; }
// For 555 nm, CHL 1 and three angles of 30 this gives 0.555 + 0.05 + 0.3 + 0.6 + 0.03 = 1.535. The
// term is linear in CHL itself, not in its logarithm, so the table must interpolate that way too.
double Term3(double band, double chl, double ts, double tv, double dphi)
{
    return 0.001 * band + 0.05 * chl + 0.01 * ts + 0.02 * tv + 0.001 * dphi;
}

// Writes one file per taua, with a row for each angle from 0 to 75 in steps of 5. With shortLine
// the row for 35 degrees in the second file has five values instead of six.
void WriteTerm2Sources(const std::string& folder, bool shortLine = false)
{
    // Must stay in the order of kTauas, because the same index picks the name and the value.
    const char* names[] = {"taua_0.03", "taua_0.10", "taua_0.50"};
    for (int j = 0; j < 3; ++j) {
        std::ofstream out(folder + "/" + names[j]);
        // The header ends in CR LF and the rows in LF alone, and the values are set apart by tabs
        // and commas in turn, so the import has to cope with all of these.
        out << "theta 412 443 490 555 660 681\r\n";
        for (int k = 0; k < 16; ++k) {
            out << 5 * k;
            const int n = shortLine && j == 1 && k == 7 ? 5 : 6;
            for (int l = 0; l < n; ++l)
                out << (l % 2 ? ", " : "\t") << Term2(kBands[l], kTauas[j], 5 * k);
            out << "\n";
        }
    }
}

// Writes 6 * 3 * 16 = 288 files, one for each band, CHL and first angle. Each has 16 rows for the
// second angle and 13 columns for azimuths from 0 to 180.
void WriteTerm3Sources(const std::string& folder)
{
    for (int l = 0; l < 6; ++l)
        for (int m = 0; m < 3; ++m)
            for (int n = 0; n < 16; ++n) {
                char name[32];
                // The CHL part is put together from integers: 0.1 is cut to 0 and gets the decimal
                // 1, giving "00.1", while 10 gives "10.0". Band 443 with CHL 0.1 and angle 10
                // becomes "443_00.1_10".
                std::snprintf(name, sizeof name, "%03d_%02d.%d_%02d", static_cast<int>(kBands[l]),
                              static_cast<int>(kChls[m]), m == 0 ? 1 : 0, 5 * n);
                std::ofstream out(folder + "/" + name);
                out << "header\n";
                for (int v = 0; v < 16; ++v) {
                    out << 5 * v;
                    for (int d = 0; d < 13; ++d)
                        out << " " << Term3(kBands[l], kChls[m], 5 * n, 5 * v, 15 * d);
                    out << "\n";
                }
            }
}

// A null pointer gives an empty vector, so an axis that was not loaded fails the comparison with a
// filled one instead of being read.
template <class T>
std::vector<T> Copy(const T* data, size_t n)
{
    return data ? std::vector<T>(data, data + n) : std::vector<T>();
}

// Reads in binary mode, so that no line-end conversion can hide a difference. A file that cannot
// be opened gives an empty string.
std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The table goes from text to memory to file, into a second table and out to the file again.
// Comparing both the memory and the two files catches a loss in either direction.
TEST(BFTables, Term2ImportsWritesAndReadsBackBitIdentical)
{
    talvtest::TempFolder folder;
    WriteTerm2Sources(folder.Path());
    WvDataTCosTHS table;
    ASSERT_EQ(table.ReadSourceTxt(folder.Path().c_str()), 1);
    ASSERT_EQ(table.GetBandsCount(), 8);
    EXPECT_EQ(table.GetTaua(1), 0.1f);
    EXPECT_EQ(table.GetTheta(15), 75.0f);
    // The angles have indexes 0 to 15, so 16 is the first one outside and gives -1.
    EXPECT_EQ(table.GetTheta(16), -1.0f);
    // The near-infrared bands carry 681 nm.
    for (int j = 0; j < 3; ++j)
        for (int k = 0; k < 16; ++k) {
            // The sources are printed with the stream's six significant digits. That loses
            // nothing, as the values stay below 10 and have at most three decimals.
            EXPECT_FLOAT_EQ(table.GetTCosTHS(2, j, k), static_cast<float>(Term2(490, kTauas[j], 5 * k)));
            EXPECT_EQ(table.GetTCosTHS(6, j, k), table.GetTCosTHS(5, j, k));
            EXPECT_EQ(table.GetTCosTHS(7, j, k), table.GetTCosTHS(5, j, k));
        }

    ASSERT_EQ(table.WriteTable(folder.Path().c_str()), 1);
    const std::string file = folder.File("BidirCorrFactor_Term2");
    // Three 4-byte counts, then the axes and the values as floats: 12 + 4 * (27 + 384) = 1656
    // bytes.
    EXPECT_EQ(fs::file_size(file), 12u + 4u * (8 + 3 + 16 + 8 * 3 * 16));
    const std::string bytes = Bytes(file);
    int32_t counts[3];
    // Copying avoids reading integers through a pointer into a character buffer, which need not be
    // aligned for them.
    std::memcpy(counts, bytes.data(), sizeof counts);  // little-endian host
    EXPECT_EQ(counts[0], 8);
    EXPECT_EQ(counts[1], 3);
    EXPECT_EQ(counts[2], 16);

    WvDataTCosTHS back;
    ASSERT_EQ(back.ReadTable(folder.Path().c_str()), 1);
    EXPECT_EQ(Copy(back.GetBand(), 8), Copy(table.GetBand(), 8));
    EXPECT_EQ(Copy(back.GetTaua(), 3), Copy(table.GetTaua(), 3));
    EXPECT_EQ(Copy(back.GetTheta(), 16), Copy(table.GetTheta(), 16));
    EXPECT_EQ(0, std::memcmp(back.GetTCosTHS(), table.GetTCosTHS(), 8 * 3 * 16 * sizeof(float)));
    // Overwrites the first file, whose content was kept in bytes for this comparison.
    ASSERT_EQ(back.WriteTable(folder.Path().c_str()), 1);
    EXPECT_EQ(Bytes(file), bytes);
}

TEST(BFTables, Term2InterpolatesAndClamps)
{
    talvtest::TempFolder folder;
    WriteTerm2Sources(folder.Path());
    WvDataTCosTHS table;
    ASSERT_EQ(table.ReadSourceTxt(folder.Path().c_str()), 1);
    struct Case {
        float wavelength, taua, theta;
        double expected;
    };
    // At 600 nm the value lies 45/105 of the way from 555 to 660, so the band part is 0.555 +
    // 0.105 * 45 / 105 = 0.6, just what Term2 gives directly. The tolerance below only has to
    // cover float rounding.
    const Case cases[] = {
        {500, 0.2f, 33.3f, Term2(500, 0.2, 33.3)},
        {412, 0.03f, 0, Term2(412, 0.03, 0)},
        {450, 0.45f, 74.9f, Term2(450, 0.45, 74.9)},
        {600, 0.1f, 80, Term2(600, 0.1, 75)},   // above the last angle: the last node
        {600, 0.1f, -5, Term2(600, 0.1, 0)},    // below the first: the first node
        {300, 0.9f, 10, Term2(412, 0.5, 10)},   // every axis clamped
        {865, 0.3f, 10, Term2(681, 0.3, 10)},   // near infrared carries 681 nm
    };
    for (const Case& c : cases)
        EXPECT_NEAR(table.GetTCosTHS(c.wavelength, c.taua, c.theta), c.expected, 2e-5)
            << c.wavelength << " " << c.taua << " " << c.theta;
    // An integer first argument is a band index, here 3 for 555 nm, while a float is a wavelength.
    // The type of the literal picks the overload.
    EXPECT_NEAR(table.GetTCosTHS(3, 0.3f, 12.5f), Term2(555, 0.3, 12.5), 2e-5);
    // Index forms clamp in this table.
    EXPECT_EQ(table.GetTCosTHS(12, 0, 0), table.GetTCosTHS(7, 0, 0));
    // The form with one index returns the start of a band's block, so equal pointers mean that -3
    // was clamped to band 0.
    EXPECT_EQ(table.GetTCosTHS(-3), table.GetTCosTHS(0));

    // A table without data answers -1 in both the index and the interpolating form.
    const WvDataTCosTHS empty;
    EXPECT_EQ(empty.GetTCosTHS(0, 0, 0), -1.0f);
    EXPECT_EQ(empty.GetTCosTHS(500.0f, 0.1f, 10.0f), -1.0f);
}

TEST(BFTables, Term3ImportsInterpolatesAndFoldsTheAzimuth)
{
    talvtest::TempFolder folder;
    WriteTerm3Sources(folder.Path());
    WvDataBFTable table;
    ASSERT_EQ(table.ReadSourceTxt(folder.Path().c_str()), 1);
    ASSERT_EQ(table.WriteTable(folder.Path().c_str()), 1);
    // Five counts, then 56 axis values and 79872 table values: 20 + 4 * 79928 = 319732 bytes.
    EXPECT_EQ(fs::file_size(folder.File("BidirCorrFactor_Term3")),
              20u + 4u * (8 + 3 + 16 + 16 + 13 + 8 * 3 * 16 * 16 * 13));
    WvDataBFTable back;
    ASSERT_EQ(back.ReadTable(folder.Path().c_str()), 1);
    EXPECT_EQ(0, std::memcmp(back.GetBF(), table.GetBF(), 8 * 3 * 16 * 16 * 13 * sizeof(float)));
    EXPECT_EQ(Copy(back.GetDphi(), 13), Copy(table.GetDphi(), 13));

    struct Case {
        float chl, ts, tv, dphi;
        double expected;
    };
    // The azimuth is brought within one turn and then mirrored into 0 to 180: 360 - 200 = 160, and
    // 710 - 720 = -10, which becomes 10. Without this, 200 would be clamped to 180.
    const Case cases[] = {
        {5.5f, 32.0f, 41.0f, 100.0f, Term3(555, 5.5, 32, 41, 100)},  // CHL between 1 and 10, linear
        {1.0f, 30.0f, 30.0f, 30.0f, Term3(555, 1, 30, 30, 30)},      // on inner nodes
        {20.0f, 80.0f, -1.0f, 180.0f, Term3(555, 10, 75, 0, 180)},   // clamped
        {1.0f, 30.0f, 30.0f, 200.0f, Term3(555, 1, 30, 30, 160)},    // 200 folds to 160
        {1.0f, 30.0f, 30.0f, -20.0f, Term3(555, 1, 30, 30, 20)},     // -20 folds to 20
        {1.0f, 30.0f, 30.0f, 710.0f, Term3(555, 1, 30, 30, 10)},     // beyond a turn
    };
    // The values come from the table read back, so the cases cover the file format as well as the
    // interpolation.
    for (const Case& c : cases)
        EXPECT_NEAR(back.GetBF(3, c.chl, c.ts, c.tv, c.dphi), c.expected, 2e-5)
            << c.chl << " " << c.ts << " " << c.tv << " " << c.dphi;
    // A float first argument is a wavelength here too: 500 lies between the nodes 490 and 555.
    EXPECT_NEAR(back.GetBF(500.0f, 0.55f, 12.0f, 13.0f, 14.0f), Term3(500, 0.55, 12, 13, 14), 2e-5);
    // The near-infrared bands carry the 681-nm block.
    EXPECT_EQ(back.GetBF(7, 2, 15, 15, 12), back.GetBF(5, 2, 15, 15, 12));
    EXPECT_EQ(back.GetBF(6, 0, 0, 0, 0), back.GetBF(5, 0, 0, 0, 0));
    // Index forms are not clamped here: outside is -1 or null, never a read.
    EXPECT_EQ(back.GetBF(12, 0, 0, 0, 0), -1.0f);
    EXPECT_EQ(back.GetBF(0, 3, 0, 0, 0), -1.0f);
    EXPECT_EQ(back.GetBF(0, 0, 0, 0, 13), -1.0f);
    // The last argument is a value, but the four before it are still indexes, and 16 is outside
    // its axis.
    EXPECT_EQ(back.GetBF(0, 0, 0, 16, 1.0f), -1.0f);
    EXPECT_EQ(back.GetBF(8), nullptr);
    EXPECT_EQ(back.GetBF(0, 0, -1), nullptr);
    // The band index is not clamped even in the form that clamps the other arguments.
    EXPECT_EQ(back.GetBF(8, 1.0f, 1.0f, 1.0f, 1.0f), -1.0f);
}

// Each damaged file is made from a good one by a single change, so a refusal can be traced to that
// change.
TEST(BFTables, DamagedFilesAndSourcesAreRefused)
{
    talvtest::TempFolder folder;
    WriteTerm2Sources(folder.Path());
    WvDataTCosTHS table;
    ASSERT_EQ(table.ReadSourceTxt(folder.Path().c_str()), 1);
    ASSERT_EQ(table.WriteTable(folder.Path().c_str()), 1);
    const std::string file = folder.File("BidirCorrFactor_Term2");
    const std::string good = Bytes(file);

    const auto writeFile = [&](const std::string& bytes) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    };
    std::string huge = good;
    const int32_t big = 0x7FFFFFFF;
    // The band count is the first integer of the header. A size computed from 0x7FFFFFFF in 32
    // bits would overflow, so this count has to be refused before it is relied on.
    std::memcpy(huge.data(), &big, 4);
    std::string descending = good;
    // The band axis starts right after the 12-byte header. Copying 443 over 412 makes two equal
    // bands, so the axis must rise strictly; not falling is not enough.
    std::memcpy(descending.data() + 12, descending.data() + 16, 4);  // band 0 = band 1
    const std::string damaged[] = {
        good.substr(0, good.size() - 4),  // short
        good + "xxxx",                    // long
        huge,                             // count beyond any file
        descending,                       // axis not ascending
        good.substr(0, 8),                // no header
    };
    for (const std::string& bytes : damaged) {
        writeFile(bytes);
        WvDataTCosTHS kept;
        // Gives the table a size of its own, so that the count of 1 below proves the refused file
        // changed nothing.
        ASSERT_EQ(kept.SetSize(1, 1, 1), 1);
        EXPECT_EQ(kept.ReadTable(folder.Path().c_str()), 0);
        EXPECT_EQ(kept.GetBandsCount(), 1);  // left as it was
    }
    WvDataBFTable term3;
    EXPECT_EQ(term3.ReadTable(folder.Path().c_str()), 0);  // missing file
    EXPECT_EQ(term3.GetBF(), nullptr);

    // A short source line fails the import instead of leaving a hole.
    WriteTerm2Sources(folder.Path(), true);
    WvDataTCosTHS partial;
    EXPECT_EQ(partial.ReadSourceTxt(folder.Path().c_str()), 0);
    // A failed import must not hand out a partly filled table.
    EXPECT_EQ(partial.GetTCosTHS(), nullptr);
    fs::remove(folder.File("taua_0.50"));
    EXPECT_EQ(partial.ReadSourceTxt(folder.Path().c_str()), 0);
    // No sources for the third term were ever written to this folder.
    EXPECT_EQ(term3.ReadSourceTxt(folder.Path().c_str()), 0);
    EXPECT_EQ(partial.SetSize(0, 3, 3), 0);
}

}  // namespace
