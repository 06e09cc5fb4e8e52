#include "WvDlgWCV.h"

#include "TALVTrace.h"

// The picker's header needs its palette window complete.
#include "WvCommonCtrl/CColorWnd.h"
#include "WvCommonCtrl/CColorPicker.h"
#include "WvCommonCtrl/WvDialogKit.h"
#include "WvCommonCtrl/WvLevelGroup.h"
#include "WvCommonCtrl/WvStyleCombo.h"
#include "WvCommonObj/WvObjectTreeItem.h"
#include "WvCommonObj/WvWCVCtrl.h"
#include "WvDCPaint/WvQtBridge.h"
#include "WvParm/WvDataParmColorTable.h"
#include "WvParm/WvDataParmWCVList.h"
#include "WvUtil/WvComboBoxEx.h"

#include <QApplication>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

QString Text(double v) { return QString::number(v, 'g', 9); }


}  // namespace

WvDlgWCV::WvDlgWCV(WvObjectTreeItem* item, WvWCVCtrl* vectors, WvDataParmColorTable* tables, QWidget* parent)
    : WvDataDialog(parent), m_pItem(item), m_pVectors(vectors), m_pTables(tables),
      m_pStyles(vectors != nullptr ? vectors->GetWCVStyeListPtr() : nullptr)
{
    setWindowTitle("WCV Manage");
    setObjectName("IDD_200");
    auto* layout = new QVBoxLayout(this);

    auto* file = new QGroupBox("WCV File");
    auto* fileGrid = new QGridLayout(file);
    m_editFile = wvkit::Named(new QLineEdit, "idc_1199");
    auto* open = wvkit::Named(new QPushButton("Open ..."), "idc_1114");
    m_editDesc = wvkit::Named(new QPlainTextEdit, "idc_1200");
    m_editDesc->setReadOnly(true);
    fileGrid->addWidget(new QLabel("File :"), 0, 0);
    fileGrid->addWidget(m_editFile, 0, 1);
    fileGrid->addWidget(open, 0, 2);
    fileGrid->addWidget(new QLabel("Desc :"), 1, 0);
    fileGrid->addWidget(m_editDesc, 1, 1, 1, 2);
    layout->addWidget(file);

    auto* option = new QGroupBox("Option");
    auto* optionForm = new QFormLayout(option);
    m_comboThickness = wvkit::Named(new CLineThicknessCombo, "idc_4015");
    optionForm->addRow("Line Thickness:", m_comboThickness);
    layout->addWidget(option);

    m_list = new CListBoxWCV;
    m_level = new WvLevelGroup(
        {"idc_4010", "idc_4011", "idc_4012", "idc_4009", "idc_4006", "idc_4001", "idc_4004", "idc_4002"}, m_list);
    layout->addWidget(m_level);
    m_level->Connect(this, {[this] { OnAdjust(); }, [this] { OnReset(); }, [this] { OnAdd(); }, [this] { OnEdit(); },
                            [this] { OnRemove(); }, [this] { OnColorTable(); }});
    connect(open, &QPushButton::clicked, this, [this] { OnOpen(); });
    wvkit::AddDialogFoot(this, layout, QDialogButtonBox::Ok | QDialogButtonBox::Cancel, [] { return true; });

    m_comboThickness->InitializeDefault();
    m_comboThickness->setCurrentIndex(0);
    if (m_pVectors != nullptr) {
        m_editFile->setText(ToQString(m_pVectors->GetFileName()));
        m_editDesc->setPlainText(ToQString(m_pVectors->GetDesc()));
    }
    m_level->FillTables(m_pTables, m_pStyles != nullptr ? m_pStyles->GetColorTableIndex() : 0);
    if (m_pStyles != nullptr) {
        m_comboThickness->SetSelectedValue(m_pStyles->GetLineSize());
        m_nLevels = static_cast<unsigned>(std::max(m_pStyles->GetMaxLevel(), 0));
        FillLevels(static_cast<int>(m_nLevels), kNoRange, kNoRange);
    }
    ShowNumbers();
}

