// The file list (files added, checked against the first, removed), loading
// a band in the worker and taking its picture.
#include "WvUICompositeTimeView.h"

#include "WvUIViewFile.h"
#include "WvUIViewTool.h"

#include "WvToolCommon/WvToolProductFile.h"

#include "WvCommonCtrl/WvDialogKit.h"
#include "WvCommonCtrl/WvDlgColorTable.h"
#include "WvCommonCtrl/WvUINavigation.h"
#include "WvCommonCtrl/WvUIUtil.h"
#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvObjectTreeItem.h"
#include "WvCommonObj/WvUIDataHeader.h"
#include "WvDC/WvDCMain.h"
#include "WvDC/WvDCThumbnail.h"
#include "WvDataSet/WvDataSet.h"
#include "WvUtil/WvQtBridge.h"
#include "WvUtil/WvUtil.h"

#include <QApplication>

WvUICompositeTimeView::WvUICompositeTimeView(QWidget* parent)
    : WvToolImageView(1.0f, parent), m_pFiles(std::make_unique<WvUIDataHeaderManager>())
{
    // Takes over both objects from the loader. A load that brings no thumbnail leaves the earlier
    // one in place, while the image goes on to SetDisplayDC, which needs m_pItem still set by
    // LoadAndDisplay.
    const auto loaded = [this](WvDCMain* image, WvDCThumbnail* thumbnail) {
        if (thumbnail)
            m_pThumbnail.reset(thumbnail);
        SetDisplayDC(image);
    };
    // LoadAndDisplay only starts the worker, so AddFiles cannot fit the picture itself: it leaves
    // m_bFitAfterLoad set and the fit happens here. The flag is cleared first, so later loads keep
    // the user's zoom.
    const auto ended = [this] {
        if (m_bFitAfterLoad) {
            m_bFitAfterLoad = false;
            OnZoomFit();
        }
        emit StateChanged();
    };
    // The worker's reason stays in the progress window.
    m_pLoad = std::make_unique<WvToolImageLoad>(this, loaded, ended, true);
    setObjectName("WvUICompositeTimeView");
    AttachOverlays(nullptr, &m_objects);
    m_options.SetBgValue(-999.0f);
    // Mode 2 is the MAX button of the composite option dialog, which uses the mode as its button
    // index.
    m_options.SetMode(2);
}

// The worker reads an item of a file: it ends before the files go.
WvUICompositeTimeView::~WvUICompositeTimeView()
{
    m_pLoad.reset();
    m_objects.SetItem(nullptr);
}

void WvUICompositeTimeView::SetFilePane(WvUIViewFile* pane)
{
    m_pFilePane = pane;
    if (!pane)
        return;
    // The meaning of value depends on the command: a file index for ShowFile and Remove, a band
    // index for ShowBand. ShowFile keeps the current band and ShowBand keeps the current file, so
    // one band can be followed through the series.
    connect(pane, &WvUIViewFile::FileCommandRequested, this,
            [this](int command, int value) {
                switch (command) {
                case WvUIViewFile::ShowFile: LoadAndDisplay(value, m_nCurBand); break;
                case WvUIViewFile::ShowBand: LoadAndDisplay(m_nCurFile, value); break;
                case WvUIViewFile::AddFiles: OnFileAdd(); break;
                case WvUIViewFile::Remove: RemoveFile(value); break;
                default: break;
                }
            });
    connect(pane, &WvUIViewFile::FileInformationRequested, this, &WvUICompositeTimeView::OnFileInformation);
    connect(pane, &WvUIViewFile::ShowRequested, this, [this](int row, int band) { LoadAndDisplay(row, band); });
}

int WvUICompositeTimeView::GetFileCount() const { return m_pFiles->GetCount(); }

void WvUICompositeTimeView::OnFileAdd()
{
    const QStringList chosen = AskProductFiles("VEXA Image File (*.he5)", true);
    if (!chosen.isEmpty())
        AddFiles(chosen);
}

