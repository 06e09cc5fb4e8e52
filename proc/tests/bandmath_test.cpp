// The band-math evaluator: values and error positions of a table of
// expressions, the normalisation, a band ratio against NumPy, evaluators in
// parallel threads, and the job's notices.
#include "WvProc/WvDataBandMath.h"
#include "WvProc/WvProcBandMath.h"

#include "TalvTest/RecordingOwner.h"
#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr float N = -999.0f;
constexpr double kPi = 3.141592653589793;

// One row is one pixel. A nonzero errorPos sends the row to the error branch of the test, where
// expected plays no part.
struct Case {
    const char* expression;
    float a, b;       // bands A and B (one pixel); C to H are unbound
    double expected;  // ignored when errorPos is set
    // Positions count from 1, so 0 is free to mean success, and rows that leave the field out
    // expect a value.
    int errorPos = 0;
};

// N marks an expected no-data pixel.
const Case kCases[] = {
    // precedence and associativity
    {"1+2*3", 0, 0, 7},
    {"2*3^2", 0, 0, 18},
    {"2^3^2", 0, 0, 64},  // left to right
    {"(1+2)*3", 0, 0, 9},
    {"10/4-1", 0, 0, 1.5},
    {"8/2/2", 0, 0, 2},
    {"(<A>+<B>", 1, 2, 3},  // a missing ")" is accepted
    {"<A>+", 5, 0, 5},      // an empty factor is 0
    {"1.5.2*2", 0, 0, 3},   // the number is the run's leading 1.5
    {"1,5*2", 0, 0, 3},     // "," is a decimal point
    {" <A> * 2 ", 3, 0, 6},
    {"[<A>+<B>]/{2}", 1, 3, 2},
    // no-data
    {"<A>+<B>", N, 1, N},
    {"<A>*0", N, 0, N},
    {"0-<A>", 3, 0, -3},
    {"0-<A>", N, 0, N},
    {"<A>/<B>", 1, 0, N},
    {"<A>/0", 1, 0, N},
    {"<A>^-1", 4, 0, 0.25},
    {"<A>^-1", 0, 0, N},
    {"<A>^-1", -2, 0, N},
    {"<A>^0.5", -4, 0, N},
    {"<A>^0.5", 4, 0, 2},
    {"<A>^2", -3, 0, 9},
    {"(0-2)^3", 0, 0, -8},
    {"0^2", 0, 0, 0},
    {"0^-2", 0, 0, N},
    {"<A>^<B>", 10, 400, N},  // overflows float: stored as no-data
    // functions
    {"SQRT(<A>)", 9, 0, 3},
    {"SQRT(<A>)", -1, 0, N},
    {"sqrt(<A>)", 16, 0, 4},
    {"Sqrt 25", 0, 0, 5},
    {"ABS(0-3)", 0, 0, 3},
    {"COSH(0)+SINH(0)+TANH(0)+ATAN(1)", 0, 0, 1 + kPi / 4},
    {"LN(<A>)", 0, 0, N},
    {"LN(<A>)", -1, 0, N},
    {"LOG(100)", 0, 0, 2},
    {"EXP(1)", 0, 0, std::exp(1.0)},
    {"EXP(42)", 0, 0, N},
    {"SIN(PI/2)+COS(PI)", 0, 0, 0},
    {"TAN(1)", 0, 0, std::tan(1.0)},
    {"COT(1)", 0, 0, 1 / std::tan(1.0)},
    {"COT(0)", 0, 0, N},
    {"ASIN(1)", 0, 0, kPi / 2},
    {"ASIN(0-1)", 0, 0, -kPi / 2},
    {"ASIN(1.5)", 0, 0, N},
    {"ACOS(0-1)", 0, 0, kPi},
    {"ACOS(1.01)", 0, 0, N},
    {"INT(0-2.7)", 0, 0, -2},
    {"RAD(180)", 0, 0, kPi},
    {"DEG(PI)", 0, 0, 180},
    {"SIGN(0-5)+SIGN(0)+SIGN(7)", 0, 0, 0},
    {"ASINH(<A>)", 1, 0, std::asinh(1.0)},
    {"ASINH(<A>)", -2, 0, std::asinh(-2.0)},
    {"ACOSH(<A>)", 2, 0, std::acosh(2.0)},
    {"ACOSH(<A>)", -2, 0, N},
    {"ATANH(<A>)", 0.5f, 0, std::atanh(0.5)},
    {"ATANH(<A>)", 1, 0, N},
    {"PI", 0, 0, kPi},
    {"PI+1", 0, 0, kPi + 1},
    {"pi(7)", 0, 0, kPi},
    {"SQRT(<A>)", N, 0, N},
    // errors: position of the operator a term begins with, after an
    // unbound band, or of the first character left over
    {"-<A>", 1, 0, 0, 1},
    {"2*-3", 0, 0, 0, 3},
    {"1+*2", 0, 0, 0, 3},
    {"<C>+1", 0, 0, 0, 4},
    {"<a>", 0, 0, 0, 1},
    {"<I>", 0, 0, 0, 1},
    {"<A>)", 0, 0, 0, 4},
    {"<A><B>", 0, 0, 0, 4},
    {"2 3", 0, 0, 23},  // normalisation removes blanks
    {"SQRT(<A>)H", 4, 0, 0, 10},
    {"<A>+LN(<A>)x", -1, 0, 0, 12},  // even where a function gave no-data
};

}  // namespace

