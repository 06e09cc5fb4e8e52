// The geometry step on a synthetic observation of the observation maker:
// every L2P product it writes agrees with the data-set library's own
// geometry and with the planted truth, the bidirectional factor with an
// independent evaluation of the tables, fill pixels stay fill, and the
// browse images open in an independent reader (Qt) with their sizes.
#include "WvProc/WvDataBFTable.h"
#include "WvProc/WvDataTCosTHS.h"
#include "WvProc/WvProcBrowsing.h"
#include "WvProc/WvProcL2AC.h"
#include "WvProc/WvProcL2BD.h"
#include "WvProc/WvProcL2BF.h"
#include "WvProc/WvProcParmBF.h"

#include "TalvTest/RecordingOwner.h"
#include "TalvTest/TestSupport.h"

#include "WvParm/WvDataParmBF.h"
#include "WvUtil/WvImager.h"
#include "WvDataSet/WvDataSetL1B.h"
#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"

#include "OneProcessor.h"

#include <QImageReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 122;  // not a multiple of 4: the browse image rounds it up
constexpr int kHeight = 90;
// Pixels of the whole window, 122 * 90 = 10980; the helpers and comparisons below take this as the
// length of each product.
constexpr int kPixels = kWidth * kHeight;
// Stands for "no value" in the float products; the tests compare with it exactly, as it is stored
// and never computed.
constexpr float kFill = -999.0f;
// Observation time as it appears in file names, year first and seconds last: 18 October 2007,
// 03:00:00. The maker receives it and the tests rebuild file names from it.
const char* const kTime = "20071018030000";

// Linear in every axis, so the tables' interpolation is exact between nodes.
double GeometryStepTerm2(double band, double taua, double theta) { return 0.9 + 0.0001 * band - 0.1 * taua - 0.001 * theta; }
// The second table depends on five inputs, again linearly in each, so a value expected at any
// geometry can be written down without copying the interpolation.
double GeometryStepTerm3(double band, double chl, double ts, double tv, double dphi)
{
    return 1.0 + 0.0001 * band + 0.01 * chl + 0.002 * ts - 0.001 * tv + 0.0005 * dphi;
}

// Fills both lookup tables from the two formulas and writes them into the folder the step later
// searches. It has to run before the step or the analysis job starts; an ASSERT failing here
// leaves this helper only.
void WriteTables(const std::string& folder)
{
    const float* bands = WvImager::kBandCentre;
    WvDataTCosTHS term2;
    ASSERT_TRUE(term2.SetSize(8, 3, 19));
    // 0.1 is a node here and 1.0 a node of the chlorophyll axis below. Those are the values the
    // tests expect as defaults, so the lookup interpolates in the angles alone.
    const float tauas[] = {0.03f, 0.1f, 0.5f};
    for (int l = 0; l < 8; ++l)
        term2.GetBand()[l] = bands[l];
    for (int j = 0; j < 3; ++j)
        term2.GetTaua()[j] = tauas[j];
    // Nineteen nodes five degrees apart cover 0 to 90, the range to which the expected zenith
    // angles are clamped later.
    for (int k = 0; k < 19; ++k)
        term2.GetTheta()[k] = 5.0f * k;
    for (int l = 0; l < 8; ++l)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 19; ++k)
                term2.GetTCosTHS(l, j)[k] = static_cast<float>(GeometryStepTerm2(bands[l], tauas[j], 5 * k));
    ASSERT_TRUE(term2.WriteTable(folder.c_str()));

    WvDataBFTable term3;
    ASSERT_TRUE(term3.SetSize(8, 3, 19, 19, 13));
    const float chls[] = {0.1f, 1.0f, 10.0f};
    for (int l = 0; l < 8; ++l)
        term3.GetBand()[l] = bands[l];
    for (int m = 0; m < 3; ++m)
        term3.GetCHL()[m] = chls[m];
    for (int k = 0; k < 19; ++k)
        term3.GetThetas()[k] = term3.GetThetav()[k] = 5.0f * k;
    // Thirteen nodes of 15 degrees reach from 0 to 180. That is sufficient because azimuth
    // differences are folded into this range before the lookup.
    for (int k = 0; k < 13; ++k)
        term3.GetDphi()[k] = 15.0f * k;
    // The index order is band, chlorophyll, solar zenith, satellite zenith, with the azimuth
    // difference running along the returned row: 8 * 3 * 19 * 19 * 13 = 112632 values.
    for (int l = 0; l < 8; ++l)
        for (int m = 0; m < 3; ++m)
            for (int s = 0; s < 19; ++s)
                for (int v = 0; v < 19; ++v)
                    for (int d = 0; d < 13; ++d)
                        term3.GetBF(l, m, s, v)[d] = static_cast<float>(GeometryStepTerm3(bands[l], chls[m], 5 * s, 5 * v, 15 * d));
    ASSERT_TRUE(term3.WriteTable(folder.c_str()));
}

