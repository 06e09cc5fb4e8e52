// The base of every production step of the level-2 and level-3 chains and
// of the browse, LRIT and area-division processes. It keeps the step's own
// copy of the work record, the image sizes and the parameter file, runs the
// thread loop around GenerateL2, and reports through the notifications of
// WvProcessNotices.
//
// Mode-driven steps follow one frame: GenerateL2 returns RunModeLoop(N),
// which runs GenerateL2_main for the selected mode and for every mode whose
// option bit is set; a mode run reads its coefficients anew, holds its
// products in a ModeProducts, runs its pixel loop with ForEachPixelChunk
// (WvPixelLoop.h), and saves the selected mode's product without suffix
// and an extra mode's with the mode name as suffix. Steps of one float
// product per mode give only a table of modes to WvProcL2Ocean, which does
// all of this; others write it out:
//
//   int WvProcL2XYZ::GenerateL2_main(int mode, int extra)
//   {
//       using namespace WvProductId;
//       const float fill = m_pL2A->GetProductFillValueF(L2A_XYZ);
//       auto parm = ReadParameterRecord<WvDataParmXYZ>();
//       if (!parm) return 0;
//       ModeProducts products(*this);
//       if (!products.ReadMask(m_pL2A, L2A_MASK, ReportName(SUBTYPE_L2A, L2A_MASK))) return 0;
//       const float* in = products.Read<float>(m_pL2P, L2P_RRS + 2, ReportText(SUBTYPE_L2P, L2P_RRS + 2));
//       const CString name = ReportName(SUBTYPE_L2A, L2A_XYZ);
//       float* out = products.Create<float>(m_pL2A, L2A_XYZ, name);
//       if (!in || !out) return 0;
//       if (!wvproc::ForEachPixelChunk(m_nXSize * m_nYSize, [&](int64_t begin, int64_t end) { ... })) return 0;
//       if (mode == m_nSelectedMode && !WriteAndExportProduct(m_pL2A, L2A_XYZ, name, out, "", ...)) return 0;
//       if (extra && !WriteAndExportProduct(m_pL2A, L2A_XYZ, name, out, GetProcessModeName(mode), ...)) return 0;
//       ...
//   }
//
// Product ids, and the names reports give them, come from the one table
// (WvDataSet/WvProductIds.h), never as numbers.
#pragma once

#include "WvProc/WvHeldProduct.h"
#include "WvProc/WvProcessNotices.h"

#include "WvParm/WvParmWork.h"

#include <memory>
#include <utility>
#include <vector>

class WvDataSet;

class WvProcL2 : public WvProcessNotices {
    DECLARE_DYNAMIC(WvProcL2)
public:
    // Keeps a zeroed copy of *work (null: all zero); a null owner is told nothing.
    WvProcL2(WvWorkStatOwner* owner, const tagWvParmWork* work);
    ~WvProcL2() override;

    // Stores the sizes and the parameter file and fixes the centre pixel;
    // each step's own Create calls it first. Returns 1.
    int Create(int bands, int xSize, int ySize, CString parameterFile);
    // The i-th product-save flag of the work record (0 <= i < 8), else 0.
    int IsProductSaving(int i) const;
    CString GetProcessName() const { return m_strProcessName; }
    tagWvParmWork* GetParmWorkServer() { return m_pWork.get(); }

    // The products of one mode run: read or created over the step's window,
    // each missing one reported as a load failure under the name given,
    // all released on every exit of the run, the mask buffer with them.
    class ModeProducts {
    public:
        explicit ModeProducts(WvProcL2& step) : m_step(step) {}
        ~ModeProducts();
        ModeProducts(const ModeProducts&) = delete;
        ModeProducts& operator=(const ModeProducts&) = delete;

        // The mask bytes, also kept in the step's mask buffer.
        unsigned char* ReadMask(WvDataSet* set, int id, const CString& name);
        template <class T>
        T* Read(WvDataSet* set, int id, const CString& name)
        {
            return static_cast<T*>(ReadProduct(set, id, name));
        }
        template <class T>
        T* Create(WvDataSet* set, int id, const CString& name)
        {
            return static_cast<T*>(CreateProduct(set, id, name, false));
        }
        // As Create for working memory: a missing buffer is reported as an
        // allocation failure, not a load failure.
        template <class T>
        T* Allocate(WvDataSet* set, int id, const CString& name)
        {
            return static_cast<T*>(CreateProduct(set, id, name, true));
        }
        // Releases a product before the run ends.
        void Release(WvDataSet* set, int id);

    private:
        void* ReadProduct(WvDataSet* set, int id, const CString& name);
        void* CreateProduct(WvDataSet* set, int id, const CString& name, bool memory);
        void* Hold(WvHeldProduct product, void* buffer, const CString& name, bool memory = false);

        WvProcL2& m_step;
        std::vector<WvHeldProduct> m_held;
        std::pair<WvDataSet*, int> m_mask{nullptr, -1};
    };

protected:
    // "Process Started", then the step, then the wait for its queued
    // writes; a failed one fails the step.
    int RunJob() override;
    // The step; nonzero when it produced its products.
    virtual int GenerateL2() = 0;

    // ---- the frame of mode-driven steps ----
    // Runs the selected mode and every mode whose option bit is set, in
    // order; the selected mode's result, 0 at once on a force stop.
    int RunModeLoop(int modeCount);
    // One mode run; `extra` is the mode's option bit.
    virtual int GenerateL2_main(int mode, int extra);
    // The step's parameter record, read anew; null after the read report.
    template <class Record>
    std::unique_ptr<Record> ReadParameterRecord()
    {
        auto record = std::make_unique<Record>(m_strParameterFile, 1);
        if (!record->ReadParameters()) {
            SendErrorReadParm();
            return nullptr;
        }
        return record;
    }
    // Copies the image window given to the step's Create.
    void SetWindow(const int* start, const int* edge);
    // Create, then SetWindow when both arrays are given. Returns 1.
    int CreateWithWindow(int bands, int xSize, int ySize, CString parameterFile, const int* start, const int* edge);
    // Writes the product (an empty suffix the product itself, a mode name an
    // extra output of that mode) and exports its image, masked by the mask
    // buffer; the export's result is ignored. Both run on the writer thread
    // (WvDataSet::QueueProductFile): a failed write is reported when the
    // step ends and fails it. 0 without a data set or a buffer, and after
    // the write report when the write cannot be queued.
    int WriteAndExportProduct(WvDataSet* output, int id, const CString& name, void* buffer, const CString& suffix,
                              const CString& imageFormat, int jpegQuality);
    // The write report after a failed write, preceded by its reason (the
    // thread's last error the data set left, as "No space left on device").
    void SendWriteFailure(CString item, int index);

    std::unique_ptr<tagWvParmWork> m_pWork;
    int m_nBands = 0;
    int m_nXSize = 0;
    int m_nYSize = 0;
    int m_nSelectedMode = 0;
    unsigned char* m_pMaskBuffer = nullptr;  // the data set's, during a mode run
    int m_nCenterPixel = 0;
    DWORD m_dwOptionMask = 0;
    int m_nStart[2] = {0, 0};  // image window of mode-driven steps
    int m_nEdge[2] = {0, 0};
};
