/*
 * Edits the level, text, line and colour of one WvLevelStyle. The constructor only makes the
 * controls; Finish adds the buttons, fills the line list and loads the style, so it must run
 * before the dialog is used. The style itself is written only in OnAccepted.
 */
#include "WvCommonCtrl/WvDlgLevelStyle.h"

// The picker's header needs its palette window complete.
#include "WvCommonCtrl/CColorWnd.h"
#include "WvCommonCtrl/CColorPicker.h"
#include "WvCommonCtrl/WvStyleCombo.h"
#include "WvParm/WvLevelStyle.h"

#include <QLineEdit>

#include <cmath>

WvDlgLevelStyle::WvDlgLevelStyle(WvLevelStyle* style, const ControlIds& ids, QWidget* parent)
    : WvDataDialog(parent), m_editLevel(wvkit::Named(new QLineEdit, ids.level)),
      m_editText(wvkit::Named(new QLineEdit, ids.text)), m_comboLine(wvkit::Named(new CLineStyleCombo, ids.line)),
      m_btnColor(wvkit::Named(new CColorPicker, ids.color)), m_pStyle(style)
{
    m_btnColor->setText("Select Color");
}

WvDlgLevelStyle::~WvDlgLevelStyle() = default;

void WvDlgLevelStyle::Finish(QBoxLayout* layout)
{
    // OK is accept(), which its owners also call.
    wvkit::AddDialogFoot(this, layout, QDialogButtonBox::Ok | QDialogButtonBox::Cancel, [] { return true; });
    // The list is filled before SetData selects from it; the first line stays chosen when there is
    // no style.
    m_comboLine->InitializeDefault();
    m_comboLine->setCurrentIndex(0);
    // Nine significant digits bring a float back unchanged: 0.1f shows as 0.100000001.
    if (m_pStyle != nullptr)
        SetData({QString::number(static_cast<double>(m_pStyle->m_fLevel), 'g', 9),
                 QString::fromStdString(m_pStyle->m_strText.GetString()), m_pStyle->m_nLine, m_pStyle->m_crColor});
}

void WvDlgLevelStyle::SetData(const WvLevelStyleData& data)
{
    m_editLevel->setText(data.level);
    m_editText->setText(data.text);
    m_btnColor->SetColor(data.color);
    m_comboLine->SetSelectedValue(data.line);
}

WvLevelStyleData WvDlgLevelStyle::GetData() const
{
    return {m_editLevel->text(), m_editText->text(), m_comboLine->GetSelectedValue(), m_btnColor->GetColor()};
}

QString WvDlgLevelStyle::Validate(const WvLevelStyleData& data) const
{
    bool number = false;
    const float level = data.level.trimmed().toFloat(&number);
    // toFloat also reads "inf" and "nan", which are no usable levels.
    return number && std::isfinite(level) ? QString() : QString("Please enter a number.");
}

void WvDlgLevelStyle::accept()
{
    // Refused input keeps the dialog open.
    if (Commit())
        QDialog::accept();
}

bool WvDlgLevelStyle::OnAccepted(const WvLevelStyleData& data)
{
    // Without a style the input is accepted but stored nowhere.
    if (m_pStyle != nullptr) {
        m_pStyle->m_fLevel = data.level.trimmed().toFloat();
        m_pStyle->m_strText = data.text.toStdString().c_str();
        m_pStyle->m_crColor = data.color;
        m_pStyle->m_nLine = data.line;
    }
    return true;
}