WvDlgWCV::~WvDlgWCV() = default;

void WvDlgWCV::SetTitle(CString title) { setWindowTitle(ToQString(title)); }

void WvDlgWCV::FillLevels(int n, float min, float max)
{
    if (m_pVectors == nullptr || m_pStyles == nullptr || n < 1)
        return;
    if (!m_bRegenerated && WvLoadLevels(m_list, *m_pStyles, m_fMin, m_fMax))
        return;
    m_fMin = m_pVectors->GetMinVelocity();
    m_fMax = m_pVectors->GetMaxVelocity();
    if (min != kNoRange && max != kNoRange) {
        m_fMin = min;
        m_fMax = max;
    }
    m_fStep = WvMakeLevels(m_list, n, m_fMin, m_fMax, m_level->Table());
}

void WvDlgWCV::SetData(const WvWCVData& data)
{
    m_level->m_editMin->setText(data.min);
    m_level->m_editMax->setText(data.max);
    m_level->m_editLevels->setText(data.levels);
    m_comboThickness->SetSelectedValue(data.lineSize);
    if (!m_level->m_comboTable->SelecteItem(static_cast<unsigned long>(data.colorTable)))
        m_level->m_comboTable->setCurrentIndex(-1);
}

WvWCVData WvDlgWCV::GetData() const
{
    const bool table = m_level->m_comboTable->currentIndex() >= 0;
    return {m_level->m_editMin->text(), m_level->m_editMax->text(), m_level->m_editLevels->text(),
            m_comboThickness->GetSelectedValue(),
            table ? static_cast<int>(m_level->m_comboTable->GetSelectedItemData()) : -1};
}

QString WvDlgWCV::Validate(const WvWCVData& data) const
{
    bool minOk = false, maxOk = false, levelsOk = false;
    const float min = data.min.trimmed().toFloat(&minOk);
    const float max = data.max.trimmed().toFloat(&maxOk);
    const int levels = data.levels.trimmed().toInt(&levelsOk);
    if (!minOk || !maxOk || !std::isfinite(min) || !std::isfinite(max))
        return "Please enter a number.";
    if (!levelsOk || levels < 0 || levels > 100)
        return "Please enter an integer between 0 and 100.";
    return {};
}

void WvDlgWCV::TakeNumbers(const WvWCVData& data)
{
    m_fMin = data.min.trimmed().toFloat();
    m_fMax = data.max.trimmed().toFloat();
    m_nLevels = static_cast<unsigned>(data.levels.trimmed().toInt());
}

bool WvDlgWCV::Exchange()
{
    const WvWCVData data = GetData();
    if (const QString message = Validate(data); !message.isEmpty()) {
        ShowMessage(message);
        return false;
    }
    TakeNumbers(data);
    return true;
}

void WvDlgWCV::ShowNumbers()
{
    m_level->m_editMin->setText(Text(m_fMin));
    m_level->m_editMax->setText(Text(m_fMax));
    m_level->m_editLevels->setText(QString::number(m_nLevels));
}

void WvDlgWCV::RangeFromList(bool count)
{
    float min = 0.0f, max = 0.0f;
    m_list->GetMinMax(min, max);
    m_fMin = min;
    m_fMax = max;
    if (count)
        m_nLevels = static_cast<unsigned>(m_list->count());
    ShowNumbers();
}

void WvDlgWCV::OnOpen()
{
    const QString path = QFileDialog::getOpenFileName(this, "Select WCV file.", QString(),
                                                      "WCV file(*.txt);;All Files(*.*)", nullptr,
                                                      QFileDialog::DontUseNativeDialog);
    if (!path.isEmpty())
        OpenFile(CString(path.toUtf8().toStdString()));
}

