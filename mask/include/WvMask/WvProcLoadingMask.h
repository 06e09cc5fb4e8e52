// The cloud and land flags of a product on screen: the per-pixel mask of a
// level-1B or level-2 file, or, when the file carries none, the window of
// the auxiliary file's mask that the file covers, handed out as a byte
// buffer (mode 1) or drawn into a mask bitmap (mode 0).
//
// Mask byte: bit 0 cloud, bit 1 land, as the data-set library reads it.
// Results pass to the caller when taken: the buffer is freed as an array,
// the bitmap deleted.
#pragma once

#include "WvProc/WvProcessGUI.h"

#include <memory>

class WvDataSet;
class WvDCMask;

// What to read. maskIndex: the flag the bitmap shows, 1 bit 0 (cloud), 3
// bit 1 (land), any other none. The auxiliary strings must all be set for
// the fallback to the auxiliary file.
struct WvMaskRequest {
    int mode = 0;                    // nonzero: the byte buffer, else the bitmap
    CString folder{}, fileName{};    // the product
    unsigned long maskColor = 0;     // of the bitmap's flagged pixels
    int maskIndex = 0;
    CString auxFolder{}, auxFile{};  // the auxiliary file; none: no fallback
    CString configFolder{};
};

class WvProcLoadingMask : public WvProcessGUI {
    DECLARE_DYNAMIC(WvProcLoadingMask)
public:
    explicit WvProcLoadingMask(WvWorkStatOwner* owner);
    ~WvProcLoadingMask() override;

    void SetData(const WvMaskRequest& request) { m_request = request; }

    // Also called directly, without a thread. Owned by the job until taken.
    unsigned char* ReadMaskBuf();
    WvDCMask* ReadMaskDC();

    unsigned char* GetDataBuf();
    WvDCMask* GetDataDC();
    int GetMaskIndex() const { return m_request.maskIndex; }

    // The auxiliary file is opened by this time (local calendar) and kind.
    static constexpr int kAuxKind = 10;

protected:
    // Mode nonzero reads the buffer, else draws the bitmap; 1 for a result.
    int Calculate() override;

private:
    CString Path() const;
    // The product opened read-only; null (a load error sent when the open
    // failed) for a file that is no level-1B or level-2 file.
    std::unique_ptr<WvDataSet> OpenProduct();
    // The auxiliary data set over the product's window, or null when the
    // settings are missing or it does not open.
    std::unique_ptr<WvDataSet> OpenAux() const;

    WvMaskRequest m_request;
    unsigned char* m_pMaskBuf = nullptr;
    WvDCMask* m_pMaskDC = nullptr;
};
