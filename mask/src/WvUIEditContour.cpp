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

WvUIEditContour::WvUIEditContour(WvContourStyle* style, QWidget* parent) : QDialog(parent), m_pStyle(style)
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
    wvkit::AddDialogFoot(this, layout, QDialogButtonBox::Ok | QDialogButtonBox::Cancel, [] { return true; });

    m_comboLine->InitializeDefault();
    m_comboLine->setCurrentIndex(0);
    if (m_pStyle != nullptr) {
        m_editLevel->setText(QString::number(static_cast<double>(m_pStyle->m_fLevel), 'g', 9));
        m_editLabel->setText(QString::fromStdString(m_pStyle->m_strText.GetString()));
        m_btnColor->SetColor(m_pStyle->m_crColor);
        m_comboLine->SetSelectedValue(m_pStyle->m_nLine);
    }
}

WvUIEditContour::~WvUIEditContour() = default;

void WvUIEditContour::accept()
{
    bool number = false;
    const float level = m_editLevel->text().trimmed().toFloat(&number);
    if (!number || !std::isfinite(level)) {
        wvkit::ShowError("Please enter a number.");
        m_editLevel->setFocus();
        return;
    }
    if (m_pStyle != nullptr) {
        m_pStyle->m_fLevel = level;
        m_pStyle->m_strText = m_editLabel->text().toStdString().c_str();
        m_pStyle->m_crColor = m_btnColor->GetColor();
        m_pStyle->m_nLine = m_comboLine->GetSelectedValue();
    }
    QDialog::accept();
}