// Copies a float product out of its file and then drops it from the data set; the copy must come
// first, since the pointer belongs to the set. A product that cannot be read gives an empty
// vector, so callers check the size before indexing. It suits the full window only, as it copies
// kPixels values.
std::vector<float> Floats(WvDataSet& set, int id)
{
    const auto* values = static_cast<const float*>(set.ReadProductFile(id, nullptr, nullptr, nullptr, 0));
    std::vector<float> out = values ? std::vector<float>(values, values + kPixels) : std::vector<float>();
    set.RemoveProduct(id);
    return out;
}

// Exposes the sub-steps, to drive them with planted angles.
class ExposedBF : public WvProcL2BF {
public:
    using WvProcL2BF::WvProcL2BF;
    using WvProcL2BF::GetBFTable;
    using WvProcL2BF::GetDeltaAzimuth;
    using WvProcL2BF::GetSolarPos;
};

// Prepares for each test a synthetic level-1B observation and the level-2A and level-2P sets built
// upon it, plus empty folders for parameters and browse images. Run() drives the whole step, while
// tests of single sub-steps build their own.
class GeometryStep : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The maker is a separate program; the name of the file it made is expected in its output,
        // and that output is printed if it is not there.
        const std::string out =
            talvtest::RunProgram({MAKE_SYNTHETIC_L1B, "--out", m_folder.Path(), "--start", "2500", "2800", "--size",
                        std::to_string(kWidth), std::to_string(kHeight), "--time", kTime});
        ASSERT_NE(out.find(".he5"), std::string::npos) << out;
        const std::string l1b = std::string("ARDE_VEXA_L1B_GA_") + kTime + ".he5";
        ASSERT_TRUE(m_l1b.OpenDataSet(m_folder.Path().c_str(), l1b.c_str(), SUBTYPE_L1B))
            << m_l1b.GetLastError().GetString();
        const CTime time = m_l1b.GetFileNameTime();
        // The step is handed a level-2A set, but no level-2A values are planted: a mask product is
        // enough to create it.
        const int l2aIds[] = {WvProductId::L2A_MASK};
        ASSERT_TRUE(m_l2a.CreateDataSet(m_folder.Path().c_str(), time, 0, SUBTYPE_L2A, 1, l2aIds, &m_l1b, 1, nullptr))
            << m_l2a.GetLastError().GetString();
        std::vector<int> l2pIds(WvProductId::L2P_MASK + 1);  // every level-2P product
        // Product ids serve as their own index, which relies on level 2P being numbered without
        // gaps from 0 up to its mask.
        for (int i = 0; i <= WvProductId::L2P_MASK; ++i)
            l2pIds[i] = i;
        ASSERT_TRUE(m_l2p.CreateDataSet(m_folder.Path().c_str(), time, 0, SUBTYPE_L2P, static_cast<int>(l2pIds.size()),
                                        l2pIds.data(), &m_l1b, 1, nullptr))
            << m_l2p.GetLastError().GetString();
        fs::create_directories(m_config);
        fs::create_directories(m_output);
    }

    // Runs one step from Create to Stop over a window, by default the full one, and keeps its
    // earth-sun factor for the caller. The result itself is read from the owner's notices, so a
    // failing step does not fail here.
    template <class Step = WvProcL2BF>
    void Run(RecordingOwner& owner, int browse, int x = 0, int y = 0, int width = kWidth, int height = kHeight)
    {
        // The window arrays and the work parameters are locals passed by pointer; they are
        // declared before the step and stay valid until it has stopped and been destroyed.
        int start[2] = {x, y};
        int edge[2] = {width, height};
        const tagWvParmWork work{};
        Step step(&owner, &work);
        step.Create(8, width, height, (m_config + "/L2ParameterBF.ini").c_str(), m_folder.Path().c_str(),
                    m_output.c_str(), m_config.c_str(), &m_l1b, &m_l2a, &m_l2p, start, edge, browse);
        step.Start();
        ASSERT_TRUE(owner.WaitForExit());
        DWORD code = 0;
        step.Stop(code);
        // Taken while the step still exists; the tests compare stored products with this number
        // after the step is gone.
        m_factor = step.GetEarthSunFactor();
    }

    static bool Has(const RecordingOwner& owner, const std::string& message)
    {
        // Notices() is kept in a local so that both iterators below belong to the same list.
        const auto notices = owner.Notices();
        return std::any_of(notices.begin(), notices.end(), [&](const Notice& n) { return n.message == message; });
    }

    // Declared first because the two paths below are built from it. Members are destroyed in
    // reverse order, so the data sets go before the folder their files live in.
    talvtest::TempFolder m_folder;
    std::string m_config = m_folder.File("config");
    std::string m_output = m_folder.File("browse");
    // Sets that open an existing file are constructed with 3, sets that create one with 1; the
    // temporary and truth sets in the tests follow the same pattern.
    WvDataSetL1B m_l1b{3};
    WvDataSetL2 m_l2a{1, ""};
    WvDataSetL2 m_l2p{1, ""};
    float m_factor = 0;
};

