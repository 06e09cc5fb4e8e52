/*
 * Edits the mode and background value of a composite option record that the caller owns and must
 * keep alive while the dialog exists. The constructor builds the controls and fills them through
 * SetData, while GetData collects the current choice and Validate checks that the background is a
 * number. The record is written in OnAccepted alone, so cancelling leaves it as it was.
 */
#include "WvUIDlgCompositeAreaOption.h"

#include "WvParm/WvDataParmComposite.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

WvUIDlgCompositeAreaOption::WvUIDlgCompositeAreaOption(WvDataParmCA* record, QWidget* parent)
    : WvDataDialog<CompositeAreaOptionData>(parent), m_pRecord(record)
{
    setObjectName("IDD_COMPOSITE_AREA_OPTION");
    setWindowTitle("Composite Option");
    auto* group = new QGroupBox;
    auto* radios = new QHBoxLayout(group);
    // Laid out as "MAX", "MIN", "AVG"; indexed by the mode they choose.
    const struct {
        int mode;
        const char* text;
        const char* id;
    } rows[3] = {{2, "MAX", "idc_8021"}, {1, "MIN", "idc_8022"}, {0, "AVG", "idc_8023"}};
    for (const auto& row : rows) {
        m_pModes[row.mode] = wvkit::Named(new QRadioButton(row.text), row.id);
        radios->addWidget(m_pModes[row.mode]);
        // Qt sends "clicked" for user action but not for setChecked, so SetData can clear all
        // three buttons and m_nMode still keeps a mode such as 5.
        connect(m_pModes[row.mode], &QRadioButton::clicked, this, [this, mode = row.mode] { m_nMode = mode; });
    }
    auto* label = new QLabel("Background Value :");
    m_pBackground = wvkit::Named(new QLineEdit, "idc_8024");
    // The field is hidden but still in use: it carries the record's background value through
    // GetData and Validate back to OnAccepted.
    label->hide();
    m_pBackground->hide();
    auto* background = new QHBoxLayout;
    background->addWidget(label);
    background->addWidget(m_pBackground);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(background);
    wvkit::AddDialogFoot(this, layout, QDialogButtonBox::Ok | QDialogButtonBox::Cancel, [this] { return Commit(); });

    if (m_pRecord == nullptr)
        return;
    SetData({m_pRecord->GetMode(), QString::number(m_pRecord->GetBgValue())});
}

void WvUIDlgCompositeAreaOption::SetData(const CompositeAreaOptionData& data)
{
    m_nMode = data.mode;
    for (int m = 0; m < 3; ++m) {
        // A mode outside the three leaves every button clear.
        m_pModes[m]->setAutoExclusive(false);
        m_pModes[m]->setChecked(m == data.mode);
        m_pModes[m]->setAutoExclusive(true);
    }
    m_pBackground->setText(data.background);
}

CompositeAreaOptionData WvUIDlgCompositeAreaOption::GetData() const { return {m_nMode, m_pBackground->text()}; }

QString WvUIDlgCompositeAreaOption::Validate(const CompositeAreaOptionData& data) const
{
    bool number = false;
    // QString::toFloat reads the C locale: " -999 " and "1.5" pass, while "1,5" and an empty text
    // are refused.
    data.background.trimmed().toFloat(&number);
    return number ? QString() : QString("Please enter a number.");
}

bool WvUIDlgCompositeAreaOption::OnAccepted(const CompositeAreaOptionData& data)
{
    m_fBackground = data.background.trimmed().toFloat();
    if (m_pRecord != nullptr) {
        m_pRecord->SetBgValue(m_fBackground);
        m_pRecord->SetMode(data.mode);
    }
    return true;
}
