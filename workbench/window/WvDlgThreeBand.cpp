#include "WvDlgThreeBand.h"

#include "TALVTrace.h"

#include "WvCommonCtrl/WvComboBoxDataset.h"
#include "WvCommonCtrl/WvDialogKit.h"
#include "WvCommonCtrl/WvUIUtil.h"
#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvProc/WvProcessGUI.h"
#include "WvUtil/WvButton.h"

#include <QGridLayout>
#include <QGroupBox>

namespace {

struct Colour {
    const char* labelId;
    const char* comboId;
    const char* text;
    COLORREF rgb;
};

const Colour kColours[3] = {
    {"idc_1161", "idc_1154", "Red", RGB(255, 0, 0)},
    {"idc_1162", "idc_1155", "Green", RGB(0, 255, 0)},
    {"idc_1163", "idc_1156", "Blue", RGB(0, 0, 255)},
};

}  // namespace

WvDlgThreeBand::WvDlgThreeBand(WvUIDataHeaderManager* files, WvParmBandInfo* remembered, const char* title,
                               QWidget* parent)
    : WvDataDialog(parent), m_pFiles(files), m_pRemembered(remembered)
{
    setWindowTitle(title);
    m_bandGroup = new QGroupBox("Select band");
    auto* grid = new QGridLayout(m_bandGroup);
    for (int c = 0; c < 3; ++c) {
        auto* sample = wvkit::Named(new WvButton, kColours[c].labelId);
        sample->Init(WvButton::Colour, kColours[c].text, kColours[c].rgb, kColours[c].rgb, 1);
        sample->setEnabled(false);
        sample->setMinimumWidth(60);
        m_combo[c] = wvkit::Named(new WvComboBoxDataset, kColours[c].comboId);
        m_combo[c]->Init(files, &m_pRemembered[c]);
        grid->addWidget(sample, c, 0);
        grid->addWidget(m_combo[c], c, 1);
    }
    grid->setColumnStretch(1, 1);
}

WvDlgThreeBand::~WvDlgThreeBand() = default;

void WvDlgThreeBand::SetData(const WvThreeBandData& data)
{
    for (int c = 0; c < 3; ++c) {
        WvParmBandInfo band = data.bands[c].value_or(WvParmBandInfo());
        m_combo[c]->Init(m_pFiles, data.bands[c] ? &band : nullptr);
    }
}

WvThreeBandData WvDlgThreeBand::GetData() const
{
    WvThreeBandData data;
    for (int c = 0; c < 3; ++c)
        if (const WvParmBandInfo* band = m_combo[c]->GetSelectedBand())
            data.bands[c] = *band;
    return data;
}

QString WvDlgThreeBand::Validate(const WvThreeBandData& data) const
{
    for (const std::optional<WvParmBandInfo>& band : data.bands)
        if (band && band->IsEmpty())
            return "Select band.";
    return {};
}

void WvDlgThreeBand::ShowMessage(const QString& text)
{
    TraceLogAndShow("%s", text.toUtf8().constData());
}

bool WvDlgThreeBand::TakeBands(const WvThreeBandData& data, WvThreeBandRequest& request)
{
    for (const std::optional<WvParmBandInfo>& band : data.bands)
        if (!band)
            return false;
    for (int c = 0; c < 3; ++c)
        request.bands[c] = *data.bands[c];
    return true;
}

int WvDlgThreeBand::OpenBands(const WvThreeBandRequest& request, WvDialogJobOutcome& outcome,
                              std::unique_ptr<WvObjectHDFMeta> metas[3], WvDataSet* sets[3], const char* missing)
{
    for (int c = 0; c < 3; ++c) {
        CString folder, name;
        WvUIUtil::FilterFolderandFilename(request.bands[c].m_strFile, &folder, &name);
        metas[c] = std::make_unique<WvObjectHDFMeta>();
        if (!metas[c]->ReadFileMeta(folder, name)) {
            outcome.message = "Failed to read. file=" + request.bands[c].m_strFile.str();
            return 0;
        }
    }
    for (int c = 0; c < 3; ++c)
        if ((sets[c] = metas[c]->GetDataSetObject()) == nullptr) {
            outcome.message = missing;
            return 0;
        }
    return 1;
}

void WvDlgThreeBand::StartJob(const char* progressTitle, const char* jobName,
                              WvDialogJob<WvThreeBandRequest>::Work work, WvThreeBandRequest request)
{
    using Job = WvDialogJob<WvThreeBandRequest>;
    m_nJobResult = 0;
    m_runner.ShowProgress({progressTitle, "", true});
    setEnabled(false);
    auto job = std::make_unique<Job>(&m_runner, jobName, work, std::move(request));
    if (!m_runner.Start(std::move(job), [this](Job& done, int) {
            m_nJobResult = done.GetResult();
            OnJobEnded(done.GetResult() == 1 ? done.GetOutcome().path : CString());
            setEnabled(true);
            (done.GetResult() == 1 ? TraceLogAndInform : TraceLogAndShow)("%s", done.GetOutcome().message.c_str());
        }))
        setEnabled(true);
}

void WvDlgThreeBand::reject()
{
    if (IsRunning())
        return;
    for (int c = 0; c < 3; ++c)
        if (const WvParmBandInfo* band = m_combo[c]->GetSelectedBand())
            m_pRemembered[c] = *band;
    QDialog::reject();
}