TEST_F(GeometryStep, WritesTheGeometryOfTheObservation)
{
    WriteTables(m_folder.Path());
    RecordingOwner owner;
    Run(owner, 1);
    // The last notice carries the outcome: code 1 for success, -1 for failure.
    ASSERT_EQ(owner.Notices().back(), (Notice{0, 1, "[L2 BF]: Success, Products Generated"}));
    EXPECT_TRUE(Has(owner, "[L2 BF]: [Scan Local Time]=2007-10-18 03:00:00"));
    EXPECT_TRUE(Has(owner, "[L2 BF]: Calculating 8th Band"));

    // The data-set library's own geometry of the window.
    std::vector<float> lat(kPixels), lon(kPixels), phv(kPixels), thv(kPixels), sola(kPixels), solz(kPixels);
    ASSERT_TRUE(m_l2p.GetLatLonDegree(lat.data(), lon.data(), nullptr, nullptr));
    ASSERT_TRUE(m_l2p.GetSatellitePos(lat.data(), lon.data(), phv.data(), nullptr, thv.data()));
    ASSERT_TRUE(m_l2p.GetSolarPos(m_l2a.GetScanCenterTime(), lat.data(), lon.data(), sola.data(), solz.data()));
    // Exact equality is meant: the step is expected to store the library's results unchanged, so
    // there is no rounding to allow for.
    EXPECT_EQ(Floats(m_l2p, WvProductId::L2P_LON), lon);
    EXPECT_EQ(Floats(m_l2p, WvProductId::L2P_LAT), lat);
    EXPECT_EQ(Floats(m_l2p, WvProductId::L2P_PHV), phv);
    EXPECT_EQ(Floats(m_l2p, WvProductId::L2P_THV), thv);
    EXPECT_EQ(Floats(m_l2p, WvProductId::L2P_SOLA), sola);
    EXPECT_EQ(Floats(m_l2p, WvProductId::L2P_SOLZ), solz);
    const std::vector<float> cossz = Floats(m_l2p, WvProductId::L2P_COSSZ);
    ASSERT_EQ(cossz.size(), static_cast<size_t>(kPixels));
    // Steps of 97 do not divide the width of 122, so the samples wander through the columns rather
    // than testing one of them again and again.
    for (int i = 0; i < kPixels; i += 97)
        EXPECT_NEAR(cossz[i], std::cos(solz[i] * 3.14159265358979 / 180), 1e-6);

    // The planted truth of the observation maker.
    WvDataSetL2 truth(3, "");
    // The maker leaves its planted values in a file of its own, which makes this check independent
    // of the library calls above.
    ASSERT_TRUE(truth.OpenDataSet(m_folder.File(std::string("TRUTH_L2P_GA_") + kTime + ".he5").c_str(), 8));
    const auto* landTruth =
        static_cast<const unsigned char*>(truth.ReadProduct(WvProductId::L2P_LANDMASK, nullptr, nullptr, nullptr));
    const auto* land = static_cast<const unsigned char*>(
        m_l2p.ReadProductFile(WvProductId::L2P_LANDMASK, nullptr, nullptr, nullptr, 0));
    ASSERT_TRUE(landTruth && land);
    EXPECT_TRUE(std::equal(land, land + kPixels, landTruth));
    const auto* solzTruth =
        static_cast<const float*>(truth.ReadProduct(WvProductId::L2P_SOLZ, nullptr, nullptr, nullptr));
    const auto* thvTruth =
        static_cast<const float*>(truth.ReadProduct(WvProductId::L2P_THV, nullptr, nullptr, nullptr));
    ASSERT_TRUE(solzTruth && thvTruth);
    for (int i = 0; i < kPixels; i += 97) {
        // Here two separate calculations meet, hence 0.05 degrees instead of equality.
        EXPECT_NEAR(solz[i], solzTruth[i], 0.05);
        EXPECT_NEAR(thv[i], thvTruth[i], 0.05);
    }

    // Spencer's factor of 18 October (day 291), times both tables.
    const double gamma = 2 * 3.14159265358979 * 290 / 365.0;
    const double spencer = 1.00011 + 0.034221 * std::cos(gamma) + 0.00128 * std::sin(gamma) +
                           0.000719 * std::cos(2 * gamma) + 0.000077 * std::sin(2 * gamma);
    EXPECT_NEAR(m_factor, spencer, 1e-6);
    const float* bands = WvImager::kBandCentre;
    for (int b = 0; b < 8; ++b) {
        const std::vector<float> bf = Floats(m_l2p, WvProductId::L2P_BF + b);
        ASSERT_EQ(bf.size(), static_cast<size_t>(kPixels)) << b;
        for (int i = 0; i < kPixels; i += 101) {
            // The difference is folded to the shorter way round: azimuths 350 and 10 differ by
            // 340, which becomes 20.
            double dphi = std::fmod(std::fabs(sola[i] - phv[i]), 360.0);
            dphi = dphi > 180 ? 360 - dphi : dphi;
            const double ts = std::clamp<double>(solz[i], 0, 90), tv = std::clamp<double>(thv[i], 0, 90);
            // 0.1 and 1.0 are the optical depth and chlorophyll the step has to use by default,
            // since no test writes a parameter file of its own. The tolerance is relative, one
            // part in ten thousand.
            const double expected = spencer * GeometryStepTerm2(bands[b], 0.1, ts) * GeometryStepTerm3(bands[b], 1.0, ts, tv, dphi);
            EXPECT_NEAR(bf[i], expected, 1e-4 * expected) << b << " " << i;
        }
    }

    // Browse images: three files of the sizes asked, titles with the scan time.
    const std::string name = m_output + "/ARDE_VEXA_BI_20071018030000";
    struct Image {
        std::string path;
        int width, height;
    };
    // The full image is 124 wide, the 122 columns rounded up to a multiple of four. The other two
    // have fixed sizes that do not depend on the window.
    for (const Image& image : {Image{name + ".jpg", 124, kHeight}, Image{name + ".SMALL.jpg", 1000, 1043},
                               Image{name + ".THN.jpg", 152, 150}}) {
        QImageReader reader(QString::fromStdString(image.path));
        const QImage read = reader.read();
        ASSERT_FALSE(read.isNull()) << image.path << " " << reader.errorString().toStdString();
        EXPECT_EQ(read.width(), image.width);
        EXPECT_EQ(read.height(), image.height);
    }
    QImageReader reader(QString::fromStdString(name + ".THN.jpg"));
    const QImage thumbnail = reader.read();
    // The texts under all keys are joined, so the check does not depend on the key the title was
    // stored under.
    QString texts;
    for (const QString& key : thumbnail.textKeys())
        texts += thumbnail.text(key);
    // The title shows 02:45:00, a quarter of an hour before the 03:00:00 in the file name, so the
    // two times must not be expected to agree.
    EXPECT_TRUE(texts.contains("VEXA2007.10.18-02:45:00")) << texts.toStdString();
    EXPECT_TRUE(fs::exists(m_config + "/L2ParameterBrI.ini"));
}

