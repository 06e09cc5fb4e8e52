// Control-point models and the two geometric corrections: exact fits of a
// shift and a quarter turn, a noisy fit against NumPy's least squares, the
// refusal of too few or collinear points, and corrected rasters against a
// NumPy nearest-neighbour resampling of the same inverse transformation.
#include "WvProc/WvDataGCP.h"
#include "WvProc/WvProcCorrectGCP.h"

#include "TalvTest/RecordingOwner.h"
#include "TalvTest/TestSupport.h"

#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"
#include "WvParm/WvDataParmGCP.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One control point: (x1, y1) in the first frame and its partner (x2, y2) in the second. The
// fields are doubles so that test tables can hold computed positions; Points() narrows them to
// float.
struct Point {
    double x1, y1, x2, y2;
};

// Builds the parameter list that a model is fitted to. The caller owns the list while SetData gets
// a bare pointer, so each test keeps the returned owner in scope until its last call on the model.
std::unique_ptr<WvDataParmGCP> Points(const std::vector<Point>& points)
{
    auto list = std::make_unique<WvDataParmGCP>(0);
    for (const Point& p : points)
        list->AddParameter(static_cast<float>(p.x1), static_cast<float>(p.y1), static_cast<float>(p.x2),
                           static_cast<float>(p.y2));
    return list;
}

// Compares six coefficients laid out as two rows of three: u = k0*x + k1*y + k2 and v = k3*x +
// k4*y + k5. The inverse uses the same layout with the frames exchanged.
void ExpectCoefficients(const std::optional<WvDataGCP::Coefficients>& got, const WvDataGCP::Coefficients& want)
{
    // The check must come before the dereference below. ASSERT leaves this helper but not the
    // calling test, which goes on to its next line.
    ASSERT_TRUE(got.has_value());
    for (int k = 0; k < 6; ++k)
        EXPECT_NEAR((*got)[k], want[k], 1e-9) << k;
}

TEST(GcpModel, ShiftAndQuarterTurnAreFittedExactly)
{
    // second = first + (10, -5)
    auto shift = Points({{0, 0, 10, -5}, {100, 0, 110, -5}, {0, 80, 10, 75}, {60, 30, 70, 25}});
    WvDataGCP model;
    model.SetData(shift.get(), 0, 0);
    ASSERT_TRUE(model.CalculateCoefficient());
    // Read as u = 1*x + 0*y + 10 and v = 0*x + 1*y - 5; the inverse in the next check has the same
    // unit part and both shifts with their signs turned.
    ExpectCoefficients(model.GetForward(), {1, 0, 10, 0, 1, -5});
    ExpectCoefficients(model.GetInverse(), {1, 0, -10, 0, 1, 5});
    CArray<double> dx, dy, distance;
    // The caller sizes the three arrays to the number of points before asking for the residuals,
    // one entry per point in list order.
    dx.SetSize(4), dy.SetSize(4), distance.SetSize(4);
    ASSERT_TRUE(model.CalculateError(dx, dy, distance));
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(distance[i], 0.0, 1e-9);

    // A quarter turn: (x, y) -> (100 - y, x); its inverse turns back.
    auto turn = Points({{0, 0, 100, 0}, {10, 0, 100, 10}, {0, 10, 90, 0}, {20, 30, 70, 20}});
    // The same model gets a second list, so this fit also shows that new data replace the
    // coefficients of the shift fitted before.
    model.SetData(turn.get(), 0, 0);
    ASSERT_TRUE(model.CalculateCoefficient());
    // From (x, y) -> (100 - y, x): u has -1 on y and the constant 100, v has 1 on x. Solved
    // backwards, x = v and y = 100 - u, which gives the six inverse numbers.
    ExpectCoefficients(model.GetForward(), {0, -1, 100, 1, 0, 0});
    ExpectCoefficients(model.GetInverse(), {0, 1, 0, -1, 0, 100});
    double u, v;
    // Forward, (5, 7) gives u = 100 - 7 = 93 and v = 5; feeding (93, 5) to the inverse below must
    // return to (5, 7).
    ASSERT_TRUE(model.Calculate(5, 7, u, v));
    EXPECT_NEAR(u, 93, 1e-9);
    EXPECT_NEAR(v, 5, 1e-9);
    ASSERT_TRUE(model.CalculateInv(93, 5, u, v));
    EXPECT_NEAR(u, 5, 1e-9);
    EXPECT_NEAR(v, 7, 1e-9);
}

