// The level-2 records' accessors, their reads and writes of changed,
// missing and empty keys, and their copy operations.
#include "L2RecordFactory.h"

#include "TalvTest/TestSupport.h"

#include "platform/profile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace {

using talvtest::ReadText;
using talvtest::TempFolder;
using talvtest::IniValue;
using talvtest::WriteText;

// ---- index accessors ----

struct Lookup {
    const char* what;
    // Each getter is a lambda that runs only in the loop at the end of the test. It captures the
    // records by reference, so they must be declared before the table and outlive it.
    std::function<float()> get;
    // Compared with plain equality, so a fractional entry must be the same float literal as the
    // record's default, for example -1.532f and not a rounded reading of it.
    float expected;
};

// The answer to a bad index differs from array to array. Some give -999, the AC beta and TD arrays
// give +999, and others give 0. For a two-value pair such as the fluorescence area coefficients,
// indexes 5 and -1 both give the second value, 1.46. A caller therefore cannot test for one common
// error value.
TEST(L2Records, IndexGettersGiveTheFixedValueOutOfRange)
{
    // The records are built from the flag alone, with no path, and no read is made. The in-range
    // values expected below are thus the defaults set by the constructors.
    const WvDataParmAC ac(1);
    const WvDataParmF0 f0(1);
    const WvDataParmCHL chl(1);
    const WvDataParmCDOM cdom(1);
    const WvDataParmTSS tss(1);
    const WvDataParmKD kd(1);
    const WvDataParmIOP iop(1);
    const WvDataParmVIS vis(1);
    const WvDataParmRI ri(1);
    const WvDataParmMask mask(1);
    // Several arrays are probed on both sides of their end to pin the length. OC4 index 4 still
    // gives the coefficient -1.532 and index 5 gives -999; mask index 10 gives 1e14 and index 11
    // gives -999.
    const Lookup lookups[] = {
        {"AC alpha 8", [&] { return ac.GetAlpha(8); }, -999},
        {"AC alpha -1", [&] { return ac.GetAlpha(-1); }, -999},
        {"AC beta 8", [&] { return ac.GetBeta(8); }, 999},
        {"AC td -1", [&] { return ac.GetTd(-1); }, 999},
        {"AC td 7", [&] { return ac.GetTd(7); }, 1},
        {"F0 8", [&] { return f0.GetF0(8); }, -999},
        {"F0 7", [&] { return f0.GetF0(7); }, 967.6f},
        {"CHL OC4 5", [&] { return chl.GetOC4Coeff(5); }, -999},
        {"CHL OC2 -1", [&] { return chl.GetOC2Coeff(-1); }, -999},
        {"CHL OC4 4", [&] { return chl.GetOC4Coeff(4); }, -1.532f},
        {"CHL YOC 4", [&] { return chl.GetYocCoeffs(4); }, 0},
        {"CHL YOC 3", [&] { return chl.GetYocCoeffs(3); }, -1.012f},
        {"CHL flu area 5", [&] { return chl.GetFluAreaCoeff(5); }, 1.46f},
        {"CHL flu area -1", [&] { return chl.GetFluAreaCoeff(-1); }, 1.46f},
        {"CHL flu diff 0", [&] { return chl.GetFluDiffCoeff(0); }, 605908},
        {"CDOM moon 9", [&] { return cdom.GetMoonCoeff(9); }, -1.3351f},
        {"CDOM YOC 3", [&] { return cdom.GetYocCoeff(3); }, 0.059f},
        {"CDOM YOC 4", [&] { return cdom.GetYocCoeff(4); }, 0},
        {"TSS YOC 3", [&] { return tss.GetYocCoeff(3); }, 0},
        {"TSS YOC 2", [&] { return tss.GetYocCoeff(2); }, 0.646f},
        {"TSS moon 0", [&] { return tss.GetMoonCoeff(0); }, 945.07f},
        {"KD Mueller 4", [&] { return kd.GetMullerCoeff(4); }, -999},
        {"KD Morel 3", [&] { return kd.GetMorelCoeff(3); }, -999},
        {"KD Morel 2", [&] { return kd.GetMorelCoeff(2); }, 0.68955f},
        {"KD Lee 4", [&] { return kd.GetLeeCoeff(4); }, -999},
        {"IOP chl alpha 8", [&] { return iop.GetChlAlpha(8); }, 0},
        {"IOP tss beta 3", [&] { return iop.GetTssBeta(3); }, -2.136f},
        {"IOP bb 4", [&] { return iop.GetBbCoeff(4); }, 0},
        {"IOP b 2", [&] { return iop.GetBCoeff(2); }, 0},
        {"IOP dom0 1", [&] { return iop.GetDom0Coeff(1); }, -1.342f},
        {"IOP dom1 -1", [&] { return iop.GetDom1Coeff(-1); }, 0},
        {"VIS kd fit 3", [&] { return vis.GetKdFittingCoeff(3); }, -27.498f},
        {"RI exp 4", [&] { return ri.GetExpCoeff(4); }, -999},
        {"RI RCA 2", [&] { return ri.GetRCACoeff(2); }, -999},
        {"RI RCA 1", [&] { return ri.GetRCACoeff(1); }, 0.61f},
        {"mask lower 11", [&] { return mask.GetThresholdLower(11); }, -999},
        {"mask upper -1", [&] { return mask.GetThresholdUpper(-1); }, -999},
        {"mask lower 10", [&] { return mask.GetThresholdLower(10); }, 1e14f},
    };
    for (const Lookup& l : lookups)
        EXPECT_EQ(l.get(), l.expected) << l.what;
}