TEST_F(GeometryStep, FillPixelsStayFillAndAzimuthsFold)
{
    WriteTables(m_folder.Path());
    RecordingOwner owner;
    int start[2] = {0, 0};
    int edge[2] = {kWidth, kHeight};
    const tagWvParmWork work{};
    // The step is created but never started: its sub-steps are called one by one on this thread,
    // so that planted products can be slipped in between them.
    ExposedBF step(&owner, &work);
    step.Create(8, kWidth, kHeight, (m_config + "/L2ParameterBF.ini").c_str(), m_folder.Path().c_str(),
                m_output.c_str(), m_config.c_str(), &m_l1b, &m_l2a, &m_l2p, start, edge, 0);

    // A pixel without a position has no zenith and so no cosine.
    std::vector<float> lat(kPixels), lon(kPixels);
    ASSERT_TRUE(m_l2p.GetLatLonDegree(lat.data(), lon.data(), nullptr, nullptr));
    // Only pixel 3 loses its position. Pixel 4 is left untouched throughout and serves as the
    // valid neighbour in the checks below.
    lat[3] = lon[3] = kFill;
    ASSERT_EQ(step.GetSolarPos(lon.data(), lat.data()), 1);
    const std::vector<float> solz = Floats(m_l2p, WvProductId::L2P_SOLZ);
    const std::vector<float> cossz = Floats(m_l2p, WvProductId::L2P_COSSZ);
    EXPECT_EQ(solz[3], kFill);
    EXPECT_EQ(cossz[3], kFill);
    EXPECT_NE(cossz[4], kFill);

    // Planted angles: azimuths across north, exactly opposite, a fill satellite azimuth.
    std::vector<float> sola(kPixels, 100.0f), phv(kPixels, 40.0f), thv(kPixels, 30.0f);
    sola[0] = 350.0f, phv[0] = 10.0f;
    sola[1] = 10.0f, phv[1] = 190.0f;
    // More than a full turn: 725 modulo 360 is 5, which needs no folding.
    sola[2] = 725.0f, phv[2] = 0.0f;
    phv[5] = kFill;
    thv[6] = kFill;
    // GetDeltaAzimuth receives nothing but its output array and reads the azimuths from the
    // product files, so the planted ones must be written first.
    ASSERT_TRUE(m_l2p.WriteProductFile(WvProductId::L2P_SOLA, nullptr, nullptr, sola.data(), ""));
    ASSERT_TRUE(m_l2p.WriteProductFile(WvProductId::L2P_PHV, nullptr, nullptr, phv.data(), ""));
    ASSERT_TRUE(m_l2p.WriteProductFile(WvProductId::L2P_THV, nullptr, nullptr, thv.data(), ""));
    std::vector<float> dphi(kPixels);
    ASSERT_EQ(step.GetDeltaAzimuth(dphi.data()), 1);
    EXPECT_FLOAT_EQ(dphi[0], 20.0f);
    EXPECT_FLOAT_EQ(dphi[1], 180.0f);
    EXPECT_FLOAT_EQ(dphi[2], 5.0f);
    EXPECT_FLOAT_EQ(dphi[4], 60.0f);
    EXPECT_EQ(dphi[5], kFill);

    WvDataParmBF parm((m_config + "/L2ParameterBF.ini").c_str(), 1);
    ASSERT_TRUE(parm.ReadParameters());
    // Uses the zenith products in the files together with the differences just computed; fill in
    // any one of these inputs must carry through to every band.
    ASSERT_EQ(step.GetBFTable(dphi.data(), &parm), 1);
    for (int b = 0; b < 8; ++b) {
        const std::vector<float> bf = Floats(m_l2p, WvProductId::L2P_BF + b);
        EXPECT_EQ(bf[3], kFill);  // zenith fill
        EXPECT_EQ(bf[5], kFill);  // azimuth fill
        EXPECT_EQ(bf[6], kFill);  // satellite zenith fill
        EXPECT_NE(bf[4], kFill);
    }
}

