// Stub children for the stage tests: each records the argument vector it
// was given in a file of its own, sleeps when an argument holds SLOW and
// exits 1 when one holds FAILME. A divider of one area writes its output
// when the output's folder is there; one of a batch list records the list
// after its arguments.
#pragma once

#include "WvBatchProc/WvBatchStageRun.h"

#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace stubs {

namespace fs = std::filesystem;
using Argv = std::vector<std::string>;

class StubChildrenTest : public talvtest::TempFolderTest {
protected:
    void SetUp() override
    {
        fs::create_directories(Dir() / "bin");
        ResetCalls();
        for (const char* name : {"WvAreaDivider", "WvL2Generator", "TALV"})
            WriteStub(name);
    }

    std::string Bin() const { return (Dir() / "bin").string(); }
    std::string P(const char* name) const { return Bin() + "/" + name; }

    void ResetCalls()
    {
        fs::remove_all(Dir() / "calls");
        fs::create_directories(Dir() / "calls");
    }

    void WriteStub(const char* name)
    {
        const fs::path path = Dir() / "bin" / name;
        std::ofstream(path) << "#!/bin/sh\n"
                            << "out=$(mktemp '" << (Dir() / "calls").string() << "/c.XXXXXX')\n"
                            << "printf '%s\\0' \"$0\" \"$@\" > \"$out\"\n"
                            << "case \"$1\" in -batchfile=*) cat \"${1#-batchfile=}\" >> \"$out\"; "
                               "printf '\\0' >> \"$out\";; esac\n"
                            << "for a in \"$@\"; do case \"$a\" in *SLOW*) sleep 0.4;; esac; done\n"
                            << "for a in \"$@\"; do case \"$a\" in *FAILME*) exit 1;; esac; done\n"
                            << "case \"$0\" in */WvAreaDivider) o=\"${3#-}\"; [ \"$#\" = 4 ] && "
                               "[ -d \"$(dirname \"$o\")\" ] && echo cut > \"$o\";; esac\n"
                            << "exit 0\n";
        fs::permissions(path, fs::perms::owner_all);
    }

    std::multiset<Argv> Calls() const
    {
        std::multiset<Argv> calls;
        for (const auto& entry : fs::directory_iterator(Dir() / "calls")) {
            std::ifstream in(entry.path(), std::ios::binary);
            Argv argv;
            std::string arg;
            while (std::getline(in, arg, '\0'))
                argv.push_back(std::regex_replace(arg, std::regex("(\\.cut-|talv-divide-)[A-Za-z0-9]{6}/"), "$1*/"));
            calls.insert(argv);
        }
        return calls;
    }

    // The divider's call for input's areas, each an output and its corners.
    Argv DivideCall(const std::string& input,
                    const std::vector<std::pair<std::string, std::string>>& areas) const
    {
        std::string list = "[BATCH_CONFIG]\nLIST_COUNT=" + std::to_string(areas.size()) + "\n";
        for (size_t i = 0; i < areas.size(); ++i)
            list += "[BATCH_" + std::to_string(i) + "]\nOPENFILE=" + input + "\nSAVEFILE=" + areas[i].first +
                    "\nAREA=" + areas[i].second + "\n";
        return {P("WvAreaDivider"), "-batchfile=" + (fs::temp_directory_path() / "talv-divide-*/areas.ini").string(),
                list};
    }

    static WvBatchFileList List(const std::vector<std::string>& paths, int mask = -1)
    {
        std::vector<WvBatchFileList::Row> rows;
        for (const std::string& path : paths)
            rows.push_back({path.c_str(), {}, mask, {}, {}, {}});
        return WvBatchFileList(std::move(rows));
    }

    static std::vector<std::string> Statuses(const WvBatchFileList& list)
    {
        std::vector<std::string> out;
        for (const WvBatchFileList::Row& row : list.Snapshot())
            out.push_back(row.status.GetString());
        return out;
    }
};

}  // namespace stubs
