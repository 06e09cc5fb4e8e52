/*
 * Shows copies of an image's annotations as rows that can be edited, reordered, removed, copied,
 * exported and extended by import. A row's item data is an index into m_working, and RowAnnotation
 * is the way from a row to its annotation. Moving and removing rows change the list control and
 * leave m_working alone, so the indexes of other rows stay right. SetData fills the rows in
 * reverse, and GetData, run by accept(), writes them back in reverse, which restores the drawing
 * order.
 */
#include "WvAnnotation/WvDlgAnnotationManager.h"

#include "WvAnnotation/WvAnnotationListFile.h"
#include "WvAnnotation/WvDlgAnnotationCopy.h"
#include "WvAnnotation/WvDlgAnnotationProp.h"
#include "WvAnnotation/WvDlgROIAnalysis.h"

#include "WvCommonCtrl/WvDialogKit.h"
#include "WvCommonCtrl/WvUIUtil.h"
#include "WvCommonObj/WvObjectTreeItem.h"
#include "WvCommonObj/WvOpenFiles.h"
#include "WvParm/WvDataParmAnnotation.h"
#include "WvParm/WvParmAnnotation.h"
#include "WvUtil/WvLastError.h"
#include "WvUtil/WvListCtrl.h"
#include "WvUtil/WvQtBridge.h"
#include "WvUtil/WvUtil.h"
#include "platform/messagebox.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr const char* kFilter = "Annotation List(*.ini)";

// A path chosen in a file dialog named by its role; empty when cancelled.
CString ChoosePath(QWidget* parent, const char* name, const char* title, bool save)
{
    QFileDialog dialog(parent, title, QString(), kFilter);
    dialog.setObjectName(name);
    // Qt's own dialog is a widget in this process, so it can be found by the object name set
    // above.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // A name typed without an extension gets this one: rois becomes rois.ini.
    dialog.setDefaultSuffix("ini");
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);  // the output check asks
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return CString();
    return dialog.selectedFiles().front().toStdString().c_str();
}

}  // namespace

WvDlgAnnotationManager::WvDlgAnnotationManager(WvObjectTreeItem* item, WvDataParmAnnotation* list,
                                               WvUIDataHeaderManager* headers, QWidget* parent)
    : QDialog(parent), m_pSource(list), m_pItem(item), m_pHeaders(headers)
{
    setWindowTitle("Annotation Manager");
    resize(640, 360);
    auto* layout = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    m_list = wvkit::Named(new WvListCtrl, "idc_5025");
    body->addWidget(m_list, 1);
    auto* side = new QVBoxLayout;
    struct Action {
        const char* id;
        const char* text;
        void (WvDlgAnnotationManager::*handler)();
    };
    // The table's order is the order of the buttons from top to bottom. The id becomes the object
    // name, by which the analysis button is looked up below.
    const Action actions[] = {{"idc_5003", "Property", &WvDlgAnnotationManager::OnBnClickedBtnProperty},
                              {"idc_5008", "ROI Analysis", &WvDlgAnnotationManager::OnBnClickedBtnAnalysis},
                              {"idc_5009", "Up", &WvDlgAnnotationManager::OnBnClickedBtnUp},
                              {"idc_5010", "Down", &WvDlgAnnotationManager::OnBnClickedBtnDown},
                              {"idc_5007", "Remove", &WvDlgAnnotationManager::OnBnClickedBtnAnoRemove},
                              {"idc_5006", "Copy", &WvDlgAnnotationManager::OnBnClickedBtnCopy},
                              {"idc_5004", "Import", &WvDlgAnnotationManager::OnBnClickedBtnAnoImport},
                              {"idc_5005", "Export", &WvDlgAnnotationManager::OnBnClickedBtnAnoExport}};
    for (const Action& a : actions) {
        auto* b = wvkit::Named(new QPushButton(a.text), a.id);
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then
        // press one of these instead of Apply.
        b->setAutoDefault(false);
        // The handler is captured by value, since the table and the loop variable are gone when a
        // click arrives.
        connect(b, &QPushButton::clicked, this, [this, h = a.handler] { (this->*h)(); });
        side->addWidget(b);
    }
    side->addStretch(1);
    body->addLayout(side);
    layout->addLayout(body);
    // Works from here on: the buttons become children of the dialog when the body layout is added
    // to the dialog's layout.
    m_btnAnalysis = findChild<QPushButton*>("idc_5008");
    m_checkAll = wvkit::Named(new QCheckBox("Select All"), "idc_5028");
    connect(m_checkAll, &QCheckBox::clicked, this, [this] { OnBnClickedChkSelectall(); });
    layout->addWidget(m_checkAll);
    auto* foot = wvkit::AddDialogFoot(this, layout, QDialogButtonBox::Ok | QDialogButtonBox::Cancel,
                                      [] { return true; });
    foot->button(QDialogButtonBox::Ok)->setText("Apply");
    connect(m_list, &QTreeWidget::itemClicked, this, [this] { OnNMClickLstAnnotation(); });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { OnBnClickedBtnProperty(); });
    // The columns have to exist before SetData puts texts into them.
    InitControls();
    SetData();
}