// Every row gets its own evaluator and its own one-pixel buffers, so neither a failed row nor its
// error position can carry over into the next.
TEST(BandMath, TableOfExpressions)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.expression);
        // 12345 is a result that no row expects, which makes an output that was not written
        // recognisable.
        float a = c.a, b = c.b, i = 7, out = 12345;
        WvDataBandMath math;
        ASSERT_EQ(math.SetFunctBand(1, &a), 1);
        ASSERT_EQ(math.SetFunctBand(2, &b), 1);
        // Band numbers run from 1 to 9, and 0 and 10 are refused. Binding number 9 does not make
        // <I> usable in an expression: that row still expects an error at position 1.
        ASSERT_EQ(math.SetFunctBand(9, &i), 1);
        EXPECT_EQ(math.SetFunctBand(10, &i), 0);
        EXPECT_EQ(math.SetFunctBand(0, &i), 0);
        // This is the only call that names the no-data value, yet the rows expect it to be
        // recognised in the input bands as well as written to the output.
        math.SetOutBand(1, &out, N);
        math.SetEquation(c.expression);
        // The argument 1 asks for normalisation first, so error positions count in the normalised
        // text. That is also why "2 3" gives 23 here.
        const int ok = math.Calculate(1);
        if (c.errorPos != 0) {
            EXPECT_EQ(ok, 0);
            EXPECT_EQ(math.GetErrorPos(), c.errorPos);
            // The position, then at most the name it did not know.
            const std::string want = " Error found on position " + std::to_string(c.errorPos);
            const std::string text = math.GetErrorText().GetString();
            EXPECT_EQ(text.substr(0, want.size()), want);
            // The prefix alone is not enough: "position 1" also begins "position 12". Requiring
            // the end of the text or a colon right after the number rules out such a longer
            // number.
            EXPECT_TRUE(text.size() == want.size() || text[want.size()] == ':') << text;
            EXPECT_EQ(out, 12345) << "a failed expression writes nothing";
        } else {
            EXPECT_EQ(ok, 1) << math.GetErrorText().GetString() << " at " << math.GetErrorPos();
            EXPECT_EQ(math.GetErrorPos(), 0);
            // No-data is stored as it is and must match exactly, while computed values may differ
            // by a few last bits. With A = -999 the row 0-<A> must give -999 and not 999, so
            // no-data has to be caught before the arithmetic.
            if (c.expected == N)
                EXPECT_EQ(out, N);
            else
                EXPECT_FLOAT_EQ(out, static_cast<float>(c.expected));
        }
    }
}

