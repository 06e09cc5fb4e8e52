// The division run, the command line and the batch loop: each batch entry
// is opened, its first image loaded, its area and bands set and divided,
// and the run ends after the last entry or at the first failure. A list's
// entries are one run: their files are put in place together at its end,
// so a list that fails changes no file that was there.
#include "WvUIDividePartitionView.h"

#include "WvDataParmBatch.h"
#include "WvDividerCommandLine.h"
#include "WvUIRunDivide.h"
#include "WvUIViewArea.h"
#include "WvUIViewBand.h"

#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvUIDataHeader.h"
#include "WvParm/WvDataParmDP.h"
#include "WvUtil/WvLastError.h"
#include "WvUtil/WvQtBridge.h"
#include "WvUtil/WvUtil.h"
#include "platform/atomicfile.h"
#include "platform/commitset.h"
#include "platform/inputfile.h"
#include "platform/outputpath.h"

#include <QDialog>

#include <cerrno>

BOOL WvUIDividePartitionView::RunDivide(const CString& savePath)
{
    if (!CheckRunDivide())
        return 0;
    WvObjectHDFMeta* meta = m_pFile->GetMeta();
    CArray<int, const int&> rows, bands;
    m_pBandPane->GetCheckedBands(rows);
    for (INT_PTR i = 0; i < rows.GetSize(); ++i)
        bands.Add(meta->GetProductIndex(rows[i]));
    const CString input = meta->GetFilePath() + "/" + meta->GetFilename();

    WvUIRunDivide dialog(input, meta->GetDataSetType(), m_pAreaPane->GetAreaList(), savePath);
    dialog.SetRunInfo(meta->GetFilePath(), meta->GetFilename(), bands);
    if (m_bBatchMode && !m_strBatchList.IsEmpty()) {
        dialog.AddInput(m_strBatchList);
        dialog.HoldAreas(&m_batchAreas);
    }
    m_strDivideFailure.Empty();
    if (dialog.exec() != QDialog::Accepted)
        return 1;
    // A division that wrote not every file is a failure, never "OK".
    if (!dialog.Succeeded()) {
        m_strDivideFailure = dialog.GetFailure();
        wvkit::ShowError(ToQString("Divide Failed.\n" + m_strDivideFailure));
        return 0;
    }
    if (!m_bBatchMode)
        WvUtil::AfxMessageBox("%s", "OK");
    return 1;
}

int WvUIDividePartitionView::ProcessCommandLine(const WvDividerCommand& command)
{
    switch (command.form) {
    case WvDividerCommand::Interactive:
        return 0;
    case WvDividerCommand::AutoRun:
        return OpenFile(command.path);
    case WvDividerCommand::BatchList:
    case WvDividerCommand::BatchEntry:
        break;
    }
    m_bBatchMode = true;
    if (!command.error.IsEmpty())
        return EndBatch(2, command.error);
    if (command.form == WvDividerCommand::BatchEntry) {
        m_pBatch = std::make_unique<WvDataParmBatch>(CString(), 0);
        m_pBatch->SetEntry(command.entry);
    } else {
        // A list that is not there is a mistake of the caller: no empty
        // list is made in its place. A pipe or a folder is refused at once.
        if (const platform::InputFile list(command.path.str()); !list.Open())
            return EndBatch(2, list.Error() == ENOENT ? "batch list not found: " + command.path
                                                      : CString(list.Message().c_str()));
        m_pBatch = std::make_unique<WvDataParmBatch>(command.path, 0);
        m_strBatchList = command.path;
        WvUtil_SetLastError("%s", "");
        if (!m_pBatch->ReadParameters()) {
            const CString why = WvUtil_GetLastError();
            return EndBatch(2, why.IsEmpty() ? "batch list names no entry: " + command.path
                                             : "batch list refused: " + why);
        }
        if (m_pBatch->GetCount() < 1)
            return EndBatch(2, "batch list names no entry: " + command.path);
        // A later entry written to an earlier one's file would replace it,
        // and one written to any entry's input would change what the run
        // reads: nothing runs.
        platform::OutputSet set;
        set.inputs.push_back(command.path.str());
        for (int i = 0; i < m_pBatch->GetCount(); ++i) {
            const WvParmBatch& entry = *m_pBatch->GetEntry(i);
            (set.output.empty() ? set.output : set.derived.emplace_back()) = entry.m_strSaveFile.str();
            set.inputs.push_back(entry.m_strOpenFile.str());
        }
        const platform::OutputPathCheck check = platform::CheckOutputs(set);
        if (check.kind == platform::OutputPathCheck::kSameOutput)
            return EndBatch(2, CString(check.text.c_str()));
        if (check.kind == platform::OutputPathCheck::kIsInput)
            return EndBatch(1, CString(check.text.c_str()));
    }
    RunBatchStep(0);
    return 0;
}

