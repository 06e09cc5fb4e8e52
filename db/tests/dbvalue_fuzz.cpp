// libFuzzer target: column values from a server are outside bytes. Any text
// or wide text, in any kind, must convert into every member kind without a
// crash or undefined behaviour.
#include "WvDB/WvDBUtil.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    CDBVariant v;
    v.m_dwType = data[0] % 13;
    ++data;
    --size;
    v.m_strVal = CString(reinterpret_cast<const char*>(data), static_cast<int>(size));
    v.m_wstrVal.resize(size / 2);
    std::memcpy(v.m_wstrVal.data(), data, v.m_wstrVal.size() * 2);
    if (size >= sizeof(double))
        std::memcpy(&v.m_dblVal, data, sizeof(double));
    if (size >= sizeof(float))
        std::memcpy(&v.m_fltVal, data, sizeof(float));
    if (size >= sizeof(TIMESTAMP_STRUCT))
        std::memcpy(&v.m_date, data, sizeof(TIMESTAMP_STRUCT));

    CTime t;
    unsigned long u = 0;
    int i = 0;
    double d = 0;
    float f = 0;
    CString s;
    WvDBUtil::ConvertValueDBtoEntity(v, t);
    WvDBUtil::ConvertValueDBtoEntity(v, u);
    WvDBUtil::ConvertValueDBtoEntity(v, i);
    WvDBUtil::ConvertValueDBtoEntity(v, d);
    WvDBUtil::ConvertValueDBtoEntity(v, f);
    WvDBUtil::ConvertValueDBtoEntity(v, s);
    return 0;
}