// A refused setter returns 0 and leaves the record as it was: the file it
// writes afterwards is the same, byte for byte.
template <class R, class Refuse>
void ExpectRefusedAndUnchanged(const TempFolder& folder, Refuse refuse)
{
    // The name comes from the record type, so records of different types can share one folder
    // without writing over each other's file.
    const std::string path = folder.File(R::kFileName);
    R record(path.c_str(), 1);
    // A fatal assertion leaves only this helper, not the test that called it. If one record cannot
    // be written, the calls for the remaining record types still run.
    ASSERT_EQ(record.WriteParameters(), 1);
    // Comparing the whole file, not single getters, also reveals a refused call that spilled into
    // a neighbouring array or a scalar the test never asks for.
    const std::string before = ReadText(path);
    // The refused setters act on the same object that wrote the baseline, so the second write
    // shows that object's state after the refusals.
    refuse(record);
    ASSERT_EQ(record.WriteParameters(), 1);
    EXPECT_EQ(ReadText(path), before) << R::kFileName;
}

TEST(L2Records, SettersRefuseOutOfRangeAndChangeNothing)
{
    TempFolder folder;
    // A valid buffer longer than the longest array used here, the mask's 11 thresholds. A refusal
    // of an array call therefore has to come from its count and not from the pointer, and a count
    // of 20 stays inside the buffer.
    const float many[20] = {};
    ExpectRefusedAndUnchanged<WvDataParmAC>(folder, [&](WvDataParmAC& r) {
        // With a number as second argument, the first argument is an index. Eight coefficients
        // have indexes 0 to 7, so 8 is the first one refused.
        EXPECT_EQ(r.SetAlpha(8, 5.0f), 0);
        EXPECT_EQ(r.SetBeta(-1, 5.0f), 0);
        // The pointer overload takes the count second. A negative count is refused outright, while
        // a count that is too large is cut to the array's length, as the next test shows.
        EXPECT_EQ(r.SetTd(many, -1), 0);
    });
    ExpectRefusedAndUnchanged<WvDataParmF0>(folder, [&](WvDataParmF0& r) {
        EXPECT_EQ(r.SetF0(8, 5.0f), 0);
        EXPECT_EQ(r.SetF0(many, -3), 0);
    });
    ExpectRefusedAndUnchanged<WvDataParmCHL>(folder, [&](WvDataParmCHL& r) {
        EXPECT_EQ(r.SetOC4Coeffs(5, 5.0f), 0);
        EXPECT_EQ(r.SetOC2Coeffs(-1, 5.0f), 0);
        EXPECT_EQ(r.SetOC4Coeffs(many, -1), 0);
        EXPECT_EQ(r.SetYocCoeffs(4, 5.0f), 0);
    });
    ExpectRefusedAndUnchanged<WvDataParmKD>(folder, [&](WvDataParmKD& r) {
        EXPECT_EQ(r.SetMullerCoeff(4, 5.0f), 0);
        EXPECT_EQ(r.SetMorelCoeff(3, 5.0f), 0);
        EXPECT_EQ(r.SetLeeCoeff(-1, 5.0f), 0);
        EXPECT_EQ(r.SetLeeCoeff(many, -1), 0);
    });
    ExpectRefusedAndUnchanged<WvDataParmIOP>(folder, [&](WvDataParmIOP& r) {
        // Here 8 is an index, one past the end, and is refused. In the IOP overload that takes a
        // pointer second, the same 8 is a count, and there it is the one length accepted.
        EXPECT_EQ(r.SetChlAlpha(8, 5.0f), 0);
        EXPECT_EQ(r.SetBbCoeff(4, 5.0f), 0);
        EXPECT_EQ(r.SetDom1Coeff(2, 5.0f), 0);
        // The whole-array setters take exactly the array's length.
        EXPECT_EQ(r.SetChlAlpha(4, many), 0);
        // A count of 20 is refused here and not cut to 8 as the AC, CHL, KD and mask setters would
        // do. Callers of the IOP record must pass the exact length.
        EXPECT_EQ(r.SetTssBeta(20, many), 0);
        EXPECT_EQ(r.SetBCoeff(3, many), 0);
    });
    ExpectRefusedAndUnchanged<WvDataParmRI>(folder, [&](WvDataParmRI& r) {
        EXPECT_EQ(r.SetExpCoeff(4, 5.0f), 0);
        EXPECT_EQ(r.SetRCACoeff(2, 5.0f), 0);
        EXPECT_EQ(r.SetRCACoeff(many, -1), 0);
    });
    ExpectRefusedAndUnchanged<WvDataParmMask>(folder, [&](WvDataParmMask& r) {
        EXPECT_EQ(r.SetThreshold(11, 1.0f, 2.0f), 0);
        EXPECT_EQ(r.SetThresholdLower(-1, 1.0f), 0);
        EXPECT_EQ(r.SetThresholdUpper(many, -1), 0);
    });
}

