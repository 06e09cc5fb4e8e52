/*
 * Edits an item's contour settings: grid size, line thickness and a list of levels with their
 * styles. The list is the working copy, and the number fields mirror the grid, range and level
 * count members. ShowNumbers carries the members to the fields and Exchange brings them back once
 * checked, so the buttons that rebuild the list call Exchange first and ShowNumbers last. Adding,
 * editing or removing a level runs the other way: the range is taken from the list. The item's
 * settings are written in OnAccepted.
 */
#include "WvMask/WvDlgContourManage.h"

#include "WvMask/WvUIEditContour.h"

#include "WvCommonCtrl/WvLevelGroup.h"
#include "WvCommonCtrl/WvStyleCombo.h"
#include "WvCommonObj/WvObjectTreeItem.h"
#include "WvParm/WvDataParmColorTable.h"
#include "WvParm/WvDataParmContour.h"
#include "WvUtil/WvComboBoxEx.h"
#include "WvUtil/WvUtil.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Empty text, text that is no number and an infinite value all give NaN, which Validate refuses in
// every field, so a failed read cannot pass for a typed 0.
double Number(const QLineEdit* edit)
{
    bool ok = false;
    const double v = edit->text().trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : kNaN;
}

// Nine significant digits bring the same float back when the text is read again: 0.1f shows as
// 0.100000001.
QString Text(double v) { return QString::number(v, 'g', 9); }

}  // namespace

WvDlgContourManage::WvDlgContourManage(WvObjectTreeItem* item, WvDataParmColorTable* tables, QWidget* parent)
    : WvDataDialog<WvContourManageData>(parent), m_pItem(item),
      m_pSettings(item != nullptr ? item->GetContourInfo() : nullptr), m_pTables(tables)
{
    setWindowTitle("Contour Manage");
    auto* layout = new QVBoxLayout(this);

    auto* band = new QGroupBox("Target Band Info");
    auto* bandForm = new QFormLayout(band);
    m_editBand = wvkit::Named(new QLineEdit, "idc_1100");
    m_editBand->setReadOnly(true);
    bandForm->addRow("Band:", m_editBand);
    layout->addWidget(band);

    auto* grid = new QGroupBox("Grid Size");
    auto* gridRow = new QHBoxLayout(grid);
    const char* gridIds[2] = {"idc_1047", "idc_1048"};
    const char* gridLabels[2] = {"X:", "Y:"};
    for (int k = 0; k < 2; ++k) {
        m_editGrid[k] = wvkit::Named(new QLineEdit, gridIds[k]);
        auto* form = new QFormLayout;
        form->addRow(gridLabels[k], m_editGrid[k]);
        gridRow->addLayout(form);
        gridRow->addWidget(new QLabel("Km"));
    }
    layout->addWidget(grid);

    auto* option = new QGroupBox("Option");
    auto* optionForm = new QFormLayout(option);
    m_comboThickness = wvkit::Named(new CLineThicknessCombo, "idc_5021");
    optionForm->addRow("Line Thickness:", m_comboThickness);
    m_checkAuto = wvkit::Named(new QCheckBox("Auto Range"), "idc_1054");
    m_checkMask = wvkit::Named(new QCheckBox("Use Ocean Mask"), "idc_1046");
    // Both boxes are hidden and disabled, yet m_checkMask still has a job: it carries the stored
    // mask flag from InitControls to OnAccepted, which writes it back.
    for (QCheckBox* box : {m_checkAuto, m_checkMask}) {
        box->setEnabled(false);
        box->setVisible(false);
        optionForm->addRow(box);
    }
    layout->addWidget(option);

    m_noValue = wvkit::Named(new QLabel(kNoValue), "NoValidValue");
    m_noValue->setVisible(false);
    layout->addWidget(m_noValue);

    m_list = new CListBoxContour;
    m_level = new WvLevelGroup(
        {"idc_3007", "idc_3008", "idc_3009", "idc_3005", "idc_3004", "idc_3001", "idc_3003", "idc_3002"}, m_list);
    layout->addWidget(m_level);
    m_level->Connect(this, {[this] { OnAdjust(); }, [this] { OnReset(); }, [this] { OnAdd(); }, [this] { OnEdit(); },
                            [this] { OnRemove(); }, [this] { OnColorTable(); }});

    wvkit::AddDialogFoot(this, layout, QDialogButtonBox::Ok | QDialogButtonBox::Cancel, [this] { return Commit(); });
    // Last, because it fills the widgets made above.
    InitControls();
}

WvDlgContourManage::~WvDlgContourManage() = default;

void WvDlgContourManage::SetTitle(CString title) { setWindowTitle(QString::fromStdString(title.GetString())); }

