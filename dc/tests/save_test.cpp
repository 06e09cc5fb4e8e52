// Image files of a surface read back by Pillow and ImageMagick's identify,
// the PCX writer's bytes, and a failed write reported.
#include "WvDC/WvMemDC.h"
#include "WvDC/WvPCXFile.h"

#include "TalvTest/TestSupport.h"

#include <WvUtil/WvLastError.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

namespace {

// Puts known pixels on a surface, saves them through SaveGraph and compares what independent
// readers find with what went in. Picture fills the surface and returns the expected bytes; Pillow
// and Identify run outside programs on the saved file and return their answers as text. The PCX
// tests also call SavePCXFile and EncodePCX directly with small hand-made rows, so that header
// fields and run bytes can be checked one by one.
class SaveTest : public talvtest::TempFolderTest {
protected:
    // A 10 x 5 surface (a 12-pixel-wide bitmap) of random pixels; returns
    // them red, green, blue, rows top-down, as Pillow gives them.
    std::string Picture(WvMemDC& dc)
    {
        std::mt19937 random(11);
        const QImage& image = dc.GetSurfaceImage();
        auto* bits = static_cast<unsigned char*>(dc.GetDIBits(image.width(), image.height(), FALSE));
        // Rows lie without gaps only because the bitmap width is a multiple of 4: 12 pixels take
        // 36 bytes and need no padding. With any padding, this size and the index below would be
        // wrong.
        const std::size_t size = static_cast<std::size_t>(image.width()) * 3 * image.height();
        for (std::size_t i = 0; i < size; ++i)
            bits[i] = static_cast<unsigned char>(random());
        dc.UpdateDC();
        std::string rgb;
        // The buffer holds the bottom row first and blue before red, so counting rows down and
        // taking p[2], p[1], p[0] yields top-down RGB.
        for (int r = image.height() - 1; r >= 0; --r)
            for (int c = 0; c < image.width(); ++c) {
                const unsigned char* p = bits + (static_cast<std::size_t>(r) * image.width() + c) * 3;
                rgb += {static_cast<char>(p[2]), static_cast<char>(p[1]), static_cast<char>(p[0])};
            }
        return rgb;
    }
    // "FORMAT W H" and the pixels, as Pillow reads the file.
    std::pair<std::string, std::string> Pillow(const std::string& file)
    {
        EXPECT_EQ(talvtest::RunPython(std::string(DC_TEST_DIR) + "/pil_read.py", {Path("pil.out"), file}), 0);
        const std::string text = talvtest::ReadText(Path("pil.out"));
        const std::size_t line = text.find('\n');
        return {text.substr(0, line), text.substr(line + 1)};
    }
    std::string Identify(const std::string& file)
    {
        int code = -1;
        const std::string out = talvtest::RunProgram({"identify", "-format", "%m %w %h", file}, &code);
        EXPECT_EQ(code, 0) << file;
        return out;
    }
};

TEST_F(SaveTest, FormatsReadBackExactlyWhereLossless)
{
    const CRect rect(0, 0, 10, 5);
    WvMemDC dc(nullptr, &rect);
    const std::string rgb = Picture(dc);
    struct Case {
        const char* file;
        const char* pillow;
        const char* magick;
    };
    for (const Case& c : {Case{"a.png", "PNG", "PNG"}, Case{"a.bmp", "BMP", "BMP3"}, Case{"a.tif", "TIFF", "TIFF"},
                          Case{"a.pcx", "PCX", "PCX"}}) {
        SCOPED_TRACE(c.file);
        ASSERT_EQ(dc.SaveGraph(Path(c.file), 0), 1) << WvUtil_GetLastError().GetString();
        const auto [header, pixels] = Pillow(Path(c.file));
        EXPECT_EQ(header, std::string(c.pillow) + " 12 5") << "the saved width is the bitmap's";
        EXPECT_EQ(pixels, rgb);
        EXPECT_EQ(Identify(Path(c.file)), std::string(c.magick) + " 12 5");
    }
    // JPEG is lossy, so only format and size are compared, not the pixels.
    ASSERT_EQ(dc.SaveGraph(Path("a.jpg"), 0), 1);
    EXPECT_EQ(Pillow(Path("a.jpg")).first, "JPEG 12 5");
    EXPECT_EQ(Identify(Path("a.jpg")), "JPEG 12 5");
}

TEST_F(SaveTest, AnExistingFileKeepsItsType)
{
    const CRect rect(0, 0, 8, 8);
    WvMemDC dc(nullptr, &rect);
    ASSERT_EQ(dc.SaveGraph(Path("a.jpg"), 0), 1);
    // Leaves JPEG content under a .png name: the next save must go by that content, while c.png,
    // which does not exist yet, goes by its extension.
    std::filesystem::rename(Path("a.jpg"), Path("b.png"));
    ASSERT_EQ(dc.SaveGraph(Path("b.png"), 0), 1);
    EXPECT_EQ(Identify(Path("b.png")), "JPEG 8 8");
    ASSERT_EQ(dc.SaveGraph(Path("c.png"), 0), 1);
    EXPECT_EQ(Identify(Path("c.png")), "PNG 8 8");
}

TEST_F(SaveTest, PcxHeaderAndAnOddWidth)
{
    // 3 x 2, rows bottom-up at a stride of 12 bytes (9 used).
    const unsigned char bits[24] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 10, 11, 12, 13, 14, 15, 16, 17, 18, 0, 0, 0};
    ASSERT_EQ(SavePCXFile(Path("odd.pcx").c_str(), bits, 3, 2), 1);
    const std::string file = talvtest::ReadText(Path("odd.pcx"));
    ASSERT_GE(file.size(), 128u);
    auto byte = [&](int i) { return static_cast<unsigned char>(file[i]); };
    auto word = [&](int i) { return byte(i) | byte(i + 1) << 8; };
    EXPECT_EQ(byte(0), 0x0A);
    EXPECT_EQ(byte(1), 0x05);
    EXPECT_EQ(byte(2), 0x01);
    EXPECT_EQ(byte(3), 0x08);
    EXPECT_EQ(word(4), 0);
    EXPECT_EQ(word(6), 0);
    // The header stores the last column and row, not the size: 3 x 2 gives 2 and 1.
    EXPECT_EQ(word(8), 2);
    EXPECT_EQ(word(10), 1);
    EXPECT_EQ(word(12), 72);
    EXPECT_EQ(word(14), 72);
    EXPECT_EQ(byte(65), 3);
    EXPECT_EQ(word(66), 3) << "bytes per plane line stay odd";
    EXPECT_EQ(word(68), 1);
    for (int i : {16, 40, 63, 64, 70, 100, 127})
        EXPECT_EQ(byte(i), 0) << i;
    // The top row (the second input row) first: red plane 12 15 18.
    EXPECT_EQ(file.substr(128, 3), std::string("\x0C\x0F\x12", 3));

