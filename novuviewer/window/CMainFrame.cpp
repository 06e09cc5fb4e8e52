/*
 * Holds the open data sets, the tree that lists them and at most one window for each viewed item.
 * OpenFile reads a file and passes its data set to the tree, whose signals come back as
 * OnHeaderCommand for a whole data set or OnItemCommand for one item. In the other direction,
 * activating a window selects its item in the tree. Items and windows point at each other, so
 * closing a data set removes its windows first, then its items, then the data set and its root.
 */
#include "CMainFrame.h"

#include "CChildFrame.h"
#include "CNOVUChildView.h"
#include "NOVUTreeControl.h"
#include "WvDlgProperty.h"

#include "WvCommonCtrl/WvControlBarG.h"
#include "WvCommonCtrl/WvDialogKit.h"
#include "WvCommonCtrl/WvDlgWvOption.h"
#include "WvCommonObj/WvUITALVOption.h"
#include "WvUtil/WvQtBridge.h"
#include "WvUtil/WvUtil.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMessageBox>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

CMainFrame::CMainFrame(QWidget* parent)
    : WvMdiFrame(parent),
      m_pTree(new NOVUTreeControl),
      m_pBar(new WvControlBarG(this)),
      m_pOption(std::make_unique<WvUITALVOption>()),
      m_pProperty(new WvDlgProperty(this))
{
    setWindowTitle("Other Satellite Viewer(HDF)");
    setMinimumSize(400, 400);
    for (int i = 0; i < 2; ++i) {
        m_panes[i] = wvkit::PlainLabel();
        m_panes[i]->setObjectName(QString("pane%1").arg(i + 1));
        m_panes[i]->setMinimumWidth(i == 0 ? 120 : 160);
        statusBar()->addPermanentWidget(m_panes[i]);
    }
    m_pBar->Create("DataSet", this, 1, 59425);
    m_pBar->setWidget(m_pTree);
    m_pBar->setAllowedAreas(Qt::LeftDockWidgetArea);
    addDockWidget(Qt::LeftDockWidgetArea, m_pBar);
    connect(m_pTree, &NOVUTreeControl::HeaderCommand, this, &CMainFrame::OnHeaderCommand);
    connect(m_pTree, &NOVUTreeControl::ItemCommand, this, &CMainFrame::OnItemCommand);
    connect(MdiArea(), &QMdiArea::subWindowActivated, this, &CMainFrame::OnChildActivated);
    SetCommands(CreateCommands());
    resize(1000, 700);
}

// Layer windows go first: their views clear the flags of the items below.
// A closed window waiting for its deferred delete is out of the area's list
// but still points at its item, so every child frame goes here.
CMainFrame::~CMainFrame()
{
    qDeleteAll(findChildren<CChildFrame*>());
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    m_pProperty->hide();
    WvMdiFrame::closeEvent(event);
}

int CMainFrame::OpenFile(const CString& path)
{
    auto dataSet = std::make_unique<NOVUDataSet>();
    const CString name = ToCString(QFileInfo(ToQString(path)).fileName());
    if (!dataSet->ReadFile(path)) {
        WvUtil::AfxMessageBox("Open Failed[%s]: %s", name.GetString(), dataSet->GetLastError().GetString());
        return 0;
    }
    // Only a successful read takes a number, so a failed file leaves no gap. Closing does not give
    // numbers back: after opening two files and closing [1], the next is [3].
    dataSet->SetFileOpenSequence(++m_nOpenSequence);
    // The tree gets a raw pointer before ownership moves to m_dataSets. Moving the unique_ptr
    // leaves the object at its address, so the pointer stays valid.
    m_pTree->InsertDataSet(dataSet.get(), name, m_items);
    m_dataSets.push_back(std::move(dataSet));
    return 1;
}

std::vector<std::string> CMainFrame::OpenPaths() const
{
    std::vector<std::string> paths;
    for (const auto& dataSet : m_dataSets)
        paths.push_back(dataSet->GetFilePath().str());
    return paths;
}

void CMainFrame::OnOpen()
{
    QFileDialog dialog(this, "Open Various Satellite Image File", QString(),
                       "Various Satellite Image Files(*.hdf *.sst *.L1A_LAC *.L1A_HKOR *.L2);;"
                       "noaa Files(*.hdf);;MODIS Files(*.hdf *.sst *.L1A_LAC);;"
                       "SeaWiFS Files(*.hdf *.L1A_HKOR *.L2);;All Files (*.*)");
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix("hdf");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        OpenFile(ToCString(dialog.selectedFiles().first()));
}

void CMainFrame::CloseWindowsOf(const NOVUDataSet* dataSet)
{
    // The child's destructor sets the item's window pointer to null but leaves m_items alone, so
    // the loop can go on.
    for (const auto& item : m_items)
        if (item->GetDataSet() == dataSet && item->GetOpenFlag() && item->GetWindow())
            // Gone now, not later: the view still points at the item.
            delete item->GetWindow();
}

