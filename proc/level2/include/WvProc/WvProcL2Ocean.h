// The frame of the ocean-colour product steps (chlorophyll, sediment, CDOM,
// red-tide index, and the level-2 and level-3 steps made like them): one
// float product of the level-2A file, computed by the mode's rule over the
// window on every processor. A step gives its OceanStep (WvOceanMode.h);
// a mode run reads the record and the mode's coefficients, the mask, the
// inputs and the product buffer, runs the pixel loop, traces the centre
// pixel, saves the selected mode's product without suffix and an extra
// mode's under its name, and sets the product attributes.
#pragma once

#include "WvProc/WvOceanMode.h"
#include "WvProc/WvProcL2.h"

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
    // set or the buffer (or the mask, where the step says so), and after
    // the write report when the write fails.
    int SaveProduct(float* product, CString suffix, CString imageFormat, int jpegFlag);

protected:
    // The step, its modes and texts; a static table that outlives it.
    WvProcL2Ocean(WvWorkStatOwner* owner, const tagWvParmWork* work, const wvproc::OceanStep& step);
    // Stops the thread first: it uses the step's table and data sets.
    ~WvProcL2Ocean() override;

    int GenerateL2() override;
    int GenerateL2_main(int mode, int withSuffix) override;
    // After the selected mode's product was saved (the sediment step's BMP).
    virtual void AfterSelectedSave(float* /*product*/) {}
    // The mode's derivedCount inputs into `inputs`, held by `products`, each
    // missing value at `fill`; false after the failure's report. A step
    // whose modes derive no input keeps this one, which derives nothing.
    virtual bool DeriveInputs(ModeProducts& /*products*/, const wvproc::OceanMode& /*mode*/, float /*fill*/,
                              const float** /*inputs*/)
    {
        return false;
    }

    WvDataSetL2* m_pL2P = nullptr;  // reflectances (not owned)
    WvDataSetL2* m_pL2A = nullptr;  // mask in, product out (not owned)

private:
    // Where input i of a read mode comes from, and its name in reports.
    struct Input {
        WvDataSetL2* set;
        int id;
        CString name;
    };
    Input InputOf(const wvproc::OceanMode& mode, int i) const;
    // The step's product as reports name it.
    CString ProductName() const;
    // The record, read; null after the read report.
    std::unique_ptr<WvDataParm> ReadRecord();
    // Mask, inputs and product buffer, held by `products`; false, the
    // failing read reported, when one is missing.
    bool LoadModeInputs(ModeProducts& products, const wvproc::OceanMode& mode, wvproc::OceanPixels& pixels);
    // The two centre-pixel lines: the mode's trace, then the result.
    void SendCentreLines(const wvproc::OceanMode& mode, const float* coefficients, int count,
                         const wvproc::OceanPixels& pixels);
    // The selected mode's save (then AfterSelectedSave) and an extra mode's
    // save under its name; 0 when a save failed.
    int SaveModeOutputs(int mode, int extra, const WvDataParm& parm, float* product);

    const wvproc::OceanStep& m_step;
};
