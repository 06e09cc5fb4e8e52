// Reads INI files with Python's configparser (strict: a repeated section or
// key fails) and returns "section|key=value" lines in file order, with
// VERSION_TIME shown as "*".
#pragma once

#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace parmtest {

// What DumpIniFiles read: Python's exit code, its raw output and the lines
// of every file under its file name.
struct IniDumps {
    int rc = -1;
    std::string text;
    std::map<std::string, std::vector<std::string>> files;
};

// Dumps several files in one Python start.
inline IniDumps DumpIniFiles(const talvtest::TempFolder& folder, const std::vector<std::string>& paths)
{
    static const char* kScript = R"(import os, sys, configparser
with open(sys.argv[1], 'w', encoding='utf-8') as out:
    for path in sys.argv[2:]:
        c = configparser.ConfigParser(interpolation=None, strict=True)
        c.optionxform = str
        with open(path, encoding='utf-8') as f:
            c.read_file(f)
        name = os.path.basename(path)
        for s in c.sections():
            for k, v in c[s].items():
                out.write('%s|%s|%s=%s\n' % (name, s, k, '*' if k == 'VERSION_TIME' else v))
)";
    IniDumps dumps;
    dumps.rc = talvtest::RunPythonText(folder, kScript, paths, &dumps.text);
    std::istringstream in(dumps.text);
    for (std::string line; std::getline(in, line);) {
        const std::size_t bar = line.find('|');
        dumps.files[line.substr(0, bar)].push_back(line.substr(bar + 1));
    }
    return dumps;
}

inline std::vector<std::string> DumpIni(const talvtest::TempFolder& folder, const std::string& path)
{
    IniDumps dumps = DumpIniFiles(folder, {path});
    EXPECT_EQ(dumps.rc, 0) << "configparser failed on " << path;
    return dumps.files[std::filesystem::path(path).filename().string()];
}

// The lines of one section, without the section prefix.
inline std::vector<std::string> SectionLines(const std::vector<std::string>& dump,
                                             const std::string& section)
{
    std::vector<std::string> lines;
    const std::string prefix = section + "|";
    for (const std::string& line : dump)
        if (line.compare(0, prefix.size(), prefix) == 0)
            lines.push_back(line.substr(prefix.size()));
    return lines;
}

// The sections in file order.
inline std::vector<std::string> Sections(const std::vector<std::string>& dump)
{
    std::vector<std::string> sections;
    for (const std::string& line : dump) {
        const std::string s = line.substr(0, line.find('|'));
        if (sections.empty() || sections.back() != s)
            sections.push_back(s);
    }
    return sections;
}

inline const std::vector<std::string> kHeaderLines = {
    "TITLE=L2 Parameters", "VERSION=1.000000", "VERSION_TIME=*", "AUTHOR=TALV",
    "DESCRIPTION=TALV"};
inline const std::vector<std::string> kColorLines = {"IMAGE_FILE_FORMAT=JPG",
                                                     "IMAGE_JPG_QUALITY=0"};

}  // namespace parmtest
