// The colour-scale dialog's work on the current table: range and histogram,
// palette edits, and the list's file.
#include "WvCommonCtrl/WvDlgColorTable.h"

#include "WvCommonCtrl/WvCommonCtrlMessage.h"
#include "WvCommonCtrl/WvUIUtil.h"
#include "WvDC/WvDCHistogram.h"
#include "WvParm/WvDataParmColorTable.h"
#include "WvProc/WvDataHistogram.h"
#include "WvUtil/WvComboBoxEx.h"
#include "WvUtil/WvLastError.h"
#include "WvUtil/WvMath.h"
#include "WvUtil/WvQtBridge.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>

#include <cmath>
#include <exception>

namespace {

// The argument of OnIndexChosen and PickColour. The first three are also rows of m_colour,
// m_editColour and m_ctrlIndex; kFill is not, and using it as an index there would run past the
// arrays.
constexpr int kIndex = 0, kStart = 1, kEnd = 2, kFill = 3;

// The wait cursor and a disabled dialog for the length of a scope.
class Busy {
public:
    // A null dialog changes only the cursor, as the file operations below do.
    explicit Busy(QWidget* dialog) : m_dialog(dialog)
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (m_dialog != nullptr)
            m_dialog->setEnabled(false);
    }
    // Runs on each way out of the scope, also the return inside a catch block, so the dialog is
    // enabled again and Qt's stack of override cursors stays balanced.
    ~Busy()
    {
        if (m_dialog != nullptr)
            m_dialog->setEnabled(true);
        QApplication::restoreOverrideCursor();
    }
    // A copy would restore the cursor a second time.
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    QWidget* m_dialog;
};

COLORREF Pack(const BYTE (&rgb)[3]) { return RGB(rgb[0], rgb[1], rgb[2]); }

// Returns an empty string when the user cancels, and the callers then do nothing.
QString AskFile(QWidget* parent, bool save, const CString& folder)
{
    QFileDialog dialog(parent);
    dialog.setObjectName(save ? "ExportColorTableDialog" : "ImportColorTableDialog");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setWindowTitle(save ? "Export Color table" : "Import Color table");
    dialog.setNameFilter("Color table(*.ini)");
    // Added to a name typed without an ending: "scale" becomes "scale.ini".
    dialog.setDefaultSuffix("ini");
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);  // the output check asks
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!folder.IsEmpty())
        dialog.setDirectory(ToQString(folder));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

}  // namespace

// 1000 gives 3. Zero gives minus infinity and a negative value gives NaN, and for both the
// fallback is returned.
float WvDlgColorTable::origin2log(float value, float fallback)
{
    const float v = static_cast<float>(std::log10(static_cast<double>(value)));
    return std::isfinite(v) ? v : fallback;
}

// The central step after a change of range, log or auto setting: reads the fields, stores the
// range and flags in the table, counts a new histogram, takes its range back into the fields and
// draws it. The table is changed before the counting, so it keeps the new settings even when the
// counting throws. FALSE means a bad field, a refused range or an exception.
BOOL WvDlgColorTable::ApplyAutoRange()
{
    if (!UpdateData(TRUE))
        return FALSE;
    // Only a reversed range is refused; equal min and max go on.
    if (m_fMin > m_fMax) {
        WvCommonCtrlError("%s", "Invalid min or max value.");
        return FALSE;
    }
    float lo = m_fMin, hi = m_fMax;
    // The table and the histogram get log10 of the limits while the members stay in data units: 1
    // and 1000 are passed on as 0 and 3.
    if (m_bLogScale) {
        if (m_fMin <= 0.0f || m_fMax <= 0.0f) {
            WvCommonCtrlError("%s", "Invalid min or max value.\nLog value should be bigger than 0.");
            return FALSE;
        }
        lo = static_cast<float>(std::log10(static_cast<double>(m_fMin)));
        hi = static_cast<float>(std::log10(static_cast<double>(m_fMax)));
    }
    if (m_pCurTable != nullptr) {
        m_pCurTable->SetLogScaleFlg(m_bLogScale);
        m_pCurTable->SetAutoRangeFlag(m_bAutoRange);
        m_pCurTable->SetMin(lo);
        m_pCurTable->SetMax(hi);
    }
    {
        const Busy busy(this);
        // The bins of a whole scene are counted on every core, so the
        // dialog waits for them rather than for a worker.
        try {
            m_pHistogram = std::make_unique<WvDataHistogram>(m_nCount, kBins, m_pValues, m_fFillValue, m_bAutoRange,
                                                             1, lo, hi, 1, m_bLogScale);
            // The totals are counted only when both earlier counts succeeded. DrawGraph tests for
            // missing counts and then leaves the previous picture in place.
            if (m_pHistogram->CalculateX() && m_pHistogram->CalculateY()) {
                m_pHistogram->CalculateXT();
                m_pHistogram->CalculateYT();
            }
        } catch (const std::exception& error) {
            // Leaves null behind, which the mouse handlers and DrawGraph test for, so they do not
            // read the counts of a failed run.
            m_pHistogram.reset();
            WvCommonCtrlError("%s", error.what());
            return FALSE;
        }
    }
    // The histogram's own limits replace the typed ones, so the fields agree with what is drawn.
    m_fMin = m_pHistogram->GetMin(1);
    m_fMax = m_pHistogram->GetMax(1);
    UpdateData(FALSE);
    DrawGraph();
    return TRUE;
}

