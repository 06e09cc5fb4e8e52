// A slot header as key lines a test can change one by one, and little-endian
// pixel bytes, for slots shaped to show one behaviour.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace slottest {

struct HeaderLine {
    std::string section;
    std::string key;
    std::string value;
};

// A level-0 header of 8 bands, 4 lines and 5 cells naming "p.pxl".
inline std::vector<HeaderLine> BaseHeader(const char* pixelKey = "0_FILENAME")
{
    return {
        {"GENERAL", "INSTRUMENT", "VEXA"},
        {"GENERAL", "KIND", "IMAGE"},
        {"GENERAL", "PRIORITY", "NORMAL"},
        {"GENERAL", "ACQUISITION_TIME_START", "2010-08-20.01-16-41"},
        {"GENERAL", "IMAGE_REFERENCE", "2010-08-20.01-16-41"},
        {"GENERAL", "IMAGE_BLOCK_REFERENCE", "3"},
        {"GENERAL", "IS_FINAL_BLOCK", "FALSE"},
        {"GENERAL", "NUMBER_OF_PIXEL_FILES", "1"},
        {"GENERAL", "NUMBER_OF_AUXDATA_FILES", "1"},
        {"PIXEL_FILE_1", pixelKey, "p.pxl"},
        {"PIXEL_FILE_1", "NB_LAYERS", "8"},
        {"PIXEL_FILE_1", "LAYERS", "[B1,B2,B3,B4,B5,B6,B7,B8]"},
        {"PIXEL_FILE_1", "NB_LINES", "4"},
        {"PIXEL_FILE_1", "NB_CELLS_PER_LINE", "5"},
        {"PIXEL_FILE_1", "NB_PIXELS_IN_CELL", "1"},
        {"PIXEL_FILE_1", "LINEHEADER32_SIZE", "0"},
        {"RADIOMETRY", "GAIN", "[1,2,3,4,5,6,7,8]"},
        {"RADIOMETRY", "OFFSET", "[0,10,20,30,40,50,60,70]"},
    };
}

// Sets key's value (a key not yet there is added); a null value drops it.
inline void Set(std::vector<HeaderLine>& lines, const std::string& key, const char* value)
{
    for (auto it = lines.begin(); it != lines.end(); ++it)
        if (it->key == key) {
            if (value)
                it->value = value;
            else
                lines.erase(it);
            return;
        }
}

inline std::string Text(const std::vector<HeaderLine>& lines)
{
    std::string text;
    std::string section;
    for (const HeaderLine& l : lines) {
        if (l.section != section)
            text += "[" + (section = l.section) + "]\n";
        text += l.key + "=" + l.value + "\n";
    }
    return text;
}

template <class Sample>
std::string Bytes(const std::vector<Sample>& samples)
{
    std::string bytes;
    for (Sample s : samples)
        for (size_t k = 0; k < sizeof(Sample); ++k)
            bytes += static_cast<char>(static_cast<uint64_t>(s) >> (8 * k) & 0xFF);
    return bytes;
}

}  // namespace slottest
