// One slot of a level-0 or level-1A observation: its header and the samples
// of one band, or of all bands, split into counts and 2-bit flags. The pixel
// file is read band-sequential, little-endian, with no line headers (see
// README.md).
#pragma once

#include "WvSlot/WvHeaderSlot.h"

#include <cstdint>

class WvDataSlot : public CObject
{
    DECLARE_DYNAMIC(WvDataSlot)
public:
    ~WvDataSlot() override;
    WvDataSlot(const WvDataSlot&) = delete;
    WvDataSlot& operator=(const WvDataSlot&) = delete;

    // Band (0 based) or, for a negative band, all bands; the counts or null.
    // The array stays the slot's until it loads another band, unloads,
    // reads a header again or is destroyed.
    virtual unsigned int* LoadData(int band) = 0;
    virtual BOOL UnLoadData() = 0;
    virtual BOOL IsLoaded() = 0;
    // Reads folder/name.hdr into a new header of the slot's level.
    virtual BOOL ReadHeader(CString folder, CString name) = 0;

    unsigned int* LoadData(CString folder, CString name, int band);

    int GetCurrentBand() const { return m_nCurrentBand; }
    unsigned int* GetData() const { return m_pData; }
    BOOL IsHeader() const { return m_pHeader != nullptr; }
    WvHeaderSlot* GetHeader() const { return m_pHeader; }
    int GetColumnCount() const;
    int GetLineCount() const;
    int GetBandCount() const;
    int GetDataSize() const;

protected:
    WvDataSlot() = default;

    // Reads the header through a new record; none is held after a failure.
    BOOL ReadHeaderInto(WvHeaderSlot* header, CString folder, CString name);
    // The shared load of both levels: samples of sampleSize bytes whose top
    // two bits are the flag. flags is the level's flag array.
    unsigned int* LoadSamples(int band, int sampleSize, BYTE*& flags);
    void FreeData(BYTE*& flags);

    int m_nCurrentBand = -1;
    CString m_strFolder;
    WvHeaderSlot* m_pHeader = nullptr;
    unsigned int* m_pData = nullptr;

private:
    CString m_strHeaderPath;  // for the messages of a refused load
};

// Level 0: 16-bit samples, flag in bits 15-14, count in bits 13-0.
class WvDataSlotL0 : public WvDataSlot
{
    DECLARE_DYNAMIC(WvDataSlotL0)
public:
    WvDataSlotL0() = default;
    ~WvDataSlotL0() override;

    unsigned int* LoadData(int band) override;
    using WvDataSlot::LoadData;
    BOOL UnLoadData() override;
    BOOL IsLoaded() override { return m_pData != nullptr; }
    BOOL ReadHeader(CString folder, CString name) override;
    BYTE* GetFlag() const { return m_pFlag; }

private:
    BYTE* m_pFlag = nullptr;
};

// Level 1A: 32-bit samples, flag in bits 31-30, count in bits 29-0.
class WvDataSlotL1A : public WvDataSlot
{
    DECLARE_DYNAMIC(WvDataSlotL1A)
public:
    WvDataSlotL1A() = default;
    ~WvDataSlotL1A() override;

    unsigned int* LoadData(int band) override;
    using WvDataSlot::LoadData;
    BOOL UnLoadData() override;
    BOOL IsLoaded() override { return m_pData != nullptr; }
    BOOL ReadHeader(CString folder, CString name) override;
    BYTE* GetFlag() const { return m_pFlag; }

private:
    BYTE* m_pFlag = nullptr;
};
