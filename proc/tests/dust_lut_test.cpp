// The dust tables as the table maker writes them: read back bit for bit
// (and by NumPy in the documented layout), interpolated exactly at nodes
// and like SciPy's grid interpolation between them; wrong files refused
// with the file named before anything is allocated for them.
#include "WvProc/WvDustArrayFile.h"
#include "WvProc/WvDustCorners.h"
#include "WvProc/WvDustLog.h"
#include "WvProc/WvDustLut.h"
#include "WvProc/WvProcL2.h"

#include "DustTables.h"

#include "TalvTest/RecordingOwner.h"
#include "TalvTest/TestSupport.h"

#include "WvUtil/WvLastError.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A step that only carries the dust lines to its owner.
class LogStep : public WvProcL2 {
public:
    // The process name is what the expected notices begin with, as in "[L2 DUST]: Read LUT file."
    // The owner is held for the life of the step, so tests declare it before the step.
    explicit LogStep(WvWorkStatOwner* owner) : WvProcL2(owner, nullptr)
    {
        m_strProcessName = "[L2 DUST]";
        // ReadLut gets neither a step nor an owner, so this attachment is the route by which its
        // lines reach the owner. Without it the notice checks below would find nothing.
        WvDustLogAttach(this);
    }
    ~LogStep() override
    {
        // Undoes the attach of the constructor first, so that no dust line can be sent to a step
        // that is already being taken down.
        WvDustLogDetach(this);
        DestroyForDeletion();
    }

protected:
    int GenerateL2() override { return 1; }
};

class DustTables : public talvtest::TempFolderTest {
protected:
    // Each test gets its own freshly written tables, so one test may damage them without touching
    // another. A failed write is fatal here and the test body is not run.
    void SetUp() override { ASSERT_TRUE(dust_tables::WriteDustTables(Path("dust"))); }

    WvDustParam Param() const
    {
        WvDustParam p;
        p.m_strMergedLut = Path("dust/LUT_merge.data").c_str();
        p.m_strRayleighLut = Path("dust/LUT_ray.data").c_str();
        p.m_strTransmittance = Path("dust/trans_ori.data").c_str();
        return p;
    }
    // Keeps the order of arrival, so comparing the whole list also checks the number and the
    // sequence of the notices.
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (const Notice& n : m_owner.Notices())
            texts.push_back(n.message);
        return texts;
    }

    RecordingOwner m_owner;
};

// The counts are compared first, so that memcmp does not run past the shorter buffer. Comparing
// bytes tells -0 from 0 and lets a NaN equal itself, which == on floats would not.
bool SameBits(const WvArrayIDL<float>& a, const std::vector<float>& b)
{
    return a.GetCount() == static_cast<int>(b.size()) &&
           std::memcmp(a.GetBuffer(), b.data(), b.size() * sizeof(float)) == 0;
}

}  // namespace

