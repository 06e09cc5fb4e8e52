/*
 * Writes and reads files of vectors grouped in numbered frames, in a text or a binary form. For
 * writing, Create starts a staged file, Write adds a frame at a time and Close puts the file in
 * place, unless a write has failed. For reading, Open is followed by Read, which appends new
 * vectors to the caller's list and records the frame's details through Keep. One stream serves
 * both directions, and m_pStaged tells them apart: it is set only while a file is being written.
 */
#include "WvProc/WvFileWCV.h"

#include "WvUtil/WvLastError.h"
#include "platform/atomicfile.h"
#include "platform/inputfile.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kLine = 260;
constexpr int kNameField = 100;
// A binary file is a 4-byte frame count followed by the frames. Each frame has this 208-byte
// header (number, vector count, two names) and then 28 bytes per vector, so a frame of 3 vectors
// takes 208 + 84 = 292 bytes.
constexpr long kFrameHeader = 8 + 2 * kNameField;
constexpr long kVectorBytes = 7 * 4;
// CR too: a file written on a system whose text mode ends lines in CR LF
// reads as it did there.
constexpr const char* kSeparators = " =,\t\n\r";

// Runs of separators count as one, so "FRAME_NUMBER = 12" gives the two tokens FRAME_NUMBER and
// 12. A blank line gives none.
std::vector<std::string> Tokens(const char* line)
{
    std::vector<std::string> tokens;
    const std::string text(line);
    size_t at = text.find_first_not_of(kSeparators);
    while (at != std::string::npos) {
        const size_t end = text.find_first_of(kSeparators, at);
        tokens.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = text.find_first_not_of(kSeparators, end);
    }
    return tokens;
}

// The value of a "KEY = value" line: its second token, 0 without one.
int Value(const char* line)
{
    const std::vector<std::string> tokens = Tokens(line);
    return tokens.size() >= 2 ? std::atoi(tokens[1].c_str()) : 0;
}

// The shifts put the lowest byte first whatever the machine's own byte order: 258 becomes 2, 1, 0,
// 0. GetInt is the exact reverse, and floats pass through both as their bit patterns.
void PutInt(unsigned char* out, int32_t value)
{
    const uint32_t bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<unsigned char>(bits >> (8 * i));
}

void PutFloat(unsigned char* out, float value) { PutInt(out, std::bit_cast<int32_t>(value)); }

int32_t GetInt(const unsigned char* in)
{
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= static_cast<uint32_t>(in[i]) << (8 * i);
    return static_cast<int32_t>(bits);
}

float GetFloat(const unsigned char* in) { return std::bit_cast<float>(GetInt(in)); }

// A scene name in its field: at most 99 characters, the rest zero.
void PutName(unsigned char* out, const CString& name)
{
    std::memset(out, 0, kNameField);
    std::memcpy(out, name.GetString(), std::min<size_t>(name.GetLength(), kNameField - 1));
}

CString GetName(const unsigned char* in)
{
    const char* text = reinterpret_cast<const char*>(in);
    // The length is bounded by the field, because a field filled to its last byte has no
    // terminating zero.
    return CString(std::string(text, strnlen(text, kNameField)).c_str());
}

// The seven numbers of a vector in file order: origin lon, lat, target
// lon, lat, azimuth, velocity, correlation.
std::array<float, 7> Fields(const WvDataWCV& v)
{
    return {v.GetOriginLongitude(), v.GetOriginLatitude(), v.GetTargetLongitude(), v.GetTargetLatitude(),
            v.GetAzimuth(),         v.GetVelocity(),       v.GetCorrelation()};
}

// The order of f must match Fields, which both writers use. The caller owns the new object.
WvDataWCV* FromFields(const float (&f)[7])
{
    auto* v = new WvDataWCV;
    v->SetOrigin(f[0], f[1]);
    v->SetTarget(f[2], f[3]);
    v->SetAzimuth(f[4]);
    v->SetVelocity(f[5]);
    v->SetCorrelation(f[6]);
    return v;
}

// The first record appended after `before` (the tail before the appending;
// null when the list was empty).
POSITION FirstAppended(const WvFileWCV::VectorList* vectors, POSITION before)
{
    if (before == nullptr)
        return vectors->GetHeadPosition();
    // GetNext moves its argument on, so this leaves the position after the old tail, or null when
    // nothing was appended.
    vectors->GetNext(before);
    return before;
}