// Draws into a new off-screen graph, whose image the histogram view paints through
// GetHistogramImage. Without counts it returns early.
void WvDlgColorTable::DrawGraph()
{
    WvDataHistogram* h = m_pHistogram.get();
    if (h == nullptr || h->GetY() == nullptr || h->GetYT() == nullptr || h->GetCount() == 0)
        return;
    float lo = m_fMin, hi = m_fMax;
    // For a log histogram the limits are passed in log units: 10 and 1000 become 1 and 3. Each
    // value is its own fallback, so a limit of 0 stays 0.
    if (h->IsLogScale()) {
        lo = origin2log(lo, lo);
        hi = origin2log(hi, hi);
    }
    const CRect rect(0, 0, kHistogramWidth, kHistogramHeight);
    m_pGraph = std::make_unique<WvDCHistogram>(nullptr, &rect);
    m_pGraph->SetAxisX("");
    m_pGraph->SetMargin(0, 0);
    m_pGraph->SetPlotColor(RGB(255, 255, 255));
    m_pGraph->SetLineColor(RGB(255, 0, 0));
    m_pGraph->SetLineWidth(1);
    m_pGraph->DrawColorScale(h->GetX(), h->GetY(), h->GetXT(), h->GetYT(), h->GetCount(), lo, hi, h->GetMinT(0),
                             h->GetMaxT(0), nullptr);
    m_histogramView->update();
}

// Called with a mouse column from the histogram and from the colour bar. The one index serves as
// bin number and as table entry, so the texts and the swatch describe the same column.
void WvDlgColorTable::UpdateColorTableInfo(int index)
{
    WvDataHistogram* h = m_pHistogram.get();
    if (h == nullptr || m_pCurTable == nullptr || index < 0 || index >= kBins)
        return;
    m_histogramText->setText(QString::asprintf("X=%f\nY=%f\nTotal X(min,max,cur)=\n %.3f, %.3f, %f",
                                               h->GetX(index, 1), h->GetY(index), h->GetMinT(1), h->GetMaxT(1),
                                               h->GetXT(index, 1)));
    BYTE r, g, b;
    m_swatchColour = m_pCurTable->GetColor(static_cast<DWORD>(index));
    WvParmColorTable::GetColorByte(m_swatchColour, &r, &g, &b);
    m_colourText->setText(QString::asprintf("color[%d] = %d,%d,%d", index, r, g, b));
    // QWidget gives its palette read-only, so a changed copy has to be set.
    QPalette palette = m_swatch->palette();
    palette.setColor(QPalette::Window, ToQColor(m_swatchColour));
    m_swatch->setPalette(palette);
    m_swatch->update();
}

