/*
 * Fixed texts that describe the program; the view's About box shows three of them.
 */
#pragma once

inline constexpr const char* kGeneratorVersion = "1.2.0-20130308 Beta";
inline constexpr const char* kGeneratorBits = "32bit";
inline constexpr const char* kGeneratorEdition = "normal version";
inline constexpr const char* kGeneratorNotice = "Copyright (C) TALV ground processing team";
