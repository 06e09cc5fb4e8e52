// What the time and area composite jobs share: one output file made like
// the first input, and for each selected product a canvas on which every
// input is merged by the pixel compositor (WvDataComposite) and which is
// then written. The two jobs differ only in how they get the canvas and
// where they read and place each input.
//
// An input that cannot be opened or read, or whose grid or data type does
// not fit the composite, is left out: it is reported once (WM_WORK_STAT 1)
// with its name and reason and the others are composited. Every canvas is
// initialised before its first merged input and finalised after the last,
// so a left-out first or last input changes nothing but its own share. A
// product that cannot be composited (no canvas, no memory, no input read)
// is reported by name and fails the job while the other products are still
// made; the first failed write ends it. A failed job commits nothing: the
// output's name keeps what it held.
#pragma once

#include "WvProc/WvProcessGUI.h"

#include "platform/atomicfile.h"
#include "platform/carray.h"

#include <memory>
#include <vector>

class WvDataSet;

// What a composite job makes.
struct WvCompositeRequest {
    int kind = 0;           // 1 level-1B, 2 level-2 or level-3
    int count = 0;          // of products, the ones composited
    int originX = 0;        // the canvas's first grid column and row (area composites)
    int originY = 0;
    int width = 0;          // the canvas; the window's edge for time composites
    int height = 0;
    int mode = 0;           // 0 average, 1 minimum, 2 maximum
    CString output;
    float fill = 0.0f;
    std::vector<CString> files;
    std::vector<int> products;
    int start[2] = {0, 0};  // the window read of each input
    int edge[2] = {0, 0};
};

class WvProcComposite : public WvProcessGUI {
    DECLARE_DYNAMIC(WvProcComposite)
public:
    ~WvProcComposite() override;

protected:
    // Where one input's product lies on the canvas.
    struct Placement {
        const void* buffer = nullptr;  // the input set's, w x h values
        int x = 0, y = 0, w = 0, h = 0;
    };

    WvProcComposite(WvWorkStatOwner* owner, const char* name);

    // 1 when every product was composited and written. The output is
    // written beside its name and takes it only when whole; the first
    // failed write ends the run with one message and the system's reason.
    int Calculate() override;

    // A data set of the job's kind opened read-only; null when it fails,
    // with the data set's reason in *reason.
    std::unique_ptr<WvDataSet> OpenDataSetRead(CString path, CString* reason = nullptr);
    // The output, made like `source` with the selected products.
    std::unique_ptr<WvDataSet> OpenDataSetCreate(CString source, CString output);
    int CalculateC(int index, WvDataSet* output);
    int CalculateI(int index, WvDataSet* output);
    int CalculateF(int index, WvDataSet* output);

    // The output product's canvas buffer; null when it cannot be had.
    virtual void* GetCanvas(WvDataSet* output, int id) = 0;
    // The grid window (first column, first row) the output covers.
    virtual void OutputOrigin(const WvDataSet& source, int& x, int& y) const = 0;
    // Reads the input's product and places it; false when it cannot be
    // read (`refused` set when it was reported as not fitting).
    virtual bool PlaceInput(WvDataSet& input, const WvDataSet& output, int id, Placement& placement,
                            bool& refused) = 0;
    // What the output says beyond its products, written into the staged
    // file before it takes the output's name; 0 when that fails.
    virtual int WriteAttributes(WvDataSet& output);
    // Refuses an input whose product is of another data type than the
    // output's, with a message; true when it fits.
    bool SameDataType(const WvDataSet& input, const WvDataSet& output, int id);
    // Reports an input left out, once a run however many products miss it.
    void ReportSkipped(const CString& text);
    // Whether input i went into some product of the run.
    bool WasMerged(size_t i) const { return i < m_merged.size() && m_merged[i] > 0; }

    WvCompositeRequest m_request;

private:
    template <class T>
    int CalculateT(int index, WvDataSet* output, const char* routine);
    // "<what> -> <output>: <reason>", the staged file's name in reason
    // said as the output's.
    void SendWriteError(const char* what, const CString& reason);
    // "Failed to Read Input File -> <path>: <reason>"; the input is left out.
    void SendInputError(const CString& path, const CString& reason);
    std::vector<CString> m_skipped;  // the texts reported this run
    std::vector<int> m_merged;       // per input, the products it went into
    void* m_pCanvas = nullptr;  // the output's, of the product being composited
    const platform::StagedFile* m_pStaged = nullptr;  // the output's, while it is written
    // The class name of the job in log lines.
    const char* m_pClassName;
};
