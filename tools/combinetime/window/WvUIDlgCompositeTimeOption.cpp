/*
 * Lets the user choose how a time composite combines its inputs and writes the choice into the
 * caller's options. The constructor builds the form and fills it through SetData; GetData reads it
 * back, Validate checks the background text and OnAccepted stores the result. The options object
 * is borrowed, so it must outlive the dialog, and it changes only in OnAccepted.
 */
#include "WvUIDlgCompositeTimeOption.h"

#include "WvParm/WvDataParmComposite.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

WvUIDlgCompositeTimeOption::WvUIDlgCompositeTimeOption(WvDataParmCT* options, QWidget* parent)
    : WvDataDialog(parent), m_pOptions(options)
{
    setObjectName("IDD_8005");
    setWindowTitle("Composite Option");
    auto* group = new QGroupBox("Composite Option");
    auto* radios = new QHBoxLayout(group);
    // The array index is the mode number stored in the options: 2 for MAX, 1 for MIN, 0 for AVG.
    // Reordering the array would change what a stored mode means; the order on screen comes from
    // the loop below.
    m_pMode[2] = wvkit::Named(new QRadioButton("MAX"), "idc_8021");
    m_pMode[1] = wvkit::Named(new QRadioButton("MIN"), "idc_8022");
    m_pMode[0] = wvkit::Named(new QRadioButton("AVG"), "idc_8023");
    for (int m : {2, 1, 0})
        radios->addWidget(m_pMode[m]);
    auto* label = new QLabel("Background Value :");
    m_pBackground = wvkit::Named(new QLineEdit, "idc_8024");
    label->hide();
    // Hidden, yet still in use: the field carries the current background value through SetData,
    // GetData and Validate, so -999 goes in as "-999" and is stored again unchanged.
    m_pBackground->hide();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(label);
    layout->addWidget(m_pBackground);
    wvkit::AddDialogFoot(this, layout, QDialogButtonBox::Ok | QDialogButtonBox::Cancel, [this] { return Commit(); });
    if (m_pOptions)
        SetData({m_pOptions->GetMode(), QString::number(m_pOptions->GetBgValue())});
}

void WvUIDlgCompositeTimeOption::SetData(const CompositeOptionData& data)
{
    // A mode outside 0 to 2 leaves the buttons as they are instead of indexing past the array.
    if (data.mode >= 0 && data.mode < 3)
        m_pMode[data.mode]->setChecked(true);
    m_pBackground->setText(data.background);
}

CompositeOptionData WvUIDlgCompositeTimeOption::GetData() const
{
    CompositeOptionData data;
    for (int m = 0; m < 3; ++m)
        if (m_pMode[m]->isChecked())
            data.mode = m;
    data.background = m_pBackground->text();
    return data;
}

QString WvUIDlgCompositeTimeOption::Validate(const CompositeOptionData& data) const
{
    // An empty result means the input is accepted. Spaces around the number are ignored, so " -999
    // " passes, while an empty field does not.
    bool number = false;
    data.background.trimmed().toFloat(&number);
    return number ? QString() : QString("Please enter a number.");
}

bool WvUIDlgCompositeTimeOption::OnAccepted(const CompositeOptionData& data)
{
    if (!m_pOptions)
        return false;
    m_pOptions->SetBgValue(data.background.trimmed().toFloat());
    m_pOptions->SetMode(data.mode);
    return true;
}