TEST(GcpModel, TooFewOrCollinearPointsAreRefusedWithAReason)
{
    // One refused set of points with the exact text the model must give for it; name only labels
    // the trace when a case fails.
    struct Case {
        const char* name;
        std::vector<Point> points;
        const char* reason;
    };
    // Either frame can spoil the fit. In "on a line" the first frame follows y = 2x + 1 while the
    // second is spread out; in "second frame on a line" the first is a proper triangle and the
    // partners lie on the diagonal, so the forward fit alone could be solved but the inverse could
    // not.
    const Case cases[] = {
        {"none", {}, "At least three control points are needed"},
        {"two", {{0, 0, 1, 1}, {5, 5, 6, 7}}, "At least three control points are needed"},
        {"on a line", {{0, 1, 3, 3}, {1, 3, 4, 4}, {2, 5, 8, 1}, {3, 7, 2, 2}}, "The control points lie on one line"},
        // Off the line by a hair: the normal matrix is not exactly singular,
        // yet the fit means nothing.
        {"nearly on a line",
         {{0, 1, 3, 3}, {1000, 2001, 4, 4}, {2000, 4001 + 1e-7, 8, 1}, {3000, 6001, 2, 2}},
         "The control points lie on one line"},
        {"one spot", {{4, 4, 1, 1}, {4, 4, 2, 2}, {4, 4, 3, 5}}, "The control points lie on one line"},
        {"second frame on a line", {{0, 0, 0, 0}, {10, 0, 1, 1}, {0, 10, 2, 2}}, "The control points lie on one line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto points = Points(c.points);
        WvDataGCP model;
        // A fresh model for each case, so that no coefficients or error text of the case before
        // can influence the result.
        model.SetData(points.get(), 0, 0);
        EXPECT_FALSE(model.CalculateCoefficient());
        CString text;
        // GetError delivers two things: a nonzero return value, and the readable reason in its
        // argument.
        EXPECT_NE(model.GetError(text), 0);
        EXPECT_EQ(text, c.reason);
        double u, v;
        // After a refused fit the inverse must refuse as well instead of mapping with unset
        // coefficients. u and v are not read, so they need no starting value.
        EXPECT_FALSE(model.CalculateInv(1, 1, u, v));
    }
    // These three points are a usable triangle, the same shift as in the exact fit, so the refusal
    // below can come from the transformation number alone.
    auto good = Points({{0, 0, 10, -5}, {100, 0, 110, -5}, {0, 80, 10, 75}});
    WvDataGCP other;
    other.SetData(good.get(), 0, 1);  // no such transformation
    EXPECT_FALSE(other.CalculateCoefficient());
    int id = -1;
    // The two settings are looked up independently: with an unknown transformation GetOption
    // fails, while GetMethod still succeeds and gives the resampling name.
    EXPECT_FALSE(other.GetOption(id));
    CString name;
    EXPECT_TRUE(other.GetMethod(id, name));
    EXPECT_EQ(name, "Nearest Neighbor");
}

// Eight noisy points: coefficients and residuals equal NumPy's lstsq.
TEST(GcpModel, NoisyFitEqualsNumPyLeastSquares)
{
    std::vector<Point> points;
    for (int i = 0; i < 8; ++i) {
        // Since 5 and 8 share no factor, (i * 5) % 8 visits 0, 5, 2, 7, 4, 1, 6, 3: eight
        // different heights out of step with x, which keeps the points well away from one line.
        const double x = 13.0 * i + 2, y = 7.0 * ((i * 5) % 8) + 1;
        // The noise is a fixed function of i, not random, so each run fits the same points and a
        // failure can be repeated.
        const double noise = 0.3 * std::sin(i * 1.7), noise2 = 0.25 * std::cos(i * 2.3);
        points.push_back({x, y, 0.98 * x - 0.17 * y + 12.5 + noise, 0.15 * x + 1.02 * y - 3.25 + noise2});
    }
    auto list = Points(points);
    WvDataGCP model;
    model.SetData(list.get(), 0, 0);
    CArray<double> dx, dy, distance;
    dx.SetSize(8), dy.SetSize(8), distance.SetSize(8);
    // No CalculateCoefficient call comes first: CalculateError has to produce the fit itself, and
    // the coefficients compared further down are read from the model after this call.
    ASSERT_TRUE(model.CalculateError(dx, dy, distance));

    talvtest::TempFolder folder;
    std::ostringstream text;
    // Nine significant digits are enough to bring a float back unchanged, so NumPy fits the very
    // values the model was given.
    text.precision(9);
    for (int i = 0; i < 8; ++i) {
        const WvParmGCP& p = *list->GetParameter(i);  // the float values the model saw
        text << p.x1 << " " << p.y1 << " " << p.x2 << " " << p.y2 << "\n";
    }
    talvtest::WriteText(folder.File("points.txt"), text.str());
    // The inverse is fitted a second time with the frames exchanged, not derived by inverting the
    // forward matrix; with noisy points the two differ. Residuals are fitted minus measured, which
    // fixes the sign expected of dx and dy. The script gets its output path as the first argument
    // and the points file as the second.
    const std::string script = R"(
import sys
import numpy as np
p = np.loadtxt(sys.argv[2])
def fit(src, dst):
    a = np.column_stack([src[:, 0], src[:, 1], np.ones(len(src))])
    return np.concatenate([np.linalg.lstsq(a, dst[:, k], rcond=None)[0] for k in (0, 1)])
f = fit(p[:, 0:2], p[:, 2:4])
i = fit(p[:, 2:4], p[:, 0:2])
u = f[0] * p[:, 0] + f[1] * p[:, 1] + f[2] - p[:, 2]
w = f[3] * p[:, 0] + f[4] * p[:, 1] + f[5] - p[:, 3]
with open(sys.argv[1], 'w') as out:
    for values in (f, i, u, w, np.hypot(u, w)):
        out.write(' '.join('%.12g' % v for v in values) + '\n')
)";
    std::string out;
    ASSERT_EQ(talvtest::RunPythonText(folder, script, {folder.File("points.txt")}, &out), 0);
    std::istringstream lines(out);
    std::vector<std::vector<double>> rows;
    for (std::string line; std::getline(lines, line);) {
        // Each output line becomes one row, ended by the first failed read, so rows may differ in
        // length: six numbers for the coefficients, eight for the residuals.
        std::istringstream values(line);
        rows.emplace_back();
        for (double v; values >> v;)
            rows.back().push_back(v);
    }
    // Five rows in the order the script writes them: forward, inverse, dx, dy and distance. The
    // fixed indices below depend on that order.
    ASSERT_EQ(rows.size(), 5u);
    for (int k = 0; k < 6; ++k) {
        // Normal equations square the condition: agreement to about 1e-8.
        EXPECT_NEAR((*model.GetForward())[k], rows[0][k], 1e-6) << k;
        EXPECT_NEAR((*model.GetInverse())[k], rows[1][k], 1e-6) << k;
    }
    for (int i = 0; i < 8; ++i) {
        EXPECT_NEAR(dx[i], rows[2][i], 1e-6);
        EXPECT_NEAR(dy[i], rows[3][i], 1e-6);
        EXPECT_NEAR(distance[i], rows[4][i], 1e-6);
        // A much tighter bound than against NumPy, because this compares the model's distance with
        // its own dx and dy and no second fit is involved.
        EXPECT_NEAR(distance[i], std::hypot(dx[i], dy[i]), 1e-12);
    }
}

