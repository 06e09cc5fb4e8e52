/*
 * Fixes the behaviour of the colour gradient: how tables and single colours are interpolated, how
 * pegs are sorted, valued and rescaled, and what copies and archives keep. Tables are made by
 * Table and compared as Rgb values. The first tests work in memory, while those on the
 * GradientArchive fixture save a gradient with its table and let a Python program check both.
 */
#include "WvCommonObj/CGradient.h"

#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// Common form for RGBTRIPLE and COLORREF, whose channels are reached in different ways. Plain ints
// and the stream operator below let a failed check print the three numbers.
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Rgb& c) { return os << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }

Rgb ToRgb(const RGBTRIPLE& t) { return {t.rgbtRed, t.rgbtGreen, t.rgbtBlue}; }
Rgb ToRgb(COLORREF c) { return {GetRValue(c), GetGValue(c), GetBValue(c)}; }

std::vector<RGBTRIPLE> Table(const CGradient& g, int count = 256)
{
    std::vector<RGBTRIPLE> t(static_cast<size_t>(count));
    g.MakeEntries(t.data(), count);
    return t;
}

}  // namespace

TEST(CGradient, NewGradientRunsBlackToWhiteByTheCosineRule)
{
    CGradient g;
    EXPECT_EQ(g.GetInterpolationMethod(), CGradient::Cosine);
    EXPECT_EQ(g.GetQuantization(), -1);
    const auto t = Table(g);
    EXPECT_EQ(ToRgb(t[0]), (Rgb{0, 0, 0}));
    // Entry i stands for position i / 256, so entry 128 is at 0.5, where the cosine weight is one
    // half: 127.5 is cut to 127.
    EXPECT_EQ(ToRgb(t[128]), (Rgb{127, 127, 127}));
    // The last entry is at 255 / 256, just short of the end colour: about 254.99 is cut to 254, so
    // a table does not reach full white.
    EXPECT_EQ(ToRgb(t[255]), (Rgb{254, 254, 254}));
    // A position outside 0..1 gives black and is not clamped: 1.5 would otherwise give the white
    // end colour.
    EXPECT_EQ(ToRgb(g.ColourFromPosition(1.5f)), (Rgb{0, 0, 0}));
    EXPECT_EQ(ToRgb(g.ColourFromPosition(-0.1f)), (Rgb{0, 0, 0}));
}

// The segment before the first peg ends at P0 in tables but at P0 + 1 for
// single colours; with one peg at 0 a table's entry 0 is a zero-length
// segment.
TEST(CGradient, OnePegAtZeroFollowsEachMethodsZeroLengthRule)
{
    CGradient g;
    g.SetStartPegColour(RGB(10, 20, 30));
    g.AddPeg(RGB(200, 100, 50), 0.0f, 0.0f);
    g.SetInterpolationMethod(CGradient::Linear);
    EXPECT_EQ(ToRgb(Table(g)[0]), (Rgb{10, 20, 30}));
    // Over a segment of no length the cosine rule gives the end colour, here the peg's, where the
    // linear rule gives the start colour.
    g.SetInterpolationMethod(CGradient::Cosine);
    EXPECT_EQ(ToRgb(Table(g)[0]), (Rgb{200, 100, 50}));
    // ColourFromPosition(0): the segment 0..1 at its start, the start colour.
    EXPECT_EQ(ToRgb(g.ColourFromPosition(0.0f)), (Rgb{10, 20, 30}));
    // The loop relies on the HSL methods having consecutive enum values.
    for (int m = CGradient::HSLClockwise; m <= CGradient::HSLLongest; ++m) {
        g.SetInterpolationMethod(static_cast<CGradient::InterpolationMethod>(m));
        EXPECT_EQ(ToRgb(Table(g)[0]), (Rgb{10, 20, 30})) << "method " << m;
    }
}

