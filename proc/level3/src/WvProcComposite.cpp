/*
 * Runs a composite job that merges the input files, product by product, into one output file.
 * Calculate checks the request, creates a staged output modelled on the first input, and sends
 * each product through CalculateT, which opens the inputs one after another. Derived classes
 * supply the canvas, the output's origin, the placement of each input and, if wanted, extra
 * attributes. An unusable input is reported and left out, whereas a failed product or write keeps
 * the output from being committed.
 */
#include "WvProc/WvProcComposite.h"

#include "WvProc/WvDataComposite.h"
#include "WvProc/WvProcLog.h"

#include "WvDataSet/WvDataSetL1B.h"
#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"

#include "platform/atomicfile.h"

#include <algorithm>
#include <new>
#include <vector>

IMPLEMENT_DYNAMIC(WvProcComposite, WvProcessGUI)

namespace {

constexpr const char* kFileFailed = "Failed to Write Composite File";
// Both jobs say so of a product they could not write.
constexpr const char* kProductFailed = "Failed to Write L2 Composite Area Image";

// Each element type has its own getter for the fill value, so the choice is made at compile time.
template <class T>
T FillOf(const WvDataSet& set, int id)
{
    if constexpr (std::is_same_v<T, unsigned char>)
        return set.GetProductFillValueC(id);
    else if constexpr (std::is_same_v<T, unsigned int>)
        return set.GetProductFillValueI(id);
    else
        return set.GetProductFillValue(id);
}

}  // namespace

void WvProcComposite::SendWriteError(const char* what, const CString& reason)
{
    SendErrorMessage(RESULT_IMAGE_WRITE_ERROR, CString(what) + " -> " + m_request.output + ": " +
                                                   (m_pStaged ? CString(m_pStaged->AsTarget(reason.str())) : reason));
}

void WvProcComposite::SendInputError(const CString& path, const CString& reason)
{
    ReportSkipped("Failed to Read Input File -> " + path + ": " + (reason.IsEmpty() ? CString("unreadable") : reason));
}

// Every input is opened again for each product, so one unreadable file in a job of 3 products
// would be reported 3 times. Each text is therefore sent once per run; Calculate clears the list.
void WvProcComposite::ReportSkipped(const CString& text)
{
    if (std::find(m_skipped.begin(), m_skipped.end(), text) != m_skipped.end())
        return;
    m_skipped.push_back(text);
    SendErrorMessage(RESULT_IMAGE_LOAD_ERROR, text);
}

// Default for jobs with nothing to add. An override returns 0 to make the run fail.
int WvProcComposite::WriteAttributes(WvDataSet&) { return 1; }

WvProcComposite::WvProcComposite(WvWorkStatOwner* owner, const char* name) : WvProcessGUI(owner), m_pClassName(name)
{
}

WvProcComposite::~WvProcComposite() { DestroyForDeletion(); }

