// The files a program holds open, which none of its writers may replace.
#pragma once

#include <string>
#include <vector>

class WvUIDataHeaderManager;

// The paths of the files headers holds open; none without headers.
std::vector<std::string> WvOpenFiles(const WvUIDataHeaderManager* headers);