// Gives -1 when the position or the size cannot be had, which Fits takes as not fitting.
long BytesLeft(FILE* file)
{
    struct stat info {};
    const long at = std::ftell(file);
    if (at < 0 || fstat(fileno(file), &info) != 0)
        return -1;
    return static_cast<long>(info.st_size) - at;
}

// n vectors of 28 bytes fit in what the file still holds.
bool Fits(FILE* file, int32_t n)
{
    const long left = BytesLeft(file);
    // The product is formed in 64 bits, so a huge count from a damaged file cannot wrap round to a
    // small size and pass.
    return n >= 0 && left >= 0 && static_cast<int64_t>(n) * kVectorBytes <= left;
}

}  // namespace

WvFileWCV::WvFileWCV() = default;

// Create and Open also begin with Close, but there a file whose writes all succeeded is still
// committed. Here it is dropped, so a writer has to call Close itself to keep the file.
WvFileWCV::~WvFileWCV()
{
    m_bWriteFailed = true;  // an unclosed file being written is not whole
    Close();
}

int WvFileWCV::Create(CString path, int frameCount, int form)
{
    Close();
    m_strPath = path;
    m_nForm = form;
    m_nFrameCount = frameCount;
    if (form != kText && form != kBinary)
        return 0;
    auto staged = std::make_unique<platform::StagedFile>(path.GetString());
    if (staged->Error() != 0)
        return 0;
    // The stream gets a descriptor of its own, so fclose in Close leaves the staged file's
    // descriptor open for the Commit that follows.
    const int fd = dup(staged->Descriptor());
    FILE* file = fd < 0 ? nullptr : fdopen(fd, "wb");
    if (file == nullptr) {
        if (fd >= 0)
            close(fd);
        return 0;
    }
    bool written;
    if (form == kText) {
        written = std::fprintf(file, "FRAME_NUMBER = %d\n", frameCount) > 0;
    } else {
        unsigned char header[4];
        PutInt(header, frameCount);
        written = std::fwrite(header, sizeof header, 1, file) == 1;
    }
    if (!written) {
        std::fclose(file);
        return 0;
    }
    // The members are set only once the header is written. After an earlier return both stay null,
    // so Write refuses and the local staged file goes away by itself.
    m_pFile = file;
    m_pStaged = std::move(staged);
    return 1;
}

int WvFileWCV::Open(CString path, int form)
{
    Close();
    m_strPath = path;
    m_nForm = form;
    if (form != kText && form != kBinary)
        return 0;
    const platform::InputFile held(path.str());
    // The stream passes from its owner to m_pFile, and Close ends it with fclose.
    m_pFile = platform::OpenStream(held).release();
    if (m_pFile == nullptr)
        WvUtil_SetLastError("%s", held.Message().c_str());
    return m_pFile != nullptr;
}

// Returns 0 only when a file being written was not put in place. Closing a file that was read, or
// closing with nothing open, gives 1.
int WvFileWCV::Close()
{
    const bool writing = m_pStaged != nullptr;
    // fclose sends out what is still buffered, so a write error may show only here. It must
    // therefore come before the commit.
    if (m_pFile != nullptr && std::fclose(m_pFile) != 0 && writing)
        m_bWriteFailed = true;
    m_pFile = nullptr;
    int result = 1;
    if (writing) {
        // One failed write is enough to keep Commit from being called, so an incomplete file does
        // not appear under the target name.
        if (m_bWriteFailed || m_pStaged->Commit() != 0)
            result = 0;
        m_pStaged.reset();  // removes a temporary not put in place
    }
    // Cleared for the next file, which would otherwise be refused because of this one.
    m_bWriteFailed = false;
    return result;
}

int WvFileWCV::Write(int frame, VectorList* vectors, CString section1, CString section2)
{
    // Frame numbers run from 1 to the count given to Create. A call turned away here has written
    // nothing, so it does not mark the file as failed.
    if (m_pFile == nullptr || m_pStaged == nullptr || vectors == nullptr || frame <= 0 || frame > m_nFrameCount)
        return 0;
    int written = 0;
    if (m_nForm == kText)
        written = WriteASC(frame, vectors, section1, section2);
    else if (m_nForm == kBinary)
        written = WriteBIN(frame, vectors, section1, section2);
    if (!written)
        m_bWriteFailed = true;
    return written;
}

