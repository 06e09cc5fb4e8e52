// libFuzzer target: texts bound for the database are outside bytes (log
// lines, file names, descriptions). Whatever the bytes, a text setter keeps
// well-formed UTF-8 of at most its limit in characters, and keeps a text
// that already is such whole. UTF-8 is checked by iconv, not by the
// library's own reading.
#include "WvDB/WvTableLogtalv.h"
#include "WvDB/WvTableMtorg.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iconv.h>
#include <string>

namespace {

// The characters of text, or -1 when it is not well-formed UTF-8.
long Characters(const std::string& text)
{
    static iconv_t cd = iconv_open("UTF-32LE", "UTF-8");
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::string in = text;
    std::string out(4 * in.size() + 4, '\0');
    char* from = in.data();
    char* to = out.data();
    size_t left = in.size();
    size_t room = out.size();
    if (iconv(cd, &from, &left, &to, &room) == static_cast<size_t>(-1) || left != 0)
        return -1;
    // iconv takes surrogates and values above U+10FFFF in no UTF-8 input.
    return static_cast<long>((out.size() - room) / 4);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    WvTableMtorg org;
    org.SetFilenm(CString(text));
    const std::string kept = org.GetFilenm().str();
    const long n = Characters(kept);
    if (n < 0 || n > 70)
        std::abort();
    const long whole = Characters(text);
    if (whole >= 0 && whole <= 70 && kept != text)
        std::abort();
    WvTableLogtalv log;
    log.SetLogmsg(CString(kept));
    if (log.GetLogmsg().str() != kept)
        std::abort();
    return 0;
}