TEST(CGradient, BackgroundTakesPositionZero)
{
    CGradient g;
    g.SetBackgroundColour(RGB(1, 2, 3));
    // With the background in use its colour wins over the black start colour at position 0, in the
    // table and in the single lookup alike.
    g.SetUseBackground(TRUE);
    EXPECT_EQ(ToRgb(Table(g)[0]), (Rgb{1, 2, 3}));
    EXPECT_EQ(ToRgb(g.ColourFromPosition(0.0f)), (Rgb{1, 2, 3}));
}

TEST(CGradient, QuantizationMakesRunsOfBandCentreColours)
{
    CGradient g;
    g.SetInterpolationMethod(CGradient::Linear);
    g.SetQuantization(4);
    const auto t = Table(g);
    for (int band = 0; band < 4; ++band) {
        // Four bands over 256 entries make runs of 64. The centres 0.125, 0.375, 0.625 and 0.875
        // give the grey levels 31, 95, 159 and 223, each cut to a whole number.
        const float centre = (static_cast<float>(band) + 0.5f) / 4.0f;
        const Rgb expected = ToRgb(g.ColourFromPosition(centre));
        const int v = static_cast<int>(255 * centre);
        EXPECT_EQ(expected, (Rgb{v, v, v}));
        for (int i = band * 64; i < (band + 1) * 64; ++i)
            ASSERT_EQ(ToRgb(t[static_cast<size_t>(i)]), expected) << "entry " << i;
    }
    // A quantization of 0 is no quantization: entry i is 255 i / 256.
    g.SetQuantization(0);
    const auto plain = Table(g);
    // The integer division cuts as the gradient does: entry 128 is 32640 / 256 = 127.
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(plain[static_cast<size_t>(i)].rgbtRed, 255 * i / 256) << i;
}

TEST(CGradient, PegValuesFollowTheRange)
{
    CGradient g;
    g.SetMinMax(10, 20);
    // The position is clamped to 1, and the value follows from position and range, not from the 0
    // passed in: 10 + 1 * (20 - 10) = 20. At 0.25 it is 12.5.
    const int i = g.AddPeg(RGB(1, 1, 1), 1.7f, 0);
    EXPECT_FLOAT_EQ(g.GetPeg(i).position, 1.0f);
    EXPECT_FLOAT_EQ(g.GetPeg(i).value, 20.0f);
    EXPECT_FLOAT_EQ(g.GetPeg(g.AddPeg(RGB(2, 2, 2), 0.25f, 0)).value, 12.5f);
    CGradient flat;
    // A range of no width gives its one value at every position: 5 + 0.3 * 0 = 5.
    flat.SetMinMax(5, 5);
    EXPECT_FLOAT_EQ(flat.GetPeg(flat.AddPeg(RGB(1, 1, 1), 0.3f, 0)).value, 5.0f);

    // Values are scaled by 2 and shifted by 1: 10 becomes 21 and 20 becomes 41. Peg 0 is the one
    // at 0.25, since pegs are sorted by position and not by order of adding, so 12.5 becomes 26.
    g.ConvertValues(2, 1);
    EXPECT_FLOAT_EQ(g.GetMinValue(), 21);
    EXPECT_FLOAT_EQ(g.GetMaxValue(), 41);
    EXPECT_FLOAT_EQ(g.GetPeg(0).value, 26);
}

TEST(CGradient, SetPegReturnsWherePegNowLies)
{
    CGradient g;
    g.SetMinMax(0, 100);
    for (int k = 0; k < 20; ++k)  // enough pegs for the quicksort path
        g.AddPeg(RGB(k, 0, 0), static_cast<float>(k) / 20.0f, 0);
    // An index changes when pegs are sorted again, so the id is what shows that the same peg
    // arrived at the new place.
    const UINT id = g.GetPeg(2).GetID();
    const int moved = g.SetPeg(2, RGB(255, 0, 0), 0.93f);
    EXPECT_EQ(moved, 18);  // only the peg at 0.95 lies beyond it
    EXPECT_EQ(g.GetPeg(moved).GetID(), id);
    EXPECT_EQ(g.GetPeg(moved).colour, RGB(255, 0, 0));
    EXPECT_FLOAT_EQ(g.GetPeg(moved).value, 93.0f);
    for (int k = 1; k < g.GetPegCount(); ++k)
        EXPECT_LE(g.GetPeg(k - 1).position, g.GetPeg(k).position);
    // Taking the peg from 0.10 moved the later ones down a place, so the peg at 0.50 is now number
    // 9, not 10, and the next lies at 0.55.
    EXPECT_EQ(g.IndexFromPos(0.52f), 9);
}

