// What the ocean-colour product steps (chlorophyll, sediment, CDOM, red-tide
// index) share: one float product of the level-2A file computed pixel by
// pixel over the window, the centre-pixel trace lines, and the save of the
// selected mode's product without suffix and an extra mode's under its name.
#pragma once

#include "WvProc/WvProcL2.h"

#include <initializer_list>

class WvDataParm;
class WvDataSetL2;

class WvProcL2Ocean : public WvProcL2 {
    DECLARE_DYNAMIC(WvProcL2Ocean)
public:
    // Binds the step to the caller's level-2P and level-2A data sets, which
    // outlive it, and to its window. Returns 1.
    int Create(int bands, int xdim, int ydim, CString parameterFile, WvDataSetL2* l2p, WvDataSetL2* l2a,
               const int start[2], const int edge[2]);

    // Writes the product (an empty suffix the product itself, a mode name an
    // extra output of that mode) and exports its image; 0 without the data
    // set or the buffer, and after the write report when the write fails.
    int SaveProduct(float* product, CString suffix, CString imageFormat, int jpegFlag);

protected:
    // The step writes product `productId` ("L2A_CHL" and the like) of the
    // level-2A file; `tag` names it in the result line ("CHL").
    WvProcL2Ocean(WvWorkStatOwner* owner, const tagWvParmWork* work, const char* processName, int productId,
                  const char* productName, const char* tag);

    int CenterRow() const { return m_nXSize > 0 ? m_nCenterPixel / m_nXSize : 0; }
    int CenterColumn() const { return m_nXSize > 0 ? m_nCenterPixel % m_nXSize : 0; }

    // out[p] = fill where the mask byte is set, else pixel(p), over the
    // window; false when a force stop ended the loop.
    template <class Pixel>
    bool ComputePixels(const unsigned char* mask, float fill, float* out, Pixel pixel) const
    {
        const int count = m_nXSize * m_nYSize;
        for (int p = 0; p < count; ++p) {
            if (IsForceStop())
                return false;
            out[p] = mask[p] != 0 ? fill : pixel(p);
        }
        return true;
    }

    // What a mode reads and makes: the level-2A mask, the bands it names of
    // one input (in the order named) and the product buffer, all released
    // with `products`.
    enum class Input {
        Rrs,  // remote-sensing reflectance of the level-2P file, "L2P_RRS_<band + 1>"
        Lw    // water-leaving radiance of the level-2A file, "L2A_LW_<band + 1>"
    };
    struct ModeInputs {
        const unsigned char* mask = nullptr;
        const float* band[8] = {};
        float* product = nullptr;
    };
    // False, the failing read or creation reported, when one is missing.
    bool LoadModeInputs(ModeProducts& products, Input input, std::initializer_list<int> bands, ModeInputs& in);

    // "[c1]=%f\t[c2]=%f..." of count values, the names `letter` and a
    // number from `first`: the coefficient text of a product's attributes.
    static CString NumberedText(char letter, const float* values, int count, int first);

    // "[ROW]=%d [COL]=%d >> [CHL]=%f" for the centre pixel.
    void SendResultLine(const float* product);
    // The selected mode's save (then AfterSelectedSave) and an extra mode's
    // save under its name; 0 when a save failed.
    int SaveModeOutputs(int mode, int extra, const CString& modeName, const WvDataParm& parm, float* product);
    // After the selected mode's product was saved (the sediment step's BMP).
    virtual void AfterSelectedSave(float* /*product*/) {}

    WvDataSetL2* m_pL2P = nullptr;  // reflectances (not owned)
    WvDataSetL2* m_pL2A = nullptr;  // mask in, product out (not owned)
    int m_nProductId;
    CString m_strProductName;
    CString m_strTag;
    BOOL m_bSaveNeedsMask = FALSE;  // the chlorophyll step saves only with its mask
};