// Width and height differ, so a job that swapped rows and columns would not pass unnoticed.
constexpr int kWidth = 64, kHeight = 48;

// Writes a small source file before each test and offers Correct() to run the data-set job on it.
// The arrays written stay in the fixture, so a test can resample them independently of the file.
class GcpCorrection : public talvtest::TempFolderTest {
protected:
    // A level-2A file with a float and a byte product.
    void SetUp() override
    {
        m_chl.resize(kWidth * kHeight);
        m_mask.resize(kWidth * kHeight);
        // Both patterns change from one pixel to the next along a row and from one row to the
        // next, so a slip of one pixel shows. The float at p = 100 is 0.1 * 3 + 0.01 * 1 = 0.31;
        // the byte runs 0, 2, 4, 1, 3 and repeats.
        for (int p = 0; p < kWidth * kHeight; ++p) {
            m_chl[p] = 0.1f * static_cast<float>(p % 97) + 0.01f * static_cast<float>(p / 97);
            m_mask[p] = static_cast<unsigned char>((p * 7) % 5);
        }
        WvDataSetL2 set(1, "");
        set.SetFileName(Path("source.he5").c_str());
        const int ids[] = {WvProductId::L2A_CHL, WvProductId::L2A_MASK};
        ASSERT_TRUE(set.CreateDataSet(SUBTYPE_L2A, 2, ids, 2400, 2800, kWidth, kHeight, nullptr, nullptr, nullptr));
        ASSERT_TRUE(set.WriteProduct(WvProductId::L2A_CHL, nullptr, nullptr, m_chl.data()));
        ASSERT_TRUE(set.WriteProduct(WvProductId::L2A_MASK, nullptr, nullptr, m_mask.data()));
        // The job is given the source by path and not this object, so the file has to be complete
        // and closed before a test starts it.
        ASSERT_TRUE(set.CloseFile());
    }

