// The file the reader judges and then reads, held open from before the
// judgement: the format libraries open it through a link in a private
// folder, named as the file (drivers tell formats by the name's extension
// too) and pointing at this process's descriptor, so a file renamed over
// the path after the judgement is never read, and a pipe or device named
// like a data file is refused before anything could wait on it.
#pragma once

#include <platform/inputfile.h>

#include <string>

namespace novu {

class PinnedFile {
public:
    PinnedFile() = default;
    ~PinnedFile();
    PinnedFile(const PinnedFile&) = delete;
    PinnedFile& operator=(const PinnedFile&) = delete;

    // Holds the regular file at path; false with why in reason (the
    // system's words, or that it is a folder or no regular file).
    bool Hold(const std::string& path, std::string& reason);
    // The name to open the held file by, in this process and its forks.
    const std::string& Name() const { return m_link; }
    const platform::InputFile& Held() const { return m_held; }

private:
    platform::InputFile m_held;
    std::string m_folder;
    std::string m_link;
};

}  // namespace novu
