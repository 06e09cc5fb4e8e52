// Arbitrary bytes as a batch list file, and as a command line (arguments
// split at NUL bytes). Reading a list never writes it back.
#include "WvDataParmBatch.h"
#include "WvDividerCommandLine.h"

#include "FuzzFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// Feeds the same bytes to two parsers: split into arguments for the command line, then whole as
// batch.ini for the list reader. It aborts when a parsed result breaks a rule its users rely on,
// or when the list file has changed after the reader is gone.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> args{"WvAreaDivider"};
    // With <= an empty input still gives one empty argument, and a NUL at the end gives an empty
    // last one: "a\0" becomes "a" and "".
    for (size_t start = 0; start <= bytes.size();) {
        size_t end = bytes.find('\0', start);
        if (end == std::string::npos)
            end = bytes.size();
        args.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    const WvDividerCommand command = ParseDividerCommandLine(args);
    // A batch entry accepted without an error must name a file to open.
    if (command.IsBatch() && command.error.IsEmpty() && command.form == WvDividerCommand::BatchEntry &&
        command.entry.m_strOpenFile.IsEmpty())
        std::abort();

    const std::string path = fuzzfile::RunFolder().Write("batch.ini", data, size);
    if (path.empty())
        return 0;
    {
        WvDataParmBatch list(path.c_str(), 0);
        if (list.ReadParameters())
            for (int i = 0; i < list.GetCount(); ++i)
                if (list.GetEntry(i) == nullptr || list.GetEntry(i)->m_arBands.GetSize() > WvParmBatch::kMaxBands)
                    std::abort();
    }
    FILE* file = std::fopen(path.c_str(), "rb");
    std::string back(size + 1, '\0');
    const size_t read = file ? std::fread(back.data(), 1, back.size(), file) : 0;
    if (file)
        std::fclose(file);
    if (read != size || back.compare(0, size, bytes) != 0)
        std::abort();
    return 0;
}
