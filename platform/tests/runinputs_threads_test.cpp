// Held inputs taken and let go on some threads while others open the same
// names: every open reaches the file of its own name, whole, never another
// file at a descriptor number that was closed and reused meanwhile.
#include "platform/inputfile.h"
#include "platform/runinputs.h"

#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using platform::InputFile;
using platform::RunInputs;

TEST(RunInputsThreads, OpensReachTheirOwnFileWhileOthersHoldAndRelease)
{
    const talvtest::TempFolder folder;
    constexpr int kFiles = 6, kRounds = 400;
    std::vector<std::string> names, texts;
    for (int k = 0; k < kFiles; ++k) {
        names.push_back(folder / ("scene" + std::to_string(k) + ".he5"));
        texts.push_back(std::string(static_cast<size_t>(10 + k), static_cast<char>('a' + k)));
        talvtest::WriteText(names.back(), texts.back());
    }
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kRounds; ++i) {
                RunInputs held({names[static_cast<size_t>((i + t) % kFiles)]});
                held.Hold(names[static_cast<size_t>((i + 2 * t + 1) % kFiles)]);
            }
        });
    for (int t = 0; t < 3; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kRounds; ++i) {
                const size_t k = static_cast<size_t>((i * 7 + t) % kFiles);
                const InputFile file(names[k]);
                std::string text;
                if (!file.Open() || file.ReadAll(&text, 1 << 16) != 0 || text != texts[k])
                    ++wrong;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