// Each band's factor is the two tables' lookup at the pixel's geometry, to
// the bit, and the same on one processor as on all of them.
TEST_F(GeometryStep, EveryBandIsTheTablesLookupOnOneProcessorOrAll)
{
    WriteTables(m_folder.Path());
    // One complete run that returns the eight band factors. Both runs write to the same files, so
    // the values are copied out before the next run replaces them.
    const auto bands = [&] {
        RecordingOwner owner;
        Run(owner, 0);
        EXPECT_EQ(owner.Notices().back(), (Notice{0, 1, "[L2 BF]: Success, Products Generated"}));
        std::vector<std::vector<float>> bf;
        for (int b = 0; b < 8; ++b)
            bf.push_back(Floats(m_l2p, WvProductId::L2P_BF + b));
        return bf;
    };
    std::vector<std::vector<float>> one;
    {
        // The pinning lasts as long as this object, so the block must end before the run on all
        // processors.
        OneProcessor pinned;
        one = bands();
    }
    const std::vector<std::vector<float>> all = bands();
    for (int b = 0; b < 8; ++b) {
        ASSERT_EQ(one[b].size(), static_cast<size_t>(kPixels)) << b;
        // Bytes are compared, not values: a result that depended on how the rows were shared among
        // threads would differ in its last bits.
        EXPECT_EQ(std::memcmp(one[b].data(), all[b].data(), kPixels * sizeof(float)), 0) << b;
    }

    WvDataTCosTHS term2;
    WvDataBFTable term3;
    // The tables are read back from their files instead of using the formulas, so these are the
    // same rounded floats that the step looked up.
    ASSERT_TRUE(term2.ReadTable(m_folder.Path().c_str()) && term3.ReadTable(m_folder.Path().c_str()));
    WvDataParmBF parm((m_config + "/L2ParameterBF.ini").c_str(), 1);
    ASSERT_TRUE(parm.ReadParameters());
    const float tau = parm.GetDefaultTau(), chl = parm.GetDefaultChl();
    const std::vector<float> solz = Floats(m_l2p, WvProductId::L2P_SOLZ), thv = Floats(m_l2p, WvProductId::L2P_THV),
                             sola = Floats(m_l2p, WvProductId::L2P_SOLA), phv = Floats(m_l2p, WvProductId::L2P_PHV);
    int filled = 0;
    for (int i = 0; i < kPixels; ++i) {
        // Float arithmetic throughout, unlike the double check of the first test, because the
        // comparison below allows no difference at all.
        float dphi = std::fmod(std::fabs(sola[i] - phv[i]), 360.0f);
        dphi = dphi > 180.0f ? 360.0f - dphi : dphi;
        const bool fill = solz[i] == kFill || thv[i] == kFill || sola[i] == kFill || phv[i] == kFill;
        filled += fill;
        for (int b = 0; b < 8; ++b) {
            const float expected =
                fill ? kFill : m_factor * term2.GetTCosTHS(b, tau, solz[i]) * term3.GetBF(b, chl, solz[i], thv[i], dphi);
            ASSERT_EQ(all[b][i], expected) << b << " " << i;
        }
    }
    // Guards against an empty success: had every pixel been fill, the comparison above would have
    // passed without testing a lookup.
    EXPECT_LT(filled, kPixels);
}