TEST(L2Records, ArraySettersCopyAtMostTheArray)
{
    // Each value carries its own position, 100 + i, so a result names the source element it came
    // from: 107 can only be element 7.
    float values[20];
    for (int i = 0; i < 20; ++i)
        values[i] = 100.0f + static_cast<float>(i);

    WvDataParmAC ac(1);
    EXPECT_EQ(ac.SetAlpha(values, 20), 1);
    EXPECT_EQ(ac.GetAlpha(7), 107.0f);
    EXPECT_EQ(ac.GetBeta(0), 5.2303f);  // the next array is untouched
    // A short count replaces only the front of the array. Elements 0 to 2 take 100 to 102, and
    // element 3 keeps its default of 1.
    EXPECT_EQ(ac.SetTd(values, 3), 1);
    EXPECT_EQ(ac.GetTd(2), 102.0f);
    EXPECT_EQ(ac.GetTd(3), 1.0f);

    WvDataParmCHL chl(1);
    // Seven values are offered to a five-element array. The last one stored is 104, index 5 still
    // answers as out of range, and the separate ratio constant keeps 1.8528, so nothing ran past
    // the end.
    EXPECT_EQ(chl.SetOC4Coeffs(values, 7), 1);
    EXPECT_EQ(chl.GetOC4Coeff(4), 104.0f);
    EXPECT_EQ(chl.GetOC4Coeff(5), -999.0f);
    EXPECT_EQ(chl.GetRatioV2010Const(), 1.8528f);

    WvDataParmKD kd(1);
    EXPECT_EQ(kd.SetMorelCoeff(values, 20), 1);
    EXPECT_EQ(kd.GetMorelCoeff(2), 102.0f);
    EXPECT_EQ(kd.GetLeeCoeff(0), 0.005f);

    WvDataParmIOP iop(1);
    EXPECT_EQ(iop.SetChlAlpha(8, values), 1);
    EXPECT_EQ(iop.GetChlAlpha(7), 107.0f);
    EXPECT_EQ(iop.GetChlBeta(0), -2.957f);
    // The source starts at element 10, so the four values copied are 110 to 113 and index 3 reads
    // 113.
    EXPECT_EQ(iop.SetBbCoeff(4, values + 10), 1);
    EXPECT_EQ(iop.GetBbCoeff(3), 113.0f);

    WvDataParmMask mask(1);
    EXPECT_EQ(mask.SetThresholdUpper(values, 20), 1);
    EXPECT_EQ(mask.GetThresholdUpper(10), 110.0f);
    EXPECT_EQ(mask.IsLogicalAnd(), 0);

    WvDataParmF0 f0(1);
    // A count of zero counts as success and copies nothing, so the first band keeps 1738.8. Only
    // negative counts are refused.
    EXPECT_EQ(f0.SetF0(values, 0), 1);
    EXPECT_EQ(f0.GetF0(0), 1738.8f);
}

