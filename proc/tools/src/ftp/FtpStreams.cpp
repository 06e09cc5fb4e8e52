/*
 * Copies a file between the local disk and an open FTP connection by handing WvFtpConnection small
 * callbacks that it calls for each piece of data. SendFile wraps a CFile as the reader and limits
 * how often progress is reported; ReceiveFile writes into a staged file and commits it after the
 * whole transfer has succeeded. Both return 1 or 0, and the reason for a 0 is in the connection,
 * in localError, or in both.
 */
#include "FtpStreams.h"

#include "platform/atomicfile.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <unistd.h>

namespace wvproc {

int SendFile(WvFtpConnection& connection, const CString& remotePath, CFile& source,
             const std::function<void(double percent)>& percent)
{
    // If the length cannot be read it stays 0, which also turns off the percent reports and their
    // division.
    std::uint64_t length = 0;
    std::uint64_t start = 0;
    try {
        length = source.GetLength();
        start = source.GetPosition();
    } catch (CFileException* e) {
        e->Delete();
    }
    const WvFtpConnection::Reader read = [&source](char* buffer, std::size_t size) -> std::size_t {
        // The exception ends here and becomes a return value, because it must not unwind through
        // libcurl's C frames, from which this reader is called.
        try {
            return source.Read(buffer, static_cast<UINT>(std::min(size, kFtpChunk)));
        } catch (CFileException* e) {
            e->Delete();
            return WvFtpConnection::kReadFailed;
        }
    };
    using Clock = std::chrono::steady_clock;
    Clock::time_point last = Clock::now();
    const WvFtpConnection::Progress progress = [&](std::uint64_t bytes) {
        const Clock::time_point now = Clock::now();
        if (length == 0 || now - last <= std::chrono::seconds(1))
            return;
        last = now;
        // Integer arithmetic, cut to whole percents: 1000 of 3000 bytes give 33.
        percent(static_cast<double>((start + bytes) * 100 / length));
    };
    return connection.PutFile(remotePath, length > start ? length - start : 0, read, progress);
}

int ReceiveFile(WvFtpConnection& connection, const CString& remotePath, const std::string& localPath,
                const WvFtpConnection::Progress& bytes, CString* localError)
{
    platform::StagedFile staged(localPath);
    if (staged.Error() != 0) {
        localError->Format("%s > %s", localPath.c_str(), platform::WriteFailureReason(localPath, staged.Error()).c_str());
        return 0;
    }
    int writeError = 0;
    const WvFtpConnection::Writer write = [&](const char* data, std::size_t size) {
        // write may take fewer bytes than asked, so the loop goes on with the remainder.
        while (size > 0) {
            const ssize_t n = ::write(staged.Descriptor(), data, size);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                writeError = n < 0 ? errno : EIO;
                return false;
            }
            data += n;
            size -= static_cast<std::size_t>(n);
        }
        return true;
    };
    if (!connection.GetFile(remotePath, write, bytes)) {
        // Only a failed local write fills localError; for a remote failure it is left alone, and
        // the caller takes the connection's text.
        if (writeError != 0)
            localError->Format("%s > %s", localPath.c_str(), std::strerror(writeError));
        return 0;
    }
    if (const int error = staged.Commit(); error != 0) {
        localError->Format("%s > %s", localPath.c_str(), platform::WriteFailureReason(localPath, error).c_str());
        return 0;
    }
    return 1;
}

}  // namespace wvproc