void CMainFrame::OnHeaderCommand(UINT command, NOVUDataSet* dataSet)
{
    if (command != ID_NOVU_DATASET_CLOSE)
        return;
    // Looked up while the data set still exists, since erasing it from m_dataSets frees it.
    QTreeWidgetItem* root = m_pTree->FindRoot(dataSet);
    CloseWindowsOf(dataSet);
    std::erase_if(m_items, [dataSet](const auto& item) { return item->GetDataSet() == dataSet; });
    const auto found = std::find_if(m_dataSets.begin(), m_dataSets.end(),
                                    [dataSet](const auto& owned) { return owned.get() == dataSet; });
    if (found == m_dataSets.end())
        WvUtil::AfxMessageBox("%s", "Delete Failed");
    else
        m_dataSets.erase(found);
    // The selection is cleared before its items go. Deleting the root also takes its child items
    // out of the tree, and a null root is simply ignored.
    m_pTree->SetCurrentItem(nullptr);
    delete root;
    Commands()->RequestRefresh();
}

void CMainFrame::OnItemCommand(UINT command, NOVUDataTreeItem* item)
{
    if (item == nullptr)
        return;
    if (command == ID_NOVU_VIEW) {
        if (item->GetNode()->m_nKind == NOVUDataParm::KindGroup)
            return;
        // An item has one window at a time: a second view command brings it to the front. After a
        // close the window pointer is null, so a new window is made.
        if (item->GetOpenFlag() && item->GetWindow()) {
            MdiArea()->setActiveSubWindow(static_cast<QMdiSubWindow*>(item->GetWindow()));
            item->GetWindow()->setFocus();
            return;
        }
        item->SetOpenFlag(1);
        auto* child = new CChildFrame;
        CString title;
        // The number matches the root's, so sst from the first file is titled "[1]sst" and layers
        // of the same name from two files can be told apart.
        title.Format("[%d]%s", item->GetFileOpenSequence(), item->GetName().GetString());
        child->setWindowTitle(ToQString(title));
        item->SetWindow(child);
        MdiArea()->addSubWindow(child);
        CNOVUChildView* view = child->GetView();
        connect(view, &CNOVUChildView::StatusText, this, &CMainFrame::SetStatusText);
        // The view gets a function, not a list, so each call returns the files open at that
        // moment.
        view->SetOpenFiles([this] { return OpenPaths(); });
        connect(view, &CNOVUChildView::StateChanged, Commands(), &WvCommandTable::RequestRefresh);
        // The node is set after the connections, so status text and state changes sent while the
        // view loads reach the frame.
        child->SetNode(item);
        child->show();
        MdiArea()->setActiveSubWindow(child);
        Commands()->RequestRefresh();
    } else if (command == ID_NOVU_PROPERTY) {
        CArray<CString, const CString&> names, values;
        item->ReadProperties(names, values);
        m_pProperty->SetData(names, values);
        m_pProperty->SetTitle(item->GetName());
        // The one property window is reused, so if it is already showing it is refilled in place
        // for the new item.
        if (m_pProperty->isVisible())
            m_pProperty->Refill();
        else
            m_pProperty->show();
        m_pProperty->activateWindow();
    }
}

// Null both when no window is active and when the active one is not a CChildFrame.
CChildFrame* CMainFrame::ActiveChild() const { return dynamic_cast<CChildFrame*>(MdiArea()->activeSubWindow()); }

CNOVUChildView* CMainFrame::ActiveLayerView() const
{
    CChildFrame* child = ActiveChild();
    return child ? child->GetView() : nullptr;
}

void CMainFrame::OnChildActivated()
{
    Commands()->RequestRefresh();
    CChildFrame* child = ActiveChild();
    // A window can become active before OnItemCommand has given it a node; then only the commands
    // are refreshed.
    if (child == nullptr || child->GetNode() == nullptr)
        return;
    m_pTree->FindAndSelect(child->GetNode());
    child->GetView()->Reactivate();
    child->GetView()->setFocus();
}

void CMainFrame::OnCloseAll()
{
    for (const auto& item : m_items) {
        if (item->GetWindow()) {
            // close() clears the item's window pointer and leaves the delete for later, and
            // m_items does not change during the loop.
            item->GetWindow()->close();
            m_pTree->FindAndSelect(item.get());
        }
    }
}

void CMainFrame::SetStatusText(int pane, const QString& text)
{
    if (QLabel* label = GetStatusPane(pane))
        label->setText(text);
}

// Panes count from 1, so 1 gives m_panes[0]. For another number the result is null and
// SetStatusText drops the text.
QLabel* CMainFrame::GetStatusPane(int pane) const { return pane == 1 || pane == 2 ? m_panes[pane - 1] : nullptr; }

void CMainFrame::OnHelpContents()
{
    const QString path = ToQString(m_pOption->GetHelpPath()) + "/TALV_HELP.html";
    // Opened as a document by the desktop, never through a shell command.
    if (!QFileInfo::exists(path)) {
        WvUtil::AfxMessageBox("Help file not found[%s]", path.toUtf8().constData());
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void CMainFrame::OnOption()
{
    // The dialog gets the frame's own option object, the same one OnHelpContents asks for the help
    // path.
    WvDlgWvOption dialog(m_pOption.get(), this);
    dialog.exec();
}
