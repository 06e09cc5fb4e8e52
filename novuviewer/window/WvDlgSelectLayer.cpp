/*
 * Asks for a layer number and checks it against limits set by the caller. SetRange stores the
 * limits, SetData and GetData move the number in and out of the field, and Validate turns a number
 * outside the limits into a message.
 */
#include "WvDlgSelectLayer.h"

#include <QFormLayout>
#include <QSpinBox>
#include <QVBoxLayout>

#include <climits>

WvDlgSelectLayer::WvDlgSelectLayer(QWidget* parent) : WvDataDialog(parent)
{
    setWindowTitle("Go to Layer");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // The field takes any integer; the range is checked on OK with its message.
    m_editLayer = wvkit::Named(new QSpinBox, "1106");
    // A spin box forces values into its own range, 0 to 99 by default; the full int range keeps
    // what was typed for Validate to judge.
    m_editLayer->setRange(INT_MIN, INT_MAX);
    m_editLayer->setButtonSymbols(QAbstractSpinBox::NoButtons);
    wvkit::AddFormRow(form, "Layer # :", m_editLayer);
    layout->addLayout(form);
    wvkit::AddDialogFoot(this, layout, QDialogButtonBox::Ok | QDialogButtonBox::Cancel, [this] { return Commit(); });
}

// Until this is called both limits are 0, and only layer 0 passes.
void WvDlgSelectLayer::SetRange(int minimum, int maximum)
{
    m_nMin = minimum;
    m_nMax = maximum;
}

void WvDlgSelectLayer::SetData(const WvSelectLayerData& data) { m_editLayer->setValue(data.layer); }

WvSelectLayerData WvDlgSelectLayer::GetData() const { return {m_editLayer->value()}; }

// An empty string means accepted. Both limits are allowed: with 1 to 12, 12 passes, 0 names the
// minimum 1 and 13 the maximum 12.
QString WvDlgSelectLayer::Validate(const WvSelectLayerData& data) const
{
    if (data.layer < m_nMin)
        return QString::asprintf("Invalid layer number. Minimum is %d", m_nMin);
    if (data.layer > m_nMax)
        return QString::asprintf("Invalid layer number. Maximum is %d", m_nMax);
    return {};
}