// ---- reads and writes ----

TEST(L2Records, ChangedValuesRoundTripThroughTheirFiles)
{
    TempFolder folder;
    const std::string path = folder.File("roundtrip.ini");
    // All the blocks below share one path. Removing the file before each write keeps the previous
    // record's sections from staying in it, so each read sees only what its own record wrote.
    auto written = [&](auto& record) {
        record.SetPathname(path.c_str());
        std::filesystem::remove(path);
        ASSERT_EQ(record.WriteParameters(), 1);
    };
    {
        WvDataParmAC ac(1);
        // Values such as 0.25, 0.125 and 6.25 are exact in binary and short in decimal. They
        // survive the trip through text unchanged and can be compared for equality.
        ac.SetBeta(7, 0.25f);
        ac.SetImageFormat("PNG");
        ac.SetJpgQuality(80);
        written(ac);
        // The reader is a new object that starts from the defaults, so a changed value seen in it
        // must have come from the file. With the flag at 0 it does not fill in missing keys while
        // reading.
        WvDataParmAC read(path.c_str(), 0);
        ASSERT_EQ(read.ReadParameters(), 1);
        EXPECT_EQ(read.GetBeta(7), 0.25f);
        EXPECT_EQ(read.GetImageFormat(), "PNG");
        EXPECT_EQ(read.GetJpgQuality(1, nullptr), 80);
    }
    {
        WvDataParmCHL chl(1);
        // Six fixed decimals would turn 1.0e-7 into 0.000000, so this value fails the round trip
        // unless small numbers are written in another form.
        chl.SetFluAreaCoeff(1.0e-7f, 2.0f);
        chl.SetFluDiffWL(681.5f);
        chl.SetRatioV2010Pow(-3.5f);
        chl.SetYocCoeffs(2, 0.5f);
        written(chl);
        WvDataParmCHL read(path.c_str(), 0);
        ASSERT_EQ(read.ReadParameters(), 1);
        EXPECT_EQ(read.GetFluAreaCoeff(0), 1.0e-7f);  // small values keep their digits
        EXPECT_EQ(read.GetFluDiffWL(), 681.5f);
        EXPECT_EQ(read.GetRatioV2010Pow(), -3.5f);
        EXPECT_EQ(read.GetYocCoeffs(2), 0.5f);
    }
    {
        WvDataParmTSS tss(1);
        tss.SetYocCoeff(1, 2, 3);
        tss.SetMoonCoeff(4, 5);
        written(tss);
        WvDataParmTSS read(path.c_str(), 0);
        ASSERT_EQ(read.ReadParameters(), 1);
        EXPECT_EQ(read.GetYocCoeff(2), 3.0f);
        EXPECT_EQ(read.GetMoonCoeff(1), 5.0f);
    }
    {
        WvDataParmIOP iop(1);
        iop.SetDomSlope(14.5f);
        iop.SetTssAlpha(6, 0.125f);
        written(iop);
        WvDataParmIOP read(path.c_str(), 0);
        ASSERT_EQ(read.ReadParameters(), 1);
        EXPECT_EQ(read.GetDomSlope(), 14.5f);
        EXPECT_EQ(read.GetTssAlpha(6), 0.125f);
    }
    {
        WvDataParmVIS vis(1);
        vis.SetKdFittingCoeff(1.5f, -2.5f);
        vis.SetAbFittingCoeff(6.25f);
        written(vis);
        // This single coefficient is stored under the bare key, although the name is plural. Only
        // real arrays get the numbered suffixes _1, _2 and so on, so adding one here would make
        // existing files unreadable for this key.
        EXPECT_EQ(IniValue(path, "VIS", "A_B_FIT_COEFFS"), "6.250000");
        EXPECT_EQ(IniValue(path, "VIS", "A_B_FIT_COEFFS_1"), "<missing>");
        WvDataParmVIS read(path.c_str(), 0);
        ASSERT_EQ(read.ReadParameters(), 1);
        EXPECT_EQ(read.GetKdFittingCoeff(0), 1.5f);
        EXPECT_EQ(read.GetAbFittingCoeff(), 6.25f);
    }
    {
        WvDataParmRI ri(1);
        ri.SetBandRatioCoeff(1.25f);
        ri.SetExpCoeff(3, -0.5f);
        written(ri);
        WvDataParmRI read(path.c_str(), 0);
        ASSERT_EQ(read.ReadParameters(), 1);
        EXPECT_EQ(read.GetBandRatioCoeff(), 1.25f);
        EXPECT_EQ(read.GetExpCoeff(3), -0.5f);
    }
    {
        WvDataParmMask mask(1);
        mask.SetThreshold(9, -2.0f, 0.5f);
        // The setter turns any non-zero value into 1 before it is stored. Writing 5 itself would
        // lose the setting, because a read accepts only a stored 1 as true.
        mask.SetLogicalAnd(5);
        written(mask);
        EXPECT_EQ(IniValue(path, "MASKING", "FLAG_LOGICAL"), "1");
        WvDataParmMask read(path.c_str(), 0);
        ASSERT_EQ(read.ReadParameters(), 1);
        float lower = 0, upper = 0;
        EXPECT_EQ(read.GetThreshold(9, lower, upper), 1);
        EXPECT_EQ(lower, -2.0f);
        EXPECT_EQ(upper, 0.5f);
        EXPECT_EQ(read.IsLogicalAnd(), 1);
    }
    {
        WvDataParmLAND land(1);
        // The order is G, C1, C2, L, so 5 must come back as C1 and 0.5 as L. Four different values
        // reveal any swapped pair.
        land.SetData(2.0f, 5.0f, 7.0f, 0.5f);
        written(land);
        WvDataParmLAND read(path.c_str(), 0);
        ASSERT_EQ(read.ReadParameters(), 1);
        EXPECT_EQ(read.GetEviC1(), 5.0f);
        EXPECT_EQ(read.GetEviL(), 0.5f);
    }
    {
        WvDataParmBD bd(1);
        bd.SetBFPathname("tables/bf 2");
        written(bd);
        WvDataParmBD read(path.c_str(), 0);
        ASSERT_EQ(read.ReadParameters(), 1);
        EXPECT_EQ(read.GetBFPathname(), "tables/bf 2");
    }
}

