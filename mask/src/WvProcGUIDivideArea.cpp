/*
 * Cuts rectangular areas out of one level-1B or level-2 file, each into a file of its own holding
 * the requested bands. Calculate opens the source, Divide runs through the areas and DivideOne
 * writes one of them to a staged file beside its target. The staged files gather in one list,
 * which is committed as a whole or handed to the caller, and only if no area failed.
 */
#include "WvMask/WvProcGUIDivideArea.h"

#include "WvDataSet/WvDataSetL1B.h"
#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"
#include "WvParm/WvDataParmDP.h"

#include "platform/atomicfile.h"
#include "platform/commitset.h"
#include "platform/syserror.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

IMPLEMENT_DYNAMIC(WvProcGUIDivideArea, WvProcessGUI)

namespace {

// Any kind but DATASET_L1B becomes a level-2 set, so Calculate has to refuse unknown kinds
// beforehand.
std::unique_ptr<WvDataSet> NewDataSet(int kind, int mode)
{
    if (kind == DATASET_L1B)
        return std::make_unique<WvDataSetL1B>(mode);
    return std::make_unique<WvDataSetL2>(mode, CString());
}

}  // namespace

WvProcGUIDivideArea::WvProcGUIDivideArea(WvWorkStatOwner* owner) : WvProcessGUI(owner)
{
    m_strProcessName = "[Divide Area]";
}

WvProcGUIDivideArea::~WvProcGUIDivideArea() { DestroyForDeletion(); }

int WvProcGUIDivideArea::Calculate()
{
    if (m_request.kind != 1 && m_request.kind != 2)
        return 0;
    CString folder, name;
    std::unique_ptr<WvDataSet> source = NewDataSet(m_request.kind, WvDataSet::kModeRead);
    if (!SplitFolderFile(m_request.path, folder, name) || !source->OpenDataSet(folder, name, 0)) {
        SendErrorLoadImage(m_request.path + ": " + source->GetLastError(), -1);
        return 0;
    }
    return Divide(*source);
}

int WvProcGUIDivideArea::Divide(WvDataSet& source)
{
    const std::vector<int>& ids = m_request.bands;
    std::vector<double> fills(ids.size());
    // Each band's own fill value, whatever its place in the list.
    for (size_t t = 0; t < ids.size(); ++t)
        fills[t] = source.GetProductFillValue(ids[t]);
    const int areas = m_request.areas ? m_request.areas->GetCount() : 0;
    const CString baseName = m_strProcessName;
    int failed = 0;
    CString firstFailure;
    // The areas' files are one set: staged one by one, put in place
    // together once every area is written, so a run that fails changes no
    // file that was there.
    WvStagedAreas staged;
    // A failed area does not end the loop: the later ones are still tried and send their own
    // errors, though nothing will be put in place. Only the first reason is kept for the closing
    // message.
    for (int s = 0; s < areas; ++s) {
        const WvArea* area = m_request.areas->GetParameter(s);
        m_strProcessName.Format("[Divide Area : Divide %s - %d/%d]", area ? area->m_strName.GetString() : "",
                                s + 1, areas);
        const CString failure = DivideOne(source, s, ids.data(), fills.data(), staged);
        if (!failure.IsEmpty() && failed++ == 0)
            firstFailure = failure;
    }
    m_strProcessName = baseName;
    // The last message is what a batch caller is told: it names the reason.
    if (failed > 0) {
        SendErrorMessage("%d of %d areas could not be divided: %s. No area was written.", failed, areas,
                         firstFailure.GetString());
        return 0;
    }
    // A caller that gave a list takes over the staged files, and nothing is committed here.
    if (m_request.held != nullptr) {
        std::move(staged.begin(), staged.end(), std::back_inserter(*m_request.held));
        return 1;
    }
    if (std::string why; platform::CommitStaged(staged, &why) != 0) {
        SendErrorMessage("The areas could not be put in place: %s. No area was written.", why.c_str());
        return 0;
    }
    return 1;
}

