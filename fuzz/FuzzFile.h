// The input of a fuzz target as a file, for readers that take a path: one
// private folder for the run, the file written anew for each input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fuzzfile {

class Folder {
public:
    Folder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "talv-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            m_path = pattern;
    }
    ~Folder()
    {
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    const std::string& Path() const { return m_path; }
    // Writes the bytes as folder/name; its path, or "" when it failed.
    std::string Write(const std::string& name, const std::uint8_t* data, std::size_t size) const
    {
        if (m_path.empty())
            return {};
        const std::string path = m_path + "/" + name;
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr)
            return {};
        const bool ok = std::fwrite(data, 1, size, file) == size;
        return std::fclose(file) == 0 && ok ? path : std::string();
    }

private:
    std::string m_path;
};

// The one folder of the process, removed at its end.
inline const Folder& RunFolder()
{
    static const Folder folder;
    return folder;
}

// A registry store of the run's own (the key that opens protected values
// lives beside it); its folder.
inline std::string UsePrivateStore()
{
    const std::string store = RunFolder().Path() + "/registry";
    std::filesystem::create_directories(store);
    setenv("TALV_REGISTRY_DIR", store.c_str(), 1);
    return store;
}

// With FUZZ_WRITE_SEEDS set, the target writes its seeds into that folder
// through the code's own writers (`write` says whether all were written)
// and the process ends there.
inline void WriteSeedsWhenAsked(bool (*write)(const std::string& folder))
{
    if (const char* folder = std::getenv("FUZZ_WRITE_SEEDS"))
        std::exit(write(folder) ? 0 : 1);
}

// Where the registry of a target lives: the one of the environment, or the
// run's own (before the seeds, which may be written through it).
enum class Store { Environment, Private };

inline int StartWithSeeds(bool (*write)(const std::string& folder), Store store = Store::Environment)
{
    if (store == Store::Private)
        UsePrivateStore();
    WriteSeedsWhenAsked(write);
    return 0;
}

}  // namespace fuzzfile

// libFuzzer's start-up of a target whose only set-up is
// fuzzfile::StartWithSeeds with these arguments.
#define FUZZ_START_WITH_SEEDS(...)                                                                                     \
    extern "C" int LLVMFuzzerInitialize(int*, char***)                                                                 \
    {                                                                                                                  \
        return fuzzfile::StartWithSeeds(__VA_ARGS__);                                                                  \
    }