TEST(L2Records, MissingOrEmptyKeysKeepTheirDefaults)
{
    TempFolder folder;
    const std::string chlPath = folder.File("L2ParameterCHL.ini");
    ASSERT_EQ(WvDataParmCHL(chlPath.c_str(), 1).WriteParameters(), 1);
    // An empty value stands for a damaged key, while the next line changes another key of the same
    // array. The read must take the 0.5 and fall back to the default for the fifth coefficient
    // alone.
    WritePrivateProfileString("CHL", "OC4_COEFFS_5", "", chlPath.c_str());
    WritePrivateProfileString("CHL", "OC4_COEFFS_1", "0.5", chlPath.c_str());
    const std::string before = ReadText(chlPath);

    // With the flag at 0 the default is used in memory only, and the file must stay the same byte
    // for byte. This reader has to run before the writing one below, which repairs the file.
    WvDataParmCHL quiet(chlPath.c_str(), 0);
    ASSERT_EQ(quiet.ReadParameters(), 1);
    EXPECT_EQ(quiet.GetOC4Coeff(0), 0.5f);
    EXPECT_EQ(quiet.GetOC4Coeff(4), -1.532f);
    EXPECT_EQ(ReadText(chlPath), before);

    // With the flag at 1 the same read also stores the default it fell back on, so the empty key
    // becomes -1.532000.
    WvDataParmCHL writing(chlPath.c_str(), 1);
    ASSERT_EQ(writing.ReadParameters(), 1);
    EXPECT_EQ(IniValue(chlPath, "CHL", "OC4_COEFFS_5"), "-1.532000");

    const std::string f0Path = folder.File("L2ParameterRRS.ini");
    WriteText(f0Path, "[FILE_INFO]\nTITLE=F0\n[SOLOR_RADIANCE]\n"
                      "RADIANCE_1=1\nRADIANCE_2=2\nRADIANCE_4=4\nRADIANCE_5=5\n"
                      "RADIANCE_6=6\nRADIANCE_7=7\nRADIANCE_8=8\n");
    WvDataParmF0 f0(f0Path.c_str(), 0);
    ASSERT_EQ(f0.ReadParameters(), 1);
    // RADIANCE_3 is absent from the file, so index 2 keeps the default 1988.4. The later bands are
    // still read, which shows that a gap in the numbering does not end the array.
    const float bands[8] = {1, 2, 1988.4f, 4, 5, 6, 7, 8};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(f0.GetF0(i), bands[i]) << i;

    const std::string landPath = folder.File("L2ParameterLAND.ini");
    WriteText(landPath, "[FILE_INFO]\nTITLE=LAND\n[COLOR_INFO]\nIMAGE_FILE_FORMAT=BMP\n"
                        "COLOR_PATH_NDVI=ndvi.col\n[LAND]\nEVI_G=3\n");
    // The fallback works key by key, not by section. COLOR_INFO gives the NDVI path but not the
    // EVI one, and LAND gives G but not C2, so each section ends up with a mix of file values and
    // defaults.
    WvDataParmLAND land(landPath.c_str(), 0);
    ASSERT_EQ(land.ReadParameters(), 1);
    EXPECT_EQ(land.GetColorPathNDVI(), "ndvi.col");
    EXPECT_EQ(land.GetColorPathEVI(), "L2COLOR_default.col");
    EXPECT_EQ(land.GetEviG(), 3.0f);
    EXPECT_EQ(land.GetEviC2(), 7.5f);
    EXPECT_EQ(land.GetImageFormat(), "BMP");
}

