#include "WvDlgWCV.h"

#include "TALVTrace.h"

// The picker's header needs its palette window complete.
#include "WvCommonCtrl/CColorWnd.h"
#include "WvCommonCtrl/CColorPicker.h"
#include "WvCommonCtrl/WvDialogKit.h"
#include "WvCommonCtrl/WvLevelListBox.h"
#include "WvCommonCtrl/WvStyleCombo.h"
#include "WvCommonObj/WvObjectTreeItem.h"
#include "WvCommonObj/WvWCVCtrl.h"
#include "WvParm/WvDataParmColorTable.h"
#include "WvParm/WvDataParmWCVList.h"
#include "WvParm/WvParmColorTable.h"
#include "WvUtil/WvComboBoxEx.h"

#include <QApplication>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The colour bar: 256 one-pixel columns in the table's palette.
class ColourBar : public QWidget {
public:
    explicit ColourBar(WvParmColorTable* const* table) : m_table(table) { setFixedSize(256, 20); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (*m_table == nullptr)
            return;
        QPainter painter(this);
        for (int k = 0; k < 256; ++k) {
            const COLORREF c = (*m_table)->GetColor(static_cast<DWORD>(k));
            painter.setPen(QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
            painter.drawLine(k, 0, k, height() - 1);
        }
    }

private:
    WvParmColorTable* const* m_table;
};

QString Text(double v) { return QString::number(v, 'g', 9); }

QString Q(const CString& s) { return QString::fromStdString(s.GetString()); }

}  // namespace

WvDlgWCV::WvDlgWCV(WvObjectTreeItem* item, WvWCVCtrl* vectors, WvDataParmColorTable* tables, QWidget* parent)
    : QDialog(parent), m_pItem(item), m_pVectors(vectors), m_pTables(tables),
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

    auto* level = new QGroupBox("Level");
    auto* grid = new QGridLayout(level);
    m_editMin = wvkit::Named(new QLineEdit, "idc_1052");
    m_editMax = wvkit::Named(new QLineEdit, "idc_1053");
    m_editLevels = wvkit::Named(new QLineEdit, "idc_4010");
    m_comboTable = wvkit::Named(new WvComboBoxEx, "idc_4011");
    m_colourBar = wvkit::Named(new ColourBar(&m_pTable), "idc_4012");
    auto* adjust = wvkit::Named(new QPushButton("Adjust"), "idc_4009");
    grid->addWidget(new QLabel("Range :"), 0, 0);
    grid->addWidget(m_editMin, 0, 1);
    grid->addWidget(new QLabel("~"), 0, 2);
    grid->addWidget(m_editMax, 0, 3);
    grid->addWidget(adjust, 0, 4);
    grid->addWidget(new QLabel("Levels :"), 1, 0);
    grid->addWidget(m_editLevels, 1, 1);
    grid->addWidget(new QLabel("Color Table :"), 2, 0);
    grid->addWidget(m_comboTable, 2, 1, 1, 4);
    grid->addWidget(m_colourBar, 3, 1, 1, 4);
    m_list = wvkit::Named(new CListBoxWCV, "idc_1098");
    grid->addWidget(m_list, 4, 0, 1, 5);
    auto* buttons = new QHBoxLayout;
    struct Action {
        const char* id;
        const char* text;
        void (WvDlgWCV::*handler)();
    };
    const Action actions[] = {{"idc_4006", "Reset", &WvDlgWCV::OnReset},
                              {"idc_4001", "Add", &WvDlgWCV::OnAdd},
                              {"idc_4004", "Edit", &WvDlgWCV::OnEdit},
                              {"idc_4002", "Remove", &WvDlgWCV::OnRemove}};
    for (const Action& a : actions) {
        auto* b = wvkit::Named(new QPushButton(a.text), a.id);
        connect(b, &QPushButton::clicked, this, [this, h = a.handler] { (this->*h)(); });
        buttons->addWidget(b);
    }
    grid->addLayout(buttons, 5, 0, 1, 5);
    layout->addWidget(level);
    connect(adjust, &QPushButton::clicked, this, [this] { OnAdjust(); });
    connect(open, &QPushButton::clicked, this, [this] { OnOpen(); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { OnEdit(); });
    connect(m_comboTable, &QComboBox::currentIndexChanged, this, [this] { OnColorTable(); });
    wvkit::AddDialogFoot(this, layout, QDialogButtonBox::Ok | QDialogButtonBox::Cancel, [] { return true; });

    m_comboThickness->InitializeDefault();
    m_comboThickness->setCurrentIndex(0);
    if (m_pVectors != nullptr) {
        m_editFile->setText(Q(m_pVectors->GetFileName()));
        m_editDesc->setPlainText(Q(m_pVectors->GetDesc()));
    }
    if (m_pTables != nullptr && m_pTables->GetCount() > 0) {
        const int shown = m_pStyles != nullptr ? m_pStyles->GetColorTableIndex() : 0;
        m_pTable = m_pTables->GetColorTable(shown);
        const QSignalBlocker quiet(m_comboTable);
        for (int k = 0; k < m_pTables->GetCount(); ++k)
            m_comboTable->InsertItemEx(k, m_pTables->GetColorTable(k)->m_strName.GetString(), k);
        if (m_pTable == nullptr || !m_comboTable->SelecteItem(static_cast<unsigned long>(shown)))
            m_comboTable->setCurrentIndex(0);
    }
    if (m_pStyles != nullptr) {
        m_comboThickness->SetSelectedValue(m_pStyles->GetLineSize());
        m_nLevels = static_cast<unsigned>(std::max(m_pStyles->GetMaxLevel(), 0));
        FillLevels(static_cast<int>(m_nLevels), kNoRange, kNoRange);
    }
    ShowNumbers();
}