    // Runs the correction of both products from source.he5 to out.he5 and returns its result with
    // the notices it sent. The owner is declared before the job and so outlives it.
    StepRun Correct(WvDataGCP& model, int kind)
    {
        RecordingOwner owner;
        WvProcCorrectGCP job(&owner);
        CArray<int> products;
        products.Add(WvProductId::L2A_CHL);
        products.Add(WvProductId::L2A_MASK);
        job.SetData(kind, &model, Path("source.he5").c_str(), products, Path("out.he5").c_str());
        return RunToExit(job, owner);
    }

    std::vector<float> m_chl;
    std::vector<unsigned char> m_mask;
};

// A small turn and shift: every output pixel is the source pixel at the
// inverse-mapped position cut toward zero (the system's convention, where
// GDAL would take pixel centres), or fill off the source; NumPy fits the
// points itself and resamples.
TEST_F(GcpCorrection, CorrectedProductsEqualNumPyResampling)
{
    std::vector<Point> points;
    // In radians, about 6.9 degrees: enough to push corners off the source. Output pixel (0, 0)
    // maps back to x = -6.3 * cos + 4.6 * sin, about -5.7, so its column is cut to -5 and it must
    // hold fill.
    const double angle = 0.12;
    // Four points near the corners and one inside. They follow the rotation without noise, so the
    // model's own fit and NumPy's agree closely enough to choose the same pixels.
    for (const auto& [x, y] : std::vector<std::pair<double, double>>{{0, 0}, {60, 0}, {0, 45}, {60, 45}, {30, 20}})
        points.push_back({x, y, std::cos(angle) * x - std::sin(angle) * y + 6.3,
                          std::sin(angle) * x + std::cos(angle) * y - 4.6});
    auto list = Points(points);
    WvDataGCP model;
    model.SetData(list.get(), 0, 0);
    const StepRun outcome = Correct(model, 2);
    ASSERT_EQ(outcome.result, 1) << ::testing::PrintToString(outcome.notices);

    WvDataSetL2 out(3, "");
    ASSERT_TRUE(out.OpenDataSet(Path("out.he5").c_str(), SUBTYPE_L2A));
    // The output keeps the grid origin of the source: the correction moves the contents within the
    // window, not the window itself.
    EXPECT_EQ(out.GetStartX(), 2400);
    EXPECT_EQ(out.GetStartY(), 2800);
    // This pointer is still used after the mask has been read, so the test relies on both products
    // staying loaded in the data set together.
    const auto* chl = static_cast<const float*>(out.ReadProduct(WvProductId::L2A_CHL, nullptr, nullptr, nullptr));
    const auto* mask =
        static_cast<const unsigned char*>(out.ReadProduct(WvProductId::L2A_MASK, nullptr, nullptr, nullptr));
    ASSERT_TRUE(chl && mask);
    // Dumps raw values without a header; the script gets the shape from its arguments and the
    // element type from its own table.
    auto save = [&](const std::string& name, const void* data, size_t bytes) {
        std::ofstream(Path(name), std::ios::binary)
            .write(static_cast<const char*>(data), static_cast<std::streamsize>(bytes));
    };
    save("chl_in", m_chl.data(), m_chl.size() * 4);
    save("mask_in", m_mask.data(), m_mask.size());
    save("chl_out", chl, m_chl.size() * 4);
    save("mask_out", mask, m_mask.size());
    std::ostringstream text;
    text.precision(9);
    for (int i = 0; i < list->GetCount(); ++i) {
        const WvParmGCP& p = *list->GetParameter(i);
        text << p.x1 << " " << p.y1 << " " << p.x2 << " " << p.y2 << "\n";
    }
    talvtest::WriteText(Path("points.txt"), text.str());
    // Only the direction from the second frame to the first is fitted, since each output pixel
    // asks where it came from. The position is cut before the bounds test, so -0.5 becomes column
    // 0 and counts as inside. Each report line holds the product name, the number of differing
    // pixels and the number of pixels off the source.
    const std::string script = R"(
import sys
import numpy as np
out, folder = sys.argv[1], sys.argv[2]
w, h, chl_fill, mask_fill = int(sys.argv[3]), int(sys.argv[4]), float(sys.argv[5]), int(sys.argv[6])
p = np.loadtxt(folder + '/points.txt')
a = np.column_stack([p[:, 2], p[:, 3], np.ones(len(p))])
cu = np.linalg.lstsq(a, p[:, 0], rcond=None)[0]
cv = np.linalg.lstsq(a, p[:, 1], rcond=None)[0]
j, i = np.meshgrid(np.arange(w), np.arange(h))
col = np.trunc(cu[0] * j + cu[1] * i + cu[2]).astype(int)
row = np.trunc(cv[0] * j + cv[1] * i + cv[2]).astype(int)
inside = (col >= 0) & (col < w) & (row >= 0) & (row < h)
report = []
for name, dtype, fill in (('chl', '<f4', chl_fill), ('mask', 'u1', mask_fill)):
    src = np.fromfile(folder + '/' + name + '_in', dtype=dtype).reshape(h, w)
    got = np.fromfile(folder + '/' + name + '_out', dtype=dtype).reshape(h, w)
    want = np.full((h, w), fill, dtype=dtype)
    want[inside] = src[row[inside], col[inside]]
    report.append('%s %d %d' % (name, int((got != want).sum()), int((~inside).sum())))
open(out, 'w').write('\n'.join(report) + '\n')
)";
    // The fill values are taken from the output file, so the check follows what the file declares
    // rather than constants repeated here.
    const float chlFill = out.GetImageFillValueF(out.GetImageIndex(WvProductId::L2A_CHL));
    const int maskFill = out.GetImageFillValueC(out.GetImageIndex(WvProductId::L2A_MASK));
    std::string report;
    ASSERT_EQ(talvtest::RunPythonText(m_folder, script,
                                      {Dir().string(), std::to_string(kWidth), std::to_string(kHeight),
                                       std::to_string(chlFill), std::to_string(maskFill)},
                                      &report),
              0);
    std::istringstream lines(report);
    for (std::string name; lines >> name;) {
        int differ = 0, outside = 0;
        lines >> differ >> outside;
        EXPECT_EQ(differ, 0) << name;
        EXPECT_GT(outside, 0) << name << ": the turn moves some pixels off the source";
    }
}