// BF_FACTOR's two keys and the mask's FLAG_LOGICAL are written back when
// missing, whatever the write-defaults flag; other keys are not.
TEST(L2Records, SomeKeysAreAlwaysWrittenBack)
{
    TempFolder folder;
    const std::string bfPath = folder.File("L2ParameterBF.ini");
    WriteText(bfPath, "[FILE_INFO]\nTITLE=BF\n[BD_FACTOR]\nATM_TAU=0.2\n");
    WvDataParmBF bf(bfPath.c_str(), 0);
    ASSERT_EQ(bf.ReadParameters(), 1);
    EXPECT_EQ(bf.GetDefaultTau(), 0.2f);
    EXPECT_EQ(bf.GetDefaultChl(), 1.0f);
    // The flag was 0, yet the missing key now stands in the file with its default. Reading a BF
    // file can therefore modify it, which matters to anyone who expects a read without the flag to
    // leave files alone.
    EXPECT_EQ(IniValue(bfPath, "BD_FACTOR", "CHL_CONC"), "1.000000");
    EXPECT_EQ(IniValue(bfPath, "COLOR_INFO", "IMAGE_FILE_FORMAT"), "<missing>");

    const std::string maskPath = folder.File("L2ParameterMask.ini");
    WriteText(maskPath, "[FILE_INFO]\nTITLE=M\n[MASKING]\nTHRESHOLD_COEFF0_2=99\n");
    WvDataParmMask mask(maskPath.c_str(), 0);
    ASSERT_EQ(mask.ReadParameters(), 1);
    // Keys count from 1 and getters from 0, so THRESHOLD_COEFF0_2 is index 1.
    EXPECT_EQ(mask.GetThresholdLower(1), 99.0f);
    EXPECT_EQ(IniValue(maskPath, "MASKING", "FLAG_LOGICAL"), "0");
    EXPECT_EQ(IniValue(maskPath, "MASKING", "THRESHOLD_COEFF0_1"), "<missing>");
}

