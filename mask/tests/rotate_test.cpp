// The rotation job: every bitmap it is given becomes numpy's inverse
// nearest mapping of it, corners in that bitmap's own background colour,
// and both helpers hear the angle.
#include "MaskTest.h"

#include "WvMask/WvProcRotateImage.h"

#include "WvDC/WvDCMain.h"
#include "WvDC/WvDCThumbnail.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>

namespace {

// The angle starts as NaN, which equals nothing, so a helper that was never called cannot pass an
// angle check.
struct Helper {
    float angle = NAN;
    int calls = 0;
    void SetRotate(float a)
    {
        angle = a;
        ++calls;
    }
};

// The function holds a reference, so the helper must outlive the job it is given to.
std::function<void(float)> Hears(Helper& helper)
{
    return [&helper](float angle) { helper.SetRotate(angle); };
}

// Random bits into the surface; the bits, bottom-up.
std::string Scramble(WvMemDC& dc, unsigned seed)
{
    // The size counts rows of width x 3 bytes with no padding. Bitmap rows are padded to 4 bytes,
    // so this holds just for widths whose rows need none: 32, 20 and 12 pixels give 96, 60 and 36
    // bytes.
    const QImage& image = dc.GetSurfaceImage();
    const size_t size = static_cast<size_t>(image.width()) * 3 * image.height();
    std::string bits(size, '\0');
    // The generator's sequence is fixed by the C++ standard, so a seed gives the same bits on
    // every run.
    std::mt19937 random(seed);
    for (char& b : bits)
        b = static_cast<char>(random() & 0xFF);
    // The bits go into the buffer first, then UpdateDC, and the buffer is released last. Another
    // order would lose the bits or write to freed memory.
    std::memcpy(dc.GetDIBits(image.width(), image.height(), FALSE), bits.data(), size);
    dc.UpdateDC();
    dc.FreeDIBits();
    return bits;
}

// The float's four bytes in memory order, so the oracle gets the exact value with no decimal
// rounding. On a little-endian machine 1.0f gives 0000803f.
std::string Hex(float v)
{
    unsigned char b[4];
    std::memcpy(b, &v, 4);
    char text[9];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x", b[0], b[1], b[2], b[3]);
    return text;
}

// Blue comes first, as in the bytes of a 24-bit bitmap pixel: RGB(1, 2, 3) gives 030201.
std::string HexColour(COLORREF c)
{
    char text[7];
    std::snprintf(text, sizeof text, "%02x%02x%02x", static_cast<unsigned>(GetBValue(c)),
                  static_cast<unsigned>(GetGValue(c)), static_cast<unsigned>(GetRValue(c)));
    return text;
}

class RotateTest : public talvtest::TempFolderTest {
protected:
    // Checks the rotated bitmap against the oracle's rotation of its bits.
    void ExpectRotated(const WvMemDC& dc, const std::string& bits, int width, int height, float angle,
                       COLORREF background)
    {
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before Python reads it.
        std::ofstream(Path("src"), std::ios::binary) << bits;
        // The product is formed in double and then narrowed, and cosine and sine are taken in
        // float. The oracle receives these two values instead of the angle, so it cannot round
        // them differently.
        const float radians = static_cast<float>(angle * 0.017453292519943295);
        const std::vector<std::string> args = {Path("out"), "rotate", std::to_string(width), std::to_string(height),
                                               Path("src"), Hex(std::cos(radians)), Hex(std::sin(radians)),
                                               HexColour(background)};
        ASSERT_EQ(talvtest::RunPython(std::string(DC_TEST_DIR) + "/pixel_oracle.py", args), 0);
        const std::string expected = talvtest::ReadText(Path("out"));
        // The oracle's file starts with width and height as two 32-bit integers, and the pixels
        // follow from byte 8.
        ASSERT_GE(expected.size(), 8u);
        int32_t nw = 0, nh = 0;
        std::memcpy(&nw, expected.data(), 4);
        std::memcpy(&nh, expected.data() + 4, 4);
        const QImage& image = dc.GetSelectedImage();
        ASSERT_EQ(image.width(), nw);
        ASSERT_EQ(image.height(), nh);
        // Rows are gathered from the last to the first to match the bottom-up order of the bits.
        // Taking nw x 3 bytes of each drops the padding QImage keeps at the end of a scan line.
        std::string rotated;
        for (int r = nh - 1; r >= 0; --r)
            rotated.append(reinterpret_cast<const char*>(image.constScanLine(r)), static_cast<size_t>(nw) * 3);
        EXPECT_TRUE(masktest::SameBytes(rotated, expected.substr(8), nw));
    }
};

TEST_F(RotateTest, EveryGivenBitmapIsRotatedAndBothHelpersHearTheAngle)
{
    // The four cases cover each mix of target and overview being given or left out.
    struct Case {
        float angle;
        bool target, overview;
    } cases[] = {{30.0f, false, true}, {137.5f, true, false}, {-60.0f, true, true}, {90.0f, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.angle << " degrees, target " << c.target << ", overview " << c.overview);
        // The 31-pixel rectangle gets a surface 32 pixels wide, which is the width passed to
        // ExpectRotated below.
        const CRect pictureRect(0, 0, 31, 21), overviewRect(0, 0, 20, 13);
        WvDCMain source(nullptr, &pictureRect), target(nullptr, &pictureRect);
        WvDCThumbnail overview(nullptr, &overviewRect);
        // Each bitmap has its own background and seed, so corners or pixels taken from another
        // bitmap show up.
        source.SetBkColor(RGB(1, 2, 3));
        target.SetBkColor(RGB(40, 50, 60));
        overview.SetBkColor(RGB(9, 8, 7));
        const std::string sourceBits = Scramble(source, 1), targetBits = Scramble(target, 2),
                          overviewBits = Scramble(overview, 3);
        Helper annotations, drawingObjects;

        RecordingOwner owner;
        WvProcRotateImage job(&owner);
        job.SetData({.angle = c.angle,
                     .source = &source,
                     .target = c.target ? &target : nullptr,
                     .overview = c.overview ? &overview : nullptr,
                     .annotations = Hears(annotations),
                     .drawingObjects = Hears(drawingObjects)});
        EXPECT_EQ(RunToExit(job, owner).result, 1);

        ExpectRotated(source, sourceBits, 32, 21, c.angle, RGB(1, 2, 3));
        if (c.target)
            ExpectRotated(target, targetBits, 32, 21, c.angle, RGB(40, 50, 60));
        else
            EXPECT_EQ(target.GetRotateAngle(), 0.0f);
        if (c.overview)
            ExpectRotated(overview, overviewBits, 20, 13, c.angle, RGB(9, 8, 7));
        else
            EXPECT_EQ(overview.GetRotateAngle(), 0.0f);
        // One call each, however many bitmaps the job was given.
        EXPECT_EQ(annotations.calls, 1);
        EXPECT_EQ(annotations.angle, c.angle);
        EXPECT_EQ(drawingObjects.calls, 1);
        EXPECT_EQ(drawingObjects.angle, c.angle);
    }
}

TEST_F(RotateTest, WithoutHelpersOnlyTheBitmapTurns)
{
    const CRect rect(0, 0, 12, 8);
    WvDCMain source(nullptr, &rect);
    source.SetBkColor(RGB(0, 0, 0));
    const std::string bits = Scramble(source, 4);
    Helper annotations;
    RecordingOwner owner;
    WvProcRotateImage job(&owner);
    // Members left out keep their defaults, so this job has no target, no overview and no helpers.
    job.SetData({.angle = 45.0f, .source = &source});
    EXPECT_EQ(RunToExit(job, owner).result, 1);
    ExpectRotated(source, bits, 12, 8, 45.0f, RGB(0, 0, 0));

    RecordingOwner secondOwner;
    WvProcRotateImage annotationsOnly(&secondOwner);
    // The reverse case: no bitmap at all, yet the job ends with 1 and the helper still hears the
    // angle.
    annotationsOnly.SetData({.angle = 10.0f, .annotations = Hears(annotations)});
    EXPECT_EQ(RunToExit(annotationsOnly, secondOwner).result, 1);
    EXPECT_EQ(annotations.angle, 10.0f);
}

}  // namespace
