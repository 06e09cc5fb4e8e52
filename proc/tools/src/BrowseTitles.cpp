/*
 * Renders captions with FreeType and blends them into the pixels of a FreeImage bitmap. DrawTitles
 * finds the font file, opens one face and, for each title, sets the pixel size on that face before
 * DrawLine measures the text, places the pen and hands each glyph to Blend. The face is shared
 * state: its current size and glyph slot are what the helpers read. The failures that return false
 * come before the first pixel is changed.
 */
#include "BrowseTitles.h"

#include "WvParm/WvDataParmBI.h"
#include "platform/wintypes.h"

#include <FreeImage.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <memory>

namespace browse {
namespace {

struct LibraryDeleter {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceDeleter {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};

constexpr int kReferenceWidth = 1000;
constexpr int kMinimumPixels = 6;

// The system's sans-serif face through fontconfig: no fixed font path.
std::string FindSansFontFile()
{
    std::string file;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (config == nullptr) return file;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
    if (pattern != nullptr) {
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
            FcChar8* path = nullptr;
            // The path belongs to match, so it is copied before the pattern is destroyed.
            if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path != nullptr)
                file = reinterpret_cast<const char*>(path);
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
    }
    FcConfigDestroy(config);
    return file;
}

// Looked up once a process: fontconfig reads its whole tree of settings
// files to build a configuration, a tenth of a second for every picture.
const std::string& SansFontFile()
{
    // An empty result is kept as well: a process that found no font does not look again.
    static const std::string file = FindSansFontFile();
    return file;
}

int PixelSize(const WvBITitle& title, int imageWidth)
{
    // Size 24 on an image 2500 wide gives 60 pixels; size 10 on a width of 300 gives 3, which is
    // raised to 6.
    const double scaled = std::round(static_cast<double>(title.m_nFontSize) * imageWidth / kReferenceWidth);
    return std::max(kMinimumPixels, static_cast<int>(scaled));
}

int TextWidth(FT_Face face, const std::string& text)
{
    long width = 0;
    // Each byte is taken as one character code. Advances are in 1/64 pixel and are cut to whole
    // pixels glyph by glyph, as DrawLine does, so the sum matches the way its pen travels.
    for (const unsigned char c : text)
        if (FT_Load_Char(face, c, FT_LOAD_DEFAULT) == 0) width += face->glyph->advance.x >> 6;
    return static_cast<int>(width);
}

// Blends one rendered glyph into a 24-bit image; rows count from the top.
void Blend(FIBITMAP* image, const FT_Bitmap& glyph, int left, int top, DWORD colour)
{
    const int width = static_cast<int>(FreeImage_GetWidth(image));
    const int height = static_cast<int>(FreeImage_GetHeight(image));
    const int channel[3] = {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
    for (unsigned int gy = 0; gy < glyph.rows; ++gy) {
        const int y = top + static_cast<int>(gy);
        if (y < 0 || y >= height) continue;
        // FreeImage stores the bottom row first, hence the flip.
        BYTE* line = FreeImage_GetScanLine(image, height - 1 - y);
        const unsigned char* coverage = glyph.buffer + static_cast<std::ptrdiff_t>(gy) * glyph.pitch;
        for (unsigned int gx = 0; gx < glyph.width; ++gx) {
            const int x = left + static_cast<int>(gx);
            const int a = coverage[gx];
            if (x < 0 || x >= width || a == 0) continue;
            BYTE* pixel = line + 3 * x;
            // The place of each colour in a pixel depends on the platform's byte order, so it
            // comes from FreeImage. Adding 127 rounds to nearest: 200 over 100 at coverage 128
            // gives 38427 / 255 = 150.
            const int target[3] = {FI_RGBA_RED, FI_RGBA_GREEN, FI_RGBA_BLUE};
            for (int c = 0; c < 3; ++c)
                pixel[target[c]] = static_cast<BYTE>((channel[c] * a + pixel[target[c]] * (255 - a) + 127) / 255);
        }
    }
}

void DrawLine(FIBITMAP* image, FT_Face face, const WvBITitle& title, int baseline)
{
    const std::string text = title.m_strCaption.str();
    const int width = static_cast<int>(FreeImage_GetWidth(image));
    const int textWidth = TextWidth(face, text);
    int pen = 0;
    // Text wider than the image makes the pen negative: 600 pixels centred on 500 start at -50,
    // and Blend clips both ends.
    if (title.m_nAlignment == 1) pen = (width - textWidth) / 2;
    else if (title.m_nAlignment == 2) pen = width - textWidth;
    for (const unsigned char c : text) {
        if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot glyph = face->glyph;
        // bitmap_top is the height of the glyph's top row above the baseline, so subtracting it
        // gives a row counted from the top.
        Blend(image, glyph->bitmap, pen + glyph->bitmap_left, baseline - glyph->bitmap_top, title.m_dwColor);
        pen += static_cast<int>(glyph->advance.x >> 6);
    }
}

}  // namespace

bool DrawTitles(FIBITMAP* image, const WvBITitle* titles, int count, std::string& error)
{
    if (FreeImage_GetBPP(image) != 24) {
        error = "Titles are drawn on 24-bit images only";
        return false;
    }
    const std::string& fontFile = SansFontFile();
    FT_Library raw = nullptr;
    if (fontFile.empty() || FT_Init_FreeType(&raw) != 0) {
        error = "No font for the image titles";
        return false;
    }
    const std::unique_ptr<FT_LibraryRec_, LibraryDeleter> library(raw);
    FT_Face rawFace = nullptr;
    if (FT_New_Face(library.get(), fontFile.c_str(), 0, &rawFace) != 0) {
        error = "Cannot open the font " + fontFile;
        return false;
    }
    // Declared after the library so that it is released first: FT_Done_FreeType also frees faces
    // still open, and FT_Done_Face would then act on freed memory.
    const std::unique_ptr<FT_FaceRec_, FaceDeleter> face(rawFace);

    const int width = static_cast<int>(FreeImage_GetWidth(image));
    int top = 0;
    for (int line = 0; line < 3; ++line) {
        for (int i = 0; i < count; ++i) {
            // Titles with a line outside 0 to 2 are not drawn. Rows pile up: a line without titles
            // takes no height, and two titles of one line sit one under the other.
            if (titles[i].m_nLine != line) continue;
            const int pixels = PixelSize(titles[i], width);
            if (FT_Set_Pixel_Sizes(face.get(), 0, static_cast<FT_UInt>(pixels)) != 0) continue;
            // The metrics follow the size just set, so they are read anew for each title.
            const int ascent = static_cast<int>(face->size->metrics.ascender >> 6);
            const int lineHeight = static_cast<int>(face->size->metrics.height >> 6);
            DrawLine(image, face.get(), titles[i], top + ascent);
            top += lineHeight;
        }
    }
    return true;
}

}  // namespace browse
