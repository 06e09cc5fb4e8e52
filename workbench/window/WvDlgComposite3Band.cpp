/*
 * Builds a new composite file from three chosen bands in a background job. The button runs Commit,
 * OnAccepted packs the bands and the folder into a request, and the static Composite opens the
 * bands, equalises them into one colour buffer and has WriteCompositeFile store everything.
 * Composite works from its request alone and touches no dialog member. OnJobEnded then keeps the
 * path and passes it to the callback given at construction.
 */
#include "WvDlgComposite3Band.h"

#include "WvCommonCtrl/WvDialogKit.h"
#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvUICommonObjUtil.h"
#include "WvDataSet/WvDataSet.h"
#include "WvDataSet/WvProductIds.h"
#include "WvUtil/WvLastError.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>
#include <new>

namespace {

// The last bands chosen, for the next opening.
WvParmBandInfo g_compositeBands[3];

// Each try moves the name on by one second, so the search covers one minute.
constexpr int kNameTries = 60;

}  // namespace

WvDlgComposite3Band::WvDlgComposite3Band(WvUIDataHeaderManager* files, const CString& tempFolder,
                                         std::function<void(const CString&)> open, QWidget* parent)
    : WvDlgThreeBand(files, g_compositeBands, "Composite 3-Band", parent),
      m_strTempFolder(tempFolder),
      m_open(std::move(open))
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(BandGroup());
    auto* composite = wvkit::Named(new QPushButton("Composite"), "idc_3");
    auto* close = wvkit::Named(new QPushButton("Close"), "IDCANCEL");
    connect(composite, &QPushButton::clicked, this, [this] { OnBnClickedComposite(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* foot = new QHBoxLayout;
    foot->addStretch();
    foot->addWidget(composite);
    foot->addWidget(close);
    layout->addLayout(foot);
}

WvDlgComposite3Band::~WvDlgComposite3Band() = default;

void WvDlgComposite3Band::OnBnClickedComposite()
{
    // One job at a time: a click during a running composite is ignored.
    if (!IsRunning())
        Commit();
}

bool WvDlgComposite3Band::OnAccepted(const WvThreeBandData& data)
{
    WvThreeBandRequest request{.outputFolder = m_strTempFolder};
    if (!TakeBands(data, request))
        return false;
    // Cleared before the start, so GetOutputPath does not give the previous composite while this
    // one runs or after it fails.
    m_strOutputPath.Empty();
    StartJob("Composite 3-Band", "general", &WvDlgComposite3Band::Composite, std::move(request));
    return true;
}

int WvDlgComposite3Band::Composite(const WvThreeBandRequest& request, WvDialogJobOutcome& outcome)
{
    outcome.message = "Failed to composite.";
    // metas owns the opened objects while sets holds bare pointers, so metas has to stay in scope
    // until the file is written.
    std::unique_ptr<WvObjectHDFMeta> metas[3];
    WvDataSet* sets[3] = {};
    if (!OpenBands(request, outcome, metas, sets, "Failed to composite"))
        return 0;
    const int ids[3] = {request.bands[0].m_nIndex, request.bands[1].m_nIndex, request.bands[2].m_nIndex};
    // The last six nulls are the bands' minimum and maximum; without them the equalisation takes
    // each band's range from its data.
    std::unique_ptr<DWORD[]> colours(WvDataSet::MakeBandRGBEqualization(
        sets[0], sets[1], sets[2], ids[0], ids[1], ids[2], 0, nullptr, nullptr, nullptr, nullptr, nullptr,
        nullptr, nullptr, nullptr));
    if (!colours) {
        outcome.message = "Failed to composite";
        return 0;
    }
    // A composite made within the same second must not replace the last one,
    // which may be open: its name takes the next free second.
    CTime time = CTime::GetCurrentTime();
    CString path;
    // If the names for 12:00:00 and 12:00:01 are taken, the third try settles on 12:00:02. When
    // all 60 are taken, path still names an existing file, which the test after the loop catches.
    for (int tries = 0; tries < kNameTries; ++tries, time += CTimeSpan(0, 0, 0, 1)) {
        path = request.outputFolder + "/" + WvDataSet::MakeTALVFileName(SUBTYPE_L2_RGB, 0, time);
        if (WvDataSet::GetFileStatus(path) < 0)
            break;
    }
    if (WvDataSet::GetFileStatus(path) >= 0 || !WriteCompositeFile(path, colours.get(), sets, ids)) {
        outcome.message = "Failed to composite";
        return 0;
    }
    outcome.message = "Composite OK";
    outcome.path = path;
    return 1;
}

int WvDlgComposite3Band::WriteCompositeFile(const CString& path, const DWORD* colours, WvDataSet* const sets[3],
                                            const int ids[3])
{
    if (path.IsEmpty() || colours == nullptr || sets[0] == nullptr || sets[1] == nullptr || sets[2] == nullptr)
        return 0;
    // Each band keeps its own fill value, so its pixels without data stay so.
    double fills[4] = {sets[0]->GetProductFillValue(ids[0]), sets[1]->GetProductFillValue(ids[1]),
                       sets[2]->GetProductFillValue(ids[2]), 0};
    std::unique_ptr<WvDataSet> target(WvUICommonObjUtil::CreateDataSet(path, WvDataSet::kModeCreate, DATASET_L2));
    if (!target)
        return 0;
    target->SetFileName(path);
    int count = 0, subType = 0;
    std::unique_ptr<int[]> list(WvUICommonObjUtil::CreateProductList(DATASET_L2, 1, count, subType));
    // fills has four entries, three bands and the colour image, so a product list of another
    // length cannot be used with it.
    if (!list || count != 4)
        return 0;
    int start[2] = {0, 0}, size[2] = {sets[0]->GetXDim(), sets[0]->GetYDim()};
    // One buffer serves the three bands in turn. The sides are widened before the multiplication
    // so that it cannot overflow int, and a failed allocation gives null, handled as an ordinary
    // failure.
    std::unique_ptr<float[]> values(new (std::nothrow)
                                        float[static_cast<size_t>(size[0]) * static_cast<size_t>(size[1])]);
    if (!values ||
        !WvUICommonObjUtil::CreateDataSetFile(target.get(), 2, subType, count, list.get(), sets[0], fills, nullptr))
        return 0;
    int ok = 1;
    const int bandIds[3] = {WvProductId::RGB_RED, WvProductId::RGB_GREEN, WvProductId::RGB_BLUE};
    // Stops at the first band that has no image or cannot be read or written.
    for (int c = 0; c < 3 && ok; ++c) {
        const int image = sets[c]->GetImageIndex(ids[c]);
        ok = image >= 0 && sets[c]->ReadFileImagePhy(values.get(), image, start, size, 1) &&
             target->WriteProduct(bandIds[c], start, size, values.get());
    }
    ok = ok && target->WriteProduct(WvProductId::RGB_COMPOSITE, nullptr, nullptr, const_cast<DWORD*>(colours));
    // CloseFile stands first so that it runs even after a failed write; its own failure counts as
    // well.
    ok = target->CloseFile() && ok;
    // The data set is released before the removal below, because Windows does not normally delete
    // a file that is still open.
    target.reset();
    if (!ok)
        std::remove(path.GetString());
    return ok;
}

void WvDlgComposite3Band::OnJobEnded(const CString& path)
{
    m_strOutputPath = path;
    // Calling an empty std::function throws, so a dialog built without a callback only records the
    // path.
    if (!m_strOutputPath.IsEmpty() && m_open)
        m_open(m_strOutputPath);
}
