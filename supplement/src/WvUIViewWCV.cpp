/*
 * Adds a check box that switches four target fields together, and two combos that choose a file
 * index. The base page builds the target edits from its layout, so it also checks and saves their
 * text; this class only finds them by object name. The combos have keys of their own and are
 * copied here, after the base step in both directions.
 */
#include "WvSupplement/WvUIViewWCV.h"

#include "WvSupplement/WvParmPages.h"

#include "WvCommonCtrl/WvDialogKit.h"
#include "WvParm/WvDataParm.h"
#include "WvUtil/WvComboBoxEx.h"
#include "WvUtil/WvQtBridge.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <string>

namespace {

constexpr const char* kSourceKeys[2] = {"L2A_FILEINDEX1", "L2A_FILEINDEX2"};
constexpr int kTargetIds[4] = {23020, 23022, 23023, 23021};

}  // namespace

WvUIViewWCV::WvUIViewWCV(QWidget* parent) : WvUIViewParm(wvparmpages::kWCV, parent)
{
    // The base constructor has already built these edits. Each id must occur in the layout,
    // because the pointers are used later without a null test.
    for (int i = 0; i < 4; ++i)
        m_targetEdits[i] = findChild<QLineEdit*>(QString("idc_%1").arg(kTargetIds[i]));
    m_target = new QCheckBox("Target");
    m_target->setObjectName("idc_23368");
    ValueArea()->addWidget(m_target);
    ValueArea()->addWidget(new QLabel("* If all the target value is -1, set to the original size of the image."));
    auto* box = new QGroupBox("L2A File Index");
    auto* form = new QFormLayout(box);
    for (int i = 0; i < 2; ++i) {
        m_sources[i] = wvkit::Named(new WvComboBoxEx, 23370 + i);
        // Each entry carries its number, 0 to 7, as item data, and saving reads that data rather
        // than the text.
        for (int n = 0; n < 8; ++n)
            m_sources[i]->InsertItemEx(-1, std::to_string(n).c_str(), n);
        form->addRow(QString("Source L2A File #%1 :").arg(i + 1), m_sources[i]);
    }
    ValueArea()->addWidget(box);
    // clicked comes from a user action and not from setChecked, so UpdateControls can set the box
    // without running the handler.
    connect(m_target, &QCheckBox::clicked, this, &WvUIViewWCV::OnTargetClicked);
}

int WvUIViewWCV::UpdateControls()
{
    if (!WvUIViewParm::UpdateControls())
        return 0;
    // The box is cleared only if all four fields hold -1: with -1, -1, -1 and 5 it is ticked and
    // all four can be edited.
    bool allUnset = true;
    for (QLineEdit* e : m_targetEdits)
        allUnset = allUnset && e->text().trimmed().toInt() == -1;
    m_target->setChecked(!allUnset);
    for (QLineEdit* e : m_targetEdits)
        e->setEnabled(!allUnset);
    const WvParmKeys::Fields fields = GetRecord()->ExportFields();
    // A key missing from the record leaves its combo as it was; text that is no integer selects
    // item 0.
    for (int i = 0; i < 2; ++i)
        for (const WvParmKeys::Field& f : fields)
            if (f.key == kSourceKeys[i])
                m_sources[i]->SelecteItem(static_cast<unsigned long>(ToQString(f.text).trimmed().toInt()));
    return 1;
}

void WvUIViewWCV::OnTargetClicked()
{
    const bool on = m_target->isChecked();
    // Unticking writes -1 into the fields, so the base page saves the unset state as ordinary
    // numbers. Ticking only enables them and leaves their text for the user to replace.
    for (QLineEdit* e : m_targetEdits) {
        if (!on)
            e->setText("-1");
        e->setEnabled(on);
    }
}

int WvUIViewWCV::UpdateParameter()
{
    if (!WvUIViewParm::UpdateParameter())
        return 0;
    // Exported after the base import, so that the edits just accepted are part of the list that
    // goes back.
    WvParmKeys::Fields fields = GetRecord()->ExportFields();
    for (int i = 0; i < 2; ++i)
        for (WvParmKeys::Field& f : fields)
            if (f.key == kSourceKeys[i])
                f.text = ToCString(QString::number(m_sources[i]->GetSelectedItemData()));
    GetRecord()->ImportFields(fields);
    return 1;
}