// Refused with 0 while a load runs, because LoadAndDisplay would turn down the new file then. A
// path that cannot be read or does not match is skipped and the rest are still tried.
int WvUICompositeTimeView::AddFiles(const QStringList& paths)
{
    if (IsLoading())
        return 0;
    int added = 0;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (const QString& path : paths) {
        CString folder, name;
        WvUIUtil::FilterFolderandFilename(ToCString(path), &folder, &name);
        added += AddFile(name, folder) ? 1 : 0;
    }
    QApplication::restoreOverrideCursor();
    if (added > 0) {
        // Set before the load starts, as the callback that ends the load consumes it. With 2 files
        // open and 3 paths given, one of them rejected, added is 2, the count is 4 and file 3 is
        // shown at band 0.
        m_bFitAfterLoad = true;
        LoadAndDisplay(GetFileCount() - 1, 0);
    }
    if (m_pToolPane)
        m_pToolPane->EnableTools(GetFileCount());
    emit StateChanged();
    return added;
}

// The header stays in the unique_ptr until it is read and checked, so a rejected file is freed on
// return. The list row is added last, once the file list has accepted the header.
BOOL WvUICompositeTimeView::AddFile(CString name, CString folder)
{
    auto header = std::make_unique<WvUIDataHeader>();
    if (!WvToolReadProductFile(*header, folder, name, CString(), WvDlgColorTable::GetColorTable()))
        return 0;
    if (!CheckDataSet(header.get()))
        return 0;
    WvUIDataHeader* kept = header.release();
    if (m_pFiles->AddHeader(kept) < 0)
        return 0;
    // Counts files kept, not files open, and removal never lowers it. After opening three files
    // and removing one, the next gets number 4, so a number in the property title is not used
    // twice by this view.
    kept->GetMeta()->SetFileOpenSequence(++m_nOpenCount);
    if (m_pFilePane)
        m_pFilePane->AddRow(kept);
    return 1;
}

// Comparing with the first file is enough: each kept file passed the same test, so the whole list
// agrees. The tests run from general to detailed and stop at the first difference.
BOOL WvUICompositeTimeView::CheckDataSet(WvUIDataHeader* header)
{
    WvUIDataHeader* first = m_pFiles->GetHeader(0);
    if (first == nullptr)
        return 1;
    const WvObjectHDFMeta* a = first->GetMeta();
    const WvObjectHDFMeta* b = header->GetMeta();
    const char* difference = nullptr;
    if (a->GetDataSetType() != b->GetDataSetType())
        difference = "DataSet Type Not Match";
    else if (a->GetDimSize() != b->GetDimSize())
        difference = "Data Dimesion is Different";
    else if (a->GetDataCount() != b->GetDataCount())
        difference = "DataSet Count Not Match";
    else {
        const WvDataSet* x = a->GetDataSetObject();
        const WvDataSet* y = b->GetDataSetObject();
        // Reached only when both files have the same number of data sets. Products are matched by
        // id, not by position: the id comes from the first file and both files are asked for the
        // type of that same id.
        for (int i = 0; i < a->GetDataCount() && difference == nullptr; ++i) {
            const int id = x->GetProductIndex(i);
            if (x->GetProductDataType(id) != y->GetProductDataType(id))
                difference = "DataSet Product Type Not Match";
        }
    }
    if (difference == nullptr)
        return 1;
    WvUtil::AfxMessageBox("%s", difference);
    return 0;
}

// A return of 1 means the load has started, not that the picture is there. An unknown file or a
// running load is refused silently; a band outside the file is refused with a message.
BOOL WvUICompositeTimeView::LoadAndDisplay(int f, int b)
{
    WvUIDataHeader* header = m_pFiles->GetHeader(f);
    if (header == nullptr || IsLoading())
        return 0;
    WvObjectTreeItem* item = b >= 0 && b < header->GetItemCount() ? header->GetItem(b) : nullptr;
    if (item == nullptr) {
        WvUtil::AfxMessageBox("%s", "Can't Load Data");
        return 0;
    }
    // The selection is stored before the worker starts, because SetDisplayDC takes the log-scale
    // setting from m_pItem and refuses a picture without an item.
    m_nCurFile = f;
    m_nCurBand = b;
    m_pItem = item;
    m_objects.SetItem(item);

    if (!m_pLoad->Start(item, "Load and Display Image"))
        return 0;
    emit StateChanged();
    return 1;
}

