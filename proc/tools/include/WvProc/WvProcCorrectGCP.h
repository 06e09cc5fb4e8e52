// Geometric correction by a fitted control-point model: every pixel of the
// corrected grid (the second frame) takes the source pixel (first frame) at
// its inverse-mapped position, nearest neighbour.
//
// WvProcCorrectGCP writes a corrected copy of chosen products of a product
// file (1 level-1B, 2 level-2 or level-3) with the source's position and
// size; positions off the source take the product's fill value.
// WvProcCorrectGCPImage corrects a 24-bit bottom-up image buffer in memory;
// positions off the source leave the output pixel as it was.
#pragma once

#include "WvProc/WvProcessGUI.h"

class WvDataGCP;

class WvProcCorrectGCP : public WvProcessGUI {
    DECLARE_DYNAMIC(WvProcCorrectGCP)
public:
    explicit WvProcCorrectGCP(WvWorkStatOwner* owner);
    ~WvProcCorrectGCP() override;

    // The model stays the caller's. Returns 1.
    int SetData(int kind, WvDataGCP* model, CString source, CArray<int>& products, CString output);

    // One product over a W x H grid; progress from `base` over `span`.
    // 0 when the model cannot map.
    template <class T>
    int Calculate(int width, int height, T* source, T* destination, T fill, float span, float base);

protected:
    int Calculate() override;

private:
    int m_nKind = 0;
    WvDataGCP* m_pModel = nullptr;
    CString m_strSource;
    CString m_strOutput;
    CArray<int> m_arrProducts;
};

class WvProcCorrectGCPImage : public WvProcessGUI {
    DECLARE_DYNAMIC(WvProcCorrectGCPImage)
public:
    explicit WvProcCorrectGCPImage(WvWorkStatOwner* owner);
    ~WvProcCorrectGCPImage() override;

    // Buffers of 3 bytes a pixel, rows bottom-up, `stride` pixels apart;
    // they and the model stay the caller's. Returns 1.
    int SetData(WvDataGCP* model, int stride, int width, int height, unsigned char* source,
                unsigned char* destination);

protected:
    int Calculate() override;

private:
    WvDataGCP* m_pModel = nullptr;
    unsigned char* m_pSource = nullptr;
    unsigned char* m_pDestination = nullptr;
    int m_nStride = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
};