BOOL WvUIDividePartitionView::RunBatchStep(int stage)
{
    if (!m_bBatchMode || !m_pBatch || !m_pAreaPane || !m_pBandPane)
        return 0;
    const int index = m_pBatch->GetIndex();
    const WvParmBatch* entry = m_pBatch->GetEntry(index);
    if (entry == nullptr)
        return EndBatch(1, "no batch entry to run");
    CString where;
    where.Format("batch entry %d of %d", index + 1, m_pBatch->GetCount());

    if (stage == 0) {
        if (!m_batchInputs.Hold(entry->m_strOpenFile.str()))
            return EndBatch(1, where + ": " + CString(m_batchInputs.Refusal()));
        if (!OpenFile(entry->m_strOpenFile))
            return EndBatch(1, where + ": cannot open " + (entry->m_strOpenFile.IsEmpty() ? CString("(no file)")
                                                                                          : entry->m_strOpenFile));
        // No load started (its reason already shown): the division needs
        // no picture, so the entry goes on.
        if (!IsLoading())
            QMetaObject::invokeMethod(this, [this] { RunBatchStep(1); }, Qt::QueuedConnection);
        return 1;
    }

    ApplyBatchEntry(*entry);
    if (!RunDivide(entry->m_strSaveFile)) {
        // The failure's last line (the areas not written and why) ends the
        // line a caller reads.
        CString why;
        if (!m_strDivideFailure.IsEmpty())
            why = CString(": ") + m_strDivideFailure.Mid(m_strDivideFailure.ReverseFind('\n') + 1);
        return EndBatch(1, where + ": " + entry->m_strOpenFile + " was not divided into " + entry->m_strSaveFile +
                               why);
    }
    // Done with this entry's input: a long batch holds one at a time.
    m_batchInputs.Release();
    if (m_pBatch->Next() < m_pBatch->GetCount())
        return RunBatchStep(0);
    return EndBatch(PutAreasInPlace() ? 0 : 1, m_strDivideFailure);
}

void WvUIDividePartitionView::ApplyBatchEntry(const WvParmBatch& entry)
{
    // Opening the file emptied the areas: this is the only one.
    m_pAreaPane->AddArea(entry.m_nLeft, entry.m_nTop, entry.m_nRight, entry.m_nBottom);
    const WvArea& area = *m_pAreaPane->GetAreaList()->GetParameter(m_pAreaPane->GetAreaCount() - 1);
    m_annotation.AddParameter(ANNO_RECT, CRect(area.m_nLeft, area.m_nTop, area.m_nRight, area.m_nBottom));
    CArray<int, const int&> rows;
    if (entry.IsAllBands()) {
        for (int row = 0; row < m_pFile->GetMeta()->GetDataCount(); ++row)
            rows.Add(row);
    } else {
        rows.Copy(entry.m_arBands);
    }
    m_pBandPane->CheckBands(rows);
    Repaint();
}

bool WvUIDividePartitionView::PutAreasInPlace()
{
    m_strDivideFailure.Empty();
    if (std::string why; platform::CommitStaged(m_batchAreas, &why) != 0) {
        m_strDivideFailure.Format("the areas could not be put in place: %s. No area was written.", why.c_str());
        return false;
    }
    return true;
}

BOOL WvUIDividePartitionView::EndBatch(int status, const CString& reason)
{
    // Left over from a failed list: their temporaries go.
    m_batchAreas.clear();
    m_bBatchMode = false;
    m_batchInputs.Release();
    emit BatchEnded(status, ToQString(reason));
    return status == 0;
}
