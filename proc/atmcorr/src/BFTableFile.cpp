#include "BFTableFile.h"

#include "platform/atomicfile.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace bftable {

namespace {

void PutU32(std::string& out, uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

uint32_t GetU32(const unsigned char* p)
{
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

uint32_t FloatBits(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

float BitsFloat(uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

}  // namespace

bool Write(const std::string& path, std::span<const int32_t> counts,
           std::initializer_list<std::span<const float>> arrays)
{
    std::string data;
    size_t total = counts.size();
    for (const auto& array : arrays)
        total += array.size();
    data.reserve(total * 4);
    for (const int32_t count : counts)
        PutU32(data, static_cast<uint32_t>(count));
    for (const auto& array : arrays)
        for (const float value : array)
            PutU32(data, FloatBits(value));
    return platform::WriteFileAtomically(path, data) == 0;
}

std::vector<float> Read(const std::string& path, std::span<int32_t> counts, std::string* why)
{
    const platform::InputFile in(path);
    if (!in.Open()) {
        if (why != nullptr)
            *why = in.Message();
        return {};
    }
    const size_t header = counts.size() * 4;
    std::vector<unsigned char> head(header);
    if (in.ReadAt(0, head.data(), header) != 0)
        return {};
    uint64_t axes = 0, values = 1;
    for (size_t i = 0; i < counts.size(); ++i) {
        const auto count = static_cast<int32_t>(GetU32(head.data() + 4 * i));
        if (count <= 0 || count > kMaxAxisCount)
            return {};
        counts[i] = count;
        axes += static_cast<uint64_t>(count);
        values *= static_cast<uint64_t>(count);
        if (values > kMaxValueCount)
            return {};
    }
    const uint64_t floats = axes + values;
    if (static_cast<uint64_t>(in.Size()) != header + floats * 4)
        return {};
    std::vector<unsigned char> raw(static_cast<size_t>(floats * 4));
    if (in.ReadAt(static_cast<std::int64_t>(header), raw.data(), raw.size()) != 0)
        return {};
    std::vector<float> payload(static_cast<size_t>(floats));
    for (size_t k = 0; k < payload.size(); ++k)
        payload[k] = BitsFloat(GetU32(raw.data() + 4 * k));
    // The lookups need finite, strictly ascending axes.
    size_t at = 0;
    for (const int32_t count : counts) {
        for (int32_t k = 0; k < count; ++k, ++at) {
            if (!std::isfinite(payload[at]) || (k > 0 && !(payload[at - 1] < payload[at])))
                return {};
        }
    }
    return payload;
}

bool ReadSourceText(const std::string& path, std::istringstream* in, std::string* why)
{
    const platform::InputFile file(path);
    std::string text;
    if (!file.Open()) {
        *why = file.Message();
        return false;
    }
    if (const int rc = file.ReadAll(&text, platform::limits::kTableBytes); rc != 0) {
        *why = file.ReadFailure(rc, platform::limits::kTableBytes);
        return false;
    }
    in->str(std::move(text));
    return true;
}

int ParseSourceLine(const std::string& line, int max, float* out)
{
    static constexpr char kSeparators[] = " \t\r\n,";
    int n = 0;
    bool first = true;
    size_t at = line.find_first_not_of(kSeparators);
    while (at != std::string::npos && n < max) {
        const size_t end = line.find_first_of(kSeparators, at);
        const std::string token = line.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (!first) {
            char* stop = nullptr;
            errno = 0;
            const double value = std::strtod(token.c_str(), &stop);
            if (stop == token.c_str() || *stop != '\0' || errno == ERANGE || !std::isfinite(value))
                return -1;
            out[n++] = static_cast<float>(value);
        }
        first = false;
        at = end == std::string::npos ? end : line.find_first_not_of(kSeparators, end);
    }
    return n;
}

std::string JoinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    const char last = folder.back();
    return last == '/' || last == '\\' ? folder + name : folder + "/" + name;
}

}  // namespace bftable
