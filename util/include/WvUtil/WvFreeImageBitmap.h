// A FreeImage bitmap owned like any other resource: unloaded when its owner
// goes, on every path out.
#pragma once

#include <FreeImage.h>

#include <memory>

struct WvFreeImageUnload {
    void operator()(FIBITMAP* bitmap) const { FreeImage_Unload(bitmap); }
};
using WvFreeImageBitmap = std::unique_ptr<FIBITMAP, WvFreeImageUnload>;
