// A server's LIST reply through the listing reader and the name check: no
// crash, and no entry the check passes may leave the folder it joins.
#include "FtpNames.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> unreadable;
    for (const wvproc::FtpListEntry& entry : wvproc::ParseFtpListing(text, &unreadable)) {
        if (entry.name.empty())
            std::abort();
        if (wvproc::IsPlainName(entry.name) &&
            (entry.name == ".." || entry.name.find('/') != std::string::npos ||
             entry.name.find('\\') != std::string::npos))
            std::abort();
    }
    return 0;
}
