// The FTP server list (the transfer list the upload jobs and the "FTP
// Server List" page read) from arbitrary bytes: read whole, with its
// protected passwords opened, and walked as a job walks it. A kept entry
// always has its name and address: reading ends at one without them.
//
// With FUZZ_WRITE_SEEDS=<folder> the target writes its seeds (lists as the
// class writes them: anonymous servers, one with a protected password, a
// plain-FTP one with a CA file) and ends.
#include "WvParm/WvDataParmTransfer.h"

#include "FuzzFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Written in the run's folder, as the writer leaves its lock file beside.
bool WriteSeeds(const std::string& folder)
{
    const std::string run = fuzzfile::RunFolder().Path();
    WvDataParmTransfer anonymous((run + "/anonymous.ini").c_str(), 1);
    anonymous.AddParameter("archive", "192.0.2.10", 21, "", "", "/incoming");
    anonymous.AddParameter("mirror", "ftp.example.org", 2121, "anonymous", "", "");
    WvDataParmTransfer secured((run + "/secured.ini").c_str(), 1);
    secured.AddParameter("ocean", "198.51.100.7", 990, "talv", "s3cret", "/products/l2");
    secured.AddParameter("plain", "203.0.113.5", 21, "", "", "/pub");
    if (WvParmTransfer* plain = secured.GetParameter(1)) {
        plain->m_iPlainFTP = 1;
        plain->m_strCAFile = "/etc/ssl/certs/talv-ca.pem";
    }
    if (!anonymous.WriteParameters() || !secured.WriteParameters())
        return false;
    std::error_code error;
    for (const char* name : {"/anonymous.ini", "/secured.ini"})
        std::filesystem::copy_file(run + name, folder + name, std::filesystem::copy_options::overwrite_existing,
                                   error);
    return !error;
}

}  // namespace

FUZZ_START_WITH_SEEDS(WriteSeeds, fuzzfile::Store::Private)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = fuzzfile::RunFolder().Write("ftpserver.ini", data, size);
    if (path.empty())
        return 0;
    WvDataParmTransfer list(path.c_str(), 0);
    list.ReadParameters();
    WvDataParmTransfer::List* servers = list.GetList();
    for (POSITION pos = servers->GetHeadPosition(); pos != nullptr;) {
        const WvParmTransfer* server = servers->GetNext(pos);
        if (server == nullptr || server->m_strServerName.IsEmpty() || server->m_strIPAddress.IsEmpty())
            std::abort();
        WvParmTransfer copy;
        copy.Set(server);
    }
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.GetParameter(i) == nullptr)
            std::abort();
    return 0;
}
