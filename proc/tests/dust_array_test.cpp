// The dust retrieval's array class: access that never fails, the index sort
// as a true permutation, and the two interpolations, the routines checked
// against NumPy and SciPy on random data (ties and edges included).
#include "WvProc/WvArrayIDL.h"

#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Checks the array class for its storage order, its answers to bad indices and sizes, its index
// sort and its linear interpolation in one and three dimensions. Floats and Make1D convert between
// vectors and arrays so that whole contents can be compared at once. The first three tests use
// small cases worked out by hand. The last one writes random inputs to text files with Join, lets
// a Python script compute the same results, and reads them back with Parse.
std::vector<float> Floats(const WvArrayIDL<float>& a)
{
    return std::vector<float>(a.GetBuffer(), a.GetBuffer() + a.GetCount());
}

// Callers pass temporary vectors, so the array must hold its own values once CreateND returns.
// EXPECT is used because an ASSERT cannot stand in a function that returns a value.
WvArrayIDL<float> Make1D(const std::vector<float>& values)
{
    WvArrayIDL<float> a;
    const int n = static_cast<int>(values.size());
    EXPECT_TRUE(a.CreateND(1, &n, values.data()));
    return a;
}

// Nine significant digits bring a float back unchanged; with the stream's default of six, the
// script would work on slightly different inputs.
std::string Join(const std::vector<float>& values)
{
    std::ostringstream out;
    out.precision(9);
    for (size_t i = 0; i < values.size(); ++i)
        out << (i ? " " : "") << values[i];
    return out.str();
}

// Stops at the first word that is not a number, so a broken line gives too few values; the
// comparisons of size or content then fail.
std::vector<float> Parse(const std::string& text)
{
    std::istringstream in(text);
    std::vector<float> values;
    for (float v; in >> v;)
        values.push_back(v);
    return values;
}

}  // namespace

TEST(DustArray, AccessOutsideReadsZeroAndStoresNothing)
{
    // Three columns by two rows with the first index running fastest: (x, y) is flat element x + 3
    // * y.
    WvArrayIDL<float> a;
    ASSERT_TRUE(a.Create2D(3, 2));
    EXPECT_EQ(a.GetCount(), 6);
    EXPECT_EQ(a.GetDimCount(), 2);
    EXPECT_EQ(a.GetByteSize(), 24);
    EXPECT_EQ(a.GetSize2D(), CPoint(3, 2));
    EXPECT_EQ(Floats(a), std::vector<float>(6, 0.0f));
    a.Set2D(7.0f, 2, 1);
    EXPECT_EQ(a.GetAt(5), 7.0f);  // (2, 1) is flat element 5
    // Each index needs its own check: (3, 0) would be flat element 3, which exists and belongs to
    // (0, 1).
    const struct {
        int x, y;
    } outside[] = {{-1, 0}, {3, 0}, {0, 2}, {0, -1}};
    for (const auto& p : outside) {
        a.Set2D(9.0f, p.x, p.y);
        EXPECT_EQ(a.Get2D(p.x, p.y), 0.0f) << p.x << "," << p.y;
    }
    // Compares the whole array, so a stray store into any other element would be seen.
    EXPECT_EQ(Floats(a), (std::vector<float>{0, 0, 0, 0, 0, 7}));
    // The rank must match; a flat index outside reads 0; a pointer outside
    // swallows the store.
    EXPECT_EQ(a.Get3D(2, 1, 0), 0.0f);
    // The position would be valid in a 3-D array; only the rank is wrong. Element 0 still being 0
    // further down shows that nothing was stored.
    a.Set3D(5.0f, 0, 0, 0);
    EXPECT_EQ(a.GetAt(6), 0.0f);
    EXPECT_EQ(a.GetAt(-1), 0.0f);
    *a.GetPointer(6) = 3.0f;
    // Reads 0 although 3 was just stored through another outside pointer: such a store must not
    // reach the next caller.
    EXPECT_EQ(*a.GetPointer(-4), 0.0f);
    EXPECT_EQ(Floats(a), (std::vector<float>{0, 0, 0, 0, 0, 7}));
    EXPECT_EQ(a.GetDim(2), 0);

    WvArrayIDL<float> six;
    ASSERT_TRUE(six.Create6D(2, 3, 2, 2, 2, 3));
    // Spells out the storage order, first index fastest: from the inside 4, 9, 19, 59 and finally
    // 1 + 2 * 59 = 119, out of 144 elements.
    six.GetBuffer()[1 + 2 * (2 + 3 * (1 + 2 * (1 + 2 * (0 + 2 * 2))))] = 4.0f;
    EXPECT_EQ(six.Get6D(1, 2, 1, 1, 0, 2), 4.0f);
    EXPECT_EQ(six.Get6D(1, 2, 1, 1, 0, 3), 0.0f);

    // Re-creating discards the old content; a refused size leaves an empty array.
    ASSERT_TRUE(a.Create1D(4));
    EXPECT_EQ(Floats(a), std::vector<float>(4, 0.0f));
    EXPECT_FALSE(a.Create2D(0, 5));
    EXPECT_FALSE(a.IsValid());
    // 65536 * 65536 * 2 is 2^33, which cut to 32 bits would be 0, so the size has to be checked
    // without letting the product wrap.
    EXPECT_FALSE(a.Create3D(65536, 65536, 2));  // more elements than an int counts
    EXPECT_EQ(a.GetCount(), 0);
}