TEST(CGradient, FixedPegsAndBadIndexes)
{
    CGradient g;
    // The background is a fixed peg outside the sorted list: its colour is set, and -1 says that
    // it has no index there.
    EXPECT_EQ(g.SetPeg(CGradient::kBackgroundPeg, RGB(9, 9, 9), 0), -1);
    // Reading is more lenient than writing: GetPeg(-1) answers with the background peg, while
    // SetPeg(-1) below throws.
    EXPECT_EQ(g.GetPeg(-1).colour, RGB(9, 9, 9));
    EXPECT_EQ(g.GetPeg(-4).colour, RGB(9, 9, 9));
    EXPECT_EQ(g.GetPeg(CGradient::kEndPeg).colour, 0xFFFFFFu);
    // The gradient has no pegs yet, so index 0 is already out of range and IndexFromPos has
    // nothing to find. The unary plus turns each lambda into a plain function pointer, which gives
    // the list a single element type.
    for (auto call : {+[](CGradient& x) { x.RemovePeg(0); }, +[](CGradient& x) { x.GetPeg(3); },
                      +[](CGradient& x) { x.IndexFromPos(0.5f); },
                      +[](CGradient& x) { x.SetPeg(-1, 0, 0.5f); }}) {
        try {
            call(g);
            ADD_FAILURE() << "an index outside the pegs must throw";
        } catch (CInvalidArgException* e) {
            // The exception is thrown as a pointer, so whoever catches it has to release it.
            e->Delete();
        }
    }
}

TEST(CGradient, UniformAndLogScale)
{
    CGradient g;
    g.SetMinMax(0, 200);
    g.SetInterpolationMethod(CGradient::Linear);
    g.AddPeg(RGB(255, 0, 0), 0.5f, 0);
    g.SetUniform();  // one peg: position 0
    EXPECT_FLOAT_EQ(g.GetPeg(0).position, 0.0f);
    g.AddPeg(RGB(0, 255, 0), 0.2f, 0);
    g.AddPeg(RGB(0, 0, 255), 0.3f, 0);
    // Three pegs are spread evenly over the whole length, to 0, 0.5 and 1, whatever their old
    // spacing; the middle value becomes 0.5 * 200 = 100.
    g.SetUniform();
    EXPECT_FLOAT_EQ(g.GetPeg(1).position, 0.5f);
    EXPECT_FLOAT_EQ(g.GetPeg(2).position, 1.0f);
    EXPECT_FLOAT_EQ(g.GetPeg(1).value, 100.0f);

    // Taken before SetLogScale moves the pegs, a fifth of the way from red at 0 to green at 0.5.
    const COLORREF at01 = g.ColourFromPosition(0.1f);
    g.SetLogScale();
    ASSERT_EQ(g.GetPegCount(), 3);
    // Each peg lies ten times further out than the one before, and its value is position * 200.
    // The middle peg takes the colour the gradient showed at 0.1 before the change.
    const float positions[3] = {0.01f, 0.1f, 1.0f}, values[3] = {2, 20, 200};
    for (int k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(g.GetPeg(k).position, positions[k]);
        EXPECT_FLOAT_EQ(g.GetPeg(k).value, values[k]);
    }
    EXPECT_EQ(g.GetPeg(1).colour, at01);
}