TEST_F(GcpCorrection, UnknownKindOrUnusableModelMakesNoFile)
{
    // One usable and one collinear set: the kind cases get the good model, so their failure cannot
    // come from the points.
    auto good = Points({{0, 0, 10, -5}, {100, 0, 110, -5}, {0, 80, 10, 75}});
    auto line = Points({{0, 0, 0, 0}, {1, 1, 1, 1}, {2, 2, 2, 2}});
    WvDataGCP shift, collinear;
    shift.SetData(good.get(), 0, 0);
    collinear.SetData(line.get(), 0, 0);
    struct Case {
        const char* name;
        WvDataGCP* model;
        int kind;
        const char* reported;
    };
    const Case cases[] = {
        {"kind 3", &shift, 3, "Unknown kind of file: 3"},
        {"kind 0", &shift, 0, "Unknown kind of file: 0"},
        {"collinear points", &collinear, 2, "The control points lie on one line"},
    };
    // The cases share one output path, so a file left by any of them would also fail those that
    // follow.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StepRun outcome = Correct(*c.model, c.kind);
        EXPECT_NE(outcome.result, 1);
        EXPECT_TRUE(outcome.Reported(c.reported));
        EXPECT_FALSE(talvtest::Exists(Path("out.he5")));
    }
    // A job started without SetData has no model to work with; it must still reach its exit and
    // report that, which WaitForExit and the search below confirm.
    RecordingOwner owner;
    WvProcCorrectGCP job(&owner);
    job.Start();
    ASSERT_TRUE(owner.WaitForExit());
    DWORD code = 0;
    job.Stop(code);
    bool reported = false;
    for (const Notice& n : owner.Notices())
        reported = reported || n.message.find("No GCP data") != std::string::npos;
    EXPECT_TRUE(reported);
}