TEST(DustArray, SortGivesEveryIndexOnceAndKeepsTiesInOrder)
{
    // The order holds source indices, stored as floats: for {5, 3, 5} the smallest value is at
    // index 1, then the two fives follow as 0 and 2.
    const struct {
        std::vector<float> source;
        std::vector<float> order;
    } cases[] = {
        {{5, 3, 5}, {1, 0, 2}},
        {{0.2f, 0.1f, 0.3f}, {1, 0, 2}},
        {{2, 2, 2, 2}, {0, 1, 2, 3}},
        {{1, NAN, 0, NAN}, {2, 0, 1, 3}},  // NaNs last, in their order
        {{-1}, {0}},
    };
    for (const auto& c : cases) {
        WvArrayIDL<float> source = Make1D(c.source), order;
        ASSERT_TRUE(order.IDLSort(&source, 0));
        EXPECT_EQ(Floats(order), c.order) << Join(c.source);
    }
    WvArrayIDL<float> empty, order;
    EXPECT_FALSE(order.IDLSort(&empty, 0));
    // Sorting an array into itself.
    WvArrayIDL<float> self = Make1D({3, 1, 2});
    // Source and result are the same object, so the keys must not be overwritten while the sort
    // still needs them. 1, 2 and 3 stood at indices 1, 2 and 0.
    ASSERT_TRUE(self.IDLSort(&self, 0));
    EXPECT_EQ(Floats(self), (std::vector<float>{1, 2, 0}));
}

TEST(DustArray, InterpolationEdges)
{
    const WvArrayIDL<float> line = Make1D({10, 20, 30});
    const struct {
        // 1.99 gives 20 + 0.99 * 10 = 29.9. From the last node on, the last value is returned.
        // Left of the first node, -0.5 gives 5, as the first segment continued would (10 - 0.5 *
        // 10), while -5 gives the first value, 10.
        float x, expected;
    } ones[] = {{0.5f, 15.0f}, {1.99f, 29.9f}, {2.0f, 30.0f}, {7.3f, 30.0f}, {0.0f, 10.0f}, {-0.5f, 5.0f}, {-5.0f, 10.0f}};
    for (const auto& c : ones)
        EXPECT_NEAR(line.IDLInterpolate_1(c.x), c.expected, 1e-4) << c.x;

    WvArrayIDL<float> cube(2, 2, 2);
    for (int i = 0; i < 8; ++i)
        cube.SetAt(static_cast<float>(i * i), i);
    // The centre weighs all eight corners equally: the squares of 0 to 7 add up to 140, so the
    // result is 17.5.
    EXPECT_FLOAT_EQ(cube.IDLInterpolate_3(0.5f, 0.5f, 0.5f), 140.0f / 8);
    EXPECT_EQ(cube.IDLInterpolate_3(-3, 0, 0), cube.Get3D(0, 0, 0));
    EXPECT_EQ(cube.IDLInterpolate_3(9, 9, 9), cube.Get3D(1, 1, 1));
    // A NaN position must come out as NaN and not be turned into an index.
    EXPECT_TRUE(std::isnan(cube.IDLInterpolate_3(NAN, 0, 0)));
    // The wrong rank is an error, answered with 0.
    EXPECT_EQ(line.IDLInterpolate_3(0, 0, 0), 0.0f);
    EXPECT_EQ(cube.IDLInterpolate_1(0.5f), 0.0f);
}