WvDlgWCV::~WvDlgWCV() = default;

void WvDlgWCV::SetTitle(CString title) { setWindowTitle(Q(title)); }

void WvDlgWCV::FillLevels(int n, float min, float max)
{
    if (m_pVectors == nullptr || m_pStyles == nullptr || n < 1)
        return;
    if (!m_bRegenerated && m_pStyles->GetCount() > 0) {
        for (int k = 0; k < m_pStyles->GetCount(); ++k)
            m_list->AddItem(*m_pStyles->GetParameter(k));
        m_fMax = m_pStyles->GetParameter(0)->m_fLevel;
        m_fMin = m_pStyles->GetParameter(m_pStyles->GetCount() - 1)->m_fLevel;
        return;
    }
    m_fMin = m_pVectors->GetMinVelocity();
    m_fMax = m_pVectors->GetMaxVelocity();
    if (min != kNoRange && max != kNoRange) {
        m_fMin = min;
        m_fMax = max;
    }
    m_fStep = n > 1 ? (m_fMax - m_fMin) / static_cast<float>(n - 1) : m_fMax;
    // Added up in single precision, as the levels have always been.
    float value = m_fMin;
    for (int i = 0; i < n; ++i) {
        const COLORREF colour = m_pTable != nullptr ? m_pTable->GetColorFromDirectPos(value, m_fMin, m_fMax)
                                                    : RGB(0, (i * 51) & 0xFF, 0);
        m_list->AddItem(WvWCVStyle(value, colour, 0, CString()));
        value += m_fStep;
    }
}

bool WvDlgWCV::Exchange()
{
    bool minOk = false, maxOk = false, levelsOk = false;
    const float min = m_editMin->text().trimmed().toFloat(&minOk);
    const float max = m_editMax->text().trimmed().toFloat(&maxOk);
    const int levels = m_editLevels->text().trimmed().toInt(&levelsOk);
    if (!minOk || !maxOk || !std::isfinite(min) || !std::isfinite(max)) {
        wvkit::ShowError("Please enter a number.");
        return false;
    }
    if (!levelsOk || levels < 0 || levels > 100) {
        wvkit::ShowError("Please enter an integer between 0 and 100.");
        return false;
    }
    m_fMin = min;
    m_fMax = max;
    m_nLevels = static_cast<unsigned>(levels);
    return true;
}

void WvDlgWCV::ShowNumbers()
{
    m_editMin->setText(Text(m_fMin));
    m_editMax->setText(Text(m_fMax));
    m_editLevels->setText(QString::number(m_nLevels));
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
        m_editFile->setText(Q(m_pVectors->GetFileName()));
        m_editDesc->setPlainText(Q(m_pVectors->GetDesc()));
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
    if (m_pTables == nullptr || m_comboTable->currentIndex() < 0)
        return;
    if (WvParmColorTable* table = m_pTables->GetColorTable(static_cast<int>(m_comboTable->GetSelectedItemData())))
        m_pTable = table;
    m_colourBar->update();
}

void WvDlgWCV::accept()
{
    if (m_pVectors == nullptr || m_pStyles == nullptr || !Exchange())
        return;
    m_pStyles->ClearList();
    for (int row = 0; row < m_list->count(); ++row)
        m_pStyles->AddParameter(*m_list->GetItem(row));
    m_pStyles->SetLineSize(m_comboThickness->GetSelectedValue());
    m_pStyles->SetMaxLevel(static_cast<int>(m_nLevels));
    if (m_comboTable->currentIndex() >= 0)
        m_pStyles->SetColorTableIndex(static_cast<int>(m_comboTable->GetSelectedItemData()));
    QDialog::accept();
}

WvDlgWCVEdit::WvDlgWCVEdit(WvWCVStyle* level, QWidget* parent) : QDialog(parent), m_pLevel(level)
{
    setWindowTitle("Add/Edit WCV Level");
    setObjectName("IDD_4000");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_editLevel = wvkit::Named(new QLineEdit, "idc_4003");
    m_editText = wvkit::Named(new QLineEdit, "idc_4008");
    m_editText->setVisible(false);
    m_comboLine = wvkit::Named(new CLineStyleCombo, "idc_4005");
    m_btnColor = wvkit::Named(new CColorPicker, "idc_4007");
    m_btnColor->setText("Select Color");
    form->addRow("Level:", m_editLevel);
    form->addRow("Line Style:", m_comboLine);
    form->addRow(m_btnColor);
    layout->addLayout(form);
    layout->addWidget(m_editText);
    wvkit::AddDialogFoot(this, layout, QDialogButtonBox::Ok | QDialogButtonBox::Cancel, [] { return true; });
    m_comboLine->InitializeDefault();
    m_comboLine->setCurrentIndex(0);
    if (m_pLevel != nullptr) {
        m_editLevel->setText(Text(m_pLevel->m_fLevel));
        m_editText->setText(Q(m_pLevel->m_strText));
        m_btnColor->SetColor(m_pLevel->m_crColor);
        m_comboLine->SetSelectedValue(m_pLevel->m_nLine);
    }
}

WvDlgWCVEdit::~WvDlgWCVEdit() = default;

void WvDlgWCVEdit::accept()
{
    bool number = false;
    const float value = m_editLevel->text().trimmed().toFloat(&number);
    if (!number || !std::isfinite(value)) {
        wvkit::ShowError("Please enter a number.");
        return;
    }
    if (m_pLevel != nullptr) {
        m_pLevel->m_fLevel = value;
        m_pLevel->m_strText = m_editText->text().toStdString().c_str();
        m_pLevel->m_crColor = m_btnColor->GetColor();
        m_pLevel->m_nLine = m_comboLine->GetSelectedValue();
    }
    QDialog::accept();
}