bool WvDlgWCV::OpenFile(const CString& path)
{
    if (m_pItem == nullptr || m_pVectors == nullptr)
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool read = m_pVectors->Read(path, 0) != 0;
    if (read) {
        m_pVectors->GetLLDeg2Pixel(m_pItem);
        m_editFile->setText(ToQString(m_pVectors->GetFileName()));
        m_editDesc->setPlainText(ToQString(m_pVectors->GetDesc()));
        m_fMin = m_pVectors->GetMinVelocity();
        m_fMax = m_pVectors->GetMaxVelocity();
        ShowNumbers();
    }
    QApplication::restoreOverrideCursor();
    if (read)
        OnAdjust();
    return read;
}

void WvDlgWCV::OnAdjust()
{
    if (!Exchange())
        return;
    if (!(m_fMax > m_fMin)) {
        TraceLogAndShow("%s", "Invalid min, max.");
        return;
    }
    m_list->RemoveAllItem();
    m_bRegenerated = true;
    FillLevels(static_cast<int>(m_nLevels), m_fMin, m_fMax);
    ShowNumbers();
}

void WvDlgWCV::OnReset()
{
    if (!Exchange())
        return;
    m_list->RemoveAllItem();
    m_bRegenerated = true;
    FillLevels(static_cast<int>(m_nLevels), kNoRange, kNoRange);
    ShowNumbers();
}

void WvDlgWCV::OnAdd()
{
    const int rows = m_list->count();
    int reference = m_list->currentRow();
    if (reference < 0 || reference >= rows)
        reference = rows - 1;
    WvWCVStyle level(0.0f, 0, 0, CString());
    if (reference >= 0 && reference + 1 < rows) {
        const float here = m_list->GetItem(reference)->m_fLevel;
        level.m_fLevel = here - (here - m_list->GetItem(reference + 1)->m_fLevel) / 2.0f;
    }
    WvDlgWCVEdit editor(&level, this);
    if (editor.exec() != QDialog::Accepted)
        return;
    m_list->AddItem(level);
    RangeFromList(true);
}

void WvDlgWCV::OnEdit()
{
    const int row = m_list->currentRow();
    WvWCVStyle* level = row >= 0 ? m_list->GetItem(row) : nullptr;
    if (level == nullptr) {
        TraceLogAndShow("%s", "Select item.");
        return;
    }
    WvDlgWCVEdit editor(level, this);
    if (editor.exec() != QDialog::Accepted)
        return;
    m_list->Sort(row);
    RangeFromList(false);
}

void WvDlgWCV::OnRemove()
{
    const int row = m_list->currentRow();
    if (row >= 0)
        m_list->RemoveItem(row);
    RangeFromList(true);
}

void WvDlgWCV::OnColorTable()
{
    if (m_pTables == nullptr || m_level->m_comboTable->currentIndex() < 0)
        return;
    WvParmColorTable* table = m_pTables->GetColorTable(static_cast<int>(m_level->m_comboTable->GetSelectedItemData()));
    m_level->SetTable(table != nullptr ? table : m_level->Table());
}

void WvDlgWCV::accept()
{
    if (m_pVectors != nullptr && m_pStyles != nullptr && Commit())
        QDialog::accept();
}

bool WvDlgWCV::OnAccepted(const WvWCVData& data)
{
    TakeNumbers(data);
    WvStoreLevels(m_list, m_pStyles);
    m_pStyles->SetLineSize(data.lineSize);
    m_pStyles->SetMaxLevel(static_cast<int>(m_nLevels));
    if (data.colorTable >= 0)
        m_pStyles->SetColorTableIndex(data.colorTable);
    return true;
}

WvDlgWCVEdit::WvDlgWCVEdit(WvWCVStyle* level, QWidget* parent)
    : WvDlgLevelStyle(level, {"idc_4003", "idc_4008", "idc_4005", "idc_4007"}, parent)
{
    setWindowTitle("Add/Edit WCV Level");
    setObjectName("IDD_4000");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_editText->setVisible(false);
    form->addRow("Level:", m_editLevel);
    form->addRow("Line Style:", m_comboLine);
    form->addRow(m_btnColor);
    layout->addLayout(form);
    layout->addWidget(m_editText);
    Finish(layout);
}
