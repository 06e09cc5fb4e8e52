/*
 * Text constants identifying the program; CTALVApp logs the first three at its start.
 */
#pragma once

constexpr const char* kTALVVersion = "1.2.0-20130308 Beta";
constexpr const char* kTALVBits = "32bit";
constexpr const char* kTALVEdition = "normal version";
constexpr const char* kTALVNotice = "Copyright (C) TALV ground processing team";