// Takes the value of the clicked bin as the new min (left) or max (right), unless the two would
// cross. With a range of 10 to 50, a left click on 60 does nothing and a right click on 60 makes
// it 10 to 60.
void WvDlgColorTable::OnHistogramClick(int x, bool left)
{
    if (!UpdateData(TRUE))
        return;
    if (m_bAutoRange) {
        WvCommonCtrlMessage("%s", "To move MIN/MAX bar(Yellow line), please check off the 'Auto Range' button in "
                                  "'Data Range(X)' field.");
        return;
    }
    if (m_pHistogram == nullptr || x < 0 || x >= kBins)
        return;
    const float value = m_pHistogram->GetXT(x, 1);
    if (left && value <= m_fMax)
        m_fMin = value;
    else if (!left && value >= m_fMin)
        m_fMax = value;
    else
        return;
    // Must come before ApplyAutoRange, which starts by reading the fields and would bring the old
    // limit back.
    UpdateData(FALSE);
    ApplyAutoRange();
}

void WvDlgColorTable::UpdateColorTableCtrl()
{
    m_colorBar->Init(this, m_pCurTable);
}

// Writes only the three fields of its own row; UpdateData(FALSE) would also overwrite text typed
// elsewhere and not yet read.
void WvDlgColorTable::OnIndexChosen(int which)
{
    if (m_pCurTable == nullptr || m_ctrlIndex[which]->currentIndex() < 0)
        return;
    const DWORD colour = m_pCurTable->GetColor(static_cast<DWORD>(m_ctrlIndex[which]->GetSelectedItemData()));
    BYTE* rgb = m_colour[which];
    WvParmColorTable::GetColorByte(colour, &rgb[0], &rgb[1], &rgb[2]);
    for (int c = 0; c < 3; ++c)
        m_editColour[which][c]->setText(QString::number(rgb[c]));
}

// The colour goes into the shared table in memory at once; OnSave writes the list to its file.
void WvDlgColorTable::ApplyColorIndex()
{
    if (m_pCurTable == nullptr || !UpdateData(TRUE))
        return;
    m_pCurTable->SetColor(static_cast<DWORD>(m_ctrlIndex[kIndex]->GetSelectedItemData()), Pack(m_colour[kIndex]));
    UpdateColorTableCtrl();
}

// Fills the entries from the start index to the end index, both included, with colours between the
// two given ones. The start may lie above the end.
void WvDlgColorTable::ApplyColorSection()
{
    if (m_pCurTable == nullptr || !UpdateData(TRUE))
        return;
    const int a = static_cast<int>(m_ctrlIndex[kStart]->GetSelectedItemData());
    const int b = static_cast<int>(m_ctrlIndex[kEnd]->GetSelectedItemData());
    // A section of one entry has nothing to interpolate over and takes the start colour.
    if (a == b) {
        m_pCurTable->SetColor(static_cast<DWORD>(a), Pack(m_colour[kStart]));
    } else {
        const int step = a < b ? 1 : -1;
        // The end test comes after the entry is stored, so b is included in both directions: from
        // 12 to 10 the loop sets 12, 11 and 10.
        for (int i = a;; i += step) {
            int channel[3];
            // The cast cuts the fraction off and does not round: 127.9 is stored as 127.
            for (int c = 0; c < 3; ++c)
                channel[c] = static_cast<int>(WvMath::LinerInterpolate(m_colour[kStart][c], m_colour[kEnd][c], a, b, i));
            m_pCurTable->SetColor(static_cast<DWORD>(i), RGB(channel[0], channel[1], channel[2]));
            if (i == b)
                break;
        }
    }
    UpdateColorTableCtrl();
}

// The colour bar paints only the table's numbered entries, so it needs no repaint here.
void WvDlgColorTable::ApplyFillvalue()
{
    if (m_pCurTable == nullptr || !UpdateData(TRUE))
        return;
    m_pCurTable->SetFillInfo(m_fFillValue, Pack(m_fillColour));
}

// The three arguments give the dialog its first colour and receive the chosen one; they stay
// unchanged on cancel.
int WvDlgColorTable::ShowColorDialog(BYTE& red, BYTE& green, BYTE& blue)
{
    QColorDialog dialog(QColor(red, green, blue), this);
    dialog.setObjectName("ColorDialog");
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted)
        return IDCANCEL;
    const QColor chosen = dialog.selectedColor();
    red = static_cast<BYTE>(chosen.red());
    green = static_cast<BYTE>(chosen.green());
    blue = static_cast<BYTE>(chosen.blue());
    return IDOK;
}