// A frame is four "KEY = value" lines and then one line per vector. ReadASC relies on exactly this
// order and on the spacing around the equals signs.
int WvFileWCV::WriteASC(int frame, VectorList* vectors, CString section1, CString section2)
{
    if (std::fprintf(m_pFile, "FRAME_NUMBER = %d\nLINE_COUNT = %d\nSECTION1 = %s\nSECTION2 = %s\n", frame,
                     static_cast<int>(vectors->GetCount()), section1.GetString(), section2.GetString()) < 0)
        return 0;
    for (POSITION pos = vectors->GetHeadPosition(); pos != nullptr;) {
        const std::array<float, 7> f = Fields(*vectors->GetNext(pos));
        if (std::fprintf(m_pFile, "%e %e %e %e %e %e %e\n", f[0], f[1], f[2], f[3], f[4], f[5], f[6]) < 0)
            return 0;
    }
    return std::ferror(m_pFile) == 0;
}

int WvFileWCV::WriteBIN(int frame, VectorList* vectors, CString section1, CString section2)
{
    unsigned char header[kFrameHeader];
    PutInt(header, frame);
    PutInt(header + 4, static_cast<int32_t>(vectors->GetCount()));
    PutName(header + 8, section1);
    PutName(header + 8 + kNameField, section2);
    if (std::fwrite(header, sizeof header, 1, m_pFile) != 1)
        return 0;
    for (POSITION pos = vectors->GetHeadPosition(); pos != nullptr;) {
        const std::array<float, 7> values = Fields(*vectors->GetNext(pos));
        unsigned char bytes[kVectorBytes];
        for (int i = 0; i < 7; ++i)
            PutFloat(bytes + 4 * i, values[i]);
        if (std::fwrite(bytes, sizeof bytes, 1, m_pFile) != 1)
            return 0;
    }
    return 1;
}

// With sequential 0, frame names the frame wanted; otherwise the binary form sets it to the number
// found. The caller owns the vectors added to the list. A failed read also closes the file, so
// Open is needed before another try.
int WvFileWCV::Read(int& frame, VectorList* vectors, CString& section1, CString& section2, int sequential)
{
    if (m_pFile == nullptr || m_pStaged != nullptr || vectors == nullptr)
        return 0;
    // Taken before reading, so that a failure removes just the vectors added by this call and
    // keeps those already in the list.
    const POSITION last = vectors->GetTailPosition();
    int read = 0;
    if (m_nForm == kText)
        read = ReadASC(frame, vectors, section1, section2, sequential);
    else if (m_nForm == kBinary)
        read = ReadBIN(frame, vectors, section1, section2, sequential);
    if (!read) {
        // Nothing of a failed read stays with the caller.
        POSITION pos = FirstAppended(vectors, last);
        while (pos != nullptr) {
            // GetNext moves pos on before the element is removed, so pos does not refer to a
            // removed element.
            const POSITION at = pos;
            delete vectors->GetNext(pos);
            vectors->RemoveAt(at);
        }
        Close();
    }
    return read;
}

// Frames are found by number only: no writer makes the per-frame index
// lines a sequential reading of the text form would need.
int WvFileWCV::ReadASC(int& frame, VectorList* vectors, CString& section1, CString& section2, int sequential)
{
    if (sequential)
        return 0;
    char line[kLine];
    std::rewind(m_pFile);
    if (!std::fgets(line, kLine, m_pFile) || std::strstr(line, "FRAME_NUMBER") == nullptr)
        return 0;
    // The file's first line holds the number of frames, although it has the same key as the line
    // that opens each frame.
    m_nFrameCount = Value(line);
    if (frame <= 0 || frame > m_nFrameCount)
        return 0;
    int count = 0;
    for (;;) {
        if (!std::fgets(line, kLine, m_pFile))
            return 0;
        const int number = Value(line);
        if (!std::fgets(line, kLine, m_pFile))
            return 0;
        count = Value(line);
        if (count < 0)
            return 0;
        if (number == frame)
            break;
        // Skips the two section lines and the vectors of an unwanted frame: with 3 vectors, 5
        // lines. The 64-bit sum keeps count + 2 from overflowing.
        for (int64_t i = 0; i < static_cast<int64_t>(count) + 2; ++i)
            if (!std::fgets(line, kLine, m_pFile))
                return 0;
    }
    CString* names[2] = {&section1, &section2};
    const char* prefixes[2] = {"SECTION1 = ", "SECTION2 = "};
    for (int k = 0; k < 2; ++k) {
        // Each prefix is 11 characters long, and what follows it is the name.
        if (!std::fgets(line, kLine, m_pFile) || std::strncmp(line, prefixes[k], 11) != 0)
            return 0;
        *names[k] = line + 11;
    }
    const POSITION before = vectors->GetTailPosition();
    for (int i = 0; i < count; ++i) {
        if (std::feof(m_pFile))
            break;
        if (!std::fgets(line, kLine, m_pFile))
            return 0;
        const std::vector<std::string> tokens = Tokens(line);
        // A line with too few numbers adds no vector but still uses up one of the counted lines.
        if (tokens.size() < 7)
            continue;
        float values[7];
        for (int k = 0; k < 7; ++k)
            values[k] = static_cast<float>(std::atof(tokens[k].c_str()));
        vectors->AddTail(FromFields(values));
    }
    Keep(count, section1, section2, vectors, before);
    return 1;
}