// The parameter editor's analysis of one band over the same window and time
// gives what the geometry step stored: the same angles, the same factor
// and the same earth-sun multiplier.
TEST_F(GeometryStep, AnalysisJobReproducesTheStoredFactor)
{
    WriteTables(m_folder.Path());
    RecordingOwner stepOwner;
    Run(stepOwner, 0);
    ASSERT_EQ(stepOwner.Notices().back().code, 1);

    const int ids[] = {WvProductId::L2TEMP_THS, WvProductId::L2TEMP_PHS, WvProductId::L2TEMP_DPH,
                       WvProductId::L2TEMP_BF};
    // Runs the analysis job once into a new temporary file and returns its notices; the output
    // array and the multiplier come back through references. Called twice, with and without
    // tables.
    auto analyse = [&](const std::string& tables, const std::string& file, std::vector<float>& output,
                       float& multiplier) {
        WvDataSetL2 temp(1, "");
        temp.SetFileName(m_folder.File(file).c_str());
        EXPECT_TRUE(temp.CreateDataSet(SUBTYPE_L2TEMP, 4, ids, m_l2p.GetStartX(), m_l2p.GetStartY(), kWidth,
                                       kHeight, nullptr, nullptr, nullptr));
        // Sized before SetData, because the job keeps writing through output.data(); resizing the
        // vector later would leave that pointer dangling.
        output.assign(kPixels, 0.0f);
        RecordingOwner owner;
        WvProcParmBF job(&owner);
        // Band 3 is a zero-based index and is compared with the product L2P_BF + 3 below.
        // Chlorophyll 1.0 and optical depth 0.1 equal the step's defaults, without which the two
        // factors could not agree.
        job.SetData({.width = kWidth, .height = kHeight, .band = 3, .fill = kFill, .tableFolder = tables, .chl = 1.0f,
                     .tau = 0.1f, .time = m_l2a.GetScanCenterTime(), .output = output.data(), .aux = &m_l2p,
                     .temp = &temp, .edge = {kWidth, kHeight}});
        // Read before Start: the multiplier follows from the time given in SetData and does not
        // wait for the job.
        multiplier = job.GetMultiplier();
        job.Start();
        EXPECT_TRUE(owner.WaitForExit());
        DWORD code = 0;
        job.Stop(code);
        // Closed here so that the test can open the same file again by name and read what was
        // really stored.
        EXPECT_TRUE(temp.CloseFile());
        return owner.Notices();
    };

    std::vector<float> output;
    float multiplier = 0;
    const auto notices = analyse(m_folder.Path(), "temp.he5", output, multiplier);
    ASSERT_EQ(notices.back(), (Notice{0, 1, "[L2 Parameter BF]: Products Generated"}));
    EXPECT_FLOAT_EQ(multiplier, m_factor);

    WvDataSetL2 temp(3, "");
    ASSERT_TRUE(temp.OpenDataSet(m_folder.File("temp.he5").c_str(), SUBTYPE_L2TEMP));
    // Copies a product out of an opened set, or gives an empty vector if it cannot be read. Unlike
    // Floats() it reads from the single file of the set and leaves the product loaded.
    auto product = [&](WvDataSet& set, int id) {
        const auto* v = static_cast<const float*>(set.ReadProduct(id, nullptr, nullptr, nullptr));
        return v ? std::vector<float>(v, v + kPixels) : std::vector<float>();
    };
    const std::vector<float> ths = product(temp, WvProductId::L2TEMP_THS);
    const std::vector<float> phs = product(temp, WvProductId::L2TEMP_PHS);
    const std::vector<float> dph = product(temp, WvProductId::L2TEMP_DPH);
    const std::vector<float> bf = product(temp, WvProductId::L2TEMP_BF);
    const std::vector<float> solz = Floats(m_l2p, WvProductId::L2P_SOLZ);
    const std::vector<float> sola = Floats(m_l2p, WvProductId::L2P_SOLA);
    const std::vector<float> phv = Floats(m_l2p, WvProductId::L2P_PHV);
    const std::vector<float> stored = Floats(m_l2p, WvProductId::L2P_BF + 3);
    ASSERT_EQ(bf.size(), static_cast<size_t>(kPixels));
    ASSERT_EQ(stored.size(), static_cast<size_t>(kPixels));
    for (int i = 0; i < kPixels; ++i) {
        EXPECT_FLOAT_EQ(ths[i], solz[i]) << i;
        EXPECT_FLOAT_EQ(phs[i], sola[i]) << i;
        float d = std::fabs(sola[i] - phv[i]);
        EXPECT_FLOAT_EQ(dph[i], d > 180 ? 360 - d : d) << i;
        // The caller's array and the stored product must be identical; the comparison with the
        // step's factor on the next line allows a relative 1e-6.
        EXPECT_EQ(bf[i], output[i]) << i;
        EXPECT_NEAR(output[i], stored[i], 1e-6f * std::fabs(stored[i])) << i;
    }

    // Without tables the job fails after writing the three angles.
    const auto failed = analyse(m_folder.File("no-tables"), "temp2.he5", output, multiplier);
    EXPECT_TRUE(std::any_of(failed.begin(), failed.end(), [](const Notice& n) {
        return n.message == "[L2 Parameter BF]: Failed to Calculate Data, Fail to Get BF Tables";
    }));
    EXPECT_EQ(failed.back().code, -1);
    WvDataSetL2 temp2(3, "");
    ASSERT_TRUE(temp2.OpenDataSet(m_folder.File("temp2.he5").c_str(), SUBTYPE_L2TEMP));
    // Exact, since the second run had the same window and time; the missing tables must not alter
    // the angles written before the failure.
    EXPECT_EQ(product(temp2, WvProductId::L2TEMP_THS), ths);
    EXPECT_EQ(product(temp2, WvProductId::L2TEMP_DPH), dph);
}