// The first UpdateData keeps text that was typed so far, as the second one rewrites all fields.
// The picked colour must be in the fields before the Apply call, which reads them again.
void WvDlgColorTable::PickColour(int which)
{
    if (!UpdateData(TRUE))
        return;
    BYTE* rgb = which == kFill ? m_fillColour : m_colour[which];
    if (ShowColorDialog(rgb[0], rgb[1], rgb[2]) != IDOK)
        return;
    UpdateData(FALSE);
    if (which == kFill)
        ApplyFillvalue();
    else if (which == kIndex)
        ApplyColorIndex();
    else
        ApplyColorSection();
}

void WvDlgColorTable::OnReverse()
{
    if (m_pCurTable == nullptr || !UpdateData(TRUE))
        return;
    m_pCurTable->ReverseRGB();
    UpdateColorTableCtrl();
}

void WvDlgColorTable::OnCopySource()
{
    if (m_pCurTable == nullptr || ms_pColTable == nullptr || m_ctrlCopy->currentIndex() < 0 || !UpdateData(TRUE))
        return;
    WvParmColorTable* source = ms_pColTable->GetColorTable(static_cast<int>(m_ctrlCopy->GetSelectedItemData()));
    // Choosing the current table as its own source changes nothing.
    if (source == nullptr || source == m_pCurTable)
        return;
    m_pCurTable->CopyRGB(*source);
    UpdateColorTableCtrl();
}

// To be called after the list was read again, with ms_pColTable not null. It renews the table
// pointer here and in the colour bar, fills the combos and loads the table. An index without a
// table falls back to the first one.
void WvDlgColorTable::Refill(int index)
{
    m_pCurTable = ms_pColTable->GetColorTable(index);
    if (m_pCurTable == nullptr)
        m_pCurTable = ms_pColTable->GetColorTable(0);
    m_colorBar->Init(this, m_pCurTable);
    InitColorComboBox(m_pCurTable);
    OnCbnSelchangeColorTable();
}

void WvDlgColorTable::OnSave()
{
    if (ms_pColTable == nullptr)
        return;
    int stored;
    {
        // The block ends before the message opens, so the wait cursor does not stay over it.
        const Busy busy(nullptr);
        stored = ms_pColTable->WriteParameters();
    }
    if (stored)
        WvCommonCtrlMessage("File stored to %s. ", ms_pColTable->GetPathname().GetString());
}

void WvDlgColorTable::OnRestore()
{
    if (ms_pColTable == nullptr)
        return;
    // Taken before the reading, so the same position in the list can be selected afterwards.
    const int index = SelectedTableIndex();
    // Lasts through Refill, where ApplyAutoRange sets a wait cursor of its own; Qt stacks them, so
    // the inner one ending does not end this one.
    const Busy busy(nullptr);
    if (ms_pColTable->ReadParameters())
        Refill(index);
}

void WvDlgColorTable::OnExport()
{
    if (ms_pColTable == nullptr)
        return;
    const QString path = AskFile(this, true, m_strColorTablePath);
    if (path.isEmpty() || !WvUIUtil::MayWriteOutputs({path.toStdString(), {}, {}, m_openFiles}))
        return;
    int exported;
    {
        const Busy busy(nullptr);
        exported = ms_pColTable->Export(ToCString(path));
    }
    if (!exported)
        WvCommonCtrlError("Export Failed\n%s", WvUtil_GetLastError().GetString());
}

void WvDlgColorTable::OnImport()
{
    if (ms_pColTable == nullptr)
        return;
    const QString path = AskFile(this, false, m_strColorTablePath);
    if (path.isEmpty())
        return;
    // For a failed import, which returns to this position; a successful one starts at the first
    // table.
    const int index = SelectedTableIndex();
    int imported;
    {
        const Busy busy(nullptr);
        // Clears an older message, so that the text tested below belongs to this import.
        WvUtil_SetLastError("%s", "");
        imported = ms_pColTable->Import(ToCString(path));
    }
    // Reading a file rebuilds the list: the table pointers are taken again
    // even when it failed.
    Refill(imported ? 0 : index);
    if (!imported && WvUtil_GetLastError().IsEmpty())
        WvCommonCtrlError("%s", "Import Failed");
    else if (!imported)
        WvCommonCtrlError("Import Failed: %s", WvUtil_GetLastError().GetString());
}