TEST(CGradient, CopiesKeepOrTakeTheRangeAsSaid)
{
    CGradient source;
    source.SetMinMax(1, 3);
    source.AddPeg(RGB(5, 6, 7), 0.5f, 0);
    source.SetQuantization(7);
    // The copy constructor takes everything over, the range and the peg ids included.
    CGradient copied(source);
    EXPECT_FLOAT_EQ(copied.GetMaxValue(), 3);
    EXPECT_EQ(copied.GetPeg(0).GetID(), source.GetPeg(0).GetID());
    CGradient assigned;
    // A range unlike the source's, so that it shows whether assignment touches it: the maximum
    // stays -1 while the quantization comes across.
    assigned.SetMinMax(-1, -1);
    assigned = source;
    EXPECT_FLOAT_EQ(assigned.GetMaxValue(), -1);
    EXPECT_EQ(assigned.GetQuantization(), 7);
    CGradient whole;
    whole.Copy(&source);
    EXPECT_FLOAT_EQ(whole.GetMaxValue(), 3);
    // Copy takes the range as well, so the peg keeps its value of 1 + 0.5 * (3 - 1) = 2.
    EXPECT_FLOAT_EQ(whole.GetPeg(0).value, 2);
}

// Peg ids stay unique when many threads make pegs at once.
TEST(CGradient, PegIdsAreUniqueAcrossThreads)
{
    constexpr int kThreads = 8, kPegs = 2000;
    // Sized before the threads start, and each thread appends to its own inner vector, so no lock
    // is needed here.
    std::vector<std::vector<UINT>> ids(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&ids, t] {
            for (int i = 0; i < kPegs; ++i)
                ids[static_cast<size_t>(t)].push_back(CPeg().GetID());
        });
    for (auto& th : threads)
        th.join();
    // The set drops repeats, so a single id given out twice would leave fewer than 8 * 2000 =
    // 16000.
    std::set<UINT> all;
    for (const auto& v : ids)
        all.insert(v.begin(), v.end());
    EXPECT_EQ(all.size(), static_cast<size_t>(kThreads * kPegs));
}

TEST(CGradient, DamagedArchiveThrowsAndLeavesGradientAlone)
{
    CGradient g;
    g.AddPeg(RGB(1, 2, 3), 0.5f, 0);
    // A header that promises a million pegs and holds one.
    CMemFile out;
    {
        // The block ends the archive's life before the bytes are taken, as the archive may still
        // hold them in its buffer.
        CArchive ar(&out, CArchive::store);
        ar << uint32_t{0} << uint32_t{0} << uint32_t{0} << int32_t{0} << int32_t{-1} << int32_t{0}
           << int32_t{1000000} << uint32_t{5} << 0.5f;
    }
    CMemFile in(out.GetData().data(), static_cast<UINT>(out.GetData().size()));
    CArchive ar(&in, CArchive::load);
    try {
        g.Serialize(ar);
        FAIL() << "a short archive must throw";
    } catch (CArchiveException* e) {
        EXPECT_EQ(e->m_cause, CArchiveException::endOfFile);
        e->Delete();
    }
    // The load fails only after the header and one peg were readable, so these checks show that
    // nothing is taken over until the whole archive has been read.
    ASSERT_EQ(g.GetPegCount(), 1);
    EXPECT_EQ(g.GetPeg(0).colour, RGB(1, 2, 3));
    EXPECT_EQ(g.GetInterpolationMethod(), CGradient::Cosine);
}

// Saved gradients are read by an independent reader (Python struct), which
// also recomputes the colour table from what it unpacked.
class GradientArchive : public talvtest::TempFolderTest {
protected:

    // Saves g and its 256-entry table; returns the checker's output and status.
    std::pair<std::string, int> Check(const CGradient& g, const std::string& name)
    {
        const std::string archive = Path(name + ".grd");
        const std::string table = Path(name + ".rgb");
        {
            // The archive is destroyed before the file, flushing into it, and both are closed
            // before the Python program opens the path.
            CFile file(archive.c_str(), CFile::modeCreate | CFile::modeWrite);
            CArchive ar(&file, CArchive::store);
            // Serialize both loads and stores and so is not const; this archive only stores.
            const_cast<CGradient&>(g).Serialize(ar);
        }
        {
            std::ofstream out(table, std::ios::binary);
            for (const RGBTRIPLE& t : Table(g)) {
                // Written channel by channel in the order red, green, blue, which makes the 256
                // entries a plain file of 768 bytes.
                const char rgb[3] = {static_cast<char>(t.rgbtRed), static_cast<char>(t.rgbtGreen),
                                     static_cast<char>(t.rgbtBlue)};
                out.write(rgb, 3);
            }
        }
        int status = -1;
        std::string text = talvtest::RunProgram({"python3", GRADIENT_CHECK, archive, table}, &status);
        return {text, status};
    }
};

