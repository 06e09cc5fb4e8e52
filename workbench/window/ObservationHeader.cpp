/*
 * Recognises an observation-point file by matching its first bytes against the layout
 * ExtractObservation writes.
 */
#include "ObservationHeader.h"

#include <cstdio>
#include <cstring>
#include <string>

bool IsObservationHeader(const char* head, std::size_t size)
{
    const std::string text(head, size < kObservationHeadBytes ? size : kObservationHeadBytes);
    if (text.find('\0') != std::string::npos || text.compare(0, 5, "Date:") != 0)
        return false;
    const std::size_t line = text.find('\n');
    if (line == std::string::npos)
        return false;
    float lon = 0, lat = 0;
    int width = 0, height = 0, used = 0;
    // %n is not counted in the result, so a full match gives 4. Whitespace in the format matches
    // any run of whitespace, even none.
    const int fields = std::sscanf(text.c_str() + line, "\n\nlongitude=%f\nlatitude=%f\nsize=%dx%d\n%n", &lon, &lat,
                                   &width, &height, &used);
    return fields == 4 && used > 0;
}