TEST_F(DustTables, ReadBackBitForBitInTheDocumentedLayout)
{
    WvDustLut lut;
    {
        // The step is needed only during the read. Its notices stay in the fixture's owner after
        // this block has ended.
        LogStep step(&m_owner);
        ASSERT_TRUE(lut.ReadLut(Param())) << WvUtil_GetLastError().GetString();
    }
    EXPECT_EQ(Messages(), (std::vector<std::string>{"[L2 DUST]: Read LUT file. [file=" + Path("dust/LUT_merge.data") + "]",
                                                    "[L2 DUST]: Read LUT file. [file=" + Path("dust/LUT_ray.data") + "]",
                                                    "[L2 DUST]: Read LUT file. [file=" + Path("dust/trans_ori.data") + "]"}));
    // The sizes are the products of the dimensions times 4 bytes: 8*19*8*9*8*32 = 2801664 floats
    // give 11206656 bytes, 8*19*8*8 = 9728 give 38912, and 8*8*3*2 = 384 give 1536.
    EXPECT_EQ(fs::file_size(Path("dust/LUT_merge.data")), 11206656u);
    EXPECT_EQ(fs::file_size(Path("dust/LUT_ray.data")), 38912u);
    EXPECT_EQ(fs::file_size(Path("dust/trans_ori.data")), 1536u);
    EXPECT_TRUE(SameBits(lut.Merged(), dust_tables::MergedTable()));
    EXPECT_TRUE(SameBits(lut.Rayleigh(), dust_tables::RayleighTable()));
    EXPECT_TRUE(SameBits(lut.TransmittanceTable(), dust_tables::TransmittanceTable()));
    EXPECT_EQ(lut.Merged().GetDimCount(), 6);
    EXPECT_EQ(lut.Merged().GetDim(5), 32);

    // NumPy reads the files as little-endian float32 in Fortran order and
    // finds the model's values at the indices the layout names.
    std::ostringstream expected;
    expected.precision(9);
    // The model functions take the band first and angles in degrees, while the files are indexed
    // by node with the band after the angles. Band 6 at 30, 120, 50, 1.5 and 20 is therefore m[3,
    // 12, 5, 5, 6, 20] in the script, and band 2 at 70, 0, 10 is r[7, 0, 1, 2].
    expected << dust_tables::MergedReflectance(6, 30, 120, 50, 1.5, 20) << " "
             << dust_tables::RayleighReflectance(2, 70, 0, 10) << " " << dust_tables::Transmittance(7, 40, 2);
    const char* script = R"(
import sys, numpy as np
out, d = sys.argv[1], sys.argv[2]
m = np.fromfile(d + "/LUT_merge.data", dtype="<f4").reshape((8, 19, 8, 9, 8, 32), order="F")
r = np.fromfile(d + "/LUT_ray.data", dtype="<f4").reshape((8, 19, 8, 8), order="F")
t = np.fromfile(d + "/trans_ori.data", dtype="<f4").reshape((8, 8, 3, 2), order="F")
open(out, "w").write("%r %r %r" % (float(m[3, 12, 5, 5, 6, 20]), float(r[7, 0, 1, 2]), float(t[4, 7, 2, 1])))
)";
    std::string text;
    ASSERT_EQ(talvtest::RunPythonText(m_folder, script, {Path("dust")}, &text), 0) << text;
    std::istringstream got(text), want(expected.str());
    for (int i = 0; i < 3; ++i) {
        double g = 0, w = 0;
        got >> g;
        want >> w;
        // The tolerance is relative because one side went through float32 in the file, while the
        // other is the model's value printed with nine digits.
        EXPECT_NEAR(g, w, 1e-6 * std::abs(w)) << i;
    }
}

