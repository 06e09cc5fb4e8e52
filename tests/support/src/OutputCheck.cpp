/*
 * Supports tests of writers that run out of disk space: FillDisk uses up the room left on a small
 * disk, and ExpectKeptOnFullDisk then checks that the failed write left the old file unchanged and
 * no other file behind, and that its message names path and reason. AnswerYes agrees to yes/no
 * questions while it lives.
 */
#include "TalvTest/OutputCheck.h"

#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

namespace talvtest {

std::string SmallDisk()
{
    const char* disk = std::getenv("TALV_SMALL_DISK");
    return disk != nullptr ? disk : "";
}

void FillDisk(const std::string& folder)
{
    const int fd = open((folder + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        throw std::runtime_error("cannot make the filler in " + folder);
    const std::string block(4096, 'f');
    // write gives a short count while some room is left and -1 once there is none; either loop
    // ends at the first failure.
    while (write(fd, block.data(), block.size()) > 0) {
    }
    // What is left of the last block.
    while (write(fd, block.data(), 1) > 0) {
    }
    close(fd);
}

std::vector<std::string> Listing(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void ExpectKeptOnFullDisk(const std::string& disk, const std::string& name, const std::string& text,
                          const std::string& message)
{
    const std::string path = disk + "/" + name, reason = "No space left on device";
    EXPECT_EQ(ReadText(path), text);
    // Listing is sorted, so name must sort after "filler" for this to match.
    EXPECT_EQ(Listing(disk), (std::vector<std::string>{"filler", name}));
    EXPECT_NE(message.find(path + ": "), std::string::npos) << message;
    const size_t first = message.find(reason);
    EXPECT_NE(first, std::string::npos) << message;
    // The reason may appear just once in the message.
    EXPECT_EQ(message.find(reason, first + 1), std::string::npos) << message;
}

AnswerYes::AnswerYes()
{
    m_previous = platform::SetMessageBoxHook([this](const std::string& text, const std::string&, UINT type) {
        m_texts.push_back(text);
        // The low four bits hold the button set, without the icon flags.
        const UINT buttons = type & 0x0F;
        if (buttons == MB_YESNO || buttons == MB_YESNOCANCEL)
            return IDYES;
        return platform::MessageBoxDefaultAnswer(type);
    });
}

AnswerYes::~AnswerYes() { platform::SetMessageBoxHook(m_previous); }

}  // namespace talvtest