// A numbered read starts again from the front of the file and leaves the position just after its
// frame. A sequential read takes the header at the current position, so it continues with the next
// frame. It has no check against the frame count: at the end of the file the header read fails and
// Read returns 0.
int WvFileWCV::ReadBIN(int& frame, VectorList* vectors, CString& section1, CString& section2, int sequential)
{
    unsigned char header[kFrameHeader];
    if (!sequential) {
        std::rewind(m_pFile);
        unsigned char bytes[4];
        if (std::fread(bytes, sizeof bytes, 1, m_pFile) != 1)
            return 0;
        m_nFrameCount = GetInt(bytes);
        if (frame <= 0 || frame > m_nFrameCount)
            return 0;
        for (int k = 1; k < frame; ++k) {
            if (std::fread(header, sizeof header, 1, m_pFile) != 1)
                return 0;
            const int32_t n = GetInt(header + 4);
            // fseek can succeed beyond the end of a file and would go backwards for a negative
            // count, so the count is checked before the jump.
            if (!Fits(m_pFile, n) || std::fseek(m_pFile, n * kVectorBytes, SEEK_CUR) != 0)
                return 0;
        }
    }
    if (std::fread(header, sizeof header, 1, m_pFile) != 1)
        return 0;
    const int32_t number = GetInt(header);
    if (sequential)
        frame = number;
    else if (number != frame)
        return 0;
    section1 = GetName(header + 8);
    section2 = GetName(header + 8 + kNameField);
    return ReadFrame(vectors, section1, section2, GetInt(header + 4));
}

int WvFileWCV::ReadFrame(VectorList* vectors, const CString& section1, const CString& section2, int count)
{
    // The count comes from the file: it is held against the file's size
    // before anything is allocated for it.
    if (!Fits(m_pFile, count))
        return 0;
    std::vector<unsigned char> bytes(static_cast<size_t>(count) * kVectorBytes);
    // With no vectors there is nothing to read, and fread would return 0 for a size of zero, which
    // would look like a failure.
    if (count > 0 && std::fread(bytes.data(), bytes.size(), 1, m_pFile) != 1)
        return 0;
    const POSITION before = vectors->GetTailPosition();
    for (int i = 0; i < count; ++i) {
        const unsigned char* at = bytes.data() + static_cast<size_t>(i) * kVectorBytes;
        float values[7];
        for (int k = 0; k < 7; ++k)
            values[k] = GetFloat(at + 4 * k);
        vectors->AddTail(FromFields(values));
    }
    Keep(count, section1, section2, vectors, before);
    return 1;
}

// What a successful read leaves in the object: the frame's count, names and
// speed range (the start values when it has no vectors).
void WvFileWCV::Keep(int count, const CString& section1, const CString& section2, const VectorList* vectors,
                     POSITION before)
{
    m_nLineCount = count;
    m_strSection1 = section1;
    m_strSection2 = section2;
    m_fMinVelocity = FLT_MAX;
    m_fMaxVelocity = FLT_MIN;
    // Just the vectors of this read count, not those the list held before. Velocities 3, 8 and 5
    // give a range of 3 to 8.
    POSITION pos = FirstAppended(vectors, before);
    while (pos != nullptr) {
        const float velocity = vectors->GetNext(pos)->GetVelocity();
        m_fMinVelocity = std::min(m_fMinVelocity, velocity);
        m_fMaxVelocity = std::max(m_fMaxVelocity, velocity);
    }
}