BOOL WvUICompositeTimeView::SetDisplayDC(WvDCMain* image)
{
    if (image == nullptr || m_pItem == nullptr)
        return 0;
    wvkit::WaitCursor wait;
    m_objects.DrawScaleColor(m_pItem->IsLogScale());
    m_pImage.reset(image);
    SetDisplayToPicture();
    m_bFocus = true;
    // m_fZoom is applied when the picture arrives, which lets OnDisplaySetting change the ratio
    // after it has started the load.
    SetZoom(m_fZoom, true);
    // With the frame display on, Source() paints a frame instead of the loaded image, so playback
    // is stopped when a band arrives.
    if (m_anim.display)
        StopAnimation();
    return 1;
}

// Must run before the header is removed, since m_pItem points into it. m_nCurBand keeps its value,
// so choosing another file next opens the same band.
void WvUICompositeTimeView::ClearImage()
{
    m_pItem = nullptr;
    m_objects.SetItem(nullptr);
    m_nCurFile = -1;
    m_pImage.reset();
    // The navigation pane may be attached to another view, whose data must stay. It is emptied
    // before the thumbnail is freed.
    if (m_pNavigation && m_pNavigation->GetView() == this)
        m_pNavigation->SetData(nullptr, nullptr);
    m_pThumbnail.reset();
    Repaint();
}

// The frames of a file that goes keep their picture but no longer read
// values from it; null: every file goes.
void WvUICompositeTimeView::ForgetFrameItems(const WvUIDataHeader* header)
{
    for (WvAnimationFrame& frame : m_frames) {
        // A null header makes owned true from the start, and the !owned test then ends the loop
        // before header is dereferenced.
        bool owned = header == nullptr;
        for (int i = 0; !owned && i < header->GetItemCount(); ++i)
            owned = header->GetItem(i) == frame.item;
        if (owned)
            frame.item = nullptr;
    }
}

// The frames stay, but stand still.
void WvUICompositeTimeView::EndWithoutFiles()
{
    StopAnimation();
    if (m_pToolPane)
        m_pToolPane->EnableTools(0);
}

// The file on screen may go while others stay: its item and picture go
// with it, so no command reads a file that is no longer open.
void WvUICompositeTimeView::RemoveFile(int index)
{
    // The worker may be reading an item of the file, so nothing is removed during a load.
    if (IsLoading())
        return;
    if (index == kAllFiles) {
        if (m_pFilePane)
            m_pFilePane->RemoveAllRows();
        ClearImage();
        // Pointers into the files are dropped first, in ClearImage and here, and the headers go
        // after them.
        ForgetFrameItems(nullptr);
        m_pFiles->RemoveAllHeader();
        EndWithoutFiles();
    } else {
        WvUIDataHeader* header = m_pFiles->GetHeader(index);
        // The pane is asked before anything changes here; if it refuses the row, the file stays as
        // it was.
        if (header == nullptr || (m_pFilePane && !m_pFilePane->RemoveRow(header, index)))
            return;
        // Indexes after the removed file move down by one. Removing file 1 while file 3 is on
        // screen makes that file number 2, with its picture untouched.
        if (index == m_nCurFile)
            ClearImage();
        else if (index < m_nCurFile)
            --m_nCurFile;
        // Has to come before RemoveHeader, because it walks the items of this header to find the
        // frames that use them.
        ForgetFrameItems(header);
        m_pFiles->RemoveHeader(index);
        if (GetFileCount() > 0) {
            if (m_pFilePane)
                m_pFilePane->SelectFirstRow();
        } else {
            ClearImage();
            EndWithoutFiles();
        }
    }
    emit StateChanged();
}

void WvUICompositeTimeView::SetMouseMode(int mode)
{
    // The range test relies on ModeSelection being the lowest mode and ModeZoomRange the highest.
    // ModeReserved is accepted but leaves the cursor as it is.
    if (mode < ModeSelection || mode > ModeZoomRange)
        return;
    m_nMouseMode = mode;
    if (mode != ModeReserved)
        SetCursorForMode();
    emit StateChanged();
}
