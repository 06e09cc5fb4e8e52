// Names that come from outside (a server's listing, a caller) and become
// parts of local paths. A name is used only when it is a plain name: one
// path component that cannot climb out of the folder it is joined to.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace wvproc {

// True for a non-empty single component: not "." or "..", no '/', '\' or
// ':' (no drive letter), no control character.
bool IsPlainName(std::string_view name);

// True when text holds no control character, so it cannot add a command
// line to an FTP dialogue or a log line.
bool HasNoControl(std::string_view text);

// One entry of a folder listing (the LIST reply) as the server sent it.
struct FtpListEntry {
    std::string name;  // unchecked: IsPlainName decides whether it is used
    bool folder = false;
};

// Reads the lines of a LIST reply in the Unix "ls -l" form or the DOS form
// ("12-31-20  10:00AM  <DIR>  name"). A "total" line and empty lines are
// skipped; a line in neither form is kept whole in *unreadable. Symbolic
// links ("name -> target") give the link's name.
std::vector<FtpListEntry> ParseFtpListing(std::string_view text, std::vector<std::string>* unreadable);

}  // namespace wvproc
