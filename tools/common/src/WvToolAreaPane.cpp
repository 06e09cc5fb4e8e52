/*
 * Keeps a list of rectangular areas beside the table that shows them, with a box to choose degrees
 * or pixels as the unit. A table row and the record of the same index in m_pAreas belong together,
 * so both must be added to and deleted from in step. The unit mode picks the headings in
 * BuildColumns and the form of the corners in FillRow. A change of unit passes through
 * OnUnitChange, which stores the mode and then calls OnUnitChanged for the rest of the work.
 */
#include "WvToolCommon/WvToolAreaPane.h"

#include "WvCommonCtrl/WvUIUtil.h"
#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvParm/WvDataParmDP.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kColumnWidth = 90;
// Indexed by m_nUnitMode, which is also the index in the unit box, so these rows and the box's
// items must stay in the same order.
const char* const kColumns[2][5] = {
    {"Name", "UpperLeft Lon", "UpperLeft Lat", "LowerRight Lon", "LowerRight Lat"},
    {"Name", "UpperLeft X", "UpperLeft Y", "LowerRight X", "LowerRight Y"},
};

}  // namespace

WvToolAreaPane::WvToolAreaPane(const char* record, const char* listId, const char* labelId, QWidget* parent)
    : QWidget(parent), m_pList(new QTableWidget), m_pUnit(new QComboBox), m_pAreas(std::make_unique<WvDataParmDP>())
{
    m_pAreas->ClearList();
    m_pAreas->SetTitle(record);
    m_pAreas->SetVersion(1.0f);
    m_pAreas->SetDescription(record);
    m_pAreas->SetAuthor("TALV");

    m_pList->setObjectName(listId);
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pList->verticalHeader()->hide();
    m_pUnit->setObjectName("idc_1001");
    m_pUnit->addItems({"LAT/LON", "Pixel"});
    m_pUnit->setCurrentIndex(m_nUnitMode);
    auto* label = new QLabel("Unit:");
    if (labelId)
        label->setObjectName(labelId);

    auto* unitRow = new QHBoxLayout;
    unitRow->addWidget(label);
    unitRow->addWidget(m_pUnit);
    unitRow->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 0, 3);
    layout->addWidget(m_pList, 1);
    layout->addLayout(unitRow);
    BuildColumns();

    // The activated signal comes from the user's choice and not from setCurrentIndex, so
    // OnUnitChange can set the box without calling itself again.
    connect(m_pUnit, &QComboBox::activated, this, &WvToolAreaPane::OnUnitChange);
    connect(m_pList, &QTableWidget::cellDoubleClicked, this, [this] { OnDblClkAreaList(); });
}

WvToolAreaPane::~WvToolAreaPane() = default;

int WvToolAreaPane::GetAreaCount() const { return m_pAreas->GetCount(); }

BOOL WvToolAreaPane::DeleteArea(int row)
{
    // The record goes first; if that fails the table keeps its row, and the two lists still match.
    if (row < 0 || !m_pAreas->DeleteParameter(row))
        return 0;
    if (row < m_pList->rowCount())
        m_pList->removeRow(row);
    return 1;
}

void WvToolAreaPane::OnUnitChange(int mode)
{
    // Whatever is not UnitDegree counts as pixels, an index of -1 included, so the mode stays a
    // valid row of kColumns.
    m_nUnitMode = mode == UnitDegree ? UnitDegree : UnitPixel;
    m_pUnit->setCurrentIndex(m_nUnitMode);
    OnUnitChanged();
}

void WvToolAreaPane::BuildColumns()
{
    // Drops the rows but not the records in m_pAreas, so the rows have to be filled again after a
    // call.
    m_pList->setRowCount(0);
    m_pList->setColumnCount(5);
    for (int c = 0; c < 5; ++c) {
        m_pList->setHorizontalHeaderItem(c, new QTableWidgetItem(kColumns[m_nUnitMode][c]));
        m_pList->horizontalHeaderItem(c)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_pList->setColumnWidth(c, c == 0 ? kColumnWidth : CornerColumnWidth());
    }
}

// Wide enough for a corner in degrees, minutes and seconds uncut.
int WvToolAreaPane::CornerColumnWidth() const
{
    const int text = m_pList->fontMetrics().horizontalAdvance(QString::fromUtf8("-000\u02DA00'00.00\""));
    // A text 100 pixels wide with a header margin of 4 gives 100 + 2 * 4 + 8 = 116; a text of 60
    // gives 76, and the column stays at kColumnWidth, 90.
    return std::max(kColumnWidth, text + 2 * m_pList->style()->pixelMetric(QStyle::PM_HeaderMargin) + 8);
}

// Fills columns 1 to 4; the name in column 0 is left to the caller.
void WvToolAreaPane::FillRow(int row, const WvArea& area)
{
    // Pixel corners are whole numbers, one form for the column ("%d").
    if (m_nUnitMode == UnitPixel) {
        const int values[4] = {area.m_nLeft, area.m_nTop, area.m_nRight, area.m_nBottom};
        for (int c = 0; c < 4; ++c)
            WvUIUtil::SetListItem(m_pList, row, c + 1, values[c]);
        return;
    }
    // Degrees need the file's projection; without it the corner cells stay as they are.
    if (m_pMeta == nullptr)
        return;
    const CPoint corners[2] = {CPoint(area.m_nLeft, area.m_nTop), CPoint(area.m_nRight, area.m_nBottom)};
    const WvAreaCorners convert = Corners();
    for (int k = 0; k < 2; ++k) {
        float lon = 0.0f, lat = 0.0f;
        convert.ToDegree(corners[k].x, corners[k].y, lon, lat);
        // Corner k takes columns 1 + 2k and 2 + 2k: the upper left fills 1 and 2, the lower right
        // 3 and 4, longitude before latitude.
        WvUIUtil::SetListItem(m_pList, row, 1 + 2 * k, m_pMeta->ConvertPixel2DegreeS(lon));
        WvUIUtil::SetListItem(m_pList, row, 2 + 2 * k, m_pMeta->ConvertPixel2DegreeS(lat));
    }
}

WvArea* WvToolAreaPane::SelectedArea(int* row) const
{
    const QList<QTableWidgetSelectionRange> ranges = m_pList->selectedRanges();
    if (ranges.isEmpty())
        return nullptr;
    // With several ranges selected the topmost row counts, whatever order the table reports them
    // in. Without a selection *row is not written.
    int top = ranges.first().topRow();
    for (const auto& range : ranges)
        top = std::min(top, range.topRow());
    *row = top;
    return m_pAreas->GetParameter(top);
}
