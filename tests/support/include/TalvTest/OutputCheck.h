// For the tests of writers: a small disk to fill, a folder's names, and
// questions answered Yes.
#pragma once

#include "platform/messagebox.h"

#include <string>
#include <vector>

namespace talvtest {

// The folder on a tmpfs of its own that on_small_disk.sh gives a test
// program (TALV_SMALL_DISK); empty when the program runs without one.
std::string SmallDisk();
// Fills what is left of the disk holding folder with a file "filler", so
// the next write there meets ENOSPC.
void FillDisk(const std::string& folder);
// The names in folder, sorted.
std::vector<std::string> Listing(const std::string& folder);
// After a write onto disk + "/" + name, which held text, failed on the full
// disk: the file holds text byte for byte, the disk nothing but it and the
// filler, and message names the file and "No space left on device" once.
void ExpectKeptOnFullDisk(const std::string& disk, const std::string& name, const std::string& text,
                          const std::string& message);

// While it lives, a message box is recorded and a question (Yes/No, with or
// without Cancel) answered Yes; other boxes get their default answer.
class AnswerYes {
public:
    AnswerYes();
    ~AnswerYes();
    AnswerYes(const AnswerYes&) = delete;
    AnswerYes& operator=(const AnswerYes&) = delete;

    const std::vector<std::string>& texts() const { return m_texts; }

private:
    platform::MessageBoxHandler m_previous;
    std::vector<std::string> m_texts;
};

}  // namespace talvtest
