// The composite options and the run of the area-composite job.
#include "WvUICompositeAreaView.h"

#include "WvUIDlgCompositeAreaOption.h"
#include "WvUIViewBand.h"

#include "WvCommonCtrl/WvDialogKit.h"
#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvUIDataHeader.h"
#include "WvParm/WvDataParmComposite.h"
#include "WvProc/WvProcCompArea.h"
#include "WvUtil/WvQtBridge.h"
#include "WvUtil/WvUtil.h"
#include "platform/messagebox.h"
#include "platform/outputpath.h"

#include <QFileDialog>

#include <algorithm>
#include <string>
#include <vector>

void WvUICompositeAreaView::OnCombineOption()
{
    // The dialog gets the view's own record and writes to it when accepted, so the result of exec
    // is not needed here.
    WvUIDlgCompositeAreaOption dialog(m_pOptions.get(), this);
    dialog.exec();
}

void WvUICompositeAreaView::OnRunCombine()
{
    // A missing band pane counts as no ticked band and gives the same message.
    if (m_pBandPane == nullptr || m_pBandPane->GetCheckedCount() == 0) {
        WvUtil::AfxMessageBox("%s", "Select Band");
        return;
    }
    QFileDialog dialog(this, "Select file for save", QString(), "VEXA Image File (*.he5)");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The output is a product file like its inputs (the time compositor's too).
    dialog.setDefaultSuffix("he5");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // RunCombine asks before replacing, however the path was given.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    RunCombine(ToCString(dialog.selectedFiles().first()));
}

// Corners are inclusive, hence the -1 here and the +1 at the end. A file at (100, 200) sized 300 x
// 400 ends at (399, 599), one at (350, 100) sized 200 x 200 at (549, 299). Their union starts at
// (100, 100) and measures 450 x 500.
CompositeAreaExtent WvUICompositeAreaView::ComputeExtent() const
{
    CompositeAreaExtent extent;
    // The minimum starts at the far edge and the maximum at zero, so the first file replaces them.
    // With no file open the width and height come out negative, so callers need at least one.
    int x0 = kCanvasWidth, y0 = kCanvasHeight, x1 = 0, y1 = 0;
    for (int i = 0; i < m_pFiles->GetCount(); ++i) {
        const WvObjectHDFMeta* meta = m_pFiles->GetHeader(i)->GetMeta();
        int sx = 0, sy = 0;
        meta->GetStartPosition(sx, sy);
        const CSize size = meta->GetDimSize();
        x0 = std::min(x0, sx);
        y0 = std::min(y0, sy);
        x1 = std::max(x1, sx + static_cast<int>(size.cx) - 1);
        y1 = std::max(y1, sy + static_cast<int>(size.cy) - 1);
        extent.files.Add(meta->GetFilePath() + "/" + meta->GetFilename());
    }
    extent.x0 = x0;
    extent.y0 = y0;
    extent.width = x1 - x0 + 1;
    extent.height = y1 - y0 + 1;
    return extent;
}

BOOL WvUICompositeAreaView::RunCombine(const CString& output)
{
    // Everything below depends on these: an idle runner, two files for the extent and the data set
    // type, and the pane that supplies the product ids.
    if (IsBusy() || m_pFiles->GetCount() < 2 || m_pBandPane == nullptr)
        return 0;
    const CompositeAreaExtent extent = ComputeExtent();
    // The composite would replace a file it is still reading.
    std::vector<std::string> inputs;
    for (const CString& file : extent.files)
        inputs.push_back(file.str());
    const platform::OutputPathCheck check = platform::CheckOutputPath(output.str(), inputs);
    if (check.Refused()) {
        // The refusal is stored as well as shown, so GetLastOutcome tells of it too.
        m_strLastOutcome = check.text.c_str();
        wvkit::ShowError(ToQString(m_strLastOutcome));
        return 0;
    }
    // "No" is the default button, so a hasty Enter keeps the existing file. Declining leaves the
    // last outcome as it was.
    if (check.kind == platform::OutputPathCheck::kExists &&
        platform::MessageBox(check.text, {}, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return 0;
    CArray<int> ids;
    m_pBandPane->GetCheckedProductIds(ids);
    // The canvas of each product is the whole output, from its first pixel.
    WvCompositeRequest request{.kind = m_pFiles->GetHeader(0)->GetMeta()->GetDataSetType(),
                               .count = static_cast<int>(ids.GetSize()),
                               .originX = extent.x0,
                               .originY = extent.y0,
                               .width = extent.width,
                               .height = extent.height,
                               .mode = m_pOptions->GetMode(),
                               .output = output,
                               .fill = m_pOptions->GetBgValue(),
                               .files = std::vector<CString>(extent.files.begin(), extent.files.end()),
                               .products = std::vector<int>(ids.begin(), ids.end()),
                               .edge = {extent.width, extent.height}};
    auto job = std::make_unique<WvProcCompArea>(&m_runner);
    job->SetData(request);
    // Reports of an earlier composite must not show up in this one's outcome.
    m_strErrors.Empty();
    // Taken before the move below empties the unique_ptr. OnJobFailed compares against it, so it
    // has to be set before the job can report anything.
    m_pComposite = job.get();
    m_runner.ShowProgress({"Composite Area", "Composite Area"});
    return Enqueue(std::move(job), WvJobRunner::Typed<WvProcCompArea>(
                                       [this](WvProcCompArea& done, int result) { ReportComposite(done, result); }));
}

// A composite that was written is finished, with the inputs it left out;
// one that failed wrote nothing and says why.
void WvUICompositeAreaView::ReportComposite(WvProcCompArea& job, int result)
{
    // Cleared for either outcome, so that failures of later jobs are not gathered as this
    // composite's.
    m_pComposite = nullptr;
    if (result == RESULT_FINISHED) {
        m_strLastOutcome = "Combine Finished";
        // A written composite can still have reports: the text is then "Combine Finished" with one
        // line for each.
        if (!m_strErrors.IsEmpty())
            m_strLastOutcome += "\n" + m_strErrors;
        WvUtil::AfxMessageBox("%s", m_strLastOutcome.GetString());
        return;
    }
    m_strLastOutcome = "Combine Failed";
    // The gathered reports come before the job's own message, which is used only when there are
    // none. If both are empty, "Combine Failed" stands alone.
    const CString reasons = m_strErrors.IsEmpty() ? job.GetErrorMessage() : m_strErrors;
    if (!reasons.IsEmpty())
        m_strLastOutcome += "\n" + reasons;
    wvkit::ShowError(ToQString(m_strLastOutcome));
}
