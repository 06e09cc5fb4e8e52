// Title lines drawn onto a browse image in memory, before its one save.
#pragma once

#include <string>

class WvBITitle;
struct FIBITMAP;

namespace browse {

// Draws the title lines onto a 24-bit image. Line n sits in the n-th text
// row from the top, aligned as the title says; the font size is in pixels of
// a 1000-pixel-wide image and scales with the image width. Captions are
// drawn as they stand. Returns false, with the reason in error, on failure.
bool DrawTitles(FIBITMAP* image, const WvBITitle* titles, int count, std::string& error);

}  // namespace browse