TEST_F(GeometryStep, MissingTableFailsTheStepWithoutBands)
{
    WriteTables(m_folder.Path());
    // The first table stays in place: one missing table is enough to fail the step.
    fs::remove(m_folder.File("BidirCorrFactor_Term3"));
    RecordingOwner owner;
    Run(owner, 0);
    EXPECT_TRUE(Has(owner, "[L2 BF]: Failed to Calculate Data, Failed to get BF tables"));
    EXPECT_EQ(owner.Notices().back(), (Notice{0, -1, "[L2 BF]: Failed, None Products Generated"}));
    // The eight band files, numbers 8 to 15, must not exist, not even with partial contents.
    for (int b = 0; b < 8; ++b)
        EXPECT_FALSE(fs::exists(m_l2p.MakeGridFileName(8 + b, "", "he5").GetString())) << b;
    // A product made before the tables are needed keeps its file although the step fails as a
    // whole.
    EXPECT_TRUE(fs::exists(m_l2p.MakeGridFileName(23, "", "he5").GetString()));
    // No browse image asked, none made, its parameters not read.
    EXPECT_FALSE(fs::exists(m_config + "/L2ParameterBrI.ini"));
    EXPECT_TRUE(fs::is_empty(m_output));
}

TEST_F(GeometryStep, APartOfTheFileGetsItsOwnLandMask)
{
    WriteTables(m_folder.Path());
    RecordingOwner owner;
    // A window of 40 by 30 pixels starting at column 20, row 10. Neither offset is zero, so a mask
    // cut from the corner of the file would be taken from the wrong place.
    Run(owner, 0, 20, 10, 40, 30);
    ASSERT_EQ(owner.Notices().back(), (Notice{0, 1, "[L2 BF]: Success, Products Generated"}));
    int start[2] = {20, 10};
    int edge[2] = {40, 30};
    WvDataSetL2 truth(3, "");
    ASSERT_TRUE(truth.OpenDataSet(m_folder.File(std::string("TRUTH_L2P_GA_") + kTime + ".he5").c_str(), 8));
    // The truth covers the full window and is read with the same start and edge, so both arrays
    // hold 1200 bytes in the same order.
    const auto* expected =
        static_cast<const unsigned char*>(truth.ReadProduct(WvProductId::L2P_LANDMASK, start, edge, nullptr));
    const auto* land =
        static_cast<const unsigned char*>(m_l2p.ReadProductFile(WvProductId::L2P_LANDMASK, start, edge, nullptr, 0));
    ASSERT_TRUE(expected && land);
    EXPECT_TRUE(std::equal(land, land + 40 * 30, expected));
}