// A name the expression does not know is named in the error, with how
// variables are written; errors without one keep the position alone.
TEST(BandMath, ErrorsNameTheUnknownName)
{
    // Hides the Case of the table above within this test. The full message is compared here, where
    // the table checks only its beginning.
    struct Case {
        const char* expression;
        const char* error;
    };
    // In SINHX the letters of SINH are taken as the function and the fifth character, X, is the
    // unknown name. <C> is a known name that is merely unbound, and "*" is no name at all, so the
    // last two messages end after the position.
    const Case cases[] = {
        {"log10(A)", " Error found on position 6: unknown name \"A\" (variables are written <A> to <H>)"},
        {"SQRT(<A>)H", " Error found on position 10: unknown name \"H\" (variables are written <A> to <H>)"},
        {"SINHX(<A>)", " Error found on position 5: unknown name \"X\" (variables are written <A> to <H>)"},
        {"<C>+1", " Error found on position 4"},
        {"1+*2", " Error found on position 3"},
    };
    for (const Case& c : cases) {
        float a = 1, out = 0;
        WvDataBandMath math;
        math.SetFunctBand(1, &a);
        math.SetOutBand(1, &out, N);
        math.SetEquation(c.expression);
        EXPECT_EQ(math.Calculate(1), 0) << c.expression;
        EXPECT_EQ(std::string(math.GetErrorText()), c.error) << c.expression;
    }
}

// StripEquation is called without an evaluator and rewrites the text it is given.
TEST(BandMath, Normalisation)
{
    // Parentheses may go only if they are a pair. Once ((<A>)+(<B>)) has lost its outer pair it
    // still begins with "(" and ends with ")", but removing those two would leave <A>)+(<B>. A
    // factor (1) may go only if the value stays: with A = 6 and B = 2, <A>/(1)*<B> is 12, while
    // <A>/<B> would be 3.
    const struct {
        const char* text;
        const char* normal;
    } cases[] = {
        {"[<A>+<B>]/2", "(<A>+<B>)/2"},  // "/" at depth 0 keeps the parentheses
        {"((<A>+<B>))", "<A>+<B>"},
        {"((<A>)+(<B>))", "(<A>)+(<B>)"},
        {"((<A>)+(<B>))*2", "((<A>)+(<B>))*2"},
        {"sin((<A>))", "sin(<A>)"},
        {"SQRT(((<A>)))+1", "SQRT(<A>)+1"},
        {"{ 1,5 } * <A>", "(1.5)*<A>"},
        {"++<A>*(1)", "<A>"},
        {"(1)*<A>-(1)*<B>*(1)", "<A>-<B>"},
        // factors of one whose removal would change the value stay
        {"<A>/(1)*<B>", "<A>/(1)*<B>"},
        {"<A>*(1)^3", "<A>*(1)^3"},
        {"SQRT(1)*<A>", "SQRT(1)*<A>"},
        {"<A>^(1)*2", "<A>^(1)*2"},
        {"2*(A)+(sin(B))", "2*A+sin(B)"},
    };
    for (const auto& c : cases) {
        CString text(c.text);
        WvDataBandMath::StripEquation(text);
        EXPECT_EQ(std::string(text), c.normal) << c.text;
    }

    // The evaluator keeps the normalised text.
    float a = 1, out = 0;
    WvDataBandMath math;
    math.SetFunctBand(1, &a);
    math.SetOutBand(1, &out, N);
    math.SetEquation("((<A>+1))");
    // The text is normalised by Calculate(1), not by SetEquation, so GetEquation is read only
    // after this call.
    ASSERT_EQ(math.Calculate(1), 1);
    EXPECT_EQ(std::string(math.GetEquation()), "<A>+1");
    EXPECT_EQ(out, 2);
}