TEST_F(DustTables, ExactAtNodesAndLikeSciPyBetween)
{
    WvDustLut lut;
    ASSERT_TRUE(lut.ReadLut(Param()));
    WvArrayIDL<float> slice, rayleigh;
    // Fixes the last three axes and leaves the three angles. Index 4 stands for the model's
    // argument 1.0, 5 is the band, and 13 is passed on as it is.
    ASSERT_TRUE(lut.SliceMerged(4, 5, 13, &slice));
    ASSERT_TRUE(lut.SliceRayleigh(5, &rayleigh));
    for (int s = 0; s < 8; ++s)
        for (int r = 0; r < 19; ++r)
            for (int z = 0; z < 8; ++z) {
                // Exact equality is meant: at a node the neighbours must have no share in the
                // result. For s=3, r=12, z=5 the angles are 30, 120 and 50. The cast brings the
                // model's value to the precision the file stores.
                ASSERT_EQ(WvDustLut::AtGeometry(slice, 10.0f * s, 10.0f * r, 10.0f * z),
                          static_cast<float>(dust_tables::MergedReflectance(5, 10 * s, 10 * r, 10 * z, 1.0, 13)));
                ASSERT_EQ(WvDustLut::AtGeometry(rayleigh, 10.0f * s, 10.0f * r, 10.0f * z),
                          lut.Rayleigh().Get4D(s, r, z, 5));
            }
    // Beyond the last node: the edge value.
    EXPECT_EQ(WvDustLut::AtGeometry(slice, 85, 190, 75), slice.Get3D(7, 18, 7));
    // Both indices are one past the end: the fourth axis has 9 entries, 0 to 8, and the Rayleigh
    // table has 8 bands, 0 to 7.
    EXPECT_FALSE(lut.SliceMerged(9, 0, 0, &slice));
    EXPECT_FALSE(lut.SliceRayleigh(8, &rayleigh));

    // Between nodes: SciPy's RegularGridInterpolator on the same slice, read
    // by SciPy from the table file itself.
    std::mt19937 rng(3);
    // The ranges end at the last nodes, 70 and 180, because RegularGridInterpolator raises an
    // error by default for points outside its grid.
    std::uniform_real_distribution<float> zen(0.0f, 70.0f), az(0.0f, 180.0f);
    std::ostringstream points;
    // Nine significant digits are enough to restore a float32 exactly, so SciPy works on the same
    // points as AtGeometry.
    points.precision(9);
    std::vector<float> ours;
    for (int n = 0; n < 500; ++n) {
        const float v = zen(rng), p = az(rng), s = zen(rng);
        points << v << " " << p << " " << s << "\n";
        ours.push_back(WvDustLut::AtGeometry(slice, v, p, s));
    }
    talvtest::WriteText(Path("points"), points.str());
    const char* script = R"(
import sys, numpy as np
from scipy.interpolate import RegularGridInterpolator
out, table, pts = sys.argv[1], sys.argv[2], sys.argv[3]
m = np.fromfile(table, dtype="<f4").reshape((8, 19, 8, 9, 8, 32), order="F")
s = m[:, :, :, 4, 5, 13].astype(np.float64)
f = RegularGridInterpolator((np.arange(8) * 10.0, np.arange(19) * 10.0, np.arange(8) * 10.0), s, method="linear")
open(out, "w").write("\n".join(repr(float(v)) for v in f(np.loadtxt(pts, ndmin=2))))
)";
    std::string text;
    ASSERT_EQ(talvtest::RunPythonText(m_folder, script, {Path("dust/LUT_merge.data"), Path("points")}, &text), 0)
        << text;
    std::istringstream ref(text);
    for (size_t i = 0; i < ours.size(); ++i) {
        double want = 0;
        // Stops if the script returned fewer values than points, instead of comparing the rest
        // with 0.
        ASSERT_TRUE(ref >> want);
        // The bound is absolute up to a magnitude of 1 and relative above it: 2e-6 for a value of
        // 0.2, 6e-6 for a value of 3. SciPy computes in double, the table code returns floats.
        EXPECT_NEAR(ours[i], want, 2e-6 * std::max(1.0, std::abs(want))) << i;
    }
}

TEST_F(DustTables, TransmittanceAndCoupling)
{
    WvDustLut lut;
    ASSERT_TRUE(lut.ReadLut(Param()));
    for (int b = 0; b < 8; ++b) {
        // The coupling coefficient is the model's spherical albedo.
        EXPECT_NEAR(lut.Coupling(b), dust_tables::SphericalAlbedo(b), 1e-5) << b;
        EXPECT_FLOAT_EQ(lut.Transmittance(b, 30.0f), static_cast<float>(dust_tables::Transmittance(b, 30, 0)));
        // 35 degrees lies halfway between the nodes at 30 and 40, so linear interpolation must
        // give their plain mean.
        const double mid = (dust_tables::Transmittance(b, 30, 0) + dust_tables::Transmittance(b, 40, 0)) / 2;
        EXPECT_NEAR(lut.Transmittance(b, 35.0f), mid, 1e-6);
        // Past the last node at 70 degrees the transmittance is held, not extrapolated.
        EXPECT_EQ(lut.Transmittance(b, 85.0f), lut.Transmittance(b, 70.0f));
    }
    // Molecules scatter more in the blue; more aerosol, more light.
    EXPECT_GT(lut.Rayleigh().Get4D(2, 5, 3, 0), lut.Rayleigh().Get4D(2, 5, 3, 7));
    EXPECT_GT(lut.Merged().Get6D(2, 5, 3, 4, 7, 0), lut.Merged().Get6D(2, 5, 3, 1, 7, 0));
    // At index 0 of the aerosol axis the merged table must repeat the Rayleigh table exactly, here
    // for band 4, although only the merged table has the last axis, taken at 12.
    EXPECT_EQ(lut.Merged().Get6D(2, 5, 3, 0, 4, 12), lut.Rayleigh().Get4D(2, 5, 3, 4));
}

