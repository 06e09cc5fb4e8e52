#include "WvMask/WvUIEditContour.h"

// The picker's header needs its palette window complete.
#include "WvCommonCtrl/CColorWnd.h"
#include "WvCommonCtrl/CColorPicker.h"
#include "WvCommonCtrl/WvDialogKit.h"
#include "WvCommonCtrl/WvStyleCombo.h"
#include "WvParm/WvLevelStyle.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cmath>

WvUIEditContour::WvUIEditContour(WvContourStyle* style, QWidget* parent)
    : WvDataDialog(parent), m_pStyle(style)
{
    setWindowTitle("Add/Edit Contour Level");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_editLevel = wvkit::Named(new QLineEdit, "idc_3002");
    m_editLabel = wvkit::Named(new QLineEdit, "idc_3005");
    m_comboLine = wvkit::Named(new CLineStyleCombo, "idc_3003");
    m_btnColor = wvkit::Named(new CColorPicker, "idc_3004");
    m_btnColor->setText("Select Color");
    form->addRow("Level:", m_editLevel);
    form->addRow("User sentence:", m_editLabel);
    form->addRow("Line Style:", m_comboLine);
    form->addRow("Line Color:", m_btnColor);
    layout->addLayout(form);
    // OK is accept(), which its owners also call.
    wvkit::AddDialogFoot(this, layout, QDialogButtonBox::Ok | QDialogButtonBox::Cancel, [] { return true; });

    m_comboLine->InitializeDefault();
    m_comboLine->setCurrentIndex(0);
    if (m_pStyle != nullptr)
        SetData({QString::number(static_cast<double>(m_pStyle->m_fLevel), 'g', 9),
                 QString::fromStdString(m_pStyle->m_strText.GetString()), m_pStyle->m_nLine, m_pStyle->m_crColor});
}

WvUIEditContour::~WvUIEditContour() = default;

void WvUIEditContour::SetData(const WvEditContourData& data)
{
    m_editLevel->setText(data.level);
    m_editLabel->setText(data.text);
    m_btnColor->SetColor(data.color);
    m_comboLine->SetSelectedValue(data.line);
}

WvEditContourData WvUIEditContour::GetData() const
{
    return {m_editLevel->text(), m_editLabel->text(), m_comboLine->GetSelectedValue(), m_btnColor->GetColor()};
}

QString WvUIEditContour::Validate(const WvEditContourData& data) const
{
    bool number = false;
    const float level = data.level.trimmed().toFloat(&number);
    return number && std::isfinite(level) ? QString() : QString("Please enter a number.");
}

void WvUIEditContour::OnRefused(const WvEditContourData&) { m_editLevel->setFocus(); }

bool WvUIEditContour::OnAccepted(const WvEditContourData& data)
{
    if (m_pStyle != nullptr) {
        m_pStyle->m_fLevel = data.level.trimmed().toFloat();
        m_pStyle->m_strText = data.text.toStdString().c_str();
        m_pStyle->m_crColor = data.color;
        m_pStyle->m_nLine = data.line;
    }
    return true;
}

void WvUIEditContour::accept()
{
    if (Commit())
        QDialog::accept();
}
