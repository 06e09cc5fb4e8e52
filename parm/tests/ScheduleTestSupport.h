// Shared pieces of the schedule and server tests: INI files read back by
// Python's configparser, and a recorder of message boxes.
#pragma once

#include "TalvTest/TestSupport.h"

#include "platform/messagebox.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace schedtest {

// One "section key value" line of a file, in file order.
struct IniEntry {
    std::string section;
    std::string key;
    std::string value;
    bool operator==(const IniEntry&) const = default;
};

inline void PrintTo(const IniEntry& e, std::ostream* os)
{
    *os << "[" << e.section << "] " << e.key << "=" << e.value;
}

// Every key of the file as configparser reads it (no interpolation, key
// case kept), in file order.
inline std::vector<IniEntry> ReadIni(const talvtest::TempFolder& folder, const std::string& path)
{
    std::string out;
    const int rc = talvtest::RunPythonText(folder,
                                       "import sys, configparser\n"
                                       "c = configparser.ConfigParser(interpolation=None)\n"
                                       "c.optionxform = str\n"
                                       "c.read(sys.argv[2])\n"
                                       "with open(sys.argv[1], 'w') as f:\n"
                                       "    for s in c.sections():\n"
                                       "        for k, v in c[s].items():\n"
                                       "            f.write('%s\\t%s\\t%s\\n' % (s, k, v))\n",
                                       {path}, &out);
    EXPECT_EQ(rc, 0) << "python3 configparser failed on " << path;
    std::vector<IniEntry> entries;
    std::size_t at = 0;
    while (at < out.size()) {
        const std::size_t end = out.find('\n', at);
        const std::string line = out.substr(at, end - at);
        const std::size_t t1 = line.find('\t');
        const std::size_t t2 = line.find('\t', t1 + 1);
        entries.push_back(
            {line.substr(0, t1), line.substr(t1 + 1, t2 - t1 - 1), line.substr(t2 + 1)});
        at = end + 1;
    }
    return entries;
}

// Records every message box text for the life of the object; answers OK.
class MessageBoxRecorder {
public:
    MessageBoxRecorder()
    {
        m_previous = platform::SetMessageBoxHook(
            [this](const std::string& text, const std::string&, UINT) {
                m_texts.push_back(text);
                return IDOK;
            });
    }
    ~MessageBoxRecorder() { platform::SetMessageBoxHook(m_previous); }
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    const std::vector<std::string>& Texts() const { return m_texts; }

private:
    platform::MessageBoxHandler m_previous;
    std::vector<std::string> m_texts;
};

}  // namespace schedtest