TEST_F(GradientArchive, EveryMethodMatchesTheFormulasAndTheLayout)
{
    for (int method = 0; method < 10; ++method) {
        CGradient g;
        g.SetInterpolationMethod(static_cast<CGradient::InterpolationMethod>(method));
        g.SetStartPegColour(RGB(0, 0, 128));
        g.SetEndPegColour(RGB(255, 255, 0));
        g.SetBackgroundColour(RGB(7, 8, 9));
        g.AddPeg(RGB(255, 0, 0), 0.25f, 0);
        g.AddPeg(RGB(0, 200, 60), 0.6f, 0);
        g.AddPeg(RGB(30, 30, 255), 0.8f, 0);
        const auto [text, status] = Check(g, "m" + std::to_string(method));
        EXPECT_EQ(status, 0) << text;
        char header[160];
        // Colours print as COLORREF numbers with blue in the high byte, so RGB(7, 8, 9) reads
        // 090807. The closing "table ok" is the checker's verdict on the colours, and comparing
        // the whole text also catches extra or missing pegs.
        std::snprintf(header, sizeof header,
                      "background 090807 start 800000 end 00ffff use 0 quantization -1 method %d pegs 3\n"
                      "peg 0000ff 0.250000\npeg 3cc800 0.600000\npeg ff1e1e 0.800000\ntable ok\n",
                      method);
        EXPECT_EQ(text, header);
    }
}

TEST_F(GradientArchive, QuantizedGradientWithBackgroundRoundTrips)
{
    CGradient g;
    g.SetInterpolationMethod(CGradient::HSLShortest);
    g.SetQuantization(5);
    g.SetUseBackground(TRUE);
    g.SetBackgroundColour(RGB(1, 2, 3));
    g.SetMinMax(0, 50);
    g.AddPeg(RGB(250, 10, 10), 0.1f, 0);
    g.AddPeg(RGB(10, 10, 250), 0.9f, 0);
    const auto [text, status] = Check(g, "q");
    EXPECT_EQ(status, 0) << text;
    EXPECT_NE(text.find("use 1 quantization 5 method 7 pegs 2"), std::string::npos) << text;

    CFile file(Path("q.grd").c_str(), CFile::modeRead);
    CArchive ar(&file, CArchive::load);
    CGradient loaded;
    loaded.Serialize(ar);
    ASSERT_EQ(loaded.GetPegCount(), 2);
    // Loaded pegs get ids of their own, unlike those of a copied gradient.
    EXPECT_NE(loaded.GetPeg(0).GetID(), g.GetPeg(0).GetID());
    EXPECT_EQ(loaded.GetPeg(1).colour, RGB(10, 10, 250));
    EXPECT_FLOAT_EQ(loaded.GetPeg(1).position, 0.9f);
    EXPECT_FLOAT_EQ(loaded.GetPeg(1).value, 0.0f);  // values and range are not stored
    EXPECT_FLOAT_EQ(loaded.GetMaxValue(), 0.0f);
    // The tables agree although the range was lost, because colours depend on peg positions and
    // not on values.
    const auto a = Table(g), b = Table(loaded);
    for (size_t i = 0; i < a.size(); ++i)
        ASSERT_EQ(ToRgb(a[i]), ToRgb(b[i])) << i;

    CPalette palette;
    loaded.MakePalette(&palette);
    PALETTEENTRY e[256];
    ASSERT_EQ(palette.GetPaletteEntries(0, 256, e), 256u);
    EXPECT_EQ(palette.GetVersion(), 0x300);
    // Palette entries follow the same numbering as the table, so entry 200 can be held against it
    // directly.
    EXPECT_EQ(e[200].peRed, a[200].rgbtRed);
    EXPECT_EQ(e[200].peFlags, PC_RESERVED);
}
