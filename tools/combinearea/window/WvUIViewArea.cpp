#include "WvUIViewArea.h"

#include "WvUIDlgEditArea.h"

#include "WvCommonCtrl/WvUIUtil.h"
#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvParm/WvDataParmDP.h"
#include "WvUtil/WvQtBridge.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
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
    : QWidget(parent), m_pList(new QTableWidget), m_pUnit(new QComboBox), m_pAreas(std::make_unique<WvDataParmDP>())
{
    m_pAreas->ClearList();
    m_pAreas->SetTitle("DivideArea");
    m_pAreas->SetVersion(1.0f);
    m_pAreas->SetDescription("DivideArea");
    m_pAreas->SetAuthor("TALV");

    m_pList->setObjectName("idc_133");
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pList->verticalHeader()->hide();
    m_pUnit->setObjectName("idc_1001");
    m_pUnit->addItems({"LAT/LON", "Pixel"});
    m_pUnit->setCurrentIndex(m_nUnitMode);
    auto* label = new QLabel("Unit:");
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

void WvUIViewArea::AddFileArea(const CString& name, const CRect& rect)
{
    const WvArea area(name, m_pAreas->GetCount(), rect.left, rect.top, rect.right, rect.bottom);
    m_pAreas->AddParameter(area);
    CString title;
    title.Format("Area #%d", m_pList->rowCount() + 1);
    const int row = WvUIUtil::InsertListItem(m_pList, -1, title);
    FillRow(row, area);
}

BOOL WvUIViewArea::DeleteArea(int row)
{
    if (row < 0 || !m_pAreas->DeleteParameter(row))
        return 0;
    if (row < m_pList->rowCount())
        m_pList->removeRow(row);
    return 1;
}

void WvUIViewArea::RefreshAreaList()
{
    // The titles survive a unit change; only an empty list is numbered anew.
    QStringList titles;
    for (int r = 0; r < m_pList->rowCount(); ++r)
        titles << (m_pList->item(r, 0) ? m_pList->item(r, 0)->text() : QString());
    BuildColumns();
    CString title;
    for (int i = 0; i < m_pAreas->GetCount(); ++i) {
        title.Format("Area #%d", i + 1);
        WvUIUtil::InsertListItem(m_pList, -1, i < titles.size() ? ToCString(titles[i]) : title);
        FillRow(i, *m_pAreas->GetParameter(i));
    }
}

void WvUIViewArea::FillRow(int row, const WvArea& area)
{
    if (m_nUnitMode == UnitPixel) {
        const int values[4] = {area.m_nLeft, area.m_nTop, area.m_nRight, area.m_nBottom};
        for (int c = 0; c < 4; ++c)
            WvUIUtil::SetListItem(m_pList, row, c + 1, static_cast<float>(values[c]));
        return;
    }
    if (m_pMeta == nullptr)
        return;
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

void WvUIViewArea::OnDblClkAreaList()
{
    const QList<QTableWidgetSelectionRange> ranges = m_pList->selectedRanges();
    if (ranges.isEmpty())
        return;
    int row = ranges.first().topRow();
    for (const auto& range : ranges)
        row = std::min(row, range.topRow());
    const WvArea* area = m_pAreas->GetParameter(row);
    if (area == nullptr)
        return;
    WvUIDlgEditArea dialog(m_pMeta, *area, this);
    dialog.exec();
}
