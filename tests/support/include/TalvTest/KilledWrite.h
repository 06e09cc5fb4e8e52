// A staged write killed before its commit, as a crash or a kill leaves
// one: its temporary stays beside the target for the next write to clear.
#pragma once

#include "TalvTest/TestSupport.h"
#include "platform/atomicfile.h"

#include <signal.h>
#include <unistd.h>

#include <string>
#include <string_view>

namespace talvtest {

// A child stages path, writes text into the temporary and dies by SIGKILL.
// True when it ended so.
inline bool KillWriteMidway(const std::string& path, std::string_view text)
{
    const pid_t child = ForkChild([&] {
        platform::StagedFile staged(path);
        if (write(staged.Descriptor(), text.data(), text.size()) == static_cast<ssize_t>(text.size()))
            kill(getpid(), SIGKILL);
        return false;
    });
    return WaitChild(child) == -1;
}

}  // namespace talvtest