    const auto [header, pixels] = Pillow(Path("odd.pcx"));
    EXPECT_EQ(header, "PCX 3 2");
    EXPECT_EQ(pixels, std::string("\x0C\x0B\x0A\x0F\x0E\x0D\x12\x11\x10\x03\x02\x01\x06\x05\x04\x09\x08\x07", 18));
    EXPECT_EQ(Identify(Path("odd.pcx")), "PCX 3 2");
}

TEST_F(SaveTest, PcxRuns)
{
    struct Case {
        const char* name;
        int width;
        unsigned char value;
        std::string line;
    };
    // A run is 0xC0 plus its count, at most 63, then the value: 70 = 63 + 7 gives 0xFF 5 and 0xC7
    // 5. A lone 0xC8 left bare would read as a count byte, so it becomes 0xC1 0xC8.
    const Case cases[] = {
        {"70 equal bytes: 63 and 7", 70, 5, std::string("\xFF\x05\xC7\x05", 4)},
        {"a single 0xC8 gets a count", 1, 0xC8, std::string("\xC1\xC8", 2)},
        {"a single 190 goes bare", 1, 0xBE, std::string("\xBE", 1)},
        {"a single 191 gets a count", 1, 0xBF, std::string("\xC1\xBF", 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows are rounded up to 4 bytes: 70 pixels use 210 of 212. Only the used bytes get the
        // value, so padding that slipped into a run would show.
        std::string bits((c.width * 3 + 3) / 4 * 4, '\0');
        std::memset(bits.data(), c.value, c.width * 3);
        // All three channels are equal, so a run carried across planes would show as 63, 63, 63
        // and 21 instead of 63 and 7 three times.
        const std::string file = EncodePCX(reinterpret_cast<const BYTE*>(bits.data()), c.width, 1);
        // Three plane lines, each its own runs.
        EXPECT_EQ(file.substr(128), c.line + c.line + c.line);
    }
}

TEST_F(SaveTest, AFailedPcxWriteIsReported)
{
    const CRect rect(0, 0, 4, 4);
    WvMemDC dc(nullptr, &rect);
    WvUtil_SetLastError("%s", "");
    EXPECT_EQ(dc.SaveGraph(Path("missing/a.pcx"), 0), 0);
    EXPECT_FALSE(WvUtil_GetLastError().IsEmpty());
    EXPECT_FALSE(talvtest::Exists(Path("missing/a.pcx")));

    // An existing picture stays whole when the new one cannot be written.
    ASSERT_EQ(dc.SaveGraph(Path("kept.pcx"), 0), 1);
    const std::string before = talvtest::ReadText(Path("kept.pcx"));
    // A folder without write permission bars new entries but not writing into an existing file.
    // The failure expected below therefore needs a writer that creates a new file in the folder
    // instead of overwriting kept.pcx in place.
    std::filesystem::permissions(Dir(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    dc.SetBackgroundColor(RGB(1, 2, 3), TRUE);
    const int saved = dc.SaveGraph(Path("kept.pcx"), 0);
    // Restored before any check on the result, so that the folder can be written to and cleaned up
    // again.
    std::filesystem::permissions(Dir(), std::filesystem::perms::owner_all);
    // Root is not held back by the permission bits, so its save may succeed.
    if (getuid() != 0) {
        EXPECT_EQ(saved, 0);
        EXPECT_EQ(talvtest::ReadText(Path("kept.pcx")), before);
    }
    // The folder is writable again, so this failure comes from the empty picture.
    EXPECT_EQ(SavePCXFile(Path("empty.pcx").c_str(), nullptr, 0, 0), 0);
}

}  // namespace