TEST(L2Records, OnlyAStoredOneMeansLogicalAnd)
{
    TempFolder folder;
    const std::string path = folder.File("L2ParameterMask.ini");
    // The read and the setter treat 5 differently. From the file it means false, because only a
    // stored 1 is true; passed to the setter it means true.
    WriteText(path, "[FILE_INFO]\nTITLE=M\n[MASKING]\nFLAG_LOGICAL=5\n");
    WvDataParmMask mask(path.c_str(), 0);
    ASSERT_EQ(mask.ReadParameters(), 1);
    EXPECT_EQ(mask.IsLogicalAnd(), 0);
    EXPECT_EQ(mask.SetLogicalAnd(5), 1);
    EXPECT_EQ(mask.IsLogicalAnd(), 1);
    EXPECT_EQ(mask.SetLogicalAnd(0), 1);
    EXPECT_EQ(mask.IsLogicalAnd(), 0);

    // The starting values are unlike any threshold default, so they show that a refused index
    // returns 0 and leaves both output arguments untouched. Callers have to check the result
    // before using them.
    float lower = -5, upper = -6;
    EXPECT_EQ(mask.GetThreshold(11, lower, upper), 0);
    EXPECT_EQ(lower, -5.0f);
    EXPECT_EQ(upper, -6.0f);
}

TEST(L2Records, AnEmptyTablePathFailsTheReadUnlessWrittenBack)
{
    TempFolder folder;
    const std::string path = folder.File("L2ParameterBD.ini");
    WriteText(path, "[FILE_INFO]\nTITLE=BD\n[BI-DIRECTIONAL]\nBF_PATH=\n");
    WvDataParmBD quiet(path.c_str(), 0);
    // An empty path is an error here, not just a missing value: the read returns 0. The record
    // still holds the default name and not the empty text.
    EXPECT_EQ(quiet.ReadParameters(), 0);
    EXPECT_EQ(quiet.GetBFPathname(), "bf_table");

    // With the flag at 1 the default replaces the empty value in the file, and the same content
    // that failed above now reads with success.
    WvDataParmBD writing(path.c_str(), 1);
    EXPECT_EQ(writing.ReadParameters(), 1);
    EXPECT_EQ(IniValue(path, "BI-DIRECTIONAL", "BF_PATH"), "bf_table");
}

// A file that cannot be created: most records go on with their defaults and
// report success, the BF record reports the failed creation.
TEST(L2Records, AFileThatCannotBeCreated)
{
    TempFolder folder;
    // The parent folder does not exist and a record does not create it, so every attempt to make
    // the file fails.
    const std::string path = folder.File("no-such-folder/L2ParameterX.ini");
    WvDataParmAC ac(path.c_str(), 1);
    // Success here does not mean that a file exists. A caller that needs the file on disk has to
    // check for it separately.
    EXPECT_EQ(ac.ReadParameters(), 1);
    EXPECT_EQ(ac.GetAlpha(0), -0.0934f);
    WvDataParmBF bf(path.c_str(), 1);
    EXPECT_EQ(bf.ReadParameters(), 0);
    EXPECT_EQ(bf.GetDefaultTau(), 0.1f);
    EXPECT_FALSE(talvtest::Exists(path));
}

// The file vanished after construction and cannot be made again: the
// header cannot be read, so the read fails and the values stay.
TEST(L2Records, AnUnreadableHeaderFailsTheRead)
{
    TempFolder folder;
    const std::string dir = folder.File("gone");
    std::filesystem::create_directory(dir);
    const std::string path = dir + "/L2ParameterKD.ini";
    WriteText(path, "[FILE_INFO]\nTITLE=KD\n[KD490]\nLEE_COEFFS_1=0.5\n");
    WvDataParmKD kd(path.c_str(), 1);
    // 7.0 differs from both the 0.5 in the file and the default 0.005. Finding it after the failed
    // read proves that the value was neither loaded nor reset.
    kd.SetLeeCoeff(0, 7.0f);
    // The whole folder goes, not only the file. Otherwise the record, whose flag is 1, could
    // create the file again and the read would succeed.
    std::filesystem::remove_all(dir);
    EXPECT_EQ(kd.ReadParameters(), 0);
    EXPECT_EQ(kd.GetLeeCoeff(0), 7.0f);
}

// ---- copies ----