int WvProcComposite::Calculate()
{
    if (m_request.files.empty()) {
        SendErrorMessage(RESULT_FAILED, "No Input Files");
        return 0;
    }
    // The mode is checked before an output is staged, as are the sizes below, so a bad request
    // creates no file.
    if (m_request.mode < 0 || m_request.mode > 2) {
        SendErrorMessage("Unknown Composite Mode %d", m_request.mode);
        return 0;
    }
    // The compositor fills width x height pixels of a canvas of the window's size.
    if (m_request.width <= 0 || m_request.height <= 0 || m_request.width != m_request.edge[0] ||
        m_request.height != m_request.edge[1]) {
        SendErrorMessage("Composite size %dx%d does not match the product window %dx%d", m_request.width,
                         m_request.height, m_request.edge[0], m_request.edge[1]);
        return 0;
    }
    // Written beside the output and put in place whole: a failed write
    // leaves an earlier file of that name as it was.
    platform::StagedFile staged(m_request.output.str());
    if (staged.Error() != 0) {
        SendWriteError(kFileFailed, platform::WriteFailureReason(m_request.output.str(), staged.Error()).c_str());
        return 0;
    }
    m_pStaged = &staged;
    // m_pStaged points at a local object, so it must be cleared on every way out. Being declared
    // after staged, this guard is destroyed first, and the pointer does not outlive its target.
    const struct Forget {
        const platform::StagedFile*& staged;
        ~Forget() { staged = nullptr; }
    } forget{m_pStaged};
    // The first input must be readable, because the output is created from it. Later inputs may be
    // skipped, but a failure here ends the run, already reported by the callee.
    std::unique_ptr<WvDataSet> output = OpenDataSetCreate(m_request.files[0], staged.TempPath().c_str());
    if (!output)
        return 0;
    int failed = 0;
    m_skipped.clear();
    // Counts, for each input, the products it was merged into.
    m_merged.assign(m_request.files.size(), 0);
    bool written = true;  // the first failed write ends the run: the rest would fail alike
    const int n = static_cast<int>(m_request.products.size());
    for (int r = 0; r < n && written; ++r) {
        const int id = m_request.products[r];
        int done = -1;  // -1: a data type the compositor does not take
        // Cleared so that a canvas of the previous product cannot be taken for this one.
        m_pCanvas = nullptr;
        switch (output->GetProductDataType(id)) {
        case PRODUCT_UINT32: done = CalculateI(r, output.get()); break;
        case PRODUCT_UINT8: done = CalculateC(r, output.get()); break;
        case PRODUCT_FLOAT32: done = CalculateF(r, output.get()); break;
        default: break;
        }
        // A product that gave 0 counts as failed, yet the loop goes on so that failures of later
        // products are reported too. A product left at -1 is neither written nor counted.
        if (done == 0) {
            SendErrorMessage(RESULT_IMAGE_CALCULATE_ERROR,
                             "Failed to Composite Image -> " + output->GetProductName(id));
            ++failed;
        } else if (done > 0 && !output->WriteProduct(id, m_request.start, m_request.edge, m_pCanvas)) {
            SendWriteError(kProductFailed, output->GetLastError());
            ++failed;
            written = false;
        }
        output->RemoveProduct(id);
        SendProgress(static_cast<float>(r) / static_cast<float>(n) * 100.0f);
    }
    // Everything the file says goes into the staged file before it is
    // committed, so a failed run changes nothing under the output's name.
    if (failed == 0 && !WriteAttributes(*output)) {
        SendWriteError(kFileFailed, output->GetLastError());
        ++failed;
    }
    // A full disk often shows only here, when the file's last blocks go out.
    if (!output->CloseFile() && written) {
        SendWriteError(kFileFailed, output->GetLastError());
        ++failed;
    }
    // The data set is released before the commit, so it no longer holds the file when that is put
    // in place.
    output.reset();
    // One failed product out of five is enough to skip the commit, and an earlier output then
    // stays.
    if (const int committed = failed == 0 ? staged.Commit() : 0; committed != 0) {
        SendWriteError(kFileFailed, platform::WriteFailureReason(m_request.output.str(), committed).c_str());
        ++failed;
    }
    return failed == 0 ? 1 : 0;
}

// Returns null for an unreadable file or an unknown kind. In the second case reason stays
// untouched, and SendInputError then says "unreadable".
std::unique_ptr<WvDataSet> WvProcComposite::OpenDataSetRead(CString path, CString* reason)
{
    std::unique_ptr<WvDataSet> set;
    if (m_request.kind == DATASET_L1B)
        set = std::make_unique<WvDataSetL1B>(WvDataSet::kModeRead);
    else if (m_request.kind == DATASET_L2)
        set = std::make_unique<WvDataSetL2>(WvDataSet::kModeRead, "");
    else
        return nullptr;
    CString folder, file;
    const int opened =
        SplitFolderFile(path, folder, file) ? set->OpenDataSet(folder, file, 0) : set->OpenDataSet(path, 0);
    if (!opened) {
        if (reason != nullptr)
            *reason = set->GetLastError();
        return nullptr;
    }
    return set;
}

// The subtype comes from the source, the size from the request, and the origin from the derived
// class, which may base it on the source.
std::unique_ptr<WvDataSet> WvProcComposite::OpenDataSetCreate(CString source, CString output)
{
    const std::vector<int>& ids = m_request.products;
    CString reason;
    std::unique_ptr<WvDataSet> from = OpenDataSetRead(source, &reason);
    if (!from) {
        SendInputError(source, reason);
        return nullptr;
    }
    int x = 0, y = 0;
    OutputOrigin(*from, x, y);
    const int count = static_cast<int>(ids.size());
    const int subtype = from->GetDataSetTypeSub();
    std::unique_ptr<WvDataSet> set;
    int created = 0;
    if (m_request.kind == DATASET_L1B) {
        auto l1b = std::make_unique<WvDataSetL1B>(WvDataSet::kModeCreate);
        l1b->SetFileName(output);
        created = l1b->CreateDataSet(subtype, count, ids.data(), x, y, m_request.edge[0], m_request.edge[1],
                                     from.get(), nullptr, nullptr);
        set = std::move(l1b);
    } else {
        auto l2 = std::make_unique<WvDataSetL2>(WvDataSet::kModeCreate, "");
        l2->SetFileName(output);
        l2->SetFileMode(WvDataSet::kModeCreate);
        created = l2->CreateDataSet(subtype, count, ids.data(), x, y, m_request.edge[0], m_request.edge[1], from.get(),
                                    1, nullptr, nullptr);
        set = std::move(l2);
    }
    if (created)
        return set;
    SendWriteError(kFileFailed, set->GetLastError());
    return nullptr;
}

