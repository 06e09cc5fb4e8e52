/*
 * Loads the samples of one slot and splits each into a count and a flag, held in two parallel
 * arrays. ReadHeader has to come first: it drops the old header and samples, and LoadData then
 * hands the level's sample size and flag array to the shared LoadSamples. That checks band, sizes
 * and file length before it allocates, and keeps the result so that a repeated call for the same
 * band returns at once. The base class owns the counts and the header, each level its own flags.
 */
#include "WvSlot/WvDataSlot.h"

#include "WvSlot/SlotPixelFile.h"
#include "WvSlot/WvHeaderSlotRecord.h"
#include "WvUtil/WvLastError.h"

#include <climits>
#include <endian.h>
#include <memory>

IMPLEMENT_DYNAMIC(WvDataSlot, CObject)
IMPLEMENT_DYNAMIC(WvDataSlotL0, WvDataSlot)
IMPLEMENT_DYNAMIC(WvDataSlotL1A, WvDataSlot)

namespace {

// Top two bits of a sample are its flag, the rest its count.
inline void Split(uint16_t raw, BYTE& flag, unsigned int& count)
{
    // The file bytes 05 80 give 0x8005, which splits into flag 2 and count 5.
    const uint16_t v = le16toh(raw);
    flag = static_cast<BYTE>(v >> 14);
    count = v & 0x3FFFu;
}

inline void Split(uint32_t raw, BYTE& flag, unsigned int& count)
{
    const uint32_t v = le32toh(raw);
    flag = static_cast<BYTE>(v >> 30);
    count = v & 0x3FFFFFFFu;
}

template <class Sample>
void SplitAll(const Sample* samples, int64_t n, unsigned int* counts, BYTE* flags)
{
    // Split takes the sample by value, so counts may lie over samples of the same size: each
    // sample is read before its count is written.
    for (int64_t i = 0; i < n; ++i)
        Split(samples[i], flags[i], counts[i]);
}

}  // namespace

WvDataSlot::~WvDataSlot()
{
    delete[] m_pData;
    delete m_pHeader;
}

unsigned int* WvDataSlot::LoadData(CString folder, CString name, int band)
{
    if (!ReadHeader(folder, name))
        return nullptr;
    return LoadData(band);
}

int WvDataSlot::GetColumnCount() const
{
    return m_pHeader ? m_pHeader->GetColumnCount() : 0;
}

int WvDataSlot::GetLineCount() const
{
    return m_pHeader ? m_pHeader->GetLineCount() : 0;
}

int WvDataSlot::GetBandCount() const
{
    if (!m_pHeader)
        return 0;
    // After loading band 2 of 8 bands with 100 lines of 50 columns this gives 1, and GetDataSize
    // 5000. After an unload the band is -1 again and they give 8 and 40000.
    return m_nCurrentBand < 0 ? m_pHeader->GetBandCount() : 1;
}

int WvDataSlot::GetDataSize() const
{
    return m_pHeader ? GetBandCount() * GetLineCount() * GetColumnCount() : 0;
}

// Takes ownership of header: it is either kept in m_pHeader or deleted here.
BOOL WvDataSlot::ReadHeaderInto(WvHeaderSlot* header, CString folder, CString name)
{
    m_strFolder = folder;
    m_strHeaderPath.Format("%s/%s%s", folder.GetString(), name.GetString(), ".hdr");
    delete m_pHeader;
    m_pHeader = nullptr;
    // Runs before the new header is read, so samples of the old one are gone even if the read
    // fails. The call is virtual because the flag array belongs to the level's class.
    UnLoadData();
    if (!header->ReadHeader(m_strHeaderPath)) {
        delete header;
        return FALSE;
    }
    m_pHeader = header;
    return TRUE;
}

void WvDataSlot::FreeData(BYTE*& flags)
{
    delete[] m_pData;
    m_pData = nullptr;
    delete[] flags;
    flags = nullptr;
}

