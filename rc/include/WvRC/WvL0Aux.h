// The auxiliary file (.aux) of a level-0 slot: one 256-byte block, carried
// unchanged into the level-1A slot. It holds three arrays of eight cells
// (16-byte ATTITUDE cells at 0, 8-byte ENCODER cells at 128, 8-byte
// TEMPERATURE cells at 192), opaque to this library.
#pragma once

#include "platform/afx.h"

class WvL0Aux {
public:
    static constexpr int kSize = 256;

    WvL0Aux();  // zeroed

    // Reads up to 256 bytes into the block; a shorter file leaves the rest of
    // the block as it was. 0 after logging "Failed to open aux file.".
    int Load(CString path);

    const BYTE* GetData() const { return m_Data; }

private:
    BYTE m_Data[kSize];
};