// Returns an empty string on success, else the reason, which it has already sent as an error. The
// file joins the staged list only when it is complete.
CString WvProcGUIDivideArea::DivideOne(WvDataSet& source, int s, const int* ids, const double* fills,
                                       WvStagedAreas& staged)
{
    const WvArea* area = m_request.areas->GetParameter(s);
    if (area == nullptr || static_cast<size_t>(s) >= m_request.outputs.size()) {
        const CString failure = "No output for the area";
        SendErrorCalcData(failure);
        return failure;
    }
    const CString path = m_request.outputs[static_cast<size_t>(s)];
    const int count = static_cast<int>(m_request.bands.size());
    int start[2] = {area->m_nLeft, area->m_nTop};
    // Right and bottom belong to the area: left 10 and right 19 make 10 columns. In an image 100
    // wide, left 90 and right 99 just fit (90 + 10 = 100), and right 100 is refused.
    int edge[2] = {area->m_nRight - area->m_nLeft + 1, area->m_nBottom - area->m_nTop + 1};
    if (edge[0] < 1 || edge[1] < 1 || start[0] < 0 || start[1] < 0 ||
        start[0] + edge[0] > source.GetXDim() || start[1] + edge[1] > source.GetYDim()) {
        const CString failure = "The area leaves the image: " + path;
        SendErrorCalcData(failure);
        return failure;
    }
    // Written beside the target; a file that cannot be made is a failed
    // write, with the system's reason.
    auto file = std::make_unique<platform::StagedFile>(path.GetString());
    if (file->Error() != 0) {
        const CString failure = platform::WriteFailureText(path.str(), file->Error()).c_str();
        SendErrorWriteImage(failure, -1);
        return failure;
    }
    std::unique_ptr<WvDataSet> out = NewDataSet(m_request.kind, WvDataSet::kModeCreate);
    out->SetFileName(file->TempPath().c_str());
    // The new file records its place in the source's own frame of origin: with a source starting
    // at 100, an area at left 10 is created at 110. Reading below keeps the unshifted start, which
    // counts from the source's first pixel.
    const int x = start[0] + source.GetStartX(), y = start[1] + source.GetStartY();
    const int kind = source.GetDataSetTypeSub();
    // The cast holds because NewDataSet chose the class by the same kind.
    const int created =
        m_request.kind == DATASET_L1B
            ? out->CreateDataSet(kind, count, ids, x, y, edge[0], edge[1], &source, fills, nullptr)
            : static_cast<WvDataSetL2&>(*out).CreateDataSet(kind, count, ids, x, y, edge[0], edge[1], &source, 0,
                                                            fills, nullptr);
    if (!created) {
        // The data set knows only the temporary path, so its error text goes through AsTarget
        // before it is shown.
        const CString failure = path + ": " + file->AsTarget(out->GetLastError().str()).c_str();
        SendErrorWriteImage(failure, -1);
        return failure;
    }
    // The band's number is said on its own, never glued to the reason.
    CString failure;
    for (int t = 0; failure.IsEmpty() && t < count; ++t) {
        SendProgress(static_cast<float>(t) * 100.0f / static_cast<float>(count));
        void* values = source.ReadProduct(ids[t], start, edge, nullptr);
        if (values == nullptr || !out->WriteProduct(ids[t], nullptr, nullptr, values))
            failure.Format("%s: band %d: %s", path.GetString(), t + 1,
                           values ? file->AsTarget(out->GetLastError().str()).c_str()
                                  : source.GetLastError().GetString());
        // Both sets drop the band before the next one is read, also when this one failed.
        source.RemoveProduct(ids[t]);
        out->RemoveProduct(ids[t]);
    }
    // A full disk often shows only here, when the file's last blocks go out.
    if (!out->CloseFile() && failure.IsEmpty())
        failure = path + ": " + file->AsTarget(out->GetLastError().str()).c_str();
    // The data set goes before Prepare, so it no longer has a hand on the file being made ready.
    out.reset();
    if (failure.IsEmpty()) {
        if (const int prepared = file->Prepare(); prepared != 0)
            failure = platform::WriteFailureText(path.str(), prepared).c_str();
    }
    if (!failure.IsEmpty()) {
        SendErrorWriteImage(failure, -1);
        return failure;
    }
    staged.push_back(std::move(file));
    return failure;
}