// Four lanes at once give each lane the bits of one at a time: corners
// and their values on a table slice, and transmittances, at angles on and
// between nodes, beyond either end, -0, infinite and NaN, in every lane.
TEST_F(DustTables, FourLanesAreOneAtATimeBitForBit)
{
    WvDustLut lut;
    ASSERT_TRUE(lut.ReadLut(Param()));
    // The slice is a bare pointer without a size, so a null one must stop the test before the
    // corners read through it.
    const float* slice = lut.MergedSlice(6, 3, 20);
    ASSERT_NE(slice, nullptr);
    const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
    std::vector<float> angles = {0.0f, -0.0f, 10.0f, 35.5f, 69.99f, 70.0f, 75.0f, 80.0f, 179.9f, 180.0f,
                                 185.0f, 190.0f, -0.5f, -9.99f, -10.0f, -25.0f, inf, -inf, nan, 1e-30f};
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> any(-20.0f, 200.0f);
    for (int i = 0; i < 400; ++i)
        angles.push_back(any(rng));
    // Bytes are compared because the list holds -0 and NaN: == would accept 0 for -0 and reject
    // equal NaNs.
    const auto same = [](float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    const size_t n = angles.size();
    // With 20 listed and 400 random angles n is 420, so the loop takes 1260 places in 315 groups
    // of four with none left over. The indices wrap around the list by the remainder.
    for (size_t i = 0; i + 4 <= 3 * n; i += 4) {
        // Three angles of a lane from three places of the list, so that every
        // angle meets others in each role.
        WvFloats4 tv, phi, ts;
        for (int l = 0; l < 4; ++l) {
            tv[l] = angles[(i + l) % n];
            phi[l] = angles[(7 * (i + l) + 3) % n];
            ts[l] = angles[(13 * (i + l) + 5) % n];
        }
        WvDustCorners4 four;
        // The corners depend on the angles alone, so they are set once and then applied to a
        // slice. Set has to come before At.
        four.Set(tv, phi, ts);
        const WvFloats4 at = four.At(slice);
        // The first and the last of the eight bands.
        for (int b : {0, 7}) {
            const WvFloats4 t = lut.Transmittance(b, ts);
            for (int l = 0; l < 4; ++l)
                ASSERT_TRUE(same(t[l], lut.Transmittance(b, ts[l]))) << ts[l];
        }
        for (int l = 0; l < 4; ++l) {
            WvDustCorners one;
            one.Set(tv[l], phi[l], ts[l]);
            ASSERT_TRUE(same(at[l], one.At(slice))) << tv[l] << " " << phi[l] << " " << ts[l];
        }
    }
}

// Short, long and corrupt files: refused, the file named in the message
// and the last error, the tables after it not read.
TEST_F(DustTables, WrongFilesAreRefused)
{
    const std::string merged = Path("dust/LUT_merge.data");
    const std::string trans = Path("dust/trans_ori.data");
    const std::string size = "Error - The size of file is differ from the size of array. [file=";
    // The message is given without the step's prefix, so that it serves for both the notice and
    // the last error. The two size cases are off by 4 bytes and by 1 byte. The pipe has no writer,
    // so an ordinary blocking open for reading would hang on it; the reader has to refuse it by
    // its type.
    const struct {
        const char* what;
        std::string file;
        std::function<void()> spoil;
        std::string message;
    } cases[] = {
        {"one float short", merged, [&] { fs::resize_file(merged, 11206652); }, size + merged + "]"},
        {"one byte long", trans, [&] { fs::resize_file(trans, 1537); }, size + trans + "]"},
        {"missing", merged, [&] { fs::remove(merged); }, "Error - File open error. [file=" + merged + "]"},
        {"a folder", trans, [&] { fs::remove(trans); fs::create_directory(trans); },
         "Error - File open error. [file=" + trans + "] " + trans + " is a folder"},
        {"a pipe", trans, [&] { fs::remove(trans); mkfifo(trans.c_str(), 0600); },
         "Error - File open error. [file=" + trans + "] " + trans + " is not a regular file"},
        {"NaN inside", merged,
         [&] {
             // The whole table is written again with a single element changed. The file size stays
             // right, and only the check of the values can refuse it.
             std::vector<float> t = dust_tables::MergedTable();
             t[1000] = NAN;
             dust_tables::WriteFloats(merged, t);
         },
         "Error - The file holds an invalid value at element 1000. [file=" + merged + "]"},
        {"negative reflectance", merged,
         [&] {
             std::vector<float> t = dust_tables::MergedTable();
             // The last of the 2801664 elements, number 2801663 counted from 0, shows that the
             // check runs to the end of the table.
             t.back() = -0.5f;
             dust_tables::WriteFloats(merged, t);
         },
         "Error - The file holds an invalid value at element 2801663. [file=" + merged + "]"},
        {"transmittance of 0", trans,
         [&] {
             std::vector<float> t = dust_tables::TransmittanceTable();
             // The zenith runs fastest over its 8 nodes, so band 3 starts at element 24 and 50
             // degrees is 5 further on: element 29, as the message says.
             t[8 * 3 + 5] = 0.0f;  // band 3, zenith 50
             dust_tables::WriteFloats(trans, t);
         },
         "Error - The file holds an invalid value at element 29. [file=" + trans + "]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before may have left a folder or a pipe under a table's name, which writing the
        // tables anew could not simply replace.
        fs::remove_all(Path("dust"));
        ASSERT_TRUE(dust_tables::WriteDustTables(Path("dust")));
        c.spoil();
        WvDustLut lut;
        {
            // A new owner for each case, so that the last notice belongs to this case. It is
            // declared before the step and so outlives it.
            RecordingOwner owner;
            LogStep step(&owner);
            EXPECT_FALSE(lut.ReadLut(Param()));
            const std::vector<Notice> notices = owner.Notices();
            ASSERT_FALSE(notices.empty());
            EXPECT_EQ(notices.back().message, "[L2 DUST]: " + c.message);
            // Nothing after the refused file was even opened.
            const std::string last = "Read LUT file. [file=" + c.file + "]";
            // The read line is sent before the file is opened, so it stands just before the error.
            // For the transmittance file the list is three read lines and then the error, for the
            // merged file one and the error.
            EXPECT_NE(notices[notices.size() - 2].message.find(last), std::string::npos);
        }
        EXPECT_EQ(std::string(WvUtil_GetLastError().GetString()), c.message);
        // Only for the merged file can the table be expected empty: when the transmittance file is
        // refused, the merged one has already been read.
        if (c.file == merged) {
            EXPECT_EQ(lut.Merged().GetCount(), 0);
        }
    }
}

// The table maker program's files are what the readers accept.
TEST(DustTableMaker, WritesTablesTheReaderAccepts)
{
    talvtest::TempFolder folder;
    // Starts at a value that is not success, so a code that was never set cannot pass for 0.
    int code = -1;
    // The temporary folder is new, so the program has to create both levels of aux/dust itself.
    const std::string out = talvtest::RunProgram({MAKE_DUST_TABLES, "--out", folder / "aux/dust"}, &code);
    ASSERT_EQ(code, 0) << out;
    WvDustParam p;
    p.m_strMergedLut = (folder / "aux/dust/LUT_merge.data").c_str();
    p.m_strRayleighLut = (folder / "aux/dust/LUT_ray.data").c_str();
    p.m_strTransmittance = (folder / "aux/dust/trans_ori.data").c_str();
    WvDustLut lut;
    EXPECT_TRUE(lut.ReadLut(p)) << WvUtil_GetLastError().GetString();
    // Without the output folder the program must end with exit code 2.
    talvtest::RunProgram({MAKE_DUST_TABLES}, &code);
    EXPECT_EQ(code, 2);
}

TEST(DustArrayFile, RoundTripAndTextDump)
{
    talvtest::TempFolder folder;
    WvArrayIDL<float> a;
    ASSERT_TRUE(a.Create3D(5, 3, 2));
    std::mt19937 rng(11);
    for (int i = 0; i < a.GetCount(); ++i)
        a.SetAt(std::bit_cast<float>(static_cast<uint32_t>(rng())), i);  // any bits, NaNs included
    ASSERT_TRUE(ArrayWriteBin(&a, (folder / "a.bin").c_str()));
    WvArrayIDL<float> b(5, 3, 2);
    ASSERT_TRUE(ArrayReadBin(&b, (folder / "a.bin").c_str()));
    EXPECT_EQ(std::memcmp(a.GetBuffer(), b.GetBuffer(), a.GetByteSize()), 0);
    // An array of another size reads nothing.
    WvArrayIDL<float> c(5, 3, 3);
    // The file holds 30 floats and this array 45. The element still being 0 afterwards shows that
    // the size is checked before anything is read into the array.
    EXPECT_FALSE(ArrayReadBin(&c, (folder / "a.bin").c_str()));
    EXPECT_EQ(c.GetAt(0), 0.0f);
    WvArrayIDL<float> empty;
    EXPECT_FALSE(ArrayReadBin(&empty, (folder / "a.bin").c_str()));
    EXPECT_FALSE(ArrayWriteBin(&empty, (folder / "e.bin").c_str()));
    // The empty array is refused before the file is created, so no empty file is left behind.
    EXPECT_FALSE(talvtest::Exists(folder / "e.bin"));
    EXPECT_FALSE(ArrayWriteBin(&a, (folder / "no/such/folder.bin").c_str()));
    // This message has no brackets around the file, unlike that of the table reader.
    EXPECT_EQ(std::string(WvUtil_GetLastError().GetString()),
              "Error - File open error. file=" + (folder / "no/such/folder.bin"));

    WvArrayIDL<float> square;
    ASSERT_TRUE(square.Create2D(2, 2));
    for (int i = 0; i < 4; ++i)
        square.SetAt(static_cast<float>(i + 1), i);
    ASSERT_TRUE(ArrayWriteASC(&square, (folder / "a.txt").c_str()));
    // A comma follows every value, the last of a row included, while line breaks stand only
    // between rows and not at the end.
    EXPECT_EQ(talvtest::ReadText(folder / "a.txt"), "1.000000,2.000000,\n3.000000,4.000000,");
    WvArrayIDL<float> long1(250);
    ASSERT_TRUE(ArrayWriteASC(&long1, (folder / "b.txt").c_str()));
    const std::string text = talvtest::ReadText(folder / "b.txt");
    // A one-dimensional array is broken after every 100 values: 250 values give lines of 100, 100
    // and 50, hence two breaks.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
    // A zero is written with 9 characters including its comma, so the first break is at offset
    // 900.
    EXPECT_EQ(text.find('\n'), 100 * std::string("0.000000,").size());
}
