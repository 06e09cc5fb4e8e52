// The one whole-file image save: every writer of pictures (product images,
// browse images, palette bitmaps) saves through it.
#pragma once

#include <string>
#include <string_view>

struct FIBITMAP;

// Encodes image in the FreeImage format `format` with the format's save
// flags and makes the result the whole content of path (platform's staged
// file: a new file gets the umask mode, an existing one keeps its own; a
// reader sees the old picture or the new one). Returns 1, or 0 with the
// reason in the last error (WvUtil_SetLastError) and path untouched.
int WvUtil_SaveImage(FIBITMAP* image, int format, int flags, const std::string& path);

// Encodes image as above into `encoded`, for a caller that saves it later
// with WvUtil_SaveImageBytes. Returns 1, or 0 with encoded empty.
int WvUtil_EncodeImage(FIBITMAP* image, int format, int flags, std::string& encoded);

// Makes encoded, a picture already in its file format, the whole content of
// path, as above. Returns 1, or 0 with the reason in the last error.
int WvUtil_SaveImageBytes(std::string_view encoded, const std::string& path);
