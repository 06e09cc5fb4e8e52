// A file of the checkout or of the build folder, named relative to it. The
// paths tests are compiled with (scripts, oracles, the programs they start)
// resolve through these, so that a test compiles to the same bytes in every
// clone and the compiler cache serves a clone in another folder.
#pragma once

namespace talvtest {

const char* SourcePath(const char* relative);
const char* BuildPath(const char* relative);

}  // namespace talvtest