// One character as text; the end marker (0) is the empty text and adds
// nothing to a text built of characters.
TEST(BandMath, StrCharIsTheCharactersOwnTextAndZeroTheEnd)
{
    // The characters are unsigned, so 0xE9 stays 233 instead of turning negative where char is
    // signed.
    const struct {
        unsigned char c;
        std::string text;
    } cases[] = {{'A', "A"}, {'<', "<"}, {' ', " "}, {0xE9, "\xE9"}, {0, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(WvDataBandMath::StrChar(c.c).str(), c.text) << int(c.c);
    CString rebuilt;
    // Five characters go in and four come out. The zero in the middle must not cut the text
    // either: the "+" after it still arrives.
    for (const unsigned char c : {'<', 'H', '>', '\0', '+'})
        rebuilt += WvDataBandMath::StrChar(c);
    EXPECT_EQ(rebuilt.str(), "<H>+");
    EXPECT_EQ(rebuilt.GetLength(), 4);
}

// One evaluator is used for all equations, so this also checks that a failed calculation leaves it
// fit for the next SetEquation.
TEST(BandMath, WithoutNormalisationAndEmpty)
{
    float a = 4, out = 77;
    WvDataBandMath math;
    math.SetFunctBand(1, &a);
    math.SetOutBand(1, &out, N);

    // The number ends at the blank, the evaluator skips to the 3 and finds it left over, hence
    // position 3.
    math.SetEquation("2 3");  // blanks skipped between tokens, not inside a number
    EXPECT_EQ(math.Calculate(0), 0);
    EXPECT_EQ(math.GetErrorPos(), 3);
    math.SetEquation("( <A> * 2 )");
    EXPECT_EQ(math.Calculate(0), 1);
    EXPECT_EQ(std::string(math.GetEquation()), "( <A> * 2 )");
    EXPECT_EQ(out, 8);

    // The previous equation left 8 here. Setting 77 again shows whether the empty equation touches
    // the output.
    out = 77;
    math.SetEquation("");
    EXPECT_EQ(math.Calculate(1), 1);
    EXPECT_EQ(out, 77) << "an empty equation writes nothing";

    math.SetEquation("   ");  // normalised to nothing: 0 everywhere
    EXPECT_EQ(math.Calculate(1), 1);
    EXPECT_EQ(out, 0);
}

// 20 levels must work and 100000 must be refused with an ordinary error. The exact limit lies
// between the two and is not fixed here. Calculate(0) is used because normalising could strip the
// redundant parentheses before they are evaluated.
TEST(BandMath, NestingHasALimit)
{
    float out = 0;
    WvDataBandMath math;
    math.SetOutBand(1, &out, N);
    math.SetEquation(std::string(20, '(') + "1" + std::string(20, ')') + "+1");
    EXPECT_EQ(math.Calculate(0), 1);
    EXPECT_EQ(out, 2);
    math.SetEquation(std::string(100000, '(') + "1");
    EXPECT_EQ(math.Calculate(0), 0);
    EXPECT_GT(math.GetErrorPos(), 0);
    // Functions may stand without parentheses, as in "Sqrt 25", so each ABS takes the rest of the
    // chain as its argument. That nests 10000 deep without one parenthesis, and the limit has to
    // count this too.
    std::string chain;
    for (int k = 0; k < 10000; ++k)
        chain += "ABS";
    math.SetEquation(chain + "1");
    EXPECT_EQ(math.Calculate(0), 0);
}

namespace {

// Two bands with ordinary values, no-data pixels and pixels where A + B is 0.
void MakeBands(std::vector<float>& a, std::vector<float>& b, size_t n, unsigned seed)
{
    // mt19937 gives the same sequence for a seed everywhere, but uniform_real_distribution may
    // differ between standard libraries. The tests therefore work out their expected values from
    // the bands instead of listing them.
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    a.resize(n);
    b.resize(n);
    for (size_t k = 0; k < n; ++k) {
        a[k] = value(random);
        b[k] = value(random);
        if (k % 17 == 0)
            a[k] = N;
        if (k % 23 == 0)
            b[k] = N;
        // This step comes last and wins for b: at k = 667 = 23 * 29 the no-data value in b is
        // replaced by -a. At k = 493 = 17 * 29, a is -999 and b becomes 999, a no-data pixel whose
        // sum is 0 as well.
        if (k % 29 == 0)
            b[k] = -a[k];
    }
}

// Writes bare floats in the host's byte order with no header, which is what np.fromfile expects.
void WriteRaw(const std::string& path, const std::vector<float>& v)
{
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // Python opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(float));
}

std::vector<float> ReadRaw(const std::string& path, size_t n)
{
    // The vector starts as zeros, so a file that is short or cannot be opened shows up as
    // differing pixels, not as random memory.
    std::vector<float> v(n);
    std::ifstream(path, std::ios::binary).read(reinterpret_cast<char*>(v.data()), n * sizeof(float));
    return v;
}

}  // namespace

// The evaluator and NumPy work on the same two bands. The bands go to Python as raw files and its
// result comes back the same way.
TEST(BandMath, NormalisedDifferenceEqualsNumPy)
{
    talvtest::TempFolder folder;
    const size_t n = 200000;
    std::vector<float> a, b, out(n);
    MakeBands(a, b, n, 7);
    WriteRaw(folder.File("a.raw"), a);
    WriteRaw(folder.File("b.raw"), b);

    WvDataBandMath math;
    math.SetFunctBand(1, a.data());
    math.SetFunctBand(2, b.data());
    // SetFunctBand is given no length, so both bands must hold at least the n pixels stated here,
    // and the vectors must not be resized before Calculate has run.
    math.SetOutBand(static_cast<int>(n), out.data(), N);
    math.SetEquation("(<A>-<B>)/(<A>+<B>)");
    ASSERT_EQ(math.Calculate(1), 1);

    // The script computes in double and rounds to float once, at the end. The mask is applied
    // after the division, so that the infinities and NaNs from zero sums are overwritten.
    const char* script = R"(import sys
import numpy as np
out, a, b = sys.argv[1], sys.argv[2], sys.argv[3]
a = np.fromfile(a, dtype=np.float32).astype(np.float64)
b = np.fromfile(b, dtype=np.float32).astype(np.float64)
nodata = -999.0
with np.errstate(divide='ignore', invalid='ignore'):
    r = (a - b) / (a + b)
bad = (a == nodata) | (b == nodata) | (a + b == 0)
r[bad] = nodata
r.astype(np.float32).tofile(out)
)";
    // The script takes its output path as first argument, so RunPythonText is expected to put that
    // path before the two inputs. The result is then read as oracle.out.
    ASSERT_EQ(talvtest::RunPythonText(folder, script, {folder.File("a.raw"), folder.File("b.raw")}, nullptr), 0);
    const std::vector<float> expected = ReadRaw(folder.File("oracle.out"), n);
    size_t differ = 0, nodata = 0;
    for (size_t k = 0; k < n; ++k) {
        // Exact comparison without a tolerance: a result that is off by one last bit counts as
        // different.
        differ += out[k] != expected[k];
        nodata += out[k] == N;
    }
    EXPECT_EQ(differ, 0u);
    // Band a alone has 11765 no-data pixels (k = 0, 17, up to 199988) and n / 17 is 11764, so the
    // bound holds only if they all come out as no-data, or others make up for them.
    EXPECT_GT(nodata, n / 17);
}

// Each call of evaluate has its own evaluator and output, and the threads share only the input
// bands, which nobody writes. A result that differs from the series run would point to state
// shared between evaluators.
TEST(BandMath, EvaluatorsInParallelThreadsAgreeWithSeries)
{
    const size_t n = 1 << 20;
    std::vector<float> a, b;
    MakeBands(a, b, n, 11);
    // Ordinary values of B lie between -1 and 1, so <B>+2 is at least 1 and LOG is defined.
    const char* expressions[] = {"(<A>-<B>)/(<A>+<B>)", "SQRT(ABS(<A>))*LOG(<B>+2)^2-EXP(<A>)"};

    auto evaluate = [&](const char* expression, std::vector<float>& out) {
        // The buffer is sized before its address goes to SetOutBand, since assign may move it.
        out.assign(n, 0.0f);
        WvDataBandMath math;
        math.SetFunctBand(1, a.data());
        math.SetFunctBand(2, b.data());
        math.SetOutBand(static_cast<int>(n), out.data(), N);
        math.SetEquation(expression);
        return math.Calculate(1);
    };
    std::vector<float> series[2], parallel[2];
    for (int k = 0; k < 2; ++k)
        ASSERT_EQ(evaluate(expressions[k], series[k]), 1);
    for (int round = 0; round < 3; ++round) {
        // Each thread writes its own element, and both are read only after the joins, so no lock
        // is needed.
        int ok[2] = {0, 0};
        std::thread first([&] { ok[0] = evaluate(expressions[0], parallel[0]); });
        std::thread second([&] { ok[1] = evaluate(expressions[1], parallel[1]); });
        first.join();
        second.join();
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(ok[k], 1);
            // A NaN is unequal to itself, so this comparison would also fail if a NaN reached the
            // output.
            EXPECT_TRUE(parallel[k] == series[k]) << expressions[k];
        }
    }
    // The single-pixel rule, checked where the loop runs on many cores.
    for (size_t k = 0; k < n; k += 997) {
        // Widening to double before the sum makes this the same calculation as the NumPy script,
        // rounded to float once.
        const double x = a[k], y = b[k];
        const float want = x == N || y == N || x + y == 0 ? N : static_cast<float>((x - y) / (x + y));
        ASSERT_EQ(series[0][k], want) << k;
    }
}

