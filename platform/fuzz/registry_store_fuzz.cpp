// Parses a registry hive file of arbitrary bytes; a hive that parses is
// written back and must parse again to the same text.
#include "registry_store.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace platform::detail;
    RegKey root;
    std::size_t badLine = 0;
    if (!ParseHive(std::string_view(reinterpret_cast<const char*>(data), size), &root, &badLine))
        return 0;
    const std::string text = FormatHive(root);
    RegKey again;
    if (!ParseHive(text, &again, &badLine) || FormatHive(again) != text)
        std::abort();
    return 0;
}