TEST_F(GeometryStep, ForceStopEndsTheStepSilently)
{
    WriteTables(m_folder.Path());
    RecordingOwner owner;
    // The flag is static and shared by all processes, so it is set before the step starts and
    // cleared right after. Left at 1 it would stop the steps of later tests too; a failing ASSERT
    // inside Run() returns here and cannot skip the reset.
    WvProcess::SetForceStopFlag(1);
    Run(owner, 1);
    WvProcess::SetForceStopFlag(0);
    // The whole list is compared, so any progress or error message between start and end would
    // fail the test.
    EXPECT_EQ(owner.Notices(), (std::vector<Notice>{
                                   {2, 0, "[L2 BF]: Process Started"},
                                   {0, -1, "[L2 BF]: Failed, None Products Generated"},
                               }));
    EXPECT_FALSE(fs::exists(m_l2p.MakeGridFileName(16, "", "he5").GetString()));
}

TEST(GeometryShells, SucceedWithoutComputing)
{
    // One owner serves both steps, so its notices and exits add up: the second wait asks for two
    // exits, not one.
    RecordingOwner owner;
    {
        WvProcL2BD bd(&owner, nullptr);
        // No data sets, window or folders are given. These two steps do not touch them, which is
        // what lets them succeed here.
        bd.Create(8, 1, 1, "", nullptr, nullptr, nullptr, nullptr);
        bd.Start();
        ASSERT_TRUE(owner.WaitForExit());
    }
    {
        WvProcL2AC ac(&owner, nullptr);
        ac.Create(8, 1, 1, "", nullptr, nullptr, nullptr, nullptr);
        ac.Start();
        ASSERT_TRUE(owner.WaitForExits(2));
    }
    const auto notices = owner.Notices();
    // Each step sends two notices, a start and an end, so the outcomes are at positions 1 and 3.
    // at() throws if a notice is missing instead of reading past the end.
    EXPECT_EQ(notices.at(1), (Notice{0, 1, "[L2 BD]: Success, Products Generated"}));
    EXPECT_EQ(notices.at(3), (Notice{0, 1, "[L2 AC]: Success, Products Generated"}));
}

TEST(Browsing, NamesAndWidths)
{
    // A zone nine hours ahead of UTC tells local time from UTC: the name must repeat the local
    // fields, whereas in UTC it would read 20110331181640. tzset makes the changed variable take
    // effect.
    setenv("TZ", "Asia/Seoul", 1);
    tzset();
    EXPECT_EQ(WvProcBrowsing::MakeImageName(CTime(2011, 4, 1, 3, 16, 40)), CString("ARDE_VEXA_BI_20110401031640"));
    // The zone is process-wide, so it is set to UTC before the test goes on and does not stay at
    // Seoul for later tests.
    setenv("TZ", "UTC", 1);
    tzset();
    // Widths are rounded up to a multiple of four: 1000 already is one and stays, 1001 becomes
    // 1004.
    EXPECT_EQ(WvProcBrowsing::FullWidth(1000), 1000);
    EXPECT_EQ(WvProcBrowsing::FullWidth(1001), 1004);
}

}  // namespace
