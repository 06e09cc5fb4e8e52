#include "WvUIViewArea.h"

#include "WvAreaDividerIds.h"
#include "WvUIDlgEditArea.h"

#include "WvCommonCtrl/WvUIUtil.h"
#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvParm/WvDataParmDP.h"
#include "WvUtil/WvQtBridge.h"

#include "platform/messagebox.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kColumnWidth = 90;
const char* const kColumns[2][5] = {
    {"Name", "UpperLeft Lon", "UpperLeft Lat", "LowerRight Lon", "LowerRight Lat"},
    {"Name", "UpperLeft X", "UpperLeft Y", "LowerRight X", "LowerRight Y"},
};

}  // namespace

WvUIViewArea::WvUIViewArea(QWidget* parent)
    : QWidget(parent), m_pList(new QTableWidget), m_pUnit(new QComboBox), m_pMenu(new QMenu(this)),
      m_pAreas(std::make_unique<WvDataParmDP>())
{
    m_pAreas->SetTitle("WvAreaDividor");
    m_pAreas->SetVersion(1.0f);
    m_pAreas->SetDescription("WvAreaDividor");
    m_pAreas->SetAuthor("TALV");

    m_pList->setObjectName("idc_1000");
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pList->verticalHeader()->hide();
    m_pList->setContextMenuPolicy(Qt::CustomContextMenu);
    m_pUnit->setObjectName("idc_1001");
    m_pUnit->addItems({"LAT/LON", "Pixel"});
    m_pUnit->setCurrentIndex(m_nUnitMode);
    auto* label = new QLabel("Unit:");
    label->setObjectName("idc_1003");

    QAction* remove = m_pMenu->addAction("Delete");
    remove->setObjectName("ID_AREA_DELETE");
    connect(remove, &QAction::triggered, this, &WvUIViewArea::OnAreaDelete);

    auto* unitRow = new QHBoxLayout;
    unitRow->addWidget(label);
    unitRow->addWidget(m_pUnit);
    unitRow->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 0, 3);
    layout->addWidget(m_pList, 1);
    layout->addLayout(unitRow);
    BuildColumns();

    connect(m_pUnit, &QComboBox::activated, this, &WvUIViewArea::OnUnitChange);
    connect(m_pList, &QWidget::customContextMenuRequested, this, &WvUIViewArea::OnRClickAreaList);
    connect(m_pList, &QTableWidget::cellDoubleClicked, this, &WvUIViewArea::OnDblClkAreaList);
}

WvUIViewArea::~WvUIViewArea() = default;

int WvUIViewArea::GetAreaCount() const { return m_pAreas->GetCount(); }

void WvUIViewArea::BuildColumns()
{
    m_pList->setRowCount(0);
    m_pList->setColumnCount(5);
    for (int c = 0; c < 5; ++c) {
        m_pList->setHorizontalHeaderItem(c, new QTableWidgetItem(kColumns[m_nUnitMode][c]));
        m_pList->horizontalHeaderItem(c)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_pList->setColumnWidth(c, kColumnWidth);
    }
}

int WvUIViewArea::AddArea(int x1, int y1, int x2, int y2)
{
    CString name;
    name.Format("Area #%d", ++m_nAreaCounter);
    const WvArea area(name, 0, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
    m_pAreas->AddParameter(area);
    const int row = WvUIUtil::InsertListItem(m_pList, -1, name);
    FillRow(row, area);
    return 1;
}

BOOL WvUIViewArea::UpdateArea(int row, const CRect& rect)
{
    WvArea* area = m_pAreas->GetParameter(row);
    if (row < 0 || area == nullptr)
        return 0;
    area->m_nLeft = std::min(rect.left, rect.right);
    area->m_nTop = std::min(rect.top, rect.bottom);
    area->m_nRight = std::max(rect.left, rect.right);
    area->m_nBottom = std::max(rect.top, rect.bottom);
    if (row < m_pList->rowCount())
        FillRow(row, *area);
    return 1;
}

BOOL WvUIViewArea::DeleteArea(int row)
{
    if (row < 0 || !m_pAreas->DeleteParameter(row))
        return 0;
    if (row < m_pList->rowCount())
        m_pList->removeRow(row);
    return 1;
}

void WvUIViewArea::ClearAreas()
{
    m_pAreas->ClearList();
    m_pList->setRowCount(0);
    m_nAreaCounter = 0;
}

BOOL WvUIViewArea::RefreshAreaList()
{
    BuildColumns();
    CString name;
    for (int i = 0; i < m_pAreas->GetCount(); ++i) {
        name.Format("Area #%d", i + 1);
        WvUIUtil::InsertListItem(m_pList, -1, name);
    }
    if (m_pMeta == nullptr)
        return 0;
    for (int i = 0; i < m_pAreas->GetCount(); ++i)
        FillRow(i, *m_pAreas->GetParameter(i));
    return 1;
}

void WvUIViewArea::FillRow(int row, const WvArea& area)
{
    if (m_nUnitMode == UnitPixel || m_pMeta == nullptr) {
        const int values[4] = {area.m_nLeft, area.m_nTop, area.m_nRight, area.m_nBottom};
        for (int c = 0; c < 4; ++c)
            WvUIUtil::SetListItem(m_pList, row, c + 1, static_cast<float>(values[c]));
        return;
    }
    const CPoint corners[2] = {CPoint(area.m_nLeft, area.m_nTop), CPoint(area.m_nRight, area.m_nBottom)};
    for (int k = 0; k < 2; ++k) {
        float lon = 0.0f, lat = 0.0f;
        CPoint p = corners[k];
        m_pMeta->ConvertPixel2Degree(lon, lat, p, 1);
        WvUIUtil::SetListItem(m_pList, row, 1 + 2 * k, m_pMeta->ConvertPixel2DegreeS(lon));
        WvUIUtil::SetListItem(m_pList, row, 2 + 2 * k, m_pMeta->ConvertPixel2DegreeS(lat));
    }
}

void WvUIViewArea::OnUnitChange(int mode)
{
    m_nUnitMode = mode == UnitDegree ? UnitDegree : UnitPixel;
    m_pUnit->setCurrentIndex(m_nUnitMode);
    RefreshAreaList();
}

void WvUIViewArea::OnRClickAreaList(const QPoint& pos)
{
    if (m_pList->rowCount() == 0)
        return;
    const int row = m_pList->rowAt(pos.y());
    m_nMenuRow = row;
    if (row < 0)
        return;
    m_pMenu->popup(m_pList->viewport()->mapToGlobal(pos));
}

void WvUIViewArea::OnAreaDelete()
{
    if (m_nMenuRow < 0 || m_nMenuRow >= m_pList->rowCount())
        return;
    const CString text = ToCString(m_pList->item(m_nMenuRow, 0)->text());
    CString question;
    question.Format("Are you sure delete selected area?[%s]", text.GetString());
    if (platform::MessageBox(question.GetString(), {}, MB_YESNO | MB_ICONQUESTION) == IDYES)
        emit AreaCommand(ID_AREA_DELETE, m_nMenuRow);
}

void WvUIViewArea::OnDblClkAreaList()
{
    const QList<QTableWidgetSelectionRange> ranges = m_pList->selectedRanges();
    if (ranges.isEmpty())
        return;
    int row = ranges.first().topRow();
    for (const auto& range : ranges)
        row = std::min(row, range.topRow());
    WvArea* area = m_pAreas->GetParameter(row);
    if (area == nullptr)
        return;
    WvUIDlgEditArea dialog(m_pMeta, area, m_nUnitMode, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    RefreshAreaList();
    emit AreaCommand(ID_AREA_UPDATE, row);
}