WvDlgAnnotationManager::~WvDlgAnnotationManager() = default;

void WvDlgAnnotationManager::InitControls()
{
    if (m_pItem != nullptr)
        setWindowTitle(ToQString("Annotation Manager - [" + m_pItem->GetImageName() + "]"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setRootIsDecorated(false);
    const char* columns[] = {"Name", "Location X", "Location Y", "Size X", "Size Y", "Description"};
    // Five columns take one share and the description two, seven in all. The list has not been
    // laid out yet, so at least 560 pixels are assumed: 80 for a narrow column and 160 for the
    // description.
    const int seventh = std::max(m_list->width(), 560) / 7;
    for (int k = 0; k < 6; ++k)
        m_list->InsertColumnEx(k, columns[k], k == 5 ? 2 * seventh : seventh);
}

void WvDlgAnnotationManager::SetData()
{
    if (m_pSource == nullptr)
        return;
    // Reversed: the first row is the annotation drawn on top.
    for (int k = m_pSource->GetCount() - 1; k >= 0; --k) {
        // The index in m_working is not the index in the source: of three source annotations,
        // number 2 becomes working entry 0 and row 0.
        m_working.push_back(std::make_unique<WvParmAnnotation>(*m_pSource->GetParameter(k)));
        InsertItem(static_cast<int>(m_working.size()) - 1, m_list->GetItemCount());
    }
}

// index is the annotation's place in m_working and row its place in the list. They can differ once
// rows were moved or removed, so the index is stored as the row's item data. The working entry
// must exist before the call, because UpdateItem looks it up.
void WvDlgAnnotationManager::InsertItem(int index, int row)
{
    m_list->InsertItemEx(row, 0, -1, "", index);
    QTreeWidgetItem* item = m_list->topLevelItem(row);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // Qt draws a check box once the item has a check state, so it is set even though it is
    // unchecked.
    item->setCheckState(0, Qt::Unchecked);
    UpdateItem(row);
}

// Rewrites the six texts from the annotation and leaves the check mark and the item data as they
// are. It has to be called after an annotation was edited or a row's index was changed.
void WvDlgAnnotationManager::UpdateItem(int row)
{
    WvParmAnnotation* a = RowAnnotation(row);
    QTreeWidgetItem* item = m_list->topLevelItem(row);
    if (a == nullptr || item == nullptr)
        return;
    const CRect r = a->CalcBoundaryRect(100.0f);
    const QString texts[6] = {ToQString(a->GetName()),    QString::number(r.left),     QString::number(r.top),
                              QString::number(r.Width()), QString::number(r.Height()), ToQString(a->GetText())};
    for (int k = 0; k < 6; ++k)
        item->setText(k, texts[k]);
}

// Accepts a row number out of range, such as the -1 of SelectedRow, and answers null, so callers
// can pass a selection straight in. The annotation stays owned by m_working.
WvParmAnnotation* WvDlgAnnotationManager::RowAnnotation(int row) const
{
    if (row < 0 || row >= m_list->GetItemCount())
        return nullptr;
    const long index = m_list->GetItemData(row);
    return index >= 0 && index < static_cast<long>(m_working.size()) ? m_working[static_cast<size_t>(index)].get()
                                                                     : nullptr;
}

int WvDlgAnnotationManager::SelectedRow() const
{
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    return selected.isEmpty() ? -1 : m_list->indexOfTopLevelItem(selected.front());
}

void WvDlgAnnotationManager::SelectRow(int row)
{
    m_list->setFocus();
    m_list->setCurrentItem(m_list->topLevelItem(row));
}

// The pointers lead into m_working, not to copies. They survive growth of that vector, since its
// elements are unique_ptrs and the annotations themselves do not move.
std::vector<const WvParmAnnotation*> WvDlgAnnotationManager::GetCheckedAnnotation() const
{
    std::vector<const WvParmAnnotation*> checked;
    for (int row = 0; row < m_list->GetItemCount(); ++row)
        if (m_list->topLevelItem(row)->checkState(0) == Qt::Checked)
            checked.push_back(RowAnnotation(row));
    return checked;
}

void WvDlgAnnotationManager::OnBnClickedBtnProperty()
{
    const int row = SelectedRow();
    WvParmAnnotation* a = RowAnnotation(row);
    if (a == nullptr)
        return;
    // Edits the working annotation in place, so the caller's list sees the new values on Apply and
    // not before.
    WvDlgAnnotationProp property(a, m_pItem, this);
    if (property.exec() == QDialog::Accepted)
        UpdateItem(row);
    SelectRow(row);
}

void WvDlgAnnotationManager::OnBnClickedBtnAnalysis()
{
    WvParmAnnotation* a = RowAnnotation(SelectedRow());
    if (a == nullptr) {
        WvUtil::AfxMessageBox("%s", "No selected annotation(s)");
        return;
    }
    WvDlgROIAnalysis analysis;
    analysis.SetData(m_pItem, a);
    analysis.exec();
}

// A click decides whether region analysis is offered: the selected annotation must be filled.
// Without a selection the button is disabled too.
void WvDlgAnnotationManager::OnNMClickLstAnnotation()
{
    const WvParmAnnotation* a = RowAnnotation(SelectedRow());
    m_btnAnalysis->setEnabled(a != nullptr && a->IsFill());
}

// Moves an annotation by swapping the contents of two neighbouring rows; the row items stay where
// they are. With rows carrying indexes 0, 1, 2, Down on row 0 leaves 1, 0, 2. The checks above the
// swap keep the other row inside the list.
void WvDlgAnnotationManager::Move(int step)
{
    const int row = SelectedRow();
    const int rows = m_list->GetItemCount();
    if (row < 0 || row >= rows) {
        WvUtil::AfxMessageBox("%s", "No selected annotation. First select one in the list.");
        return;
    }
    if (step < 0 && row == 0) {
        WvUtil::AfxMessageBox("%s", "It's first item in annotation list.");
        return;
    }
    if (step > 0 && row == rows - 1) {
        WvUtil::AfxMessageBox("%s", "It's last item in annotation list.");
        return;
    }
    const int other = row + step;
    const long data = m_list->GetItemData(row);
    m_list->SetItemData(row, m_list->GetItemData(other));
    m_list->SetItemData(other, data);
    // The check marks go with their annotations.
    QTreeWidgetItem* a = m_list->topLevelItem(row);
    QTreeWidgetItem* b = m_list->topLevelItem(other);
    const Qt::CheckState check = a->checkState(0);
    a->setCheckState(0, b->checkState(0));
    b->setCheckState(0, check);
    // Both rows now carry another index, so both sets of texts have to be read again.
    UpdateItem(row);
    UpdateItem(other);
    // The selection follows the annotation, so pressing Up or Down again moves the same one
    // further.
    SelectRow(other);
}

void WvDlgAnnotationManager::OnBnClickedBtnUp() { Move(-1); }

void WvDlgAnnotationManager::OnBnClickedBtnDown() { Move(1); }

void WvDlgAnnotationManager::OnBnClickedBtnAnoRemove()
{
    if (GetCheckedAnnotation().empty()) {
        WvUtil::AfxMessageBox("%s", "First, Check annotation(s) to delete.");
        return;
    }
    if (platform::MessageBox("Are you sure to delete the checked annotation(s)?", {},
                             MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    // Goes from the bottom up, since taking a row out shifts the rows below it. With rows 1 and 2
    // checked, removing 2 first leaves 1 in its place. The taken item belongs to the caller and is
    // deleted here; its working annotation stays, so the other rows' indexes remain valid.
    for (int row = m_list->GetItemCount() - 1; row >= 0; --row)
        if (m_list->topLevelItem(row)->checkState(0) == Qt::Checked)
            delete m_list->takeTopLevelItem(row);
}

void WvDlgAnnotationManager::OnBnClickedChkSelectall()
{
    const Qt::CheckState state = m_checkAll->isChecked() ? Qt::Checked : Qt::Unchecked;
    for (int row = 0; row < m_list->GetItemCount(); ++row)
        m_list->topLevelItem(row)->setCheckState(0, state);
}

void WvDlgAnnotationManager::OnBnClickedBtnCopy()
{
    // A list of its own, filled from the working annotations, so the copies carry edits that were
    // not applied yet.
    WvDataParmAnnotation checked(0);
    for (const WvParmAnnotation* a : GetCheckedAnnotation())
        checked.AddParameter(*a);
    if (checked.GetCount() == 0) {
        WvUtil::AfxMessageBox("%s", "There is no checked annotation");
        return;
    }
    WvDlgAnnotationCopy copy(m_pItem, &checked, m_pHeaders);
    copy.exec();
}

void WvDlgAnnotationManager::OnBnClickedBtnAnoExport()
{
    // Asked before the file dialog opens, so nobody chooses a path for nothing. ExportTo asks
    // again because it can be called directly.
    if (GetCheckedAnnotation().empty()) {
        WvUtil::AfxMessageBox("%s", "There is no checked annotation");
        return;
    }
    const CString path = ChoosePath(this, "ExportAnnotation", "Export annotation list", true);
    if (!path.IsEmpty())
        ExportTo(path);
}

void WvDlgAnnotationManager::ExportTo(const CString& path)
{
    const std::vector<const WvParmAnnotation*> checked = GetCheckedAnnotation();
    if (checked.empty()) {
        WvUtil::AfxMessageBox("%s", "There is no checked annotation");
        return;
    }
    // Stands in for the overwrite question that ChoosePath switched off. On a refusal nothing is
    // written and no result is reported.
    if (!WvUIUtil::MayWriteOutputs({path.str(), {}, {}, WvOpenFiles(m_pHeaders)}))
        return;
    if (WvAnnotationListFile::Export(checked, path))
        WvUtil::AfxMessageBox("%s", "Annotation exporting is successed.");
    else
        WvUtil::AfxMessageBox("Annotation exporting is failed.\n%s", WvUtil_GetLastError().GetString());
}

void WvDlgAnnotationManager::OnBnClickedBtnAnoImport()
{
    const CString path = ChoosePath(this, "ImportAnnotation", "Import Annotation Scale", false);
    if (!path.IsEmpty())
        ImportFrom(path);
}

void WvDlgAnnotationManager::ImportFrom(const CString& path)
{
    // Read into a separate vector, so a failed import leaves the working list and the rows alone.
    std::vector<std::unique_ptr<WvParmAnnotation>> read;
    if (!WvAnnotationListFile::Import(path, read)) {
        WvUtil::AfxMessageBox("%s", "Read annotation failed");
        return;
    }
    for (auto& a : read) {
        // Pushed first, because InsertItem shows the working entry at the given index. New rows go
        // to the bottom, which after Apply is below the existing annotations in the drawing.
        m_working.push_back(std::move(a));
        InsertItem(static_cast<int>(m_working.size()) - 1, m_list->GetItemCount());
    }
}

// Replaces the caller's list by the rows, so removed annotations vanish and imported ones arrive.
// Rows A, B, C are added as C, B, A: A comes last and is drawn on top. SetData reversed the list
// as well, so Apply without a change keeps the order.
void WvDlgAnnotationManager::GetData()
{
    if (m_pSource == nullptr)
        return;
    while (m_pSource->GetCount() > 0)
        m_pSource->DeleteParameter(0);
    for (int row = m_list->GetItemCount() - 1; row >= 0; --row)
        if (const WvParmAnnotation* a = RowAnnotation(row))
            m_pSource->AddParameter(*a);
}

void WvDlgAnnotationManager::accept()
{
    GetData();
    QDialog::accept();
}
