// The text an edit field of the editor shows for a float: the shortest
// that reads back as the same float ("0.4", not "0.400000006").
#pragma once

#include <QString>

#include <charconv>

inline QString ShortestFloatText(float value)
{
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    return QString::fromLatin1(text, static_cast<int>(written.ptr - text));
}