TEST(BandMath, JobReportsTheEvaluatorsError)
{
    float a = 2, out = 0;
    WvDataBandMath math;
    math.SetFunctBand(1, &a);
    math.SetOutBand(1, &out, N);

    math.SetEquation("<A>*3");
    {
        // Declared before the job and so destroyed after it: the owner outlives the job that
        // reports to it.
        RecordingOwner owner;
        WvProcBandMath job(&owner, &math);
        job.Start();
        // The job's results and notices may be read only after it has ended.
        ASSERT_TRUE(owner.WaitForExit());
        EXPECT_EQ(owner.Notices().back(), (Notice{0, 1, "[Compute BandMath]: Products Generated"}));
        EXPECT_EQ(out, 6);
    }
    // Band B is not bound. The text has 7 characters and the error lies just after the band, at
    // position 8, one past the end.
    math.SetEquation("<A>*<B>");
    {
        RecordingOwner owner;
        WvProcBandMath job(&owner, &math);
        job.Start();
        ASSERT_TRUE(owner.WaitForExit());
        const std::vector<Notice> notices = owner.Notices();
        // Guards the index size() - 2 below: the evaluator's error comes directly before the
        // closing notice.
        ASSERT_GE(notices.size(), 2u);
        EXPECT_EQ(notices[notices.size() - 2].wParam, 1u);
        EXPECT_EQ(notices[notices.size() - 2].code, 6);
        EXPECT_NE(notices[notices.size() - 2].message.find("Error found on position 8"), std::string::npos)
            << notices[notices.size() - 2].message;
        EXPECT_EQ(notices.back(), (Notice{0, -1, "[Compute BandMath]: None Products Generated"}));
    }
}