// A shift by (0.5, -0.25): column position -0.5 is outside for the image
// job (tested before cutting) while the data-set job cuts it to 0 and takes
// it; rows map a quarter pixel down, clear of rounding at the cut.
TEST_F(GcpCorrection, ImageJobKeepsPixelsMappedOffTheSource)
{
    // The inverse is x = X - 0.5, y = Y + 0.25. Three points are the fewest the model accepts.
    auto half = Points({{0, 0, 0.5, -0.25}, {10, 0, 10.5, -0.25}, {0, 10, 0.5, 9.75}});
    WvDataGCP model;
    model.SetData(half.get(), 0, 0);

    const int w = 4, h = 3, stride = 5;  // stride wider than the image
    // Source bytes run from 0 to 44, all different and none equal to 0xEE, so a destination byte
    // still holding 0xEE was not written.
    std::vector<unsigned char> source(stride * h * 3), destination(stride * h * 3, 0xEE);
    for (size_t k = 0; k < source.size(); ++k)
        source[k] = static_cast<unsigned char>(k);
    RecordingOwner owner;
    WvProcCorrectGCPImage job(&owner);
    job.SetData(&model, stride, w, h, source.data(), destination.data());
    job.Start();
    ASSERT_TRUE(owner.WaitForExit());
    DWORD code = 0;
    job.Stop(code);
    ASSERT_EQ(owner.Notices().back().code, 1);
    for (int memoryRow = 0; memoryRow < h; ++memoryRow)
        for (int c = 0; c < stride; ++c)
            for (int b = 0; b < 3; ++b) {
                // The stride counts pixels, with three bytes each: row 1, column 2, byte 0 is at
                // (1 * 5 + 2) * 3 = 21.
                const size_t at = (static_cast<size_t>(memoryRow) * stride + c) * 3 + b;
                // Column 0 maps to -0.5 (kept), column c to c - 0.5 (source
                // column c - 1 of the same row); columns past the width are
                // not the image's.
                const unsigned char want =
                    c == 0 || c >= w ? 0xEE : source[(static_cast<size_t>(memoryRow) * stride + c - 1) * 3 + b];
                EXPECT_EQ(destination[at], want) << memoryRow << " " << c << " " << b;
            }

    // The data-set job takes column 0 for the same position.
    std::vector<float> in = {1, 2, 3, 4}, out(4);
    RecordingOwner owner2;
    WvProcCorrectGCP dataSetJob(&owner2);
    CArray<int> none;
    dataSetJob.SetData(2, &model, "", none, "");
    // Calculate is called directly and not through Start, so the test fits the model itself
    // beforehand.
    ASSERT_TRUE(model.CalculateCoefficient());
    ASSERT_TRUE(dataSetJob.Calculate(4, 1, in.data(), out.data(), -999.0f, 1.0f, 0.0f));
    EXPECT_EQ(out, (std::vector<float>{1, 1, 2, 3}));
}

}  // namespace