// Random data with many ties, random positions inside, at and beyond the
// edges: the sort against numpy.argsort(kind="stable"), the 1-D
// interpolation against numpy.interp, the 3-D one against
// scipy.ndimage.map_coordinates(order=1, mode="nearest").
TEST(DustArray, RoutinesAgreeWithNumPyAndSciPy)
{
    // The fixed seed gives the same numbers on each run with the same standard library, so a
    // failure can be repeated.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> level(0, 9);
    std::uniform_real_distribution<float> value(-5.0f, 5.0f);
    // Starts at 0 because numpy.interp holds the first value to the left of it, where this class
    // gives 5 at -0.5 in the test above. The upper end passes the last node, 12.
    std::uniform_real_distribution<float> pos(0.0f, 14.0f);

    // 300 keys on ten levels make ties certain, and multiples of 0.5 are exact both as floats and
    // as text.
    std::vector<float> keys(300);
    for (float& k : keys)
        k = 0.5f * static_cast<float>(level(rng));
    WvArrayIDL<float> source = Make1D(keys), order;
    ASSERT_TRUE(order.IDLSort(&source, 0));

    std::vector<float> line(13);
    for (float& v : line)
        v = value(rng);
    const WvArrayIDL<float> profile = Make1D(line);
    std::vector<float> xs(200), ones;
    for (float& x : xs)
        x = pos(rng);
    // Adds both end nodes, an inner node and positions beyond the end, which random draws would
    // hardly hit exactly.
    xs.insert(xs.end(), {0.0f, 12.0f, 12.5f, 3.0f, 100.0f});
    for (float x : xs)
        ones.push_back(profile.IDLInterpolate_1(x));

    WvArrayIDL<float> cube(8, 19, 8);
    for (int i = 0; i < cube.GetCount(); ++i)
        cube.SetAt(value(rng), i);
    std::vector<float> points, threes;
    // The ranges reach past both ends of the axes, whose last nodes are 7, 18 and 7, so clamping
    // is tested on each side.
    std::uniform_real_distribution<float> px(-1.0f, 9.0f), py(-1.0f, 20.0f);
    for (int n = 0; n < 300; ++n) {
        const float p[3] = {px(rng), py(rng), px(rng)};
        points.insert(points.end(), p, p + 3);
        threes.push_back(cube.IDLInterpolate_3(p[0], p[1], p[2]));
    }
    // These three points must stand in the same order as the three calls below, since results are
    // paired by position.
    points.insert(points.end(), {3, 7, 2, 7, 18, 7, 0, 0, 0});
    threes.push_back(cube.IDLInterpolate_3(3, 7, 2));
    threes.push_back(cube.IDLInterpolate_3(7, 18, 7));
    threes.push_back(cube.IDLInterpolate_3(0, 0, 0));

    talvtest::TempFolder folder;
    talvtest::WriteText(folder / "keys", Join(keys));
    talvtest::WriteText(folder / "line", Join(line));
    talvtest::WriteText(folder / "xs", Join(xs));
    // Written in flat order, first index fastest, which is why the script reshapes it with
    // order="F".
    talvtest::WriteText(folder / "cube", Join(Floats(cube)));
    talvtest::WriteText(folder / "points", Join(points));
    const char* script = R"(
import sys, numpy as np
from scipy.ndimage import map_coordinates
out, d = sys.argv[1], sys.argv[2]
r = lambda n: np.loadtxt(d + "/" + n, dtype=np.float32, ndmin=1)
order = np.argsort(r("keys"), kind="stable")
line, xs = r("line"), r("xs")
# Positions beyond the last node read the last value, as numpy.interp does.
ones = np.interp(xs, np.arange(len(line)), line)
cube = r("cube").reshape((8, 19, 8), order="F")
pts = r("points").reshape(-1, 3).T
pts = np.clip(pts, 0, np.array([[7], [18], [7]]))
threes = map_coordinates(cube.astype(np.float64), pts, order=1, mode="nearest")
with open(out, "w") as f:
    f.write(" ".join(str(int(i)) for i in order) + "\n")
    f.write(" ".join(repr(float(v)) for v in ones) + "\n")
    f.write(" ".join(repr(float(v)) for v in threes) + "\n")
)";
    std::string text;
    ASSERT_EQ(talvtest::RunPythonText(folder, script, {folder.Path()}, &text), 0) << text;
    std::istringstream lines(text);
    std::string sortLine, oneLine, threeLine;
    std::getline(lines, sortLine);
    std::getline(lines, oneLine);
    std::getline(lines, threeLine);
    // Exact equality, ties included, is possible only because both sorts are stable.
    EXPECT_EQ(Floats(order), Parse(sortLine));
    const std::vector<float> refOnes = Parse(oneLine), refThrees = Parse(threeLine);
    // The loops below index both lists together, so a short answer from the script has to end the
    // test here.
    ASSERT_EQ(refOnes.size(), ones.size());
    ASSERT_EQ(refThrees.size(), threes.size());
    for (size_t i = 0; i < ones.size(); ++i)
        EXPECT_NEAR(ones[i], refOnes[i], 1e-5) << "x = " << xs[i];
    for (size_t i = 0; i < threes.size(); ++i)
        EXPECT_NEAR(threes[i], refThrees[i], 1e-5) << "point " << i;
}