unsigned int* WvDataSlot::LoadSamples(int band, int sampleSize, BYTE*& flags)
{
    // The pointer is tested as well as the band, because -1 stands both for all bands and for
    // nothing loaded.
    if (m_pData && band == m_nCurrentBand)
        return m_pData;
    if (!m_pHeader)
        return nullptr;
    const int headerBands = m_pHeader->GetBandCount();
    // A request turned down from here up to the opening of the file leaves the earlier band
    // loaded.
    if (band >= headerBands)
        return nullptr;
    const int bands = band < 0 ? headerBands : 1;
    const int columns = m_pHeader->GetColumnCount();
    const int lines = m_pHeader->GetLineCount();
    if (bands <= 0 || columns <= 0 || lines <= 0)
        return nullptr;
    const int64_t plane = static_cast<int64_t>(lines) * columns;
    const int64_t n = plane * bands;
    if (plane > INT_MAX || n > INT_MAX) {
        WvUtil_SetLastError("slot header %s: its sizes overflow", m_strHeaderPath.GetString());
        return nullptr;
    }

    CString path;
    path.Format("%s/%s", m_strFolder.GetString(), m_pHeader->GetDataFilename().GetString());
    SlotPixelFile file;
    if (!file.Open(path))
        return nullptr;

    // The file must hold what the header promises before anything is
    // allocated: a lying header gets no memory sized by its numbers.
    const int64_t offset = band > 0 ? band * plane * sampleSize : 0;
    // At level 0, with 100 lines of 50 columns, band 2 starts at 2 x 5000 x 2 = 20000 and takes
    // 10000 bytes. The file must then hold at least 30000; a longer one is accepted.
    const int64_t bytes = n * sampleSize;
    if (file.Size() < offset + bytes) {
        FreeData(flags);
        m_nCurrentBand = band;
        WvUtil_SetLastError("slot header %s: pixel file %s holds %lld bytes, the header needs %lld",
                            m_strHeaderPath.GetString(), path.GetString(),
                            static_cast<long long>(file.Size()), static_cast<long long>(offset + bytes));
        return nullptr;
    }

    FreeData(flags);
    m_nCurrentBand = band;
    m_pData = new unsigned int[static_cast<size_t>(n)];
    flags = new BYTE[static_cast<size_t>(n)];
    bool read = false;
    if (sampleSize == 4) {
        // Read in place: each count replaces its own sample.
        read = file.ReadAt(offset, m_pData, bytes);
        if (read)
            SplitAll(reinterpret_cast<const uint32_t*>(m_pData), n, m_pData, flags);
    } else {
        // Two-byte samples do not line up with the four-byte counts, so they need a buffer of
        // their own.
        std::unique_ptr<uint16_t[]> samples(new uint16_t[static_cast<size_t>(n)]);
        read = file.ReadAt(offset, samples.get(), bytes);
        if (read)
            SplitAll(samples.get(), n, m_pData, flags);
    }
    if (!read) {
        // The arrays hold no split samples at this point; dropping them makes IsLoaded answer
        // FALSE.
        FreeData(flags);
        WvUtil_SetLastError("slot pixel file %s: read failed", path.GetString());
        return nullptr;
    }
    return m_pData;
}

// ---- level 0 ----

WvDataSlotL0::~WvDataSlotL0()
{
    // The base destructor runs after this one and frees the counts and header, but it has no
    // access to the flags.
    delete[] m_pFlag;
}

unsigned int* WvDataSlotL0::LoadData(int band)
{
    return LoadSamples(band, 2, m_pFlag);
}

BOOL WvDataSlotL0::UnLoadData()
{
    FreeData(m_pFlag);
    m_nCurrentBand = -1;
    return TRUE;
}

BOOL WvDataSlotL0::ReadHeader(CString folder, CString name)
{
    return ReadHeaderInto(new WvHeaderSlotL0, folder, name);
}

// ---- level 1A ----

WvDataSlotL1A::~WvDataSlotL1A()
{
    delete[] m_pFlag;
}

unsigned int* WvDataSlotL1A::LoadData(int band)
{
    // Four-byte samples are read straight into the count array, so this level needs no second
    // buffer.
    return LoadSamples(band, 4, m_pFlag);
}

BOOL WvDataSlotL1A::UnLoadData()
{
    FreeData(m_pFlag);
    m_nCurrentBand = -1;
    return TRUE;
}

BOOL WvDataSlotL1A::ReadHeader(CString folder, CString name)
{
    // The record type is what picks the 1A_FILENAME key; ReadHeaderInto takes over the new object.
    return ReadHeaderInto(new WvHeaderSlotL1A, folder, name);
}