TEST(L2Records, AssignmentCopiesThePathToo)
{
    TempFolder folder;
    const std::string source = folder.File("source.ini");
    const std::string target = folder.File("target.ini");
    WvDataParmAC from(source.c_str(), 1);
    from.SetTd(4, 0.75f);
    from.SetImageFormat("PNG");
    WvDataParmAC to(target.c_str(), 1);
    EXPECT_EQ(&(to = from), &to);
    EXPECT_EQ(to.GetTd(4), 0.75f);
    EXPECT_EQ(to.GetSection(), "AC_DOZI");
    // The write goes to the source's path, because the assignment replaced the target's own.
    // Saving an assigned copy therefore writes the original record's file; SetKeyData is the call
    // that keeps the path.
    ASSERT_EQ(to.WriteParameters(), 1);
    // TD index 4 is stored under key TD_5, since the key numbering starts at 1.
    EXPECT_EQ(IniValue(source, "AC_DOZI", "TD_5"), "0.750000");
    EXPECT_EQ(IniValue(source, "COLOR_INFO", "IMAGE_FILE_FORMAT"), "PNG");
    EXPECT_FALSE(talvtest::Exists(target));

    WvDataParmLAND landFrom(1), landTo(1);
    landFrom.SetEviC2(8.0f);
    landTo = landFrom;
    EXPECT_EQ(landTo.GetEviC2(), 8.0f);
    WvDataParmMask maskFrom(1), maskTo(1);
    maskFrom.SetThresholdUpper(3, 0.5f);
    maskFrom.SetLogicalAnd(1);
    maskTo = maskFrom;
    EXPECT_EQ(maskTo.GetThresholdUpper(3), 0.5f);
    EXPECT_EQ(maskTo.IsLogicalAnd(), 1);
}

// The editor copies a page's working record into the file's record and
// saves it: the coefficients travel, the path stays.
TEST(L2Records, SetKeyDataCarriesTheCoefficientsOnly)
{
    TempFolder folder;
    const std::string page = folder.File("page.ini");
    const std::string file = folder.File("L2ParameterCHL.ini");
    WvDataParmCHL working(page.c_str(), 1);
    const float oc4[5] = {1, 2, 3, 4, 5};
    working.SetOC4Coeffs(oc4, 5);
    working.SetFluAreaWL(690.0f);
    // Set to something other than the default JPG so that the check below can tell whether the
    // image settings travelled with the coefficients. They must not.
    working.SetImageFormat("BMP");
    WvDataParmCHL saved(file.c_str(), 1);
    saved.SetKeyData(working);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(saved.GetOC4Coeff(i), oc4[i]);
    EXPECT_EQ(saved.GetFluAreaWL(), 690.0f);
    EXPECT_EQ(saved.GetPathname(), file);
    EXPECT_EQ(saved.GetImageFormat(), "JPG");
    ASSERT_EQ(saved.WriteParameters(), 1);
    EXPECT_EQ(IniValue(file, "CHL", "OC4_COEFFS_5"), "5.000000");
    EXPECT_FALSE(talvtest::Exists(page));

    WvDataParmCDOM cdomPage(1), cdomFile(1);
    cdomPage.SetMoonCoeff(0.5f, -0.5f);
    cdomFile.SetKeyData(cdomPage);
    EXPECT_EQ(cdomFile.GetMoonCoeff(1), -0.5f);
    // The page left this array at its default, so the file's record must still show -0.99 after
    // the copy.
    EXPECT_EQ(cdomFile.GetYocCoeff(0), -0.99f);
}

TEST(L2Records, RunTimeClasses)
{
    struct Kind {
        const char* file;
        // True for records that derive from WvDataParmL2. The solar radiance and mask records
        // derive from WvDataParm without it, so code that handles level-2 records by that class
        // does not see them.
        bool level2;
    };
    const Kind kinds[] = {{"L2ParameterAC.ini", true},    {"L2ParameterRRS.ini", false},
                          {"L2ParameterMask.ini", false}, {"L2ParameterDUST.ini", true},
                          {"L2ParameterLC.ini", true},    {"L2ParameterKD.ini", true}};
    for (const Kind& k : kinds) {
        auto record = l2test::MakeRecord(k.file, "");
        // IsKindOf returns an integer BOOL, and the comparison with 0 makes it a bool that can be
        // matched against the table's flag.
        EXPECT_EQ(record->IsKindOf(RUNTIME_CLASS(WvDataParmL2)) != 0, k.level2) << k.file;
        EXPECT_TRUE(record->IsKindOf(RUNTIME_CLASS(WvDataParm))) << k.file;
    }
    // A class that lacks its own run-time class declaration would inherit the base's and report
    // the base's name, which the IsKindOf checks above would not notice.
    EXPECT_STREQ(WvDataParmKD(1).GetRuntimeClass()->m_lpszClassName, "WvDataParmKD");
}

}  // namespace