int WvProcComposite::CalculateC(int index, WvDataSet* output)
{
    return CalculateT<unsigned char>(index, output, "CalculateC");
}

int WvProcComposite::CalculateI(int index, WvDataSet* output)
{
    return CalculateT<unsigned int>(index, output, "CalculateI");
}

int WvProcComposite::CalculateF(int index, WvDataSet* output)
{
    return CalculateT<float>(index, output, "CalculateF");
}

// The buffers are cast to one element type in CalculateT, so an input of another type would have
// its bytes misread. The mismatch is reported here, and callers only need to mark the input as
// refused.
bool WvProcComposite::SameDataType(const WvDataSet& input, const WvDataSet& output, int id)
{
    const int type = input.GetProductDataType(id), wanted = output.GetProductDataType(id);
    if (type == wanted)
        return true;
    CString text;
    text.Format("Data type %d is not the composite's %d -> %s", type, wanted, input.GetFileName().GetString());
    ReportSkipped(text);
    return false;
}

// Builds one product's canvas and leaves it in m_pCanvas for Calculate to write. T must match the
// output's data type, which the switch in Calculate ensures. Returns 0 on failure, including when
// no input could be merged.
template <class T>
int WvProcComposite::CalculateT(int index, WvDataSet* output, const char* routine)
{
    const int id = m_request.products[index];
    const size_t pixels = static_cast<size_t>(m_request.width) * static_cast<size_t>(m_request.height);
    std::vector<int> counts;
    try {
        // One int per pixel can be large: 10000 x 10000 pixels need 400 MB. Running out of memory
        // fails this product instead of ending the program.
        counts.resize(pixels);
    } catch (const std::bad_alloc&) {
        WvProcLog("%s::%s() [Failed to memory assignment. [memory=%zu]]", m_pClassName, routine, pixels * sizeof(int));
        return 0;
    }
    WvDataComposite<T> composite;
    T* canvas = static_cast<T*>(GetCanvas(output, id));
    m_pCanvas = canvas;
    if (canvas == nullptr) {
        WvProcLog("%s::%s() [ReadProduct() fail. [type=%d]]", m_pClassName, routine, id);
        return 0;
    }
    // Without an input the canvas still ends as the fill value.
    if constexpr (std::is_same_v<T, float>)
        composite.SetDomain(m_request.count, m_request.width, m_request.height, m_request.fill);
    else
        composite.SetDomain(m_request.count, m_request.width, m_request.height, FillOf<T>(*output, id));

    int merged = 0;
    // An input that cannot be read is left out by name; the others still
    // make the composite.
    for (size_t i = 0; i < m_request.files.size(); ++i) {
        CString reason;
        // The data set is released at the end of each pass, so a long list of files does not keep
        // them all open.
        std::unique_ptr<WvDataSet> input = OpenDataSetRead(m_request.files[i], &reason);
        Placement placement;
        bool refused = false;
        if (!input) {
            SendInputError(m_request.files[i], reason);
            continue;
        }
        if (!PlaceInput(*input, *output, id, placement, refused)) {
            // A refused input has already been reported with its own reason.
            if (!refused)
                SendInputError(m_request.files[i], input->GetLastError());
            continue;
        }
        // Set again for every input, because its fill value may differ from that of the output or
        // of the input before it.
        composite.SetDomain(m_request.count, m_request.width, m_request.height, FillOf<T>(*input, id));
        // Stage 0 goes to the first input actually merged, not to the first in the list. If A is
        // unreadable, B gets 0 and C gets 2; the call after the loop sends 1.
        const int stage = merged == 0 ? 0 : 2;
        if (!composite.Composite(placement.x, placement.y, placement.w, placement.h,
                                 static_cast<const T*>(placement.buffer), canvas, counts.data(), m_request.mode, stage))
            return 0;
        ++merged;
        ++m_merged[i];
        input->RemoveProduct(id);
    }
    // Of no input at all there is no composite.
    if (merged == 0)
        return 0;
    // The closing call passes no image, because which input is the last usable one is known only
    // after the loop.
    return composite.Composite(0, 0, 0, 0, nullptr, canvas, counts.data(), m_request.mode, 1);
}
