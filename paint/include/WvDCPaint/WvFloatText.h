// The text a field shows for a float: the shortest that reads back as the
// same float ("0.2", "4142.3"), never the digits of its binary noise
// ("0.200000003", "4142.299805").
#pragma once

#include <QString>

#include <charconv>

inline QString FloatToQString(float value)
{
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    return QString::fromLatin1(text, static_cast<int>(written.ptr - text));
}
