// Child program for the commit-set tests: stages the files given and puts
// them in place as one set, so that a test can kill it between two moves.
//   platform_commit_child new|replace FOLDER NAME=CONTENT... [-leftover PATH]
// Exits 0 when the set is in place, else 1 with the reason on stderr.
#include "platform/atomicfile.h"
#include "platform/commitset.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 4)
        return 2;
    platform::AtomicWriteOptions options;
    options.replace = std::strcmp(argv[1], "replace") == 0;
    const std::string folder = argv[2];
    std::vector<std::unique_ptr<platform::StagedFile>> files;
    platform::CommitSet set;
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "-leftover") == 0 && i + 1 < argc) {
            set.AddLeftover(argv[++i]);
            continue;
        }
        const std::string item = argv[i];
        const std::size_t equals = item.find('=');
        if (equals == std::string::npos)
            return 2;
        auto file = std::make_unique<platform::StagedFile>(folder + "/" + item.substr(0, equals), options);
        const std::string content = item.substr(equals + 1);
        if (file->Error() != 0 ||
            write(file->Descriptor(), content.data(), content.size()) != static_cast<ssize_t>(content.size())) {
            std::fprintf(stderr, "cannot stage %s\n", item.c_str());
            return 1;
        }
        set.Add(*file);
        files.push_back(std::move(file));
    }
    if (const int rc = set.Commit(); rc != 0) {
        std::fprintf(stderr, "commit failed: %s\n", std::strerror(rc));
        return 1;
    }
    return 0;
}