void WvDlgContourManage::InitControls()
{
    m_comboThickness->InitializeDefault();
    m_comboThickness->setCurrentIndex(0);
    m_level->FillTables(m_pTables, m_pSettings != nullptr ? m_pSettings->GetColorTableIndex() : 0);
    if (m_pItem != nullptr)
        m_editBand->setText(QString::fromStdString(m_pItem->GetImageName().GetString()));
    if (m_pSettings != nullptr) {
        // A negative count would wrap to a huge one in the unsigned member. Raised to 0, it makes
        // SetContourData return without touching the list.
        m_nLevels = static_cast<unsigned>(std::max(m_pSettings->GetMaxLevel(), 0));
        if (m_pSettings->GetCount() > 0) {
            m_nGridX = m_pSettings->GetGridSize().cx;
            m_nGridY = m_pSettings->GetGridSize().cy;
        }
        m_comboThickness->SetSelectedValue(m_pSettings->GetLineSize());
        m_checkMask->setChecked(m_pSettings->IsUsingMask() != 0);
    }
    m_checkAuto->setChecked(true);
    SetContourData(static_cast<int>(m_nLevels), kNoRange, kNoRange);
    ShowNumbers();
}

// Fills the list from the stored levels as long as it has not been regenerated; otherwise makes
// new levels over the given range, or over the item's data range when either bound is kNoRange. A
// count below 1 leaves the list as it is, so a caller that wants it empty must clear it first.
void WvDlgContourManage::SetContourData(int levels, float min, float max)
{
    if (levels < 1)
        return;
    if (!m_bRegenerated && m_pSettings != nullptr && WvLoadLevels(m_list, *m_pSettings, m_fMin, m_fMax))
        return;
    if (min == kNoRange || max == kNoRange) {
        min = m_pItem != nullptr ? m_pItem->GetDataMinPhysical() : 0.0f;
        max = m_pItem != nullptr ? m_pItem->GetDataMaxPhysical() : 0.0f;
        // Without a valid pixel the item's range is still the empty one
        // (largest float .. lowest): levels over it would be infinite.
        const bool none = !(min <= max) || !std::isfinite(min) || !std::isfinite(max);
        m_noValue->setVisible(none);
        // The negated comparison behind this flag is also true for a NaN bound. The range and
        // interval drop to 0 so that the fields show plain numbers.
        if (none) {
            m_fMin = m_fMax = 0.0f;
            m_fInterval = 0.0f;
            return;
        }
    }
    m_fMin = min;
    m_fMax = max;
    m_fInterval = WvMakeLevels(m_list, levels, min, max, m_level->Table());
}

void WvDlgContourManage::SetData(const WvContourManageData& data)
{
    m_editGrid[0]->setText(Text(data.gridX));
    m_editGrid[1]->setText(Text(data.gridY));
    m_level->m_editMin->setText(Text(data.min));
    m_level->m_editMax->setText(Text(data.max));
    m_level->m_editLevels->setText(Text(data.levels));
}

WvContourManageData WvDlgContourManage::GetData() const
{
    return {Number(m_editGrid[0]), Number(m_editGrid[1]), Number(m_level->m_editMin), Number(m_level->m_editMax),
            Number(m_level->m_editLevels)};
}

// Guards the casts in Exchange and OnAccepted, since a double outside the target type's range has
// no defined conversion: grid sizes must be whole and fit 32 bits, min and max must fit a float. A
// grid size of 12.5 or a count of 101 is refused. The order of min and max is left to OnAdjust,
// which builds levels from the typed range.
QString WvDlgContourManage::Validate(const WvContourManageData& data) const
{
    for (double v : {data.gridX, data.gridY})
        if (std::isnan(v) || v != std::trunc(v) || std::abs(v) > 2147483647.0)
            return "Please enter an integer.";
    for (double v : {data.min, data.max})
        if (std::isnan(v) || std::abs(v) > FLT_MAX)
            return "Please enter a number.";
    if (std::isnan(data.levels) || data.levels != std::trunc(data.levels) || data.levels < 0 || data.levels > 100)
        return "Please enter an integer between 0 and 100.";
    return {};
}

// All or nothing: no member changes until every field has passed. A bad field therefore stops
// Reset and Adjust even when that button makes no use of it.
bool WvDlgContourManage::Exchange()
{
    const WvContourManageData data = GetData();
    const QString message = Validate(data);
    if (!message.isEmpty()) {
        ShowMessage(message);
        return false;
    }
    m_nGridX = static_cast<long>(data.gridX);
    m_nGridY = static_cast<long>(data.gridY);
    m_fMin = static_cast<float>(data.min);
    m_fMax = static_cast<float>(data.max);
    m_nLevels = static_cast<unsigned>(data.levels);
    return true;
}

void WvDlgContourManage::ShowNumbers()
{
    SetData({static_cast<double>(m_nGridX), static_cast<double>(m_nGridY), m_fMin, m_fMax,
             static_cast<double>(m_nLevels)});
}

// Brings the number fields back in step after a change to single levels. An edit passes false, as
// it cannot change the number of rows.
void WvDlgContourManage::RangeFromList(bool count)
{
    m_list->GetMinMax(m_fMin, m_fMax);
    if (count)
        m_nLevels = static_cast<unsigned>(m_list->count());
    ShowNumbers();
}

void WvDlgContourManage::OnAdd()
{
    const int rows = m_list->count();
    int reference = m_list->currentRow();
    if (reference < 0 || reference >= rows)
        reference = rows - 1;
    WvContourStyle style(0.0f, 0, 0, CString());
    if (rows > 0) {
        const float here = m_list->GetItem(reference)->m_fLevel;
        // Proposes a level midway to the next row, or one interval below the last row. With rows
        // 30 and 20 and an interval of 10, row 0 gives 25 and row 1 gives 10.
        style.m_fLevel = reference + 1 < rows ? (here + m_list->GetItem(reference + 1)->m_fLevel) / 2.0f
                                              : here - m_fInterval;
    }
    // The editor works on a local style, so Cancel leaves the list untouched.
    WvUIEditContour editor(&style, this);
    if (editor.exec() != QDialog::Accepted)
        return;
    m_list->AddItem(style);
    RangeFromList(true);
}

void WvDlgContourManage::OnEdit()
{
    const int row = m_list->currentRow();
    WvContourStyle* style = row >= 0 ? m_list->GetItem(row) : nullptr;
    if (style == nullptr) {
        WvUtil::AfxMessageBox("%s", "Select item.");
        return;
    }
    WvUIEditContour editor(style, this);
    if (editor.exec() != QDialog::Accepted)
        return;
    // The editor wrote straight into the list's own style, so a changed level may now stand in the
    // wrong place.
    m_list->Sort(row);
    RangeFromList(false);
}

void WvDlgContourManage::OnRemove()
{
    const int row = m_list->currentRow();
    if (row < 0 || m_list->RemoveItem(row) == LB_ERR)
        return;
    RangeFromList(true);
}

void WvDlgContourManage::OnReset()
{
    if (!Exchange())
        return;
    m_list->RemoveAllItem();
    // Must be set before SetContourData, which would otherwise load the stored levels again and
    // ignore the count just typed.
    m_bRegenerated = true;
    // Of the typed range nothing is kept: kNoRange sends SetContourData back to the item's data
    // range, which ShowNumbers then puts in the fields.
    SetContourData(static_cast<int>(m_nLevels), kNoRange, kNoRange);
    ShowNumbers();
}

void WvDlgContourManage::OnAdjust()
{
    if (!Exchange())
        return;
    // Equal bounds are refused too: 5 and 5 leave no span to lay levels over.
    if (!(m_fMax > m_fMin)) {
        WvUtil::AfxMessageBox("%s", "Invalid min, max.");
        return;
    }
    m_list->RemoveAllItem();
    m_bRegenerated = true;
    SetContourData(static_cast<int>(m_nLevels), m_fMin, m_fMax);
    ShowNumbers();
}

void WvDlgContourManage::OnColorTable()
{
    if (m_pTables == nullptr || m_level->m_comboTable->currentIndex() < 0)
        return;
    // The entry's item data is the table's index; its row only tells whether anything is selected.
    m_level->SetTable(m_pTables->GetColorTable(static_cast<int>(m_level->m_comboTable->GetSelectedItemData())));
}

// The levels stored are those in the list, so a min or max typed without Adjust has no effect,
// while the level count is stored as typed. Without settings, as for a null item, OK is accepted
// and nothing is stored.
bool WvDlgContourManage::OnAccepted(const WvContourManageData& data)
{
    if (m_pSettings == nullptr)
        return true;
    WvStoreLevels(m_list, m_pSettings);
    m_pSettings->SetUsingMask(m_checkMask->isChecked() ? 1 : 0);
    m_pSettings->SetGridSize(CSize(static_cast<long>(data.gridX), static_cast<long>(data.gridY)));
    m_pSettings->SetLineSize(m_comboThickness->GetSelectedValue());
    m_pSettings->SetMaxLevel(static_cast<int>(data.levels));
    if (m_pTables != nullptr && m_level->m_comboTable->currentIndex() >= 0)
        m_pSettings->SetColorTableIndex(static_cast<int>(m_level->m_comboTable->GetSelectedItemData()));
    return true;
}
